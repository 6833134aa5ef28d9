#pragma once
// The slip of an NFC-e sale abandoned on screen: the goods cancelled, the total and the person
// responsible. Services are not listed. It changes no data; printer failures are shown.
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

#include "emission/receipts/ConfiguracaoRecibos.h"
#include "emission/receipts/LinhaItemRecibo.h"

class EstacaoImpressao;

struct CancelamentoNFCe {
  std::vector<ItemRecibo> itens;  // goods only, formatted
  QString totalProdutos;          // formatted "0.00"
};

QString textoCancelamentoNFCe(const QString& marca, const ConfiguracaoRecibos& c, const CancelamentoNFCe& k,
                              const QString& dataHora, const QString& cabecalho);
// Opens the port, prints on the configured brand, closes the port. Nothing for an empty list.
void ImprimirCancelamentoNFCe(EstacaoImpressao& e, const CancelamentoNFCe& k,
                              const std::function<QDateTime()>& relogio = &QDateTime::currentDateTime);
