#pragma once

// Conversions between text and byte strings (UTF-8, the ANSI code page Windows-1252, other code pages),
// hexadecimal, Base64 and the small byte-level helpers.

#include <QByteArray>
#include <QString>

#include <optional>

QString TextoNativo(const QString &texto);

// The ANSI code page of these documents is Windows-1252; characters it lacks become '?'.
QByteArray TextoParaBytesAnsi(const QString &texto);
QString BytesAnsiParaTexto(const QByteArray &bytes);
QString NormalizarTextoAnsi(const QString &texto);
QByteArray TextoParaBytesUTF8(const QString &texto);
// Invalid UTF-8 is read as ANSI instead.
QString BytesUTF8ParaTexto(const QByteArray &bytes);
QString BytesParaTexto(const QByteArray &bytes, bool utf8);
char ByteParaCaractere(int n);

// Code pages by number (1252, 850, 437, 65001 ...). An unknown code page raises EFxErroConversao.
QByteArray TextoParaPaginaDeCodigo(const QString &texto, int pagina);
QString PaginaDeCodigoParaTexto(const QByteArray &bytes, int pagina);
QByteArray ConverterPaginaDeCodigo(const QByteArray &bytes, int paginaDestino, int paginaOrigem);

// Hexadecimal: two upper-case digits per byte.
QString BytesParaHexa(const QByteArray &bytes);
// Raises EFxErroConversao on a pair that is not hexadecimal; an odd last digit is ignored.
QByteArray HexaParaBytes(const QString &texto);
std::optional<QByteArray> TentarHexaParaBytes(const QString &texto);
QByteArray HexaParaBytesOuPadrao(const QString &texto, const QByteArray &padrao);

// Base64 (standard alphabet, padded). Decoding refuses text that is not Base64.
QByteArray CodificarBase64(const QByteArray &bytes);
std::optional<QByteArray> DecodificarBase64(const QByteArray &base64);

QString TraduzirNaoImprimiveis(const QByteArray &bytes);

// Keyed scrambling: applying it twice with the same key gives the data back, for any bytes.
QByteArray EmbaralharComChave(const QByteArray &bytes, const QByteArray &chave);
