#pragma once
// The one way into the slip emission form: opened modally over the active window for the customer's
// open instalments, when there are any; without a usable account it says that no slip was issued.
#include <QString>

#include "boleto/app/DOMParcela.h"
#include "boleto/app/ServicosEmissaoBoleto.h"
#include "domain/model/Lista.h"

class TBuscaObjeto {
 public:
  // Errors of reading the accounts or of the form reach the caller (the follow-up says so).
  static void EmiteBoletoBancario(Lista<TParcela>* listaParcelas, const QString& cdOperador,
                                  const ServicosEmissaoBoleto& servicos);
  // What the operator is told when the company has no slip account.
  static QString textoSemConta();
};
