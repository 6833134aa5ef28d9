// layouts-pdf retrato|paisagem|simplificado|nfce-a4 NOTA.xml PASTA: writes the note's PDF through the
// NF-e component and the layout's printer and prints the file name (the tests check the PDF).
#include "layouts/FxNFeDANFeRL.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotasFiscais.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QTextStream saida(stdout), erro(stderr);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    erro << "uso: layouts-pdf retrato|paisagem|simplificado|nfce-a4 NOTA.xml PASTA\n";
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
    TFxNFe nfe;
    TFxNFeDANFeRL danfe;
    danfe.SetTipoDANFE(layout == QLatin1String("simplificado") ? TpcnTipoImpressao::tiSimplificado
                       : layout == QLatin1String("paisagem")   ? TpcnTipoImpressao::tiPaisagem
                                                               : TpcnTipoImpressao::tiRetrato);
    danfe.MostraPreview = false;
    danfe.SetFxNFe(&nfe);
    danfe.SetPathPDF(args[3]);
    if (!nfe.NotasFiscais()->LoadFromString(QString::fromUtf8(f.readAll()))) {
      erro << "nenhuma nota no arquivo\n";
      return 2;
    }
    nfe.NotasFiscais()->ImprimirPDF();
    saida << danfe.ArquivoPDF() << '\n';
  } catch (const std::exception& e) {
    erro << QString::fromUtf8(e.what()) << '\n';
    return 1;
  }
  return 0;
}
