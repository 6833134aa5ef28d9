/*
 * Keeps the PDF folder and file name consistent, formats quantities and unit values, and renders
 * QR codes into a plain pixel buffer. The two path setters accept a folder, a file name or both
 * together, split the text and store each part in its own field. PathPDF() turns the stored folder
 * into the one to use, with a default and an optional subclass step. Number formatting follows
 * CasasDecimais, either by mask or by a count of decimals.
 */
#include "dfe/report/TFxDFeReport.h"

#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxNumeros.h"

#include <QFileInfo>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cmath>

namespace {

QString comBarra(const QString& pasta) { return CaminhoComBarra(pasta); }

// Folder and file name parts, with either kind of separator.
QPair<QString, QString> separar(const QString& caminho)
{
    // The later of the two separators wins, so mixed paths split correctly: "C:\notas/nf1.pdf"
    // gives "C:\notas/" and "nf1.pdf".
    const qsizetype barra = std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    if (barra < 0)
        return {QString(), caminho};
    return {caminho.left(barra + 1), caminho.mid(barra + 1)};
}

}  // namespace

TFxDFeReport::TFxDFeReport(QObject* owner) : TFxComponent(owner) {}

void TFxDFeReport::SetNomeDocumento(const QString& valor)
{
    if (valor == FNomeDocumento)
        return;
    // A name that carries a folder also moves FPathPDF: "/notas/nf1" stores the folder "/notas/"
    // and the document "nf1.pdf". A text ending in a separator changes the folder alone.
    auto [pasta, nome] = separar(valor.trimmed());
    if (!pasta.isEmpty())
        FPathPDF = comBarra(pasta);
    if (nome.isEmpty())
        return;
    if (QFileInfo(nome).suffix().isEmpty())
        nome += QStringLiteral(".pdf");
    FNomeDocumento = nome;
}

QString TFxDFeReport::PathPDF()
{
    QString pasta = FPathPDF.trimmed();
    if (pasta.isEmpty())
        pasta = PastaDoAplicativo() + QStringLiteral("pdf/");
    // The default folder is filled in first, so an override of MontarPathPDF receives a non-empty
    // folder to extend. The stored FPathPDF is not changed, so repeated calls do not pile up
    // subfolders.
    if (UsaSeparadorPathPDF)
        pasta = comBarra(MontarPathPDF(pasta));
    return pasta;
}

void TFxDFeReport::SetPathPDF(const QString& valor)
{
    if (valor == FPathPDF)
        return;
    const QString texto = valor.trimmed();
    auto [pasta, nome] = separar(texto);
    // A suffix in the last part marks it as a file name: "/saida/a.pdf" gives folder "/saida/" and
    // document "a.pdf", while "/saida" is taken whole as a folder. SetNomeDocumento gets the bare
    // name, so it leaves FPathPDF to this method.
    if (!QFileInfo(nome).suffix().isEmpty()) {
        SetNomeDocumento(nome);
    } else {
        pasta = texto;
    }
    if (!pasta.isEmpty())
        FPathPDF = comBarra(pasta);
}

QString TFxDFeReport::FormatarQuantidade(double valor, bool forcarDecimais)
{
    double inteira = 0;
    const double fracao = std::modf(valor, &inteira);
    // Without forced decimals a whole quantity is printed plainly: 12.0 becomes "12", while 12.5
    // goes on to the mask or decimal count.
    if (!(fracao > 0) && !forcarDecimais)
        return QString::number(valor, 'g', 15);
    if (CasasDecimais.Formato == TDetFormato::tdetMascara)
        return FormatarNumeroBrasileiro(valor, CasasDecimais.MaskqCom);
    return FormatarNumeroBrasileiro(valor, MascaraDecimais(CasasDecimais.qCom(), true));
}

QString TFxDFeReport::FormatarValorUnitario(double valor)
{
    if (CasasDecimais.Formato == TDetFormato::tdetMascara)
        return FormatarNumeroBrasileiro(valor, CasasDecimais.MaskvUnCom);
    return FormatarNumeroBrasileiro(valor, MascaraDecimais(CasasDecimais.vUnCom(), true));
}

void TFxDFeReport::DesenharQRCode(const QString& texto, TFxBitmap& bitmap, TQRCodeEncoding codificacao)
{
    ZXing::MultiFormatWriter escritor(ZXing::BarcodeFormat::QRCode);
    escritor.setMargin(1);
    std::string bytes;
    switch (codificacao) {
    case TQRCodeEncoding::qrISO88591:
        escritor.setEncoding(ZXing::CharacterSet::ISO8859_1);
        break;
    case TQRCodeEncoding::qrUTF8BOM:
        escritor.setEncoding(ZXing::CharacterSet::UTF8);
        break;
    default:
        escritor.setEncoding(ZXing::CharacterSet::UTF8);
        break;
    }
    std::wstring conteudo = texto.toStdWString();
    // Encoded as UTF-8 this character becomes the three bytes EF BB BF at the start of the
    // content.
    if (codificacao == TQRCodeEncoding::qrUTF8BOM)
        conteudo.insert(conteudo.begin(), L'\uFEFF');
    ZXing::BitMatrix matriz;
    try {
        // A requested size of 0 by 0 yields the smallest matrix, one pixel per module. With the
        // margin of 1, a 21-module code comes out 23 pixels wide.
        matriz = escritor.encode(conteudo, 0, 0);
    } catch (const std::exception& e) {
        throw EFxDFeException(QStringLiteral("Não foi possível gerar o QR Code: ") + QString::fromUtf8(e.what()));
    }
    bitmap.Width = matriz.width();
    bitmap.Height = matriz.height();
    // The buffer starts all light, so the loops below only have to write the dark modules.
    bitmap.Pixels.assign(static_cast<size_t>(bitmap.Width) * bitmap.Height, 0xFFFFFFu);
    for (int y = 0; y < bitmap.Height; ++y)
        for (int x = 0; x < bitmap.Width; ++x)
            if (matriz.get(x, y))
                bitmap.Pixels[static_cast<size_t>(y) * bitmap.Width + x] = 0x000000u;
}
