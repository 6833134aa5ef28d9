#pragma once
// The last checks of a confirmed sale before its note is issued: the NFC-e's accepted CFOPs and
// CST/CSOSN codes, and each item's NCM, CST and bar code. Every failed list is told in its own box.
#include <QString>

struct EstadoPrincipal;

bool cfopPermitidoNFCe(const QString& cfop);
bool cstPermitidoNFCe(const QString& cst);

// The counter tab's item rows, top to bottom, stopping at the first wrong CFOP or CST/CSOSN.
bool conferirItensNFCe(const EstadoPrincipal& estado);
// Every goods item against the lists; one message per non-empty list, in order.
bool validarItensParaEmissao(const EstadoPrincipal& estado, bool abaNFC);
