#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

enum class TTimeZoneModoDeteccao : quint8 { tzSistema, tzPCN, tzManual };

// Time-zone setting of a document component: the machine's offset, the
// issuer state's offset, or a fixed text such as "-03:00".
class TTimeZoneConf
{
public:
    TTimeZoneModoDeteccao ModoDeteccao() const { return FModoDeteccao; }
    void SetModoDeteccao(TTimeZoneModoDeteccao valor);
    // Kept only in mode tzManual; raises EFxException on a malformed offset.
    const QString &TimeZoneStr() const { return FTimeZoneStr; }
    void SetTimeZoneStr(const QString &valor);
    void Assign(const TTimeZoneConf &origem);

private:
    TTimeZoneModoDeteccao FModoDeteccao = TTimeZoneModoDeteccao::tzSistema;
    QString FTimeZoneStr;
};

// The process-wide setting that document date-times take their offset from;
// each component copies its own setting into it right before writing.
TTimeZoneConf &ConfiguracaoFusoHorario();

// UTC offset ("-03:00") for a document of that state issued at that wall-clock
// date-time, by the process-wide setting's mode.
QString FusoHorarioDaUF(const QString &uf, const QDateTime &dataHora);
// The state's own offset at that wall-clock date-time, whatever the process-wide setting.
QString FusoHorarioDoEstado(const QString &uf, const QDateTime &dataHora);
// The "+hh:mm" text of an offset from UTC in seconds.
QString TextoDoDeslocamento(int segundos);
// The offset to write with a date-time: the one it was read with (a date-time with its own offset
// from UTC keeps the instant a note stated), else the state's by the detection mode.
QString FusoHorarioDaDataHora(const QString &uf, const QDateTime &dataHora);
// Brazilian daylight saving (seasons up to February 2019), from the
// date-time's own fields, never the machine's zone.
bool EmHorarioDeVeraoNaUF(const QString &uf, const QDateTime &dataHora);
// The machine's current offset from UTC.
QString FusoHorarioDoSistema();

// Season bounds at midnight; a null date when there is none.
QDate InicioHorarioVerao(int ano);
QDate FimHorarioVerao(int ano);
QDate DomingoDePascoa(int ano);
QDate TercaFeiraDeCarnaval(int ano);
QDate PrimeiroDomingoDoMes(int ano, int mes);
QDate TerceiroDomingoDoMes(int ano, int mes);
