#pragma once
// Detached signatures of update packages: the executable's bytes signed with the maker's private
// key (SHA-256); the workstation holds the matching public key (PEM) as a setting.
#include <QByteArray>
#include <QString>

// True only when the signature is a valid SHA-256 signature of the data by the key in the PEM
// file. Any problem (no key file, unreadable key, empty or wrong signature) answers false.
bool assinaturaValida(const QByteArray& dados, const QByteArray& assinatura, const QString& arquivoChavePublica);
