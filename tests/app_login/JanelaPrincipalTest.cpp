#include "LoginTestSupport.h"

#include "app/data/TDModulo.h"
#include "app/login/TFrmPedeSenha.h"
#include "app/login/principal/JanelaLoginPrincipal.h"
#include "app/permissions/Permissoes.h"
#include "app/permissions/SenhaUsuario.h"
#include "app/shell/TPrincipal.h"
#include "app/state/ServicosIndisponiveis.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using logintest::BancoDoPrograma;
using ui::Button;

class JanelaPrincipalTest : public BancoDoPrograma {
protected:
  void SetUp() override {
    BancoDoPrograma::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    esquema::criarPrimeiroAdministrador(conn(), "ADMIN", "abc123",
                                        [](const QString &t) { return CifrarSenhaUsuario(t, "C"); });
    configurar("dsUF = 'SE', Codigo_Municipio = '2800308', nmEmpresa = 'LOJA TESTE'");
    QFile f(pastaPrograma() + "/TabelaIBPTaxSE20.2.A.csv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("01012100;;0;\"Cavalos\";4.20;6.10;18.00;0.00;;;;;\r\n");
    f.close();
    DModulo().Conexao.setConnectionString(connectionString());
    DModulo().Conexao.open();
  }
  void TearDown() override {
    DModulo().Conexao.close();
    BancoDoPrograma::TearDown();
  }
};

TEST_P(JanelaPrincipalTest, LoginOverTheMainFormFillsItsStateAndRights) {
  ServicosIndisponiveis servicos(pastaPrograma());
  TPrincipal principal(DModulo().Conexao, servicos.servicos(), pastaPrograma());
  QList<int> codigos;
  principal.encerrar = [&](int c) { codigos << c; };
  auto login = criarJanelaLogin(principal);
  login->mostrar();
  auto *janela = principal.findChild<TFrmPedeSenha *>();
  ASSERT_TRUE(janela);
  EXPECT_FALSE(principal.isEnabled());
  EXPECT_EQ(janela->LblNomeCliente->text(), "LOJA TESTE");

  ui::testing::ScriptedMessageService roteiro;
  // What this version lacks is said plainly, once each; nothing is pretended.
  roteiro.expectMessage(Button::Ok).textContains("Escolha do certificado digital").textContains(QString::fromUtf8("não disponível"));
  roteiro.expectMessage(Button::Ok).textContains("componentes fiscais").textContains(QString::fromUtf8("não disponível"));
  roteiro.expectMessage(Button::No).text("Deseja digitar um valor para abertura de caixa?");
  janela->editUsuario->setEditText("ADMIN");
  janela->EditSenha->setText("abc123");
  janela->BitBtn1Click();
  roteiro.verify();

  ASSERT_TRUE(janela->loginConcluido());
  EXPECT_TRUE(codigos.isEmpty());
  EXPECT_TRUE(principal.isEnabled());
  EXPECT_EQ(principal.estado.vEstado, "SE");
  EXPECT_GT(principal.estado.vCodigoOperador, 0);
  EXPECT_EQ(principal.vNomeUsuario, "ADMIN");
  EXPECT_TRUE(UsuarioTemPermissao("22", "V"));
  EXPECT_TRUE(UsuarioTemPermissao("613", "V"));
  EXPECT_EQ(principal.statStbPrincipal[0]->text(), "ADMIN | Cx. 01 | Turno 1 ");
  EXPECT_EQ(principal.statStbPrincipal[2]->text(), "LOJA TESTE");
  EXPECT_EQ(principal.pgcNFC->currentWidget(), principal.tsNFE); // no CSC: the NF-e tab
}

} // namespace

QUELVAR_BOTH_DATABASES(JanelaPrincipalTest);
