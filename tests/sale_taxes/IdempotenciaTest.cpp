// A second recalculation and totals run changes no field of any item, for every CST family,
// both tabs and the natures that switch the steps.
#include <gtest/gtest.h>

#include "sale/totals/TotaisNota.h"
#include "VendaDeTeste.h"

using namespace testtributos;

namespace {

// Every number, text and flag of an item, side by side.
QStringList campos(const TItemNF& i) {
  QStringList c;
  // Seventeen significant digits tell any two different doubles apart, so equal texts mean equal
  // values and even a drift in the last digit shows.
  auto n = [&c](double v) { c << QString::number(v, 'g', 17); };
  auto m = [&c](Currency v) { c << QString::number(v.raw()); };
  n(i._precoReal); n(i._precoUnitario); m(i._precoTotal); m(i._PrecoRealTotal); n(i._vDesconto);
  c << i._CST_ICMS << i._CST_PIS << i._CST_COFINS << i._CST_IPI << i._CFOP << i._codigoFCI << i._CEST_Opc;
  // A failure reports only the position in the finished list, counted from 0 and starting at
  // _precoReal; moving a field here changes what that number refers to.
  for (double v : {i._pRedBC_ICMS, i._vBC_ICMS, i._pAliquota_ICMS, i._vICMS, i._pCredSN, i._vCredICMSSN, i._vICMSDeson,
                   i._vICMSOp, i._pDif, i._vICMSDif, i._pMVAST, i._pRedBC_ST, i._vBC_ST, i._pICMS_ST, i._vICMS_ST,
                   i._vBC_STRet, i._vICMS_STRet, i._pST, i._vFrete, i._vBC_ICMS_Frete, i._vICMS_Frete, i._vSeg,
                   i._vBC_ICMS_Seg, i._vICMS_Seg, i._vOutro, i._vBC_ICMS_Outro, i._vICMS_Outro, i._vBCUFDest,
                   i._pICMSInter, i._pICMSUFDest, i._pICMSInterPart, i._vFCPUFDest, i._vICMSUFDest, i._vICMSUFRemet,
                   i._vAduaneiro, i._vBC_II, i._pII, i._vII, i._vBC_IPI, i._pIPI, i._vIPI, i._vIPIDevol_Opc,
                   i._vBC_PIS, i._pPIS, i._vPIS, i._vBC_COFINS, i._pCOFINS, i._vCOFINS, i._vBC_ISSQN, i._vISSQN})
    n(v);
  for (Currency v : {i._vICMSSimples, i._pFCP, i._vFCP, i._vBCFCP, i._pFCPST, i._vFCPST, i._vBCFCPST, i._pFCPSTRet,
                     i._vFCPSTRet, i._capatazia, i._siscomex, i._AFRMM, i._armazenagem, i._vPisDescICMS,
                     i._vCofinsDescICMS})
    m(v);
  c << QString::number(i._modBC_ICMS) << QString::number(i._modBC_ST) << QString::number(i._motDesICMS);
  return c;
}

// The values are copied out as text, because the next run writes to the same item objects.
QList<QStringList> retrato(Venda& v) {
  QList<QStringList> r;
  for (const auto& i : *v.listas.listaDeItensNF) r << campos(*i);
  return r;
}

// One row of the scenario table. custos comes last with a default, so rows that leave it out run
// without freight, insurance and other costs. A negative desconto is a surcharge.
struct Cenario {
  const char* nome;
  int aba, natureza;
  double desconto;
  bool importacao, difal, simples, custos = false;
};

void rodar(Venda& v, double desconto) {
  // The totals are created once and then kept, so a second run starts from the results of the
  // first, which is the case under test.
  if (!v.totais) v.totais = std::make_unique<TImpostosNF>();
  v.totais->_pDesconto = desconto;
  // Unit prices are settled first, then the DIFAL, and the note's totals are taken last, from
  // items already calculated.
  v.motor.recalcularPrecoUnitarioItens(desconto);
  v.motor.recalcularDifal();
  TotaisNota t(v.motor);
  t.calcularTotaisNF(desconto);
}

}  // namespace

class Idempotencia : public ::testing::TestWithParam<Cenario> {};

// Sets up the context from the scenario, adds one item for each CST, runs until the shared costs
// have settled, takes a picture of all items and runs once more. Any field that differs afterwards
// is an error.
TEST_P(Idempotencia, SegundaPassagemNaoMudaNada) {
  const Cenario& c = GetParam();
  Venda v;
  v.ctx.aba = c.aba;
  v.ctx.natureza = c.natureza;
  v.ctx.importacao = c.importacao;
  if (c.simples) {
    v.ctx.vTipoEmpresa = "S";
    v.ctx.aliquotaCreditoSimplesNacional = Currency::fromDouble(1.25);
  }
  // A final consumer in another state with IE indicator 9, the combination that makes the DIFAL
  // apply.
  if (c.difal) {
    v.ctx.dest.UF = "BA";
    v.ctx.dest.idDest = 2;
    v.ctx.dest.indFinal = 1;
    v.ctx.dest.indIEDest = "9";
  }
  if (c.custos) {
    v.ctx.vlFrete.texto = "10,00";
    v.ctx.vlSeguro.texto = "5,00";
    v.ctx.outrasDesp.texto = "3,00";
  }
  v.ctx.aliqFCP.texto = "2";
  v.ctx.ipi.texto = "5";
  v.ctx.calcularST = true;
  v.ctx.icmsST.texto = "18";
  v.ctx.desonerado = true;
  if (c.importacao) {
    v.ctx.impostoImp.texto = "10";
    v.ctx.siscomex.texto = "7,00";
    v.ctx.capatazia.texto = "4,00";
  }
  // Three-digit and four-digit codes go into every scenario, whatever its regime, so each one
  // passes through all the families.
  const char* csts[] = {"000", "010", "020", "030", "040", "051", "060", "070", "090", "0101", "0102", "0201",
                        "0500", "0900", "100", "560"};
  int n = 0;
  for (const char* cst : csts) {
    ++n;
    // Quantity and price vary with n to bring rounding into play: n = 1 gives 2 at 11.37, n = 2
    // gives 3 at 12.74.
    TItemNF& i = v.item(QString::number(n), 1 + n % 3, 10.0 + n * 1.37, cst);
    // The MVA is 35 on odd items and 0 on even ones, so items with and without a margin share one
    // note.
    v.produto(i._codigo).MVAST = n % 2 ? 35 : 0;
    v.produto(i._codigo).MVASTRET = 20;
    // Every fourth item gets a base reduction of 30: those with CST 030, 070, 0201 and 560.
    v.produto(i._codigo).reducaoICMS = n % 4 == 0 ? 30 : 0;
    v.produto(i._codigo).aliqFCP_Estadual = 2;
    i._precoCompra = 6;
    // Only the third item, CST 020, has a list price.
    i._vPrecoPauta = n == 3 ? 12 : 0;
    i._calcularFundoCombPobreza = true;
    i._pFCPUFDest = 2;
  }
  // A service among the goods, so the steps that treat services apart are repeated too.
  TItemNF& servico = v.item("99", 1, 80, "000");
  servico._isProduto = false;
  // The first run brings the shares of freight, insurance and other costs to the items (their ICMS
  // bases enter the item's base); from then on a run changes nothing.
  rodar(v, c.desconto);
  if (c.custos) rodar(v, c.desconto);
  const auto primeira = retrato(v);
  // Copied by value, because rodar() writes to the same totals object again.
  const TImpostosNF totais1 = *v.totais;
  rodar(v, c.desconto);
  const auto segunda = retrato(v);
  // A fatal check, since the loops below index both pictures by the size of the first.
  ASSERT_EQ(primeira.size(), segunda.size());
  for (int k = 0; k < primeira.size(); ++k)
    for (int f = 0; f < primeira[k].size(); ++f)
      EXPECT_EQ(primeira[k][f].toStdString(), segunda[k][f].toStdString())
          << c.nome << " item " << k + 1 << " (" << v.listas.listaDeItensNF->at(k)->_CST_ICMS.toStdString() << ") field " << f;
  EXPECT_EQ(totais1._vTotalNF, v.totais->_vTotalNF) << c.nome;
  EXPECT_EQ(totais1._vIcmsSTProdutos, v.totais->_vIcmsSTProdutos) << c.nome;
  EXPECT_DOUBLE_EQ(totais1._vFCPST, v.totais->_vFCPST) << c.nome;
}

// The scenario's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores only. The two nfc rows use tab 0 with natureza -1; the nfe rows use tab
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cenarios, Idempotencia,
    ::testing::Values(Cenario{"nfe_venda", 1, 0, 0, false, false, false},
                      Cenario{"nfe_frete_seguro_outras", 1, 0, 4, false, false, false, true},
                      Cenario{"nfe_difal_frete", 1, 0, 0, false, true, false, true},
                      Cenario{"nfe_importacao_frete", 1, 0, 0, true, false, false, true}, Cenario{"nfe_desconto", 1, 0, 7.5, false, false, false},
                      Cenario{"nfe_acrescimo", 1, 0, -10, false, false, false},
                      Cenario{"nfe_devolucao_cliente", 1, 1, 0, false, false, false},
                      Cenario{"nfe_devolucao_fornecedor", 1, 2, 0, false, false, false},
                      Cenario{"nfe_complemento", 1, 8, 0, false, false, false},
                      Cenario{"nfe_entrada_importacao", 1, 9, 0, true, false, false},
                      Cenario{"nfe_credito", 1, 12, 0, false, false, false},
                      Cenario{"nfe_difal", 1, 0, 3, false, true, false},
                      Cenario{"nfe_simples", 1, 0, 0, false, true, true},
                      Cenario{"nfe_importacao", 1, 0, 0, true, false, false},
                      Cenario{"nfc_venda", 0, -1, 5, false, false, false},
                      Cenario{"nfc_simples", 0, -1, -10, false, false, true}),
    [](const auto& info) { return std::string(info.param.nome); });
