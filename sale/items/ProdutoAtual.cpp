/*
 * Copies the first row of the product look-up into a plain value, so the steps that build an item
 * can go on using it after the query is gone. Columns are read by name, and a few are normalised
 * on the way so that later code can compare them directly. The result is a snapshot: a later
 * change to the product is seen only by calling the look-up again.
 */
#include "sale/items/ProdutoAtual.h"

#include "domain/schema/Procedimentos.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

// Query errors are not caught here and reach the caller. Rows after the first are ignored, so the
// look-up's own order decides which product wins when several match.
ProdutoAtual ProdutoAtual::consultar(db::Connection& c, const QString& codigo, int tipo, const QString& tiposItem,
                                     const QString& ativo) {
  ProdutoAtual p;
  auto q = esquema::VND_Consultar_Produto_Quelvar(c, codigo, tipo, tiposItem, ativo);
  // No row leaves encontrado false and the other fields at their defaults; callers must test it,
  // since a price of 0 alone does not tell a missing product from an unpriced one.
  if (!q.next()) return p;
  p.encontrado = true;
  p.cdproduto = q.integer(QStringLiteral("cdproduto"));
  p.nmproduto = q.text(QStringLiteral("nmproduto"));
  p.dsprodutonota = q.text(QStringLiteral("dsprodutonota"));
  // The note description is never left blank while the product has a name.
  if (p.dsprodutonota.isEmpty()) p.dsprodutonota = p.nmproduto;
  p.dsunidade = q.text(QStringLiteral("dsunidade"));
  p.cdGrupo = q.integer(QStringLiteral("cdGrupo"));
  p.nmGrupo = q.text(QStringLiteral("nmGrupo"));
  p.vlComissao = q.real(QStringLiteral("vlComissao"));
  p.vlPreco = q.real(QStringLiteral("vlPreco"));
  p.vlAtacado = q.real(QStringLiteral("vlAtacado"));
  p.precoCompra = q.real(QStringLiteral("precoCompra"));
  p.IcmsDeCompra = q.real(QStringLiteral("IcmsDeCompra"));
  p.cdFabricante = q.text(QStringLiteral("cdFabricante"));
  p.dsReferencia = q.text(QStringLiteral("dsReferencia"));
  p.cdCodigoDic = q.text(QStringLiteral("cdCodigoDic"));
  p.nripi = q.real(QStringLiteral("nripi"));
  p.cdIPI = q.text(QStringLiteral("cdIPI"));
  p.cstICMS = q.text(QStringLiteral("cstICMS"));
  p.dscodtributacao = q.text(QStringLiteral("dscodtributacao"));
  p.pesoLiquido = q.real(QStringLiteral("pesoLiquido"));
  p.pesoBruto = q.real(QStringLiteral("pesoBruto"));
  p.mvast = q.real(QStringLiteral("mvast"));
  p.mvastret = q.real(QStringLiteral("mvastret"));
  p.nricmssub = q.real(QStringLiteral("nricmssub"));
  p.cdanvisa = q.text(QStringLiteral("cdanvisa"));
  p.cdsimpro = q.text(QStringLiteral("cdsimpro"));
  p.tipoComposicao = q.integer(QStringLiteral("tipoComposicao"));
  p.cdANP = q.text(QStringLiteral("cdANP"));
  p.nrQtdAtacarejo = q.real(QStringLiteral("nrQtdAtacarejo"));
  p.nrCustofinal_v = q.real(QStringLiteral("nrCustofinal_v"));
  p.nrCustoAquisicao = q.real(QStringLiteral("nrCustoAquisicao"));
  p.cdControleFCI = q.text(QStringLiteral("cdControleFCI"));
  p.dsespecificacao = q.text(QStringLiteral("dsespecificacao"));
  // The column is read as a number and kept only as a yes or no: 2 gives true, 0 gives false.
  p.dsICMSCombatePobreza = q.real(QStringLiteral("dsICMSCombatePobreza")) > 0;
  p.NCM = q.text(QStringLiteral("NCM"));
  p.codigoNCM = q.integer(QStringLiteral("codigoNCM"));
  p.aliquotaICMS_ISSQN = q.real(QStringLiteral("aliquotaICMS_ISSQN"));
  p.reducaoICMS = q.real(QStringLiteral("reducaoICMS"));
  // Trimmed and upper-cased so that comparisons can be exact: " s " becomes "S".
  p.dsflag = q.text(QStringLiteral("dsflag")).trimmed().toUpper();
  p.MEMONCM = q.text(QStringLiteral("MEMONCM"));
  p.memoadic = q.text(QStringLiteral("memoadic"));
  p.nrQtdReal = q.real(QStringLiteral("nrQtdReal"));
  p.nrQtdContab = q.real(QStringLiteral("nrQtdContab"));
  return p;
}
