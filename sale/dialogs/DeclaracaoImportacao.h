#pragma once
// The import declaration of the note on screen, as its window holds it and the note's import
// groups and import costs read it.
#include <QDate>
#include <QString>

struct DeclaracaoImportacaoTela {
  QString nDI, localDesembaraco, ufDesembaraco, vlAFRMM, cnpj, ufTerceiro, exportador, fabricante;
  QDate dataDI, dataDesembaraco;
  int via = 0, intermediacao = 0;  // item indexes of their lists
  // The import costs spread over the items and the figures of the items' import ICMS.
  QString siscomex, capatazia, armazenagem, totalBcIcms, icmsRecolhido;
};
