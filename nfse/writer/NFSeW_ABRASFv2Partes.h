#pragma once

// Groups of the second national layout that only some providers write.

#include "nfse/writer/EscritorCampos.h"

namespace quelvar::nfse {

// SystemPro always, fintelISS outside its home municipality: one Servico per item instead of one Servico.
bool ListaDeServicosV2(const ContextoEscrita &c);
void EscreverListaServicosV2(TGerador &g, const ContextoEscrita &c);
// Elotech's items, last inside Servico.
void EscreverListaItensServicoV2(TGerador &g, const ContextoEscrita &c);
// The intermediary: Virtual writes both document elements, some providers require its name.
LayoutCampos LinhasIntermediarioV2();
void AjustesIntermediarioV2(PerfilProvedor &perfil);
// Tecnos' closing: nature, Simples, incentive and the tax burden.
void EscreverCargaTributariaTecnos(TGerador &g, const ContextoEscrita &c);
void EscreverFixosTecnos(TGerador &g, const ContextoEscrita &c);
void EscreverValoresServicoFintel(TGerador &g, const ContextoEscrita &c);
// iiBrasil's rooms, one Quarto each.
void EscreverQuartosV2(TGerador &g, const ContextoEscrita &c);

} // namespace quelvar::nfse
