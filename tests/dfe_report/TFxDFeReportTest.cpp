/*
 * Checks the behaviour of the base report: number formatting, the splitting of a PDF path into
 * folder and file name, and the drawing of QR codes. The formatting and path tests change one
 * report step by step, so each expectation builds on the settings made before it. The QR code test
 * goes full circle, drawing a text into a bitmap and reading it back with ZXing.
 */
#include "dfe/report/TFxDFeReport.h"

#include "dfe/util/FxArquivos.h"

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

TEST(TFxDFeReport, DecimalsAreClampedAndNumbersFormattedTheBrazilianWay)
{
    TFxDFeReport r;
    // Decimal places are limited to 0 through 4, so 7 becomes 4 and, below, -1 becomes 0.
    r.CasasDecimais.SetqCom(7);
    EXPECT_EQ(r.CasasDecimais.qCom(), 4);
    r.CasasDecimais.SetvUnCom(-1);
    EXPECT_EQ(r.CasasDecimais.vUnCom(), 0);
    r.CasasDecimais.SetqCom(2);
    // With false, a whole quantity loses its decimals; one with a fraction keeps all of them, as
    // 1234.5 does below.
    EXPECT_EQ(r.FormatarQuantidade(3.0, false), QStringLiteral("3"));
    EXPECT_EQ(r.FormatarQuantidade(3.0, true), QStringLiteral("3,00"));
    r.CasasDecimais.SetqCom(3);
    EXPECT_EQ(r.FormatarQuantidade(1234.5, false), QStringLiteral("1.234,500"));
    r.CasasDecimais.SetvUnCom(2);
    EXPECT_EQ(r.FormatarValorUnitario(10), QStringLiteral("10,00"));
    // From here the mask decides the format, so the two decimals set above no longer apply.
    r.CasasDecimais.Formato = TDetFormato::tdetMascara;
    r.CasasDecimais.MaskvUnCom = QStringLiteral(",0.000");
    EXPECT_EQ(r.FormatarValorUnitario(1234.5), QStringLiteral("1.234,500"));
}

TEST(TFxDFeReport, PdfFolderAndDocumentName)
{
    TFxDFeReport r;
    EXPECT_EQ(r.PathPDF(), PastaDoAplicativo() + QStringLiteral("pdf/"));
    // Blanks around the path are trimmed, then it is split at the last slash into folder and
    // document name.
    r.SetPathPDF(QStringLiteral(" /tmp/x/nota.pdf "));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/tmp/x/"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("nota.pdf"));
    r.SetNomeDocumento(QStringLiteral("outra"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("outra.pdf"));
    r.SetNomeDocumento(QStringLiteral("/tmp/y/terceira.pdf"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/tmp/y/"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("terceira.pdf"));
    // An empty name leaves the current one in place.
    r.SetNomeDocumento(QString());
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("terceira.pdf"));
    r.SetNumCopias(-1);
    EXPECT_EQ(r.NumCopias(), 1);
}

TEST(TFxDFeReport, QrCodeHasOneModuleQuietZoneAndDecodesBack)
{
    const QString texto = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35240111222333000181650010000001231000000010|2|2|1|ABC");
    TFxBitmap bitmap;
    TFxDFeReport::DesenharQRCode(texto, bitmap);
    ASSERT_GT(bitmap.Width, 21);
    EXPECT_EQ(bitmap.Width, bitmap.Height);
    EXPECT_EQ((bitmap.Width - 2 - 21) % 4, 0);  // versions grow by 4 modules, plus the quiet zone
    for (int i = 0; i < bitmap.Width; ++i) {
        EXPECT_EQ(bitmap.Pixel(i, 0), 0xFFFFFFu);
        EXPECT_EQ(bitmap.Pixel(0, i), 0xFFFFFFu);
    }
    EXPECT_EQ(bitmap.Pixel(1, 1), 0x000000u);  // corner of the finder pattern

    // Read it back, scaled up so that the reader sees a real picture.
    const int escala = 4;
    const int lado = bitmap.Width * escala;
    // One byte of luminance per pixel, the layout that ImageFormat::Lum describes. ZXing reads
    // this buffer directly, so it must live until the call returns.
    std::vector<uint8_t> cinza(static_cast<size_t>(lado) * lado);
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x)
            cinza[static_cast<size_t>(y) * lado + x] = bitmap.Pixel(x / escala, y / escala) ? 255 : 0;
    const ZXing::Result lido = ZXing::ReadBarcode({cinza.data(), lado, lado, ZXing::ImageFormat::Lum}, {});
    ASSERT_TRUE(lido.isValid());
    EXPECT_EQ(QString::fromStdWString(lido.text()), texto);
}
