/*
 * Moves text between Unicode strings and byte strings, and renders bytes as hexadecimal, Base64 or
 * readable marks. Unicode text is the hub: a change of code page decodes with the source page and
 * encodes again with the target. Pages 1252 and 850 go to the platform converters, other numbers
 * to Qt by name. Failure has two styles: an empty std::optional for callers that test, and
 * EFxErroConversao for callers that expect good input. No state is kept between calls.
 */
#include "dfe/util/FxCodificacao.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "platform/core/PaginaCodigo.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString TextoNativo(const QString &texto) { return texto; }

QByteArray TextoParaBytesAnsi(const QString &texto) { return paraWindows1252(texto); }

QString BytesAnsiParaTexto(const QByteArray &bytes) { return deWindows1252(bytes); }

QString NormalizarTextoAnsi(const QString &texto)
{
    // Text that already fits comes back untouched; otherwise the trip through bytes replaces what
    // the page lacks.
    if (cabeNaPagina(PaginaCodigo::Windows1252, texto))
        return texto;
    return deWindows1252(paraWindows1252(texto));
}

QByteArray TextoParaBytesUTF8(const QString &texto) { return texto.toUtf8(); }

QString BytesUTF8ParaTexto(const QByteArray &bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding runs when the result is assigned to the string, so hasError has to be asked
    // afterwards. A lone byte E9 is an error in UTF-8 and is then read as Windows-1252, "é".
    QString r = dec.decode(bytes);
    if (dec.hasError() || (r.isEmpty() && !bytes.isEmpty()))
        return BytesAnsiParaTexto(bytes);
    return r;
}

QString BytesParaTexto(const QByteArray &bytes, bool utf8)
{
    return utf8 ? BytesUTF8ParaTexto(bytes) : BytesAnsiParaTexto(bytes);
}

char ByteParaCaractere(int n) { return char(static_cast<unsigned char>(n)); }

namespace {
QByteArray nomePagina(int pagina)
{
    switch (pagina) {
    case 65001:
        return "UTF-8";
    case 28591:
        return "ISO-8859-1";
    case 28605:
        return "ISO-8859-15";
    default:
        break;
    }
    if (pagina >= 1250 && pagina <= 1258)
        return "windows-" + QByteArray::number(pagina);
    // A number left over is tried as an IBM page, so 437 becomes "IBM437"; a name Qt does not know
    // is refused later by isValid.
    return "IBM" + QByteArray::number(pagina);
}

void levantarPagina(int pagina)
{
    throw EFxErroConversao(QStringLiteral("Página de código %1 não suportada").arg(pagina));
}
}  // namespace

QByteArray TextoParaPaginaDeCodigo(const QString &texto, int pagina)
{
    if (pagina == 1252)
        return TextoParaBytesAnsi(texto);
    if (pagina == 850)
        return paraCp850(texto);
    QStringEncoder enc(nomePagina(pagina).constData());
    if (!enc.isValid())
        levantarPagina(pagina);
    return enc.encode(texto);
}

QString PaginaDeCodigoParaTexto(const QByteArray &bytes, int pagina)
{
    if (pagina == 1252)
        return BytesAnsiParaTexto(bytes);
    if (pagina == 850)
        return deCp850(bytes);
    QStringDecoder dec(nomePagina(pagina).constData());
    if (!dec.isValid())
        levantarPagina(pagina);
    return dec.decode(bytes);
}

QByteArray ConverterPaginaDeCodigo(const QByteArray &bytes, int paginaDestino, int paginaOrigem)
{
    return TextoParaPaginaDeCodigo(PaginaDeCodigoParaTexto(bytes, paginaOrigem), paginaDestino);
}

QString BytesParaHexa(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

std::optional<QByteArray> TentarHexaParaBytes(const QString &texto)
{
    const QString t = Aparar(texto);
    QByteArray r;
    r.reserve(t.size() / 2);
    // The test on i + 1 keeps the second digit in range when the length is odd. For "4A" the
    // digits are 4 and 10, giving 4 * 16 + 10 = 74.
    for (qsizetype i = 0; i + 1 < t.size(); i += 2) {
        auto valor = [](QChar c) -> int {
            const char16_t u = c.unicode();
            if (u >= '0' && u <= '9')
                return u - '0';
            if (u >= 'A' && u <= 'F')
                return u - 'A' + 10;
            if (u >= 'a' && u <= 'f')
                return u - 'a' + 10;
            return -1;
        };
        const int alto = valor(t.at(i)), baixo = valor(t.at(i + 1));
        if (alto < 0 || baixo < 0)
            return std::nullopt;
        r.append(char(alto * 16 + baixo));
    }
    return r;
}

QByteArray HexaParaBytes(const QString &texto)
{
    auto r = TentarHexaParaBytes(texto);
    if (!r)
        throw EFxErroConversao(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(Aparar(texto)));
    return *r;
}

QByteArray HexaParaBytesOuPadrao(const QString &texto, const QByteArray &padrao)
{
    // The default replaces only a text with a bad pair; an empty text is valid and gives empty
    // bytes.
    return TentarHexaParaBytes(texto).value_or(padrao);
}

QByteArray CodificarBase64(const QByteArray &bytes) { return bytes.toBase64(); }

std::optional<QByteArray> DecodificarBase64(const QByteArray &base64)
{
    // Without this option Qt skips illegal characters; with it, even a line break inside the text
    // makes decoding fail.
    auto r = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return std::nullopt;
    return r.decoded;
}

QString TraduzirNaoImprimiveis(const QByteArray &bytes)
{
    QString r;
    for (char ch : bytes) {
        // char may be signed: without the cast, byte E9 would compare as negative and print as a
        // negative number instead of "[233]".
        const unsigned char c = static_cast<unsigned char>(ch);
        const char *nome = nullptr;
        switch (c) {
        case 0: nome = "[NUL]"; break;
        case 1: nome = "[SOH]"; break;
        case 2: nome = "[STX]"; break;
        case 3: nome = "[ETX]"; break;
        case 5: nome = "[ENQ]"; break;
        case 6: nome = "[ACK]"; break;
        case 8: nome = "[BS]"; break;
        case 9: nome = "[TAB]"; break;
        case 10: nome = "[LF]"; break;
        case 12: nome = "[FF]"; break;
        case 13: nome = "[CR]"; break;
        case 17: nome = "[WAK]"; break;
        case 21: nome = "[NAK]"; break;
        case 27: nome = "[ESC]"; break;
        case 28: nome = "[FS]"; break;
        case 29: nome = "[GS]"; break;
        default: break;
        }
        if (nome)
            r.append(QLatin1String(nome));
        else if (c >= 32 && c <= 126)
            r.append(QChar(c));
        else
            r.append(QLatin1Char('[') + QString::number(c) + QLatin1Char(']'));
    }
    return r;
}

// A byte equal to the key byte stays, and so does a zero byte: that keeps the mapping reversible
// for binary data while everything written earlier (which never held zero bytes) reads the same.
QByteArray EmbaralharComChave(const QByteArray &bytes, const QByteArray &chave)
{
    if (chave.isEmpty() || bytes.isEmpty())
        return bytes;
    QByteArray r = bytes;
    const qsizetype k = chave.size();
    for (qsizetype i = 0; i < r.size(); ++i) {
        const char c = chave.at(i % k);
        // XOR gives zero only when byte and key are equal, and gives the key only when the byte is
        // zero. Skipping both keeps the two cases from mixing. In hexadecimal, 41 with key 03
        // becomes 42, and a second pass gives 41 again.
        if (r.at(i) != c && r.at(i) != 0)
            r[i] = char(r.at(i) ^ c);
    }
    return r;
}
