#pragma once
// The current product: the one row of the product look-up, kept as a value while its item is built.
#include <QString>

namespace db {
class Connection;
class Query;
}  // namespace db

struct ProdutoAtual {
  bool encontrado = false;
  int cdproduto = 0;
  QString nmproduto, dsprodutonota, dsunidade;
  int cdGrupo = 0;
  QString nmGrupo;
  double vlComissao = 0, vlPreco = 0, vlAtacado = 0, precoCompra = 0, IcmsDeCompra = 0;
  QString cdFabricante, dsReferencia, cdCodigoDic;
  double nripi = 0;
  QString cdIPI, cstICMS, dscodtributacao;
  double pesoLiquido = 0, pesoBruto = 0, mvast = 0, mvastret = 0, nricmssub = 0;
  QString cdanvisa, cdsimpro;
  int tipoComposicao = 0;
  QString cdANP;
  double nrQtdAtacarejo = 0, nrCustofinal_v = 0, nrCustoAquisicao = 0;
  QString cdControleFCI, dsespecificacao;
  bool dsICMSCombatePobreza = false;
  QString NCM;
  int codigoNCM = 0;
  double aliquotaICMS_ISSQN = 0, reducaoICMS = 0;
  QString dsflag, MEMONCM, memoadic;
  double nrQtdReal = 0, nrQtdContab = 0;  // real and fiscal stock

  bool ehKit() const { return tipoComposicao == 2; }
  // The look-up's first row; an empty value when there is none.
  static ProdutoAtual consultar(db::Connection& c, const QString& codigo, int tipo, const QString& tiposItem,
                                const QString& ativo);
};
