#pragma once

// The failures the NFS-e service layer raises itself (missing provider files, unknown municipality);
// the texts are Portuguese and go to the user as they are.

#include "dfe/util/FxErros.h"

namespace quelvar::nfse {

class EFxNFSeException : public EFxDFeException {
public:
    using EFxDFeException::EFxDFeException;
};

} // namespace quelvar::nfse
