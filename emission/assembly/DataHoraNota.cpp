/*
 * Works out a state's clock time and the date-time text of a note from an instant and the state's
 * UTC offset. The offset comes as text from FusoHorarioDoEstado and is turned into seconds to
 * shift the UTC time. dataHoraDaNota builds on relogioDaUF, then asks for the offset again for the
 * day the note actually carries.
 */
#include "emission/assembly/DataHoraNota.h"

#include "dfe/validators/FusoHorario.h"

namespace {

// Reads an offset by position, sign first: "-03:00" gives -(3 * 3600 + 0 * 60) = -10800. The sign
// covers hours and minutes together. The sign character must be present, since the hours are taken
// from the second character on.
int segundosDoFuso(const QString& fuso) {
  const int sinal = fuso.startsWith(u'-') ? -1 : 1;
  return sinal * (fuso.mid(1, 2).toInt() * 3600 + fuso.mid(4, 2).toInt() * 60);
}

}  // namespace

QDateTime relogioDaUF(const QString& uf, const QDateTime& instante) {
  const QDateTime utc = instante.toUTC();
  // The offset depends on the moment and the state's clock time is not known yet, so a first
  // offset is taken with the UTC time to get an approximate local time.
  const QDateTime padrao = utc.addSecs(segundosDoFuso(FusoHorarioDoEstado(uf, utc)));
  // The second question uses that local date and time, so close to a change of offset the answer
  // follows the state's clock and not the UTC one.
  const QString fuso = FusoHorarioDoEstado(uf, QDateTime(padrao.date(), padrao.time()));
  const QDateTime local = utc.addSecs(segundosDoFuso(fuso));
  // The shifted value is still marked as UTC, so its date and time are rebuilt with the real
  // offset. 12:00 UTC at -03:00 becomes 09:00 with -10800 seconds, which is the same instant;
  // without this the result would stand for a moment three hours earlier.
  return QDateTime(local.date(), local.time(), Qt::OffsetFromUTC, segundosDoFuso(fuso));
}

QString dataHoraDaNota(const QString& uf, const QDate& data, const QDateTime& instante) {
  const QDateTime relogio = relogioDaUF(uf, instante);
  const QDate dia = data.isValid() ? data : relogio.date();
  // The offset is that of the note's day, not of the instant, so a note dated in a period with
  // another offset carries the one valid on its date.
  const QString fuso = FusoHorarioDoEstado(uf, QDateTime(dia, relogio.time()));
  return dia.toString(QStringLiteral("yyyy-MM-dd")) + u'T' + relogio.time().toString(QStringLiteral("HH:mm:ss")) + fuso;
}
