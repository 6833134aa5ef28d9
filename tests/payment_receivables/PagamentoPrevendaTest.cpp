// The payment kinds an imported pre-sale allows: the table of kind, code and rule list, and the
// right 629 or a supervisor's release for the rest.
#include <gtest/gtest.h>

#include "domain/model/ChavesInstalacao.h"
#include "payment/receivables/PagamentoPrevenda.h"
#include "payment_windows/PagamentoTestSupport.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// One row of the table: the kind of payment wanted, the pre-sale's code, whether the store is on
// the rule list, and whether the two fit.
struct Caso {
  int tipo, codigo;
  bool lojaDaRegra, cabe;
};

class TipoPrevendaTest : public ::testing::TestWithParam<Caso> {};

TEST_P(TipoPrevendaTest, FitsByKindCodeAndRuleList) {
  const Caso& c = GetParam();
  EXPECT_EQ(tipoCabeNaPrevenda(c.tipo, c.codigo, c.lojaDaRegra), c.cabe);
}

// The list can work either way: code 7 allows kind 3 only for a store off the list and kind 4 only
// for one on it. Code 9 allows kind 3 only on the list. Kind 5 is accepted even with code 99.
INSTANTIATE_TEST_SUITE_P(Tabela, TipoPrevendaTest,
                         ::testing::Values(Caso{2, 2, false, true}, Caso{2, 13, true, true}, Caso{2, 1, false, false},
                                           Caso{3, 7, false, true}, Caso{3, 7, true, false}, Caso{3, 9, false, false},
                                           Caso{3, 9, true, true}, Caso{3, 10, true, true}, Caso{4, 7, true, true},
                                           Caso{4, 7, false, false}, Caso{4, 12, false, true}, Caso{5, 99, false, true},
                                           Caso{14, 1, true, true}));

// The installation keys live in one shared instance, so they are cleared before and after each
// test; a store list left behind would change the next answer.
class PermitirPrevendaTest : public ::testing::Test {
 protected:
  void SetUp() override { TChavesInstalacao::instancia().limpar(); }
  void TearDown() override { TChavesInstalacao::instancia().limpar(); }
  void importar(int codigo, bool comanda = false, bool orcamento = false) {
    auto p = std::make_unique<TPrevenda>();
    p->_formaDePagamento = codigo;
    p->_isComanda = comanda;
    p->_isOrcamento = orcamento;
    // The list is created at the first import, and it owns the pre-sales pushed into it. Import
    // order matters, since the first one decides.
    if (!estado.listas.listaDePrevendas) estado.listas.listaDePrevendas = std::make_unique<Lista<TPrevenda>>();
    estado.listas.listaDePrevendas->push_back(std::move(p));
  }
  EstadoPrincipal estado;
  pagamentotest::DireitosDuplos direitos;
};

TEST_F(PermitirPrevendaTest, OnlyTheFirstPreSaleDecidesAndAMismatchNeedsRight629OrARelease) {
  EXPECT_TRUE(PermitirAlterarPagamentoPrevenda(3, estado, false, direitos));  // nothing imported
  importar(9);
  importar(1);
  EXPECT_TRUE(PermitirAlterarPagamentoPrevenda(3, estado, true, direitos));  // the comanda window is open
  direitos.supervisorLibera = false;
  EXPECT_FALSE(PermitirAlterarPagamentoPrevenda(3, estado, false, direitos));
  // The refusal came only after the supervisor was asked, once, and the request carries the
  // right's number and its text.
  EXPECT_EQ(direitos.pedidos, QStringList{"629 | Alterar forma pagamento pré-venda"});
  direitos.direitos << "629";
  EXPECT_TRUE(PermitirAlterarPagamentoPrevenda(3, estado, false, direitos));
  // With the right held, nobody is asked again, so the count stays at one.
  EXPECT_EQ(direitos.pedidos.size(), 1);
  // With the right gone and the supervisor still refusing, the next two calls can pass only
  // through the rule table.
  direitos.direitos.clear();
  estado.vEmpresa = "loja modelo";
  // The store is found in the comma-separated list whatever its case and despite the space after
  // the comma.
  TChavesInstalacao::instancia().definirChaveCliente("pagamentoPrevenda", "OUTRA, LOJA MODELO");
  EXPECT_TRUE(PermitirAlterarPagamentoPrevenda(3, estado, false, direitos));  // 9 fits for the listed store
  EXPECT_TRUE(PermitirAlterarPagamentoPrevenda(5, estado, false, direitos));
}

TEST_F(PermitirPrevendaTest, AComandaOrQuotationFirstAllowsEveryKind) {
  // A cheque pre-sale (code 4) would refuse card and store credit: as a comanda or a quotation it takes any kind.
  for (const bool comanda : {true, false}) {
    // Without clearing, the comanda of the first round would still be first and would decide for
    // the quotation too.
    if (estado.listas.listaDePrevendas) estado.listas.listaDePrevendas->clear();
    importar(4, comanda, !comanda);
    for (const int tipo : {1, 2, 3, 4, 5, 8, 14, 99})
      EXPECT_TRUE(PermitirAlterarPagamentoPrevenda(tipo, estado, false, direitos)) << (comanda ? "comanda " : "orcamento ") << tipo;
  }
  // These kinds pass by the rule itself and not by a release.
  EXPECT_TRUE(direitos.pedidos.isEmpty());
}

}  // namespace
