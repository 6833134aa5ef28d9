/*
 * Converts the CSC to and from its stored form through the cipher it is given, keeping no state of
 * its own.
 */
#include "nfe/component/SegredoCSC.h"

#include "dfe/util/FxErros.h"

#include <exception>

QString CSCParaGravar(const quelvar::crypto::SecretCipher &cifra, const QString &csc)
{
    // Tested before the key, so settings without a CSC can be saved on an installation that has no
    // key.
    if (csc.isEmpty())
        return QString();
    if (!cifra.hasKey())
        throw EFxDFeException(QStringLiteral("Chave da instalação ausente: o CSC não pode ser gravado."));
    return cifra.encrypt(csc.toUtf8());
}

QString CSCGravado(const quelvar::crypto::SecretCipher &cifra, const QString &gravado)
{
    if (!quelvar::crypto::SecretCipher::isEncrypted(gravado))
        return gravado;
    try {
        return QString::fromUtf8(cifra.decrypt(gravado));
    } catch (const std::exception &) {
        throw EFxDFeException(QStringLiteral("O CSC gravado nas configurações não pôde ser lido. Informe o CSC novamente."));
    }
}
