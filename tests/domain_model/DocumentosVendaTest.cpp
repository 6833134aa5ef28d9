/*
 * Checks the look-ups and default values of the documents kept with a sale, with no database. The
 * tests fill small lists in memory and call the static look-up of the element type, which hands
 * back a pointer into the list, a value, or null, empty or zero when nothing matches. Lists held
 * by TListasVenda are reached through garantir, so look-ups are tried both before that call and
 * after the list is filled.
 */
#include "domain/model/ListasVenda.h"

#include <gtest/gtest.h>

namespace {

// Both codes are prefixes of 12345678 and the shorter one comes first, so the results show whether
// list order or prefix length decides. The third decimal in 13.456 makes rounding to four places
// visible.
Lista<TIBPT> tabelaIbpt() {
  Lista<TIBPT> l;
  auto linha = [&](const QString& ncm, double nac, double imp, double est, double mun) {
    auto t = std::make_unique<TIBPT>();
    t->_NCM = ncm;
    t->_aliquotaNacionalFederal = nac;
    t->_aliquotaImportadaFederal = imp;
    t->_aliquotaEstadual = est;
    t->_aliquotaMunicipal = mun;
    l.push_back(std::move(t));
  };
  linha("1234", 13.456, 20, 18, 2);
  linha("12345678", 1, 2, 3, 4);
  return l;
}

TEST(IBPT, EarliestPrefixWinsAndOriginChoosesTheRate) {
  const auto l = tabelaIbpt();
  // Both rows match, and the first one, 1234, supplies 13.456 / 100 = 0.13456. The origins in this
  // loop take the national rate, while those in the next take the imported one, 20 / 100 = 0.20.
  for (int origem : {0, 3, 4, 5}) EXPECT_DOUBLE_EQ(TIBPT::retornarAliquotaIBPT(&l, "12345678", origem), 0.13456);
  for (int origem : {1, 2, 6, 7, 8}) EXPECT_DOUBLE_EQ(TIBPT::retornarAliquotaIBPT(&l, "12345678", origem), 0.20);
  EXPECT_EQ(TIBPT::retornarAliquotaIBPT(&l, "99999999", 0), 0);
  EXPECT_EQ(TIBPT::retornarAliquotaIBPT(nullptr, "12345678", 0), 0);
}

TEST(IBPT, ThreeRatesAsCurrencyFractions) {
  const auto l = tabelaIbpt();
  // Nine is a marker that no rate in the table yields, so an output left alone can be told from
  // one set to zero.
  Currency f = Currency::fromInt(9), e = Currency::fromInt(9), m = Currency::fromInt(9);
  EXPECT_EQ(TIBPT::retornarAliquotaIBTP(&l, "99999999", 0, f, e, m), 0);
  EXPECT_EQ(f, Currency::fromInt(9));  // no row: outputs unchanged
  EXPECT_EQ(m, Currency::fromInt(9));
  // Only the row 1234 is a prefix here. raw() counts ten-thousandths, so 18% becomes 0.18 and then
  // 1800, and 2% becomes 200.
  TIBPT::retornarAliquotaIBTP(&l, "12340000", 0, f, e, m);
  EXPECT_EQ(f.raw(), 1346);  // 13.456% -> 0.1346
  EXPECT_EQ(e.raw(), 1800);
  EXPECT_EQ(m.raw(), 200);
}

TEST(IBPT, EmptyCodeMatchesEveryNcm) {
  Lista<TIBPT> l;
  // The row keeps its default code, and an empty string is a prefix of any NCM, so such a row
  // placed early would hide the rows after it.
  l.push_back(std::make_unique<TIBPT>());
  l.back()->_aliquotaNacionalFederal = 5;
  EXPECT_DOUBLE_EQ(TIBPT::retornarAliquotaIBPT(&l, "00000000", 0), 0.05);
}

TEST(Documentos, LookUpsByNumber) {
  TListasVenda v;
  EXPECT_EQ(TPrevenda::retornarPrevenda(v, "1"), nullptr);
  EXPECT_FALSE(TNotaReferenciada::notaJaReferenciada(v, "1"));
  auto add = [](auto& lista, const QString& n) {
    // The object type is derived from the list: value_type is the smart pointer and element_type
    // is what it owns. The raw pointer returned stays good while the list owns the object, even if
    // later additions move the smart pointers.
    lista.push_back(std::make_unique<typename std::decay_t<decltype(lista)>::value_type::element_type>());
    lista.back()->_numero = n;
    return lista.back().get();
  };
  auto* p1 = add(TListasVenda::garantir(v.listaDePrevendas), "10");
  // A second pre-sale with the same number: the look-up below must still return p1, the first one
  // added.
  add(TListasVenda::garantir(v.listaDePrevendas), "10");
  auto* pe = add(TListasVenda::garantir(v.listaDePedidos), "20");
  auto* cu = add(TListasVenda::garantir(v.listaDeCupons), "30");
  auto* dv = add(TListasVenda::garantir(v.listaDeDevCliente), "40");
  add(TListasVenda::garantir(v.listaDeReferenciamento), "50");
  EXPECT_EQ(TPrevenda::retornarPrevenda(v, "10"), p1);
  EXPECT_EQ(TPedido::retornarPedido(v, "20"), pe);
  EXPECT_EQ(TCupomFiscal::retornarCupomFiscal(v, "30"), cu);
  EXPECT_EQ(TDevCliente::retornarDevCliente(v, "40"), dv);
  EXPECT_EQ(TDevCliente::retornarDevCliente(v, "41"), nullptr);
  EXPECT_TRUE(TNotaReferenciada::notaJaReferenciada(v, "50"));
  // The text 5 begins the stored 50, so this shows that the whole number is compared and not a
  // prefix.
  EXPECT_FALSE(TNotaReferenciada::notaJaReferenciada(v, "5"));
  // Clearing leaves the list pointer null, not pointing to an empty list, so references taken from
  // garantir must not be used after it.
  v.limparListas();
  EXPECT_EQ(v.listaDePrevendas, nullptr);
}

TEST(Documentos, CfopIsReusedOnlyWhenMarkedToRepeat) {
  TListasVenda v;
  auto& l = TListasVenda::garantir(v.listaDeCFOP);
  auto cfop = [&](const QString& cst, const QString& c, bool repetir) {
    l.push_back(std::make_unique<TCFOPItem>());
    l.back()->_CstIcms = cst;
    l.back()->_CFOP = c;
    l.back()->_repetir = repetir;
  };
  cfop("000", "5102", false);
  EXPECT_EQ(TCFOPItem::retornarCFOP(v, "000"), "");
  cfop("000", "5405", true);
  // The search passes over the unmarked 5102, although its CST matches too, and goes on to the
  // later row marked to repeat.
  EXPECT_EQ(TCFOPItem::retornarCFOP(v, "000"), "5405");
  EXPECT_EQ(TCFOPItem::retornarCFOP(v, "060"), "");
}

TEST(Documentos, AnpDescriptions) {
  Lista<TANP> l;
  l.push_back(std::make_unique<TANP>(TANP::novo("320102001", "GASOLINA C COMUM")));
  EXPECT_EQ(TANP::retornarDescricaoANP(&l, "320102001"), "GASOLINA C COMUM");
  EXPECT_EQ(TANP::retornarDescricaoANP(&l, "1"), "");
  EXPECT_EQ(TANP::retornarDescricaoANP(nullptr, "1"), "");
}

TEST(Documentos, NcmMessages) {
  Lista<TMensagemNCM> msgs;
  for (int c : {1, 2, 3, 4}) {
    msgs.push_back(std::make_unique<TMensagemNCM>());
    msgs.back()->codigo = c;
    msgs.back()->observacao_NCM = QString("Mensagem %1").arg(c);
  }
  EXPECT_EQ(TMensagemNCM::retornarNCM(3, &msgs), msgs[2].get());
  EXPECT_EQ(TMensagemNCM::retornarNCM(9, &msgs), nullptr);
  // The stored text is Mensagem 2, so the comparison ignores letter case.
  EXPECT_TRUE(TMensagemNCM::mensagemJaExsisteNaLista(&msgs, "MENSAGEM 2"));
  EXPECT_FALSE(TMensagemNCM::mensagemJaExsisteNaLista(&msgs, "outra"));
  // The items use codes 1 and 4. The two unused messages are neighbours on purpose: a loop that
  // erases one and then steps forward would skip the next, which has slid into its place.
  Lista<TItemNF> itens;
  itens.push_back(TItemNF::novo());
  itens.back()->_codigo_NCM = 1;
  itens.push_back(TItemNF::novo());
  itens.back()->_codigo_NCM = 4;
  TMensagemNCM::organizarListaMensagens(&msgs, &itens);  // 2 and 3, consecutive, both go
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0]->codigo, 1);
  EXPECT_EQ(msgs[1]->codigo, 4);
  Lista<TMensagemNCM> vazia;
  // An empty message list is the lower bound for that loop and must pass through unchanged.
  TMensagemNCM::organizarListaMensagens(&vazia, &itens);
  EXPECT_TRUE(vazia.empty());
}

TEST(Documentos, TotalsStartAtZero) {
  const TImpostosNF t = TImpostosNF::novo();
  EXPECT_TRUE(t._vTotalNF.isZero());
  EXPECT_EQ(t._pDesconto, 0);
  const TLogEvento e = TLogEvento::novo();
  // An event without a date holds an invalid QDateTime, which callers can tell apart from a real
  // date.
  EXPECT_FALSE(e.dtEvento.isValid());
  EXPECT_EQ(e.vlValor, 0);
}

}  // namespace
