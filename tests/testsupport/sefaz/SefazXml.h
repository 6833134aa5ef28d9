#pragma once

#include <QString>
#include <QStringList>

namespace quelvar::testsupport {

// Text helpers of the simulated authority (plain string search over well-formed messages).
QString campo(const QString &xml, const QString &tag);
QString atributo(const QString &xml, const QString &nome);
QStringList elementos(const QString &xml, const QString &tag);
QString motivoSefaz(int cStat);

}  // namespace quelvar::testsupport
