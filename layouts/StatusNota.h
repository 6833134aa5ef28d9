#pragma once
// What every layout prints for a note's state: the status text over the bar-code area, the grey
// banner and whether the protocol field shows; one table of protocol statuses.
#include "dfe/enums/Conversao.h"

#include <QString>

struct StatusImpresso {
  QString texto;   // large status text; empty for none
  QString faixa;   // grey banner; empty for none
  bool protocolo;  // the protocol field shows
};

// `cancelada`: the component prints the cancelled mark whatever the status.
StatusImpresso statusImpresso(int cStat, TpcnTipoEmissao tpEmis, bool cancelada, const QString& xMotivo);
