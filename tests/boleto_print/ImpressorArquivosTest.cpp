// The slip printer's files read back by independent readers: each layout's PDF through
// pdftotext, each bank's bar code through zbarimg at 300 dpi, the HTML and the page bitmaps.

#include "BoletoImpressao.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using L = TFxBolLayOut;
using C = TFxTipoCobranca;

// The I2/5 codes zbarimg reads on the PDF's pages rendered at 300 dpi.
QStringList CodigosLidos(const QString &pdf, const QString &pasta)
{
    // pdftoppm writes one image per page with "p" as the prefix and pads the page numbers, so
    // sorting by name below keeps the page order.
    Rodar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, pasta + QStringLiteral("/p")});
    QStringList r;
    for (const QString &png : QDir(pasta).entryList({QStringLiteral("p*.png")}, QDir::Files, QDir::Name)) {
        // The raw option leaves out the symbology prefix. Reading is first disabled for all
        // symbologies and then enabled for I2/5, so the order of these two options matters.
        const QString saida = Rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                                                QStringLiteral("-Si25.enable"), QDir(pasta).filePath(png)});
        // One line per code found, so a page with two slips adds two entries and a page with none
        // adds nothing.
        r << saida.split(u'\n', Qt::SkipEmptyParts);
        // Removed so that another call on the same folder does not read these pages again.
        QFile::remove(QDir(pasta).filePath(png));
    }
    return r;
}

// pdftotext may break or space the digitable line as the page places it, so both sides are
// compared without blanks.
QString SemEspacos(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s+"))); }

TEST(TFxBoletoFCFortesArquivos, EachLayoutsPdfCarriesPayerValueAndDigitableLine)
{
    // Rodar gives an empty text when a program is missing, which would look like an empty PDF;
    // this stops the test with the real reason.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) << "poppler-utils is needed";
    for (L layout : {L::lPadrao, L::lCarne, L::lFatura, L::lPadraoEntrega, L::lReciboTopo, L::lPadraoEntrega2, L::lFaturaDetal,
                     L::lTermica80mm}) {
        QTemporaryDir dir;
        auto i = NovaImpressao();
        // The raw amount has four decimals: 12345670 is 1234.5670, printed rounded to cents as
        // "1.234,57".
        i->titulo().SetValorDocumento(Currency::fromRaw(12345670));
        i->impressor.LayOut = layout;
        i->impressor.SetNomeArquivo(dir.filePath(QStringLiteral("boleto")));
        i->boleto->GerarPDF();
        const QString pdf = dir.filePath(QStringLiteral("boleto.pdf"));
        EXPECT_EQ(i->impressor.NomeArquivo(), pdf);
        const QString texto = Rodar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        const int n = static_cast<int>(layout);
        EXPECT_TRUE(texto.contains(QStringLiteral("João da Conceição Araújo"))) << n;
        EXPECT_TRUE(texto.contains(QStringLiteral("1.234,57"))) << n;
        EXPECT_TRUE(texto.contains(QStringLiteral("Vencimento"))) << n;
        TFxTitulo &t = i->titulo();
        // The line is built again from the same title by the bank's own methods, bar code first,
        // so the check follows the generated data instead of a literal.
        const QString linha = i->boleto->Banco.MontarLinhaDigitavel(i->boleto->Banco.MontarCodigoBarras(t), t);
        EXPECT_TRUE(SemEspacos(texto).contains(SemEspacos(linha))) << n;
        // The report title travels in the PDF's metadata, which pdfinfo prints, and not in the
        // page text.
        EXPECT_TRUE(Rodar(QStringLiteral("pdfinfo"), {pdf}).contains(i->impressor.TituloRelatorio())) << n;
    }
}

TEST(TFxBoletoFCFortesArquivos, ZbarimgReadsEachBanksBarCodeAsTheEngineBuiltIt)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) << "zbar-tools is needed";
    const C bancos[] = {C::cobBancoDoBrasil, C::cobBancoDoNordeste, C::cobSantander, C::cobBanese, C::cobCaixaEconomica,
                        C::cobCaixaSicob, C::cobBradesco, C::cobItau, C::cobSicred, C::cobBancoob};
    for (C banco : bancos) {
        QTemporaryDir dir;
        auto i = NovaImpressao(banco);
        i->impressor.SetNomeArquivo(dir.filePath(QStringLiteral("b.pdf")));
        i->boleto->GerarPDF();
        const QString esperado = i->boleto->Banco.MontarCodigoBarras(i->titulo());
        // I2/5 encodes digits in pairs, so the 44 digits make the 22 pairs the bars are built
        // from.
        ASSERT_EQ(esperado.size(), 44);
        // Comparing whole lists also fails when no code is read or when the PDF carries a second
        // one.
        EXPECT_EQ(CodigosLidos(dir.filePath(QStringLiteral("b.pdf")), dir.path()), QStringList{esperado}) << i->boleto->Banco.Nome().toStdString();
    }
}

TEST(TFxBoletoFCFortesArquivos, ZbarimgReadsTheBarCodeOfEveryLayout)
{
    for (L layout : {L::lCarne, L::lPadraoEntrega2, L::lReciboTopo, L::lFaturaDetal, L::lTermica80mm}) {
        QTemporaryDir dir;
        auto i = NovaImpressao(C::cobItau);
        i->impressor.LayOut = layout;
        i->impressor.SetNomeArquivo(dir.filePath(QStringLiteral("b.pdf")));
        i->boleto->GerarPDF();
        EXPECT_EQ(CodigosLidos(dir.filePath(QStringLiteral("b.pdf")), dir.path()),
                  QStringList{i->boleto->Banco.MontarCodigoBarras(i->titulo())}) << static_cast<int>(layout);
    }
}

TEST(TFxBoletoFCFortesArquivos, BarCodeIsInterleavedTwoOfFiveOfNarrowOneWideThreePixels)
{
    auto i = NovaImpressao();
    // The pages are kept in a local because elemento gives a pointer into them.
    const auto p = i->paginas(L::lPadrao);
    const relatorio::Colocado *b = p[0].elemento(QStringLiteral("imgCodigoBarra"));
    ASSERT_TRUE(b);
    // One pixel of width for each module, so the width equals the size of the module list checked
    // next.
    EXPECT_EQ(b->ret.width(), 432);
    ASSERT_EQ(b->modulos.size(), 432u);
    // Margin 5, start bar-space-bar-space of one module, 22 pairs of 18 modules, stop 3-1-1: 405 modules.
    for (size_t m = 0; m < 5; ++m)
        EXPECT_FALSE(b->modulos[m]);
    // The start pattern begins right after the margin: modules 5 and 7 are bars, 6 and 8 are
    // spaces.
    EXPECT_TRUE(b->modulos[5]);
    EXPECT_FALSE(b->modulos[6]);
    EXPECT_TRUE(b->modulos[7]);
    EXPECT_FALSE(b->modulos[8]);
    size_t ultimo = 0;
    for (size_t m = 0; m < b->modulos.size(); ++m)
        if (b->modulos[m])
            ultimo = m;
    // Each digit has three narrow and two wide elements, 9 modules, so a pair takes 18; 4 + 22 x
    // 18 + 5 is 405. The last bar is module 409, and the 22 modules after it stay white.
    EXPECT_EQ(ultimo, 5u + 405u - 1u);
}

TEST(TFxBoletoFCFortesArquivos, HtmlIsOnePositionedFileOfThePreparedPages)
{
    QTemporaryDir dir;
    auto i = NovaImpressao(C::cobBancoDoBrasil, 2);
    // The name is given as a PDF on purpose: the export replaces the extension with its own.
    i->impressor.SetNomeArquivo(dir.filePath(QStringLiteral("boletos.pdf")));
    i->impressor.GerarHTML();
    EXPECT_EQ(i->impressor.NomeArquivo(), dir.filePath(QStringLiteral("boletos.html")));
    QFile f(dir.filePath(QStringLiteral("boletos.html")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // Two titles in the default layout make two pages, both held in the one file.
    EXPECT_EQ(html.count(QStringLiteral("class=\"pagina\"")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("João da Conceição Araújo")));
    EXPECT_TRUE(html.contains(QStringLiteral("Recibo do Pagador")));
    EXPECT_TRUE(html.contains(QStringLiteral("background:#000;")));  // the bars
    EXPECT_EQ(i->impressor.Filtro, TFxBoletoFCFiltro::fiNenhum);
}

TEST(TFxBoletoFCFortesArquivos, PageImagesAreNumberedBitmapsOfThePages)
{
    QTemporaryDir dir;
    auto i = NovaImpressao(C::cobBancoDoBrasil, 2);
    i->impressor.SetNomeArquivo(dir.filePath(QStringLiteral("boleto")));
    i->impressor.GerarJPG();
    // The export adds a three-digit page number, counted from 1, and the bitmap extension to the
    // name without one.
    for (const char *nome : {"boleto001.bmp", "boleto002.bmp"}) {
        QImage img(dir.filePath(QString::fromLatin1(nome)), "BMP");
        ASSERT_FALSE(img.isNull()) << nome;
        EXPECT_EQ(img.size(), QSize(794, 1123)) << nome;
    }
    // Two titles give two pages, so a third file would mean an extra blank page.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("boleto003.bmp"))));
}

} // namespace

namespace {

TEST(TFxBoletoFCFortesArquivos, AFailingPreparationWritesNothingAndSaysWhy)
{
    QTemporaryDir dir;
    auto i = NovaImpressao(C::cobBancoDoBrasil);
    // Banco do Brasil refuses to build the slip without the agreement number, so the run fails
    // while the pages are being prepared.
    i->boleto->Cedente.Convenio.clear();
    i->impressor.PrinterName = QStringLiteral("Balcao");
    i->impressor.SetNomeArquivo(dir.filePath(QStringLiteral("b.pdf")));
    EXPECT_EQ(Mensagem([&] { i->boleto->GerarPDF(); }), QStringLiteral("Banco do Brasil requer que o Convênio do Cedente seja informado."));
    // Nothing may be left on disk, since a partial or empty PDF could be taken for a finished
    // slip.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("b.pdf"))));
    EXPECT_EQ(i->impressor.Filtro, TFxBoletoFCFiltro::fiNenhum);
    EXPECT_EQ(i->impressor.PrinterName, QStringLiteral("Balcao"));
    EXPECT_TRUE(i->impressor.MostrarPreview);
}

} // namespace
