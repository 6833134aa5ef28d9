/*
 * Rounds, formats and reads numbers in Brazilian and XML form, and handles bits, binary text and
 * version strings. NumeroParaTextoComSeparador sends plain masks such as "0.00" to
 * formatarCasasFixas and leaves other masks, or values outside its range, to the general
 * formatters. Both reading functions share lerNumeroTolerante and differ only in what a failure
 * gives: an exception or a default. The truncating and ABNT routines pass through ArredondarPara
 * with nine decimals before cutting, so that binary noise does not cost a unit.
 */
#include "dfe/util/FxNumeros.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "platform/core/Arredondamento.h"
#include "platform/core/NumeroBr.h"

#include <cctype>
#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>

namespace {

// Powers up to 10^22 are exact in a double, so the product adds no error there; a negative
// exponent gives the reciprocal, as 1/100 for -2.
double potencia10(int e)
{
    double r = 1.0;
    for (int i = 0; i < std::abs(e); ++i)
        r *= 10.0;
    return e < 0 ? 1.0 / r : r;
}

}  // namespace

// The rule of the mask formatter (the value taken to 15 significant digits, then rounded half away
// from zero to `casas` decimals) on stack buffers, since the writer formats every decimal field
// with it. False for values it leaves to the general formatter.
bool formatarCasasFixas(double valor, int casas, QChar separador, QString &saida)
{
    // These limits also bound the buffer: the exponent is at most 15 after rounding, so with 18
    // decimals manter is at most 34 and n has room for the carry digit.
    if (!std::isfinite(valor) || casas < 0 || casas > 18 || std::fabs(valor) >= 1e15)
        return false;
    char buf[40];
    // Precision 14 gives one digit, the point and 14 more: 1234.565 becomes
    // "1.23456500000000e+03", with its digits at fixed places in buf.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(valor), std::chars_format::scientific, 14);
    const char *e = std::find(buf, r.ptr, 'e');
    int expoente = 0;
    // from_chars accepts a minus sign but not a plus, so the plus is stepped over.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, expoente);
    char mant[15];
    mant[0] = buf[0];
    std::copy(buf + 2, buf + 16, mant + 1);
    // n: the value times 10^casas, as decimal digits.
    char n[64];
    int tam = 0;
    // Digits to keep before the cut. For 1234.565 with 2 decimals it is 3 + 1 + 2 = 6: "123456"
    // stays and the next digit, 5, rounds it to 1234.57. A negative count means the value is too
    // small to reach even the rounding digit.
    const int manter = expoente + 1 + casas;
    for (int i = 0; i < manter && i < 15; ++i)
        n[tam++] = mant[i];
    for (int i = 15; i < manter; ++i)
        n[tam++] = '0';
    if (manter >= 0 && manter < 15 && mant[manter] >= '5') {
        int i = tam - 1;
        while (i >= 0 && n[i] == '9')
            n[i--] = '0';
        if (i >= 0) {
            ++n[i];
        } else {
            // Every kept digit was 9, or none was kept: 9.999 with 2 decimals turns "999" into
            // "1000", and 0.005 becomes "1".
            std::memmove(n + 1, n, size_t(tam));
            n[0] = '1';
            ++tam;
        }
    }
    // Left zeros guarantee one integer digit before the decimals: "1" with 2 decimals becomes
    // "001", printed as 0.01.
    if (tam < casas + 1) {
        const int falta = casas + 1 - tam;
        std::memmove(n + falta, n, size_t(tam));
        std::fill(n, n + falta, '0');
        tam += falta;
    }
    bool zero = true;
    for (int i = 0; i < tam; ++i)
        zero = zero && n[i] == '0';
    int inicio = 0;
    while (inicio < tam - casas - 1 && n[inicio] == '0')
        ++inicio;
    saida.clear();
    saida.reserve(tam - inicio + 2);
    // A negative value that rounds to zero prints without the sign: -0.001 with 2 decimals gives
    // 0.00.
    if (valor < 0 && !zero)
        saida.append(QLatin1Char('-'));
    saida.append(QLatin1String(n + inicio, tam - casas - inicio));
    if (casas > 0) {
        saida.append(separador);
        saida.append(QLatin1String(n + tam - casas, casas));
    }
    return true;
}

// A negative exponent counts decimals (-2 is cents), a positive one rounds to tens, hundreds and
// so on, half away from zero: 1250 with exponent 2 gives trunc(12.5 + 0.5) * 100 = 1300.
double ArredondarPara(int expoente, double valor)
{
    if (expoente <= 0)
        return ArredondarCasas(-expoente, valor);
    const double meio = valor < 0 ? -0.5 : 0.5;
    const double escala = potencia10(expoente);
    return std::trunc(valor / escala + meio) * escala;
}

// Rounding to nine decimals first keeps 0.29 * 100, held as 28.999999999999996, from being cut to
// 28. The result must fit in a qint64.
qint64 TruncarCorrigido(double valor) { return qint64(std::trunc(ArredondarPara(-9, valor))); }

double TruncarDecimais(double valor, int casas)
{
    const double inteiro = std::trunc(valor);
    const double fracao = valor - inteiro;
    if (fracao == 0.0)
        return valor;
    const double escala = potencia10(std::abs(casas));
    return inteiro + double(TruncarCorrigido(fracao * escala)) / escala;
}

// Works on the absolute value and puts the sign back at the end. The tens are set aside in D: for
// 123.455, D is 12, g is 345.5 and h is 345, which is odd, so the digits become 346 and the result
// 120 + 3.46.
double ArredondarNormaABNT(double valor, int casas, double tolerancia)
{
    const double v = std::fabs(valor);
    const double P = potencia10(std::abs(casas));
    const double D = std::trunc(v / 10.0);
    const double f = v / 10.0 - D;
    const double g = ArredondarPara(-9, P * 10.0 * f);
    const double h = std::trunc(g);
    const double fg = g - h;
    // The first two digits after the cut: 51 or more goes up, 49 or less stays, and 50 needs a
    // closer look.
    const int r = int(std::trunc(fg * 100.0));
    double digitos = h;
    if (r >= 51) {
        digitos = h + 1;
    } else if (r == 50) {
        const bool par = std::fmod(h, 2.0) == 0.0;
        // What follows the 5. An even digit stays only if this is within the tolerance; for 2.3451
        // it is about 0.1, so 234 goes up to 235 even when r comes out as 50.
        const double alem = fg * 10.0 - std::trunc(fg * 10.0);
        digitos = (par && alem <= tolerancia) ? h : h + 1;
    }
    const double resultado = D * 10.0 + digitos / P;
    return valor < 0 ? -resultado : resultado;
}

QString FormatarNumeroBrasileiro(double valor, const QString &mascara)
{
    static const QString duasCasas = MascaraDecimais(2, true);
    return formatarMascara(mascara.isEmpty() ? duasCasas : mascara, valor);
}

// With no decimals the mask is "0" and milhar has no effect; with 2 and grouping it is ",0.00".
QString MascaraDecimais(int casas, bool milhar)
{
    if (casas <= 0)
        return QStringLiteral("0");
    return (milhar ? QStringLiteral(",") : QString()) + QStringLiteral("0.") + QString(casas, QLatin1Char('0'));
}

QString FormatarValorPorMascara(double valor, int indice)
{
    static const char *const mascaras[] = {"#,##0.00",         "#,###,##0.00",         "###,###,##0.00",
                                           "#,###,###,##0.00", "#,###,###,###,##0.00", "###,###,###,###,##0.00",
                                           ",0.000",           ",0.0000",              "#00%"};
    // The upper bound must follow the size of the table; an index outside it uses the default mask
    // of two decimals with grouping.
    if (indice < 0 || indice > 8)
        return FormatarNumeroBrasileiro(valor, QString());
    return FormatarNumeroBrasileiro(valor, QLatin1String(mascaras[indice]));
}

QString NumeroParaTextoComSeparador(double valor, QChar separadorDecimal, const QString &mascara)
{
    if (mascara.isEmpty()) {
        char buf[64];
        // At most 15 significant digits, without trailing zeros; from 1e15 up the text takes
        // exponent form, as "1e+15".
        std::snprintf(buf, sizeof buf, "%.15g", valor);
        QString r = QString::fromLatin1(buf);
        r.replace(QLatin1Char('.'), separadorDecimal);
        return r;
    }
    // Fixed decimals ("0", "0.00" ...), the writer's every decimal field: straight to the digits.
    const qsizetype ponto = mascara.indexOf(QLatin1Char('.'));
    // Accepts "0" alone, or a single "0", the point and nothing but zeros. "0.00" has 4 characters
    // and 3 zeros, hence 2 decimals; "00.00" goes to the general path.
    if (mascara.startsWith(QLatin1Char('0')) && (ponto < 0 ? mascara.size() == 1 : ponto == 1) &&
        mascara.count(QLatin1Char('0')) == mascara.size() - (ponto < 0 ? 0 : 1)) {
        QString r;
        if (formatarCasasFixas(valor, ponto < 0 ? 0 : int(mascara.size() - 2), separadorDecimal, r))
            return r;
        r = formatarNumeroBr(valor, ponto < 0 ? 0 : int(mascara.size() - 2), false);
        if (separadorDecimal != QLatin1Char(','))
            r.replace(QLatin1Char(','), separadorDecimal);
        return r;
    }
    // No thousands separator in this form, whatever the mask asks.
    QString m = mascara;
    // Grouping must leave the mask before formatting, since the replacement below takes each comma
    // in the result for the decimal mark.
    m.remove(QLatin1Char(','));
    QString r = formatarMascara(m, valor);
    r.replace(QLatin1Char(','), separadorDecimal);
    return r;
}

namespace {
// Reads the trimmed text with "." and "," both taken as the decimal separator and only the last one
// kept; false when it is not a number.
bool lerNumeroTolerante(QStringView t, double &r)
{
    char buffer[128]{};
    // The text must leave at least one byte of the buffer unused, so 127 characters is the longest
    // accepted.
    if (t.isEmpty() || t.size() >= qsizetype(sizeof buffer))
        return false;
    qsizetype ultimo = -1;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t.at(i) == QLatin1Char('.') || t.at(i) == QLatin1Char(','))
            ultimo = i;
    int n = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c == '.' || c == ',') {
            // "1.234,56" is read as 1234.56, but "1.234" as 1.234: a lone separator counts as the
            // decimal point, never as grouping.
            if (i == ultimo)
                buffer[n++] = '.';
            continue;
        }
        if (c > 127)
            return false;
        buffer[n++] = char(c);
    }
    const char *inicio = buffer, *fim = buffer + n;
    // from_chars refuses a leading plus, and would take words such as "inf" or "nan"; the test of
    // the first character stops those.
    if (*inicio == '+')
        ++inicio;
    if (inicio == fim || !(std::isdigit(static_cast<unsigned char>(*inicio)) || *inicio == '.' || *inicio == '-'))
        return false;
    const auto res = std::from_chars(inicio, fim, r, std::chars_format::general);
    // The whole text must be consumed, so "12abc" fails, and "-inf", which gets past the first
    // test, fails as not finite.
    return res.ec == std::errc() && res.ptr == fim && std::isfinite(r);
}
}  // namespace

double TextoParaNumero(const QString &texto)
{
    const QString t = Aparar(texto);
    double r = 0;
    if (!lerNumeroTolerante(t, r))
        throw EFxErroConversao(QStringLiteral("'%1' não é um valor numérico válido").arg(t));
    return r;
}

double TextoParaNumeroOuPadrao(const QString &texto, double padrao)
{
    double r = 0;
    return lerNumeroTolerante(Aparar(texto), r) ? r : padrao;
}

// Exact comparison with no tolerance: -0.0 is zero, while the residue of 0.1 + 0.2 - 0.3 is not.
bool ValorZerado(double valor) { return valor == 0.0; }
bool ValorNaoZerado(double valor) { return valor != 0.0; }
bool InteiroZerado(qint64 n) { return n == 0; }

// The bit number is taken modulo 32, here and in LigarBit, so 32 means bit 0 and the upper half of
// the qint64 is out of reach.
bool TestarBit(qint64 valor, int bit) { return (quint64(valor) >> (unsigned(bit) % 32u)) & 1u; }
void LigarBit(qint64 &variavel, int bit) { variavel = qint64(quint64(variavel) | (quint64(1) << (unsigned(bit) % 32u))); }

// The lowest bits, right-aligned: 5 in width 4 gives "0101", in width 2 "01". Positions beyond 64
// stay zero.
QString InteiroParaBinario(qint64 valor, int largura)
{
    QString r(qMax(0, largura), QLatin1Char('0'));
    for (int i = 0; i < largura && i < 64; ++i)
        if ((quint64(valor) >> unsigned(i)) & 1u)
            r[largura - 1 - i] = QLatin1Char('1');
    return r;
}

// Reads from the right and takes any character other than "1" as zero; characters beyond the last
// 64 are ignored.
qint64 BinarioParaInteiro(const QString &texto)
{
    quint64 r = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n && i < 64; ++i)
        if (texto.at(n - 1 - i) == QLatin1Char('1'))
            r |= quint64(1) << unsigned(i);
    return qint64(r);
}

// Lowest byte first: 258 in 4 bytes gives 02 01 00 00. Bytes past the eighth are zero even for
// negative values.
QByteArray InteiroParaBytesLE(qint64 valor, int bytes)
{
    QByteArray r;
    for (int i = 0; i < bytes; ++i)
        r.append(i < 8 ? char((quint64(valor) >> unsigned(8 * i)) & 0xFF) : '\0');
    return r;
}

// Padding makes text order match numeric order: "10" and "9" become "000000010" and "000000009".
// qMax keeps CompletarEsquerda from cutting parts longer than nine digits; parts with other
// characters stay unpadded.
QString NormalizarParteVersao(const QString &parte)
{
    const QString p = Aparar(parte);
    if (p.isEmpty())
        return QString(9, QLatin1Char('0'));
    if (TextoEhNumerico(p))
        return CompletarEsquerda(p, qMax<int>(9, int(p.size())), QLatin1Char('0'));
    return p;
}

// Only the sign of the result matters. Each part weighs ten times the next, so the first
// difference decides: "1.2.3" against "1.3.0" gives -10 + 1 = -9. Missing parts count as zero, so
// "1.2" equals "1.2.0".
qint64 CompararVersoes(const QString &versaoA, const QString &versaoB, QChar separador)
{
    const QString a = Aparar(versaoA), b = Aparar(versaoB);
    if (a == b)
        return 0;
    const QStringList pa = a.split(separador), pb = b.split(separador);
    const int n = int(qMax(pa.size(), pb.size())) - 1;
    qint64 r = 0;
    for (int i = 0; i <= n; ++i) {
        const QString x = NormalizarParteVersao(i < pa.size() ? pa.at(i) : QString());
        const QString y = NormalizarParteVersao(i < pb.size() ? pb.at(i) : QString());
        qint64 peso = 1;
        // The cap of 10^18 keeps the weight within a qint64.
        for (int k = 0; k < n - i && k < 18; ++k)
            peso *= 10;
        if (x > y)
            r += peso;
        else if (x < y)
            r -= peso;
    }
    return r;
}
