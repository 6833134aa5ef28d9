// The print command against the program's own printing: the same note read from the same nfeProc
// gives the same PDF bytes whether the command writes it or the program does in its process, after
// whatever the process printed before.
#include "layouts/FxNFeDANFeRL.h"
#include "layouts/NotasDeTeste.h"
#include "nfe/component/NotaDANFeNFe.h"
#include "nfe/reader/NFeR.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray bytesDe(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ComandoPdf, escreveOsMesmosBytesQueOProgramaEmCadaLayout) {
  struct Caso {
    int itens;
    int modelo;
    TpcnTipoImpressao tipo;
    const char* layout;
  };
  const Caso casos[] = {{1, 55, TpcnTipoImpressao::tiRetrato, "retrato"},      {3, 55, TpcnTipoImpressao::tiPaisagem, "paisagem"},
                        {3, 55, TpcnTipoImpressao::tiSimplificado, "simplificado"}, {3, 65, TpcnTipoImpressao::tiRetrato, "retrato"},
                        {990, 55, TpcnTipoImpressao::tiRetrato, "retrato"},
                        {990, 55, TpcnTipoImpressao::tiPaisagem, "paisagem"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.itens) + " itens, modelo " + std::to_string(c.modelo));
    QTemporaryDir dir;
    auto n = notas::autorizada(c.itens);
    n->Ide.modelo = c.modelo;
    const QByteArray xml = notas::nfeProc(*n).toUtf8();
    const QString arquivoXml = dir.filePath(QStringLiteral("nota.xml"));
    QFile f(arquivoXml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(xml) == xml.size());
    f.close();

    QProcess comando;
    comando.start(QStringLiteral(LAYOUTS_PDF), {QString::fromLatin1(c.layout), arquivoXml, dir.filePath(QStringLiteral("comando"))});
    ASSERT_TRUE(comando.waitForFinished(120000));
    ASSERT_EQ(comando.exitCode(), 0) << comando.readAllStandardError().toStdString();
    const QString doComando = QString::fromUtf8(comando.readAllStandardOutput()).trimmed();

    TNFe lida;
    TNFeR(lida).LerXml(xml);
    TFxNFeDANFeRL danfe;
    danfe.SetTipoDANFE(c.tipo);
    danfe.MostraPreview = false;
    danfe.SetPathPDF(dir.filePath(QStringLiteral("programa")));
    const TNotaDANFeNFe nota(lida);
    danfe.ImprimirDANFEPDF(&nota);

    const QByteArray esperado = bytesDe(danfe.ArquivoPDF());
    ASSERT_GT(esperado.size(), 1000);
    EXPECT_EQ(QFileInfo(doComando).fileName(), QFileInfo(danfe.ArquivoPDF()).fileName());
    // The same bytes, fonts in the same order though this process printed other forms before.
    EXPECT_TRUE(bytesDe(doComando) == esperado) << doComando.toStdString();
  }
}

}  // namespace
