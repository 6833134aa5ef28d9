#pragma once

#include <QByteArray>
#include <QString>

// Secrets in settings files (certificate data and password, proxy password): encrypted with the
// installation key, never written in clear or under a scramble whose key sits beside them.
// Values written by older versions (Base64 of the scrambled bytes) are still read.
namespace SegredosIni {

// The stored form; empty when the secret is empty or no installation key is set.
QString Proteger(const QByteArray& chaveInstalacao, const QByteArray& segredo);
// The secret; legacy values are unscrambled with chaveLegada (plain Base64 when it is empty).
// Raises EFxDFeException when an encrypted value does not open with the installation key.
QByteArray Abrir(const QByteArray& chaveInstalacao, const QByteArray& chaveLegada, const QString& valor);

}  // namespace SegredosIni
