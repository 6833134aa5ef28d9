/*
 * Finds a customer's open instalments, loads them and records the slip number on them. TDaoParcela
 * runs the SQL: getParcelas first collects the keys that match the filters and then loads each one
 * through getParcela, and both use the same joins and conditions. TNegParcela wraps these calls
 * with a prefix for the error text and answers questions about the instalments marked with
 * selecionadaParaBoleto. The loaded instalments point at the caller's customer and do not own it.
 */
#include "boleto/app/DAOBanco.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace {

// The instalment, its sale, the sale's person and entry type; a sale that is open, not cancelled,
// not of an agreement; a customer's; a balance still open.
const QString kJuncoes = QStringLiteral(
    " FROM Parcela P INNER JOIN Lancto L ON L.dsStatus = P.dsStatus AND L.cdPessoa = P.cdPessoa "
    "AND L.dsLancamento = P.dsLancamento INNER JOIN Pessoa PE ON PE.cdPessoa = L.cdPessoa "
    "INNER JOIN TpLancto T ON T.cdTipo = L.cdTipo "
    "WHERE L.dsStatus IN ('E', 'X', 'F', 'B', 'Q') AND L.dsCancelado IS NULL AND L.cdConvenio IS NULL "
    "AND PE.Ser IN ('C', 'I') AND PE.cdPessoa = :cliente "
    "AND P.vlValor + P.vlAcrescimo > P.vlAmortizado + P.vlDesconto");

// Turns any failure into ErroBoleto with its text unchanged, so callers of TDaoParcela meet one
// error type; the prefix is added one level up, in TNegParcela.
template <class F>
auto comMesmoTexto(F&& f) {
  try {
    return f();
  } catch (const std::exception& e) {
    throw ErroBoleto(textoDoErro(e));
  }
}

}  // namespace

Lista<TParcela> TDaoParcela::getParcelas(db::Connection& c, TPessoa& cliente, const QDate& dtInicial,
                                         const QDate& dtFinal, TTipoParcela tipoParcela, const QString& dsLancamento,
                                         const QString& dsDocumento) {
  return comMesmoTexto([&] {
    // dtVencimento is selected although only the other two columns are read: with DISTINCT,
    // databases commonly require the ORDER BY columns in the select list.
    QString sql = QStringLiteral("SELECT DISTINCT P.dsLancamento, P.nrParcelas, P.dtVencimento") + kJuncoes +
                  QStringLiteral(" AND T.dsStatus = :tipo AND P.dtVencimento >= :inicio AND P.dtVencimento < :depois");
    if (!dsLancamento.isEmpty()) sql += QStringLiteral(" AND P.dsLancamento = :lancamento");
    if (!dsDocumento.isEmpty()) sql += QStringLiteral(" AND P.dsDocumento = :documento");
    sql += QStringLiteral(" ORDER BY P.dtVencimento, P.dsLancamento, P.nrParcelas") + c.dialect().noLock();
    db::Query q(c, sql);
    q.bind(QStringLiteral("cliente"), cliente.codigo)
        .bind(QStringLiteral("tipo"), tipoParcela == TTipoParcela::tpReceber ? QStringLiteral("C") : QStringLiteral("D"))
        .bind(QStringLiteral("inicio"), dtInicial)
        .bind(QStringLiteral("depois"), dtFinal.addDays(1));
    // The same two tests as above, because a name may be bound only when its condition was added
    // to the statement.
    if (!dsLancamento.isEmpty()) q.bind(QStringLiteral("lancamento"), dsLancamento);
    if (!dsDocumento.isEmpty()) q.bind(QStringLiteral("documento"), dsDocumento);
    q.exec();
    QList<QPair<QString, QString>> chaves;
    while (q.next()) chaves.append({q.text(QStringLiteral("dsLancamento")), q.text(QStringLiteral("nrParcelas"))});
    // The key query is finished before getParcela runs one query per key on the same connection.
    q.finish();
    Lista<TParcela> lista;
    for (const auto& [lancamento, nr] : chaves) lista.push_back(getParcela(c, cliente, lancamento, nr));
    return lista;
  });
}

std::unique_ptr<TParcela> TDaoParcela::getParcela(db::Connection& c, TPessoa& cliente, const QString& lancamento,
                                                  const QString& nrParcela) {
  return comMesmoTexto([&] {
    db::Query q(c, QStringLiteral("SELECT P.vlDesconto, L.vlAcrescimo AS acrescimoVenda, P.vlValor, P.vlAcrescimo, "
                                  "P.dsBoleto, P.dsDocumento, P.dtVencimento, P.vlAmortizado, L.dtEmissao, "
                                  "P.dsLancamento, P.nrParcelas, L.dsStatus, P.dsObservacao") +
                       kJuncoes + QStringLiteral(" AND P.dsLancamento = :lancamento AND P.nrParcelas = :nr") +
                       c.dialect().noLock());
    // nrParcela arrives as text and is compared as a number; a text that is no number becomes 0.
    q.bind(QStringLiteral("cliente"), cliente.codigo)
        .bind(QStringLiteral("lancamento"), lancamento)
        .bind(QStringLiteral("nr"), nrParcela.toInt())
        .exec();
    auto p = std::make_unique<TParcela>();
    p->pessoa = &cliente;
    // No match gives an instalment with only the customer set, not null. Since the open balance is
    // tested again here, an instalment paid after its key was listed also comes back this way.
    if (!q.next()) return p;
    // The instalment's own surcharge is already part of valor; the field acrescimo below holds the
    // surcharge of the sale instead.
    const Currency valor = q.currency(QStringLiteral("vlValor")) + q.currency(QStringLiteral("vlAcrescimo"));
    p->desconto = q.currency(QStringLiteral("vlDesconto"));
    p->acrescimo = q.currency(QStringLiteral("acrescimoVenda"));
    p->valor = valor;
    p->numeroBoleto = q.text(QStringLiteral("dsBoleto"));
    p->documento = q.text(QStringLiteral("dsDocumento"));
    p->vencimento = q.date(QStringLiteral("dtVencimento"));
    p->amortizado = q.currency(QStringLiteral("vlAmortizado"));
    p->emissao = q.date(QStringLiteral("dtEmissao"));
    // With vlValor 100, surcharge 5, 30 already paid and a discount of 10, valor is 105 and saldo
    // is 65. The condition in kJuncoes lets through only rows where this is above zero.
    p->saldo = valor - p->amortizado - p->desconto;
    p->lancamento = q.text(QStringLiteral("dsLancamento"));
    p->parcela = q.text(QStringLiteral("nrParcelas"));
    p->dsStatus = q.text(QStringLiteral("dsStatus"));
    p->observacao = q.text(QStringLiteral("dsObservacao"));
    return p;
  });
}

void TDaoParcela::AtualizaNossoNumero(db::Connection& c, const TParcela& parcela, const QString& nossoNumero) {
  comMesmoTexto([&] {
    db::Query q(c, QStringLiteral("UPDATE Parcela SET dsBoleto = :numero WHERE dsLancamento = :lancamento "
                                  "AND cdPessoa = :pessoa AND dsStatus = :status AND nrParcelas = :nr"));
    // The status is part of the key and comes from the moment the instalment was read; if it has
    // changed since, no row matches and the call throws below.
    q.bind(QStringLiteral("numero"), nossoNumero)
        .bind(QStringLiteral("lancamento"), parcela.lancamento)
        .bind(QStringLiteral("pessoa"), parcela.pessoa ? parcela.pessoa->codigo : 0)
        .bind(QStringLiteral("status"), parcela.dsStatus)
        .bind(QStringLiteral("nr"), parcela.parcela.toInt())
        .exec();
    // Marking nothing would issue a slip no instalment knows of.
    if (q.rowsAffected() == 0)
      throw ErroBoleto(QStringLiteral("Parcela %1 do lançamento %2 não encontrada.").arg(parcela.parcela, parcela.lancamento));
  });
}

Lista<TParcela> TNegParcela::getParcelas(db::Connection& c, TPessoa& cliente, const QDate& dtInicial,
                                         const QDate& dtFinal, TTipoParcela tipoParcela, const QString& dsLancamento,
                                         const QString& dsDocumento) {
  // The inner call has already reduced the failure to its plain text, so the clerk gets the
  // prefix, a line break and that text once.
  return comPrefixoBoleto(QStringLiteral("Erro ao buscar as parcelas. "), [&] {
    return TDaoParcela::getParcelas(c, cliente, dtInicial, dtFinal, tipoParcela, dsLancamento, dsDocumento);
  });
}

void TNegParcela::AtualizaNossoNumero(db::Connection& c, const TParcela& parcela, const QString& nossoNumero) {
  comPrefixoBoleto(QStringLiteral("Erro ao atualizar nosso número da parcela. "),
             [&] { TDaoParcela::AtualizaNossoNumero(c, parcela, nossoNumero); });
}

// Documents follow the list's order and repeat when two selected instalments share one. A null
// list or no selection gives an empty text.
QString TNegParcela::GetDocumentosSelecionados(const Lista<TParcela>* listaParcelas) {
  if (!listaParcelas) return QString();
  QStringList docs;
  for (const auto& p : *listaParcelas)
    if (p->selecionadaParaBoleto) docs.append(p->documento);
  return docs.join(QStringLiteral(", "));
}

int TNegParcela::GetTotalParcelasSelecionadas(const Lista<TParcela>* listaParcelas) {
  if (!listaParcelas) return 0;
  return static_cast<int>(std::count_if(listaParcelas->begin(), listaParcelas->end(),
                                        [](const auto& p) { return p->selecionadaParaBoleto; }));
}

QDate TNegParcela::GetMaiorDataVencimento(const Lista<TParcela>* listaParcelas, const QDate& hoje) {
  // Tomorrow is the lower limit, so overdue instalments never pull the date back. With hoje on 10
  // March, selected due dates of 5 and 20 March give 20 March, while 5 March alone gives 11 March,
  // as does a null list.
  QDate maior = hoje.addDays(1);
  if (!listaParcelas) return maior;
  for (const auto& p : *listaParcelas)
    if (p->selecionadaParaBoleto && p->vencimento > maior) maior = p->vencimento;
  return maior;
}
