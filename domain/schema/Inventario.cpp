#include "domain/schema/Inventario.h"

#include "domain/schema/Servidor.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace esquema {

int chaveInventario(int mes, int ano) { return QString::number(mes).append(QString::number(ano)).toInt(); }

int chaveMesAnterior(const QDate& data) {
  return data.month() == 1 ? chaveInventario(12, data.year() - 1) : chaveInventario(data.month() - 1, data.year());
}

void SP_INVENTARIO(db::Connection& c, int ANO, const QString& DSALTERACAO) {
  auto q = c.query(QStringLiteral(
      "INSERT INTO Ite_Inventario (cdProduto, nrQtdReal, nrQtdContab, vlCompra, vlPreco, vlCustoMedio, dsAlteracao, "
      "dtData, ano, nrIPI, nrFrete, NRCUSTOFINAL_V, NRCUSTOFINAL_A, NRMARGEM, NRICMS, NRREDUCAO, NROUTROSIMPOSTOS, "
      "NRCUSTOFIXO, NRICMSSUB, NRMARGEMATACADO, VLATACADO, NRMARKUP_A, NRMARKUP_V, MARGTEORICA, NRCUSTOAQUISICAO, "
      "MVAST, MVASTRET, NRREDICMSCOMPRA, DSICMSCOMBATEPOBREZA) "
      "SELECT P.cdProduto, COALESCE(P.nrQtdReal, 0), COALESCE(P.nrQtdContab, 0), COALESCE(P.vlCompra, 0), "
      "COALESCE(P.vlPreco, 0), COALESCE(P.vlCustoMedio, 0), :dsAlteracao, %1, :ano, COALESCE(P.nrIPI, 0), "
      "COALESCE(P.nrFrete, 0), COALESCE(P.nrCustoFinal_v, 0), COALESCE(P.nrCustoFinal_a, 0), COALESCE(P.nrMargem, 0), "
      "COALESCE(P.nrIcms, 0), COALESCE(A.nrReducao, 0), COALESCE(P.NrOutrosImpostos, 0), COALESCE(P.NrCustoFixo, 0), "
      "COALESCE(P.nrIcmsSub, 0), COALESCE(P.nrMargemAtacado, 0), COALESCE(P.vlAtacado, 0), COALESCE(P.nrMarkup_A, 0), "
      "COALESCE(P.nrMarkup_V, 0), COALESCE(P.margTeorica, 0), COALESCE(P.nrCustoAquisicao, 0), COALESCE(P.MVAST, 0), "
      "COALESCE(P.MVASTRET, 0), COALESCE(P.nrRedIcmsCompra, 0), COALESCE(A.dsICMSCombatePobreza, 0) "
      "FROM Produto P INNER JOIN Aliquotas A ON A.dsCodTributacao = P.dsCodTributacao "
      "WHERE A.dsFlag <> 'S'")
                       .arg(c.dialect().now()));
  q.bind(QStringLiteral("dsAlteracao"), DSALTERACAO).bind(QStringLiteral("ano"), ANO).exec();
}

namespace {
bool marcado(db::Connection& c, int chave) {
  auto q = c.query(QStringLiteral("SELECT ano FROM Inventario WHERE ano = :ANO"));
  q.bind(QStringLiteral("ANO"), chave);
  return q.scalar().isValid();
}
}  // namespace

ResultadoInventario gerarinventario(db::Connection& c) { return gerarinventario(c, dataHoraServidor(c).date()); }

ResultadoInventario gerarinventario(db::Connection& c, const QDate& dataServidor) {
  const int chave = chaveMesAnterior(dataServidor);
  try {
    db::Transaction t(c, db::Lock::Write);
    if (marcado(c, chave)) return ResultadoInventario::JaFeito;
    auto ins = c.query(QStringLiteral("INSERT INTO Inventario (dsFlag, ANO) VALUES ('N', :ANO)"));
    ins.bind(QStringLiteral("ANO"), chave).exec();
    SP_INVENTARIO(c, chave, QStringLiteral("N"));
    t.commit();
    return ResultadoInventario::Executado;
  } catch (const db::DbError& e) {
    // Another workstation took the month's marker first: its snapshot stands.
    if (c.transactionDepth() == 0 && marcado(c, chave)) return ResultadoInventario::JaFeito;
    throw db::DbError(QStringLiteral("Não foi possível completar rotina de inventário! ") + e.databaseText(), e.sql());
  }
}

}  // namespace esquema
