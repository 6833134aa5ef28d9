#include "emission/receipts/VisualizadorComprovante.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "windows/Operador.h"

namespace {

// The widgets need the application object before any test of this binary runs.
int argc = 1;
char nome[] = "emission_receipts_tests";
char* argv[] = {nome, nullptr};
// Kept to the end of the process: Qt tears its input devices down in an order static destruction breaks.
QApplication* const aplicacao = new QApplication(argc, argv);

// The preview shows the slip in 48-column lines and closes by its button and by Esc.
TEST(VisualizadorComprovante, mostraAsLinhasEFechaPeloBotaoEPeloEsc) {
  const QString texto = QString(48, 'A') + QString(48, 'B') + QStringLiteral("TROCO");
  for (const bool pelaTecla : {false, true}) {
    QString visto;
    bool fechou = false;
    QTimer::singleShot(0, [&] {
      auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(janela, nullptr);
      operador::mostrar(*janela);
      visto = janela->findChild<QPlainTextEdit*>(QStringLiteral("mmComprovante"))->toPlainText();
      if (pelaTecla) operador::teclar(Qt::Key_Escape);
      else operador::clicar(janela->findChild<QPushButton*>(QStringLiteral("btnFechar")));
      fechou = !janela->isVisible();
      if (!fechou) janela->reject();  // never leave the test waiting on the modal loop
    });
    visualizadorPadrao().VisualizarComprovanteTEF(texto);
    EXPECT_EQ(visto, QString(48, 'A') + '\n' + QString(48, 'B') + "\nTROCO");
    EXPECT_TRUE(fechou) << (pelaTecla ? "Esc" : "Fechar");
  }
}

}  // namespace
