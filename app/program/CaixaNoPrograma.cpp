#include "app/program/CaixaNoPrograma.h"

#include "emission/receipts/ComprovanteCaixa.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/VisualizadorComprovante.h"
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
void BaixaNoPrograma::imprimirRecibo(const ReciboBaixa&, bool) { indisponivel(QStringLiteral("Impressão do recibo")); }
void BaixaNoPrograma::calcularJuros(int, const QString&) { indisponivel(QStringLiteral("Cálculo de juros")); }

CaixaNoPrograma::CaixaNoPrograma(db::Connection& conexao, DireitosDoPagamento& direitos)
    : m_caixa({&conexao, [this] { return contexto(); }, this, {}}),
      m_opcoes({&conexao, &m_caixa, &direitos, &m_baixa, [this] { return m_estado; }, [this] { return m_dono; }}) {}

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
