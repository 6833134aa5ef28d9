/*
 * Works out the UTC offset, as text like "-03:00", for a date-time in a Brazilian state.
 * FusoHorarioDaDataHora prefers the offset the date-time itself carries; otherwise FusoHorarioDaUF
 * follows the mode in the shared configuration: the machine's offset, a fixed text, or the state
 * lists plus daylight saving time. The summer period comes from calendar rules, with Easter needed
 * for the Carnival exception. In TTimeZoneConf the mode must be set before the text, which is
 * discarded outside manual mode.
 */
#include "dfe/validators/FusoHorario.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <QTimeZone>

namespace {

const QLatin1String kUFsComVerao[] = {QLatin1String("MT"), QLatin1String("MS"), QLatin1String("GO"),
                                      QLatin1String("MG"), QLatin1String("ES"), QLatin1String("RJ"),
                                      QLatin1String("SP"), QLatin1String("PR"), QLatin1String("SC"),
                                      QLatin1String("RS"), QLatin1String("DF")};
const QLatin1String kUFsMenos4[] = {QLatin1String("AM"), QLatin1String("RR"), QLatin1String("RO"),
                                    QLatin1String("MT"), QLatin1String("MS")};
const QLatin1String kUFsMenos3[] = {
    QLatin1String("AL"), QLatin1String("AP"), QLatin1String("BA"), QLatin1String("CE"), QLatin1String("DF"),
    QLatin1String("ES"), QLatin1String("GO"), QLatin1String("MA"), QLatin1String("MG"), QLatin1String("PA"),
    QLatin1String("PB"), QLatin1String("PR"), QLatin1String("PE"), QLatin1String("PI"), QLatin1String("RJ"),
    QLatin1String("RN"), QLatin1String("RS"), QLatin1String("SC"), QLatin1String("SP"), QLatin1String("SE"),
    QLatin1String("TO")};

template <std::size_t N>
bool Contem(const QLatin1String (&lista)[N], const QString &uf)
{
    for (const QLatin1String &s : lista) {
        if (uf == s)
            return true;
    }
    return false;
}

// Signed integer of a short text; -99 when it is not a number.
int InteiroOu99(const QString &texto)
{
    bool ok = false;
    const int v = texto.toInt(&ok);
    return ok ? v : -99;
}

const QString kExemplo = QStringLiteral(" Ex: -03:00");

} // namespace

// A change to another mode clears the text; a change to manual mode with no text takes the
// system's current offset.
void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao valor)
{
    if (valor == FModoDeteccao)
        return;
    FModoDeteccao = valor;
    if (FModoDeteccao != TTimeZoneModoDeteccao::tzManual)
        FTimeZoneStr.clear();
    else if (FTimeZoneStr.isEmpty())
        FTimeZoneStr = FusoHorarioDoSistema();
}

void TTimeZoneConf::SetTimeZoneStr(const QString &valor)
{
    if (valor == FTimeZoneStr)
        return;
    if (FModoDeteccao != TTimeZoneModoDeteccao::tzManual) {
        FTimeZoneStr.clear();
        return;
    }
    if (Aparar(valor).isEmpty()) {
        FTimeZoneStr = FusoHorarioDoSistema();
        return;
    }
    // The checks run before the assignment at the end, so a refused value throws and leaves the
    // old one in place.
    if (valor.size() != 6)
        throw EFxException(QStringLiteral("Tamanho de TimeZone deve ser 6.") + kExemplo);
    if (valor.at(0) != u'+' && valor.at(0) != u'-')
        throw EFxException(QStringLiteral("Primeiro caractere deve ser \"+,-\".") + kExemplo);
    if (valor.at(3) != u':')
        throw EFxException(QStringLiteral("Quarto caractere deve ser \":\".") + kExemplo);
    // The sign is read with the hour, so "-03" gives -3; text that is not a number gives -99 and
    // fails the range test.
    const int hora = InteiroOu99(valor.left(3));
    if (hora < -11 || hora > 14)
        throw EFxException(QStringLiteral("Hora deve estar entre -11 a +14.") + kExemplo);
    const int minuto = InteiroOu99(valor.mid(4, 2));
    if (minuto < 0 || minuto > 59)
        throw EFxException(QStringLiteral("Minuto deve estar entre 0 a 59.") + kExemplo);
    FTimeZoneStr = valor;
}

// Copies the fields without the setters, so mode and text arrive together and no check runs.
void TTimeZoneConf::Assign(const TTimeZoneConf &origem)
{
    FModoDeteccao = origem.FModoDeteccao;
    FTimeZoneStr = origem.FTimeZoneStr;
}

// One object for the whole program, created on the first call; a change made through the reference
// affects later FusoHorarioDaUF calls.
TTimeZoneConf &ConfiguracaoFusoHorario()
{
    static TTimeZoneConf configuracao;
    return configuracao;
}

// The offset in force now, not the one at a document's date.
QString FusoHorarioDoSistema()
{
    return TextoDoDeslocamento(QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::currentDateTimeUtc()));
}

QString FusoHorarioDaDataHora(const QString &uf, const QDateTime &dataHora)
{
    // Qt keeps a read "+00:00" as UTC: that too is the date-time's own offset.
    if (dataHora.timeSpec() == Qt::OffsetFromUTC || dataHora.timeSpec() == Qt::UTC)
        return TextoDoDeslocamento(dataHora.offsetFromUtc());
    return FusoHorarioDaUF(uf, dataHora);
}

QString TextoDoDeslocamento(int segundos)
{
    // The sign is written apart from the absolute value, so -1800 seconds gives "-00:30" and
    // -10800 gives "-03:00".
    const int minutos = std::abs(segundos) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(segundos < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutos / 60, 2, 10, QLatin1Char('0'))
        .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QDate PrimeiroDomingoDoMes(int ano, int mes)
{
    const QDate primeiro(ano, mes, 1);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a month starting on a Wednesday adds 4
    // days and one starting on a Sunday none.
    return primeiro.addDays((7 - primeiro.dayOfWeek()) % 7);
}

QDate TerceiroDomingoDoMes(int ano, int mes) { return PrimeiroDomingoDoMes(ano, mes).addDays(14); }

// a + b counts days from 22 March. For 2018 a is 10 and b is 0, which gives day 10 - 9, 1 April.
QDate DomingoDePascoa(int ano)
{
    const int a = (19 * (ano % 19) + 24) % 30;
    const int b = (2 * (ano % 4) + 4 * (ano % 7) + 6 * a + 5) % 7;
    return a + b < 10 ? QDate(ano, 3, 22 + a + b) : QDate(ano, 4, a + b - 9);
}

QDate TercaFeiraDeCarnaval(int ano) { return DomingoDePascoa(ano).addDays(-47); }

QDate InicioHorarioVerao(int ano)
{
    if (ano <= 2017)
        return TerceiroDomingoDoMes(ano, 10);
    if (ano == 2018)
        return PrimeiroDomingoDoMes(ano, 11);
    return QDate();
}

QDate FimHorarioVerao(int ano)
{
    if (ano >= 2020)
        return QDate();
    const QDate terceiro = TerceiroDomingoDoMes(ano, 2);
    // An end that falls on Carnival Sunday moves a week on: in 2015 Easter was 5 April and
    // Carnival Tuesday 17 February, so the third Sunday, the 15th, gave way to the 22nd.
    return terceiro == TercaFeiraDeCarnaval(ano).addDays(-2) ? terceiro.addDays(7) : terceiro;
}

bool EmHorarioDeVeraoNaUF(const QString &uf, const QDateTime &dataHora)
{
    if (!Contem(kUFsComVerao, uf) || !dataHora.isValid())
        return false;
    const QDate data = dataHora.date();
    // The season crosses the year's end, so October to December belong to the one ending next
    // year: December 2018 is tested against 4 November 2018 and 17 February 2019.
    const int ano = data.month() >= 10 ? data.year() + 1 : data.year();
    const QDate inicio = InicioHorarioVerao(ano - 1);
    const QDate fim = FimHorarioVerao(ano);
    // Both bounds at midnight: clocks went back at 00:00 of the end Sunday,
    // so that whole day is outside; a missing end leaves no date inside.
    if (fim.isNull())
        return false;
    const bool depoisDoInicio = inicio.isNull() || data >= inicio;
    return depoisDoInicio && data < fim;
}

QString FusoHorarioDaUF(const QString &uf, const QDateTime &dataHora)
{
    const TTimeZoneConf &conf = ConfiguracaoFusoHorario();
    switch (conf.ModoDeteccao()) {
    case TTimeZoneModoDeteccao::tzSistema: return FusoHorarioDoSistema();
    case TTimeZoneModoDeteccao::tzManual: return conf.TimeZoneStr();
    case TTimeZoneModoDeteccao::tzPCN: break;
    }
    return FusoHorarioDoEstado(uf, dataHora);
}

QString FusoHorarioDoEstado(const QString &uf, const QDateTime &dataHora)
{
    // A blank state and the codes 90 and 91 count as DF, summer time included.
    const QString sigla = uf.isEmpty() || uf == QLatin1String("90") || uf == QLatin1String("91")
        ? QStringLiteral("DF")
        : uf;
    const bool verao = EmHorarioDeVeraoNaUF(sigla, dataHora);
    if (Contem(kUFsMenos4, sigla))
        return verao ? QStringLiteral("-03:00") : QStringLiteral("-04:00");
    if (Contem(kUFsMenos3, sigla))
        return verao ? QStringLiteral("-02:00") : QStringLiteral("-03:00");
    if (sigla == QLatin1String("AC"))
        return QStringLiteral("-05:00");
    // Whatever is in neither list and is not "AC", such as "EX", gets this offset all year.
    return QStringLiteral("-03:00");
}
