/*
 * Turns amounts, dates and numeric text into the forms that record fields and the bar code take.
 * Amounts pass through ValorEmCentavos and dates through DataRegistro, so rounding and the
 * handling of unset dates are each decided in one place. Helpers that could lose significant
 * digits of an identifying number raise, while the lenient integer readers fall back to 0.
 */
#include "boleto/engine/FxBoletoUtil.h"

#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

qint64 ValorEmCentavos(Currency valor)
{
    // The raw value counts ten-thousandths, so dividing by 100 gives cents and leaves the part to
    // round. 1.0150 is raw 10150: q is 101, r is 50, and the odd q moves up to 102; 1.0050 stays
    // at 100.
    const qint64 raw = valor.raw();
    qint64 q = raw / 100;
    const qint64 r = raw % 100;
    const qint64 ar = r < 0 ? -r : r;
    if (ar > 50 || (ar == 50 && (q % 2 != 0)))
        q += raw < 0 ? -1 : 1;
    return q;
}

qint64 ValorEmCentavos(double valor)
{
    // Ties go to even under the default floating-point rounding mode, but the product is binary:
    // 1.005 * 100 falls just below 100.5.
    return static_cast<qint64>(std::nearbyint(valor * 100.0));
}

QString ValorCodigoBarras(Currency valor)
{
    const qint64 c = ValorEmCentavos(valor);
    if (c < 0 || c > 9999999999LL)
        throw EFxException(QStringLiteral("Valor do documento R$ %1 não cabe no código de barras "
                                          "(limite R$ 99.999.999,99)")
                               .arg(valor.toString(2)));
    return CompletarEsquerda(QString::number(c), 10, QLatin1Char('0'));
}

QString DataRegistro(const QDate &data, const QString &mascara)
{
    if (!data.isValid())
        return QString(mascara.size(), QLatin1Char('0'));
    return FormatarData(data, mascara);
}

int DiasEntre(const QDate &a, const QDate &b)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    return static_cast<int>(a.daysTo(b));
}

qint64 InteiroDosDigitos(const QString &texto)
{
    bool ok = false;
    const qint64 v = ExtrairDigitos(texto).toLongLong(&ok);
    // A value of 2147483648 or more gives 0, the same result as text without digits.
    return ok && v <= 2147483647LL ? v : 0;
}

qint64 InteiroOuZero(const QString &texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString UltimosCaracteres(const QString &texto, int n) { return texto.size() <= n ? texto : texto.right(n); }

QString UltimosComZeros(const QString &texto, int n)
{
    // Cuts first and pads after: with n = 4, "123456" gives "3456" and "12" gives "0012".
    return CompletarEsquerda(UltimosCaracteres(texto, n), n, QLatin1Char('0'));
}

QString NumeroNaLarguraDoBanco(qint64 numero, int largura, const QString &campo)
{
    const QString texto = QString::number(numero);
    if (texto.size() > largura)
        throw EFxException(QStringLiteral("A %1 %2 tem %3 dígitos, e este banco aceita no máximo %4. Corrija a %1 na conta de "
                                          "cobrança: cortada, ela seria outra %1.")
                               .arg(campo, texto).arg(texto.size()).arg(largura));
    return CompletarEsquerda(texto, largura, QLatin1Char('0'));
}

QString Zeros(const QString &texto, int largura)
{
    return texto.size() >= largura ? texto : CompletarEsquerda(texto, largura, QLatin1Char('0'));
}

QString Centavos(Currency valor) { return QString::number(ValorEmCentavos(valor)); }
QString Data8(const QDate &data) { return DataRegistro(data, QStringLiteral("ddmmyyyy")); }
QString Data6(const QDate &data) { return DataRegistro(data, QStringLiteral("ddmmyy")); }
