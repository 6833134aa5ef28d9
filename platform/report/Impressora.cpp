#include "platform/report/Saida.h"

#include <QApplication>
#include <QPageSize>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

// The printer and its preview, apart from the PDF file: they bring Qt Print Support and Widgets, which a
// program that only writes PDF files does without.
namespace relatorio {
namespace {

QPageSize tamanho(const Pagina& p) {
  return QPageSize(p.tamanho / kPixelsPorMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

void pintarTodas(QPainter& p, QPagedPaintDevice& d, const std::vector<Pagina>& paginas, double dpi) {
  for (size_t i = 0; i < paginas.size(); ++i) {
    if (i > 0) {
      d.setPageSize(tamanho(paginas[i]));
      d.newPage();
    }
    pintarPagina(p, paginas[i], dpi);
  }
}

void ajustar(QPrinter& impressora, const Impressao& i, const Pagina& primeira) {
  if (i.copias > 0) {
    if (!i.impressora.isEmpty() && i.impressora != impressora.printerName() &&
        !QPrinterInfo::printerInfo(i.impressora).isNull())
      impressora.setPrinterName(i.impressora);
    if (i.duplexDesligado) impressora.setDuplex(QPrinter::DuplexNone);
    if (impressora.copyCount() != i.copias) impressora.setCopyCount(i.copias);
  }
  impressora.setPageSize(tamanho(primeira));
  impressora.setFullPage(true);
}

}  // namespace

void imprimir(const std::vector<Pagina>& paginas, const Impressao& i, const QString& titulo) {
  if (paginas.empty()) return;
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setDocName(titulo);
  ajustar(impressora, i, paginas.front());
  QPainter p;
  if (!p.begin(&impressora)) throw ErroSaida("A impressora não pôde ser aberta.");
  pintarTodas(p, impressora, paginas, impressora.resolution());
  p.end();
}

void visualizar(const std::vector<Pagina>& paginas, const Impressao& i, const QString& legenda) {
  if (paginas.empty()) return;
  QPrinter impressora(QPrinter::HighResolution);
  ajustar(impressora, i, paginas.front());
  // Over the window that asked for it, which gets the keys back when the preview closes (without a
  // window manager nothing else would give them back).
  // A box closed just before may have left no window active: the top modal window is the one asking.
  const QPointer<QWidget> dono = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
  QPrintPreviewDialog dialogo(&impressora, dono);
  dialogo.setObjectName(QStringLiteral("VisualizacaoRelatorio"));
  dialogo.setWindowTitle(legenda);
  QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, [&paginas](QPrinter* alvo) {
    QPainter p(alvo);
    pintarTodas(p, *alvo, paginas, alvo->resolution());
  });
  dialogo.exec();
  if (dono && dono->isVisible()) dono->activateWindow();
}

}  // namespace relatorio
