#pragma once

// Provider → own form of one request. A provider without a row uses the operation's standard form.

#include "nfse/conversao/TabelaProvedores.h"
#include "nfse/requisicoes/TNFSeG.h"

namespace quelvar::nfse {

using TabelaFormas = TabelaProvedores<FormaRequisicao>;

} // namespace quelvar::nfse
