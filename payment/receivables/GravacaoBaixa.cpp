/*
 * Carries out a settlement plan that was worked out beforehand: it checks the listed balances
 * against the database, then writes the receipt, its items, the instalments, the cash entries and,
 * when the plan has them, the use of customer credit and the bank movement. The receipt number
 * generated first ties the items, cash and bank rows together. The helpers open no transaction of
 * their own and rely on the one gravarBaixa holds. An exception from any of them leaves
 * gravarBaixa before its commit, except for audit failures, which are absorbed on the spot.
 */
#include "payment/receivables/GravacaoBaixa.h"

#include "domain/neg/Auditoria.h"
#include "domain/schema/Codigos.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// The columns have no alias because conferir reads Parcela alone; baixarCreditoCliente adds one by
// text replacement, so each amount must keep the exact form "COALESCE(vl...".
const QString kSaldo = QStringLiteral("(COALESCE(vlValor, 0) + COALESCE(vlAcrescimo, 0) - COALESCE(vlAmortizado, 0) - "
                                      "COALESCE(vlDesconto, 0))");

// Compares the stored instalment with what the user saw. If 73.00 was listed and another station
// has since received 20.00, the stored 53.00 differs and ParcelaAlterada is thrown. Both sides are
// rounded to cents, so a smaller fraction does not count as a change. The row is selected for
// update to hold it until the transaction ends, where the dialect supports that.
void conferir(db::Connection& c, const ItemBaixa& it, int cliente) {
  db::Query q(c, QStringLiteral("SELECT %1 AS saldo, dtPagamento FROM Parcela WHERE dsLancamento = :L AND cdPessoa = :P "
                                "AND dsDocumento = :D AND dsStatus = :S")
                     .arg(kSaldo) +
                     c.dialect().forUpdate());
  q.bind(QStringLiteral("L"), it.lancamento)
      .bind(QStringLiteral("P"), cliente)
      .bind(QStringLiteral("D"), it.documento)
      .bind(QStringLiteral("S"), it.status)
      .exec();
  const bool achou = q.next();
  // The date and balance must be read before the next q.next(), which moves off this row.
  const bool igual = achou && q.isNull(QStringLiteral("dtPagamento")) &&
                     q.currency(QStringLiteral("saldo")).arredondado(2) == it.saldoListado.arredondado(2);
  // A second match is refused too: atualizarParcela filters by the same four columns and would
  // change both rows.
  const bool unica = achou && !q.next();
  q.finish();
  if (!igual || !unica) throw ParcelaAlterada(it.lancamento);
}

// Returns the nrRecibo the database generated; the later inserts store it, so this has to run
// before them.
qint64 abrirRecibo(db::Connection& c, const PlanoBaixa& p, const ContextoBaixa& ctx) {
  db::Query q(c, QStringLiteral("INSERT INTO Recibo (cdPessoa, dtEmissao, cdPessoa_1, vlValor, dsObs) VALUES "
                                "(:P, :D, :V, :VALOR, :OBS)"));
  q.bind(QStringLiteral("P"), ctx.cliente).bind(QStringLiteral("D"), QDateTime(ctx.dataBaixa, QTime(0, 0)));
  // A blank seller is stored as NULL; converting it would give 0, which reads as a seller code.
  if (p.vendedor.trimmed().isEmpty()) q.bind(QStringLiteral("V"), db::NullOf::Integer);
  else q.bind(QStringLiteral("V"), p.vendedor.trimmed().toInt());
  q.bind(QStringLiteral("VALOR"), p.valorRecibo).bind(QStringLiteral("OBS"), ctx.observacao);
  return q.insertReturningId(QStringLiteral("nrRecibo"));
}

// Keeps the document as it was before the settlement, since atualizarParcela may rename it to
// novoDocumento.
void gravarItem(db::Connection& c, qint64 recibo, const ItemBaixa& it) {
  c.query(QStringLiteral("INSERT INTO IteRecibo (nrRecibo, dsLancamento, dsDocumento, vlpagamento, dtEmissao_Doc, "
                         "dtVencimento_Doc, vlAcrescimo, vlDesconto, vlValorParcela) VALUES (:R, :L, :D, :PG, :E, :V, "
                         ":A, :DESC, :VP)"))
      .bind(QStringLiteral("R"), std::int64_t(recibo))
      .bind(QStringLiteral("L"), it.lancamento)
      .bind(QStringLiteral("D"), it.documento)
      .bind(QStringLiteral("PG"), it.pagamento)
      .bind(QStringLiteral("E"), QDateTime(it.emissaoDoc, QTime(0, 0)))
      .bind(QStringLiteral("V"), QDateTime(it.vencimentoDoc, QTime(0, 0)))
      .bind(QStringLiteral("A"), it.acrescimoItem)
      .bind(QStringLiteral("DESC"), it.descontoItem)
      .bind(QStringLiteral("VP"), it.valorParcela)
      .exec();
}

// The amounts are increments on the stored values, not new totals. With 100 of value, 5 of
// surcharge, 30 amortised and 2 of discount, an `amortizar` of 73 brings vlAmortizado to 103 and
// the balance to 0. The row is found by its old document while dsDocumento receives the new one,
// so the two parameters must not be swapped.
void atualizarParcela(db::Connection& c, const ItemBaixa& it, const ContextoBaixa& ctx) {
  QString sql = QStringLiteral("UPDATE Parcela SET vlAmortizado = COALESCE(vlAmortizado, 0) + :AM, vlAcrescimo = "
                               "COALESCE(vlAcrescimo, 0) + :AC, vlDesconto = COALESCE(vlDesconto, 0) + :DE, "
                               "dsObservacao = COALESCE(dsObservacao, '') || :OBS, dsDocumento = :NOVO");
  // `quitar` alone closes the instalment; a balance that reaches zero does not set dtPagamento by
  // itself. Each optional column here has its bind under the same condition below.
  if (it.quitar) sql += QStringLiteral(", dtPagamento = :PAGO");
  if (it.acrescimoBaixa > Currency()) sql += QStringLiteral(", vlAcrescimoBaixa = :AB");
  db::Query q(c, sql + QStringLiteral(" WHERE dsLancamento = :L AND cdPessoa = :P AND dsDocumento = :D AND dsStatus = :S"));
  q.bind(QStringLiteral("AM"), it.amortizar)
      .bind(QStringLiteral("AC"), it.somarAcrescimo)
      .bind(QStringLiteral("DE"), it.somarDesconto)
      .bind(QStringLiteral("OBS"), it.observacao)
      .bind(QStringLiteral("NOVO"), it.novoDocumento)
      .bind(QStringLiteral("L"), it.lancamento)
      .bind(QStringLiteral("P"), ctx.cliente)
      .bind(QStringLiteral("D"), it.documento)
      .bind(QStringLiteral("S"), it.status);
  if (it.quitar) q.bind(QStringLiteral("PAGO"), QDateTime(ctx.dataBaixa, QTime(0, 0)));
  if (it.acrescimoBaixa > Currency()) q.bind(QStringLiteral("AB"), it.acrescimoBaixa);
  q.exec();
}

// Inside the settlement's transaction, behind a savepoint: a failing row is dropped alone.
void auditar(db::Connection& c, const ItemBaixa& it, const ContextoBaixa& ctx) {
  // Where the database refuses further statements after a failed one, returning to this savepoint
  // is what lets the settlement go on.
  c.exec(QStringLiteral("SAVEPOINT auditoria_baixa"));
  try {
    TAuditoria a(c);
    a.SalvarLogEventos(QStringLiteral("Baixa contas a Receber. Cod: ") + QString::number(ctx.cliente),
                       QDateTime(a.PegaDatabanco(), QTime(0, 0)), a.pegaHoraBanco(), it.lancamento, it.documento,
                       it.valorAuditoria.toDouble(), ctx.usuario, QStringLiteral("3"), true, false);
    c.exec(QStringLiteral("RELEASE SAVEPOINT auditoria_baixa"));
  } catch (const std::exception&) {
    // The savepoint outlives this rollback; the next item opens another with the same name, and
    // the commit ends them all.
    c.exec(QStringLiteral("ROLLBACK TO SAVEPOINT auditoria_baixa"));
  }
}

// One row per payment line of the plan, all under the same receipt. dtData takes the system date,
// not the settlement date used by the receipt, so a settlement dated on another day still enters
// the cash of the current one.
void gravarCaixa(db::Connection& c, const PlanoBaixa& p, qint64 recibo, const ContextoBaixa& ctx) {
  for (const LinhaCaixaBaixa& l : p.caixa) {
    db::Query q(c, QStringLiteral("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, cdPessoa_1, dtData, nrRecibo, "
                                  "vlValor, dsDeb_Cred, dsExtenso, dsCaixa, dtEfetiva, cdTurno, cd_Caixa, dstPag, "
                                  "cdParticipante) VALUES (:L, :P, :S, :F, :D, :R, :VALOR, 'C', :EXTENSO, "
                                  "'Recebimento de Contas', %1, :T, :CX, :TPAG, :PART)")
                       .arg(c.dialect().now()));
    q.bind(QStringLiteral("L"), p.lancamentoBaixa)
        .bind(QStringLiteral("P"), ctx.cliente)
        .bind(QStringLiteral("S"), p.statusLancamento)
        .bind(QStringLiteral("F"), ctx.usuario)
        .bind(QStringLiteral("D"), QDateTime(ctx.dataSistema, QTime(0, 0)))
        .bind(QStringLiteral("R"), std::int64_t(recibo))
        .bind(QStringLiteral("VALOR"), l.valor)
        .bind(QStringLiteral("EXTENSO"), l.extenso)
        .bind(QStringLiteral("T"), ctx.turno.toInt())
        .bind(QStringLiteral("CX"), ctx.caixa);
    // Empty codes become NULL here and below, not empty text or 0.
    if (l.tPag.isEmpty()) q.bind(QStringLiteral("TPAG"), db::NullOf::Text);
    else q.bind(QStringLiteral("TPAG"), l.tPag);
    if (l.participante.isEmpty()) q.bind(QStringLiteral("PART"), db::NullOf::Integer);
    else q.bind(QStringLiteral("PART"), l.participante.toInt());
    q.exec();
  }
}

struct ParcelaCredito {
  QString lancamento, documento;
  Currency saldo;
};

// Oldest due date first, under the lock.
void baixarCreditoCliente(db::Connection& c, Currency credito, const ContextoBaixa& ctx) {
  // The replacement gives each amount the alias P, needed because Lancto has a vlDesconto of its
  // own and the bare name would be ambiguous. The single arg call fills both places marked %1.
  db::Query q(c, QStringLiteral("SELECT P.dsLancamento, P.dsDocumento, %1 AS saldo FROM Parcela P INNER JOIN Lancto L "
                                "ON L.dsLancamento = P.dsLancamento AND L.cdPessoa = P.cdPessoa AND L.dsStatus = P.dsStatus "
                                "WHERE P.cdPessoa = :P AND P.dsStatus = 'Y' AND P.dtPagamento IS NULL AND %1 > 0 "
                                "ORDER BY P.dtVencimento, P.dsLancamento")
                     .arg(QString(kSaldo).replace(QStringLiteral("COALESCE(vl"), QStringLiteral("COALESCE(P.vl"))) +
                     c.dialect().forUpdate());
  q.bind(QStringLiteral("P"), ctx.cliente).exec();
  std::vector<ParcelaCredito> linhas;
  while (q.next())
    linhas.push_back({q.text(QStringLiteral("dsLancamento")), q.text(QStringLiteral("dsDocumento")),
                      q.currency(QStringLiteral("saldo"))});
  // The rows are copied out and the query closed before the updates start on the same connection.
  q.finish();
  Currency resta = credito;
  for (const ParcelaCredito& l : linhas) {
    if (resta <= Currency()) break;
    // A credit of 50 against entries of 30 and 40 closes the first with 30 and amortises 20 of the
    // second, which stays open with 20.
    const bool cobre = resta >= l.saldo;
    const Currency usado = cobre ? l.saldo : resta;
    db::Query u(c, QStringLiteral("UPDATE Parcela SET vlAmortizado = COALESCE(vlAmortizado, 0) + :V") +
                       (cobre ? QStringLiteral(", dtPagamento = :D") : QString()) +
                       QStringLiteral(" WHERE dsLancamento = :L AND dsDocumento = :DOC AND cdPessoa = :P AND dsStatus = 'Y'"));
    u.bind(QStringLiteral("V"), usado)
        .bind(QStringLiteral("L"), l.lancamento)
        .bind(QStringLiteral("DOC"), l.documento)
        .bind(QStringLiteral("P"), ctx.cliente);
    if (cobre) u.bind(QStringLiteral("D"), QDateTime(ctx.dataBaixa, QTime(0, 0)));
    u.exec();
    resta -= usado;
  }
  // The open entries did not cover the credit the plan counted on. Throwing here undoes the
  // receipt and instalments already written; otherwise the debt would be paid with credit that
  // does not exist.
  if (resta > Currency()) throw std::runtime_error("crédito do cliente insuficiente");
}

// Takes its code inside the settlement's transaction. A blank observation is replaced by a text
// with the receipt number, so receipt 152 gives "RECEBIMENTO DE CONTAS. RECIBO: 152".
void gravarMovConta(db::Connection& c, const PlanoBaixa& p, qint64 recibo, const ContextoBaixa& ctx) {
  const int codigo = esquema::proximoCodigo(c, QStringLiteral("MovConta"), QStringLiteral("cdlancto"));
  const QString historico = ctx.observacao.trimmed().isEmpty()
                                ? QStringLiteral("RECEBIMENTO DE CONTAS. RECIBO: ") + QString::number(recibo)
                                : ctx.observacao;
  c.query(QStringLiteral("INSERT INTO MovConta (cdlancto, nrConta, dtdata, dstipo, vlValor, dsCheque, dsHistorico, "
                         "nrRecibo) VALUES (:C, :N, :D, 'C', :V, :CH, :H, :R)"))
      .bind(QStringLiteral("C"), codigo)
      .bind(QStringLiteral("N"), ctx.contaNumero)
      .bind(QStringLiteral("D"), QDateTime(ctx.dataBaixa, QTime(0, 0)))
      .bind(QStringLiteral("V"), p.valorMovConta)
      .bind(QStringLiteral("CH"), p.dsChequeMovConta)
      .bind(QStringLiteral("H"), historico)
      .bind(QStringLiteral("R"), std::int64_t(recibo))
      .exec();
}

}  // namespace

// An empty plan is refused before any transaction opens. Credit and bank movement are written only
// for amounts above zero, and the number is returned only after the commit, so a caller that
// receives it can count on the receipt being stored.
QString gravarBaixa(db::Connection& c, const PlanoBaixa& plano, const ContextoBaixa& ctx) {
  if (plano.itens.empty()) throw std::runtime_error("baixa sem parcelas");
  db::Transaction tr(c, db::Lock::Write);
  // All instalments are checked before the first write, so a changed one stops the settlement
  // before a receipt is opened.
  for (const ItemBaixa& it : plano.itens) conferir(c, it, ctx.cliente);
  const qint64 recibo = abrirRecibo(c, plano, ctx);
  for (const ItemBaixa& it : plano.itens) {
    gravarItem(c, recibo, it);
    atualizarParcela(c, it, ctx);
    auditar(c, it, ctx);
  }
  gravarCaixa(c, plano, recibo, ctx);
  if (plano.credito > Currency()) baixarCreditoCliente(c, plano.credito, ctx);
  if (plano.valorMovConta > Currency()) gravarMovConta(c, plano, recibo, ctx);
  tr.commit();
  return QString::number(recibo);
}
