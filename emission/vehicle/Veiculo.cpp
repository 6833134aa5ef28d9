/*
 * Looks up one registered vehicle by its chassis and copies the row, column by column, as text
 * into a value object; a missing row comes back as nullopt rather than as an empty vehicle.
 */
#include "emission/vehicle/Veiculo.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

std::optional<TVeiculo> TVeiculo::retornarVeiculo(db::Connection& conexao, const QString& chassi) {
  db::Query q(conexao, QStringLiteral("SELECT * FROM IteVeiculo WHERE chassi = :chassi") + conexao.dialect().noLock());
  q.bind(QStringLiteral("chassi"), chassi).exec();
  // The query has no ORDER BY, so the database decides which row comes first when a chassis is
  // stored twice.
  if (!q.next()) return std::nullopt;
  TVeiculo v;
  const auto col = [&q](const char* nome) { return q.text(QString::fromLatin1(nome)); };
  // The product code goes to codigo; cdProduto stays empty here.
  v.codigo = col("cdProduto");
  v.tpOp = col("tpOp");
  v.chassi = col("chassi");
  v.cCor = col("cCor");
  v.xCor = col("xCor");
  v.pot = col("pot");
  v.cilin = col("cilin");
  v.pesoL = col("pesoL");
  v.pesoB = col("pesoB");
  v.nSerie = col("nSerie");
  v.tpComb = col("tpComb");
  v.nMotor = col("nMotor");
  v.CMT = col("CMT");
  v.dist = col("dist");
  v.anoMod = col("anoMod");
  v.anoFab = col("anoFab");
  v.tpPint = col("tpPint");
  v.tpVeic = col("tpVeic");
  v.espVeic = col("espVeic");
  v.VIN = col("VIN");
  v.condVeic = col("condVeic");
  v.cMod = col("cMod");
  v.cCorDENATRAN = col("cCorDENATRAN");
  v.lota = col("lota");
  v.tpRest = col("tpRest");
  return v;
}
