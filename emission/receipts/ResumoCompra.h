#pragma once
// The purchase summary of a sale on store credit: the instalments with their due dates and values
// and the line the customer signs. Printed after the DANFC-e when the operator asks for it.
#include <QDate>
#include <QString>

#include <vector>

#include "emission/receipts/ConfiguracaoRecibos.h"
#include "emission/receipts/ReciboComposto.h"
#include "platform/core/Currency.h"

struct ParcelaResumo {
  QDate vencimento;
  Currency valor;
};

struct ResumoCompra {
  QString numeroDaNota, dataHoraEmissao;
  int quantidadeParcelas = 0;
  Currency valorPagoAvista;
  std::vector<ParcelaResumo> parcelas;
  QString codigoCliente, nomeCliente;
  bool temPedidoImportado = false;  // a sale with an imported order gets no summary
};

// One copy for `c.modeloImpressora`; empty for a brand without a receipt.
ReciboComposto textoResumoCompra(const ConfiguracaoRecibos& c, const ResumoCompra& r);
