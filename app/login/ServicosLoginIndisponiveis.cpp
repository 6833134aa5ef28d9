#include "app/login/ServicosLoginIndisponiveis.h"

#include "platform/ui/MessageService.h"

#include <stdexcept>

namespace {
const char *nomeComponente(ComponenteFiscal c) {
  switch (c) {
  case ComponenteFiscal::FxNFe: return "componente de NF-e/NFC-e";
  case ComponenteFiscal::FxGNRe: return "componente de GNRE";
  case ComponenteFiscal::FxNFSe: return "componente de NFS-e";
  }
  return "";
}
QString configuracaoDo(ComponenteFiscal c) {
  return QStringLiteral("Configuração do %1").arg(QString::fromUtf8(nomeComponente(c)));
}
} // namespace

void ServicosLoginIndisponiveis::completar(ServicosLogin &s) {
  if (!s.componentes) s.componentes = this;
  if (!s.certificado) s.certificado = this;
  if (!s.componenteFechado) s.componenteFechado = this;
  if (!s.impressora) s.impressora = this;
  if (!s.emissao) s.emissao = this;
  if (!s.balanca) s.balanca = this;
}

QString ServicosLoginIndisponiveis::mensagem(const QString &funcao) {
  return QStringLiteral("%1: função ainda não disponível nesta versão do Quelvar.").arg(funcao);
}

void ServicosLoginIndisponiveis::avisar(const QString &funcao) {
  if (m_avisados.contains(funcao)) return;
  m_avisados << funcao;
  ui::warning(mensagem(funcao), ui::captions::aviso());
}

void ServicosLoginIndisponiveis::avisarIndisponivel() {
  avisar(QStringLiteral("Configuração dos componentes fiscais (NF-e, NFC-e, GNRE, NFS-e e DANFE)"));
}

void ServicosLoginIndisponiveis::avisarFalta(ComponenteFiscal c) { avisar(configuracaoDo(c)); }

bool ServicosLoginIndisponiveis::configurarArquivos(ComponenteFiscal c) { avisar(configuracaoDo(c)); return false; }
bool ServicosLoginIndisponiveis::configurarFxNFSeArquivos(const QString &, const QString &) {
  avisar(configuracaoDo(ComponenteFiscal::FxNFSe));
  return false;
}
bool ServicosLoginIndisponiveis::configurarCertificado(ComponenteFiscal c, const QString &) {
  avisar(configuracaoDo(c));
  return false;
}
bool ServicosLoginIndisponiveis::configurarGeral(ComponenteFiscal c, const QString &, const QString &) {
  avisar(configuracaoDo(c));
  return false;
}
bool ServicosLoginIndisponiveis::configurarFxNFSeGeral(const QString &, const QString &, const QString &, const QString &) {
  avisar(configuracaoDo(ComponenteFiscal::FxNFSe));
  return false;
}
bool ServicosLoginIndisponiveis::configurarWebService(ComponenteFiscal c, const QString &, const QString &, const QString &,
                                                 const QString &, const QString &, const QString &, const QString &) {
  avisar(configuracaoDo(c));
  return false;
}
bool ServicosLoginIndisponiveis::configurarDanfNFe(const QString &, int, int) {
  avisar(QStringLiteral("Configuração do DANFE"));
  return false;
}
void ServicosLoginIndisponiveis::definirCSC(const QString &, const QString &) {
  avisar(configuracaoDo(ComponenteFiscal::FxNFe));
}
void ServicosLoginIndisponiveis::usarDanfceA4() { avisar(QStringLiteral("DANFC-e em folha A4")); }

QString ServicosLoginIndisponiveis::SelecionarCertificado() {
  avisar(QStringLiteral("Escolha do certificado digital"));
  return {};
}
QString ServicosLoginIndisponiveis::getValidadeCertificado() {
  throw std::runtime_error("Leitura do certificado digital ainda não disponível nesta versão.");
}
QString ServicosLoginIndisponiveis::getCNPJCertificado() {
  throw std::runtime_error("Leitura do certificado digital ainda não disponível nesta versão.");
}
QStringList ServicosLoginIndisponiveis::informacoes() {
  throw std::runtime_error("Componente de NF-e fechado ainda não disponível nesta versão.");
}
QStringList ServicosLoginIndisponiveis::certificado(const QString &) {
  throw std::runtime_error("Componente de NF-e fechado ainda não disponível nesta versão.");
}

bool ServicosLoginIndisponiveis::congigurarFxPosPrinter(const QString &, const QString &, int, bool, int) {
  avisar(QStringLiteral("Impressora de NFC-e"));
  return false;
}
bool ServicosLoginIndisponiveis::abrirPortaImpressora(bool atendRequisito, const QString &, const QString &, const QString &) {
  if (!atendRequisito) return true; // nothing asked of the printer
  avisar(QStringLiteral("Impressora de NFC-e"));
  return false;
}
bool ServicosLoginIndisponiveis::fecharPortaImpressora(bool, const QString &, const QString &) { return false; }
bool ServicosLoginIndisponiveis::VerificarRetornoImpressora(int codigo, const QString &, const QString &texto, bool mostrar) {
  if (codigo == 1) return true;
  if (mostrar) ui::warning(QStringLiteral("Ocorreu algum erro ao se comunicar com a Impressora Não Fiscal."), texto);
  return false;
}
void ServicosLoginIndisponiveis::VerificarImpressoraDaruma(bool) {}
void ServicosLoginIndisponiveis::impressaoSuprimSangriaAbertura(const QString &, const QString &, const QString &,
                                                           const QString &, Currency) {
  avisar(QStringLiteral("Impressão do comprovante de caixa"));
}
void ServicosLoginIndisponiveis::ReenviarNFCeOffLine(int) { avisar(QStringLiteral("Reenvio de NFC-e off-line")); }
void ServicosLoginIndisponiveis::configurarBalanca(const QString &, const QString &, const QString &) {
  avisar(QStringLiteral("Balança"));
}
void ServicosLoginIndisponiveis::abrirPorta() {}
void ServicosLoginIndisponiveis::fechaPorta() {}
