#pragma once
// The look-ups the slips make in the shop's database.
#include <QString>

namespace db {
class Connection;
}

// The person's name; empty when the code is not a number or names nobody.
QString NomeDaPessoa(db::Connection& c, const QString& codigo);
// The stored XML of the last NFC-e issued (model 65, not cancelled); empty when there is none.
QString XmlDaUltimaNFCe(db::Connection& c);
// The shop's maximum discount percentage (the configuration row's); 0 when there is no row.
double PercentualMaximoDesconto(db::Connection& c);
// The code, "|" and the name; "|" alone when nobody has the code.
QString CodigoENomeCliente(db::Connection& c, int codigo);
// The payment lines of a stored sale from the cash table, one per payment kind, 48 columns each,
// joined for `marca` (BEMATECH and EPSON without separator, DARUMA with "<l></l>"); empty for
// any other brand. The customer "NF" (homologation notes) is customer 1.
QString MontarPagamentosCaixa(db::Connection& c, const QString& marca, const QString& cliente, const QString& numero);
