#include "dfe/util/FxNumeros.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "platform/core/Arredondamento.h"
#include "platform/core/NumeroBr.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

double potencia10(int e)
{
    double r = 1.0;
    for (int i = 0; i < std::abs(e); ++i)
        r *= 10.0;
    return e < 0 ? 1.0 / r : r;
}

// A "," anywhere in the integer part asks for thousands grouping, also before the first digit
// placeholder (",0.00"); the mask formatter groups only for a "," among the placeholders.
QString mascaraComMilhar(const QString &mascara)
{
    const qsizetype ponto = mascara.indexOf(QLatin1Char('.'));
    QString inteira = ponto < 0 ? mascara : mascara.left(ponto);
    if (!inteira.contains(QLatin1Char(',')))
        return mascara;
    inteira.remove(QLatin1Char(','));
    qsizetype i = 0;
    while (i < inteira.size() && inteira.at(i) != QLatin1Char('0') && inteira.at(i) != QLatin1Char('#'))
        ++i;
    inteira.insert(i, QLatin1String("#,"));
    return ponto < 0 ? inteira : inteira + mascara.mid(ponto);
}

}  // namespace

double ArredondarPara(int expoente, double valor)
{
    if (expoente <= 0)
        return ArredondarCasas(-expoente, valor);
    const double meio = valor < 0 ? -0.5 : 0.5;
    const double escala = potencia10(expoente);
    return std::trunc(valor / escala + meio) * escala;
}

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

double ArredondarNormaABNT(double valor, int casas, double tolerancia)
{
    const double v = std::fabs(valor);
    const double P = potencia10(std::abs(casas));
    const double D = std::trunc(v / 10.0);
    const double f = v / 10.0 - D;
    const double g = ArredondarPara(-9, P * 10.0 * f);
    const double h = std::trunc(g);
    const double fg = g - h;
    const int r = int(std::trunc(fg * 100.0));
    double digitos = h;
    if (r >= 51) {
        digitos = h + 1;
    } else if (r == 50) {
        const bool par = std::fmod(h, 2.0) == 0.0;
        const double alem = fg * 10.0 - std::trunc(fg * 10.0);
        digitos = (par && alem <= tolerancia) ? h : h + 1;
    }
    const double resultado = D * 10.0 + digitos / P;
    return valor < 0 ? -resultado : resultado;
}

QString FormatarNumeroBrasileiro(double valor, const QString &mascara)
{
    return formatarMascara(mascaraComMilhar(mascara.isEmpty() ? MascaraDecimais(2, true) : mascara), valor);
}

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
    if (indice < 0 || indice > 8)
        return FormatarNumeroBrasileiro(valor, QString());
    return FormatarNumeroBrasileiro(valor, QLatin1String(mascaras[indice]));
}

QString NumeroParaTextoComSeparador(double valor, QChar separadorDecimal, const QString &mascara)
{
    if (mascara.isEmpty()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", valor);
        QString r = QString::fromLatin1(buf);
        r.replace(QLatin1Char('.'), separadorDecimal);
        return r;
    }
    // No thousands separator in this form, whatever the mask asks.
    QString m = mascara;
    m.remove(QLatin1Char(','));
    QString r = formatarMascara(m, valor);
    r.replace(QLatin1Char(','), separadorDecimal);
    return r;
}

double TextoParaNumero(const QString &texto)
{
    QString t = Aparar(texto);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    while (t.count(QLatin1Char('.')) > 1)
        t.remove(t.indexOf(QLatin1Char('.')), 1);
    bool ok = false;
    double r = 0;
    if (!t.isEmpty()) {
        const QChar c = t.at(0);
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.'))
            r = t.toDouble(&ok);
    }
    if (!ok || !std::isfinite(r))
        throw EFxErroConversao(QStringLiteral("'%1' não é um valor numérico válido").arg(Aparar(texto)));
    return r;
}

double TextoParaNumeroOuPadrao(const QString &texto, double padrao)
{
    if (Aparar(texto).isEmpty())
        return padrao;
    try {
        return TextoParaNumero(texto);
    } catch (const EFxErroConversao &) {
        return padrao;
    }
}

bool ValorZerado(double valor) { return valor == 0.0; }
bool ValorNaoZerado(double valor) { return valor != 0.0; }
bool InteiroZerado(qint64 n) { return n == 0; }

bool TestarBit(qint64 valor, int bit) { return (quint64(valor) >> (unsigned(bit) % 32u)) & 1u; }
void LigarBit(qint64 &variavel, int bit) { variavel = qint64(quint64(variavel) | (quint64(1) << (unsigned(bit) % 32u))); }

QString InteiroParaBinario(qint64 valor, int largura)
{
    QString r(qMax(0, largura), QLatin1Char('0'));
    for (int i = 0; i < largura && i < 64; ++i)
        if ((quint64(valor) >> unsigned(i)) & 1u)
            r[largura - 1 - i] = QLatin1Char('1');
    return r;
}

qint64 BinarioParaInteiro(const QString &texto)
{
    quint64 r = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n && i < 64; ++i)
        if (texto.at(n - 1 - i) == QLatin1Char('1'))
            r |= quint64(1) << unsigned(i);
    return qint64(r);
}

QByteArray InteiroParaBytesLE(qint64 valor, int bytes)
{
    QByteArray r;
    for (int i = 0; i < bytes; ++i)
        r.append(i < 8 ? char((quint64(valor) >> unsigned(8 * i)) & 0xFF) : '\0');
    return r;
}

QString NormalizarParteVersao(const QString &parte)
{
    const QString p = Aparar(parte);
    if (p.isEmpty())
        return QString(9, QLatin1Char('0'));
    if (TextoEhNumerico(p))
        return CompletarEsquerda(p, qMax<int>(9, int(p.size())), QLatin1Char('0'));
    return p;
}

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
        for (int k = 0; k < n - i && k < 18; ++k)
            peso *= 10;
        if (x > y)
            r += peso;
        else if (x < y)
            r -= peso;
    }
    return r;
}
