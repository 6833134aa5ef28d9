/*
 * Runs the login window on a real test database with everything around it faked: tela records what
 * the main screen is told, falsos records the service calls and roteiro answers the message boxes.
 * janela() builds and opens the window, digitar() fills its two boxes, and the tests then call the
 * click and key handlers directly, without an event loop. They cover the preparation that follows
 * a correct password, the counting of failed attempts, and the conditions that refuse a user or
 * end the program. A test that needs other settings, users or files changes them before it calls
 * janela().
 */
#include "LoginTestSupport.h"

#include "app/login/TFrmPedeSenha.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/core/DataBr.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using logintest::BancoDoPrograma;
using ui::Button;
using ui::Icon;

class LoginTest : public BancoDoPrograma {
protected:
  void SetUp() override {
    BancoDoPrograma::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    criarAdministrador();
    configurar("dsUF = 'SE', Codigo_Municipio = '2800308', nmEmpresa = 'LOJA TESTE'");
    escreverIBPT("TabelaIBPTaxSE20.2.A.csv");
  }
  void escreverIBPT(const QString &nome) {
    QFile f(pastaPrograma() + "/" + nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A header, one row of tipo 0 and one of tipo 1: three lines of which only the tipo 0 row
    // should survive loading.
    f.write("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;"
            "chave;versao;fonte\r\n"
            "01012100;;0;\"Cavalos reprodutores\";4.20;6.10;18.00;0.00;01/01/2020;31/12/2020;ABC;20.2.A;IBPT\r\n"
            "0101;;1;\"Servico\";13.45;13.45;0.00;2.00;01/01/2020;31/12/2020;ABC;20.2.A;IBPT\r\n");
  }
  std::unique_ptr<TFrmPedeSenha> janela() {
    DependenciasLogin d;
    // The window works on the fixture's connection, cfg and fakes, which outlive it because each
    // test holds the window in a local pointer.
    d.conexao = &conn();
    d.cfg = &cfg;
    d.servicos = falsos.servicos(tela);
    d.cifrarSenha = logintest::cifrar;
    // CopiasTest sets this to true, where the refusal of further copies is tested.
    d.bloqueioVosk = false;
    // Answers at once, so that no login in these tests has to wait.
    d.esperarTef = [](int) { return true; };
    auto j = std::make_unique<TFrmPedeSenha>(d);
    EXPECT_TRUE(j->FormCreate());
    return j;
  }
  void digitar(TFrmPedeSenha &j, const QString &usuario, const QString &senha) {
    j.editUsuario->setEditText(usuario);
    j.EditSenha->setText(senha);
  }
  // Queues a single box, so it is called once for each refusal a test is about to cause.
  void esperarAcessoNegado() {
    roteiro.expectMessage(Button::Ok).text("Acesso negado.").caption("Aviso").icon(Icon::Information);
  }

  ui::testing::ScriptedMessageService roteiro;
  logintest::TelaFalsa tela;
  logintest::ServicosFalsos falsos;
  TConfiguracaoPrincipal cfg;
};

TEST_P(LoginTest, FirstRunLoginPreparesTheCounter) {
  auto j = janela();
  EXPECT_EQ(j->LblNomeCliente->text(), "LOJA TESTE");
  ASSERT_EQ(j->editUsuario->count(), 1);
  EXPECT_EQ(j->editUsuario->itemText(0), "ADMIN");
  EXPECT_FALSE(tela.habilitada);
  // QLineEdit cuts text set by code to this length as well, so the passwords used here have at
  // most six characters; "abc123" and "errada" just fit.
  EXPECT_EQ(j->EditSenha->maxLength(), 6);
  EXPECT_EQ(j->EditSenha->echoMode(), QLineEdit::Password);

  digitar(*j, "ADMIN", "abc123");
  roteiro.expectMessage(Button::No)
      .text("Deseja digitar um valor para abertura de caixa?")
      .caption(QString::fromUtf8("Confirmação"))
      .defaultButton(Button::No);
  j->BitBtn1Click();
  roteiro.verify();

  EXPECT_TRUE(j->loginConcluido());
  EXPECT_FALSE(j->programaEncerrado());
  EXPECT_TRUE(tela.habilitada);
  EXPECT_FALSE(tela.fechada);
  EXPECT_EQ(cfg.nomeDoAplicativo, "QUELVAR");
  EXPECT_EQ(cfg.nomeUsuarioLogado, "ADMIN");
  EXPECT_FALSE(cfg.vCodigoOperador.isEmpty());
  EXPECT_EQ(cfg.vDataBanco, formatarData(hojeNoServidor()));
  // One filled row for each right of the administrator, compared with the list the user was
  // created from so that the two stay in step.
  EXPECT_EQ(cfg.matrizPermissoes.linhasPreenchidas(), esquema::direitosDoAdministrador().size());
  EXPECT_TRUE(cfg.matrizPermissoes.temPermissao("22", "V"));
  EXPECT_TRUE(cfg.usuarioPossuiPermissaoDescontoAteOLimite);
  EXPECT_EQ(cfg.vEstado, "SE");
  EXPECT_EQ(cfg.vAutorizadorUF, "SVRS");
  ASSERT_TRUE(cfg.listaIBPT);
  ASSERT_EQ(cfg.listaIBPT->size(), 1u); // the header and the service line are not loaded
  // The value comes from the fifth column, 4.20, not from the 6.10 beside it.
  EXPECT_DOUBLE_EQ((*cfg.listaIBPT)[0]->_aliquotaNacionalFederal, 4.2);
  EXPECT_EQ(cfg.tabelaIBPT, 1);
  EXPECT_EQ(cfg.numeroDoCaixaECF, "01");
  EXPECT_EQ(ConfiguracaoVandrel().numeroCaixa(), "01");
  EXPECT_EQ(cfg.vTurno, "1");
  EXPECT_DOUBLE_EQ(cfg.aliquotaInterna_ICMS, conn().query("select nrIcms from Estado where dsUf = 'SE'").scalar().toDouble());
  // The fresh database uses the fiscal framework without a certificate: the user is asked for one.
  EXPECT_TRUE(falsos.chamadas.contains("selecionarCertificado"));
  // The serial number of the chosen certificate is kept in two places, the settings file and the
  // configuracao table, and both must agree.
  EXPECT_EQ(ConfiguracaoVandrel().numeroSerieCertificado(), "SERIE-1");
  EXPECT_EQ(conn().query("select nrSerieCertificado from configuracao").scalar().toString(), "SERIE-1");
  EXPECT_TRUE(falsos.chamadas.contains("webservice FxNFe"));
  EXPECT_TRUE(falsos.chamadas.contains("webservice FxGNRe")); // homologation environment
  EXPECT_EQ(falsos.ambiente, "2");
  EXPECT_FALSE(falsos.chamadas.contains("reenviarOffLine")); // no CSC
  // The opening question was answered with "No", so no opening amount may be saved.
  EXPECT_FALSE(falsos.chamadas.contains("salvarAbertura 1"));
  EXPECT_EQ(tela.paineis[0], "ADMIN | Cx. 01 | Turno 1 ");
  EXPECT_EQ(tela.paineis[1], QString::fromUtf8("NF-e/NFC-e/NFS-e: 2-Homologação | SVRS | Fx"));
  EXPECT_EQ(tela.paineis[2], "LOJA TESTE");
  EXPECT_TRUE(tela.abaDefinida);
  EXPECT_FALSE(tela.abaBalcao);
  EXPECT_EQ(tela.tamanhoCST, 4); // simplified tax regime
  EXPECT_EQ(tela.restauracoes, 1);
  EXPECT_TRUE(QDir(unidadeC() + "/TEF_DIAL/REQ").exists());
  EXPECT_TRUE(QDir(pastaPrograma() + "/ArquivosPAF").exists());
}

TEST_P(LoginTest, ThreeFailedAttemptsEndTheProgram) {
  auto j = janela();
  digitar(*j, "ADMIN", "errada");
  esperarAcessoNegado();
  esperarAcessoNegado();
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8("Você expirou a quantidade de tentativas.")).caption("Aviso");
  j->BitBtn1Click();
  EXPECT_FALSE(j->programaEncerrado());
  j->BitBtn1Click();
  // Two refusals leave the window open. The third shows the expiry box in place of "Acesso
  // negado." and closes the screen with exit code 0.
  EXPECT_EQ(j->tentativas(), 2);
  j->BitBtn1Click();
  EXPECT_TRUE(j->programaEncerrado());
  EXPECT_TRUE(tela.fechada);
  EXPECT_EQ(tela.codigoSaida, 0);
  EXPECT_FALSE(j->loginConcluido());
  EXPECT_FALSE(tela.habilitada);
}

TEST_P(LoginTest, EmptyUserOrPasswordCountsAsAnAttempt) {
  auto j = janela();
  digitar(*j, "ADMIN", "");
  roteiro.expectMessage(Button::Ok).text("Acesso Negado!").icon(Icon::Information);
  j->BitBtn1Click();
  EXPECT_EQ(j->tentativas(), 1);
  digitar(*j, "", "abc123");
  roteiro.expectMessage(Button::Ok).text("Acesso Negado!");
  j->BitBtn1Click();
  // An empty password, an empty user and now a wrong password: all three share one counter, so
  // this is the third attempt and the last.
  digitar(*j, "ADMIN", "errada");
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8("Você expirou a quantidade de tentativas."));
  j->BitBtn1Click();
  EXPECT_TRUE(j->programaEncerrado());
}

TEST_P(LoginTest, EnterInThePasswordBoxChecksTheFieldsFirst) {
  auto j = janela();
  digitar(*j, "", "abc123");
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8("Selecione o usuário!")).caption(QString::fromUtf8("Atenção"));
  // Here each empty box gets a message of its own, whereas BitBtn1Click answers both with "Acesso
  // Negado!" and counts them.
  j->EditSenhaKeyPress();
  digitar(*j, "ADMIN", "");
  roteiro.expectMessage(Button::Ok).text("Digite a senha!").icon(Icon::Warning);
  j->EditSenhaKeyPress();
  EXPECT_EQ(j->tentativas(), 0); // stopped before the login
}

TEST_P(LoginTest, ComingBackFromAnotherWindowRestartsTheCount) {
  auto j = janela();
  digitar(*j, "ADMIN", "errada");
  esperarAcessoNegado();
  esperarAcessoNegado();
  j->BitBtn1Click();
  j->BitBtn1Click();
  roteiro.expectModal(0); // the password change, closed at once
  j->LblAlterarClick();
  EXPECT_EQ(j->tentativas(), 0);
  // After the two failures above, this would be the third and end the program if the count had not
  // gone back to 0.
  esperarAcessoNegado();
  j->BitBtn1Click();
  EXPECT_FALSE(j->programaEncerrado());
}

TEST_P(LoginTest, MissingSettingsFileStopsWithoutCounting) {
  QFile::remove(pastaPrograma() + "/Vandrel.ini");
  // FormCreate still succeeds without the file; its absence is noticed only at the click. User and
  // password are correct, so nothing else can be the cause of the stop.
  auto j = janela();
  digitar(*j, "ADMIN", "abc123");
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8("Arquivo vandrel.ini não encontrado.")).caption("Error").icon(Icon::Error);
  j->BitBtn1Click();
  EXPECT_EQ(j->tentativas(), 0);
  EXPECT_FALSE(j->loginConcluido());
}

TEST_P(LoginTest, UserWithoutTheLoginRightIsRefused) {
  conn().exec("INSERT INTO Senha (dsNome, dsSenha, cdPessoa) VALUES ('CAIXA', '" + logintest::cifrar("123") + "', 1)");
  // CAIXA has a rights row, but not one that lets it log in. The two users end in different
  // messages, "Acesso Negado!" here and "Acesso negado." for the one without rows, which shows
  // which check refused them.
  conn().exec("INSERT INTO Permissao (dsNome, nrTag, dsVisualizar) VALUES ('CAIXA', '11', 'X')");
  conn().exec("INSERT INTO Senha (dsNome, dsSenha, cdPessoa) VALUES ('SEMDIREITO', '" + logintest::cifrar("123") + "', 1)");
  auto j = janela();
  digitar(*j, "CAIXA", "123");
  roteiro.expectMessage(Button::Ok).text("Acesso Negado!");
  j->BitBtn1Click();
  EXPECT_FALSE(j->loginConcluido());
  digitar(*j, "SEMDIREITO", "123"); // no rights rows at all: like a wrong password
  esperarAcessoNegado();
  j->BitBtn1Click();
  EXPECT_FALSE(j->loginConcluido());
}

TEST_P(LoginTest, UnsupportedCardKindEndsTheProgram) {
  configurar("campo_37 = '3'");
  auto j = janela();
  digitar(*j, "ADMIN", "abc123");
  roteiro.expectMessage(Button::Ok).textContains("TEF Dedicado").icon(Icon::Error);
  // The password is right and no attempt has failed, so only the value in campo_37 can end the
  // program here.
  j->BitBtn1Click();
  EXPECT_TRUE(j->programaEncerrado());
  EXPECT_TRUE(tela.fechada);
}

TEST_P(LoginTest, MissingTaxTableOfTheStateEndsTheProgram) {
  QFile::remove(pastaPrograma() + "/TabelaIBPTaxSE20.2.A.csv");
  auto j = janela();
  digitar(*j, "ADMIN", "abc123");
  roteiro.expectMessage(Button::Ok)
      .text(QString::fromUtf8("O arquivo TabelaIBPTaxSE20.2.A.csv IBPT está desatualizado. Ligue para nosso atendimento "
                              "e solicite a atualização."))
      .caption(QString::fromUtf8("Atenção, o sistema será encerrado."));
  j->BitBtn1Click();
  EXPECT_TRUE(j->programaEncerrado());
  // Stays 0 when the file for the state is missing, against 1 after the successful load in the
  // first-run test.
  EXPECT_EQ(cfg.tabelaIBPT, 0);
}

TEST_P(LoginTest, CounterInstallationOpensOnTheCounterTabAndResendsOffLineNotes) {
  // With a CSC set, two results of the first-run test turn round: the counter tab opens and the
  // off-line notes are sent again.
  configurar("dsCSC = 'CSC123'");
  ConfiguracaoVandrel().gravarImpressoraFiscal("elginvox");
  auto j = janela();
  digitar(*j, "ADMIN", "abc123");
  roteiro.expectMessage(Button::No).text("Deseja digitar um valor para abertura de caixa?");
  j->BitBtn1Click();
  ASSERT_TRUE(j->loginConcluido());
  EXPECT_TRUE(tela.abaBalcao);
  EXPECT_TRUE(falsos.chamadas.contains("reenviarOffLine"));
  EXPECT_TRUE(falsos.chamadas.contains("consultarNFSePendentes"));
  EXPECT_EQ(falsos.chamadas.filter("posPrinter").size(), 2); // ELGINVOX is set up twice
  // The "elginvox" written to the settings file is turned into another brand name during the
  // login, and the status panel shows the new one.
  EXPECT_EQ(cfg.modeloImpressora, "ELGINI9");
  EXPECT_TRUE(tela.paineis[0].endsWith("ELGINI9"));
  EXPECT_TRUE(falsos.chamadas.contains("csc 000001 CSC123"));
}

TEST_P(LoginTest, MenuSwitchesAndCancel) {
  auto j = janela();
  j->Usarcertificadodigital1Click();
  // Each menu entry writes its choice to the settings file at once, so it can be read back without
  // a login.
  EXPECT_EQ(ConfiguracaoVandrel().usaCertificadoDigital(), "NAO");
  j->Habilitarcertificadodigital1Click();
  EXPECT_EQ(ConfiguracaoVandrel().usaCertificadoDigital(), "SIM");
  EXPECT_FALSE(j->AlteraronumerodesrieCertificadoDigital1->isVisible());
  j->Cancelar1Click(); // Esc ends the application
  EXPECT_TRUE(j->programaEncerrado());
  EXPECT_TRUE(tela.fechada);
}

} // namespace

QUELVAR_BOTH_DATABASES(LoginTest);
