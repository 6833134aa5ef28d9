/*
 * Checks the store-level reads and the audit write of TNEGLoja and TDAOLoja against a live
 * connection. Each test writes its rows with plain SQL and reads them back through the static
 * getters on the same conn(), so the expectations cover null columns and missing rows as well as
 * good data. For the company flag and the person name, the NEG getter returns upper case where the
 * DAO getter returns the text as stored.
 */
#include "DominioTestSupport.h"
#include "domain/neg/NEGLoja.h"

namespace {

class Loja : public testdominio::BancoComDados {};

// Stock moves unless the flag says otherwise: a CFOP with no row and one with a null flag both
// give true, and only a stored 0 gives false.
TEST_P(Loja, StockFlagOfACfop) {
  exec("INSERT INTO CFOP (cdCFOP, FL_AlterarEstoque) VALUES ('9001', NULL)");
  exec("INSERT INTO CFOP (cdCFOP, FL_AlterarEstoque) VALUES ('9002', 0)");
  EXPECT_TRUE(TNEGLoja::getAlterarEstoque(conn(), "0000"));  // no row
  EXPECT_TRUE(TNEGLoja::getAlterarEstoque(conn(), "9001"));  // null flag
  EXPECT_FALSE(TNEGLoja::getAlterarEstoque(conn(), "9002"));
  EXPECT_FALSE(TNEGLoja::getAlterarEstoque(conn(), "5915"));  // reference row: no stock
  // 5102 would give true even without a row, so it is 5915 that shows the reference rows are
  // loaded.
  EXPECT_TRUE(TNEGLoja::getAlterarEstoque(conn(), "5102"));
}

TEST_P(Loja, ConfigurationValues) {
  // Must run before the UPDATE, while the column is still null; afterwards the same getter returns
  // 1.25.
  EXPECT_TRUE(TNEGLoja::getConfiguracaoAliqCreditoSimples(conn()).isZero());  // null column
  exec("UPDATE configuracao SET campo_19 = 'chave x', dsCGC = '11222333000181', BsCalcICMSSubst = 1.25, "
       "aliqIcmsSimples = 2.5, NrCustoFixo = 3, NrOutrosImpostos = 4.5, dsEmail = 'loja@exemplo.com.br', "
       "dsRazaoSocial = 'LOJA', ordemImpressaoPreVenda = 2");
  EXPECT_EQ(TNEGLoja::getFlagEmpresaConfiguracao(conn()), "CHAVE X");
  EXPECT_EQ(TDAOLoja::getFlagEmpresaConfiguracao(conn()), "chave x");
  EXPECT_EQ(TNEGLoja::getCongiguracaoCNPJ(conn()), "11222333000181");
  // raw() counts ten-thousandths, so 1.25 reads as 12500 and the 4.5 below as 45000.
  EXPECT_EQ(TNEGLoja::getConfiguracaoAliqCreditoSimples(conn()).raw(), 12500);
  EXPECT_DOUBLE_EQ(TNEGLoja::getConfiguracaoAliqIcmsSimples(conn()), 2.5);
  EXPECT_EQ(TNEGLoja::getConfiguracaoCustoFixo(conn()), Currency::fromInt(3));
  EXPECT_EQ(TNEGLoja::getConfiguracaoImpostosFederais(conn()).raw(), 45000);
  EXPECT_EQ(TNEGLoja::getConfiguracaoEnderecoEmail(conn()), "loja@exemplo.com.br");
  EXPECT_EQ(TNEGLoja::getRazaoSocialConfiguracao(conn()), "LOJA");
  EXPECT_EQ(TNEGLoja::getConfiguracaoOrdemImpressaoPreVenda(conn()), 2);
}

TEST_P(Loja, StoreAddress) {
  struct {
    const char* municipio;
    int esperado;
  } const casos[] = {{"3550308", 3550308}, {"", -1}, {"abc", -1}};
  // The municipality is stored as text and read as a number. Text that is no number, empty or
  // "abc", gives -1 in both cdMunicipio and cdCidade.
  for (const auto& c : casos) {
    auto q = conn().query("UPDATE configuracao SET Codigo_Municipio = :m, dsLogradouro = 'rua a', dsCidade = 'são paulo'");
    q.bind("m", c.municipio).exec();
    const auto e = TNEGLoja::getConfiguracaoEndereco(conn());
    EXPECT_EQ(e->cdMunicipio, c.esperado) << c.municipio;
    EXPECT_EQ(e->cdCidade, c.esperado);
    EXPECT_EQ(e->nmLogradouro, "RUA A");
    EXPECT_EQ(e->dsCidade, QString::fromUtf8("SÃO PAULO"));
  }
  // Without a configuration row the getter still returns an object that can be dereferenced. Its
  // code is then 0, not the -1 of an unreadable text.
  exec("DELETE FROM configuracao");
  const auto vazio = TNEGLoja::getConfiguracaoEndereco(conn());
  EXPECT_TRUE(vazio->nmLogradouro.isEmpty());
  EXPECT_EQ(vazio->cdMunicipio, 0);
}

TEST_P(Loja, PersonName) {
  pessoa(5, "joão da silva");
  EXPECT_EQ(TDAOLoja::getNomePessoa(conn(), 5), QString::fromUtf8("joão da silva"));
  EXPECT_EQ(TNEGLoja::getNomePessoa(conn(), 5), QString::fromUtf8("JOÃO DA SILVA"));
  EXPECT_EQ(TNEGLoja::getNomePessoa(conn(), 6), "");
}

TEST_P(Loja, ServerDateAndTimeAsText) {
  const QString data = TDAOLoja::vdata_banco(conn());
  const QString hora = TDAOLoja::vHora_banco(conn());
  EXPECT_TRUE(QDate::fromString(data, "dd/MM/yyyy").isValid()) << data.toStdString();
  EXPECT_TRUE(QTime::fromString(hora, "HH:mm:ss").isValid()) << hora.toStdString();
}

TEST_P(Loja, AuditRowCutsItsTexts) {
  // Overlong texts are cut rather than refused: 60 letters come back as 50 and 15 digits as 12.
  TNEGLoja::SalvaLogEventos(conn(), QString(60, 'E'), QString(15, '1'), "DOC", 12.5, 3, "18");
  auto q = conn().query("SELECT dsEvento, dsLancamento, dsDocumento, vlValor, cdUsuario, cdOpcao, dtEvento, hrEvento "
                        "FROM LogEventos");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text("dsEvento"), QString(50, 'E'));
  EXPECT_EQ(q.text("dsLancamento"), QString(12, '1'));
  EXPECT_DOUBLE_EQ(q.real("vlValor"), 12.5);
  EXPECT_EQ(q.integer("cdUsuario"), 3);
  EXPECT_EQ(q.text("cdOpcao"), "18");
  EXPECT_EQ(q.date("dtEvento").toString("dd/MM/yyyy"), TDAOLoja::vdata_banco(conn()));
  EXPECT_EQ(q.text("hrEvento").size(), 8);
}

QUELVAR_BOTH_DATABASES(Loja);

}  // namespace
