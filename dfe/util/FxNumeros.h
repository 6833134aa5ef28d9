#pragma once

// Rounding, number formatting (Brazilian and XML), tolerant number reading, bits and versions.
// Nothing here depends on the machine's locale.

#include <QByteArray>
#include <QString>

#include <cstdint>

// Rounding and truncation
double ArredondarPara(int expoente, double valor);
qint64 TruncarCorrigido(double valor);
double TruncarDecimais(double valor, int casas);
// ABNT NBR 5891: 2.345 -> 2.34, 2.355 -> 2.36, 2.3451 -> 2.35.
double ArredondarNormaABNT(double valor, int casas = 2, double tolerancia = 0.00001);

// Number masks: "0" mandatory digit, "#" optional digit, "," in the integer part groups thousands,
// "." the decimal point, anything else is copied; values rounded half away from zero.
QString FormatarNumeroBrasileiro(double valor, const QString &mascara = QString());
QString MascaraDecimais(int casas, bool milhar = true);
QString FormatarValorPorMascara(double valor, int indice);
// XML form: no thousands separator, the given decimal separator; an empty mask gives up to 15
// significant digits.
QString NumeroParaTextoComSeparador(double valor, QChar separadorDecimal = QLatin1Char('.'),
                                    const QString &mascara = QString());
// Fixed decimals, as NumeroParaTextoComSeparador with the mask "0.00..." gives them; false for
// values out of its range (infinite, 1e15 and above).
bool formatarCasasFixas(double valor, int casas, QChar separador, QString &saida);
// Either separator accepted; with several, the last is the decimal point. Raises EFxErroConversao.
double TextoParaNumero(const QString &texto);
double TextoParaNumeroOuPadrao(const QString &texto, double padrao);
bool ValorZerado(double valor);
bool ValorNaoZerado(double valor);
bool InteiroZerado(qint64 n);

// Bits, binary and versions
bool TestarBit(qint64 valor, int bit);
void LigarBit(qint64 &variavel, int bit);
QString InteiroParaBinario(qint64 valor, int largura);
qint64 BinarioParaInteiro(const QString &texto);
QByteArray InteiroParaBytesLE(qint64 valor, int bytes);
QString NormalizarParteVersao(const QString &parte);
qint64 CompararVersoes(const QString &versaoA, const QString &versaoB, QChar separador = QLatin1Char('.'));
