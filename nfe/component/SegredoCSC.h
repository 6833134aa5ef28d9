#pragma once

#include "platform/crypto/SecretCipher.h"

#include <QString>

// The NFC-e CSC is a secret: it is kept encrypted in the settings file like the certificate password.

// Stored form of a CSC; an empty CSC stays empty. Raises EFxDFeException when the installation has no
// key, rather than writing the CSC in the clear.
QString CSCParaGravar(const quelvar::crypto::SecretCipher &cifra, const QString &csc);

// The CSC of a stored value. A value written in the clear by an older version is still read (and is
// encrypted the next time the settings are saved). Raises EFxDFeException for a value that cannot be
// decrypted with this installation's key.
QString CSCGravado(const quelvar::crypto::SecretCipher &cifra, const QString &gravado);
