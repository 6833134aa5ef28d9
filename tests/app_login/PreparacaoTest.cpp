/*
 * Runs the preparation that follows a login against the recording services and checks what it told
 * the operator, which services it called and what it changed in the configuration and the
 * database. The fixture owns the configuration, the settings file object and the doubles, and
 * preparacao() builds a fresh object over them for each call, so effects are read back from the
 * fixture's fields. Messages are scripted in advance through roteiro, so they must be declared
 * before the call that shows them.
 */
#include "LoginTestSupport.h"

#include "app/login/PreparacaoLogin.h"
#include "domain/model/ChavesInstalacao.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/core/DataBr.h"

namespace {

using logintest::BancoDoPrograma;
using ui::Button;

class PreparacaoTest : public BancoDoPrograma {
protected:
  void SetUp() override {
    BancoDoPrograma::SetUp();
    // The base may have skipped or failed without stopping this method, and the lines below need
    // its connection.
    if (IsSkipped() || HasFatalFailure()) return;
    // Takes the server's date as dd/mm/yyyy text, so the preparation works with the same day as
    // the rows that the tests insert.
    cfg.vDataBanco = formatarData(hojeNoServidor());
    cfg.vEstado = "SP";
    cfg.vCodigoOperador = "1";
    QFile tabela(pastaPrograma() + "/TabelaIBPTaxSP24.1.A.csv"); // the shop's own download of its state
    // SP has no fixed table name in arquivoIBPTDoEstado, and loading a table for it without a
    // downloaded file shows a message. With this file in place the scripts below needn't expect
    // one.
    ASSERT_TRUE(tabela.open(QIODevice::WriteOnly));
    tabela.write("01012100;;0;\"Cavalos\";4.20;6.10;18.00;0.00;;;;;\r\n");
    s = falsos.servicos(tela);
  }
  void TearDown() override {
    // The installation keys live in a process-wide singleton, so those set by one test would
    // otherwise be seen by the next.
    TChavesInstalacao::instancia().limpar();
    BancoDoPrograma::TearDown();
  }
  // The callbacks swallow status texts and start no program. The wait returns true at once, which
  // means "keep waiting", so no test here spends real time.
  PreparacaoLogin preparacao() {
    AmbienteLogin a;
    a.status = [](const QString &) {};
    a.marcar = [](const QString &) {};
    a.tef.esperar = [](int) { return true; };
    a.tef.status = a.status;
    a.tef.iniciarPrograma = [](const QString &) {};
    return PreparacaoLogin(conn(), cfg, s, ini, a);
  }
  ui::testing::ScriptedMessageService roteiro;
  logintest::TelaFalsa tela;
  logintest::ServicosFalsos falsos;
  ServicosLogin s;
  TConfiguracaoPrincipal cfg;
  ConfiguracaoVandrel ini;
};

// The brand is upper-cased and the bare "1" becomes "COM1", while 9600 is the speed the
// configuration starts with. Setting up the scale also raises the quantity decimals from 2 to 3.
// In the second part the cleared speed brings a message, yet the scale is still configured, with
// an empty speed at the end of the entry.
TEST_P(PreparacaoTest, ScaleWithAOneCharacterPort) {
  cfg.marcaBalanca = "toledo";
  cfg.portaBalanca = "1";
  cfg.vCasasQtd = 2;
  preparacao().configurarBalanca();
  EXPECT_EQ(falsos.chamadas, (QStringList{"balanca TOLEDO COM1 9600", "balancaAbrir", "balancaFechar"}));
  EXPECT_EQ(cfg.vCasasQtd, 3);
  falsos.chamadas.clear();
  cfg.marcaBalanca = "FILIZOLA";
  cfg.velocidadePortaBalanca.clear();
  roteiro.expectMessage(Button::Ok).text("Tag VELOCIDADE_PORTA_BALANCA ausente ou em branco no vandrel.ini");
  preparacao().configurarBalanca();
  EXPECT_EQ(falsos.chamadas.first(), "balanca FILIZOLA COM1 ");
}

// Both components fail at each of their four steps, so eight messages are due, first those of
// FxNFe and then those of FxNFSe. A failed step stops neither the next one nor executar, which
// still returns true.
TEST_P(PreparacaoTest, ComponentsProviderAndFailures) {
  cfg.vAmbienteEmissao = 1;
  cfg.IM_Emitente = "123";
  cfg.vProvedorNFSe = "05-GINFES";
  falsos.sucesso = false;
  for (const char *c : {"FxNFe", "FxNFSe"})
    for (const char *o : {"Arquivos", "Certificado Digital", "Geral", "WebService"})
      roteiro.expectMessage(Button::Ok)
          .text(QStringLiteral("Erro ao configurar o componente %1 %2.").arg(QString::fromLatin1(c), QString::fromLatin1(o)))
          .caption(QString::fromUtf8("Entre en contato com a Vandrel Informática"))
          .icon(ui::Icon::Error);
  roteiro.expectMessage(Button::No); // the cash opening
  EXPECT_TRUE(preparacao().executar());
  roteiro.verify();
  // The number and the dash before the provider's name are dropped from the configuration, and the
  // service gets the short name too.
  EXPECT_EQ(cfg.vProvedorNFSe, "GINFES");
  // The period is cut from the dd/mm/yyyy text: for "15/03/2024", mid(3, 2) gives "03" and mid(6)
  // gives "2024", so the entry reads "nfseArquivos 03-2024 GINFES".
  EXPECT_TRUE(falsos.chamadas.contains("nfseArquivos " + cfg.vDataBanco.mid(3, 2) + "-" + cfg.vDataBanco.mid(6) + " GINFES"));
  EXPECT_TRUE(falsos.chamadas.filter("FxGNRe").isEmpty()); // production: no GNRE set-up
  EXPECT_TRUE(tela.abaDefinida);
}

// Three products cover the cases: a promotion due today is switched on, one past its end is
// switched off and loses its start date, and one that begins tomorrow stays as it was.
TEST_P(PreparacaoTest, PromotionsStartAndEndByDate) {
  const QDate hoje = hojeNoServidor();
  conn().exec("INSERT INTO Produto (cdProduto, nmProduto) VALUES (1, 'A'), (2, 'B'), (3, 'C')");
  // Both times are set to 10:00, so the outcome must depend on the day alone: the promotion
  // starting today has to be on even when the test runs earlier in the morning.
  auto promo = [&](int produto, const char *status, double preco, const QDate &inicio, const QDate &fim) {
    db::Query q = conn().query("INSERT INTO ItePromocao (cdProduto, dsPromocao, vlPreco, dtInicio, dtFim) VALUES (:p, :s, :v, :i, :f)");
    q.bind("p", produto).bind("s", QString::fromLatin1(status)).bind("v", preco)
        .bind("i", QDateTime(inicio, QTime(10, 0))).bind("f", QDateTime(fim, QTime(10, 0))).exec();
  };
  promo(1, "N", 5.0, hoje, hoje.addDays(5));             // starts today
  promo(2, "S", 5.0, hoje.addDays(-9), hoje.addDays(-1)); // ended yesterday
  promo(3, "N", 5.0, hoje.addDays(1), hoje.addDays(5));  // not yet
  roteiro.expectMessage(Button::No);
  ASSERT_TRUE(preparacao().executar());
  auto status = [&](int p) {
    return conn().query(QStringLiteral("select dsPromocao from ItePromocao where cdProduto = %1").arg(p)).scalar().toString();
  };
  EXPECT_EQ(status(1), "S");
  EXPECT_EQ(status(2), "N");
  EXPECT_TRUE(conn().query("select dtInicio from ItePromocao where cdProduto = 2").scalar().isNull());
  EXPECT_EQ(status(3), "N");
}

// Key 11 holds the company name itself, in another case than the configuration's. Key 12 holds the
// name of a settings section, whose FLAG becomes the new company name in upper case, so "loja
// onze" ends as "LOJA DOZE". The second part matches key 5 with the state left blank, which brings
// an error message but still shows the ICMS exemption field.
TEST_P(PreparacaoTest, CompanyAdjustments) {
  TChavesInstalacao &chaves = TChavesInstalacao::instancia();
  chaves.definirChaveCliente("11", "LOJA ONZE");
  chaves.definirChaveCliente("12", "SecaoDoze");
  ini.gravar("SecaoDoze", "FLAG", "loja doze");
  cfg.vEmpresa = "loja onze";
  cfg.vTipoEmpresa = "N";
  preparacao().aplicarAjustesDaEmpresa();
  EXPECT_EQ(cfg.vEmpresa, "LOJA DOZE");
  EXPECT_EQ(tela.tamanhoCST, 3);
  EXPECT_TRUE(cfg.mensagemKorvid);
  chaves.definirChaveCliente("5", "CINCO");
  cfg.vEmpresa = "Cinco";
  cfg.vEstado.clear();
  roteiro.expectMessage(Button::Ok).textContains("defina o estado da federação").icon(ui::Icon::Error);
  preparacao().aplicarAjustesDaEmpresa();
  EXPECT_TRUE(tela.isencaoVisivel);
}

} // namespace

QUELVAR_BOTH_DATABASES(PreparacaoTest);
