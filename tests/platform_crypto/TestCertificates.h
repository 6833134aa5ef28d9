#pragma once

#include "platform/crypto/Certificate.h"

#include "testsupport/https/TestPki.h"

// One test CA and one A1 certificate per test program: RSA key generation is slow.
inline quelvar::testsupport::TestPki& sharedPki()
{
    static quelvar::testsupport::TestPki pki;
    return pki;
}

inline const quelvar::testsupport::TestPki::Issued& sharedA1()
{
    static const quelvar::testsupport::TestPki::Issued issued = sharedPki().issueClient({});
    return issued;
}

inline quelvar::crypto::Certificate sharedA1Certificate()
{
    return quelvar::crypto::Certificate::fromPkcs12(sharedA1().pfx, "1234");
}
