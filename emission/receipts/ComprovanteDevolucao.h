#pragma once
// The customer-return slip on the receipt printer: "no fiscal value", the customer, every item
// returned, the total with the return note's number, the credit it gave and the signature line.
#include <QString>

#include <vector>

#include "emission/receipts/ConfiguracaoRecibos.h"
#include "emission/receipts/LinhaItemRecibo.h"
#include "emission/receipts/ReciboComposto.h"
#include "platform/core/Currency.h"

class EstacaoImpressao;
struct EstadoPrincipal;

struct DevolucaoRecibo {
  std::vector<ItemRecibo> itens;  // every item, formatted
  QString data, cliente, numeroVenda;
  Currency total, credito;  // credito 0 when no referenced note gave credit
};

// The return on screen: items with the station's decimal places, the server date, the recipient.
DevolucaoRecibo devolucaoDaVenda(const EstadoPrincipal& estado, int casasQtd, int casasPreco);
// The slip in the channel of `marca`; empty for a brand without one (ELGINI9, SPOOLER).
ReciboComposto textoComprovanteDevolucao(const ConfiguracaoRecibos& c, const DevolucaoRecibo& d);
// Opens the port (not on ELGINI9, which has no such slip), prints, closes it; a printer failure is
// shown. True when it printed or the brand has nothing to print.
bool ImprimirComprovanteDevolucao40Colunas(EstacaoImpressao& e, const DevolucaoRecibo& d);
