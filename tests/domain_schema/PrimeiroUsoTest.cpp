/*
 * Covers the first use of a new database: creating the administrator and filling in demonstration
 * data. The administrator can be created while no user exists, and the demonstration data once; a
 * repeated call throws std::invalid_argument and adds nothing. The demonstration service builds on
 * the demonstration data, so it is created after it. Several results are checked through
 * VND_Consultar_Produto_Quelvar, the product look-up used for a sale.
 */
#include "EsquemaTestSupport.h"
#include "domain/schema/PrimeiroUso.h"
#include "domain/schema/Procedimentos.h"

namespace {

class PrimeiroUso : public testdominio::BancoMigrado {};

// Marks the text visibly instead of encrypting it, so a test can see that the password went
// through the function it passed: "segredo" must be stored as "<segredo>".
QString cifrar(const QString& s) { return QStringLiteral("<") + s + QStringLiteral(">"); }

TEST_P(PrimeiroUso, FirstAdministratorGetsEveryRight) {
  EXPECT_FALSE(esquema::existeUsuario(conn()));
  // The name is given in lower case with blanks around it and must be stored as 'GERENTE', the
  // form the queries below search for.
  esquema::criarPrimeiroAdministrador(conn(), " gerente ", "segredo", cifrar);
  EXPECT_TRUE(esquema::existeUsuario(conn()));
  EXPECT_EQ(conn().query("SELECT dsSenha FROM Senha WHERE dsNome = 'GERENTE'").scalar().toString(), "<segredo>");
  // Comparing with the size of the list, and not a fixed number, keeps the test valid when a right
  // is added.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Permissao WHERE dsNome = 'GERENTE' AND dsVisualizar = 'X'"),
            esquema::direitosDoAdministrador().size());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Pessoa P JOIN Senha S ON S.cdPessoa = P.cdPessoa WHERE P.Ser = 'U'"), 1);
  EXPECT_THROW(esquema::criarPrimeiroAdministrador(conn(), "outro", "x", cifrar), std::invalid_argument);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Senha"), 1);
}

// A blank name, an empty password and a name of 31 letters are each refused. The count at the end
// shows that no Pessoa row is left behind by the refused calls.
TEST_P(PrimeiroUso, AdministratorNeedsNameAndPassword) {
  EXPECT_THROW(esquema::criarPrimeiroAdministrador(conn(), "  ", "x", cifrar), std::invalid_argument);
  EXPECT_THROW(esquema::criarPrimeiroAdministrador(conn(), "ADM", "", cifrar), std::invalid_argument);
  EXPECT_THROW(esquema::criarPrimeiroAdministrador(conn(), QString(31, 'A'), "x", cifrar), std::invalid_argument);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Pessoa"), 0);
}

TEST_P(PrimeiroUso, DemonstrationDataIsReadyForASale) {
  esquema::criarDadosDemonstracao(conn());
  EXPECT_EQ(conn().query("SELECT dsDadosExemplo FROM configuracao").scalar().toString(), "S");
  EXPECT_EQ(conn().query("SELECT Campo_17 FROM configuracao").scalar().toString(), "2");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Produto WHERE dsDadosExemplo = 'S'"), 5);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Pessoa WHERE Ser = 'C'"), 2);
  // A row in Produto is not enough: the look-up by code also needs the related rows, such as the
  // tax situation, so each of the five products is fetched through it.
  for (int cd = 1; cd <= 5; ++cd) {
    auto q = esquema::VND_Consultar_Produto_Quelvar(conn(), QString::number(cd), 3, "00,01,04,09,", "S");
    EXPECT_TRUE(q.next()) << cd;
  }
  EXPECT_THROW(esquema::criarDadosDemonstracao(conn()), std::invalid_argument);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Produto"), 5);
}

// Every road of the counter: the customers buy on store credit (the "Normal" due date, a region and a
// limit as the registry saves them), a card administrator has a module network and a POS one, and a
// slip account of a registered bank issues slips without registration.
TEST_P(PrimeiroUso, DemonstrationDataPaysByCardAndStoreCreditWithSlips) {
  esquema::criarDadosDemonstracao(conn());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Cliente C JOIN Pessoa P ON P.cdPessoa = C.cdPessoa WHERE P.Ser = 'C' AND "
                   "C.dsPublicoPrivado = 'I' AND C.nrDiaVenc = 30 AND C.cdRegiao = 1 AND C.cdCodigo = 1 AND C.dsLimCredito > 0"),
            2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM admCartao A JOIN Pessoa P ON P.cdPessoa = A.cdPessoa WHERE P.dsAtivo = 'S'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Cartao C JOIN admCartao A ON A.cdPessoa = C.idADM JOIN Pessoa P ON P.cdPessoa = C.cdPessoa "
                   "WHERE (P.nmPessoa = 'REDECARD' AND C.cdRede > 0) OR (P.nmPessoa = 'CIELO' AND C.cdRede = 0)"),
            2);
  // In SQL a comparison with NULL is not true, so <> '' rejects a missing branch or account as
  // well as an empty one.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM BancoBoleto A JOIN Banco B ON B.cdBanco = A.cdBanco WHERE A.semRegistro = 1 AND "
                   "A.cdAgencia <> '' AND A.ContaCorrente <> ''"),
            1);
}

TEST_P(PrimeiroUso, DemonstrationServiceIsReadyForAServiceNote) {
  esquema::criarDadosDemonstracao(conn());
  esquema::criarServicoDemonstracao(conn(), "123456");
  EXPECT_EQ(conn().query("SELECT IEMunicipal FROM configuracao").scalar().toString(), "123456");
  // The five demonstration products hold codes 1 to 5, and the service takes 6. Its item type 09
  // has to be in the list for the look-up to return it.
  auto q = esquema::VND_Consultar_Produto_Quelvar(conn(), "6", 3, "00,01,04,09,", "S");
  ASSERT_TRUE(q.next());
  // For a service cdClassificacaoFiscal points to clServico, not to ClFiscal, so the join goes
  // there to reach class 1401.
  EXPECT_EQ(conn().query("SELECT S.cdClassificacao FROM Produto P JOIN clServico S ON S.cdCodigo = P.cdClassificacaoFiscal "
                         "WHERE P.cdProduto = 6 AND P.dsTIPO_ITEM = '09' AND P.dsDadosExemplo = 'S'").scalar().toString(),
            "1401");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM CNAE WHERE dsFlag = 1"), 2);
}

QUELVAR_BOTH_DATABASES(PrimeiroUso);

}  // namespace
