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

// The item line of the DANFC-e (at emission and in its reprint): one line with the description cut
// to `descricao`, or, when the whole line is longer than `limite`, the first 40 characters of the
// description and then the quantity line ending at column `fimSegunda`.
struct RegraItemDanfce {
  int limite = 49;
  int descricao = 28;
  bool totalEmDez = false;  // total right-aligned in 10 columns (else padded to 10 minus its length)
  int fimSegunda = 57;
  const char* quebra = "\n";
  const char* abre = "<c>";
  const char* fecha = "</c>\n";
};
// The rule of the emission-time DANFC-e (`reimpressao` false) or of its reprint for a brand;
// nullptr for a brand that prints no item lines.
const RegraItemDanfce* regraItemDanfce(const QString& marca, bool reimpressao);
// `n` the printed item's number; quantity, price and total already formatted.
QString linhaItemDanfce(const RegraItemDanfce& r, int n, const ItemRecibo& item);
