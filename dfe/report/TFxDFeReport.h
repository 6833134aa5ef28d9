/*
 * Declares the settings shared by printed documents, the decimal rules for their numbers and the
 * bitmap that receives a QR code. Most settings are plain public fields; those with a rule to
 * keep, such as the copy count, the document name and the PDF folder, go through setters.
 * Subclasses adapt the behaviour through the virtual path and formatting methods.
 */
#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/util/FxBase.h"

#include <QString>

#include <vector>

enum class TQRCodeEncoding : quint8 { qrAuto, qrNumeric, qrAlphanumeric, qrISO88591, qrUTF8NoBOM, qrUTF8BOM };

// Decimals of quantities and unit values on printed documents.
class TCasasDecimais {
public:
    // Chooses which settings below count: with tdetMascara the two masks are used, otherwise the
    // two decimal counts.
    TDetFormato Formato = TDetFormato::tdetInteger;
    int qCom() const { return FqCom; }
    // Out-of-range values are clamped rather than refused: 7 is stored as 4 and -1 as 0.
    void SetqCom(int valor) { FqCom = qBound(0, valor, 4); }
    int vUnCom() const { return FvUnCom; }
    // Unit values allow up to 10 decimals, against 4 for quantities.
    void SetvUnCom(int valor) { FvUnCom = qBound(0, valor, 10); }
    QString MaskqCom = QStringLiteral(",0.00");
    QString MaskvUnCom = QStringLiteral(",0.00");

private:
    int FqCom = 2;
    int FvUnCom = 2;
};

struct TExpandeLogoMarcaConfig {
    int Altura = 0, Esquerda = 0, Topo = 0, Largura = 0;
    bool Dimensionar = false;
    bool Esticar = true;
};

// One pixel per module, row by row: 0x000000 for dark modules, 0xFFFFFF for light ones.
struct TFxBitmap {
    int Width = 0;
    int Height = 0;
    std::vector<quint32> Pixels;
    // There is no bounds check: x must lie in 0..Width-1 and y in 0..Height-1, and Pixels must
    // hold Width * Height entries.
    quint32 Pixel(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// Base of every printed-document component: page, file and number-format settings.
class TFxDFeReport : public TFxComponent {
    Q_OBJECT
public:
    explicit TFxDFeReport(QObject* owner = nullptr);

    QString Impressora;
    const QString& NomeDocumento() const { return FNomeDocumento; }
    void SetNomeDocumento(const QString& valor);
    int NumCopias() const { return FNumCopias; }
    void SetNumCopias(int valor)
    {
        // A negative count is ignored and the former one stays; zero is accepted.
        if (valor >= 0)
            FNumCopias = valor;
    }
    bool MostraPreview = true;
    bool MostraSetup = false;
    bool MostraStatus = true;
    QString PathPDF();
    void SetPathPDF(const QString& valor);
    const QString& ArquivoPDF() const { return FArquivoPDF; }
    bool UsaSeparadorPathPDF = false;
    QString Logo;
    QString Sistema = QStringLiteral("Quelvar - Sistema de Gestão");
    QString Usuario, Fax, Site, Email;
    double MargemInferior = 8, MargemSuperior = 8, MargemEsquerda = 6, MargemDireita = 5.1;
    bool ExpandeLogoMarca = false;
    TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
    TCasasDecimais CasasDecimais;
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    bool FormularioContinuo = false;

    // Hook for PathPDF(): a subclass returns the folder extended with its own subfolders. The base
    // adds nothing.
    virtual QString MontarPathPDF(const QString& caminho) { return caminho; }
    virtual QString FormatarQuantidade(double valor, bool forcarDecimais = true);
    virtual QString FormatarValorUnitario(double valor);

    // The QR code of the text, one pixel per module with a quiet zone of one module.
    static void DesenharQRCode(const QString& texto, TFxBitmap& bitmap,
                               TQRCodeEncoding codificacao = TQRCodeEncoding::qrUTF8NoBOM);

protected:
    // Protected so that subclasses can record the file, while outside code can only read it
    // through ArquivoPDF().
    QString FArquivoPDF;

private:
    QString FNomeDocumento;
    QString FPathPDF;
    int FNumCopias = 1;
};
