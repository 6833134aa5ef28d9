#pragma once
// The receipt settings of the brand goldens: a shop in Manaus, three decimals of quantity.
#include "emission/receipts/ConfiguracaoRecibos.h"

inline ConfiguracaoRecibos configuracaoDanfce(const QString& marca) {
  ConfiguracaoRecibos c;
  c.modeloImpressora = marca;
  c.driveSpooler = 2;
  c.dsCSC = "CSC";
  c.vCasasQtd = 3;
  c.vCasasPreco = 2;
  c.tipoDanfNfc = 4;
  c.linhaContato = "Vandrel Informatica (79) 3000-0000";
  c.emitente = {"MERCADO BOM", "12345678000195", "123", "456", "RUA A", "10", "CENTRO", "MANAUS", "AM", "92"};
  return c;
}
