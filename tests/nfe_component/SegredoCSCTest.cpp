/*
 * Checks that a CSC is stored encrypted and read back with the same key, that an old plain value
 * can still be read, and that a wrong or absent key raises an error.
 */
#include "nfe/component/SegredoCSC.h"

#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

using quelvar::crypto::SecretCipher;

TEST(SegredoCSC, GravaCifradoELeDeVolta)
{
    const SecretCipher cifra(SecretCipher::generateKey());
    const QString gravado = CSCParaGravar(cifra, QStringLiteral("0123456789ABCDEF"));
    EXPECT_TRUE(SecretCipher::isEncrypted(gravado));
    EXPECT_FALSE(gravado.contains(QStringLiteral("0123456789")));
    EXPECT_EQ(CSCGravado(cifra, gravado), QStringLiteral("0123456789ABCDEF"));
    // An empty CSC stays empty and isn't turned into ciphertext.
    EXPECT_EQ(CSCParaGravar(cifra, QString()), QString());
}

TEST(SegredoCSC, ValorAntigoEmClaroEChaveErrada)
{
    const SecretCipher cifra(SecretCipher::generateKey());
    // A value not in encrypted form is returned unchanged.
    EXPECT_EQ(CSCGravado(cifra, QStringLiteral("CSCANTIGO")), QStringLiteral("CSCANTIGO"));
    const SecretCipher outra(SecretCipher::generateKey());
    EXPECT_THROW(CSCGravado(outra, CSCParaGravar(cifra, QStringLiteral("X"))), EFxDFeException);
    // Without a key, writing fails instead of storing plain text.
    EXPECT_THROW(CSCParaGravar(SecretCipher(QByteArray()), QStringLiteral("X")), EFxDFeException);
}
