// layouts-pdf retrato|paisagem|simplificado NOTA.xml PASTA: writes the PDF of the note (one NFe or nfeProc
// in UTF-8) through the report DANFE and prints the file name (the tests check the PDF). It links the
// DANFE and the note's reader alone, without the NF-e component's services, their HTTP and TLS libraries,
// the printer or the widgets: a note is printed in the time of a command.
#include "layouts/FxNFeDANFeRL.h"
#include "nfe/component/NotaDANFeNFe.h"
#include "nfe/model/TNFe.h"
#include "nfe/reader/NFeR.h"
#include "platform/report/Saida.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>

// This command writes files only: the report's printer and preview are refused here (the programs that
// print link them from platform_report).
namespace relatorio {
void imprimir(const std::vector<Pagina>&, const Impressao&, const QString&) {
  throw ErroSaida("Este comando só grava o PDF: não há impressora.");
}
void visualizar(const std::vector<Pagina>&, const Impressao&, const QString&) {
  throw ErroSaida("Este comando só grava o PDF: não há pré-visualização.");
}
}  // namespace relatorio

int main(int argc, char** argv) {
  // A command with no windows; and a font configuration without the machine's folders and rules: the
  // report registers its own font files, so nothing else needs to be read.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  FcConfig* fontes = FcConfigCreate();
  FcConfigSetCurrent(fontes);
  FcConfigDestroy(fontes);
  QGuiApplication app(argc, argv);
  QTextStream saida(stdout), erro(stderr);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    erro << "uso: layouts-pdf retrato|paisagem|simplificado NOTA.xml PASTA\n";
    return 2;
  }
  const QString layout = args[1];
  if (layout != QLatin1String("retrato") && layout != QLatin1String("paisagem") && layout != QLatin1String("simplificado")) {
    erro << "layout ainda não disponível: " << layout << '\n';
    return 3;
  }
  QFile f(args[2]);
  if (!f.open(QIODevice::ReadOnly)) {
    erro << "não foi possível ler " << args[2] << '\n';
    return 2;
  }
  try {
    const QByteArray xml = f.readAll();
    if (!xml.contains("</NFe>")) {
      erro << "nenhuma nota no arquivo\n";
      return 2;
    }
    TNFe nfe;
    TNFeR(nfe).LerXml(xml);
    TFxNFeDANFeRL danfe;
    danfe.SetTipoDANFE(layout == QLatin1String("simplificado") ? TpcnTipoImpressao::tiSimplificado
                       : layout == QLatin1String("paisagem")   ? TpcnTipoImpressao::tiPaisagem
                                                               : TpcnTipoImpressao::tiRetrato);
    danfe.MostraPreview = false;
    danfe.SetPathPDF(args[3]);
    const TNotaDANFeNFe nota(nfe);
    danfe.ImprimirDANFEPDF(&nota);
    saida << danfe.ArquivoPDF() << Qt::endl;
    // The file is whole and named: the note, the pages and Qt are left to the end of the process
    // rather than taken apart piece by piece.
    std::fflush(nullptr);
    std::_Exit(0);
  } catch (const std::exception& e) {
    erro << QString::fromUtf8(e.what()) << '\n';
    return 1;
  }
  return 0;
}
