#include "app/program/CaixaNoPrograma.h"

#include "emission/receipts/ComprovanteCaixa.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/VisualizadorComprovante.h"
#include "app/helpers/RotinasTexto.h"
#include "payment/receivables/ReciboDaBaixa.h"
#include "payment/receivables/RelatorioJuros.h"
#include "payment/receivables/TFrmCdRecJuros.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/Saida.h"
#include "platform/core/DataBr.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

void indisponivel(const QString& funcao) {
  ui::warning(QStringLiteral("%1: função ainda não disponível nesta versão do Quelvar.").arg(funcao),
              ui::captions::atencao());
}

}  // namespace

void BaixaNoPrograma::registrarCheques(Currency) { indisponivel(QStringLiteral("Cadastro de cheques")); }
void BaixaNoPrograma::receberCartao(Currency, const QString&) { indisponivel(QStringLiteral("Recebimento em cartão")); }
void BaixaNoPrograma::imprimirRecibo(const ReciboBaixa& recibo, bool texto) {
  if (texto) return indisponivel(QStringLiteral("Impressão do recibo em 40 colunas"));
  imprimirReciboParcelas(m_conexao, m_pasta, reciboDaBaixa(m_conexao, recibo), SaidaRecibo::Visualizar);
}
void BaixaNoPrograma::calcularJuros(int cliente, const QString& linhaCliente) {
  if (juros) return juros(cliente, linhaCliente);
  indisponivel(QStringLiteral("Cálculo de juros"));
}

void SimulacaoJurosNoPrograma::imprimir(const SimulacaoJuros& simulacao) {
  db::Query q(m_conexao, QStringLiteral("SELECT nmEmpresa FROM configuracao") + m_conexao.dialect().noLock());
  q.exec();
  const QString empresa = q.next() ? q.text(QStringLiteral("nmEmpresa")) : QString();
  relatorio::Relatorio r = relatorioSimulacaoJuros(simulacao, empresa, QDateTime::currentDateTime());
  relatorio::visualizar(r.preparar(), r.impressao, r.titulo);
}

CaixaNoPrograma::CaixaNoPrograma(db::Connection& conexao, DireitosDoPagamento& direitos, const QString& pasta)
    : m_caixa({&conexao, [this] { return contexto(); }, this, {}}),
      m_baixa(conexao, pasta),
      m_simulacao(conexao),
      m_meios(estacaoImpressao(), [this] { return m_estado && m_estado->isECF; }),
      m_opcoes({&conexao, &m_caixa, &direitos, &m_baixa, [this] { return m_estado; }, [this] { return m_dono; }, &m_meios,
                [this] { return contextoMeios(); }}) {
  m_baixa.juros = [this, &conexao](int cliente, const QString& linhaCliente) {
    const QDate servidor = m_estado ? lerData(m_estado->vDataBanco).value_or(QDate::currentDate()) : QDate::currentDate();
    TFrmCdRecJuros janela(m_dono, conexao, m_simulacao, cliente, ExtrairCampoSeparado(linhaCliente, QStringLiteral("|"), 1),
                          servidor);
    ui::runModal(janela);
  };
}

void CaixaNoPrograma::definirPrincipal(const EstadoPrincipal& estado, QWidget* dono,
                                       std::function<QString()> nomeUsuario) {
  m_estado = &estado;
  m_dono = dono;
  m_nomeUsuario = std::move(nomeUsuario);
}

ContextoCaixa CaixaNoPrograma::contexto() const {
  if (!m_estado) return {};
  const EstadoPrincipal& e = *m_estado;
  return {QString::number(e.vCodigoOperador), e.vDataBanco, e.numeroDoCaixaECF, e.vTurno, e.isECF, e.modeloImpressora,
          m_nomeUsuario ? m_nomeUsuario() : QString()};
}

void CaixaNoPrograma::impressaoSuprimSangriaAbertura(const QString& titulo, const QString& rotuloValor,
                                                     const QString& motivo, const QString& movimento, Currency valor) {
  ::impressaoSuprimSangriaAbertura(estacaoImpressao(), visualizadorPadrao(),
                                   {titulo, rotuloValor, motivo, movimento, valor.toDouble()});
}

ContextoMeios CaixaNoPrograma::contextoMeios() const {
  const ContextoCaixa c = contexto();
  const ConfiguracaoRecibos r = estacaoImpressao().configuracao();
  return {lerData(c.dataServidor).value_or(QDate::currentDate()), c.operador, c.nomeUsuario, c.numeroDoCaixaECF,
          c.modeloImpressora, r.linhaContato, r.telefoneSuporte};
}
