// The emission window with the continue command behind it, driven by its keys: a handled note is
// continued by the job itself, F2 does nothing while the job or a print runs, and after a failed issue
// F2 only closes the window.
#include "emission/sending/TFrmAguardaNFe.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "PassosGravados.h"
#include "emission/followup/ContinuacaoEmissao.h"
#include "platform/ui/testing/ScriptedMessageService.h"

namespace {

// Joins a real window to the recorded prints. The continue command receives the window itself for
// the button, so the button changes act on the widget and do not appear among the recorded calls.
// The callback captures this object's address, so an instance must not be copied or moved.
struct Janela {
  TFrmAguardaNFe janela;
  PassosGravados passos;
  SituacaoContinuacao situacao;
  bool continuou = false;
  Janela() {
    situacao.numeroDaNota = QStringLiteral("0000123");
    janela.aoContinuar = [this] {
      // Works on a copy, leaving the test's settings untouched, and reads the caption only when
      // the command runs.
      SituacaoContinuacao s = situacao;
      s.legendaImprimir = janela.legendaImprimir();
      continuou = ContinuacaoEmissao(passos, &janela).executar(s);
    };
  }
};

TEST(TFrmAguardaNFeJanela, NotaAutorizadaContinuaSozinhaEF2NadaFazDuranteAImpressao) {
  ui::testing::ScriptedMessageService m;
  Janela j;
  j.situacao.emissaoConcluida = true;
  j.situacao.abaNFC = true;
  int durante = 0;
  // Runs inside each recorded print but acts on the DANFE alone. If F2 started the command again,
  // the print would nest within itself and the counter would pass 1.
  j.passos.durante = [&](const QString& passo) {
    if (passo != QLatin1String("danfe")) return;
    ++durante;
    EXPECT_FALSE(j.janela.btnSair->isEnabled());
    QTest::keyClick(&j.janela, Qt::Key_F2);  // the print's own preview would be open: nothing starts again
  };
  // The handler stands in for the modal loop: it has to keep processing events until the window
  // closes or is accepted, otherwise the job's end would never be handled.
  m.expectModal([&](QDialog& d) {
    d.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible() || d.result() == QDialog::Accepted; }, 60000));
    return d.result();
  });
  // The job's return value chooses the path: true lets the window continue by itself, false leaves
  // it open with the failure.
  const int r = j.janela.executarEnvio([&](IJanelaEmissao& e) {
    QTest::keyClick(&j.janela, Qt::Key_F2);  // the job is still running
    EXPECT_FALSE(j.continuou);
    e.marcarEtapa(EtapaEmissao::Validacao);
    e.informar(QStringLiteral("Processo finalizado"));
    return true;
  });
  EXPECT_EQ(r, QDialog::Accepted);
  EXPECT_TRUE(j.continuou);
  EXPECT_EQ(durante, 1);
  EXPECT_EQ(j.janela.btnSair->text(), QStringLiteral("F2 Imprimir DANFE..."));
  EXPECT_TRUE(j.janela.btnSair->isEnabled());
  // The exact list proves a single pass. The extra parentheses keep the macro from splitting the
  // braced list at its commas.
  EXPECT_EQ(j.passos.chamadas, (QStringList{"danfe", "email", "troca"}));
}

TEST(TFrmAguardaNFeJanela, EmissaoFalhaF2SoFechaSemImprimir) {
  ui::testing::ScriptedMessageService m;
  Janela j;
  j.situacao.abaNFC = true;
  QString aberto;
  j.janela.arquivoXmlCriado = QStringLiteral("/loja/Nota Fiscal Eletrônica/XML/xml_temp.xml");
  // Replaces the opening of the file with a recorder, so the path above need not exist.
  j.janela.abrirArquivo = [&](const QString& f) { aberto = f; };
  m.expectModal([&](QDialog& d) {
    d.show();
    // After a failure the window stays open, so the enabled button is the sign that the job has
    // ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return j.janela.btnSair->isEnabled(); }, 60000));
    EXPECT_EQ(j.janela.btnSair->text(), QStringLiteral("[F2] &Continuar"));
    EXPECT_TRUE(j.janela.img3->isVisibleTo(&j.janela));
    EXPECT_EQ(j.janela.img3->text(), QStringLiteral("✖"));
    EXPECT_TRUE(d.isVisible());
    // The XML that was built opens from its link.
    EXPECT_TRUE(j.janela.lblXMLCriado->isVisible());
    EXPECT_EQ(j.janela.lblXMLCriado->toolTip(), QStringLiteral("Click aqui para visualizar o xml."));
    // Clicks near the left edge, where the link's text begins; the default position, the centre,
    // could fall beside a short text in a wide label.
    QTest::mouseClick(j.janela.lblXMLCriado, Qt::LeftButton, {}, QPoint(8, j.janela.lblXMLCriado->height() / 2));
    EXPECT_EQ(aberto, QStringLiteral("/loja/Nota Fiscal Eletrônica/XML/xml_temp.xml"));
    QTest::keyClick(&d, Qt::Key_F2);
    return d.result();
  });
  j.janela.executarEnvio([](IJanelaEmissao& e) {
    e.legendaConsulta(QStringLiteral("Aguardando resposta do Web Service do município......"));
    e.adicionarErro(QStringLiteral("539 - Rejeição: Duplicidade de NF-e"));
    e.mostrarRelatorio();
    e.informar(QStringLiteral("Processo interrompido. Tente novamente!"));
    return false;
  });
  EXPECT_FALSE(j.continuou);
  EXPECT_TRUE(j.passos.chamadas.isEmpty());
  EXPECT_EQ(j.janela.lblInfo->text(), QStringLiteral("Processo interrompido. Tente novamente!"));
  EXPECT_EQ(j.janela.lblConsulta->text(), QStringLiteral("Aguardando resposta do Web Service do município......"));
}

TEST(TFrmAguardaNFeJanela, LinhaDoEmailComMarcaDeErro) {
  TFrmAguardaNFe janela;
  // The window is shown first because a child widget reports itself visible only when its parents
  // are.
  janela.show();
  EXPECT_FALSE(janela.lblEmail->isVisible());
  janela.mostrarEnvioEmail(false);
  EXPECT_TRUE(janela.lblEmail->isVisible());
  EXPECT_EQ(janela.img6->text(), QStringLiteral("✖"));
  janela.mostrarEnvioEmail(true);
  EXPECT_EQ(janela.img6->text(), QStringLiteral("✔"));
  EXPECT_EQ(janela.windowTitle(), QStringLiteral("Monitoração do status da NF-e"));
}

}  // namespace

// Widgets need a QApplication before the first of them is built, so it is created ahead of the
// tests and lives until they have all run.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
