/*
 * Reads and records the use of loyalty points and finds the prizes that a number of points can
 * buy. A use is written as a UsoPontos row tied to a sale, and the two date lookups later read
 * those rows back. Prize searches first select ids and then load each prize in full through
 * getPremio, which adds its kind and, where it has one, its product. No state is kept between
 * calls; everything goes through the connection passed in.
 */
#include "domain/dao/DAOFidelidade.h"

#include "domain/dao/DAOProduto.h"
#include "domain/dao/Leitura.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

QDateTime TDAOUsoPontos::GetUltimaDataDeUsoDePontos(db::Connection& c, const TCliente& cliente) {
  // A use is matched to its sale by entry, person and status together, so all three must agree for
  // it to count. Uses on cancelled sales are skipped, and a null dsCancelado means not cancelled.
  // The last use is the one with the highest iduso, not the one with the latest date.
  db::Query q(c, QStringLiteral("SELECT L.dtDataHora AS dtemissao FROM Lancto L INNER JOIN UsoPontos U "
                                "ON L.dsLancamento = U.dsLancamento AND L.cdPessoa = U.cdPessoa AND L.dsStatus = U.dsStatus "
                                "WHERE L.cdPessoa = :cdPessoa AND (L.dsCancelado IS NULL OR L.dsCancelado <> 'S') "
                                "ORDER BY U.iduso DESC%1").arg(c.dialect().limit(1)));
  q.bind(QStringLiteral("cdPessoa"), cliente.codigo);
  return dao::primeiraLinha(q) ? q.dateTime(QStringLiteral("dtemissao")) : QDateTime();
}

QDateTime TDAOUsoPontos::GetUltimaDataZerouPontos(db::Connection& c, const TCliente& cliente) {
  // A reset is an ordinary use of a prize whose description is exactly the text bound below, so
  // renaming that prize in the table makes resets unfindable. The date comes from the use itself,
  // and no sale row is needed.
  db::Query q(c, QStringLiteral("SELECT U.dtUso FROM UsoPontos U INNER JOIN PREMIO P ON U.idPremio = P.idPremio "
                                "WHERE U.cdPessoa = :cdPessoa AND P.dsPremio = :reset ORDER BY U.iduso DESC%1")
                     .arg(c.dialect().limit(1)));
  q.bind(QStringLiteral("cdPessoa"), cliente.codigo).bind(QStringLiteral("reset"), QStringLiteral("ZERAR PONTUAÇÃO"));
  return dao::primeiraLinha(q) ? q.dateTime(QStringLiteral("dtUso")) : QDateTime();
}

// dsLancamento, dsStatus and the customer's code must be those of the sale row, because
// GetUltimaDataDeUsoDePontos joins on these three values.
void TDAOUsoPontos::RegistraUsoPontosFidelidade(db::Connection& c, const TPremio& Premio, const TCliente& Cliente,
                                                const QString& dsLancamento, const QString& dsStatus,
                                                const QDateTime& agora) {
  try {
    db::Query q(c, QStringLiteral("INSERT INTO UsoPontos (idPremio, cdPessoa, dsLancamento, dsStatus, dtUso) "
                                  "VALUES (:idPremio, :cdPessoa, :dsLancamento, :dsStatus, :dtUso)"));
    q.bind(QStringLiteral("idPremio"), Premio.idPremio).bind(QStringLiteral("cdPessoa"), Cliente.codigo)
        .bind(QStringLiteral("dsLancamento"), dsLancamento).bind(QStringLiteral("dsStatus"), dsStatus)
        .bind(QStringLiteral("dtUso"), agora).exec();
  } catch (const db::DbError& e) {
    // Thrown again as the same type, with the SQL kept, so handlers of DbError further up still
    // catch it and can still show the statement.
    throw db::DbError(QStringLiteral("Erro ao registrar uso de pontos. Motivo: ") + e.databaseText(), e.sql());
  }
}

std::unique_ptr<TTipoPremio> TDAOTipoPremio::GetTipoPremio(db::Connection& c, int idTipo) {
  db::Query q(c, QStringLiteral("SELECT idTipo, dsTipo FROM TipoValorPremio WHERE idTipo = :idTipo"));
  q.bind(QStringLiteral("idTipo"), idTipo);
  // getPremio reads dsTipo from the result without a null check, so this must stay an object even
  // when the kind is unknown.
  auto t = std::make_unique<TTipoPremio>();
  if (dao::primeiraLinha(q)) {
    t->idTipo = q.integer(QStringLiteral("idTipo"));
    t->dsTipo = q.text(QStringLiteral("dsTipo"));
  }
  return t;
}

std::unique_ptr<TPremio> TDaoPremio::getPremio(db::Connection& c, int idPremio) {
  db::Query q(c, QStringLiteral("SELECT idPremio, idTipo, cdProduto, vlValor, dsPremio, nrPontos, dtInicio, dtFinal "
                                "FROM PREMIO WHERE idPremio = :idPremio"));
  q.bind(QStringLiteral("idPremio"), idPremio);
  auto p = std::make_unique<TPremio>();
  // An unknown id leaves here with the defaults, before the kind or the product is loaded, so
  // callers should check idPremio before using tipo.
  if (!dao::primeiraLinha(q)) return p;
  p->idPremio = q.integer(QStringLiteral("idPremio"));
  p->tipo = TDAOTipoPremio::GetTipoPremio(c, q.integer(QStringLiteral("idTipo")));
  const QString cdProduto = q.text(QStringLiteral("cdProduto")).trimmed();
  // This stored value stands for a percentage prize or one without a product. With 10 stored, a
  // "%" prize stays at 10, while another kind whose product sells at 25.90 ends up at 25.90.
  p->vlValor = q.currency(QStringLiteral("vlValor"));
  if (!cdProduto.isEmpty()) {
    p->produto = TDAOProduto::BuscarProduto(c, dao::inteiroDoTexto(cdProduto, 0));
    // A prize in money with a product is worth the product's current retail price.
    if (p->tipo->dsTipo != QLatin1String("%") && p->produto) p->vlValor = Currency::fromDouble(p->produto->vlPreco);
  }
  p->dsPremio = q.text(QStringLiteral("dsPremio"));
  p->nrPontos = q.integer(QStringLiteral("nrPontos"));
  p->dtInicial = q.date(QStringLiteral("dtInicio"));
  p->dtFinal = q.date(QStringLiteral("dtFinal"));
  return p;
}

Lista<TPremio> TDaoPremio::getPremios(db::Connection& c, const TCliente& Cliente, int pontos, const QDate& hoje) {
  QString sql = QStringLiteral(
      "SELECT PR.idPremio, PR.vlValor FROM PREMIO PR WHERE PR.nrPontos <= :pontosCliente AND PR.nrPontos > 0 "
      "AND :data BETWEEN PR.dtInicio AND PR.dtFinal");
  const int tipo = Cliente.tipoPremioFidelizacao;
  // The product number is cast for PostgreSQL because that server does not compare text with an
  // integer implicitly. The second half has its own parameter names, which must be bound below
  // under this same condition.
  if (tipo == 1 || tipo == 2)
    sql += QStringLiteral(
        " UNION SELECT PR.idPremio, PR.vlValor FROM PREMIO PR LEFT JOIN Produto P ON PR.cdProduto = %1 "
        "LEFT JOIN Aliquotas A ON P.dsCodTributacao = A.dsCodTributacao "
        "WHERE PR.nrPontos <= :pontosCliente2 AND PR.nrPontos > 0 AND :data2 BETWEEN PR.dtInicio AND PR.dtFinal "
        "AND P.nrQtdContab > 0 AND P.dsAtivo = 'S' AND A.dsFlag = :tipo")
               .arg(c.dialect().isPostgres() ? QStringLiteral("CAST(P.cdProduto AS VARCHAR(15))")
                                             : QStringLiteral("P.cdProduto"));
  sql += QStringLiteral(" ORDER BY 1, 2 DESC");
  db::Query q(c, sql);
  // Midnight of the given day, so a prize whose final date is that day at 00:00 still falls within
  // BETWEEN.
  const QDateTime dia(hoje, QTime(0, 0));
  q.bind(QStringLiteral("pontosCliente"), pontos).bind(QStringLiteral("data"), dia);
  if (tipo == 1 || tipo == 2)
    q.bind(QStringLiteral("pontosCliente2"), pontos).bind(QStringLiteral("data2"), dia)
        .bind(QStringLiteral("tipo"), tipo == 1 ? QStringLiteral("S") : QStringLiteral("C"));
  q.exec();
  // The ids are read to the end first, so the further queries made by getPremio do not run in the
  // middle of this result; the list keeps the order of the query.
  QList<int> ids;
  while (q.next()) ids << q.integer(QStringLiteral("idPremio"));
  Lista<TPremio> lista;
  for (int id : ids) lista.push_back(getPremio(c, id));
  return lista;
}

// Only counts, so no prize is loaded and the customer's prize type plays no part. Prizes with zero
// points are left out, otherwise they would make every customer a winner.
bool TDaoPremio::VerificaSeClienteFoiContempladoFidelidade(db::Connection& c, int pontos) {
  db::Query q(c, QStringLiteral("SELECT COUNT(*) AS totPremios FROM PREMIO WHERE nrPontos <= :pontosCliente "
                                "AND %1 BETWEEN dtInicio AND dtFinal AND nrPontos > 0").arg(c.dialect().now()));
  q.bind(QStringLiteral("pontosCliente"), pontos);
  return dao::primeiraLinha(q) && q.integer(QStringLiteral("totPremios")) > 0;
}
