#pragma once

#include <QByteArray>

struct evp_md_ctx_st;

namespace quelvar::crypto {

enum class DigestKind { Md5, Sha1, Sha256, Sha512 };

// Binary digest of the bytes.
QByteArray digest(const QByteArray& data, DigestKind kind);

// A digest fed in pieces, for data that is never held whole.
class DigestStream {
public:
    explicit DigestStream(DigestKind kind);
    ~DigestStream();
    DigestStream(const DigestStream&) = delete;
    DigestStream& operator=(const DigestStream&) = delete;

    void add(const char* data, qsizetype size);
    QByteArray result();  // once; the stream is spent afterwards

private:
    ::evp_md_ctx_st* ctx_;
};

// Cryptographically secure random bytes (OpenSSL's generator).
QByteArray randomBytes(int count);

// A uniformly drawn integer in [0, bound) from the secure generator; bound must be positive.
quint32 randomBelow(quint32 bound);

}  // namespace quelvar::crypto
