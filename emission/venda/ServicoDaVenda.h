#pragma once
// The service note on screen as the program's own RPS reads it: the NF-e tab's edits and the
// "Ret ISS Tomador" box, the service items, the taker and the issuer. Taken after phase 1 numbered it.
#include "emission/servicenote/RpsProprio.h"
#include "emission/servicenote/RpsServico.h"
#include "emission/venda/NotaDaVenda.h"

NotaServicoTela notaServicoDaVenda(const VendaNaTela& v);
// The same with what the NFS-e component's RPS reads besides.
RpsServicoTela rpsServicoDaVenda(const VendaNaTela& v);
