#pragma once
// The DANFC-e snapshot of an authorised (or off-line) NFC-e read back into memory: items, totals,
// payments by their NF-e codes, the consumer, the key, the protocol and the note's own QR code.
#include "emission/receipts/DadosDanfce.h"

class TNFe;

// `urlConsulta` is the state's consultation address for the note's environment.
VendaDanfce vendaDanfceDaNota(const TNFe& nota, const QString& urlConsulta);
