#pragma once
// The paper note of the sale on screen: its product lines, recipient and NF-e tab boxes, the header
// form's dates, freight and transporter (or the stored note's, without the form), the nature and the
// duplicates the NF-e would carry. Taken after both phases saved it.
#include "emission/reports/NotaPapel.h"
#include "emission/venda/NotaDaVenda.h"

EntradaNotaPapel notaPapelDaVenda(const VendaNaTela& v);
