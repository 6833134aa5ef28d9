/*
 * Stores each downloaded note as a row of xml_Download and reads the rows back. The insert reports
 * failure through its bool, while both reads let database errors reach the caller. Writer and
 * filter share the NotaBaixada fields, except that the issuer's name is not stored: the filter
 * looks it up on each query.
 */
#include "documents/manifest/XmlDownload.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

bool gravarXmlDownload(db::Connection& c, const NotaBaixada& n) {
  try {
    // The lock and the insert belong to one transaction. If binding or executing throws, commit is
    // skipped and the handler below turns the error into false.
    db::Transaction tx(c, db::Lock::Write);
    db::Query q(c, QStringLiteral("INSERT INTO xml_Download (nsu, CnpjCPF, chaveAcesso, dsLancamento, valor, dtEmissao, arquivo) "
                                  "VALUES (:nsu, :Cnpj, :chaveAcesso, :dsLancamento, :valor, :dtEmissao, :arquivo)"));
    q.bind(QStringLiteral("nsu"), n.nsu)
        .bind(QStringLiteral("Cnpj"), n.cnpjCpf)
        .bind(QStringLiteral("chaveAcesso"), n.chave)
        .bind(QStringLiteral("dsLancamento"), n.numero)
        .bind(QStringLiteral("valor"), n.valor)
        .bind(QStringLiteral("dtEmissao"), n.emissao)
        .bind(QStringLiteral("arquivo"), n.arquivo)
        .exec();
    tx.commit();
    return true;
  } catch (const db::DbError&) {
    return false;
  }
}

std::int64_t ultimaNSUGravada(db::Connection& c) {
  // MAX over an empty table still yields one row holding NULL, which COALESCE turns into 0.
  db::Query q(c, QStringLiteral("SELECT COALESCE(MAX(nsu), 0) AS nsu FROM xml_Download") + c.dialect().noLock());
  q.exec();
  return q.next() ? q.int64("nsu") : 0;
}

std::vector<NotaBaixada> filtrarNotasBaixadas(db::Connection& c, const QDate& inicial, const QDate& final,
                                              const QString& pesquisa) {
  const QString p = pesquisa.trimmed();
  // The document's length picks the lookup: 14 characters search the company table, 11 the
  // individual one. MIN keeps each subquery to one value when several people share a document;
  // another length gives NULL and so the default text.
  QString sql = QStringLiteral(
      "SELECT X.*, COALESCE(CASE WHEN LENGTH(X.CnpjCPF) = 14 THEN (SELECT MIN(P.nmPessoa) FROM Pessoa P JOIN P_Juridica J "
      "ON J.cdPessoa = P.cdPessoa WHERE J.CGC = X.CnpjCPF) WHEN LENGTH(X.CnpjCPF) = 11 THEN (SELECT MIN(P.nmPessoa) FROM "
      "Pessoa P JOIN P_Fisica F ON F.cdPessoa = P.cdPessoa WHERE F.dsCPF = X.CnpjCPF) END, 'NÃO CADASTRADO') AS nmPessoa "
      "FROM xml_Download X WHERE X.dtEmissao BETWEEN :dtInicial AND :dtFinal");
  if (!p.isEmpty()) sql += p.size() <= 12 ? QStringLiteral(" AND X.dsLancamento LIKE :pesquisa") : QStringLiteral(" AND X.chaveAcesso LIKE :pesquisa");
  sql += QStringLiteral(" ORDER BY X.nsu DESC");
  db::Query q(c, sql);
  q.bind(QStringLiteral("dtInicial"), inicial).bind(QStringLiteral("dtFinal"), final);
  // The placeholder exists only when a search was typed, so this condition must match the one that
  // added it. Typed percent signs are dropped: "12%3" searches for "123%".
  if (!p.isEmpty()) q.bind(QStringLiteral("pesquisa"), QString(p).replace(QLatin1Char('%'), QString()) + QLatin1Char('%'));
  q.exec();
  std::vector<NotaBaixada> r;
  while (q.next()) {
    NotaBaixada n;
    n.nsu = q.int64("nsu");
    n.cnpjCpf = q.text("CnpjCPF");
    n.chave = q.text("chaveAcesso");
    n.numero = q.text("dsLancamento");
    n.valor = q.currency("valor");
    n.emissao = q.date("dtEmissao");
    n.arquivo = q.text("arquivo");
    n.emitente = q.text("nmPessoa");
    r.push_back(std::move(n));
  }
  return r;
}
