/*
 * Computes digests and random numbers through OpenSSL, reporting failure as a CryptoError. Bytes
 * held whole go through digest(), while longer data is fed piece by piece to a DigestStream; both
 * take their algorithm from evpDigest(). randomBelow() builds its integers from randomBytes().
 */
#include "platform/crypto/Digest.h"

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/DigestInternal.h"
#include "platform/crypto/OpenSslRuntime.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace quelvar::crypto {

const EVP_MD* evpDigest(DigestKind kind)
{
    switch (kind) {
    case DigestKind::Md5: return EVP_md5();
    case DigestKind::Sha1: return EVP_sha1();
    case DigestKind::Sha256: return EVP_sha256();
    case DigestKind::Sha512: return EVP_sha512();
    }
    // Reached only by a value outside the enum, since every named kind returns above.
    return EVP_sha1();
}

QByteArray digest(const QByteArray& data, DigestKind kind)
{
    ensureOpenSslRuntime();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), out, &length, evpDigest(kind), nullptr) != 1)
        throw CryptoError(withOpenSslErrors(QStringLiteral("Falha ao calcular o resumo")));
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<int>(length));
}

DigestStream::DigestStream(DigestKind kind) : ctx_(nullptr)
{
    ensureOpenSslRuntime();
    ctx_ = EVP_MD_CTX_new();
    if (!ctx_ || EVP_DigestInit_ex(ctx_, evpDigest(kind), nullptr) != 1) {
        // The destructor does not run when a constructor throws, so the context is freed here;
        // freeing null does nothing.
        EVP_MD_CTX_free(ctx_);
        throw CryptoError(withOpenSslErrors(QStringLiteral("Falha ao calcular o resumo")));
    }
}

DigestStream::~DigestStream() { EVP_MD_CTX_free(ctx_); }

void DigestStream::add(const char* data, qsizetype size)
{
    // Zero and negative sizes are skipped, so data may be null then.
    if (size > 0 && EVP_DigestUpdate(ctx_, data, static_cast<size_t>(size)) != 1)
        throw CryptoError(withOpenSslErrors(QStringLiteral("Falha ao calcular o resumo")));
}

QByteArray DigestStream::result()
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx_, out, &length) != 1)
        throw CryptoError(withOpenSslErrors(QStringLiteral("Falha ao calcular o resumo")));
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<int>(length));
}

QByteArray randomBytes(int count)
{
    ensureOpenSslRuntime();
    QByteArray out(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        throw CryptoError(withOpenSslErrors(QStringLiteral("Gerador de números aleatórios indisponível")));
    return out;
}

quint32 randomBelow(quint32 bound)
{
    if (bound == 0)
        throw CryptoError(QStringLiteral("Limite inválido para número aleatório"));
    // Rejection sampling keeps the draw uniform.
    const quint32 limit = 0xFFFFFFFFu - (0xFFFFFFFFu % bound);
    // The limit is a multiple of bound: for bound 10 it is 4294967295 - 5 = 4294967290, so the six
    // values from there up are drawn again and the remainders 0 to 9 stay equally likely.
    for (;;) {
        const QByteArray raw = randomBytes(4);
        quint32 value = 0;
        for (char c : raw)
            value = (value << 8) | static_cast<unsigned char>(c);
        if (value < limit)
            return value % bound;
    }
}

}  // namespace quelvar::crypto
