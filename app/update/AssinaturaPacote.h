#pragma once
// Detached signatures of update packages, made with the maker's private key (SHA-256) over the
// package's statement: program code, version and the executable's SHA-256, so a signed build cannot
// be offered under another version. The workstation holds the matching public key (PEM) as a setting.
#include <QByteArray>
#include <QString>

// True only when the signature is a valid SHA-256 signature of the data by the key in the PEM
// file. Any problem (no key file, unreadable key, empty or wrong signature) answers false.
bool assinaturaValida(const QByteArray& dados, const QByteArray& assinatura, const QString& arquivoChavePublica);

// The signed statement of a package, four lines each ended by "\n":
// "quelvar-pacote", the program code, the version ("1.0.2.0") and the executable's SHA-256 in
// lower-case hexadecimal. The release signs exactly these bytes into "<executable>.sig".
QByteArray declaracaoDoPacote(int codigoSistema, const QString& versao, const QByteArray& executavel);
