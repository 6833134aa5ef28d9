/*
 * Encrypts and decrypts short secrets under an installation key, and writes a file that only its
 * owner may read. The text from encrypt goes back through decrypt on a cipher with the same key; a
 * different key, altered text or a missing key must end in CryptoError.
 */
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/PrivateFile.h"
#include "platform/crypto/SecretCipher.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quelvar::crypto;

TEST(SecretCipher, RoundTripsAndNeverStoresTheClearValue)
{
    const SecretCipher cipher(SecretCipher::generateKey());
    // The length is given because the secret holds a zero byte, where a plain C string would end:
    // 20 letters and dashes plus the two raw bytes make 22.
    const QByteArray secret("senha-do-certificado\x00\xff", 22);
    const QString stored = cipher.encrypt(secret);
    EXPECT_TRUE(SecretCipher::isEncrypted(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("senha")));
    EXPECT_NE(stored, cipher.encrypt(secret));  // fresh nonce every time
    EXPECT_EQ(cipher.decrypt(stored), secret);
    // An empty secret is a legal value and comes back empty.
    EXPECT_EQ(cipher.decrypt(cipher.encrypt({})), QByteArray());
}

TEST(SecretCipher, WrongKeyTamperingAndMissingKeyAreRefused)
{
    const SecretCipher cipher("chave-da-instalacao");
    const QString stored = cipher.encrypt("segredo");
    EXPECT_THROW(SecretCipher("outra-chave").decrypt(stored), CryptoError);
    QString tampered = stored;
    // The replacement depends on the current character, so the text really changes even when that
    // character is already an A.
    tampered[10] = tampered[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_THROW(cipher.decrypt(tampered), CryptoError);
    EXPECT_THROW(cipher.decrypt(QStringLiteral("segredo")), CryptoError);
    // A key made only of blanks counts as no key, so nothing gets encrypted under it.
    EXPECT_THROW(SecretCipher("  ").encrypt("x"), CryptoError);
    EXPECT_FALSE(SecretCipher({}).hasKey());
}

TEST(PrivateFile, IsReadableByTheOwnerOnly)
{
    QTemporaryDir dir;
    // The folder sub does not exist yet, so the writer has to create it. An empty return value
    // means success.
    const QString path = dir.filePath(QStringLiteral("sub/cert.pfx"));
    EXPECT_TRUE(writePrivateFile(path, "bytes").isEmpty());
    QFile file(path);
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                    | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("bytes"));
}
