/*
 * Checks person, customer and product entities in memory: a setter that trims, telephones loaded
 * on demand, and default values. A lambda takes the place of the telephone loader, so no database
 * is needed.
 */
#include "domain/model/DOMPremio.h"
#include "domain/model/EntidadesSimples.h"

#include <gtest/gtest.h>

namespace {

TEST(Entidades, CpfCnpjSetterTrimsBlanks) {
  TPessoa p;
  p.setCPF_CNPJ("  12345678000190 ");
  EXPECT_EQ(p.CPF_CNPJ(), "12345678000190");
  ASSERT_NE(p.pessoaFisicaJuridica, nullptr);
}

TEST(Entidades, TelephonesLoadOnceOnFirstRead) {
  TPessoa p;
  p.codigo = 7;
  int chamadas = 0;
  p.setCarregadorTelefones([&](int cd) {
    ++chamadas;
    Lista<TTelefone> l;
    // The code received is planted in ddd, so the last check proves that the loader was given the
    // person's own code, 7.
    l.push_back(std::make_unique<TTelefone>(TTelefone{"99999-0000", "Celular", QString::number(cd)}));
    return l;
  });
  const auto* primeira = &p.telefones();
  EXPECT_EQ(primeira, &p.telefones());
  EXPECT_EQ(chamadas, 1);
  ASSERT_EQ(p.telefones().size(), 1u);
  EXPECT_EQ(p.telefones()[0]->ddd, "7");
}

TEST(Entidades, CustomerKeepsItsOwnNicknameApartFromThePerson) {
  TCliente c;
  c.apelido = "Cliente";
  // TCliente declares an apelido that hides the one in TPessoa, so the cast is needed to reach the
  // base field. Writing one leaves the other alone.
  static_cast<TPessoa&>(c).apelido = "Pessoa";
  EXPECT_EQ(c.apelido, "Cliente");
  c.setTioPremioFidelizacao(2);
  EXPECT_EQ(c.tipoPremioFidelizacao, 2);
}

TEST(Entidades, FormulaHoldsNinetyNineEntries) {
  TFormula f;
  EXPECT_EQ(f.listaIngredientes.size(), 99u);
  auto p = TDOMProduto::novo();
  EXPECT_EQ(p->tipoComposicao, TTipoComposicaoProduto::simples);
  EXPECT_EQ(p->formula, nullptr);
  dom::TItemPrevenda ip;  // a pre-sale line is a product
  EXPECT_EQ(ip.cdProduto, 0);
  TGrupo g(3, "BEBIDAS", true);
  EXPECT_EQ(g.nome, "BEBIDAS");
}

}  // namespace
