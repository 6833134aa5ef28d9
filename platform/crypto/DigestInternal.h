/*
 * Links DigestKind to OpenSSL's EVP_MD, keeping OpenSSL's headers out of Digest.h.
 */
#pragma once

#include "platform/crypto/Digest.h"

#include <openssl/evp.h>

namespace quelvar::crypto {

const EVP_MD* evpDigest(DigestKind kind);

}  // namespace quelvar::crypto
