// layouts-pdf retrato|paisagem|simplificado NOTA.xml PASTA: writes the PDF of the note (one NFe or nfeProc
// in UTF-8) through the report DANFE and prints the file name (the tests check the PDF). It links the
// DANFE and the note's reader alone, without the NF-e component's services, their HTTP and TLS libraries,
// the printer, the widgets or the signing libraries: a note is printed in the time of a command.
#include "layouts/FxNFeDANFeRL.h"
#include "nfe/component/NotaDANFeNFe.h"
#include "nfe/model/TNFe.h"
#include "nfe/reader/NFeR.h"
#include "platform/report/Saida.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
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

namespace {
// A note of many items is tens of megabytes of small blocks, each touched once: the heap grows in one
// step and asks for huge pages, so the system maps it in a few faults rather than thousands. Where
// there are no huge pages this is only a larger step.
void crescerMemoriaDeUmaVez() {
  constexpr std::uintptr_t kPasso = std::uintptr_t(64) << 20, kPaginaGrande = std::uintptr_t(2) << 20;
  mallopt(M_TOP_PAD, int(kPasso));
  mallopt(M_TRIM_THRESHOLD, int(2 * kPasso));
  // Blocks under the size that gets its own mapping, held until the heap's end moves.
  std::array<void*, 64> blocos{};
  const auto antes = reinterpret_cast<std::uintptr_t>(sbrk(0));
  auto fim = antes;
  std::size_t n = 0;
  while (n < blocos.size() && fim == antes) {
    blocos[n++] = std::malloc(120 * 1024);
    fim = reinterpret_cast<std::uintptr_t>(sbrk(0));
  }
  const std::uintptr_t inicio = (antes + kPaginaGrande - 1) & ~(kPaginaGrande - 1);
  if (fim > inicio) madvise(reinterpret_cast<void*>(inicio), fim - inicio, MADV_HUGEPAGE);
  while (n > 0) std::free(blocos[--n]);
}
}  // namespace

int main(int argc, char** argv) {
  crescerMemoriaDeUmaVez();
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
