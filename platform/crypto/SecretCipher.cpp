/*
 * Seals short values for storage as text and opens them again with AES-256-GCM. The constructor
 * hashes the installation key into the cipher key, encrypt joins nonce, cipher text and tag into
 * one Base64 string behind a prefix, and decrypt cuts the same three parts out by their fixed
 * sizes. Without a key both throw.
 */
#include "platform/crypto/SecretCipher.h"

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/OpenSslRuntime.h"

#include <openssl/evp.h>

namespace quelvar::crypto {

namespace {

// Both sizes are part of the stored format: changing either one makes decrypt cut existing values
// in the wrong places.
constexpr int nonceSize = 12;
constexpr int tagSize = 16;
const QString prefix = QStringLiteral("enc1:");

// Frees the context on every way out, including the throws.
struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

const unsigned char* bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }

}  // namespace

SecretCipher::SecretCipher(const QByteArray& installationKey)
{
    // Trimmed so that a line feed around the setting does not give another key. Hashing yields the
    // 32 bytes AES-256 needs from a text of whatever length; a blank setting leaves key_ empty,
    // which hasKey reports.
    if (!installationKey.trimmed().isEmpty())
        key_ = digest(installationKey.trimmed(), DigestKind::Sha256);
}

bool SecretCipher::isEncrypted(const QString& stored) { return stored.startsWith(prefix); }

QByteArray SecretCipher::generateKey() { return randomBytes(32).toHex(); }

// Five bytes of plain text give 12 + 5 + 16 = 33 bytes, that is 44 Base64 characters, or 49 with
// the prefix.
QString SecretCipher::encrypt(const QByteArray& plain) const
{
    if (!hasKey())
        throw CryptoError(QStringLiteral("Chave de criptografia da instalação não configurada"));
    ensureOpenSslRuntime();
    // A new nonce for each value: GCM loses its protection when a nonce repeats under the same
    // key. Equal values therefore give different stored texts.
    const QByteArray nonce = randomBytes(nonceSize);
    QByteArray out(plain.size() + 16, '\0');
    int length = 0;
    int total = 0;
    CipherCtx c;
    bool ok = EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, bytes(key_), bytes(nonce)) == 1
              && EVP_EncryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(out.data()), &length, bytes(plain),
                                   static_cast<int>(plain.size())) == 1;
    // Kept before EVP_EncryptFinal_ex, which overwrites length.
    total = length;
    ok = ok && EVP_EncryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(out.data()) + total, &length) == 1;
    total += length;
    QByteArray tag(tagSize, '\0');
    // The tag exists only after the final step, so this order is fixed.
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, tagSize, tag.data()) == 1;
    if (!ok)
        throw CryptoError(withOpenSslErrors(QStringLiteral("Falha ao criptografar o valor")));
    out.resize(total);
    return prefix + QString::fromLatin1((nonce + out + tag).toBase64());
}

QByteArray SecretCipher::decrypt(const QString& stored) const
{
    if (!isEncrypted(stored))
        throw CryptoError(QStringLiteral("Valor protegido em formato desconhecido"));
    if (!hasKey())
        throw CryptoError(QStringLiteral("Chave de criptografia da instalação não configurada"));
    ensureOpenSslRuntime();
    const QByteArray raw = QByteArray::fromBase64(stored.mid(prefix.size()).toLatin1());
    // An empty plain text still has nonce and tag, so 28 bytes is the smallest valid size. From 33
    // bytes the body is 33 - 12 - 16 = 5.
    if (raw.size() < nonceSize + tagSize)
        throw CryptoError(QStringLiteral("Valor protegido danificado"));
    const QByteArray nonce = raw.left(nonceSize);
    const QByteArray body = raw.mid(nonceSize, raw.size() - nonceSize - tagSize);
    QByteArray tag = raw.right(tagSize);
    QByteArray out(body.size() + 16, '\0');
    int length = 0;
    int total = 0;
    CipherCtx c;
    bool ok = EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, bytes(key_), bytes(nonce)) == 1
              && EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(out.data()), &length, bytes(body),
                                   static_cast<int>(body.size())) == 1;
    total = length;
    // The expected tag has to be set before the final call, which compares it. Until that call
    // returns 1 the bytes in out are unverified and must not leave this method.
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) == 1
         && EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(out.data()) + total, &length) == 1;
    if (!ok)
        throw CryptoError(QStringLiteral("Não foi possível decifrar o valor protegido: chave da instalação diferente ou valor alterado"));
    out.resize(total + length);
    return out;
}

}  // namespace quelvar::crypto
