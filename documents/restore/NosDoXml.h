#pragma once
// The reading rule of the restore: a group is found by name among its parent's children; an
// element missing under a present group reads as empty text; decimals are the file's own (point).
#include <QDate>
#include <QString>

#include <optional>

#include "nfe/model/NoXml.h"

namespace restauracao {

inline TNoXml filho(const TNoXml& no, const char* nome) {
  return no.Existe() ? no.Filhos(QLatin1String(nome)).value(0) : TNoXml();
}
inline QString texto(const TNoXml& no, const char* nome) { return filho(no, nome).Conteudo(); }
inline std::optional<double> numero(const TNoXml& no, const char* nome) {
  bool ok = false;
  const double v = texto(no, nome).toDouble(&ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}
inline std::optional<int> inteiro(const TNoXml& no, const char* nome) {
  bool ok = false;
  const int v = texto(no, nome).toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}
// "2026-12-05", or the date part of "2026-12-05T10:00:00-03:00".
inline QDate data(const QString& t) { return QDate::fromString(t.left(10), Qt::ISODate); }

}  // namespace restauracao
