#pragma once
// The import declaration the item tests and the schema table share: one addition of the sample maker.
#include "emission/assembly/MontagemItens.h"

inline DeclaracaoDaTela declaracaoDeExemplo() {
  DeclaracaoDaTela di;
  di.nDI = QStringLiteral("2301234567");
  di.dataDI = QDate(2023, 6, 7);
  di.dataDesembaraco = QDate(2023, 6, 9);
  di.localDesembaraco = QStringLiteral("SANTOS");
  di.ufDesembaraco = QStringLiteral("SP");
  di.vlAFRMM = QStringLiteral("12,50");
  di.exportador = QStringLiteral("EXP");
  di.fabricante = QStringLiteral("FAB");
  return di;
}
