#include "LoginTestSupport.h"

#include "app/login/CertificadoLogin.h"
#include "app/login/ServicosLoginIndisponiveis.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/core/DataBr.h"

namespace {

using ui::Button;

class CertificadoTest : public ::testing::Test {
protected:
  void SetUp() override {
    logintest::garantirAplicacao();
    // Points the program's settings at a temporary folder, so the flags written by a test do not
    // touch the real ones. It is set before any settings object is created.
    qputenv("QUELVAR_HOME", pasta.path().toUtf8());
    cfg.vTipoNF = "1";
    cfg.dllEnvio = 2;
    cfg.vDataBanco = "10/03/2026";
    cfg.CNPJ_Emitente = "11.222.333/0001-81";
    // Only the first eight digits of a CNPJ identify the company. 11222333 agrees with the issuer
    // once its punctuation is ignored, although branch and check digits differ.
    falsos.cnpjCertificado = "11222333000262"; // another branch of the same company
    s = falsos.servicos(tela);
  }
  void TearDown() override { qunsetenv("QUELVAR_HOME"); }
  // Builds a new settings object each time, so it sees flags that the test has just saved through
  // another one.
  bool verificar() { return verificarCertificadoDigital(cfg, s, ConfiguracaoVandrel()); }

  QTemporaryDir pasta;
  ui::testing::ScriptedMessageService roteiro;
  logintest::TelaFalsa tela;
  logintest::ServicosFalsos falsos;
  ServicosLogin s;
  TConfiguracaoPrincipal cfg;
};

TEST_F(CertificadoTest, ExpiryDays) {
  // Days are counted from vDataBanco, 10 March, and not from today: 21 left in March plus 20 in
  // April make 41, which needs no warning.
  falsos.validade = "2026-04-20"; // 41 days
  EXPECT_TRUE(verificar());
  // The date may also come day first with dashes and a time. Ten days ahead gives a warning, yet
  // the check still passes.
  falsos.validade = "20-03-2026 10:00:00";
  roteiro.expectMessage(Button::Ok).textContains("Faltam 10 dia(s) para o CERTIFICADO DIGITAL expirar!").icon(ui::Icon::Warning);
  EXPECT_TRUE(verificar());
  // A certificate that ends on the current day already counts as expired and fails the check.
  falsos.validade = "10/03/2026";
  roteiro.expectMessage(Button::Ok).textContains("Seu certificado digital expirou!");
  EXPECT_FALSE(verificar());
}

TEST_F(CertificadoTest, CertificateOfAnotherCompanyOrMissing) {
  falsos.validade = "20/12/2026";
  // These first eight digits belong to another company, so the check fails even though the date is
  // good.
  falsos.cnpjCertificado = "99888777000100";
  roteiro.expectMessage(Button::Ok).text("CNPJ do certificado digital difere do CNPJ do emitente.");
  EXPECT_FALSE(verificar());
  falsos.validade.clear(); // no usable certificate: the facade raises
  roteiro.expectMessage(Button::Ok).textContains(QString::fromUtf8("expirou ou não foi encontrado"));
  EXPECT_FALSE(verificar());
}

TEST_F(CertificadoTest, SwitchedOffOrNoNotesSkipTheCheck) {
  ConfiguracaoVandrel().gravarUsoCertificado(false);
  EXPECT_TRUE(verificar());
  ConfiguracaoVandrel().gravar("usaCertificadoDigital", "flag", "nao"); // the comparison is exact
  // The missing certificate proves that the check runs again: "nao" did not switch it off.
  falsos.validade.clear();
  roteiro.expectMessage(Button::Ok).textContains("expirou");
  EXPECT_FALSE(verificar());
  // With this note type the check passes without a message, although the certificate is still
  // missing.
  cfg.vTipoNF = "0";
  EXPECT_TRUE(verificar());
}

TEST_F(CertificadoTest, ClosedComponentVersion) {
  // Setting 1 selects the closed component, whose version is compared as well; the fakes' initial
  // version is accepted.
  cfg.dllEnvio = 1;
  falsos.validade = "20/12/2026";
  EXPECT_TRUE(verificar());
  falsos.versao = "v4.0.8";
  roteiro.expectMessage(Button::Ok).textContains(QString::fromUtf8("(v4.0.8) não é compatível com a do Quelvar (v4.0.9 beta)."));
  EXPECT_FALSE(verificar());
  // The version is still the refused one, but only the certificate message appears, so the
  // certificate is examined first.
  falsos.resultadoCertificado = "Erro 6006";
  roteiro.expectMessage(Button::Ok).textContains(QString::fromUtf8("expirou ou não foi encontrado"));
  EXPECT_FALSE(verificar());
}

// The closed component's stand-in opens the named certificate at the login, also when the check is
// skipped, so that its password is asked before the first note is signed; the NF-e component chooses its own.
TEST_F(CertificadoTest, ClosedComponentOpensTheNamedCertificateAtLogin) {
  // Never opened, as none of the three cases below reaches the database.
  db::Connection semBanco;
  cfg.dllEnvio = 1;
  cfg.vTipoNF = "0";
  cfg.vCertificado = "EMPRESA TESTE LTDA";
  escolherCertificadoSeFaltar(semBanco, cfg, s, ConfiguracaoVandrel());
  EXPECT_EQ(falsos.chamadas, (QStringList{"certificadoFechado EMPRESA TESTE LTDA"}));
  // Cleared so that the next check sees only the calls of the next case.
  falsos.chamadas.clear();
  cfg.vCertificado.clear();
  escolherCertificadoSeFaltar(semBanco, cfg, s, ConfiguracaoVandrel());
  EXPECT_TRUE(falsos.chamadas.isEmpty());
  // With the other component and a serial number already configured, the name alone does not cause
  // a certificate to be opened.
  cfg.dllEnvio = 2;
  cfg.numeroSerieCertificado = "SERIE-1";
  cfg.vCertificado = "EMPRESA TESTE LTDA";
  escolherCertificadoSeFaltar(semBanco, cfg, s, ConfiguracaoVandrel());
  EXPECT_TRUE(falsos.chamadas.isEmpty());
}

TEST_F(CertificadoTest, NoCertificateConfiguredIsAnnounced) {
  roteiro.expectMessage(Button::Ok)
      .text(QString::fromUtf8("Nenhum certificado digital encontrado. Não será possível emitir notas fiscais."))
      .caption(QString::fromUtf8("Entre en contato com a Vandrel Informática"));
  // SetUp names no certificate, so the announcement is due; the callback discards the text it is
  // given.
  verificarPresencaCertificado(cfg, s, [](const QString &) {});
}

TEST_F(CertificadoTest, StandInsSayTheFunctionIsNotAvailable) {
  ServicosLoginIndisponiveis indisponiveis;
  ServicosLogin so;
  so.tela = &tela;
  indisponiveis.completar(so);
  // One message is queued for two calls: both return false, but only the first tells the user.
  roteiro.expectMessage(Button::Ok).textContains(QString::fromUtf8("função ainda não disponível"));
  EXPECT_FALSE(so.componentes->configurarArquivos(ComponenteFiscal::FxNFe));
  EXPECT_FALSE(so.componentes->configurarGeral(ComponenteFiscal::FxNFe, "", "")); // told once
  EXPECT_EQ(so.caixa, nullptr); // the cash opening is real: nothing stands in for it
  falsos.validade = "20/12/2026";
  roteiro.expectMessage(Button::Ok).textContains("expirou ou não foi encontrado"); // never a pretended certificate
  // The valid date above belongs to the fakes, which are not part of these services, so it must
  // have no effect.
  EXPECT_FALSE(verificarCertificadoDigital(cfg, so, ConfiguracaoVandrel()));
}

} // namespace
