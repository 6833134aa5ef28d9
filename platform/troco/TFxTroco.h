#pragma once
// The change component: breaks a change amount into the Brazilian notes and coins, largest
// first, one line per denomination used ("2 Cédulas de Dois Reais", "1 Moeda de Um Real").
// Amounts are rounded to the cent first; a negative amount gives no lines.
#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"

struct Denominacao {
  const char* nome;    // "Cem Reais"
  int centavos;        // 10000
};

// The denominations from R$ 200 down to R$ 0,01.
const Denominacao* denominacoes(int& quantas);

class TFxTroco {
 public:
  QString StrCedula = QStringLiteral("Cédula");
  QString StrMoeda = QStringLiteral("Moeda");

  void setValor(Currency troco);
  Currency valor() const { return m_valor; }
  // One line per denomination with a quantity above zero, in order.
  QStringList linhas() const;

 private:
  Currency m_valor;
};
