/*
 * Tests the query behind the customer list, using three customers who differ in the fields the
 * filters look at. A test fills a FiltroClientes, runs consultarClientes and compares the names in
 * row order, so a condition and its ordering are checked together. Where the wording of the
 * statement matters, sqlConsultaClientes is examined without running it.
 */
#include "CadastroTestSupport.h"

#include "domain/registrations/ConsultaClientes.h"
#include "domain/registrations/Telefones.h"

namespace {

class Lista : public testcadastro::BancoCadastro {
 protected:
  void SetUp() override {
    testcadastro::BancoCadastro::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO Regiao (cdRegiao, dsRegiao) VALUES (2, 'NORTE')");
    DadosCliente a = fisica("SILVA ANA", "52998224725");
    a.nascimento = QDate(1990, 5, 2);
    a.apelido = "NINA";
    a.email = "ana@x.com";
    a.telefone = "3333";
    a.vendedor = 12;
    a.cidade = "Manaus";
    incluir(a);
    DadosCliente b = fisica("SILVEIRA BETO");
    b.atacado = true;
    // The code 123 begins with the other seller's 12, so the seller filter shows whether it
    // compares the whole code.
    b.vendedor = 123;
    b.logradouro = "AVENIDA BRASIL";
    b.bairro = "ALEIXO";
    b.uf = "PA";
    b.cidade = "Belem";
    b.regiao = 2;
    b.desde = QDate(2026, 3, 1);
    b.telefone = "3333";
    incluir(b);
    DadosCliente c = juridica("D'AVILA MERCADO", "11444777000161", "AVILA COMERCIO LTDA");
    c.contato = "NINO";
    c.ativo = false;
    c.tipoCliente = 2;
    c.uf = "RR";
    incluir(c);
    // A second telephone for customer 1, which makes her appear twice when telephones are listed
    // without a text.
    Telefones(conn(), 1).incluir({0, "4444", "", ""});
  }
  QStringList nomes(const FiltroClientes& f) {
    auto q = consultarClientes(conn(), f);
    QStringList r;
    while (q.next()) r << q.text("Cliente");
    return r;
  }
  static FiltroClientes filtro(TipoFiltroCliente tipo, const QString& texto) {
    FiltroClientes f;
    f.tipo = tipo;
    f.texto = texto;
    return f;
  }
};

struct CasoFiltro {
  TipoFiltroCliente tipo;
  const char* texto;
  QStringList esperados;  // in list order
};

TEST_P(Lista, EveryFilterKindWithItsConditionAndOrdering) {
  using T = TipoFiltroCliente;
  // Repeats are expected: with no telephone text, SILVA ANA has a row for each of her two numbers,
  // and the customer without a telephone is listed too. Seller 12 does not bring in seller 123,
  // while 114 finds a CNPJ by its beginning. NIN finds NINA in apelido and NINO in contato.
  const CasoFiltro casos[] = {
      {T::Todos, "", {"D'AVILA MERCADO", "SILVA ANA", "SILVEIRA BETO"}},
      {T::Codigo, "2", {"SILVEIRA BETO"}},
      {T::Nome, "SIL", {"SILVA ANA", "SILVEIRA BETO"}},
      {T::Endereco, "AVENIDA", {"SILVEIRA BETO"}},
      {T::Bairro, "", {"SILVEIRA BETO", "SILVA ANA", "D'AVILA MERCADO"}},  // ALEIXO first, then CENTRO by UF
      {T::Telefone, "3333", {"SILVA ANA", "SILVEIRA BETO"}},
      {T::Telefone, "", {"D'AVILA MERCADO", "SILVA ANA", "SILVA ANA", "SILVEIRA BETO"}},
      {T::Cnpj, "114", {"D'AVILA MERCADO"}},
      {T::Cpf, "529", {"SILVA ANA"}},
      {T::Cidade, "Bel", {"SILVEIRA BETO"}},
      {T::Apelido, "NIN", {"D'AVILA MERCADO", "SILVA ANA"}},
      {T::Regiao, "NOR", {"SILVEIRA BETO"}},
      {T::SiglaEstado, "PA", {"SILVEIRA BETO"}},
      {T::RazaoSocial, "", {"D'AVILA MERCADO"}},
      {T::CodVendedor, "12", {"SILVA ANA"}},
      {T::Email, "ana", {"SILVA ANA"}},
      {T::Nome, "D'AV", {"D'AVILA MERCADO"}},
  };
  for (const auto& c : casos) {
    QStringList r = nomes(filtro(c.tipo, c.texto));
    if (c.tipo == T::Apelido) r.sort();  // NULLs of the first column sort apart on each database
    EXPECT_EQ(r, c.esperados) << int(c.tipo) << " " << c.texto;
  }
}

TEST_P(Lista, DateKindsAndChoices) {
  FiltroClientes f = filtro(TipoFiltroCliente::DataNascimento, "");
  f.data1 = QDate(1990, 1, 1);
  f.data2 = QDate(1990, 12, 31);
  EXPECT_EQ(nomes(f), QStringList{"SILVA ANA"});
  f.tipo = TipoFiltroCliente::DataCadastro;
  // Both ends are the same day and the customer registered on it is found, so the range includes
  // its limits.
  f.data1 = f.data2 = QDate(2026, 3, 1);
  EXPECT_EQ(nomes(f), QStringList{"SILVEIRA BETO"});
  FiltroClientes g = filtro(TipoFiltroCliente::Nome, "");
  g.pessoa = 2;
  EXPECT_EQ(nomes(g), QStringList{"D'AVILA MERCADO"});
  // Zero lifts a choice. Left at 2, pessoa would keep only D'AVILA MERCADO, who is inactive, and
  // the next check would find nobody.
  g.pessoa = 0;
  g.situacao = 1;
  EXPECT_EQ(nomes(g), QStringList({"SILVA ANA", "SILVEIRA BETO"}));
  g.situacao = 0;
  g.atacado = 1;
  EXPECT_EQ(nomes(g), QStringList{"SILVEIRA BETO"});
  g.atacado = 0;
  g.tipoCliente = 2;
  EXPECT_EQ(nomes(g), QStringList{"D'AVILA MERCADO"});
}

TEST_P(Lista, TitleClickOrdersOnlyByTheListsOwnColumns) {
  FiltroClientes f = filtro(TipoFiltroCliente::Nome, "");
  f.ordemClicada = "Cidade";
  EXPECT_EQ(nomes(f).first(), "SILVEIRA BETO");  // Belem first
  f.tipo = TipoFiltroCliente::Todos;  // the click survives a change of kind
  EXPECT_EQ(nomes(f).first(), "SILVEIRA BETO");
  // Text that is not one of the list's columns is ignored, and all three customers are still
  // returned.
  f.ordemClicada = "Cliente; DROP TABLE Pessoa";
  EXPECT_FALSE(sqlConsultaClientes(f).contains("DROP"));
  EXPECT_EQ(nomes(f).size(), 3);
  EXPECT_TRUE(colunaNaoOrdenavel("dsMemo"));
  // colunaNaoOrdenavel reports this column as one that cannot be sorted, so a click on it must add
  // no ORDER BY.
  f.ordemClicada = "dsMemo";
  EXPECT_FALSE(sqlConsultaClientes(f).contains("ORDER BY \"dsMemo\""));
  // The typed text stays out of the statement, so an apostrophe cannot end a literal early; the
  // D'AV case above finds its row for the same reason.
  EXPECT_FALSE(sqlConsultaClientes(filtro(TipoFiltroCliente::Nome, "O'Hara")).contains("O'Hara"));
}

TEST_P(Lista, RowsCarryTheRecordPagesColumns) {
  FiltroClientes f = filtro(TipoFiltroCliente::Codigo, "1");
  // Asks for the contract columns too. This customer has no contract and must still get a row,
  // with Nr_Contrato null.
  f.contrato = true;
  auto q = consultarClientes(conn(), f);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.integer("Código"), 1);
  EXPECT_DOUBLE_EQ(q.real("Limite_Crédito"), 150.46);
  EXPECT_EQ(q.text("Endereço"), "RUA DAS FLORES");
  EXPECT_EQ(q.text("Estado"), "AM");
  EXPECT_EQ(q.text("Existir"), "F");
  EXPECT_EQ(q.text("Excluir"), "S");
  // This column carries the code of the customer's seller, 12, and not the customer's own code.
  EXPECT_EQ(q.integer("cdPessoa_1"), 12);
  EXPECT_TRUE(q.value("Nr_Contrato").isNull());
  // The fifteen kinds in the table above and the two date kinds make seventeen, so a new kind
  // needs its name added as well.
  EXPECT_EQ(nomesFiltrosCliente().size(), 17);
}

QUELVAR_BOTH_DATABASES(Lista);

}  // namespace
