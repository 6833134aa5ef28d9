#pragma once
// The one way into the slip emission form: opened modally over the active window for the customer's
// open instalments, when there are any and the company has a usable account.
#include <QString>

#include "boleto/app/DOMParcela.h"
#include "boleto/app/ServicosEmissaoBoleto.h"
#include "domain/model/Lista.h"

class TBuscaObjeto {
 public:
  // Errors of reading the accounts or of the form reach the caller (the follow-up says so).
  static void EmiteBoletoBancario(Lista<TParcela>* listaParcelas, const QString& cdOperador,
                                  const ServicosEmissaoBoleto& servicos);
};
