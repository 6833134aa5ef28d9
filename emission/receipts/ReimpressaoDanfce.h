#pragma once
// The DANFC-e printed again from nothing but the note's stored XML (an authorised nfeProc or a
// bare NFe), on the 48-column receipt printer or on A4. Notes of layout 3.10 take the older
// receipt, whose payments come from the cash table.
#include <QString>

#include <functional>

#include "emission/receipts/ConfiguracaoRecibos.h"
#include "emission/receipts/ReciboComposto.h"

class EstacaoImpressao;

struct ApoioReimpressao {
  QString urlConsulta;  // the state's consultation address, when the note carries none
  // The NF-e component's DANFC-e (A4 with `forcarA4`); for 3.10 notes on ELGINI9 too.
  std::function<void(const QString& xml, bool forcarA4)> imprimeDanfeNFCeFX;
  // The QR code's text rebuilt from the XML, for a note that carries none.
  std::function<QString(const QString& xml)> qrCodeDoXml;
  // The 3.10 receipt's payment lines of customer `cliente` and sale `numero` (MontarPagamentosCaixa).
  std::function<QString(const QString& cliente, const QString& numero)> pagamentosCaixa;
};

// The receipt for `c.modeloImpressora` (empty for a brand without a reprint). Raises
// std::runtime_error, with a Portuguese message, for a text that is not an NFC-e the reprint can read.
ReciboComposto textoReimpressaoDanfce(const ConfiguracaoRecibos& c, const QString& xml, const ApoioReimpressao& apoio);
// True for a document of layout 3.10 (handed over without the receipt/A4 question).
bool ehLayout310(const QString& xml);

// Asks receipt printer or A4 (3.10 notes go to the receipt at once), then prints. The port must be
// open. Answers true when something was printed or handed to A4; failures are shown.
bool ReimprimirDanfceDoXML(EstacaoImpressao& e, const QString& xml, const ApoioReimpressao& apoio);
