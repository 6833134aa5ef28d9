#pragma once
// The exchange slip: one per sold item marked for it, with the sale number, the item and the
// exchange terms (7 days for the issuers a setting lists, 15 otherwise).
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "emission/receipts/ConfiguracaoRecibos.h"
#include "emission/receipts/ReciboComposto.h"

class EstacaoImpressao;

struct ItemTroca {
  QString codigo, descricao;
};

struct CupomTroca {
  QString numeroVenda;
  std::vector<ItemTroca> itens;  // only the items marked for an exchange slip
  QStringList cnpjsTrocaSeteDias;
};

// A slip of the brand's markup: company header, title, date and time, the body lines, the
// separator and the operator; empty for a brand without one. Body lines are printed as given.
ReciboComposto textoSlip48(const ConfiguracaoRecibos& c, const QString& titulo, const QString& dataHora, const QStringList& corpo);
// The slip of one item for `c.modeloImpressora`; empty for a brand without a receipt.
ReciboComposto textoCupomTroca(const ConfiguracaoRecibos& c, const CupomTroca& t, const ItemTroca& item, const QString& dataHora);
// Opens the port, prints every item's slip (judging each), closes the port.
void ImprimirCupomTroca(EstacaoImpressao& e, const CupomTroca& t,
                        const std::function<QDateTime()>& relogio = &QDateTime::currentDateTime);
