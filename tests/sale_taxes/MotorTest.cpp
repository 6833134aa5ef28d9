// Known answers of the per-item steps.
#include <gtest/gtest.h>

#include "VendaDeTeste.h"

using namespace testtributos;

// A negative _pDesconto is a surcharge: -10 on a price of 50 gives 55, and 2 x 55 gives the totals
// of 110. The same item goes through the engine three times because a pass overwrites the price it
// starts from; without going back to the price before the surcharge, the second turn would give
// 60.5.
TEST(Acrescimo, DezPorCentoNaoSeAcumula) {
  Venda v;
  TItemNF& i = v.item("1", 2, 50);
  // Venda leaves the totals null. The engine was built before this object exists and still sees
  // it, because it is tied to the unique_ptr itself and not to what it pointed at.
  v.totais = std::make_unique<TImpostosNF>();
  v.totais->_pDesconto = -10;
  for (int vez = 0; vez < 3; ++vez) {
    v.motor.recalcularTodosTributos(i);
    EXPECT_DOUBLE_EQ(i._precoReal, 55.0) << vez;
    EXPECT_DOUBLE_EQ(i._precoUnitario, 55.0);
    EXPECT_EQ(i._PrecoRealTotal, Currency::fromInt(110));
    EXPECT_EQ(i._precoTotal, Currency::fromInt(110));
    // The surcharge lives in the price alone; it must not be booked as a negative discount as
    // well.
    EXPECT_DOUBLE_EQ(i._vDesconto, 0.0);
  }
  v.totais->_pDesconto = 0;  // the surcharge taken away brings the price back
  v.motor.recalcularTodosTributos(i);
  EXPECT_DOUBLE_EQ(i._precoReal, 50.0);
  EXPECT_EQ(i._precoTotal, Currency::fromInt(100));
}

// With editar on, a pass leaves the item as it was. Otherwise the 10% discount would bring 50 down
// to 45 and the 18% rate of the product would give an ICMS value.
TEST(Acrescimo, EditarNaoMudaNada) {
  Venda v;
  TItemNF& i = v.item("1", 2, 50);
  v.totais = std::make_unique<TImpostosNF>();
  v.totais->_pDesconto = 10;
  v.ctx.editar = true;
  v.motor.recalcularTodosTributos(i);
  EXPECT_DOUBLE_EQ(i._precoUnitario, 50.0);
  EXPECT_DOUBLE_EQ(i._vICMS, 0.0);
}

// PIS on the full price is 1.65% of 100. _vPisDescICMS first takes the ICMS out of the base: 1.65%
// of 100 - 18 = 82 is 1.353, held as 1.35.
TEST(Icms, VendaComPisDescontadoDoIcms) {
  Venda v;
  TItemNF& i = v.item("1", 1, 100);
  v.motor.recalcularTodosTributos(i);
  EXPECT_DOUBLE_EQ(i._pAliquota_ICMS, 18);
  EXPECT_DOUBLE_EQ(i._vBC_ICMS, 100);
  EXPECT_DOUBLE_EQ(i._vICMS, 18);
  EXPECT_EQ(i._CST_PIS, "01");
  EXPECT_DOUBLE_EQ(i._vPIS, 1.65);
  EXPECT_EQ(i._vPisDescICMS, Currency::fromDouble(1.35));
  EXPECT_DOUBLE_EQ(i._vCOFINS, 7.6);
}

// CST 060 keeps the ICMS value and rate already on the item, while 040 clears them, so both items
// start with a value that is not zero. The reference a stays valid when b is added, since the list
// holds pointers and its growth does not move the items.
TEST(Icms, Cst060MantemE040Zera) {
  Venda v;
  TItemNF& a = v.item("1", 1, 100, "060");
  a._vICMS = 3;
  a._pAliquota_ICMS = 7;
  TItemNF& b = v.item("2", 1, 100, "040");
  b._vICMS = 3;
  v.motor.recalcularPrecoUnitarioItens();
  EXPECT_DOUBLE_EQ(a._vICMS, 3);
  EXPECT_DOUBLE_EQ(a._pAliquota_ICMS, 7);
  EXPECT_DOUBLE_EQ(b._vICMS, 0);
  EXPECT_DOUBLE_EQ(b._pAliquota_ICMS, 0);
}

// The ICMS is part of its own base, hence the division by 1 - 0.18 = 0.82. The customs value of 50
// stands in for the price of 40: 50 + 10 + 5 + 7 + 4 + 6 = 82, and 82 / 0.82 = 100. Counting the
// price instead would give 87.80, and counting both 148.78.
TEST(Icms, BaseDeImportacaoDivididaPor082) {
  Venda v;
  TItemNF& i = v.item("1", 1, 40);
  v.ctx.importacao = true;
  v.ctx.dest.UF = "EX";
  i._pAliquota_ICMS = 18;
  i._siscomex = Currency::fromInt(10);
  i._vAduaneiro = 50;
  i._vIPI = 5;
  i._vII = 7;
  i._vPIS = 4;
  i._vCOFINS = 6;
  EXPECT_DOUBLE_EQ(v.motor.getBaseCalculoICMS(i, true), 100.0);
}

// Neither item gets its approximate value from the ICMS rate of 18. For 0102 it is the federal 10%
// of 200 = 20; for 0500 the ICMS share of 4 comes off first, so 6% of 200 = 12.
TEST(Icms, SimplesCsosn0102SoCalculaOValorAproximado) {
  Venda v;
  v.ctx.vTipoEmpresa = "S";
  v.ctx.impostosFederais = Currency::fromInt(10);
  v.ctx.AliquotaIcmsSimples = Currency::fromInt(4);
  TItemNF& a = v.item("1", 1, 200, "0102");
  TItemNF& b = v.item("2", 1, 200, "0500");
  v.motor.recalcularPrecoUnitarioItens();
  EXPECT_DOUBLE_EQ(a._vICMS, 0);
  EXPECT_EQ(a._vICMSSimples, Currency::fromInt(20));
  EXPECT_EQ(b._vICMSSimples, Currency::fromInt(12));
}

// The credit is 1.25% of 200 = 2.5. In the second sale no credit rate is configured and the
// look-up table is empty, so the rate already on the item, 9, has to survive the pass.
TEST(CreditoSimples, Csosn0101) {
  Venda v;
  v.ctx.vTipoEmpresa = "S";
  v.ctx.aliquotaCreditoSimplesNacional = Currency::fromDouble(1.25);
  TItemNF& i = v.item("1", 1, 200, "0101");
  v.motor.recalcularTodosTributos(i);
  EXPECT_DOUBLE_EQ(i._pCredSN, 1.25);
  EXPECT_DOUBLE_EQ(i._vCredICMSSN, 2.5);
  Venda sem;
  sem.ctx.vTipoEmpresa = "S";
  TItemNF& j = sem.item("1", 1, 200, "0101");
  j._pCredSN = 9;
  sem.motor.recalcularTodosTributos(j);
  EXPECT_DOUBLE_EQ(j._pCredSN, 9);
}

// The item has CST 040 in the four cases, so what changes the result is the text of the CST box.
// Its first digit is the origin: from SP to BA, origin 0 takes 7% of 1000 = 70 and origin 1 takes
// 4% = 40. An empty box, or one whose origin is no digit, gives no relief and no reason code.
TEST(Desoneracao, Cst040InterestadualPelaCaixaDoCst) {
  struct Caso { const char* caixa; double esperado; int motivo; };
  const Caso casos[] = {{"040", 70.0, 9}, {"140", 40.0, 9}, {"", 0.0, 0}, {"X40", 0.0, 0}};
  for (const auto& c : casos) {
    Venda v;
    v.ctx.desonerado = true;
    v.ctx.dest.UF = "BA";
    v.ctx.dest.idDest = 2;
    v.ctx.cst.texto = c.caixa;
    TItemNF& i = v.item("1", 1, 1000, "040");
    v.motor.recalcularTodosTributos(i);
    EXPECT_NEAR(i._vICMSDeson, c.esperado, 1e-9) << c.caixa;
    EXPECT_EQ(i._motDesICMS, c.motivo) << c.caixa;
  }
  // Relief on a reduced base inside the state: the full tax is 18% of 1000 = 180, the tax on the
  // base halved by the product's reduction is 90, and the difference of 90 is the relief. The
  // reason code here is 7, not the 9 of the interstate cases.
  Venda s;
  s.ctx.desonerado = true;
  s.ctx.comprasNet = true;
  s.ctx.dest.ISUF = "123";
  s.ctx.cst.texto = "020";
  TItemNF& r = s.item("1", 1, 1000, "020");
  s.produto("1").reducaoICMS = 50;
  s.motor.recalcularTodosTributos(r);
  EXPECT_DOUBLE_EQ(r._vICMSDeson, 90.0);
  EXPECT_EQ(r._motDesICMS, 7);
}

// A list price replaces price and margin: 3 x 10 plus the IPI of 2 gives 32, and the item's own 3
// x 8 = 24 plays no part. The margin is stored as 0.
TEST(SubstituicaoTributaria, PautaDaBase32) {
  Venda v;
  TItemNF& i = v.item("1", 3, 8, "010");
  i._vPrecoPauta = 10;
  i._vIPI = 2;
  // calcularICMSST takes no product, so the current one has to be set before the step is called on
  // its own.
  v.motor.definirProdutoAtual(v.produto("1"));
  v.motor.calcularICMSST(i);
  EXPECT_EQ(i._modBC_ST, 5);
  EXPECT_DOUBLE_EQ(i._vBC_ST, 32.0);
  EXPECT_DOUBLE_EQ(i._pMVAST, 0);
}

// A margin of 40 lifts the base from 100 to 140. The ST is 18% of 140 = 25.2 less the item's own
// ICMS of 18, which is 7.2.
TEST(SubstituicaoTributaria, MargemESemMargem) {
  Venda v;
  TItemNF& i = v.item("1", 1, 100, "010");
  v.produto("1").MVAST = 40;
  v.motor.recalcularTodosTributos(i);
  EXPECT_DOUBLE_EQ(i._pMVAST, 40);
  EXPECT_DOUBLE_EQ(i._vBC_ST, 140);
  EXPECT_DOUBLE_EQ(i._vICMS_ST, 140 * 0.18 - 18);
  // The margin changed in the look-up table reaches the next whole pass without a call to
  // definirProdutoAtual.
  v.produto("1").MVAST = 0;
  v.motor.recalcularTodosTributos(i);
  EXPECT_DOUBLE_EQ(i._vICMS_ST, 18);  // no margin and no pauta: nothing deducted
  Venda nfc;
  // On the NFC-e tab no ST base is formed, but the rate is still filled in.
  nfc.ctx.aba = 0;
  TItemNF& c = nfc.item("1", 1, 100, "010");
  nfc.motor.definirProdutoAtual(nfc.produto("1"));
  nfc.motor.calcularICMSST(c);
  EXPECT_DOUBLE_EQ(c._vBC_ST, 0);
  EXPECT_DOUBLE_EQ(c._pICMS_ST, 18);
}

// The price is divided to put the discounted tax back in: internal rates 17 and 18 share the
// divisor 0.78 (78 / 0.78 = 100), and 20 uses 0.80 (78 / 0.80 = 97.50). Price and result travel as
// text with a decimal comma.
TEST(Convenio, Divisores) {
  struct Caso { double interna; const char* esperado; };
  const Caso casos[] = {{17, "100,00"}, {18, "100,00"}, {20, "97,50"}};
  for (const auto& c : casos) {
    Venda v;
    v.ctx.aliquotaInterna_ICMS = c.interna;
    TItemNF& i = v.item("1", 2, 78);
    i._isComprasNET = true;
    EXPECT_EQ(v.motor.aplicarDescontoConvenioICMS(i, "78,00"), QString::fromLatin1(c.esperado)) << c.interna;
  }
  Venda v;
  v.ctx.aliquotaInterna_ICMS = 20;
  TItemNF& i = v.item("1", 2, 80);
  i._isComprasNET = true;
  EXPECT_EQ(v.motor.aplicarDescontoConvenioICMS(i, "80,00"), "100,00");
  // The stored discount is for the whole line: (100 - 80) x 2 = 40.
  EXPECT_DOUBLE_EQ(i._vDescontoConvenioICMS, 40.0);
}

namespace {
// Turns a sale into the case that owes DIFAL: from BA to SP, interstate, to a final consumer who
// is not an ICMS contributor. It overrides the defaults of Venda, which sells within SP to a
// contributor.
void difal(Venda& v) {
  v.ctx.vEstado = "BA";
  v.ctx.dest.UF = "SP";
  v.ctx.dest.idDest = 2;
  v.ctx.dest.indFinal = 1;
  v.ctx.dest.indIEDest = "9";
}
}  // namespace

// The difference between 18% at the destination and the interstate 12% is 6% of 1000 = 60. The
// year of the server date splits it: 60% in 2017 gives 36 and 24, 80% in 2018 gives 48 and 12, and
// in 2019 the destination takes it whole.
TEST(Difal, PartilhaEntreEstados) {
  struct Caso { QDate data; double dest, remet, part; };
  const Caso casos[] = {{QDate(2019, 1, 2), 60, 0, 100}, {QDate(2017, 6, 1), 36, 24, 60}, {QDate(2018, 3, 15), 48, 12, 80}};
  for (const auto& c : casos) {
    Venda v;
    difal(v);
    v.ctx.dataServidor = c.data;
    TItemNF& i = v.item("1", 1, 1000);
    v.motor.calcularDifal(i);
    EXPECT_DOUBLE_EQ(i._pICMSInter, 12);
    EXPECT_DOUBLE_EQ(i._pICMSUFDest, 18);
    EXPECT_DOUBLE_EQ(i._pICMSInterPart, c.part);
    EXPECT_DOUBLE_EQ(i._vBCUFDest, 1000);
    EXPECT_DOUBLE_EQ(i._vICMSUFDest, c.dest);
    EXPECT_DOUBLE_EQ(i._vICMSUFRemet, c.remet);
  }
}

TEST(Difal, ComplementoUsaOMesDaNotaReferenciada) {
  Venda v;
  difal(v);
  v.ctx.natureza = 8;
  auto ref = std::make_unique<TNotaReferenciada>();
  // Year and month, here December 2017, which gives a share of 60. The server date of 2024 would
  // give 100, so the result tells which date was used.
  ref->_emissao = "1712";
  TListasVenda::garantir(v.listas.listaDeReferenciamento).push_back(std::move(ref));
  TItemNF& i = v.item("1", 1, 1000);
  v.motor.calcularDifal(i);
  EXPECT_DOUBLE_EQ(i._pICMSInterPart, 60);
}

TEST(Difal, AliquotaInterestadualAcimaDaDestinoAvisaEGuardaZero) {
  Venda v;
  difal(v);
  // An internal rate of 7 below the interstate 12 would make the difference negative, -50 on 1000;
  // zero is stored instead.
  v.consultas.estados["SP"].nrICMS = 7;
  TItemNF& i = v.item("1", 1, 1000);
  v.motor.calcularDifal(i);
  v.motor.calcularDifal(i);
  EXPECT_DOUBLE_EQ(i._vICMSUFDest, 0);
  EXPECT_DOUBLE_EQ(i._vICMSUFRemet, 0);
  ASSERT_EQ(v.avisos.avisos.size(), 1);  // once per run
  EXPECT_TRUE(v.avisos.avisos.front().startsWith("A alíquota interna da uf: SP"));
}

TEST(Difal, ContribuinteSimplesECfops) {
  Venda v;
  difal(v);
  v.ctx.dest.indIEDest = "1";
  TItemNF& i = v.item("1", 1, 1000);
  // For a contributor the step leaves before writing anything, so the 5 put here must still be
  // there afterwards.
  i._vICMSUFDest = 5;
  v.motor.calcularDifal(i);
  EXPECT_DOUBLE_EQ(i._vICMSUFDest, 5);
  Venda s;
  difal(s);
  // For this regime no share is charged, although the same date and value give 36 and 24 in
  // PartilhaEntreEstados. The CFOP decides whether the base is recorded: 6922 leaves it at 0, 6551
  // stores 1000.
  s.ctx.vTipoEmpresa = "S";
  s.ctx.dataServidor = QDate(2017, 6, 1);
  TItemNF& j = s.item("1", 1, 1000);
  j._CFOP = "6922";
  s.motor.calcularDifal(j);
  EXPECT_DOUBLE_EQ(j._vBCUFDest, 0);
  EXPECT_DOUBLE_EQ(j._vICMSUFRemet, 0);
  j._CFOP = "6551";
  s.motor.calcularDifal(j);
  EXPECT_DOUBLE_EQ(j._vBCUFDest, 1000);
  EXPECT_DOUBLE_EQ(j._vICMSUFDest, 0);
}

TEST(Federais, IpiDigitadoDevolucaoEComprasNet) {
  Venda v;
  v.ctx.ipi.texto = "5";
  TItemNF& i = v.item("1", 1, 100);
  v.motor.recalcularTodosTributos(i);
  EXPECT_DOUBLE_EQ(i._pIPI, 5);
  EXPECT_EQ(i._CST_IPI, "50");
  EXPECT_DOUBLE_EQ(i._vIPI, 5);
  // In a return the IPI goes to the returned-IPI fields: 100% of the goods and 10% of 100 = 10.
  // The box still says 5, so the 10 shows that the item's own rate counts here.
  v.ctx.natureza = 2;
  i._pIPI = 10;
  v.motor.recalcularTodosTributos(i);
  EXPECT_DOUBLE_EQ(i._pDevol_Opc, 100);
  EXPECT_DOUBLE_EQ(i._vIPIDevol_Opc, 10);
  Venda c;
  c.ctx.comprasNet = true;
  TItemNF& j = c.item("1", 1, 100);
  // A rate on the item must not become IPI in a comprasNet sale, nor on the NFC-e tab further
  // down.
  j._pIPI = 10;
  c.motor.recalcularTodosTributos(j);
  EXPECT_EQ(j._CST_IPI, "99");
  EXPECT_DOUBLE_EQ(j._vIPI, 0);
  Venda nfc;
  nfc.ctx.aba = 0;
  TItemNF& k = nfc.item("1", 1, 100);
  k._pIPI = 10;
  nfc.motor.recalcularTodosTributos(k);
  EXPECT_DOUBLE_EQ(k._vIPI, 0);
}

// A service ignores the product's 1.65 and 7.6: PIS is 0.65% of 200 = 1.3 and COFINS 3% of 200 =
// 6. The ISSQN rate comes from the field a product uses for ICMS, and the service list code from
// its NCM.
TEST(Federais, ServicoRegimeNEEntradaImportada) {
  Venda v;
  TItemNF& s = v.item("9", 1, 200);
  s._isProduto = false;
  v.produto("9").aliquotaICMS_ISSQN = 5;
  v.produto("9").NCM = "1401";
  v.ctx.cdMunicipioDoEmitente = "3550308";
  v.motor.recalcularTodosTributos(s);
  EXPECT_EQ(s._CST_PIS, "99");
  EXPECT_DOUBLE_EQ(s._vPIS, 1.3);
  EXPECT_DOUBLE_EQ(s._vCOFINS, 6);
  EXPECT_DOUBLE_EQ(s._vISSQN, 10);
  EXPECT_EQ(s._cListServ_ISSQN, "1401");
  Venda e;
  // For an entry the CST comes from the entry rules and not from the product, whose 01 and 1.65
  // are replaced by 73 and zero.
  e.ctx.vTipoEmpresa = "R";
  e.ctx.natureza = 9;
  e.ctx.importacao = true;
  TItemNF& i = e.item("1", 1, 100);
  i._CFOP = "3102";
  i._NCM = "22021000";
  e.motor.recalcularTodosTributos(i);
  EXPECT_EQ(i._CST_PIS, "73");
  EXPECT_EQ(i._CST_COFINS, "73");
  EXPECT_DOUBLE_EQ(i._vPIS, 0);
}

TEST(Federais, CaixaSemNumeroContaZero) {
  Venda v;
  v.ctx.impostoImp.texto = "abc";
  v.ctx.aliqIR.texto = "x";
  TItemNF& s = v.item("9", 1, 200);
  s._isProduto = false;
  v.motor.definirProdutoAtual(v.produto("9"));
  v.motor.calcularISSQN(s, true);
  EXPECT_DOUBLE_EQ(s._pIR, 0);
  // item() also gives this CST to the product it registers, so neither source holds a numeric
  // code.
  TItemNF& i = v.item("1", 1, 100, "X0");
  i._CFOP.clear();
  v.motor.recalcularTodosTributos(i);  // a CST or CFOP that is no number gives 0, nothing raises
  EXPECT_DOUBLE_EQ(i._vICMS, 0);
}

// The context carries over from one expectation to the next, so their order matters. The item
// stays at 010 throughout; from the exemption on, the product's CST decides: 000 becomes 040,
// while 060 is kept because its tax was already withheld.
TEST(Cst, RegrasDoItem) {
  Venda v;
  v.ctx.aba = 0;
  TItemNF& i = v.item("1", 1, 10, "010");
  v.motor.definirProdutoAtual(v.produto("1"));
  EXPECT_EQ(v.motor.definirCSTDoItem(i, "", "5102", 4), "060");
  v.ctx.aba = 1;
  v.ctx.tipoLancamento = 0;
  EXPECT_EQ(v.motor.definirCSTDoItem(i, "", "5102", 4), "041");
  v.ctx.vTipoEmpresa = "S";
  EXPECT_EQ(v.motor.definirCSTDoItem(i, "", "5102", 4), "0400");
  v.ctx.vTipoEmpresa = "N";
  v.ctx.tipoLancamento = 2;
  v.ctx.isencaoICMS = true;
  v.produto("1").cstICMS = "000";
  v.motor.definirProdutoAtual(v.produto("1"));
  EXPECT_EQ(v.motor.definirCSTDoItem(i, "", "5102", 4), "040");
  v.produto("1").cstICMS = "060";
  v.motor.definirProdutoAtual(v.produto("1"));
  EXPECT_EQ(v.motor.definirCSTDoItem(i, "", "5102", 4), "060");
}

TEST(Cst, PerguntaDaChave38UmaVezPorItem) {
  // The context keeps a plain pointer to this object; declared before the sale, it also outlives
  // it.
  TChavesInstalacao chaves;
  chaves.definirChaveCliente("38", "LOJA38");
  Venda v;
  v.ctx.chaves = &chaves;
  // The key holds the same name in capitals, so the match must not depend on case.
  v.ctx.vEmpresa = "loja38";
  v.ctx.dest.UF = "RJ";
  v.avisos.resposta = true;
  TItemNF& i = v.item("1", 1, 10, "000");
  v.produto("1").FlagMVAST = "S";
  v.motor.definirProdutoAtual(v.produto("1"));
  EXPECT_EQ(v.motor.definirCSTDoItem(i, "", "6102", 4), "010");
  // Comparing the whole list also proves that the call asked a single time.
  EXPECT_EQ(v.avisos.perguntas, QStringList{"Produto: 1 - PRODUTO 1"});
}

TEST(Fcp, ProdutoEDigitado) {
  Venda v;
  TItemNF& i = v.item("1", 1, 100, "000");
  v.produto("1").aliqFCP_Estadual = 2;
  v.motor.recalcularTodosTributos(i);
  EXPECT_EQ(i._pFCP, Currency::fromInt(2));
  EXPECT_EQ(i._vFCP, Currency::fromInt(2));
  // A typed rate wins over the product's 2: 1.5% of 100 = 1.50.
  v.ctx.aliqFCP.texto = "1,5";
  v.motor.recalcularTodosTributos(i);
  EXPECT_EQ(i._vFCP, Currency::fromDouble(1.5));
  i._CFOP = "1918";
  // Cleared by hand because the earlier pass left 1.50; a zero afterwards means that this CFOP
  // produced no FCP.
  i._vFCP = Currency();
  v.motor.recalcularTodosTributos(i);
  EXPECT_EQ(i._vFCP, Currency());
}

// The ST base of a new item is filled during the pass itself, so 140 here requires the ST step to
// run before the FCP one: 2% of 140 = 2.80.
TEST(Fcp, StUsaABaseDestaPassagem) {
  Venda v;
  TItemNF& i = v.item("1", 1, 100, "010");
  v.produto("1").MVAST = 40;
  v.produto("1").aliqFCP_Estadual = 2;
  v.motor.recalcularTodosTributos(i);
  EXPECT_EQ(i._vBCFCPST, Currency::fromInt(140));
  EXPECT_EQ(i._vFCPST, Currency::fromDouble(2.8));
}
