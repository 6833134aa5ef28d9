#pragma once
// The item line of the receipts: one line when it fits the condensed width, otherwise a
// description line and a quantity line whose values end at fixed columns. The widths and line
// ends per brand are one table; the texts of the item are values (no tags, no control bytes).
#include <QString>

struct ItemRecibo {
  QString codigo, descricao, unidade;
  QString quantidade, preco, total;  // already formatted
};

struct LarguraLinhaItem {
  int descricaoCurta = 24;   // description in the one-line form
  int umaLinha = 57;         // the one-line form ends in this column
  int descricaoLonga = 30;   // description in the two-line form
  int primeiraLinha = 47;    // the description line ends here
  int segundaLinha = 54;     // the quantity line ends here
};

// The line(s) of item number `n` in the markup of `marca` (each with its line end).
QString linhaItemRecibo(const QString& marca, int n, const ItemRecibo& item, const LarguraLinhaItem& l = {});
