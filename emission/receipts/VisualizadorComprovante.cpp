/*
 * Shows a receipt on screen in a modal window, cutting the unseparated text back into its
 * 48-character lines. The call returns only when the window is closed, and nothing is kept between
 * calls, so one shared object serves the program.
 */
#include "emission/receipts/VisualizadorComprovante.h"

#include <QDialog>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/MessageService.h"

namespace {

class VisualizadorJanela : public IVisualizadorComprovante {
 public:
  void VisualizarComprovanteTEF(const QString& texto) override {
    QDialog janela;
    janela.setObjectName(QStringLiteral("frmVisualizaComprovante"));
    janela.setWindowTitle(QStringLiteral("Comprovante"));
    auto* layout = new QVBoxLayout(&janela);
    auto* memo = new QPlainTextEdit(&janela);
    memo->setObjectName(QStringLiteral("mmComprovante"));
    memo->setReadOnly(true);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList linhas;
    // A text of 100 characters gives lines of 48, 48 and 4.
    for (qsizetype i = 0; i < texto.size(); i += 48) linhas << texto.mid(i, 48);
    memo->setPlainText(linhas.join(QLatin1Char('\n')));
    // Measured after setFont, since the width depends on the font; 52 columns leave room beside
    // the 48 of a line.
    memo->setMinimumSize(52 * memo->fontMetrics().horizontalAdvance(QLatin1Char('0')), 24 * memo->fontMetrics().height());
    auto* ok = new QPushButton(QStringLiteral("&Fechar"), &janela);
    ok->setObjectName(QStringLiteral("btnFechar"));
    QObject::connect(ok, &QPushButton::clicked, &janela, &QDialog::accept);
    layout->addWidget(memo);
    layout->addWidget(ok);
    ui::runModal(janela);
  }
};

}  // namespace

IVisualizadorComprovante& visualizadorPadrao() {
  static VisualizadorJanela v;
  return v;
}
