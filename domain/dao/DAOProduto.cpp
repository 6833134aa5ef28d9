/*
 * Builds one product from a single joined row, then completes it through further reads on the same
 * connection: unit, NCM, group, subgroup, supplier, manufacturer, tax rates and component list.
 * The joined row decides first whether there is a product at all, so nothing else is queried for
 * an unknown code. Wholesale prices also depend on the installation keys, which have to be loaded
 * before the first read, or the stored wholesale prices are used. The stock of a composite product
 * is not worked out here but asked of the schema layer.
 */
#include "domain/dao/DAOProduto.h"

#include "domain/dao/DAOClassificacao.h"
#include "domain/dao/DAOPessoa.h"
#include "domain/dao/Leitura.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/schema/Procedimentos.h"
#include "platform/db/Query.h"

namespace {

// Both joins are inner, so a product lacking its Aliquotas or ItePromocao row gives no row at all.
// IcmVenda is the rate after its reduction: vlValor 18 with nrReducao 10 gives 18 - 180 / 100 =
// 16.2. The promotion prices need their aliases because Produto has vlPreco and vlAtacado too, and
// columns are read back by name.
const char* const kSqlProduto =
    "SELECT P.nrQtdReal, P.nrQtdContab, P.dsAtivo, P.dsTIPO_ITEM, P.tipoComposicao, I.dsPromocao, I.dsPromocaoAtacado, "
    "P.vlPreco, P.vlPrecoNovo, P.vlAtacado, P.vlAtacadoNovo, P.nrCustoFinal_a_antes, P.nmProduto, P.dsProdutoNota, "
    "P.dsReferencia, P.nrMarkup_A, P.nrCustoFinal_V_Antes, P.nrMarkup_V, P.vlCompra, P.nrCustoFinal_a, "
    "P.nrCustoFinal_v, P.vlCustoAvulso, P.cdCodigoDic, P.dsEspecificacao, P.margTeorica, P.cdSubGrupo, P.cEAN, "
    "P.cdGrupo, P.nrCustoAquisicao, P.NrCustoFixo, P.nrIcms, P.nrMarkup_A_Antes, P.nrQtdAtacarejo, "
    "P.NrOutrosImpostos, P.cdClassificacaoFiscal, P.dsSituacaoTributaria, P.cdIPI, P.nrMargem_V_Antes, "
    "P.nrMargem_A_Antes, P.vlCompra_Antes, P.nrMarkup_V_Antes, P.nrMargem, P.nrMargemAtacado, P.dsCodTributacao, "
    "P.FlagMVAST, P.MVASTRET, P.MVAST, A.vlValor - ((A.vlValor * A.nrReducao) / 100) AS IcmVenda, P.nrRedIcmsCompra, "
    "P.dtCadastro, P.nrIPI, P.dtCompra, P.nrIcmsSub, P.dsCFOPD, P.dsCFOPF, P.dsCFOPEntD, P.dsCFOPEntF, P.nrFrete, "
    "P.nrQtdMinima, P.nrQtdMaxima, P.nrPeso, P.nrPesoBruto, P.dsEmbalagem, P.vlCustoMedio, P.DISTRED, P.cdPessoa_1, "
    "P.cdPessoa, I.vlPreco AS PrecoPromocao, I.vlAtacado AS AtacadoPromocao, P.dsOcultarLote, P.dsUnidade, I.dtInicio, "
    "I.dtInicioAtacado, I.dtFim, I.dtFimAtacado, P.cdFabricante, P.dsPrateleira, P.impressoraComanda, "
    "P.codPedidoOnLine, P.nrDiasValidade, P.PesoVariado, P.dsCaminho "
    "FROM Produto P INNER JOIN Aliquotas A ON A.dsCodTributacao = P.dsCodTributacao "
    "INNER JOIN ItePromocao I ON I.cdProduto = P.cdProduto WHERE P.cdProduto = :cdproduto";

// Any value other than 1 or 2 counts as simple, and a simple product never has its formula read.
TTipoComposicaoProduto composicao(int v) {
  if (v == 1) return TTipoComposicaoProduto::fabricado;
  if (v == 2) return TTipoComposicaoProduto::composto;
  return TTipoComposicaoProduto::simples;
}

// Fills the component list in nrOrdem order, one slot per row. The formula object is created on
// the first row, so a product without components does not gain an empty one here.
void lerFormula(db::Connection& c, TDOMProduto& p) {
  db::Query f(c, QStringLiteral("SELECT F.cdProdFormula, F.nrQtd, P.nmProduto, P.dsReferencia FROM Formula F "
                                "INNER JOIN Produto P ON P.cdProduto = F.cdProdFormula WHERE F.cdProduto = :cdProduto "
                                "ORDER BY F.nrOrdem"));
  f.bind(QStringLiteral("cdProduto"), p.cdProduto).exec();
  std::size_t i = 0;
  while (f.next()) {
    if (!p.formula) p.formula = std::make_unique<TFormula>();
    auto& lista = p.formula->listaIngredientes;
    // With 99 slots, the hundredth row has i = 99 and grows the list to 100. Slots beyond the last
    // row read stay as they were created, so the list size is not a component count.
    if (i >= lista.size()) lista.resize(i + 1);  // more components than the usual 99 are kept, not lost
    lista[i].cdproduto = f.integer(QStringLiteral("cdProdFormula"));
    lista[i].quantidade = f.real(QStringLiteral("nrQtd"));
    lista[i].dsReferencia = f.text(QStringLiteral("dsReferencia"));
    lista[i].nmProduto = f.text(QStringLiteral("nmProduto"));
    ++i;
  }
}

}  // namespace

std::unique_ptr<TDOMProduto> TDAOProduto::BuscarProduto(db::Connection& c, int cdProduto) {
  db::Query q(c, QString::fromLatin1(kSqlProduto));
  q.bind(QStringLiteral("cdproduto"), cdProduto);
  if (!dao::primeiraLinha(q)) return nullptr;
  auto p = TDOMProduto::novo();
  // These shorthands read from the current row of q, so q must stay on that row until the last
  // column is taken. The nested reads below use queries of their own.
  auto t = [&](const char* col) { return q.text(QString::fromLatin1(col)); };
  auto r = [&](const char* col) { return q.real(QString::fromLatin1(col)); };
  auto dt = [&](const char* col) { return q.dateTime(QString::fromLatin1(col)); };
  p->nrQtdReal = r("nrQtdReal");
  p->cdProduto = cdProduto;
  p->nrQtdContab = r("nrQtdContab");
  // Only an exact capital S makes the product active.
  p->dsAtivo = t("dsAtivo") == QLatin1String("S");
  p->tipoComposicao = composicao(q.integer(QStringLiteral("tipoComposicao")));
  p->vlPreco = r("vlPreco");
  p->descricao = t("nmProduto");
  p->referenciaFabrica = t("dsReferencia");
  // The bar code comes from cdFabricante, which is not the manufacturer's code: that one is
  // cdPessoa_1, further down. The cEAN column has its own field.
  p->codigoBarras = t("cdFabricante");
  p->unidade = TDAOUnidade::getUnidade(c, t("dsUnidade"));
  p->prateleira = t("dsPrateleira");
  p->descricaoNota = t("dsProdutoNota");
  p->referenciaInterna = t("cdCodigoDic");
  p->vlPrecoNovo = r("vlPrecoNovo");
  const QString chave25 = TChavesInstalacao::instancia().chaveCliente(25);
  // The company value is put in capitals but the configured key is not, so the key has to be
  // written in capitals to match.
  const QString chaveEmpresa = c.query(QStringLiteral("SELECT campo_19 FROM configuracao")).scalar().toString().toUpper();
  // Without the emptiness test, an installation with no key 25 would match a company whose field
  // is blank and lose its wholesale prices.
  const bool atacadoIgualVarejo = !chave25.isEmpty() && chaveEmpresa == chave25;
  // For a matching store wholesale follows retail: vlPreco 10 and vlAtacado 8 give 10 here, and 8
  // in other stores. The new prices below follow the same rule.
  p->vlAtacado = atacadoIgualVarejo ? r("vlPreco") : r("vlAtacado");
  p->vlAtacadoNovo = atacadoIgualVarejo ? r("vlPrecoNovo") : r("vlAtacadoNovo");
  p->ValorMarkupA = r("nrMarkup_A");
  p->ValorMarkupV = r("nrMarkup_V");
  p->ValorCompra = r("vlCompra");
  p->nrCustoFinal_v = r("nrCustoFinal_v");
  p->nrCustoFinal_a = r("nrCustoFinal_a");
  p->especificacao = t("dsEspecificacao");
  p->margTeorica = r("margTeorica");
  // The same column also fills ValorCompra above; a change to one has to consider the other.
  p->vlCompra = r("vlCompra");
  p->nrOutrosImpostos = r("NrOutrosImpostos");
  p->nrIcms = r("nrIcms");
  p->nrCustoFixo = r("NrCustoFixo");
  p->nrCustoAquisicao = q.currency(QStringLiteral("nrCustoAquisicao"));
  p->cdClassificacaoFiscal = q.integer(QStringLiteral("cdClassificacaoFiscal"));
  // Uses the classification code stored on the line before, so the two must stay in this order.
  p->ncm = TDaoNcm::GetNCM(c, p->cdClassificacaoFiscal);
  p->cst = t("dsSituacaoTributaria");
  p->nrMargem = q.currency(QStringLiteral("nrMargem"));
  p->nrMargemAtacado = q.currency(QStringLiteral("nrMargemAtacado"));
  // The names cross over here: this field takes dsCodTributacao, while the column
  // dsSituacaoTributaria went into cst above.
  p->dsSituacaoTributaria = t("dsCodTributacao");
  p->nrCustoFinal_V_Antes = r("nrCustoFinal_V_Antes");
  p->nrCustoFinal_A_Antes = r("nrCustoFinal_a_antes");
  p->nrIcmsVenda = r("IcmVenda");
  p->MVAST = r("MVAST");
  p->MVASTRET = r("MVASTRET");
  p->FlagMVAST = t("FlagMVAST");
  p->nrRedIcmsCompra = r("nrRedIcmsCompra");
  p->dtCompra = dt("dtCompra");
  p->dtCadastro = dt("dtCadastro");
  p->nrIPI = r("nrIPI");
  p->nrIcmsSub = r("nrIcmsSub");
  p->dsCFOPD = t("dsCFOPD");
  p->dsCFOPF = t("dsCFOPF");
  p->dsCFOPEntF = t("dsCFOPEntF");
  p->dsCFOPEntD = t("dsCFOPEntD");
  p->nrFrete = r("nrFrete");
  p->nrQtdMaxima = r("nrQtdMaxima");
  p->nrQtdMinima = r("nrQtdMinima");
  p->nrPeso = r("nrPeso");
  p->nrPesoBruto = r("nrPesoBruto");
  p->dsEmbalagem = t("dsEmbalagem");
  p->vlCustoMedio = r("vlCustoMedio");
  p->DISTRED = r("DISTRED");
  // A null code skips the lookup and leaves the member as the new product had it; the group works
  // the same way.
  if (!q.isNull(QStringLiteral("cdSubGrupo"))) p->Subgrupo = TDAOSubGrupo::buscarSubGrupo(c, q.integer(QStringLiteral("cdSubGrupo")));
  if (!q.isNull(QStringLiteral("cdGrupo"))) p->Grupo = TDAOGrupo::getGrupo(c, q.integer(QStringLiteral("cdGrupo")));
  // A product without a supplier code has no supplier; a code that is no supplier fails the read.
  if (q.integer(QStringLiteral("cdPessoa")) > 0) {
    p->Fornecedor = TDAOFornecedor::getFornecedorPorCodigo(c, q.integer(QStringLiteral("cdPessoa")));
    // Turns the stored freight kind into its text, for example 0 into CIF. The dereference relies
    // on the supplier read throwing for an unknown code instead of returning null.
    dao::mapearFreteFornecedor(*p->Fornecedor);
  }
  // Unlike the supplier, an unknown manufacturer does not stop the read; the member is then null.
  if (q.integer(QStringLiteral("cdPessoa_1")) > 0)
    p->Fabricante = TDAOFabricante::buscarFabricante(c, q.integer(QStringLiteral("cdPessoa_1")));
  p->vlCustoAvulso = r("vlCustoAvulso");
  p->nrMargem_A_Antes = r("nrMargem_A_Antes");
  p->nrMarkup_V_Antes = r("nrMarkup_V_Antes");
  p->vlCompra_Antes = r("vlCompra_Antes");
  p->nrMargem_V_Antes = r("nrMargem_V_Antes");
  p->nrMarkup_A_Antes = r("nrMarkup_A_Antes");
  // Promotion flags, prices and dates are copied as stored. No date is compared here, so whoever
  // applies a promotional price must check the period.
  p->dsPromocao = t("dsPromocao");
  p->AtacadoPromocao = r("AtacadoPromocao");
  p->PrecoPromocao = r("PrecoPromocao");
  p->dsOcultarLote = t("dsOcultarLote");
  p->dtFimPromocaoAtacado = dt("dtFimAtacado");
  p->dtInicioPromocaoAtacado = dt("dtInicioAtacado");
  p->dsPromocaoAtacado = t("dsPromocaoAtacado");
  p->dtFimPromocao = dt("dtFim");
  p->dtInicioPromocao = dt("dtInicio");
  p->aliquota = TDAOAliquota::buscarAliquota(c, t("dsCodTributacao"));
  p->impressoraComanda = t("impressoraComanda");
  p->codPedidoOnline = q.integer(QStringLiteral("codPedidoOnLine"));
  p->aliquotaIPI = TDAOAliquota::buscarAliquotaIPI(c, t("cdIPI"));
  p->nrQtdAtacarejo = r("nrQtdAtacarejo");
  // The column is text: "30" with spaces around it gives 30, while "30 dias" gives 0.
  p->nrDiasValidade = dao::inteiroDoTexto(t("nrDiasValidade"), 0);
  p->cEAN = t("cEAN");
  p->dsTIPO_ITEM = t("dsTIPO_ITEM");
  p->PesoVariado = q.boolean(QStringLiteral("PesoVariado"));
  p->dsCaminho = t("dsCaminho");
  if (p->unidade) {
    db::Query u(c, QStringLiteral("SELECT fracionado FROM Unidade U WHERE U.dsUnidade = :UNIDADE"));
    u.bind(QStringLiteral("UNIDADE"), p->unidade->unidade);
    p->isFracionado = !(dao::primeiraLinha(u) && u.boolean(QStringLiteral("fracionado")));
  } else {
    p->isFracionado = true;
  }
  // Runs last because it needs both the product code and the composition kind set above.
  if (p->tipoComposicao != TTipoComposicaoProduto::simples) lerFormula(c, *p);
  return p;
}

int TDAOProduto::getEstoquePossivelProdutoComposto(db::Connection& c, int codigoProdutoComposto, int comReservas) {
  return esquema::getEstoqueProdutoComposto(c, codigoProdutoComposto, comReservas);
}
