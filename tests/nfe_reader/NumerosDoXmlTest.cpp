#include "dfe/util/FxNumeros.h"
#include "dfe/util/FxTexto.h"
#include "nfe/reader/CamposXml.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {
// The readings through text the reader used before reading the bytes straight.
int inteiroPeloTexto(const QByteArray &bytes)
{
    bool ok = false;
    const qlonglong n = ExtrairDigitos(QString::fromUtf8(bytes).trimmed()).toLongLong(&ok);
    return ok && n <= std::numeric_limits<int>::max() ? int(n) : 0;
}

double realPeloTexto(const QByteArray &bytes)
{
    const QString t = QString::fromUtf8(bytes).trimmed();
    return t.isEmpty() ? 0.0 : TextoParaNumeroOuPadrao(t, 0);
}

// Same value, and for a double the same bits (a zero's sign included).
void conferir(const QByteArray &bytes, std::size_t &lidosDireto)
{
    int i = -7;
    if (LerInteiroSimples(bytes.constData(), i)) {
        ++lidosDireto;
        EXPECT_EQ(i, inteiroPeloTexto(bytes)) << bytes.constData();
    }
    double r = -7;
    if (LerRealSimples(bytes.constData(), r)) {
        ++lidosDireto;
        const double antes = realPeloTexto(bytes);
        EXPECT_EQ(std::memcmp(&r, &antes, sizeof r), 0) << bytes.constData() << " " << r << " " << antes;
    }
}
} // namespace

TEST(NumerosDoXml, LidosDosBytesComoPeloTexto)
{
    const QStringList casos = {
        QStringLiteral("0"), QStringLiteral("00123"), QStringLiteral("2147483647"), QStringLiteral("2147483648"),
        QStringLiteral("999999999999999999"), QStringLiteral("9999999999999999999"), QStringLiteral("12345678901234567890123"),
        QStringLiteral("-5"), QStringLiteral("+5"), QStringLiteral(" 5"), QStringLiteral("5 "), QStringLiteral("1 2"),
        QStringLiteral("1.5"), QStringLiteral("1,5"), QStringLiteral("1.000,25"), QStringLiteral("1.2.3"), QStringLiteral(".5"),
        QStringLiteral("-.5"), QStringLiteral("5."), QStringLiteral("-0"), QStringLiteral("-0.0000"), QStringLiteral("+"),
        QStringLiteral("-"), QStringLiteral("."), QStringLiteral("e5"), QStringLiteral("1e5"), QStringLiteral("1E-3"),
        QStringLiteral("1e999"), QStringLiteral("-1e999"), QStringLiteral("1e-999"), QStringLiteral("++1"), QStringLiteral("+-1"),
        QStringLiteral("--1"), QStringLiteral("1-"), QStringLiteral("12.3456789012345678901"), QStringLiteral("0.1"),
        QStringLiteral("9007199254740993"), QStringLiteral("abc"), QStringLiteral("12a"), QStringLiteral("١٢"),
        QStringLiteral("inf"), QStringLiteral("nan"), QStringLiteral("0x10"), QString(128, QLatin1Char('1')),
        QString(127, QLatin1Char('1')), QStringLiteral("0.") + QString(126, QLatin1Char('1')), QStringLiteral("\t7\n"),
    };
    std::size_t direto = 0;
    for (const QString &c : casos)
        conferir(c.toUtf8(), direto);
    // Many short texts over the characters that matter, bad ones among them.
    const char alfabeto[] = "0123456789012345678901234567890123456789..-+eE, a";
    QRandomGenerator gerador(71);
    for (int n = 0; n < 200000; ++n) {
        QByteArray t;
        const int tamanho = 1 + int(gerador.bounded(24));
        for (int k = 0; k < tamanho; ++k)
            t.append(alfabeto[gerador.bounded(int(sizeof alfabeto) - 1)]);
        conferir(t, direto);
    }
    // The straight reading is the common case, not a rare one.
    EXPECT_GT(direto, 100000u);
    // The bytes of a missing or empty field are never read straight: the general reading decides.
    int i = 0;
    double r = 0;
    EXPECT_FALSE(LerInteiroSimples(nullptr, i));
    EXPECT_FALSE(LerInteiroSimples("", i));
    EXPECT_FALSE(LerRealSimples(nullptr, r));
    EXPECT_FALSE(LerRealSimples("", r));
}
