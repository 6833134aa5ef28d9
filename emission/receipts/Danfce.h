#pragma once
// The DANFC-e printed when the emission window continues: the receipt of an authorised (or
// off-line) NFC-e in the markup of the configured brand, composed from the snapshot of the sale.
#include <QDateTime>
#include <QString>

#include "emission/receipts/ConfiguracaoRecibos.h"
#include "emission/receipts/DadosDanfce.h"
#include "emission/receipts/ReciboComposto.h"

// The date line: the authorisation time as "dd-mm-yyyy hh:mm:ss", or `agora` off-line (or
// when the authorisation time is missing).
QString dataHoraDanfce(const EmissaoDanfce& e, const QDateTime& agora);
// "CPF: 999.999.999-99" or "CNPJ: 99.999.999/9999-99".
QString linhaIdentificacaoConsumidor(const ConsumidorDanfce& d);

// The receipt for `c.modeloImpressora`; empty for a brand without a receipt (and for print
// types that build no item lines on DARUMA). SPOOLER gets the ELGINI9 text.
ReciboComposto textoDanfce(const ConfiguracaoRecibos& c, const VendaDanfce& v, const QDateTime& agora);
