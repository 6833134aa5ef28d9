/*
 * Checks how people are read in their several roles: plain person, customer, supplier,
 * manufacturer, address owner. The tests fill the tables through the fixture's helpers and raw
 * SQL, then compare the objects that the NEG and DAO classes build. Much of what they fix is how
 * "not found" is told, since it differs by class: an object with code -1, a null pointer, an
 * exception or an empty object. The last test covers the net purchase total of a customer over a
 * range of days.
 */
#include "DominioTestSupport.h"
#include "domain/neg/NEGPessoa.h"

namespace {

class Pessoas : public testdominio::BancoComDados {};

TEST_P(Pessoas, PersonReadAndMissingPerson) {
  // A missing person is an object with codigo -1, not null, so callers have to test the code and
  // not the pointer.
  EXPECT_EQ(TNEGPEssoa::getPessoa(conn(), 99)->codigo, -1);
  EXPECT_TRUE(TNEGPEssoa::getPessoa(conn(), 99)->nome.isEmpty());
  pessoa(1, "ANA", "C", "F");
  // The CPF is stored with spaces around it and read back trimmed. For this person, apelido comes
  // from dsNaturalidade.
  exec("INSERT INTO P_Fisica (cdPessoa, dsCPF, dsNaturalidade, dsInscricaoEstadual) VALUES (1, ' 52998224725 ', 'ANINHA', 'ISENTO')");
  exec("INSERT INTO Regiao (cdRegiao, dsRegiao) VALUES (3, 'NORTE')");
  exec("INSERT INTO Cliente (cdPessoa, cdRegiao, dsRestricao) VALUES (1, 3, 'N')");
  exec("INSERT INTO Telefone (cdTelefone, cdPessoa, nmTelefone, dsTelefone, nrDDD) VALUES (1, 1, '99999-0000', 'Celular', '92')");
  auto p = TNEGPEssoa::getPessoa(conn(), 1);
  EXPECT_EQ(p->codigo, 1);
  EXPECT_EQ(p->CPF_CNPJ(), "52998224725");
  EXPECT_TRUE(p->isPessoaFisica);
  EXPECT_EQ(p->apelido, "ANINHA");
  EXPECT_EQ(p->tipoPessoa, TTipoPessoa::tpCliente);
  ASSERT_NE(p->regiao, nullptr);
  EXPECT_EQ(p->regiao->dsRegiao, "NORTE");
  ASSERT_EQ(p->telefones().size(), 1u);
  EXPECT_EQ(p->telefones()[0]->ddd, "92");
  // Kind 'P' reads as a carrier, as kind 'C' read as a customer above.
  pessoa(2, "TRANSPORTES", "P", "J");
  EXPECT_EQ(TNEGPEssoa::getPessoa(conn(), 2)->tipoPessoa, TTipoPessoa::tpTransportador);
}

TEST_P(Pessoas, CustomerReadRespectsActiveFlag) {
  pessoa(1, "ATIVO");
  pessoa(2, "INATIVO", "C", "F", "N");
  pessoa(3, "SO PESSOA");  // kind C without a Cliente row
  exec("INSERT INTO fator (idFator, dsFator, vlFator, diasExpiracao) VALUES (1, 'PADRAO', 0.1, 30)");
  exec("INSERT INTO Cliente (cdPessoa, idFator, vlDescVista, dsAtacado, cdTabelaPreco) VALUES (1, 1, 5, 'S', 2)");
  exec("INSERT INTO Cliente (cdPessoa) VALUES (2)");
  auto a = TNEGCliente::getCliente(conn(), 1, true);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isAtacado);
  EXPECT_DOUBLE_EQ(a->descontoPercentual, 5);
  EXPECT_EQ(a->cdTabelaPreco, 2);
  ASSERT_NE(a->fator, nullptr);
  EXPECT_EQ(a->fator->diasExpiracao, 30);
  // With true the inactive customer 2 is hidden behind a null; with false the same row is returned
  // with ativo false.
  EXPECT_EQ(TNEGCliente::getCliente(conn(), 2, true), nullptr);
  auto i = TNEGCliente::getCliente(conn(), 2, false);
  ASSERT_NE(i, nullptr);
  EXPECT_FALSE(i->ativo);
  // A person of kind C counts as a customer even without a Cliente row, and gets defaults: no
  // fator and price table 0.
  auto s = TNEGCliente::getCliente(conn(), 3, true);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->fator, nullptr);
  EXPECT_EQ(s->cdTabelaPreco, 0);
  fornecedor(4);
  EXPECT_EQ(TNEGCliente::getCliente(conn(), 4, false), nullptr);  // not a customer
}

TEST_P(Pessoas, SupplierFreightKind) {
  // The freight code is stored as text: "0" is CIF, "1" is FOB, and other values give an empty
  // text instead of an error. Suppliers 10 and 11, created by the loop, are used again further
  // down.
  struct {
    int cd;
    const char *armazenado, *esperado;
  } const casos[] = {{10, "0", "CIF"}, {11, "1", "FOB"}, {12, "2", ""}, {13, "x", ""}};
  for (const auto& c : casos) {
    fornecedor(c.cd, c.armazenado);
    EXPECT_EQ(TNEGFornecedor::getFornecedorPorCodigo(conn(), c.cd)->TipoFreteFornecedor, c.esperado) << c.armazenado;
  }
  auto f = TNEGFornecedor::getFornecedorPorCodigo(conn(), 11);
  EXPECT_EQ(f->CPF_CNPJ(), "11444777000161");
  EXPECT_EQ(f->descontoMaximoPessoaFisica, Currency::fromInt(5));
  pessoa(20, "CLIENTE");
  // A person who is no supplier raises ErroDados here, whereas getCliente answers null for a
  // person who is no customer.
  EXPECT_THROW(TNEGFornecedor::getFornecedorPorCodigo(conn(), 20), ErroDados);
  try {
    TDAOFornecedor::getFornecedorPorCodigo(conn(), 21);
  } catch (const ErroDados& e) {
    EXPECT_EQ(e.texto(), QString::fromUtf8("Fornecedor não encontrado!"));
  }
  ASSERT_NE(TNEGFabricante::buscarFabricante(conn(), 10), nullptr);
  fornecedor(30, "1", "N");
  // Supplier 30, stored with 'N', is not found as a manufacturer, and that is told by null rather
  // than by an exception.
  EXPECT_EQ(TNEGFabricante::buscarFabricante(conn(), 30), nullptr);
}

TEST_P(Pessoas, MainAddressAndItsCleanUp) {
  pessoa(1, "ANA");
  exec("INSERT INTO Bairro (cdBairro, dsBairro, vlTaxa) VALUES (7, '', 4.5)");
  // The doubled quote is SQL escaping, so the stored street is RUA D'ÁGUA & "CIA". The city code
  // 'x' is no number and is read as -1.
  exec("INSERT INTO Endereco (cdPessoa, nmLogradouro, dsComplemento, dsBairro, cdBairro, dsCidade, cdCidade, dsUF) "
       "VALUES (1, 'RUA D''ÁGUA & \"CIA\"', 'FUNDOS', 'CENTRO VELHO', 7, 'MANAUS', 'x', 'AM')");
  exec("UPDATE configuracao SET Codigo_Municipio = '1302603'");
  auto e = TDAOEndereco::GetEnderecoPrincipal(conn(), 1);
  EXPECT_EQ(e->dsBairro, "CENTRO VELHO");  // the district row has an empty name
  EXPECT_EQ(e->cdMunicipio, 1302603);       // the store's municipality
  EXPECT_EQ(e->cdCidade, -1);
  EXPECT_EQ(e->cdBairro, 7);
  EXPECT_DOUBLE_EQ(e->taxaEntrega, 4.5);
  auto limpo = TNEGEndereco::GetEnderecoPrincipal(conn(), 1);
  // The NEG read cleans the text: the accent is dropped, the apostrophe and the & each become a
  // space, and the quotes become &quot;. The & with its two neighbours leaves three spaces. Were
  // the quotes replaced before the & is blanked, the entities would lose their own &.
  EXPECT_EQ(limpo->nmLogradouro, "RUA D AGUA   &quot;CIA&quot;");
  EXPECT_EQ(TNEGEndereco::limparTexto(QString::fromUtf8("Ação <b>")), "Acao  b ");
  // A person without an address gives an empty object, not null.
  EXPECT_TRUE(TDAOEndereco::GetEnderecoPrincipal(conn(), 2)->nmLogradouro.isEmpty());
  EXPECT_EQ(TDAOEndereco::GetTaxaEntrega(conn(), -1), 0);
}

TEST_P(Pessoas, NetPurchasesNeverBelowZero) {
  pessoa(1, "ANA");
  produto(1, "EXCLUIDO", 100);
  exec("UPDATE Produto SET excluirProdutoFidelidade = 1");
  // Writes one sale on three tables: the header with its date, a cash payment, and an item of the
  // excluded product at 100 a unit.
  auto venda = [&](const QString& nr, const QString& quando, double pago, double qtdExcluida) {
    auto l = conn().query("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, dtDataHora) "
                          "VALUES (:nr, 1, 'E', :d, :d)");
    l.bind("nr", nr).bind("d", QDateTime::fromString(quando, Qt::ISODate)).exec();
    auto c = conn().query("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor, dsExtenso, dsCaixa) "
                          "VALUES (:nr, 1, 'E', :v, 'Dinheiro', 'Venda de Produtos')");
    c.bind("nr", nr).bind("v", pago).exec();
    auto i = conn().query("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario) "
                          "VALUES (:nr, 1, 'E', 1, :q, 100)");
    i.bind("nr", nr).bind("q", qtdExcluida).exec();
  };
  // The time 23:59 checks that the last day of the range counts up to its end.
  venda("1", "2024-05-10T23:59:00", 150, 0.5);
  venda("2", "2024-05-11T08:00:00", 40, 1);
  TCliente cl;
  cl.codigo = 1;
  // Paid value less excluded items: 150 - 0.5 x 100 = 100. The second day alone gives 40 - 100 =
  // -60, which is raised to zero. Both days give 190 - 150 = 40, so the floor applies to the total
  // of the period; applied to each sale it would give 100.
  EXPECT_EQ(TNEGCliente::GetValorLiquidoComprasCliente(conn(), QDate(2024, 5, 10), QDate(2024, 5, 10), cl),
            Currency::fromInt(100));
  EXPECT_EQ(TNEGCliente::GetValorLiquidoComprasCliente(conn(), QDate(2024, 5, 11), QDate(2024, 5, 11), cl), Currency());
  EXPECT_EQ(TNEGCliente::GetValorLiquidoComprasCliente(conn(), QDate(2024, 5, 10), QDate(2024, 5, 11), cl),
            Currency::fromInt(40));
}

QUELVAR_BOTH_DATABASES(Pessoas);

}  // namespace
