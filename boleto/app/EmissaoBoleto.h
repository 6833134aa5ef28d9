#pragma once
// One press of the slip form's print key up to the commit: the account's nosso número read under
// the write lock, the component set up, the title built, the slip row saved under a drawn key, the
// counter advanced, the ticked instalments marked with the number and the audit row, all in one
// write transaction. Any failure rolls everything back: no row, no number taken. The remittance asked
// for is part of that commit: written beside its name before it, the slip row naming it as pending, and
// renamed after it; a stop in between leaves the mark the next issue or the form's opening completes.
// Printing, the PDF, the e-mail and the copy to the bank's folder follow with no lock held.
#include "boleto/app/DAOBanco.h"
#include "boleto/app/NEGBoleto.h"

#include <QDate>

#include <memory>
#include <optional>

// The remittance made with the slip: the program folder and the day of its name.
struct RemessaNaEmissao {
  QString pastaPrograma;
  QDate hoje = QDate::currentDate();
};

class TEmissaoBoleto {
 public:
  TEmissaoBoleto() = delete;
  // boleto.banco's nossoNumero becomes the issued number and boleto.cdBoleto the row's key. The
  // component comes back holding the one title, ready to print.
  // With `remessa`, `arquivoRemessa` becomes the remittance file written (and its sequence `sequencialRemessa`).
  static std::unique_ptr<TFxBoleto> Emitir(db::Connection& c, TBoleto& boleto, const Lista<TParcela>& parcelas,
                                           int layoutParametro, int cdOperador, const AnexarImpressora& anexar = {},
                                           const std::optional<RemessaNaEmissao>& remessa = std::nullopt,
                                           QString* arquivoRemessa = nullptr, int* sequencialRemessa = nullptr);
  // The remittances committed but not yet under their names (the program stopped in between) renamed;
  // the files renamed. Never throws: a failure waits for the next call.
  static QStringList ConcluirRemessasPendentes(db::Connection& c);
};
