#pragma once
// The PIS/COFINS situation of an import entry: fixed codes by regime, CST and CFOP, then the NCM
// tables (a prefix read as an integer, so leading zeros fall away; a later match overrides).
#include <QString>

struct PisCofinsEntrada {
  QString cst;
  double aliquotaPis = 0;
  double aliquotaCofins = 0;
};

PisCofinsEntrada retornarCstPisCofinsEntrada(const QString& tipoFiscal, const QString& cstIcms, const QString& cfop,
                                             const QString& ncm);
