/*
 * Checks the header's look-ups straight against the seeded database, without any window. The first
 * tests read single persons, employees, carriers and the generic consumer, and some of them change
 * rows midway to reach a further case, so their steps depend on order. The last one runs the order
 * and pre-sale searches over a table of typed texts. Expected values come from the seed in the
 * shared fixture, and the suite is instantiated for both databases.
 */
#include "CabecalhoTestSupport.h"
#include "sale/header/ConsultaPrevendas.h"
#include "sale/header/ConsultasCabecalho.h"

namespace {

using namespace cabecalho;

// Adds nothing to the fixture; it gives this suite its own name for TEST_P and for the
// instantiation at the end.
class ConsultasCabecalho : public testcabecalho::BancoCabecalho {};

// Keeps the order of the rows, so comparing the result checks the sorting as well as the content.
QStringList textos(const QList<LinhaCombo>& l) {
  QStringList t;
  for (const LinhaCombo& x : l) t << x.texto();
  return t;
}

// Goes through a customer, a supplier and the code 99 that nobody has, because each look-up has
// its own answer for a person that is missing or has no customer row.
TEST_P(ConsultasCabecalho, RecipientRowKindAndSeller) {
  const auto maria = lerPessoa(conn(), 2);
  // Asserted before use: an unknown person gives an empty result, and reading fields from it would
  // be undefined.
  ASSERT_TRUE(maria);
  EXPECT_EQ(maria->nome, "MARIA SOUZA");
  EXPECT_EQ(maria->cnpj, "52998224725");
  EXPECT_EQ(maria->uf, "AM");
  EXPECT_EQ(maria->cidade, "MANAUS");
  EXPECT_EQ(maria->ser, "C");
  // The seller is the cdPessoa_1 of her customer row, not a field of the person.
  EXPECT_EQ(maria->codigoVendedor, 4);
  EXPECT_EQ(maria->tipoCliente, "CONSUMIDOR");
  const auto distribuidora = lerPessoa(conn(), 3);
  ASSERT_TRUE(distribuidora);
  EXPECT_EQ(distribuidora->razao, "DISTRIBUIDORA X LTDA");
  EXPECT_EQ(distribuidora->ie, "12345");
  EXPECT_FALSE(lerPessoa(conn(), 99));
  EXPECT_EQ(serDaPessoa(conn(), 3), "F");
  // Where lerPessoa gives no value, the simpler look-ups give a neutral one: an empty text here,
  // and 0 for the seller of a supplier without a customer row.
  EXPECT_EQ(serDaPessoa(conn(), 99), "");
  EXPECT_EQ(vendedorDoCliente(conn(), 7), 8);
  EXPECT_EQ(vendedorDoCliente(conn(), 3), 0);
  EXPECT_EQ(nomeDaPessoa(conn(), 4), "JOAO VENDEDOR");
}

TEST_P(ConsultasCabecalho, EmployeesCarriersAndStates) {
  // With true only the employee whose post is "Vendedor" is listed; with false the manager comes
  // too. Both lists are sorted by name, so ANA (8) precedes JOAO (4).
  EXPECT_EQ(textos(funcionarios(conn(), true)), QStringList{"JOAO VENDEDOR | 4"});
  EXPECT_EQ(textos(funcionarios(conn(), false)), (QStringList{"ANA GERENTE | 8", "JOAO VENDEDOR | 4"}));
  EXPECT_EQ(textos(transportadoras(conn())), (QStringList{"JOSE FRETES | 6", "TRANSPORTES RAPIDO | 5"}));
  // Person 5 is a company and 6 an individual: the same two fields are filled from CGC and state
  // registration for the one, CPF and identity for the other. The RNTC stored as " RNTC5 " comes
  // back trimmed.
  const auto juridica = lerTransportador(conn(), 5);
  ASSERT_TRUE(juridica);
  EXPECT_EQ(juridica->cpfCnpj, "11222333000181");
  EXPECT_EQ(juridica->ieRg, "999");
  EXPECT_EQ(juridica->uf, "SP");
  EXPECT_EQ(juridica->rntc, "RNTC5");
  const auto fisica = lerTransportador(conn(), 6);
  ASSERT_TRUE(fisica);
  EXPECT_EQ(fisica->cpfCnpj, "11144477735");
  EXPECT_EQ(fisica->ieRg, "RG123");
  EXPECT_EQ(fisica->cidade, "MANACAPURU");
  EXPECT_FALSE(lerTransportador(conn(), 2));  // a customer is no carrier
  // A seeded person does have an address in EX, and the list must still leave it out.
  const QStringList ufs = estados(conn(), true);
  EXPECT_TRUE(ufs.contains("AM"));
  EXPECT_FALSE(ufs.contains("EX"));
}

TEST_P(ConsultasCabecalho, GenericConsumerAndDocumentLookUp) {
  const LinhaCombo padrao = consumidorPadrao(conn());
  EXPECT_EQ(padrao.codigo, 1);  // the inactive one does not count
  EXPECT_EQ(padrao.nome, "CONSUMIDOR FINAL");
  EXPECT_EQ(textos(clientesPorDocumento(conn(), "52998224725")), QStringList{"MARIA SOUZA | 2"});
  EXPECT_TRUE(clientesPorDocumento(conn(), "11444777000161").isEmpty());  // a supplier is no customer
  // A second person with the CPF of person 2. It is found only together with the next statement,
  // which makes it active. The bar in its new name is dropped, "MARIA|S" becoming "MARIAS", so it
  // cannot be confused with the bar before the code.
  exec("INSERT INTO P_Fisica (cdPessoa, dsCPF) VALUES (9, '52998224725')");
  exec("UPDATE Pessoa SET dsAtivo = 'S', nmPessoa = 'MARIA|S' WHERE cdPessoa = 9");
  EXPECT_EQ(textos(clientesPorDocumento(conn(), "52998224725")), (QStringList{"MARIA SOUZA | 2", "MARIAS | 9"}));
  EXPECT_EQ(emailNFe(conn(), 2), "maria@exemplo.com.br");
  EXPECT_TRUE(precoDeVarejo(conn(), 2));
  EXPECT_FALSE(precoDeVarejo(conn(), 7));  // wholesale
  EXPECT_TRUE(precoDeVarejo(conn(), 3));   // no customer row
  // Renaming 1 and deleting 9 leaves no generic consumer, and the answer is then the code -1.
  exec("UPDATE Pessoa SET nmPessoa = 'CLIENTE 1' WHERE cdPessoa = 1");
  exec("DELETE FROM Pessoa WHERE cdPessoa = 9");
  EXPECT_EQ(consumidorPadrao(conn()).codigo, -1);
}

// A typed "%", "_" or "!" in a look-up's search is a character to find, never a wildcard.
TEST_P(ConsultasCabecalho, SearchTextsMatchLiterallyInTheLookUps) {
  // The number with an underscore is the test's point: as a wildcard "9_" would find both 9001 and
  // 9_02, while taken literally it finds only the second.
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlValor, vlDesconto, vlAcrescimo) VALUES "
       "('9001', 2, 'F', '2026-12-01 10:00:00', 10, 0, 0), ('9_02', 7, 'F', '2026-12-01 11:00:00', 10, 0, 0)");
  exec("INSERT INTO Orcamento (nrOrcamento, cdPessoa, cdCliente, vlValor, dsFormatacao, dsImpresso, nrObjeto, dsEmUso) "
       "VALUES ('700', 4, 2, 20, 0, 'N', 0, 'N')");
  struct Caso {
    TTipoConsulta tipo;
    int listar;
    bool porNumero;
    const char* busca;
    QStringList numeros;
  };
  // The texts that find nothing would each find a row if read as patterns: "_ARIA" would match
  // MARIA, "9%" both orders, "M%" the pre-sale's customer. The plain "MARIA", "MAR" and "7" prove
  // that the rows are there to be found.
  const Caso casos[] = {
      {TTipoConsulta::pedido, consultaprevenda::PorCliente, false, "MARIA", {"9001"}},
      {TTipoConsulta::pedido, consultaprevenda::PorCliente, false, "%", {}},
      {TTipoConsulta::pedido, consultaprevenda::PorCliente, false, "_ARIA", {}},
      {TTipoConsulta::pedido, consultaprevenda::PorLancamento, false, "9_", {"9_02"}},
      {TTipoConsulta::pedido, consultaprevenda::PorLancamento, false, "9%", {}},
      {TTipoConsulta::prevenda, consultaprevenda::NaoLancadas, false, "MAR", {"700"}},
      {TTipoConsulta::prevenda, consultaprevenda::NaoLancadas, false, "M%", {}},
      {TTipoConsulta::prevenda, consultaprevenda::NaoLancadas, true, "7!", {}},
      {TTipoConsulta::prevenda, consultaprevenda::NaoLancadas, true, "7", {"700"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.busca);
    consultaprevenda::Filtro f;
    f.tipo = c.tipo;
    f.listar = c.listar;
    // No date filter, so the fixed dates of the orders cannot decide the result on the day the
    // test runs.
    f.data = consultaprevenda::SemData;
    f.buscaPorNumero = c.porNumero;
    f.busca = QString::fromLatin1(c.busca);
    // Orders and pre-sales have separate queries sharing one filter type; the kind picks the query
    // as well as being set in the filter.
    const auto linhas = c.tipo == TTipoConsulta::pedido ? consultaprevenda::consultarPedidos(conn(), f)
                                                        : consultaprevenda::consultarPrevendas(conn(), f);
    QStringList numeros;
    for (const auto& l : linhas) numeros << l.numero.trimmed();
    EXPECT_EQ(numeros, c.numeros);
  }
}

// The TEST_P bodies above run only for the parameters supplied here.
QUELVAR_BOTH_DATABASES(ConsultasCabecalho);

}  // namespace
