// The station's certificate, CSC and services window, by keys and clicks on its shown fields: stored on a
// demonstration folder it leaves the demonstration, secrets kept only encrypted; refused input stores
// nothing.
#include "LoginTestSupport.h"

#include "app/login/principal/EstacaoFiscal.h"
#include "app/login/principal/JanelaConfiguracaoFiscal.h"
#include "app/login/principal/CertificadoInstalacao.h"
#include "platform/core/ArquivoIni.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "app/login/ServicosLoginIndisponiveis.h"
#include "app/login/principal/ComponenteNFSeLogin.h"
#include "app/login/principal/ComponentesFiscaisLogin.h"
#include "testsupport/https/SoftHsmToken.h"
#include "testsupport/https/TestPki.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using quelvar::testsupport::SoftHsmToken;
using quelvar::testsupport::TestPki;

const QString kCscDemonstracao = QStringLiteral("A3D5F1C7E9B2468013579BDF02468ACE1357");
const QString kCscLoja = QStringLiteral("LOJA0123456789ABCDEF");
const QByteArray kMunicipiosInstalados = "[3550308]\nHomologacao=https://nfe.prefeitura.sp.gov.br/ws/lotenfe.asmx\n";
const QByteArray kGinfesInstalado = "[URL_H]\nRecepcaoLoteRPS=https://homologacao.ginfes.com.br/ServiceGinfesImpl\n";

QByteArray ler(const QString &arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void gravar(const QString &arquivo, const QByteArray &conteudo) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(conteudo);
}

class ConfiguracaoFiscalTest : public logintest::BancoDoPrograma {
protected:
  void SetUp() override {
    logintest::BancoDoPrograma::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The demonstration as its authority leaves a folder: the mark, its certificate, addresses and trust.
    const QDir p(pastaPrograma());
    ArquivoIni marca(p.filePath("Demonstracao.ini"), ArquivoIni::Acesso::SomenteDono);
    marca.gravarTexto("Demonstracao", "CSC", kCscDemonstracao);
    marca.gravarTexto("Demonstracao", "IdToken", "1");
    TestPki::write(QDir(CertificadoInstalacao(pastaPrograma()).pasta()).filePath("a1.pfx"), pki.issueClient({}).pfx);
    gravar(p.filePath("FxNFeServicos.ini"), "[NFCe_SP_H]\nNfeAutorizacao_4.00=https://127.0.0.1:1/demo\n");
    gravar(p.filePath("autoridades.pem"), pki.caPem());
    ArquivoIni(p.filePath("Instalacao.ini"), ArquivoIni::Acesso::SomenteDono).gravarTexto("Certificado", "ArquivoCAs", p.filePath("autoridades.pem"));
    configurar(QStringLiteral("dsCSC = '%1', dsIdToken = '1', Campo_17 = '2', dsCGC = '11.222.333/0001-81'").arg(kCscDemonstracao));
    // ... and as its municipality leaves it: the NFS-e addresses pointed at it, kept as they were installed.
    ASSERT_TRUE(QDir().mkpath(p.filePath("prefeitura-simulada/instalados")));
    ASSERT_TRUE(QDir().mkpath(p.filePath("FxDFe/Ini/NFSe/ArqINI")));
    gravar(p.filePath("NFSeMunicipios.ini"), "[3550308]\nHomologacao=https://127.0.0.1:3/demo\n");
    gravar(p.filePath("prefeitura-simulada/instalados/NFSeMunicipios.ini"), kMunicipiosInstalados);
    gravar(p.filePath("FxDFe/Ini/NFSe/ArqINI/Ginfes.ini"), "[URL_H]\nRecepcaoLoteRPS=https://127.0.0.1:4/demo\n");
    gravar(p.filePath("prefeitura-simulada/instalados/Ginfes.ini"), kGinfesInstalado);
    // The shop's own: its A1 file, its service addresses and the authorities it trusts, outside the folder.
    loja = pki.issueClient({});
    TestPki::write(fora("empresa.pfx"), loja.pfx);
    gravar(fora("servicos.ini"), "[NFCe_SP_P]\nNfeAutorizacao_4.00=https://127.0.0.1:2/loja\n");
    gravar(fora("cas.pem"), pki.caPem());
    // What the login would refuse: expired yesterday, another company's, and a file that is no PKCS#12.
    TestPki::ClientRequest vencido;
    vencido.validFromDays = -400;
    vencido.validToDays = -1;
    TestPki::write(fora("vencido.pfx"), pki.issueClient(vencido).pfx);
    TestPki::ClientRequest outro;
    outro.cnpj = QStringLiteral("11444777000161");
    TestPki::write(fora("outro.pfx"), pki.issueClient(outro).pfx);
    gravar(fora("texto.pfx"), "-----BEGIN CERTIFICATE-----\nnão é um PKCS#12\n");
  }
  QString fora(const QString &nome) const { return m_pasta.path() + "/" + nome; }
  static void digitar(QLineEdit *campo, const QString &texto) {
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(campo, Qt::Key_Delete);
    QTest::keyClicks(campo, texto);
  }
  void preencher(JanelaConfiguracaoFiscal &j, const QString &senha, const QString &csc) {
    digitar(j.edtArquivoPFX, fora("empresa.pfx"));
    digitar(j.edtSenhaPFX, senha);
    digitar(j.edtIdCSC, "2");
    digitar(j.edtCSC, csc);
    j.cbxAmbiente->setFocus();
    QTest::keyClick(j.cbxAmbiente, Qt::Key_Up);  // "1 - Produção"
    digitar(j.edtArquivoServicos, fora("servicos.ini"));
    digitar(j.edtArquivoCAs, fora("cas.pem"));
  }
  QString coluna(const QString &nome) {
    return conn().query(QStringLiteral("SELECT %1 FROM configuracao WHERE cdConfiguracao = 1").arg(nome)).scalar().toString();
  }

  TestPki pki;
  TestPki::Issued loja;
  ui::testing::ScriptedMessageService roteiro;
};

TEST_P(ConfiguracaoFiscalTest, StoringTheShopsOwnChoiceLeavesTheDemonstration) {
  EstacaoFiscal estacao(pastaPrograma());
  JanelaConfiguracaoFiscal j(conn(), estacao);
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  EXPECT_TRUE(j.lblDemonstracao->isVisible());
  EXPECT_TRUE(j.rbA1->isChecked());
  // The demonstration's addresses and trust are not offered as the shop's.
  EXPECT_EQ(j.edtArquivoServicos->text(), "");
  EXPECT_EQ(j.edtArquivoCAs->text(), "");
  preencher(j, "1234", kCscLoja);
  digitar(j.edtUsuarioNFSe, "4321");
  digitar(j.edtSenhaNFSe, "portal#77");
  EXPECT_EQ(j.cbxAmbiente->currentText(), "1 - Produção");
  roteiro.expectMessage(ui::Button::Ok).text("Configuração gravada. A estação deixou a demonstração.");
  QTest::keyClick(&j, Qt::Key_F2);
  roteiro.verify();
  EXPECT_EQ(j.result(), QDialog::Accepted);

  const QDir p(pastaPrograma());
  EXPECT_FALSE(QFile::exists(p.filePath("Demonstracao.ini")));
  EXPECT_FALSE(QFile::exists(p.filePath("Certificados/a1.pfx")));
  EXPECT_FALSE(QFile::exists(p.filePath("autoridades.pem")));
  EXPECT_EQ(ler(p.filePath("Certificados/empresa.pfx")), loja.pfx);
  EXPECT_EQ(ler(p.filePath("FxNFeServicos.ini")), ler(fora("servicos.ini")));
  EXPECT_EQ(ler(p.filePath("NFSeMunicipios.ini")), kMunicipiosInstalados);
  EXPECT_EQ(ler(p.filePath("FxDFe/Ini/NFSe/ArqINI/Ginfes.ini")), kGinfesInstalado);
  EXPECT_FALSE(QFile::exists(p.filePath("prefeitura-simulada/instalados")));
  EXPECT_EQ(CertificadoInstalacao(pastaPrograma()).arquivoCAs(), fora("cas.pem"));
  EXPECT_EQ(CertificadoInstalacao(pastaPrograma()).senha(), "1234");
  EXPECT_EQ(estacao.csc(), kCscLoja);
  const QByteArray instalacao = ler(p.filePath("Instalacao.ini"));
  EXPECT_FALSE(instalacao.contains(kCscLoja.toUtf8()));
  EXPECT_FALSE(instalacao.contains("=1234"));
  EXPECT_FALSE(instalacao.contains("portal#77"));
  EXPECT_EQ(estacao.usuarioNFSe(), "4321");
  EXPECT_EQ(estacao.senhaNFSe(), "portal#77");
  {
    // The login's set-up gives the NFS-e component the portal login.
    ComponenteNFSeLogin nfse(pastaPrograma());
    nfse.configurarGeral("1100205", "11222333000181", "12345", "EMPRESA TESTE LTDA");
    EXPECT_EQ(nfse.FxNFSe.Configuracoes()->Geral()->Emitente().WebUser, "4321");
    EXPECT_EQ(nfse.FxNFSe.Configuracoes()->Geral()->Emitente().WebSenha, "portal#77");
  }
  EXPECT_TRUE(coluna("dsCSC").isEmpty());  // the demonstration's code is gone from the row
  EXPECT_EQ(coluna("nrSerieCertificado"), loja.serial);
  EXPECT_EQ(coluna("Certificado"), loja.serial);
  EXPECT_EQ(coluna("Campo_17"), "1");
  const ConfiguracaoVandrel vandrel(p.filePath("Vandrel.ini"));
  EXPECT_EQ(vandrel.numeroSerieCertificado(), loja.serial);
  EXPECT_EQ(vandrel.numeroTokenCertificado(), "000002");

  // Opened again: no demonstration, and the shop's own addresses and trust offered as they stand.
  JanelaConfiguracaoFiscal outra(conn(), estacao);
  EXPECT_FALSE(outra.lblDemonstracao->isVisibleTo(&outra));
  EXPECT_EQ(outra.edtArquivoServicos->text(), p.filePath("FxNFeServicos.ini"));
  EXPECT_EQ(outra.edtArquivoCAs->text(), fora("cas.pem"));
  EXPECT_EQ(outra.edtIdCSC->text(), "000002");
  EXPECT_EQ(outra.edtCSC->text(), "");  // never shown
  EXPECT_EQ(outra.edtUsuarioNFSe->text(), "4321");
  EXPECT_EQ(outra.edtSenhaNFSe->text(), "");  // never shown
  // Stored again with the code left empty beside its identifier: the code stays.
  outra.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&outra));
  digitar(outra.edtArquivoPFX, fora("empresa.pfx"));
  digitar(outra.edtSenhaPFX, "1234");
  roteiro.expectMessage(ui::Button::Ok).text("Configuração gravada.");
  QTest::keyClick(&outra, Qt::Key_F2);
  roteiro.verify();
  EXPECT_EQ(estacao.csc(), kCscLoja);
  EXPECT_EQ(estacao.senhaNFSe(), "portal#77");  // left empty beside its user: kept
  EXPECT_EQ(ler(p.filePath("FxNFeServicos.ini")), ler(fora("servicos.ini")));  // kept as it was
}

// A station that issues only NF-e leaves the CSC and its identifier empty: it leaves the demonstration
// without any security code, so the login opens on the NF-e tab.
TEST_P(ConfiguracaoFiscalTest, AStationWithoutNFCeLeavesTheDemonstrationWithoutACode) {
  EstacaoFiscal estacao(pastaPrograma());
  JanelaConfiguracaoFiscal j(conn(), estacao);
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  preencher(j, "1234", "");
  digitar(j.edtIdCSC, "");
  roteiro.expectMessage(ui::Button::Ok).text("Configuração gravada. A estação deixou a demonstração.");
  QTest::mouseClick(j.btnGravar, Qt::LeftButton);
  roteiro.verify();
  EXPECT_FALSE(QFile::exists(pastaPrograma() + "/Demonstracao.ini"));
  EXPECT_TRUE(estacao.csc().isEmpty());
  EXPECT_TRUE(coluna("dsCSC").isEmpty());
  EXPECT_EQ(ConfiguracaoVandrel(pastaPrograma() + "/Vandrel.ini").numeroTokenCertificado(), "");
}

struct Recusa {
  const char *nome;
  const char *senha;
  const char *csc;
  bool a3;
  const char *mensagem;
  const char *senhaNFSe = "";  // the NFS-e portal's, typed without its user
  const char *arquivo = "empresa.pfx";
};

// Each refusal is told, the window stays open and the demonstration is left as it was.
TEST_P(ConfiguracaoFiscalTest, RefusedInputStoresNothing) {
  const Recusa casos[] = {
      {"wrong password", "9999", "LOJA0123456789ABCDEF", false, "A senha informada não abre o certificado digital."},
      {"short CSC", "1234", "CURTO", false, "O CSC tem de 16 a 36 letras e dígitos."},
      {"A3 without its module", "", "LOJA0123456789ABCDEF", true, "Módulo do cartão ou token (PKCS#11) não encontrado: /nao/existe.so"},
      {"portal password without its user", "1234", "LOJA0123456789ABCDEF", false,
       "Informe o usuário do portal da NFS-e junto com a senha.", "portal#77"},
      {"expired certificate", "1234", "LOJA0123456789ABCDEF", false, "O certificado digital venceu em ", "", "vencido.pfx"},
      {"another company's certificate", "1234", "LOJA0123456789ABCDEF", false,
       "O CNPJ do certificado digital (11444777000161) difere do CNPJ do emitente (11222333000181).", "", "outro.pfx"},
      {"not a PKCS#12 file", "1234", "LOJA0123456789ABCDEF", false, "não é um certificado A1 (PKCS#12, .pfx ou .p12).", "",
       "texto.pfx"},
  };
  EstacaoFiscal estacao(pastaPrograma());
  const QString serieAntes = coluna("nrSerieCertificado");
  for (const Recusa &c : casos) {
    SCOPED_TRACE(c.nome);
    JanelaConfiguracaoFiscal j(conn(), estacao);
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    preencher(j, c.senha, c.csc);
    digitar(j.edtArquivoPFX, fora(QString::fromUtf8(c.arquivo)));
    digitar(j.edtSenhaNFSe, QString::fromUtf8(c.senhaNFSe));
    if (c.a3) {
      QTest::mouseClick(j.rbA3, Qt::LeftButton, {}, QPoint(5, 5));
      EXPECT_FALSE(j.edtArquivoPFX->isEnabled());
      digitar(j.edtModuloA3, "/nao/existe.so");
      digitar(j.edtSerieA3, "0A1B");
    }
    roteiro.expectMessage(ui::Button::Ok).textContains(QString::fromUtf8(c.mensagem));
    QTest::mouseClick(j.btnGravar, Qt::LeftButton);
    roteiro.verify();
    EXPECT_TRUE(j.isVisible());
    EXPECT_TRUE(QFile::exists(pastaPrograma() + "/Demonstracao.ini"));
    EXPECT_EQ(coluna("dsCSC"), kCscDemonstracao);
    EXPECT_TRUE(estacao.csc().isEmpty());
    EXPECT_TRUE(estacao.senhaNFSe().isEmpty());
    EXPECT_FALSE(QFile::exists(pastaPrograma() + "/Certificados/" + QString::fromUtf8(c.arquivo)));
    EXPECT_TRUE(CertificadoInstalacao(pastaPrograma()).senha().isEmpty());
    EXPECT_EQ(coluna("nrSerieCertificado"), serieAntes);
    QTest::keyClick(&j, Qt::Key_F4);
    EXPECT_FALSE(j.isVisible());
  }
}

// An A3 card or token: its module and serial typed in; the login's component then finds that certificate on
// the token, the PIN asked when it is opened, and no password is kept for it.
TEST_P(ConfiguracaoFiscalTest, AnA3TokenChosenByItsSerialIsTheLoginsCertificate) {
  if (!SoftHsmToken::available()) GTEST_SKIP() << "SoftHSM2 not installed";
  // One token for the process: the module keeps the configuration it was first loaded with.
  struct Cartao {
    TestPki pki;
    SoftHsmToken token;
    TestPki::Issued certificado;
    Cartao() {
      TestPki::ClientRequest pedido;
      pedido.holder = QStringLiteral("EMPRESA A3 LTDA");
      certificado = pki.issueClient(pedido);
      token.import(certificado.keyPem, certificado.certDer, "0a03");
    }
  };
  static Cartao cartao;
  const SoftHsmToken &token = cartao.token;
  const TestPki::Issued &a3 = cartao.certificado;
  EstacaoFiscal estacao(pastaPrograma());
  {
    JanelaConfiguracaoFiscal j(conn(), estacao);
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    QTest::mouseClick(j.rbA3, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(j.edtModuloA3->isEnabled());
    digitar(j.edtModuloA3, SoftHsmToken::modulePath());
    digitar(j.edtSerieA3, a3.serial.toLower());
    digitar(j.edtIdCSC, "1");
    digitar(j.edtCSC, kCscLoja);
    roteiro.expectMessage(ui::Button::Ok).text("Configuração gravada. A estação deixou a demonstração.");
    QTest::mouseClick(j.btnGravar, Qt::LeftButton);
    roteiro.verify();
  }
  EXPECT_EQ(estacao.moduloA3(), SoftHsmToken::modulePath());
  EXPECT_EQ(coluna("nrSerieCertificado"), a3.serial);
  EXPECT_TRUE(CertificadoInstalacao(pastaPrograma()).senha().isEmpty());

  ServicosLoginIndisponiveis indisponiveis;
  ComponentesFiscaisLogin componentes(pastaPrograma(), indisponiveis);
  ASSERT_TRUE(componentes.configurarCertificado(ComponenteFiscal::FxNFe, coluna("nrSerieCertificado")));
  roteiro.expectInput(token.pin()).caption("Certificado A3");
  EXPECT_EQ(componentes.getCNPJCertificado(), "11222333000181");
  roteiro.verify();
  EXPECT_EQ(componentes.FxNFe.SSL()->CertRazaoSocial(), "EMPRESA A3 LTDA");
}

} // namespace

QUELVAR_BOTH_DATABASES(ConfiguracaoFiscalTest);
