/*
 * Rebuilds three database routines as queries and C++ arithmetic: a product lookup, the lines of
 * one pre-sale and the number of composite units that stock allows. The two lookups put their SQL
 * together from fixed fragments chosen by the arguments, while the caller's search values go in as
 * bound parameters. They return the query already executed, so the caller starts with next(). The
 * stock figure reads its rows here and answers a plain number.
 */
#include "domain/schema/Procedimentos.h"

#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace esquema {

// " 00, ,04," gives "00" and "04"; an empty text gives an empty list.
QStringList split(const QString& lista) {
  QStringList partes;
  for (const QString& p : lista.split(QLatin1Char(',')))
    if (!p.trimmed().isEmpty()) partes << p.trimmed();
  return partes;
}

db::Query VND_Consultar_Produto_Quelvar(db::Connection& c, const QString& CDPRODUTO, int TIPO,
                                        const QString& DSTIPOITEM, const QString& ATIVO,
                                        const QString& chaveCliente46) {
  QString filtro;
  switch (TIPO) {
    case 1: filtro = QStringLiteral("P.cdFabricante = :cd"); break;
    case 2: {
      const QString chave = c.query(QStringLiteral("SELECT campo_19 FROM configuracao")).scalar().toString();
      // An empty chaveCliente46 never selects the dictionary code, even when campo_19 is empty
      // too.
      const bool porDicionario = !chaveCliente46.isEmpty() && chave == chaveCliente46;
      filtro = porDicionario ? QStringLiteral("P.cdCodigoDic = :cd") : QStringLiteral("P.dsReferencia = :cd");
      break;
    }
    // Each TIPO other than 1 and 2 lands here. The code is compared as text, so "abc" finds
    // nothing instead of failing a number conversion, and "007" does not find product 7.
    default: filtro = QStringLiteral("CAST(P.cdProduto AS VARCHAR(15)) = :cd"); break;
  }
  // The inner joins decide what can be found: a product without its supplier, group, tax code,
  // CodigoST or ItePromocao row is left out, while FCI and classification are optional. dsPromocao
  // 'S' replaces both sale prices, and dsFlag 'S' takes the classification from clServico instead
  // of ClFiscal. With several matches, the order and the limit of 1 give the lowest product code.
  const QString sql = QStringLiteral(
      "SELECT P.cdProduto AS cdproduto, P.nmProduto AS nmproduto, P.dsProdutoNota AS dsprodutonota, "
      "P.dsUnidade AS dsunidade, P.cdGrupo, G.nmGrupo, G.vlComissao, "
      "CASE WHEN I.dsPromocao = 'S' THEN I.vlPreco ELSE P.vlPreco END AS vlPreco, "
      "CASE WHEN I.dsPromocao = 'S' THEN I.vlAtacado ELSE P.vlAtacado END AS vlAtacado, "
      "P.vlCompra AS precoCompra, P.nrIcms AS IcmsDeCompra, P.cdFabricante, P.cEAN, P.dsReferencia, P.cdCodigoDic, "
      "P.nrIPI AS nripi, P.cdIPI, P.dsSituacaoTributaria AS cstICMS, P.dsCodTributacao AS dscodtributacao, "
      "P.nrPeso AS pesoLiquido, P.nrPesoBruto AS pesoBruto, P.MVAST AS mvast, P.MVASTRET AS mvastret, "
      "P.nrIcmsSub AS nricmssub, P.cdAnvisa AS cdanvisa, P.cdSimpro AS cdsimpro, P.tipoComposicao, P.cdANP, "
      "P.nrQtdAtacarejo, P.nrCustoFinal_v AS nrCustofinal_v, P.nrCustoAquisicao, FC.cdControleFCI, "
      "P.dsEspecificacao AS dsespecificacao, A.dsICMSCombatePobreza, "
      "COALESCE(CASE WHEN A.dsFlag = 'S' THEN S.cdClassificacao ELSE C.cdClassificacao END, P.dsMercosul) AS NCM, "
      "P.cdClassificacaoFiscal AS codigoNCM, A.vlValor AS aliquotaICMS_ISSQN, A.nrReducao AS reducaoICMS, "
      "A.dsFlag AS dsflag, CASE WHEN A.dsFlag = 'S' THEN S.MemoNCM ELSE C.MemoNCM END AS MEMONCM, "
      "P.MemoAdic AS memoadic, C.cdCEST AS CEST, A.nrPIS AS aliquotaPIS, A.nrCOFINS AS aliquotaCOFINS, "
      "A.cstPIS, A.cstCOFINS, A.nrCreditoSimples AS creditoSimples, "
      "CASE P.ind_med WHEN 'T' THEN 0 WHEN 'N' THEN 1 WHEN 'P' THEN 2 WHEN 'U' THEN 3 ELSE 4 END AS modBCST, "
      "P.nrQtdReal, P.nrQtdContab, P.dsTIPO_ITEM, P.dsAtivo, F.nmPessoa AS nmFornecedor "
      "FROM Produto P "
      "INNER JOIN Pessoa F ON F.cdPessoa = P.cdPessoa_1 "
      "INNER JOIN ItePromocao I ON I.cdProduto = P.cdProduto "
      "INNER JOIN Grupo G ON G.cdGrupo = P.cdGrupo "
      "INNER JOIN Aliquotas A ON A.dsCodTributacao = P.dsCodTributacao "
      "INNER JOIN CodigoST ST ON ST.cdCodigoST = P.dsSituacaoTributaria "
      "LEFT JOIN Fci FC ON FC.cdProduto = P.cdProduto "
      "LEFT JOIN ClFiscal C ON C.cdCodigo = P.cdClassificacaoFiscal "
      "LEFT JOIN clServico S ON S.cdCodigo = P.cdClassificacaoFiscal "
      "WHERE %1 AND P.dsTIPO_ITEM IN (:tipos) AND (:ativo <> 'S' OR P.dsAtivo = 'S') "
      "ORDER BY P.cdProduto%2").arg(filtro, c.dialect().limit(1));
  db::Query q(c, sql);
  QVariantList tipos;
  for (const QString& t : split(DSTIPOITEM)) tipos << t;
  q.bind(QStringLiteral("cd"), CDPRODUTO.trimmed()).bind(QStringLiteral("ativo"), ATIVO);
  q.bindList(QStringLiteral("tipos"), tipos);
  q.exec();
  return q;
}

db::Query VND_ORCAMENTO_NFE(db::Connection& c, const QString& N_ORCAMENTO, const QString& listarTodas,
                            int Ordenacao) {
  static const char* const kOrdem[] = {"P.cdProduto", "P.nmProduto", "P.dsReferencia", "P.dsPrateleira",
                                       "I.cdIteLcto"};
  // Only names from the table reach ORDER BY, which cannot take a column name as a bound value; -1
  // or 9 falls back to entry 4 and stays inside the array.
  const QString ordem = QString::fromLatin1(kOrdem[(Ordenacao >= 0 && Ordenacao <= 4) ? Ordenacao : 4]);
  // Any other value of listarTodas leaves the filter empty. COALESCE keeps pre-sales whose
  // dsImpresso is NULL, since NULL NOT IN (...) is not true.
  QString situacao;
  if (listarTodas == QLatin1String("N") || listarTodas == QLatin1String("A"))
    situacao = QStringLiteral(" AND COALESCE(O.dsImpresso, '') NOT IN ('S', 'O')");
  else if (listarTodas == QLatin1String("S"))
    situacao = QStringLiteral(" AND O.nrObjeto > 0");
  const QString sql = QStringLiteral(
      "SELECT O.cdPessoa, O.nrOrcamento, O.cdCliente, O.vlValor AS vlvalor, O.nrDesconto, "
      "COALESCE(O.dsFormatacao, 1) AS dsFormatacao, M.dsMemo, O.dsImpresso, O.nrObjeto, O.dtEmissao, O.dsVendaWeb, "
      "O.tipoPedido, O.vlTaxaEntrega, O.cdMesa, I.nrFatorConversao, I.vlDesconto, I.dsServico, I.nrLote, "
      "I.dsMetragem, I.valorDesconto, I.descontoItem, I.cdProduto, I.NrQtd, I.vlPreco, I.dsSituacao, I.dsCFOP, "
      "I.nrItem AS numeroItemPedido, I.id_Entrega, V.nmPessoa, G.vlComissao, A.dsFlag, LE.descricao AS localEntrega "
      "FROM IteOrcamento I "
      "INNER JOIN Orcamento O ON O.nrOrcamento = I.nrOrcamento "
      "LEFT JOIN MemoOrcamento M ON M.nrOrcamento = O.nrOrcamento "
      "INNER JOIN Produto P ON P.cdProduto = I.cdProduto "
      "INNER JOIN Grupo G ON G.cdGrupo = P.cdGrupo "
      "INNER JOIN Aliquotas A ON A.dsCodTributacao = P.dsCodTributacao "
      "INNER JOIN Pessoa V ON V.cdPessoa = O.cdPessoa "
      "LEFT JOIN LocalEntrega LE ON LE.id = I.id_Entrega "
      "WHERE O.nrOrcamento = :nr AND COALESCE(I.dsSituacao, '') NOT IN ('C', 'T')%1 "
      "ORDER BY %2").arg(situacao, ordem);
  db::Query q(c, sql);
  q.bind(QStringLiteral("nr"), N_ORCAMENTO).exec();
  return q;
}

// The scarcest component decides: with 10 in stock at 4 per unit and 9 at 3 per unit, the floors
// are 2 and 3 and the answer is 2.
int getEstoqueProdutoComposto(db::Connection& c, int codigoProduto, int comReservas) {
  (void)comReservas;  // reservations are not kept by this database
  auto q = c.query(QStringLiteral("SELECT F.nrQtd, COALESCE(P.nrQtdReal, 0) AS estoque FROM Formula F "
                                  "INNER JOIN Produto P ON P.cdProduto = F.cdProdFormula WHERE F.cdProduto = :cd"));
  q.bind(QStringLiteral("cd"), codigoProduto).exec();
  bool algum = false;
  // Starts at the maximum so that the first component sets it; if none does, algum makes the
  // answer 0.
  double possivel = std::numeric_limits<double>::max();
  while (q.next()) {
    const double porUnidade = q.real(QStringLiteral("nrQtd"));
    // Skips a quantity that would divide by zero or turn the sign.
    if (porUnidade <= 0) continue;
    algum = true;
    // 0.3 / 0.1 gives 2.9999999999999996 in double; the small addition makes the floor 3 rather
    // than 2.
    possivel = std::min(possivel, std::floor(q.real(QStringLiteral("estoque")) / porUnidade + 1e-9));
  }
  // Negative stock gives a negative floor, for example -1 / 2 to -1, and is answered as 0.
  if (!algum || possivel < 0) return 0;
  return static_cast<int>(possivel);
}

}  // namespace esquema
