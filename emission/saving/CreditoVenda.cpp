/*
 * Decides whether a sale may go on given what its customer owes, and writes off the customer
 * credit a sale used. The check takes its early exits first, then sets the store's blocking rules
 * against the customer's figures and leaves a restricted sale to the answer of a release window.
 * The payment window comes in through a free function, which builds the sale from the form's state
 * and falls back to a window that only warns. The write-off throws on failure, so it has to run
 * under a savepoint.
 */
#include "emission/saving/CreditoVenda.h"

#include "domain/schema/ProcedimentosCredito.h"
#include "emission/classification/ClassificacaoDaTela.h"
#include "emission/saving/ComplementoDaNota.h"
#include "emission/saving/EtapasFase2.h"
#include "platform/ui/MessageService.h"
#include "platform/db/Query.h"

RegrasCredito RegrasCredito::ler(db::Connection& c) {
  RegrasCredito r;
  auto q = c.query(QStringLiteral("SELECT dsbloqatrazo, dsbloqlimite, dschequedev, campo_16, dsDiasAtrazo FROM configuracao WHERE cdConfiguracao = 1"));
  q.exec();
  // Without the configuration row the defaults stand: no block is on, and the check lets the sale
  // through.
  if (!q.next()) return r;
  r.bloqueioAtraso = q.text(QStringLiteral("dsbloqatrazo")) == QLatin1String("S");
  r.bloqueioLimite = q.text(QStringLiteral("dsbloqlimite")) == QLatin1String("S");
  r.bloqueioChequeDevolvido = q.text(QStringLiteral("dschequedev")) == QLatin1String("S");
  r.verificadoNaPrevenda = q.text(QStringLiteral("campo_16")).trimmed() == QLatin1String("1");
  r.diasAtraso = q.integer(QStringLiteral("dsDiasAtrazo"));
  return r;
}

namespace {

// Reads the first row only; no row counts as zero, so a customer without a limit row has a limit
// of 0.
Currency coluna(db::Query q, const QString& nome) { return q.next() ? q.currency(nome) : Currency(); }

}  // namespace

bool CreditoVenda::usuarioSemRestrincoesFinanceiras(double valorAFaturar,
                                                    const std::function<std::unique_ptr<IJanelaLiberacao>()>& janela) {
  const ClassificacaoVenda cls = m_v.classificacao();
  if (cls.getCentroDeCusto() == 16 || cls.lancamentoSemFinanceiro() || valorAFaturar == 0) return true;
  const RegrasCredito regras = RegrasCredito::ler(m_c);
  if (!regras.bloqueioAtraso && !regras.bloqueioLimite && !regras.bloqueioChequeDevolvido) return true;
  if (m_v.prevendaImportada() && regras.verificadoNaPrevenda) return true;
  const int cliente = m_v.codigoPessoa();
  const QDate hoje = m_v.dataServidor();
  const Currency valor = Currency::fromDouble(valorAFaturar);
  const Currency limite = coluna(esquema::SP_LIBERACAOVENDAS01(m_c, cliente), QStringLiteral("dsLimCredito"));
  // Both balances come from one procedure and differ only in the date passed: today plus 5000 days
  // here, today minus the tolerance below. With a tolerance of 5 on the 20th, the second call
  // passes the 15th.
  const Currency aVencer = coluna(esquema::SP_LIBERACAOVENDAS02(m_c, cliente, hoje.addDays(5000)), QStringLiteral("Saldo"));
  Currency atraso;
  // The overdue balance is asked for only when something is open; otherwise it stays zero and
  // cannot block.
  if (aVencer > Currency())
    atraso = coluna(esquema::SP_LIBERACAOVENDAS02(m_c, cliente, hoje.addDays(-regras.diasAtraso)), QStringLiteral("Saldo"));
  const Currency pre = coluna(esquema::SP_LIBERACAOVENDAS03(m_c, cliente, hoje), QStringLiteral("Saldo2"));
  const Currency devolvidos = coluna(esquema::SP_LIBERACAOVENDAS04(m_c, cliente), QStringLiteral("Saldo"));
  // One active rule that fails is enough. With a limit of 1000, a sale of 300, 600 to fall due and
  // 150 in pre-dated cheques make 1050 and block; with 100 in cheques the sum equals the limit and
  // passes.
  const bool restrito = (regras.bloqueioLimite && limite < valor + aVencer + pre) ||
                        (regras.bloqueioChequeDevolvido && devolvidos > Currency()) ||
                        (regras.bloqueioAtraso && atraso > Currency());
  if (!restrito) return true;
  if (!janela) return false;
  // Only the window's exceptions become a refusal; a database error in the queries above still
  // reaches the caller.
  try {
    std::unique_ptr<IJanelaLiberacao> j = janela();
    if (!j) return false;
    IJanelaLiberacao::Posicao p;
    p.cliente = QString::number(cliente) + QStringLiteral(" | ") + (m_v.estado().dest ? m_v.estado().dest->_xNome : QString());
    p.limite = limite;
    p.aVencer = aVencer;
    p.chequesPre = pre;
    p.saldoDevedor = aVencer + pre;
    p.chequesDevolvidos = devolvidos;
    p.emAtraso = atraso;
    p.aFaturar = valor;
    j->preencher(p);
    j->mostrarModal();
    return j->permissaoLiberada();
  } catch (const std::exception&) {
    return false;
  }
}

void CreditoVenda::salvarBaixaAutomaticaCredito(double valorCredito) {
  gravarBaixaCredito(m_c, m_q, baixaDoCredito(m_v, Currency::fromDouble(valorCredito)));
}

bool baixarCreditoComSavepoint(db::Connection& c, const std::function<void()>& baixa, QString* erro) {
  return gravarComSavepoint(c, QStringLiteral("baixa_credito"), baixa, erro);
}

namespace {

// Without the release window the operator still sees why the sale stops.
class AvisoRestricao : public IJanelaLiberacao {
 public:
  void preencher(const Posicao& p) override { m_p = p; }
  void mostrarModal() override {
    ui::warning(QStringLiteral("O cliente %1 possui restrição financeira.\r\nLimite de crédito: %2\r\nParcela(s) a vencer: %3\r\n"
                               "Total em cheque(s) pré-datados: %4\r\nTotal em cheque(s) devolvido(s): %5\r\n"
                               "Parcela(s) em atraso: %6\r\nValor a faturar: %7")
                    .arg(m_p.cliente, m_p.limite.toString(2), m_p.aVencer.toString(2), m_p.chequesPre.toString(2),
                         m_p.chequesDevolvidos.toString(2), m_p.emAtraso.toString(2), m_p.aFaturar.toString(2)),
                QStringLiteral("Restrições"));
  }
  // There is nothing to release here, so the sale stays refused once the warning is closed.
  bool permissaoLiberada() const override { return false; }

 private:
  Posicao m_p;
};

}  // namespace

bool restricoesFinanceiras(db::Connection& c, EstadoPrincipal& estado, bool abaNFC, ServicosDialogos& dialogos,
                           const IPagamentoEmissao* pagamento, Currency valorAFaturar,
                           std::function<std::unique_ptr<IJanelaLiberacao>()> janela) {
  ContextoGravacao ctx;
  ctx.estado = &estado;
  ctx.pagamento = pagamento;
  ctx.classificacao = telaClassificacao(estado, abaNFC, dialogos, pagamento);
  const VendaGravada v(ctx);
  // An empty factory is replaced before the check, which would otherwise refuse without telling
  // the operator why.
  if (!janela) janela = [] { return std::make_unique<AvisoRestricao>(); };
  return CreditoVenda(c, v).usuarioSemRestrincoesFinanceiras(valorAFaturar.toDouble(), janela);
}
