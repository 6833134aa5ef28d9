/*
 * Finds a product's barcode, registry and reference codes for an item row by trying up to three
 * keys in turn. The product code comes first; only with atividadeH set do the Anvisa code and then
 * a code inside the additional text follow.
 */
#include "emission/reports/ReferenciasProduto.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <cstdint>

namespace {

// Ends in WHERE so that ler can append its condition. The inner join leaves out products without a
// matching Pessoa.
const QString kConsulta = QStringLiteral(
    "SELECT P.cdCodigoDic, P.codigoRegistroMS, P.cdSimpro, P.dsReferencia, P.cdFabricante "
    "FROM Produto P INNER JOIN Pessoa Pe ON Pe.cdPessoa = P.cdPessoa_1 WHERE ");

// Text that is not a whole number, or is longer than 10 characters before trimming, gives 0, and
// the lookup then runs with 0.
std::int64_t codigoProduto(const QString& codigo) {
  bool ok = false;
  const std::int64_t v = codigo.trimmed().toLongLong(&ok);
  return ok && codigo.size() <= 10 ? v : 0;
}

// Writes to r only when a row is found, so a failed attempt leaves it as it was for the next.
template <typename T>
bool ler(db::Connection& c, const QString& condicao, const T& valor, ReferenciasItemDanfe& r) {
  db::Query q(c, kConsulta + condicao + c.dialect().noLock());
  q.bind(QStringLiteral("valor"), valor).exec();
  if (!q.next()) return false;
  r.codigoBarras = q.text(QStringLiteral("cdFabricante"));
  r.codigoRegistroMS = q.text(QStringLiteral("codigoRegistroMS"));
  r.codigoSIMPRO = q.text(QStringLiteral("cdSimpro"));
  r.referenciaFabrica = q.text(QStringLiteral("dsReferencia"));
  r.referenciaInterna = q.text(QStringLiteral("cdCodigoDic"));
  return true;
}

}  // namespace

ReferenciasItemDanfe referenciasDoProduto(db::Connection& c, const QString& codigo, const QString& infAdProd, bool atividadeH) {
  ReferenciasItemDanfe r;
  if (ler(c, QStringLiteral("P.cdProduto = :valor"), codigoProduto(codigo), r) || !atividadeH) return r;
  if (ler(c, QStringLiteral("P.cdAnvisa = :valor"), codigo, r)) return r;
  // Skips the first four characters of infAdProd: ABCD123 looks up product 123. If this fails too,
  // the fields stay empty.
  ler(c, QStringLiteral("P.cdProduto = :valor"), codigoProduto(infAdProd.mid(4)), r);
  return r;
}
