#pragma once
// The A4 forms of what the authority registered about notes: one page per event (cancellation,
// correction letter and the others), with the note's identification when the note is at hand, and
// one page for a number voiding.
#include "platform/report/Relatorio.h"

class TFxNFeDANFeRL;
class TNFe;
class TInfEventoCollectionItem;
class TinutNFe;

namespace eventosrl {

relatorio::Relatorio formularioEvento(const TFxNFeDANFeRL& danfe, const TInfEventoCollectionItem& evento, const TNFe* nota);
relatorio::Relatorio formularioInutilizacao(const TFxNFeDANFeRL& danfe, const TinutNFe& inutilizacao);

}  // namespace eventosrl
