/*
 * Reads what the settlement window shows, one query per function, and hands the results back as
 * plain values. The instalment queries share two SQL fragments, one for the balance and one for
 * the join of Parcela with Lancto, so the list, the credit and the debt totals rest on the same
 * arithmetic. Customers, banks and accounts come back as joined text lines, the rest as typed
 * fields. The functions keep no state between calls and write nothing.
 */
#include "payment/receivables/ConsultasBaixa.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

// COALESCE counts a NULL amount as zero; without it one NULL would make the whole balance NULL.
// With vlValor 100, vlAcrescimo 5, vlAmortizado 30 and vlDesconto 2 the balance is 73. The columns
// carry the alias P, so a query that uses this must name Parcela P.
const char kSaldo[] = "(COALESCE(P.vlValor, 0) + COALESCE(P.vlAcrescimo, 0) - COALESCE(P.vlAmortizado, 0) - "
                      "COALESCE(P.vlDesconto, 0))";
// An instalment belongs to its entry by three columns together; joining on fewer could pair it
// with an entry of another person or status. The filters of each query are added after it through
// the aliases P and L.
const char kParcelaLancto[] =
    "FROM Parcela P INNER JOIN Lancto L ON L.dsLancamento = P.dsLancamento AND L.cdPessoa = P.cdPessoa AND "
    "L.dsStatus = P.dsStatus ";

// Executes the query itself, so the caller binds every parameter first. The fields follow the
// order of `colunas`, not that of the SELECT; a reader that splits the line by position depends on
// that order.
QStringList linhas(db::Query& q, const QStringList& colunas) {
  QStringList r;
  q.exec();
  while (q.next()) {
    QStringList campos;
    for (const QString& col : colunas) campos << q.text(col);
    r << campos.join(QStringLiteral(" | "));
  }
  q.finish();
  return r;
}

}  // namespace

// Status 'Y' entries are credit, which creditoDoCliente adds up, so a customer who has nothing
// else open is not listed.
QStringList clientesComParcelas(db::Connection& c) {
  db::Query q(c, QStringLiteral("SELECT DISTINCT Pe.nmPessoa, Pe.cdPessoa %1 INNER JOIN Pessoa Pe ON Pe.cdPessoa = P.cdPessoa "
                                "INNER JOIN TpLancto T ON T.cdTipo = L.cdTipo WHERE Pe.Ser IN ('C', 'U') AND Pe.cdPessoa <> 1 "
                                "AND P.dtPagamento IS NULL AND L.dsStatus <> 'Y' AND L.cdConvenio IS NULL AND T.dsStatus = 'C' "
                                "ORDER BY Pe.nmPessoa")
                     .arg(QLatin1String(kParcelaLancto)));
  return linhas(q, {QStringLiteral("nmPessoa"), QStringLiteral("cdPessoa")});
}

// The LEFT JOINs keep a customer who has no address or document row. The phone comes from a MIN
// subquery because a join with Telefone would repeat the row for each number. Only the first row
// is read.
DadosClienteBaixa dadosClienteBaixa(db::Connection& c, int cliente) {
  db::Query q(c, QStringLiteral("SELECT Pe.nmPessoa, Pe.Existir, E.nmLogradouro, E.dsBairro, E.dsCidade, E.dsCEP, E.dsUF, "
                                "F.dsCPF, F.dsIdentidade, J.CGC, J.nmRazao, J.dsInscricaoEstadual AS ieJ, "
                                "(SELECT MIN(T.nmTelefone) FROM Telefone T WHERE T.cdPessoa = Pe.cdPessoa) AS fone "
                                "FROM Pessoa Pe LEFT JOIN Endereco E ON E.cdPessoa = Pe.cdPessoa "
                                "LEFT JOIN P_Fisica F ON F.cdPessoa = Pe.cdPessoa LEFT JOIN P_Juridica J ON J.cdPessoa = Pe.cdPessoa "
                                "WHERE Pe.cdPessoa = :P AND Pe.Ser IN ('C', 'U') AND Pe.cdPessoa <> 1"));
  q.bind(QStringLiteral("P"), cliente).exec();
  DadosClienteBaixa d;
  // An unknown code, person 1 or a person outside types C and U gets the empty struct, not an
  // error.
  if (!q.next()) return d;
  // Only 'F' takes the name and documents from the individual's columns; any other value reads the
  // company's.
  const bool fisica = q.text(QStringLiteral("Existir")) == QLatin1String("F");
  d.razaoSocial = fisica ? q.text(QStringLiteral("nmPessoa")) : q.text(QStringLiteral("nmRazao"));
  d.endereco = q.text(QStringLiteral("nmLogradouro"));
  d.bairro = q.text(QStringLiteral("dsBairro"));
  d.cidade = q.text(QStringLiteral("dsCidade"));
  d.cep = q.text(QStringLiteral("dsCEP"));
  d.uf = q.text(QStringLiteral("dsUF"));
  d.telefone = q.text(QStringLiteral("fone"));
  d.cnpjCpf = fisica ? q.text(QStringLiteral("dsCPF")) : q.text(QStringLiteral("CGC"));
  d.ieRg = fisica ? q.text(QStringLiteral("dsIdentidade")) : q.text(QStringLiteral("ieJ"));
  return d;
}

// The same test on `lancamento` adds the condition and later binds :L; the two must stay together,
// or the statement and its parameters no longer match.
LinhasParcela parcelasAbertas(db::Connection& c, int cliente, const QString& lancamento, bool layoutBruto) {
  QString sql = QStringLiteral("SELECT P.dsLancamento, P.dsDocumento, P.dtVencimento, L.cdComissao, P.dsStatus, "
                               "COALESCE(L.vlDesconto, 0) AS Desconto, L.dtEmissao, %1 AS Saldo, P.vlAcrescimo, "
                               "P.vlDesconto, P.vlValor %2 INNER JOIN TpLancto T ON T.cdTipo = L.cdTipo "
                               "WHERE P.cdPessoa = :P AND P.dtPagamento IS NULL AND L.cdConvenio IS NULL AND "
                               "L.dsCancelado IS NULL AND L.dsStatus <> 'Y' AND T.dsStatus = 'C'")
                    .arg(QLatin1String(kSaldo), QLatin1String(kParcelaLancto));
  if (!lancamento.isEmpty()) sql += QStringLiteral(" AND L.dsLancamento = :L");
  // The gross layout puts the issue date ahead of the entry code among instalments due on the same
  // day.
  sql += layoutBruto ? QStringLiteral(" ORDER BY P.dtVencimento, L.dtEmissao, P.dsLancamento")
                     : QStringLiteral(" ORDER BY P.dtVencimento, P.dsLancamento");
  db::Query q(c, sql);
  q.bind(QStringLiteral("P"), cliente);
  if (!lancamento.isEmpty()) q.bind(QStringLiteral("L"), lancamento);
  q.exec();
  LinhasParcela r;
  while (q.next()) {
    LinhaParcela l;
    l.lancamento = q.text(QStringLiteral("dsLancamento"));
    l.documento = q.text(QStringLiteral("dsDocumento"));
    l.vencimento = q.date(QStringLiteral("dtVencimento"));
    l.saldo = q.currency(QStringLiteral("Saldo"));
    l.emissao = q.date(QStringLiteral("dtEmissao"));
    l.descontoLancamento = q.currency(QStringLiteral("Desconto"));
    l.vendedor = q.text(QStringLiteral("cdComissao"));
    l.status = q.text(QStringLiteral("dsStatus"));
    l.valor = q.currency(QStringLiteral("vlValor"));
    l.acrescimo = q.currency(QStringLiteral("vlAcrescimo"));
    l.desconto = q.currency(QStringLiteral("vlDesconto"));
    r.push_back(l);
  }
  return r;
}

namespace {
// `condicao` is pasted into the statement as SQL, so callers pass fixed text and never a typed
// value. It may name columns of P and L. SUM over no rows is NULL, which COALESCE turns into zero.
Currency somaEmAberto(db::Connection& c, int cliente, const char* condicao) {
  db::Query q(c, QStringLiteral("SELECT COALESCE(SUM(%1), 0) AS v %2 WHERE P.cdPessoa = :P AND P.dtPagamento IS NULL AND %3")
                     .arg(QLatin1String(kSaldo), QLatin1String(kParcelaLancto), QLatin1String(condicao)));
  q.bind(QStringLiteral("P"), cliente).exec();
  return q.next() ? q.currency(QStringLiteral("v")) : Currency();
}
}  // namespace

// The balance comes out positive although it is money in the customer's favour; only status 'Y'
// separates it from a debt.
Currency creditoDoCliente(db::Connection& c, int cliente) { return somaEmAberto(c, cliente, "L.dsStatus = 'Y'"); }

Currency saldoDevedorDoCliente(db::Connection& c, int cliente) {
  return somaEmAberto(c, cliente, "L.dsStatus <> 'Y' AND L.cdConvenio IS NULL");
}

// Gives empty text both for a customer without a row and for a blank field, so a caller cannot
// tell the two apart.
QString descontoDoCliente(db::Connection& c, int cliente) {
  db::Query q(c, QStringLiteral("SELECT dsLocalizacao FROM Cliente WHERE cdPessoa = :P") + c.dialect().noLock());
  q.bind(QStringLiteral("P"), cliente).exec();
  return q.next() ? q.text(QStringLiteral("dsLocalizacao")).trimmed() : QString();
}

// Only the length picks the table: 11 characters search individuals, any other length searches
// companies. The match is exact, so the text must have the form in which the document is stored.
int clientePorDocumento(db::Connection& c, const QString& digitos) {
  const bool cpf = digitos.size() == 11;
  db::Query q(c, cpf ? QStringLiteral("SELECT Pe.cdPessoa FROM P_Fisica F INNER JOIN Pessoa Pe ON Pe.cdPessoa = F.cdPessoa "
                                      "WHERE F.dsCPF = :D AND Pe.Ser IN ('C', 'U')")
                     : QStringLiteral("SELECT Pe.cdPessoa FROM P_Juridica J INNER JOIN Pessoa Pe ON Pe.cdPessoa = J.cdPessoa "
                                      "WHERE J.CGC = :D AND Pe.Ser IN ('C', 'U')"));
  q.bind(QStringLiteral("D"), digitos);
  return q.scalar().toInt();
}

// DISTINCT leaves one line per bank and branch: three active accounts in one branch give one line,
// and two branches of a bank give two.
QStringList bancosComConta(db::Connection& c) {
  db::Query q(c, QStringLiteral("SELECT DISTINCT B.nmBanco, B.cdBanco, C.nrAgencia FROM Banco B INNER JOIN Conta C ON "
                                "C.cdBanco = B.cdBanco WHERE C.ativo = 1 ORDER BY B.nmBanco"));
  return linhas(q, {QStringLiteral("nmBanco"), QStringLiteral("cdBanco"), QStringLiteral("nrAgencia")});
}

// Needs the bank code and the branch of the same bancosComConta line, since a bank code alone may
// cover several branches.
QStringList contasDoBanco(db::Connection& c, const QString& banco, const QString& agencia) {
  db::Query q(c, QStringLiteral("SELECT nrConta, cdConta FROM Conta WHERE ativo = 1 AND cdBanco = :B AND nrAgencia = :A "
                                "ORDER BY nrConta"));
  q.bind(QStringLiteral("B"), banco).bind(QStringLiteral("A"), agencia);
  return linhas(q, {QStringLiteral("nrConta"), QStringLiteral("cdConta")});
}

// Any number other than zero turns it on; a NULL or non-numeric value converts to 0 and reads as
// off.
bool controleBancario(db::Connection& c) {
  return c.query(QStringLiteral("SELECT ControleBancario FROM configuracao WHERE cdConfiguracao = 1")).scalar().toInt() != 0;
}
