#pragma once
// One press of the slip form's print key up to the commit: the account's nosso número read under
// the write lock, the component set up, the title built, the slip row saved under a drawn key, the
// counter advanced, the ticked instalments marked with the number and the audit row, all in one
// write transaction. Any failure rolls everything back: no row, no number taken. Printing, the PDF,
// the e-mail and the remittance follow with no lock held.
#include "boleto/app/DAOBanco.h"
#include "boleto/app/NEGBoleto.h"

#include <memory>

class TEmissaoBoleto {
 public:
  TEmissaoBoleto() = delete;
  // boleto.banco's nossoNumero becomes the issued number and boleto.cdBoleto the row's key. The
  // component comes back holding the one title, ready to print.
  static std::unique_ptr<TFxBoleto> Emitir(db::Connection& c, TBoleto& boleto, const Lista<TParcela>& parcelas,
                                           int layoutParametro, int cdOperador, const AnexarImpressora& anexar = {});
};
