#pragma once
// Loyalty prizes and their kinds.
#include "domain/model/DOMProduto.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QString>
#include <memory>

struct TTipoPremio {
  QString dsTipo;
  int idTipo = 0;
};

struct TPremio {
  std::unique_ptr<TDOMProduto> produto;  // null for a prize without a product
  Currency vlValor;
  QDate dtFinal;
  QDate dtInicial;
  QString dsPremio;
  int nrPontos = 0;
  int idPremio = 0;
  std::unique_ptr<TTipoPremio> tipo;
};
