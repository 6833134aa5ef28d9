// The login's real NF-e component and certificate: the installation's PKCS#12 files, the password asked
// once and kept encrypted, the expiry and company checks on a real certificate, the set-up steps.
#include "LoginTestSupport.h"

#include "app/login/CertificadoLogin.h"
#include "app/login/ServicosLoginIndisponiveis.h"
#include "app/login/principal/ComponentesFiscaisLogin.h"
#include "testsupport/https/TestPki.h"
#include "platform/crypto/CertificateStore.h"
#include "platform/core/ConfiguracaoVandrel.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using quelvar::testsupport::TestPki;
using ui::Button;

// One TestPki is built at the first call and then shared by the tests of this process, so the
// certificates they issue come from the same instance.
TestPki &pki() {
  static TestPki p;
  return p;
}

// Each test gets its own temporary installation folder, scripted dialogues and component. The
// members are built in the order they are declared: pasta and indisponiveis must stay above
// componentes, whose initialiser uses both.
class ComponentesFiscaisTest : public ::testing::Test {
protected:
  void SetUp() override {
    logintest::garantirAplicacao();
    qputenv("QUELVAR_HOME", pasta.path().toUtf8());
    cfg.vTipoNF = "1";
    // 2 is the back-end that textoDoAmbiente shows as "Fx"; 1 is the other one, "Flex".
    cfg.dllEnvio = 2;
    // The certificates are issued with a validity counted in days from now, so a fixed date here
    // would drift away from them and spoil the day counts.
    cfg.vDataBanco = QDate::currentDate().toString("dd/MM/yyyy");
    // Punctuated on purpose: the certificates carry the bare digits 11222333000181, and the
    // company check must still find them equal.
    cfg.CNPJ_Emitente = "11.222.333/0001-81";
    s.tela = &tela;
    s.componentes = &componentes;
    // The same object answers for both the component and the certificate. ServicosLogin holds
    // plain pointers, so a test that swaps in another component must change both and keep that
    // object alive until the check has returned.
    s.certificado = &componentes;
    indisponiveis.completar(s);
  }
  // The variable belongs to the process, not to the fixture; left set, it would point later tests
  // at a folder already removed.
  void TearDown() override { qunsetenv("QUELVAR_HOME"); }

  // An A1 file of the company in the installation's folder.
  TestPki::Issued instalar(const QString &nome, TestPki::ClientRequest pedido = {}) {
    // A default request gives a certificate of CNPJ 11222333000181, which opens with the password
    // 1234. Expiry and company cases pass their own request.
    TestPki::Issued c = pki().issueClient(pedido);
    // The folder is asked of CertificadoInstalacao rather than spelled out, so the file lands
    // where the component looks for it.
    TestPki::write(QDir(CertificadoInstalacao(pasta.path()).pasta()).filePath(nome), c.pfx);
    return c;
  }
  // Does the login's two steps in their order: the component is told the configured serial, then
  // the check runs on it. False means the login may not go on.
  bool verificar() {
    componentes.configurarCertificado(ComponenteFiscal::FxNFe, cfg.numeroSerieCertificado);
    return verificarCertificadoDigital(cfg, s, ConfiguracaoVandrel());
  }
  QString instalacaoIni() {
    QFile f(pasta.filePath("Instalacao.ini"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
  }

  QTemporaryDir pasta;
  ui::testing::ScriptedMessageService roteiro;
  logintest::TelaFalsa tela;
  ServicosLoginIndisponiveis indisponiveis;
  ComponentesFiscaisLogin componentes{pasta.path(), indisponiveis};
  ServicosLogin s;
  TConfiguracaoPrincipal cfg;
};

TEST_F(ComponentesFiscaisTest, NoCertificateFileIsToldAndNothingIsChosen) {
  ASSERT_TRUE(QDir().mkpath(pasta.filePath("Certificados"))); // made by the shop, open to all
  // In Qt's permission flags the hex digits stand for owner, user, group and others, so 0x7755
  // lets group and others read and enter the folder.
  QFile::setPermissions(pasta.filePath("Certificados"), QFileDevice::Permissions(0x7755));
  roteiro.expectMessage(Button::Ok).textContains("Nenhum certificado digital (arquivo .pfx ou .p12) na pasta");
  EXPECT_EQ(componentes.SelecionarCertificado(), QString());
  // The mask 0x0077 keeps just the group and others digits: a folder that started as 0x7755 must
  // have lost both 5s by now.
  EXPECT_EQ(QFileInfo(CertificadoInstalacao(pasta.path()).pasta()).permissions() & 0x0077, QFileDevice::Permissions());
  // Nothing chosen: the check says the certificate is missing and the program ends.
  roteiro.expectMessage(Button::Ok).textContains(QString::fromUtf8("expirou ou não foi encontrado"));
  EXPECT_FALSE(verificar());
}

TEST_F(ComponentesFiscaisTest, PasswordAskedUntilItOpensThenKeptEncryptedAndTheCheckPasses) {
  const TestPki::Issued c = instalar("empresa.pfx");
  // The expectations are scripted in the order the dialogues must appear: a wrong password, its
  // refusal, then the question again. The password echo is checked each time, so typed text is not
  // shown.
  roteiro.expectInput(QString("errada")).echo(ui::Echo::Password).caption("Certificado digital");
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8("A senha informada não abre nenhum certificado da pasta."));
  roteiro.expectInput(QString("1234")).echo(ui::Echo::Password);
  const QString serie = componentes.SelecionarCertificado();
  // Confirms that every scripted dialogue was really used, before the results are looked at.
  roteiro.verify();
  // Both sides are normalised first, so a difference in how the serial is written does not count
  // as a different certificate.
  EXPECT_EQ(quelvar::crypto::CertificateStore::normalizedSerial(serie), quelvar::crypto::CertificateStore::normalizedSerial(c.serial));
  const QString ini = instalacaoIni();
  EXPECT_TRUE(ini.contains("Senha=enc1:")) << ini.toStdString();
  // No value holds the password in clear (the encrypted text may hold those digits by chance).
  for (const QString& linha : ini.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
    EXPECT_FALSE(linha.endsWith(QStringLiteral("=1234")) || linha.endsWith(QStringLiteral(":1234"))) << linha.toStdString();
  // Same mask as for the certificate folder: the file that holds the encrypted password gives no
  // rights to group or others.
  EXPECT_EQ(QFileInfo(pasta.filePath("Instalacao.ini")).permissions() & 0x0077, QFileDevice::Permissions());

  // The next login (a new component) opens it with the kept password, asking nothing.
  ComponentesFiscaisLogin outra{pasta.path(), indisponiveis};
  // Both pointers move to the new component; left on the old one, the check would use the object
  // that has already been given the password and would prove nothing about the kept one.
  s.componentes = &outra;
  s.certificado = &outra;
  cfg.numeroSerieCertificado = serie;
  outra.configurarCertificado(ComponenteFiscal::FxNFe, serie);
  EXPECT_TRUE(verificarCertificadoDigital(cfg, s, ConfiguracaoVandrel()));
  EXPECT_EQ(outra.getCNPJCertificado(), "11222333000181");
}

TEST_F(ComponentesFiscaisTest, ExpiryAndCompanyOfTheRealCertificate) {
  struct Caso {
    const char *nome;
    // Days from today to the end of validity; a negative number is a certificate that has already
    // expired.
    int validoAte;
    const char *cnpj;
    const char *mensagem; // nullptr: none
    bool passa;
  };
  // The issuer is 11222333000181. Branch 11222333000262 shares the first eight digits, 11222333,
  // and passes; 99888777000100 does not and is refused. Ten days left brings a warning but lets
  // the login go on, while -1 stops it.
  const Caso casos[] = {
      {"um ano", 365, "11222333000181", nullptr, true},
      {"outra filial", 365, "11222333000262", nullptr, true},
      {"dez dias", 10, "11222333000181", "Faltam 10 dia(s) para o CERTIFICADO DIGITAL expirar!", true},
      {"vencido", -1, "11222333000181", "Seu certificado digital expirou!", false},
      {"outra empresa", 365, "99888777000100", "CNPJ do certificado digital difere do CNPJ do emitente.", false},
  };
  for (const Caso &k : casos) {
    SCOPED_TRACE(k.nome);
    // Clears out the previous case's certificate, so that the one issued below is the sole
    // candidate.
    QDir(CertificadoInstalacao(pasta.path()).pasta()).removeRecursively();
    TestPki::ClientRequest pedido;
    pedido.cnpj = k.cnpj;
    pedido.validToDays = k.validoAte;
    // Starting 30 days back keeps the period well formed in the expired case too: it runs from day
    // -30 to day -1.
    pedido.validFromDays = -30;
    const TestPki::Issued c = instalar("a1.p12", pedido);
    // With the password stored beforehand no question is due, so the expiry or company message is
    // the one dialogue a case may script.
    CertificadoInstalacao(pasta.path()).gravarSenha("1234");
    // A fresh component for each case, so no certificate opened in an earlier pass can answer for
    // this one.
    ComponentesFiscaisLogin nova{pasta.path(), indisponiveis};
    s.componentes = &nova;
    s.certificado = &nova;
    cfg.numeroSerieCertificado = c.serial;
    if (k.mensagem) roteiro.expectMessage(Button::Ok).textContains(QString::fromUtf8(k.mensagem));
    nova.configurarCertificado(ComponenteFiscal::FxNFe, c.serial);
    EXPECT_EQ(verificarCertificadoDigital(cfg, s, ConfiguracaoVandrel()), k.passa);
    roteiro.verify();
  }
}

TEST_F(ComponentesFiscaisTest, SetUpOfTheComponentAndItsDanfe) {
  const QString esquemas = pasta.filePath("FxDFe/Schemas/NFe");
  // The first call finds no schema folder: it must name the full path and return false. The same
  // call succeeds once the folder is made, with no further message.
  roteiro.expectMessage(Button::Ok).caption(QString::fromUtf8("A pasta não encontrada")).text(QString::fromUtf8("A pasta não encontrada:\n") + QDir::toNativeSeparators(esquemas));
  EXPECT_FALSE(componentes.configurarArquivos(ComponenteFiscal::FxNFe));
  ASSERT_TRUE(QDir().mkpath(esquemas));
  EXPECT_TRUE(componentes.configurarArquivos(ComponenteFiscal::FxNFe));
  // Compared as absolute paths, so a trailing separator makes no difference.
  EXPECT_EQ(QDir(componentes.FxNFe.Configuracoes()->Arquivos()->PathSchemas()).absolutePath(), QDir(esquemas).absolutePath());

  // A reference into the live component: each configurarWebService below is seen through it
  // without fetching the settings again.
  TWebServicesConf &w = *componentes.FxNFe.Configuracoes()->WebServices();
  // The second argument is the emission mode: "6" ends in production and "2" in homologation.
  EXPECT_TRUE(componentes.configurarWebService(ComponenteFiscal::FxNFe, "6", "proxy.loja", "", "u", "p", "SE", "28"));
  EXPECT_EQ(w.Ambiente, TpcnTipoAmbiente::taProducao);
  EXPECT_EQ(w.UF(), "SE");
  EXPECT_EQ(w.ProxyHost(), "proxy.loja");
  EXPECT_TRUE(componentes.configurarWebService(ComponenteFiscal::FxNFe, "7", "", "", "", "", "SE", "28"));
  EXPECT_EQ(w.Ambiente, TpcnTipoAmbiente::taProducao); // SVC-RS keeps the environment
  EXPECT_TRUE(componentes.configurarWebService(ComponenteFiscal::FxNFe, "2", "", "", "", "", "SE", "28"));
  EXPECT_EQ(w.Ambiente, TpcnTipoAmbiente::taHomologacao);

  componentes.definirCSC("000001", "CSC-DA-LOJA");
  EXPECT_EQ(componentes.FxNFe.Configuracoes()->Geral()->IdCSC(), "000001");
  EXPECT_EQ(componentes.FxNFe.Configuracoes()->Geral()->CSC(), "CSC-DA-LOJA");

  EXPECT_TRUE(componentes.configurarDanfNFe(QString(), 4, 3));
  // With 4 and 3 passed, MaskqCom has two decimals and MaskvUnCom three, so the 4 does not become
  // four zeros in either mask.
  EXPECT_EQ(componentes.FxNFeDANFeRL.CasasDecimais.MaskqCom, "0.00");
  EXPECT_EQ(componentes.FxNFeDANFeRL.CasasDecimais.MaskvUnCom, "0.000");
  EXPECT_TRUE(componentes.FxNFeDANFeRL.ImprimeCodigoEan);
  EXPECT_TRUE(componentes.FxNFeDANFeRL.LogoemCima);
  EXPECT_EQ(componentes.FxNFeDANFeRL.Fonte.TamanhoFonteInformacoesComplementares, 6);
  EXPECT_EQ(componentes.FxNFeDANFeRL.LarguraCodProd, 58);
  // Just the end of the path is compared, since what comes before it depends on the installation.
  EXPECT_TRUE(componentes.FxNFeDANFeRL.PathPDF().endsWith(QString::fromUtf8("Nota Fiscal Eletrônica/Reimpressão/pdf/")));
  EXPECT_EQ(componentes.FxNFe.DANFE(), &componentes.FxNFeDANFeRL);
  // This test has not yet written a form to "Vandrel.ini", so portrait is what a station without
  // the setting gets.
  EXPECT_EQ(componentes.FxNFeDANFeRL.TipoDANFE(), TpcnTipoImpressao::tiRetrato);
  // The station's "Vandrel.ini" chooses the form; an unknown code keeps the portrait.
  const struct {
    const char *codigo;
    TpcnTipoImpressao tipo;
  } formas[] = {{"2", TpcnTipoImpressao::tiPaisagem}, {"3", TpcnTipoImpressao::tiSimplificado},
                {"4", TpcnTipoImpressao::tiRetrato}, {"1", TpcnTipoImpressao::tiRetrato}};
  // The same component is set up again on each pass, so the form must be replaced and not merely
  // filled in: after "3" leaves it simplified, code "4" has to bring it back to portrait.
  for (const auto &f : formas) {
    ConfiguracaoVandrel(pasta.filePath("Vandrel.ini")).gravar(QStringLiteral("DANFE"), QStringLiteral("tipo"), f.codigo);
    EXPECT_TRUE(componentes.configurarDanfNFe(QString(), 2, 2));
    EXPECT_EQ(componentes.FxNFeDANFeRL.TipoDANFE(), f.tipo) << f.codigo;
    TConfiguracaoPrincipal lida;
    // The login reads the same key into its own settings; both readers must agree on each code,
    // the unknown one included.
    lerConfiguracoesVandrel(ConfiguracaoVandrel(pasta.filePath("Vandrel.ini")), lida);
    EXPECT_EQ(lida.tipoDANFE, f.tipo) << f.codigo;
  }
  // Comes after the loop because it replaces the printer that configurarDanfNFe attached to the
  // component.
  componentes.usarDanfceA4();
  EXPECT_EQ(componentes.FxNFe.DANFE(), &componentes.FxNFeDANFCeFortesA4);

}

// The GNRE's settings (homologation only): its schema folder must exist, though it is saved and split
// by month either way; the environment follows the NF-e's rule.
TEST_F(ComponentesFiscaisTest, SetUpOfTheGNReComponent) {
  EXPECT_TRUE(componentes.possui(ComponenteFiscal::FxGNRe));
  EXPECT_TRUE(componentes.possui(ComponenteFiscal::FxNFe));
  const ConfiguracoesGNRe &g = componentes.GNRe.Configuracoes;
  const QString esquemas = pasta.filePath("FxDFe/Schemas/GNRe");
  roteiro.expectMessage(Button::Ok).caption(QString::fromUtf8("A pasta não encontrada")).text(QString::fromUtf8("A pasta não encontrada:\n") + QDir::toNativeSeparators(esquemas));
  EXPECT_FALSE(componentes.configurarArquivos(ComponenteFiscal::FxGNRe));
  // A refused set-up leaves the path empty instead of pointing at a folder that does not exist.
  EXPECT_TRUE(g.Arquivos.PathSchemas.isEmpty());
  EXPECT_TRUE(g.Arquivos.Salvar && g.Arquivos.SepararPorMes);
  ASSERT_TRUE(QDir().mkpath(esquemas));
  EXPECT_TRUE(componentes.configurarArquivos(ComponenteFiscal::FxGNRe));
  EXPECT_EQ(g.Arquivos.PathSchemas, esquemas);

  // No certificate file was installed in this test, so true here means the serial was recorded,
  // not that a certificate was opened.
  EXPECT_TRUE(componentes.configurarCertificado(ComponenteFiscal::FxGNRe, "0A1B2C"));
  EXPECT_EQ(g.Certificados.NumeroSerie, "0A1B2C");
  EXPECT_TRUE(componentes.configurarGeral(ComponenteFiscal::FxGNRe, "000001", "CSC"));
  EXPECT_TRUE(g.Geral.Salvar && g.Geral.RetirarAcentos && g.Geral.ExibirErroSchema);
  EXPECT_EQ(g.Geral.FormaEmissao, TpcnTipoEmissao::teNormal);
  EXPECT_EQ(g.Geral.VersaoDF, TVersaoGNRE::ve200);

  EXPECT_TRUE(componentes.configurarWebService(ComponenteFiscal::FxGNRe, "2", "proxy.loja", "", "u", "p", "SE", "28"));
  EXPECT_EQ(g.WebServices.Ambiente, TpcnTipoAmbiente::taHomologacao);
  EXPECT_EQ(g.WebServices.UF, "SE");
  EXPECT_EQ(g.WebServices.ProxyHost, "proxy.loja");
  EXPECT_EQ(g.WebServices.ProxyUser, "u");
  // Run while the environment is homologation, so that keeping it can be told apart from a switch
  // to production, which "6" then makes.
  EXPECT_TRUE(componentes.configurarWebService(ComponenteFiscal::FxGNRe, "7", "", "", "", "", "SE", "28"));
  EXPECT_EQ(g.WebServices.Ambiente, TpcnTipoAmbiente::taHomologacao);  // a contingency mode keeps it
  EXPECT_TRUE(componentes.configurarWebService(ComponenteFiscal::FxGNRe, "6", "", "", "", "", "SE", "28"));
  EXPECT_EQ(g.WebServices.Ambiente, TpcnTipoAmbiente::taProducao);
  // The NF-e component's own settings are untouched.
  EXPECT_TRUE(componentes.FxNFe.Configuracoes()->WebServices()->ProxyHost().isEmpty());
}

TEST_F(ComponentesFiscaisTest, SetUpOfTheNFSeComponentLoadsTheMunicipality) {
  using namespace quelvar::nfse;
  TFxNFSe &nfse = componentes.NFSe.FxNFSe;
  EXPECT_TRUE(componentes.possui(ComponenteFiscal::FxNFSe));
  // The main form's DANFS-e printer is the component's, previewed before printing.
  EXPECT_EQ(nfse.DANFSE(), &componentes.NFSe.DANFSe);
  EXPECT_TRUE(componentes.NFSe.DANFSe.MostraPreview);
  EXPECT_EQ(componentes.NFSe.DANFSe.TamanhoFonte, 6);
  roteiro.expectMessage(Button::Ok).caption("A pasta não encontrada").textContains("Schemas");
  // Neither the schemas nor the tables exist yet, so the set-up stops with its message. The
  // folders and tables made next are what the second call needs.
  EXPECT_FALSE(componentes.configurarFxNFSeArquivos("12-2026", "ELv2"));

  const QString tabelas = pasta.filePath("FxDFe/Ini/NFSe/ArqINI");
  ASSERT_TRUE(QDir().mkpath(tabelas));
  ASSERT_TRUE(QDir().mkpath(pasta.filePath("FxDFe/Schemas/NFSe/ELv2")));
  for (const char *f : {"Cidades.ini", "ELv2.ini"})
    ASSERT_TRUE(QFile::copy(QString(QUELVAR_NFSE_ARQINI "/") + f, QDir(tabelas).filePath(f)));
  EXPECT_TRUE(componentes.configurarFxNFSeArquivos("12-2026", "ELv2"));
  const TArquivosConfNFSe &a = *nfse.Configuracoes()->Arquivos();
  // Just the beginning is fixed; the component may add a deeper folder to it.
  EXPECT_TRUE(a.PathSchemas().startsWith(pasta.filePath("FxDFe/Schemas/NFSe/ELv2")));
  // The month passed in, "12-2026", becomes the last folder of both paths, with the RPS files kept
  // in a branch of their own.
  EXPECT_EQ(a.PathNFSe, pasta.filePath("Nota Fiscal de Servico/12-2026"));
  EXPECT_EQ(a.PathGer, pasta.filePath("Nota Fiscal de Servico/RPS/12-2026"));
  EXPECT_TRUE(a.TabServicosExt);

  // A municipality code with no entry is refused. 1100205 is then accepted and leads to the ELv2
  // provider, whose table was copied above.
  EXPECT_FALSE(componentes.configurarFxNFSeGeral("9999999", "11222333000181", "12345", "EMPRESA"));
  EXPECT_TRUE(componentes.configurarFxNFSeGeral("1100205", "11222333000181", "12345", "EMPRESA TESTE LTDA"));
  const TGeralConfNFSe &g = *nfse.Configuracoes()->Geral();
  EXPECT_EQ(g.Provedor(), TnfseProvedor::proELv2);
  EXPECT_EQ(g.Emitente().InscMun, "12345");
  EXPECT_FALSE(g.ConfigSoapAction().RecSincrono.isEmpty());
  EXPECT_TRUE(g.ConsultaLoteAposEnvio);

  EXPECT_TRUE(componentes.configurarWebService(ComponenteFiscal::FxNFSe, "2", "", "", "", "", "RO", "11"));
  EXPECT_EQ(nfse.Configuracoes()->WebServices()->Ambiente, TpcnTipoAmbiente::taHomologacao);
  EXPECT_EQ(nfse.Configuracoes()->WebServices()->UF(), "RO");
  EXPECT_TRUE(nfse.Configuracoes()->WebServices()->Visualizar);
  // As with the GNRE, the serial is recorded although no such certificate exists in the folder.
  EXPECT_TRUE(componentes.configurarCertificado(ComponenteFiscal::FxNFSe, "ABC123"));
  EXPECT_EQ(nfse.Configuracoes()->Certificados()->NumeroSerie(), "ABC123");
}

} // namespace
