#pragma once

// The providers' and municipalities' departures from the second national layout, as data.

#include "nfse/writer/EscritorCampos.h"

namespace quelvar::nfse {

extern const Provedores kTomadorServicoV2;     // taker group named TomadorServico
extern const Provedores kTiposDoEnvioV2;       // DefTipos taken from the send schema
extern const Provedores kRaizSemAtributoV2;    // root Rps without namespace

// Form of InfID.ID, of the declaration's and of the inner Rps's attributes.
enum class FormaId { Padrao, RpsSerie, SaatriRps, ISSDigital, RpsMaiusculo, Tecnos, RpsDigitos, Digitos, Vazio };
enum class FormaDeclaracao { Nenhum, Id, IdDigitosMunicipio, Dec, IdENamespace, Declaracao, IdVazio, DeclaracaoMinusculo, NamespaceEId };
enum class FormaRps { Padrao, Nenhum, ISSDigital, Id, IdVazio };

FormaId FormaIdV2(TnfseProvedor p);
FormaDeclaracao FormaDeclaracaoV2(TnfseProvedor p);
FormaRps FormaRpsV2(TnfseProvedor p);

const PerfilProvedor &PerfilABRASFv2();

} // namespace quelvar::nfse
