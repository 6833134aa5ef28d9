#pragma once

namespace quelvar::crypto {

// Loads the OpenSSL default and legacy providers (old A1 files use RC2/3DES) and initialises
// xmlsec once per process. Every entry point of this library calls it; calling it again is cheap.
void ensureOpenSslRuntime();

}  // namespace quelvar::crypto
