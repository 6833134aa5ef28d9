/*
 * Converts a QVariant of whatever type a caller passes to the one type the writer needs. Each
 * function first sorts out the types it treats specially, Currency and text among them, and leaves
 * the rest to QVariant or to an invalid result. paraInteiro and paraDouble report failure through
 * ok, which must not be null; the date and time functions report it with an invalid value.
 * paraHora falls back on paraDataHora.
 */
#include "dfe/xml/ValorXml.h"

#include "dfe/util/FxDatas.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/util/FxTexto.h"
#include "platform/core/Currency.h"

#include <cmath>

namespace ValorXml {
namespace {
bool ehNumero(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
// Currency is no built-in type, so it has no constant for the switches and is tested apart.
bool ehMoeda(const QVariant &v) { return v.metaType() == QMetaType::fromType<Currency>(); }
}  // namespace

QString paraTexto(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::QString:
        return valor.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return NumeroParaTextoComSeparador(valor.toDouble(), QLatin1Char('.'));
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        // The clock time is written as held, without offset or milliseconds.
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    default:
        break;
    }
    if (ehMoeda(valor))
        return NumeroParaTextoComSeparador(valor.value<Currency>().toDouble(), QLatin1Char('.'));
    return valor.toString();
}

qint64 paraInteiro(const QVariant &valor, bool *ok)
{
    *ok = true;
    if (ehMoeda(valor)) {
        // Rounded to whole units first, so that dividing the scaled value drops no fraction.
        const Currency c = valor.value<Currency>().arredondado(0);
        return c.raw() / Currency::Escala;
    }
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float) {
        const double d = valor.toDouble();
        // llround has no defined result outside the range of qint64, which ends near 9.22e18, so
        // such values are refused beforehand.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) {
            *ok = false;
            return 0;
        }
        // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
        return qint64(std::llround(d));
    }
    if (valor.typeId() == QMetaType::QString)
        return Aparar(valor.toString()).toLongLong(ok);
    if (valor.typeId() == QMetaType::Bool)
        return valor.toBool() ? 1 : 0;
    return valor.toLongLong(ok);
}

double paraDouble(const QVariant &valor, bool *ok)
{
    *ok = true;
    if (ehMoeda(valor))
        return valor.value<Currency>().toDouble();
    if (ehNumero(valor))
        return valor.toDouble();
    if (valor.typeId() == QMetaType::QString) {
        const QString t = Aparar(valor.toString());
        // NaN as the default is what tells unreadable text apart from a real 0.
        const double d = TextoParaNumeroOuPadrao(t, std::nan(""));
        *ok = !std::isnan(d);
        return *ok ? d : 0.0;
    }
    return valor.toDouble(ok);
}

QDateTime paraDataHora(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::QDateTime:
        return valor.toDateTime();
    case QMetaType::QDate:
        return DataHoraLocal(valor.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString t = Aparar(valor.toString());
        QDateTime dh = QDateTime::fromString(t, Qt::ISODate);
        // Text refused as a date and time is tried as a bare date, which then means midnight.
        if (!dh.isValid()) {
            const QDate d = QDate::fromString(t, Qt::ISODate);
            if (d.isValid())
                dh = DataHoraLocal(d, QTime(0, 0));
        }
        return dh;
    }
    default:
        break;
    }
    if (ehNumero(valor)) {
        const double dias = valor.toDouble();
        // Keeps the day count within about 8,200 years of the base date, well inside what the
        // casts below can hold.
        if (!std::isfinite(dias) || std::fabs(dias) > 3.0e6)
            return QDateTime();
        // floor keeps the time part from being negative. For -1.25 it gives -2 and leaves 0.75,
        // that is 1899-12-28 18:00.
        const double inteiro = std::floor(dias);
        const qint64 ms = qint64(std::llround((dias - inteiro) * 86400000.0));
        return DataHoraLocal(QDate(1899, 12, 30).addDays(qint64(inteiro)), QTime(0, 0)).addMSecs(ms);
    }
    return QDateTime();
}

QTime paraHora(const QVariant &valor)
{
    if (valor.typeId() == QMetaType::QTime)
        return valor.toTime();
    if (valor.typeId() == QMetaType::QString) {
        const QTime t = QTime::fromString(Aparar(valor.toString()), Qt::ISODate);
        if (t.isValid())
            return t;
    }
    // Text that is no bare time, a date-time or a day count still yields its time part: 0.5 gives
    // 12:00.
    const QDateTime dh = paraDataHora(valor);
    return dh.isValid() ? dh.time() : QTime();
}

bool paraBooleano(const QVariant &valor) { return valor.toBool(); }

}  // namespace ValorXml
