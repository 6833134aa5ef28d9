/*
 * Turns dates into text and back by masks, and counts working days. Formatting walks the mask run
 * by run; parsing takes from it only the order of day, month and year, and reads the time as hour,
 * minute and second. One base date, 30 December 1899, fills in where a date is absent. Blank or
 * "0" text parses to an invalid QDateTime and malformed text raises EFxErroConversao, while the
 * default and compact variants return a value instead. Working days are Monday to Friday; holidays
 * are not considered.
 */
#include "dfe/util/FxDatas.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <QTimeZone>

namespace {

const QDate kDataZero(1899, 12, 30);

QString doisDigitos(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

int contarRepeticao(const QString &m, qsizetype i, QChar letra)
{
    int n = 0;
    while (i + n < m.size() && m.at(i + n).toLower() == letra)
        ++n;
    return n;
}

[[noreturn]] void naoEhData(const QString &texto)
{
    throw EFxErroConversao(QStringLiteral("'%1' não é uma data e hora válida").arg(texto));
}

int numero(const QString &parte, const QString &texto)
{
    bool ok = false;
    const int n = parte.toInt(&ok);
    // toInt tolerates spaces around the number, hence the look at the last character: "12 " is
    // refused. texto is the whole input, used for the message.
    if (!ok || parte.isEmpty() || !CaractereEhDigito(parte.at(parte.size() - 1)))
        naoEhData(texto);
    return n;
}

}  // namespace

QDateTime DataHoraLocal(const QDate &data, const QTime &hora) { return QDateTime(data, hora, Qt::LocalTime); }

QString FormatarDataHora(const QDateTime &dataHora, const QString &mascara)
{
    const QDate d = dataHora.isValid() ? dataHora.date() : kDataZero;
    const QTime t = dataHora.isValid() ? dataHora.time() : QTime(0, 0);
    QString r;
    // Decides what m means: the minute after an hour, otherwise the month. In "hh:mm dd/mm" the
    // first is the minute and the second the month.
    bool depoisDeHora = false;
    for (qsizetype i = 0; i < mascara.size();) {
        const QChar c = mascara.at(i).toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype f = mascara.indexOf(mascara.at(i), i + 1);
            // A quote without its pair takes the rest of the mask as literal text.
            const qsizetype fim = f < 0 ? mascara.size() : f;
            r.append(QStringView(mascara).mid(i + 1, fim - i - 1));
            i = fim + 1;
            continue;
        }
        const int n = contarRepeticao(mascara, i, c);
        if (c == QLatin1Char('d')) {
            r.append(n >= 2 ? doisDigitos(d.day()) : QString::number(d.day()));
        } else if (c == QLatin1Char('m')) {
            const int v = depoisDeHora ? t.minute() : d.month();
            r.append(n >= 2 ? doisDigitos(v) : QString::number(v));
        } else if (c == QLatin1Char('y')) {
            r.append(n >= 3 ? QString::number(d.year()).rightJustified(4, QLatin1Char('0')) : doisDigitos(d.year() % 100));
        } else if (c == QLatin1Char('h')) {
            r.append(n >= 2 ? doisDigitos(t.hour()) : QString::number(t.hour()));
        } else if (c == QLatin1Char('n')) {
            r.append(n >= 2 ? doisDigitos(t.minute()) : QString::number(t.minute()));
        } else if (c == QLatin1Char('s')) {
            r.append(n >= 2 ? doisDigitos(t.second()) : QString::number(t.second()));
        } else if (c == QLatin1Char('z')) {
            r.append(n >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0')) : QString::number(t.msec()));
        } else {
            r.append(QString(n, mascara.at(i)));
        }
        // Colon and space leave the flag as it is; other runs, the m itself included, end the
        // effect of the hour.
        if (c == QLatin1Char('h'))
            depoisDeHora = true;
        else if (c != QLatin1Char(':') && c != QLatin1Char(' '))
            depoisDeHora = false;
        i += n;
    }
    return r;
}

QString FormatarData(const QDate &data, const QString &mascara)
{
    return FormatarDataHora(DataHoraLocal(data.isValid() ? data : kDataZero, QTime(0, 0)), mascara);
}

QDateTime TextoParaDataHora(const QString &texto, const QString &mascara)
{
    QString t = Aparar(texto);
    if (t.isEmpty() || t == QLatin1String("0"))
        return QDateTime();
    t.replace(QLatin1Char('-'), QLatin1Char('/'));
    const QString padrao = (mascara.isEmpty() ? QStringLiteral("DD/MM/YYYY") : mascara).toLower();
    QString parteData = t, parteHora;
    const qsizetype espaco = t.indexOf(QLatin1Char(' '));
    if (espaco >= 0) {
        parteData = t.left(espaco);
        parteHora = Aparar(t.mid(espaco + 1));
    } else if (!t.contains(QLatin1Char('/')) && t.contains(QLatin1Char(':'))) {
        // A text such as "14:30" has no date part and gets the base date.
        parteData.clear();
        parteHora = t;
    }
    QDate data = kDataZero;
    if (!parteData.isEmpty()) {
        const QStringList partes = parteData.split(QLatin1Char('/'));
        if (partes.size() != 3)
            naoEhData(texto);
        qsizetype pd = padrao.indexOf(QLatin1Char('d')), pm = padrao.indexOf(QLatin1Char('m')),
                  py = padrao.indexOf(QLatin1Char('y'));
        if (pd < 0 || pm < 0 || py < 0) {
            pd = 0;
            pm = 1;
            py = 2;
        }
        // Counts how many of the mask's three letters come earlier, which is the index of the
        // part. For "yyyy/mm/dd" the positions are pd 8, pm 5 and py 0, so the day is part 2, the
        // month part 1 and the year part 0.
        auto ordem = [&](qsizetype p) { return int((p > pd) + (p > pm) + (p > py)); };
        const int dia = numero(partes.at(ordem(pd)), texto);
        const int mes = numero(partes.at(ordem(pm)), texto);
        const QString textoAno = partes.at(ordem(py));
        int ano = numero(textoAno, texto);
        if (textoAno.size() <= 2) {
            // Two-digit years go to the current century unless that lies more than 50 years ahead:
            // with 2024 as the current year, 74 stays 2074 and 75 becomes 1975.
            const int atual = QDate::currentDate().year();
            ano += (atual / 100) * 100;
            if (ano > atual + 50)
                ano -= 100;
        }
        data = QDate(ano, mes, dia);
        if (!data.isValid())
            naoEhData(texto);
    }
    QTime hora(0, 0);
    if (!parteHora.isEmpty()) {
        QStringList partes = parteHora.split(QLatin1Char(':'));
        if (partes.size() < 2 || partes.size() > 3)
            naoEhData(texto);
        int ms = 0;
        if (partes.size() == 3 && partes.at(2).contains(QLatin1Char('.'))) {
            const QStringList s = partes.at(2).split(QLatin1Char('.'));
            partes[2] = s.at(0);
            ms = numero(s.value(1), texto);
        }
        hora = QTime(numero(partes.at(0), texto), numero(partes.at(1), texto),
                     partes.size() == 3 ? numero(partes.at(2), texto) : 0, ms);
        if (!hora.isValid())
            naoEhData(texto);
    }
    return DataHoraLocal(data, hora);
}

QDateTime TextoParaDataHoraOuPadrao(const QString &texto, const QString &mascara, const QDateTime &padrao)
{
    if (Aparar(texto).isEmpty())
        return padrao;
    try {
        return TextoParaDataHora(texto, mascara);
    } catch (const EFxErroConversao &) {
        return padrao;
    }
}

QDateTime TextoCompactoParaDataHora(const QString &texto)
{
    const QString t = Aparar(texto);
    auto parte = [&](int de, int n) {
        bool ok = false;
        // Digits beyond the end read as 0, so "20240315" is midnight of 15 March 2024, while a
        // missing month or day makes the date invalid.
        const int v = t.mid(de, n).toInt(&ok);
        return ok ? v : 0;
    };
    const QDate d(parte(0, 4), parte(4, 2), parte(6, 2));
    const QTime h(parte(8, 2), parte(10, 2), parte(12, 2));
    if (!d.isValid() || !h.isValid())
        return QDateTime();
    return DataHoraLocal(d, h);
}

// mm follows the year, so it is the month; an invalid value gives "18991230000000".
QString DataHoraParaTextoCompacto(const QDateTime &dataHora) { return FormatarDataHora(dataHora, QStringLiteral("yyyymmddhhnnss")); }

bool EhDiaUtil(const QDate &data) { return data.isValid() && data.dayOfWeek() <= 5; }

int ContarDiasUteis(const QDateTime &dataInicial, const QDateTime &dataFinal)
{
    if (!dataInicial.isValid() || dataInicial.date() <= kDataZero || !dataFinal.isValid() || dataFinal <= dataInicial)
        return 0;
    int n = 0;
    // The start day is left out, and d keeps the start's time of day: from Friday 10:00, Monday
    // 09:00 gives 0 and Monday 10:00 gives 1.
    for (QDateTime d = dataInicial.addDays(1); d <= dataFinal; d = d.addDays(1))
        if (EhDiaUtil(d.date()))
            ++n;
    return n;
}

QDate SomarDiasUteis(const QDate &data, int dias)
{
    if (!data.isValid())
        return data;
    QDate d = data;
    if (dias == 0) {
        // Zero days still moves a weekend date forward to Monday.
        while (!EhDiaUtil(d))
            d = d.addDays(1);
        return d;
    }
    const int passo = dias < 0 ? -1 : 1;
    for (int i = 0; i < std::abs(dias); ++i) {
        // Each step must land on a working day before it counts: Friday plus 1 passes Saturday and
        // Sunday to reach Monday, and Monday minus 1 goes back to Friday.
        d = d.addDays(passo);
        while (!EhDiaUtil(d))
            d = d.addDays(passo);
    }
    return d;
}
