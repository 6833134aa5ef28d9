// The component settings as they reach the report engine, and the one status table of the layouts.
#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxErros.h"
#include "layouts/DFeReportFortes.h"
#include "layouts/StatusNota.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Turns an exception into its message, so a test can compare failures with EXPECT_EQ. When f
// returns normally the result is a null string, which cannot equal an expected message, so a
// missing exception fails the comparison too. Only std::exception and its children are caught;
// anything else leaves the helper and fails the test.
QString erroDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

TEST(AjustesRelatorio, filtroPdfRecusaNomeVazioEPastaImpossivel) {
  TFxDFeReport c;
  TFiltroPDF f;
  // A null name and a name of blanks must give the same error, so the check has to look at the
  // trimmed name.
  for (const QString& nome : {QString(), QStringLiteral("   ")})
    EXPECT_EQ(erroDe([&] { TDFeReportFortes::AjustarFiltroPDF(f, c, nome); }),
              QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
  // The blanks around the name are dropped and a name without a folder lands in the application
  // folder: " nota.pdf " becomes PastaDoAplicativo() plus "nota.pdf".
  TDFeReportFortes::AjustarFiltroPDF(f, c, QStringLiteral(" nota.pdf "));
  EXPECT_EQ(f.arquivo, PastaDoAplicativo() + QStringLiteral("nota.pdf"));
  QTemporaryDir dir;
  // Opening for writing creates a plain file where a folder would be needed. Creating
  // "arquivo/sub/" below it then fails whatever rights the user running the tests has.
  QFile bloqueio(dir.filePath(QStringLiteral("arquivo")));
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  const QString pasta = dir.filePath(QStringLiteral("arquivo/sub/"));
  EXPECT_EQ(erroDe([&] { TDFeReportFortes::AjustarFiltroPDF(f, c, pasta + QStringLiteral("x.pdf")); }),
            QStringLiteral("Erro ao gerar PDF. Diretório: ") + pasta + QStringLiteral(" não pode ser criado"));
  // Missing parent folders are made by the adjustment itself: neither "a" nor "a/b" exists before
  // this call.
  TDFeReportFortes::AjustarFiltroPDF(f, c, dir.filePath(QStringLiteral("a/b/x.pdf")));
  EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("a/b"))).exists());
}

TEST(AjustesRelatorio, impressoraSoComCopiasEDialogoSemVisualizacao) {
  TFxDFeReport c;
  c.Impressora = QStringLiteral("Balcao");
  c.SetNumCopias(0);
  c.MostraSetup = true;
  relatorio::Relatorio r;
  // MostraPreview has not been touched yet and counts as on here, so the printer name and the
  // dialog are held back although both were set above.
  TDFeReportFortes::AjustarReport(r, c);
  EXPECT_TRUE(r.impressao.impressora.isEmpty());
  EXPECT_EQ(r.impressao.copias, 0);
  EXPECT_FALSE(r.impressao.duplexDesligado);
  EXPECT_FALSE(r.impressao.mostrarDialogo);  // the preview offers printing itself
  c.SetNumCopias(2);
  c.MostraPreview = false;
  // The same r goes through a second time, so the call has to overwrite what the first one left
  // and not only fill empty fields.
  TDFeReportFortes::AjustarReport(r, c);
  EXPECT_EQ(r.impressao.impressora, QStringLiteral("Balcao"));
  EXPECT_EQ(r.impressao.copias, 2);
  EXPECT_TRUE(r.impressao.duplexDesligado);
  EXPECT_TRUE(r.impressao.mostrarDialogo);
  // Two different values, so that swapped margins would show.
  c.MargemSuperior = 7;
  c.MargemEsquerda = 3;
  TDFeReportFortes::AjustarMargem(r, c);
  EXPECT_DOUBLE_EQ(r.margemSuperior, 7);
  EXPECT_DOUBLE_EQ(r.margemEsquerda, 3);
}

TEST(AjustesRelatorio, logoDeArquivoDeDadosOuInvalido) {
  // Width and height differ, so the size check below also tells them apart.
  QImage png(4, 3, QImage::Format_RGB32);
  png.fill(Qt::red);
  QByteArray dados;
  QBuffer b(&dados);
  b.open(QIODevice::WriteOnly);
  png.save(&b, "PNG");
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("logo.png"));
  png.save(arquivo);
  relatorio::Elemento e;
  EXPECT_TRUE(TDFeReportFortes::CarregarLogo(e, arquivo));
  EXPECT_EQ(e.imagem.size(), QSize(4, 3));
  // The logo setting may hold a path or the image itself. Latin-1 maps each byte to one character,
  // which lets the PNG bytes travel inside a QString.
  EXPECT_TRUE(TDFeReportFortes::CarregarLogo(e, QString::fromLatin1(dados)));
  // A failed load must also clear the image of the earlier success; otherwise a reused element
  // would print the previous logo.
  EXPECT_FALSE(TDFeReportFortes::CarregarLogo(e, QStringLiteral("isto não é uma imagem")));
  EXPECT_TRUE(e.imagem.isNull());
  EXPECT_FALSE(TDFeReportFortes::CarregarLogo(e, QStringLiteral("  ")));
  e.ret = QRectF(5, 6, 100, 50);
  // Default settings leave the rectangle of the layout alone.
  TDFeReportFortes::AjustarLogo(e, TExpandeLogoMarcaConfig{});
  EXPECT_EQ(e.ret, QRectF(5, 6, 100, 50));
  TExpandeLogoMarcaConfig soLargura;
  soLargura.Largura = 80;
  // One set dimension is enough for the whole rectangle to come from the settings: (5, 6, 100, 50)
  // becomes (0, 0, 80, 0). The position and the height are not kept from the layout.
  TDFeReportFortes::AjustarLogo(e, soLargura);
  EXPECT_EQ(e.ret, QRectF(0, 0, 80, 0));
}

TEST(StatusNota, umaTabelaParaTodosOsLayouts) {
  struct Caso {
    int cStat;
    TpcnTipoEmissao tpEmis;
    bool cancelada;
    const char* texto;
    const char* faixa;
    bool protocolo;
  };
  const TpcnTipoEmissao normal = TpcnTipoEmissao::teNormal;
  // Status 0 gives the notice under normal emission but no text under teFSDA, where the protocol
  // field stays on. The cancelled flag wins over status 100 and fills faixa as well, which 101 and
  // 135 alone do not.
  const Caso casos[] = {
      {0, normal, false, "NF-E NÃO ENVIADA PARA SEFAZ", "", false},
      {0, TpcnTipoEmissao::teFSDA, false, "", "", true},
      {100, normal, false, "", "", true},
      {150, normal, false, "", "", true},  // authorised late is authorised
      {101, normal, false, "NF-e CANCELADA", "", true},
      {135, normal, false, "NF-e CANCELADA", "", true},
      {110, normal, false, "NF-e DENEGADA", "NF-e DENEGADA", true},
      {302, normal, false, "NF-e DENEGADA", "NF-e DENEGADA", true},
      {539, normal, false, "Duplicidade", "", false},
      {100, normal, true, "NF-e CANCELADA", "NF-e CANCELADA", true},
  };
  for (const Caso& c : casos) {
    // The reason "Duplicidade" is passed for every row, but only the 539 row expects it, so a
    // known status must not let it through.
    const StatusImpresso s = statusImpresso(c.cStat, c.tpEmis, c.cancelada, QStringLiteral("Duplicidade"));
    EXPECT_EQ(s.texto, QString::fromUtf8(c.texto)) << c.cStat;
    EXPECT_EQ(s.faixa, QString::fromUtf8(c.faixa)) << c.cStat;
    EXPECT_EQ(s.protocolo, c.protocolo) << c.cStat;
  }
}

}  // namespace
