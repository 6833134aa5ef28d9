#pragma once
// The DANFC-e snapshot of an authorised (or off-line) NFC-e read back into memory: items, totals,
// payments by their NF-e codes, the consumer, the key, the protocol and the note's own QR code.
#include "emission/receipts/DadosDanfce.h"

class TNFe;
struct EstadoPrincipal;

// `urlConsulta` is the state's consultation address for the note's environment.
VendaDanfce vendaDanfceDaNota(const TNFe& nota, const QString& urlConsulta);

// The receipt of the sale on the main form: the note's own data with the sale's consumer code and
// name (the note carries no code, and no name for a consumer it does not identify; its document
// stays the note's) and the footer the sale gives.
VendaDanfce vendaDanfceDaVenda(const TNFe& nota, const EstadoPrincipal& e, const QString& rodape);
