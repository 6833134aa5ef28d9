// The discount that brings the note to the imported documents' value, against the search it
// replaced (kept here only as the reference): a whole recalculation of every item and the totals for
// each step tried. Both run over the same orders and must leave every item and total bit for bit alike.
#include <gtest/gtest.h>

#include <QVariant>
#include <bit>
#include <cmath>
#include <functional>

#include "sale/totals/Descontos.h"
#include "sale/totals/SomasItens.h"
#include "sale_taxes/VendaDeTeste.h"

using namespace testtributos;

namespace {

// Grants every right and records nothing, so the result depends on the search alone and not on
// permissions.
class DireitosTodos : public DireitosDesconto {
 public:
  bool temDireito(int) override { return true; }
  bool liberar(int) override { return true; }
  void auditarDesconto(const QString&, double) override {}
};

// The reference: the search as it ran before, one whole recalculation per step tried.
struct ResultadoReferencia {
  double percentual = 0;
  // False only when even 100% leaves the note above the documents' value.
  bool alcancou = true;
};

// One step tried at full cost: store the percentage, recalculate each item, then the DIFAL, then
// the totals, which need the finished items. At zero the items are left alone and just the totals
// run.
void passoInteiroReferencia(MotorTributario& m, double percentual) {
  TotaisNota t(m);
  if (percentual != 0) {
    t.totais()._pDesconto = percentual;
    for (auto& i : m.itens()) m.recalcularTodosTributos(*i);
    m.recalcularDifal();
  }
  t.calcularTotaisNF(percentual);
}

template <class L>
double somaReferencia(const std::unique_ptr<Lista<L>>& l) {
  // Added up as Currency and converted once at the end, so that the cents do not pick up binary
  // error on the way. A missing list counts as 0.
  Currency s;
  if (l)
    for (const auto& x : *l) s += x->_valor;
  return s.toDouble();
}
template <class L>
bool temReferencia(const std::unique_ptr<Lista<L>>& l) {
  // A list never created and one left empty both mean that no such document was imported.
  return l && !l->empty();
}

// First estimates the percentage from the documents' value, then, if the note is still above it,
// raises the discount in steps of 0.005 until it is not. The item and totals fields are part of
// the result: they keep the state of the last pass.
ResultadoReferencia buscaComRecalculoInteiroReferencia(MotorTributario& m, double ipiNosDocumentos = 0) {
  auto& ctx = m.contexto();
  auto& l = m.listas();
  TotaisNota totais(m);
  ResultadoReferencia r;
  // These sales take no discount from documents: the totals run once at 0 and the search is
  // skipped.
  if (ctx.comprasNet) {
    totais.calcularTotaisNF(0);
    return r;
  }
  auto& itens = m.itens();
  QStringList codigos;
  for (const auto& i : itens) codigos << i->_codigo;
  // Announces the codes of the whole sale in one call, before the passes ask for products item by
  // item.
  m.consultas().prepararProdutos(codigos);
  double percentual = 0, alvo = 0;
  // Goods that cannot take a discount leave the target, so the percentage falls on the others
  // alone. With 80 that can, 20 that cannot and an order of 90, the goods have to reach 70: (80 -
  // 70) / 80 = 12.5%.
  const double naoPodem = somas::getValorProdutosNaoPodemTerDesconto(itens);
  const double base = somas::getValorProdutosPodemTerDesconto(itens);
  // Orders come before pre-sales and pre-sales before coupons. The forced wholesale rule skips the
  // orders, so a pre-sale present beside them is used instead.
  if (temReferencia(l.listaDePedidos) && !ctx.entrouNaRegraPrecoAtacadoForcado) {
    alvo = somaReferencia(l.listaDePedidos) - naoPodem;
    const double linhas = alvo - ipiNosDocumentos;
    // An order above the goods gives a negative percentage, a surcharge. Without a positive base
    // there is nothing to divide by, and the percentage stays 0.
    if (linhas > 0 && base > 0) percentual = (base - linhas) / base * 100.0;
  } else if (temReferencia(l.listaDePrevendas)) {
    // Items added outside the pre-sales keep their full value in the target, since the pre-sales
    // do not cover them.
    double fora = 0;
    for (const auto& i : itens)
      if (!i->_itemDePrevenda) fora += i->_PrecoRealTotal.toDouble();
    const double soma = somaReferencia(l.listaDePrevendas);
    alvo = fora + soma - naoPodem - ipiNosDocumentos;
    if (alvo > 0 && base > 0) percentual = (base - alvo) / base * 100.0;
    // The percentage came from the goods alone, but the search compares against the total of the
    // note. The target is therefore rebuilt with freight, IPI and the delivery fee of the last
    // pre-sale. The totals are read as they stand before the first pass.
    const TImpostosNF& t = totais.totais();
    alvo = fora + soma + t._vFrete.toDouble() + t._vIpiProdutos.toDouble() - ipiNosDocumentos +
           l.listaDePrevendas->back()->_txEntrega.toDouble();
  } else if (temReferencia(l.listaDeCupons)) {
    alvo = somaReferencia(l.listaDeCupons);
    // With service rates registered, the last coupon's own percentage is the starting point;
    // otherwise it comes from the values, so goods of 100 and coupons of 83 start at 17%.
    if (m.consultas().existemAliquotasDeServico()) {
      percentual = l.listaDeCupons->back()->_pDesconto;
    } else {
      const double produtos = somas::getValorTotalProdutos(itens);
      if (produtos > 0) percentual = (produtos - alvo) / produtos * 100.0;
    }
  }
  // The estimate runs even when it is 0 or a surcharge, since the totals must be calculated in any
  // case.
  passoInteiroReferencia(m, percentual);
  // Steps are tried for a discount only; a surcharge or no change ends with the first pass.
  if (percentual > 0) {
    auto acima = [&] { return alvo < totais.totais()._vTotalNF.toDouble(); };
    // Adds 0.005 k times and does not multiply, because the two can differ in the last bits of a
    // double and the percentages are compared bit for bit. k = 0 gives the estimate itself.
    auto passo = [percentual](int k) {
      double p = percentual;
      for (int j = 0; j < k; ++j) p += 0.005;
      return p;
    };
    // The number of steps left up to 100%: from 10% that is about 18000, too many to try one by
    // one with whole passes.
    const int limite = static_cast<int>(std::ceil((100.0 - percentual) / 0.005));
    if (acima()) {
      // Doubles the step count, 1, 2, 4, 8, until the note is no longer above the target. abaixo
      // keeps the last count known to be too small, so the answer lies above it and at or below k.
      int abaixo = 0, k = 1;
      for (;;) {
        // The last probe is cut to the limit, so that 100% itself is tried before giving up.
        const int kk = std::min(k, limite);
        passoInteiroReferencia(m, std::min(passo(kk), 100.0));
        if (!acima()) { k = kk; break; }
        abaixo = kk;
        if (kk == limite) { k = -1; break; }
        k *= 2;
      }
      // The probe at the limit has already put the items at the full discount, so no further pass
      // is needed; what remains is to report 100 and warn.
      if (k < 0) {
        r.alcancou = false;
        percentual = 100;
        m.avisos().avisar(QStringLiteral("O desconto chegou a 100% e a nota não alcança o valor do documento "
                                         "importado."));
      } else {
        // Halves the gap while keeping the rule that abaixo is still above the target and hi is
        // not. With 4 failing and 8 reaching, it tries 6, then 5 or 7, and stops when the two are
        // neighbours.
        int hi = k;
        while (hi - abaixo > 1) {
          const int meio = abaixo + (hi - abaixo) / 2;
          passoInteiroReferencia(m, std::min(passo(meio), 100.0));
          if (acima()) abaixo = meio;
          else hi = meio;
        }
        percentual = std::min(passo(hi), 100.0);
        // The last probe may have been a different percentage, and the items keep whatever ran
        // last, so the chosen one is run again.
        passoInteiroReferencia(m, percentual);
      }
    }
  }
  r.percentual = percentual;
  return r;
}

// A list of field names with no meaning until C is defined, which happens in diferencas. An item
// field left out here is not compared, so a new field of TItemNF that the engine writes has to be
// added for the test to notice a difference in it.
#define CAMPOS_ITEM \
  C(_numeroItem) C(_cdItelctoTabela) C(_codigo) C(_codigoBarras) C(_descricao) C(_unidade) C(_codigoGrupo) \
  C(_nomeGrupo) C(_isProduto) C(_alterarEstoque) C(_especificacao) C(_referenciaFabrica) C(_referenciaInterna) \
  C(_codigoProdutoNoDestinatario) C(_codigoTotalizadorECF) C(_observacao_CST_ICMS) C(_quantidade) C(_quantidadeZUMVI) \
  C(_precoReal) C(_precoUnitario) C(_precoOriginal) C(_precoRealSemAcrescimo) C(_PrecoRealTotal) C(_precoTotal) \
  C(_vDesconto) C(_vDescontoConvenioICMS) C(_descontoPrevenda) C(_temDesconto) C(_precoCompra) C(_vlCompra) \
  C(_nrCustoAquisicao) C(_nrCustoVenda) C(_valorComissao) C(_aliqComissaoDistribuidora) C(_pesoBruto) C(_pesoLiquido) \
  C(_itemDePrevenda) C(_itemFidelidade) C(_numeroPedido) C(_nItemPed) C(_isComprasNET) C(_imprimeCupomTroca) \
  C(_localEntrega) C(_CFOP) C(_NCM) C(_codigo_NCM) C(_CEST_Opc) C(_codigoFCI) C(_Orig_ICMS) C(_CST_ICMS) \
  C(_modBC_ICMS) C(_pRedBC_ICMS) C(_vBC_ICMS) C(_pAliquota_ICMS) C(_vICMS) C(_vICMSSimples) C(_pCredSN) \
  C(_vCredICMSSN) C(_calcularIcmsDesonerado) C(_vICMSDeson) C(_motDesICMS) C(_vICMSOp) C(_pDif) C(_vICMSDif) \
  C(_pBCOp) C(_UF_ST) C(_modBC_ST) C(_pMVAST) C(_pRedBC_ST) C(_vBC_ST) C(_pICMS_ST) C(_vPrecoPauta) C(_vICMS_ST) \
  C(_vBC_STRet) C(_vICMS_STRet) C(_pST) C(_vBCSTDest) C(_vICMS_STDest) C(_vFrete) C(_vBC_ICMS_Frete) C(_pICMS_Frete) \
  C(_vICMS_Frete) C(_vSeg) C(_vBC_ICMS_Seg) C(_pICMS_Seg) C(_vICMS_Seg) C(_vOutro) C(_vBC_ICMS_Outro) C(_pICMS_Outro) \
  C(_vICMS_Outro) C(_calcularFundoCombPobreza) C(_vBCFCP) C(_pFCP) C(_vFCP) C(_vBCFCPST) C(_pFCPST) C(_vFCPST) \
  C(_vBCFCPSTRet) C(_pFCPSTRet) C(_vFCPSTRet) C(_vBCUFDest) C(_vBCFCPUFDest) C(_pFCPUFDest) C(_pICMSUFDest) \
  C(_pICMSInter) C(_pICMSInterPart) C(_vFCPUFDest) C(_vICMSUFDest) C(_vICMSUFRemet) C(_vAduaneiro) C(_vBC_II) C(_pII) \
  C(_vII) C(_vIOF_II) C(_capatazia) C(_siscomex) C(_AFRMM) C(_armazenagem) C(_clEnq_IPI) C(_CNPJProd_IPI) \
  C(_cSelo_IPI) C(_qSelo_IPI) C(_cEnq_IPI) C(_CST_IPI) C(_vBC_IPI) C(_pIPI) C(_vIPI) C(_qUnid_IPI) C(_vUnid_IPI) \
  C(_pDevol_Opc) C(_vIPIDevol_Opc) C(_CST_PIS) C(_CST_COFINS) C(_vBC_PIS) C(_pPIS) C(_vPIS) C(_vBC_COFINS) \
  C(_pCOFINS) C(_vCOFINS) C(_qBCProd_PIS) C(_vAliqProd_PIS) C(_qBCProd_COFINS) C(_vAliqProd_COFINS) C(_vBC_PIS_ST) \
  C(_pPIS_ST) C(_vPIS_ST) C(_qBCProd_PIS_ST) C(_vAliqProd_PIS_ST) C(_vBC_COFINS_ST) C(_pCOFINS_ST) C(_vCOFINS_ST) \
  C(_qBCProd_COFINS_ST) C(_vAliqProd_COFINS_ST) C(_vPisDescICMS) C(_vCofinsDescICMS) C(_vBC_ISSQN) C(_vAliq_ISSQN) \
  C(_vISSQN) C(_cMunFG_ISSQN) C(_cListServ_ISSQN) C(_vDeducao_Opc_ISSQN) C(_vOutro_Opc_ISSQN) \
  C(_vDescIncond_Opc_ISSQN) C(_vDescCond_Opc_ISSQN) C(_vISSRet_Opc) C(_indISS) C(_cServico_Opc_ISSQN) \
  C(_cMun_Opc_ISSQN) C(_cPais_Opc_ISSQN) C(_nProcesso_Opc_ISSQN) C(_indIncentivo_ISSQN) C(_pIR) C(_pCSLL) C(_pINSS) \
  C(_codigoANP) C(_codigoANVISA) C(_xMotivoIsencao_Opc) C(_codigoRegistroMS) C(_vPMC) C(_codigoSIMPRO) \
  C(_dataUsoMaterial)

// The same for the totals of the note, expanded with the same C.
#define CAMPOS_TOTAIS \
  C(_vBcIcmsProdutos) C(_vIcmsProdutos) C(_vBcIcmsFreteProdutos) C(_vIcmsFreteProdutos) C(_vBcIcmsSeg) C(_vIcmsSeg) \
  C(_vBcIcmsOutrasDespAcessorias) C(_vIcmsOutrasDespAcessorias) C(_vBcIcmsSTProdutos) C(_vIcmsSTProdutos) \
  C(_vIpiProdutos) C(_vPisProdutos) C(_vPisSTProdutos) C(_vPisDescICMS) C(_vCofinsProdutos) C(_vCofinsDescICMS) \
  C(_vCofinsSTProdutos) C(_vBcIssqnServicos) C(_vIIProdutos) C(_vIssqnServicos) C(_vTotalProdutos) C(_vTotalNF) \
  C(_pDesconto) C(_vDesconto) C(_vDesconto2Casas) C(_vAcrescimo) C(_vFrete) C(_vSeg) C(_vOutrasDespAcessoria) \
  C(_vIcmsDesonerado) C(_vTotalTributos) C(_vTotalIR) C(_vTotalCSL) C(_vTotalINSS) C(_vPesoBruto) C(_vPesoLiquido) \
  C(_vICMSUFDest_Opc) C(_vICMSUFRemet_Opc) C(_vFCPUFDest_Opc) C(_vFCP) C(_vFCPST) C(_vFCPSTRet) C(_vIPIDevol)

template <class T>
bool iguais(const T& a, const T& b) { return a == b; }
// Doubles are compared by their bits: 0.0 and -0.0 count as different and equal NaNs as the same.
// Being no template, this overload wins over the general one for double fields.
bool iguais(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }
template <class T>
QString texto(const T& v) { return QVariant::fromValue(v).toString(); }
QString texto(Currency v) { return v.toString(4, false); }
// Seventeen significant digits tell any two doubles apart, so a difference in the last bit shows
// in the message.
QString texto(double v) { return QString::number(v, 'g', 17); }

QStringList diferencas(const TItemNF& a, const TItemNF& b) {
  QStringList d;
// Puts the field's name and both values into the result when they differ. C stays defined for the
// totals below and is removed after them.
#define C(f) \
  if (!iguais(a.f, b.f)) d << QStringLiteral(#f " %1 / %2").arg(texto(a.f), texto(b.f));
  CAMPOS_ITEM
  return d;
}
QStringList diferencas(const TImpostosNF& a, const TImpostosNF& b) {
  QStringList d;
  CAMPOS_TOTAIS
#undef C
  return d;
}

// A small deterministic generator, so each case is one varied order and every run the same.
struct Gerador {
  // The state. Unsigned overflow wraps at 2^32, which the sequence relies on, and the low 8 bits
  // are dropped because they repeat with short periods. The result lies in 0 to n - 1, so n must
  // not be 0. Adding a draw changes the values after it.
  quint32 s;
  quint32 operator()(quint32 n) {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) % n;
  }
};

struct Caso {
  const char* nome;
  // Runs twice, once for each of the two sales compared, so it must build the same order every
  // time and keep no state between runs.
  std::function<void(Venda&)> montar;
};

// The value is what the search aims at; the delivery fee counts in the target only for the last
// pre-sale added.
void prevenda(Venda& v, double valor, double entrega, bool comanda = false) {
  auto p = std::make_unique<TPrevenda>();
  p->_valor = Currency::fromDouble(valor);
  p->_txEntrega = Currency::fromDouble(entrega);
  p->_isComanda = comanda;
  TListasVenda::garantir(v.listas.listaDePrevendas).push_back(std::move(p));
}
void cupom(Venda& v, double valor, double pDesconto) {
  auto c = std::make_unique<TCupomFiscal>();
  c->_valor = Currency::fromDouble(valor);
  c->_pDesconto = pDesconto;
  TListasVenda::garantir(v.listas.listaDeCupons).push_back(std::move(c));
}
// The value of the goods before any discount. Cases state their document as a share of it, so the
// items have to be in place first.
double produtos(Venda& v) { return somas::getValorTotalProdutos(v.motor.itens()); }

// `n` items of varied prices, quantities and CSTs; a few with IPI, base reduction, ST margins,
// no discount, a list price, or services.
void itensVariados(Venda& v, int n, quint32 semente, const QStringList& csts, bool servicos = false) {
  Gerador g{semente};
  const double quantidades[] = {1, 2, 3, 0.333, 2.5, 12, 0.005, 7};
  for (int k = 1; k <= n; ++k) {
    // Between 0.01 and 999.99, or between 0.0001 and 9.9999 with four decimals, and one time in
    // five 40 times as much. The tiny prices are there for the rounding.
    const double preco = (1 + g(99999)) / (g(2) ? 100.0 : 10000.0) * (g(5) == 0 ? 40 : 1);
    // Forty codes, so longer orders repeat products. The product settings below then overwrite
    // those drawn for an earlier item with the same code.
    const QString codigo = QString::number(g(40) + 1);
    TItemNF& i = v.item(codigo, quantidades[g(8)], preco, csts[static_cast<int>(g(static_cast<quint32>(csts.size())))]);
    ProdutoTributario& p = v.produto(codigo);
    p.MVAST = g(3) == 0 ? 0 : 20 + g(40);
    p.MVASTRET = g(2) ? 25 : 0;
    p.reducaoICMS = g(4) == 0 ? 33.33 : 0;
    p.aliqFCP_Estadual = g(3) == 0 ? 2 : 0;
    p.nrIPI = g(3) == 0 ? 10 : 0;
    p.emPromocao = g(6) == 0;
    i._pIPI = g(4) == 0 ? 5 + g(10) : 0;
    i._temDesconto = g(7) != 0;
    i._precoCompra = 1 + g(50) / 10.0;
    i._vPrecoPauta = g(15) == 0 ? preco * 1.2 : 0;
    i._calcularFundoCombPobreza = g(2) == 0;
    // Follows the flag above, so the rate and the switch never contradict each other.
    i._pFCPUFDest = i._calcularFundoCombPobreza ? 2 : 0;
    i._NCM = QStringLiteral("39251000");
    // Without services the draw is not made, so the parameter does not shift the sequence of the
    // other cases.
    if (servicos && g(4) == 0) i._isProduto = false;
  }
}

// Fields left by an earlier run that no longer match the items: the first pass reads them.
void restosDeOutraExecucao(Venda& v, quint32 semente) {
  Gerador g{semente};
  for (auto& p : v.motor.itens()) {
    TItemNF& i = *p;
    i._vFrete = g(500) / 100.0;
    i._vBC_ICMS_Frete = g(500) / 100.0;
    i._vBC_ICMS_Seg = g(300) / 100.0;
    i._vICMS_Seg = g(50) / 100.0;
    i._vICMS_ST = g(200) / 100.0;
    i._vBC_ST = g(3) == 0 ? g(900) / 100.0 : 0;
    i._vIPI = g(100) / 100.0;
    i._vICMSDeson = g(4) == 0 ? g(90) / 100.0 : 0;
    i._vFCP = Currency::fromDouble(g(30) / 100.0);
    // One item in five looks as if a 7% surcharge were still on it: the price before it is kept
    // aside and the current one is raised.
    if (g(5) == 0) {  // a surcharge of an earlier run, undone by the discount
      i._precoRealSemAcrescimo = i._precoReal;
      i._precoReal *= 1.07;
    }
  }
}

// Three digits with the origin in front, 100 and 210 being imported goods. The list below has the
// four-digit codes of Simples Nacional.
const QStringList kCstsNormais = {"000", "010", "020", "030", "040", "051", "060", "070", "090", "100", "210"};
const QStringList kCsosn = {"0101", "0102", "0201", "0202", "0500", "0900", "0300"};

std::vector<Caso> casos() {
  std::vector<Caso> c;
  // A large order with 97 products in rotation, so each one serves several items, at 90% of the
  // goods.
  c.push_back({"quinhentos itens de uma venda interestadual com ST e FCP", [](Venda& v) {
                 v.ctx.vEstado = "BA";
                 v.ctx.dest.UF = "BA";
                 v.ctx.aliqFCP.texto = "2";
                 const char* csts[] = {"000", "010", "020", "060", "0102", "090"};
                 for (int k = 1; k <= 500; ++k) {
                   TItemNF& i = v.item(QString::number(k % 97 + 1), 1 + k % 4, 3.5 + (k % 13) * 1.91, csts[k % 6]);
                   v.produto(i._codigo).MVAST = 30;
                   v.produto(i._codigo).MVASTRET = 25;
                   i._precoCompra = 2;
                   i._calcularFundoCombPobreza = true;
                   i._pFCPUFDest = 2;
                 }
                 pedido(v, produtos(v) * 0.9);
               }});
  // Three seeds, aiming at 84, 88 and 92% of the goods. The second also types an FCP rate. The
  // seed is captured by value because the function runs after the loop has ended.
  for (quint32 s : {1u, 2u, 3u}) {
    c.push_back({"frete, seguro e outras despesas num pedido dentro do estado", [s](Venda& v) {
                   itensVariados(v, 70, s, kCstsNormais);
                   v.ctx.vlFrete.texto = "37,45";
                   v.ctx.vlSeguro.texto = "12,30";
                   v.ctx.outrasDesp.texto = "5,55";
                   v.ctx.aliqFCP.texto = s == 2 ? "2" : "";
                   pedido(v, produtos(v) * (0.80 + s * 0.04));
                 }});
  }
  // Here the parts depend on each other: freight enters the IPI, the IPI enters the ICMS base and
  // the ST uses a typed rate, so one change of price runs through several taxes.
  c.push_back({"frete no IPI, IPI no ICMS, ST calculada com alíquota digitada", [](Venda& v) {
                 itensVariados(v, 60, 11, kCstsNormais);
                 v.ctx.vlFrete.texto = "80,00";
                 v.ctx.agregarFreteAoIPI = true;
                 v.ctx.agregarIpiIcms = true;
                 v.ctx.calcularST = true;
                 v.ctx.icmsST.texto = "18";
                 v.ctx.dest.UF = "RJ";
                 v.ctx.dest.idDest = 2;
                 pedido(v, produtos(v) * 0.93);
               }});
  // Both sides of the DIFAL conditions are set, so the step that runs after the items takes part
  // in the comparison.
  c.push_back({"ST sem o IPI na base, interestadual a consumidor final (DIFAL)", [](Venda& v) {
                 itensVariados(v, 50, 12, kCstsNormais);
                 v.ctx.removeIpiIcmsSt = true;
                 v.ctx.dest.UF = "MG";
                 v.ctx.dest.idDest = 2;
                 v.ctx.dest.indFinal = 1;
                 v.ctx.dest.indIEDest = "9";
                 v.ctx.vlSeguro.texto = "9,99";
                 pedido(v, produtos(v) * 0.95);
               }});
  c.push_back({"importação do exterior com custos aduaneiros", [](Venda& v) {
                 itensVariados(v, 40, 21, {"000", "020", "100", "090"});
                 v.ctx.importacao = true;
                 v.ctx.dest.UF = "EX";
                 v.ctx.dest.idDest = 3;
                 v.ctx.impostoImp.texto = "10";
                 v.ctx.pis.texto = "2,1";
                 v.ctx.cofins.texto = "9,65";
                 v.ctx.capatazia.texto = "50";
                 v.ctx.siscomex.texto = "30,33";
                 v.ctx.armazenagem.texto = "10";
                 v.ctx.vlFrete.texto = "120";
                 pedido(v, produtos(v) * 0.97);
               }});
  c.push_back({"importação de destinatário no país", [](Venda& v) {
                 itensVariados(v, 40, 22, {"000", "020", "100", "010"});
                 v.ctx.importacao = true;
                 v.ctx.dest.UF = "RJ";
                 v.ctx.dest.idDest = 2;
                 v.ctx.vlFrete.texto = "33";
                 pedido(v, produtos(v) * 0.9);
               }});
  c.push_back({"ICMS desonerado, interestadual", [](Venda& v) {
                 itensVariados(v, 50, 31, {"020", "030", "040", "070", "090", "000"});
                 v.ctx.desonerado = true;
                 v.ctx.dest.UF = "PE";
                 v.ctx.dest.idDest = 2;
                 v.ctx.cst.texto = "040";
                 pedido(v, produtos(v) * 0.88);
               }});
  c.push_back({"Simples Nacional com crédito e ST", [](Venda& v) {
                 itensVariados(v, 60, 41, kCsosn);
                 v.ctx.vTipoEmpresa = "S";
                 v.ctx.aliquotaCreditoSimplesNacional = Currency::fromDouble(2.56);
                 v.ctx.impostosFederais = Currency::fromDouble(6);
                 v.ctx.vlFrete.texto = "15";
                 pedido(v, produtos(v) * 0.91);
               }});
  c.push_back({"Simples Nacional em devolução ao fornecedor, painel sem ICMS", [](Venda& v) {
                 itensVariados(v, 30, 42, kCsosn);
                 v.ctx.vTipoEmpresa = "S";
                 v.ctx.natureza = 2;
                 v.ctx.icmsDevolucao = {QStringLiteral("12"), true};
                 v.ctx.baseCalculoICMS.texto = "0";
                 v.ctx.valorIcms.texto = "0";
                 pedido(v, produtos(v) * 0.9);
               }});
  c.push_back({"pré-vendas com desconto de linha, itens de fora e taxa de entrega", [](Venda& v) {
                 itensVariados(v, 45, 51, kCstsNormais);
                 Gerador g{5};
                 double soma = 0;
                 for (auto& p : v.motor.itens()) {
                   // About a third of the items stay outside the pre-sales and enter the target at
                   // full value; some of the others carry a line discount of 5%.
                   if (g(3) == 0) continue;
                   p->_itemDePrevenda = true;
                   if (g(3) == 0) p->_descontoPrevenda = Currency::fromDouble(p->_precoReal * 0.05);
                   soma += p->_PrecoRealTotal.toDouble();
                 }
                 v.ctx.vlFrete.texto = "12,50";
                 // Two pre-sales worth 90% of their items together. The fee of 7.90 sits on the
                 // second because the target reads it from the last one.
                 prevenda(v, soma * 0.6, 0);
                 prevenda(v, soma * 0.3, 7.9);
               }});
  c.push_back({"comanda com desconto do cliente, produtos em promoção", [](Venda& v) {
                 itensVariados(v, 35, 52, {"000", "010", "020"});
                 for (auto& p : v.motor.itens()) p->_itemDePrevenda = true;
                 v.ctx.vDescontoCliente = true;
                 prevenda(v, produtos(v) * 0.85, 3, true);
               }});
  c.push_back({"cupons com o desconto do último", [](Venda& v) {
                 itensVariados(v, 30, 61, kCstsNormais);
                 // Makes the search start from the last coupon's 7.5 and not from the values. The
                 // coupons add up to 90% of the goods, so that start alone is not meant to reach
                 // them.
                 v.consultas.aliquotasServico = true;
                 cupom(v, produtos(v) * 0.5, 3);
                 cupom(v, produtos(v) * 0.4, 7.5);
               }});
  c.push_back({"cupons pelo valor", [](Venda& v) {
                 itensVariados(v, 30, 62, kCstsNormais);
                 cupom(v, produtos(v) * 0.83, 0);
               }});
  // A discount does not lower the freight, so this case aims at the branch that stops at 100% and
  // warns.
  c.push_back({"frete acima do pedido: 100 % sem alcançar", [](Venda& v) {
                 itensVariados(v, 20, 71, kCstsNormais);
                 v.ctx.vlFrete.texto = "5000";
                 pedido(v, produtos(v) * 0.5);
               }});
  c.push_back({"pedido acima dos itens: acréscimo, sem busca", [](Venda& v) {
                 itensVariados(v, 20, 72, kCstsNormais);
                 // 10% above the goods, so the percentage is negative and the search must not
                 // start.
                 pedido(v, produtos(v) * 1.1);
               }});
  c.push_back({"restos de uma execução anterior nos itens", [](Venda& v) {
                 itensVariados(v, 60, 81, kCstsNormais);
                 v.ctx.vlFrete.texto = "44,44";
                 v.ctx.vlSeguro.texto = "3,21";
                 // Has to come after the items exist, since it overwrites fields on them.
                 restosDeOutraExecucao(v, 9);
                 pedido(v, produtos(v) * 0.9);
               }});
  c.push_back({"NFC-e", [](Venda& v) {
                 itensVariados(v, 40, 91, {"000", "060", "040", "020"});
                 v.ctx.aba = 0;
                 pedido(v, produtos(v) * 0.92);
               }});
  c.push_back({"nota de serviço com itens de serviço", [](Venda& v) {
                 itensVariados(v, 30, 92, kCstsNormais, true);
                 v.ctx.tipoLancamento = 3;
                 pedido(v, produtos(v) * 0.9);
               }});
  c.push_back({"atacado forçado com pedidos e pré-venda", [](Venda& v) {
                 itensVariados(v, 25, 93, kCstsNormais);
                 for (auto& p : v.motor.itens()) p->_itemDePrevenda = true;
                 v.ctx.entrouNaRegraPrecoAtacadoForcado = true;
                 // The order at 50% is a decoy: under the forced rule the pre-sale at 90% is the
                 // target, and using the order would give a very different percentage.
                 pedido(v, produtos(v) * 0.5);
                 prevenda(v, produtos(v) * 0.9, 0);
               }});
  c.push_back({"nota em edição: os itens não mudam", [](Venda& v) {
                 itensVariados(v, 15, 94, kCstsNormais);
                 // A pass does not change the items of a note under edition, so trying further
                 // percentages could not bring its total down.
                 v.ctx.editar = true;
                 pedido(v, produtos(v) * 0.9);
               }});
  c.push_back({"complemento de ST digitado: sem totais", [](Venda& v) {
                 itensVariados(v, 15, 95, kCstsNormais);
                 v.ctx.natureza = 8;
                 pedido(v, produtos(v) * 0.9);
               }});
  // Relief on a reduced base: as the price falls past a base rounded down, the relief rises a cent.
  for (double frete : {0.05, 0.03, 0.08}) {
    c.push_back({"desoneração que sobe um centavo quando a base arredonda para baixo", [frete](Venda& v) {
                   v.ctx.desonerado = true;
                   // Typed boxes hold a decimal comma, so 0.05 has to become 0,05.
                   v.ctx.vlFrete.texto = QString::number(frete, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
                   for (double preco : {0.0917, 0.0920, 0.0925, 0.0930, 0.0935, 0.0940, 0.0950, 0.0922, 0.0933})
                     v.item("7", 1, preco, "020");
                   // The items share code 7, so setting the reduction once after the loop covers
                   // them all.
                   v.produto("7").reducaoICMS = 33.33;
                   pedido(v, produtos(v) * 0.9);
                 }});
  }
  // Targets a cent apart around one value, and a target just at a rounding boundary of the prices.
  for (double delta : {-0.01, -0.005, 0.0, 0.005, 0.01}) {
    c.push_back({"alvos de centavo em centavo", [delta](Venda& v) {
                   v.item("1", 3, 0.3333);
                   v.item("2", 1, 0.005);
                   v.item("3", 7, 19.99, "010")._pIPI = 10;
                   v.item("4", 0.333, 2.49, "020");
                   v.produto("3").MVAST = 40;
                   // Rounded to the cent first and shifted afterwards, so the five targets lie
                   // half a cent apart around the same amount.
                   pedido(v, std::round(produtos(v) * 0.9 * 100) / 100 + delta);
                 }});
  }
  return c;
}

}  // namespace

TEST(DescontoImportadoBusca, TheSameItemsAndTotalsAsAWholeRecalculationPerStep) {
  int buscas = 0, n = 0;
  for (const Caso& caso : casos()) {
    SCOPED_TRACE(caso.nome);
    ++n;
    // Two separate sales built by the same function: the new search works on one and the reference
    // on the other, with nothing shared between them.
    Venda nova, ref;
    caso.montar(nova);
    caso.montar(ref);
    DireitosTodos d;
    Descontos descontos(nova.motor, d, 5);
    const bool alcancou = descontos.calcularDescontoPrevendaPedido();
    const ResultadoReferencia r = buscaComRecalculoInteiroReferencia(ref.motor);
    EXPECT_EQ(alcancou, r.alcancou);
    // Equal to the last bit, because the percentage goes into each price and a small difference
    // could surface in a rounded cent.
    EXPECT_TRUE(iguais(descontos.percentualAplicado(), r.percentual))
        << descontos.percentualAplicado() << " / " << r.percentual;
    // The gain the new search must keep: however many percentages it weighs, the totals run at
    // most twice, where the reference runs them for each probe.
    EXPECT_LE(descontos.execucoesDeTotais(), 2);
    if (descontos.avaliacoesDoTotal() > 0) ++buscas;
    // Stops here if the sizes differ, since the loop below indexes both lists together.
    ASSERT_EQ(nova.motor.itens().size(), ref.motor.itens().size());
    for (std::size_t n = 0; n < nova.motor.itens().size(); ++n) {
      const QStringList d = diferencas(*nova.motor.itens()[n], *ref.motor.itens()[n]);
      EXPECT_TRUE(d.isEmpty()) << "item " << n + 1 << ": " << d.join(QStringLiteral("; ")).toStdString();
    }
    // Both sides must agree on having totals at all before either is dereferenced.
    ASSERT_EQ(bool(nova.totais), bool(ref.totais));
    if (nova.totais) {
      const QStringList d = diferencas(*nova.totais, *ref.totais);
      EXPECT_TRUE(d.isEmpty()) << d.join(QStringLiteral("; ")).toStdString();
    }
    // Warnings and questions count as results too: a search that tried more or fewer passes must
    // not repeat or lose one.
    EXPECT_EQ(nova.avisos.avisos, ref.avisos.avisos);
    EXPECT_EQ(nova.avisos.perguntas, ref.avisos.perguntas);
    // Context fields are compared as well, so that a side effect on the sale outside items and
    // totals is noticed.
    EXPECT_EQ(nova.ctx.vCalcSub, ref.ctx.vCalcSub);
    EXPECT_EQ(nova.ctx.dest.indIEDest, ref.ctx.dest.indIEDest);
  }
  // Most orders need the search; the others end at the first step (a surcharge, a note under edition).
  EXPECT_GE(buscas, n - 6) << buscas << " of " << n;
}
