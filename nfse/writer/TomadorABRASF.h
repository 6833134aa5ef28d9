#pragma once

// The taker of both national layouts: one list of rows, and each layout's adjustments to it.

#include "nfse/writer/EscritorCampos.h"

namespace quelvar::nfse {

LayoutCampos LinhasTomadorV1();
LayoutCampos LinhasTomadorV2();
void AjustesTomadorV1(PerfilProvedor &perfil);
void AjustesTomadorV2(PerfilProvedor &perfil);

} // namespace quelvar::nfse
