#pragma once

// The taker of the second national layout: its rows and the providers' adjustments to them.

#include "nfse/writer/EscritorCampos.h"

namespace quelvar::nfse {

LayoutCampos LinhasTomadorV2();
void AjustesTomadorV2(PerfilProvedor &perfil);

} // namespace quelvar::nfse
