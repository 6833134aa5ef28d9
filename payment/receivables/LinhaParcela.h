#pragma once
// One open instalment of the settlement list: the record the window shows as a text line (fields 1
// to 10 joined by " |") and that every later step reads, instead of splitting the shown text.
#include <QDate>
#include <QString>

#include <vector>

#include "platform/core/Currency.h"

struct LinhaParcela {
  QString lancamento;   // 1
  QString documento;    // 2
  QDate vencimento;     // 3
  Currency saldo;       // 4: vlValor + vlAcrescimo - vlAmortizado - vlDesconto
  QDate emissao;        // 5 in the standard layout
  Currency descontoLancamento;  // Lancto.vlDesconto; field 5 of the gross layout is saldo + this
  QString vendedor;     // 6: Lancto.cdComissao
  QString status;       // 7
  Currency valor;       // 8
  Currency acrescimo;   // 9
  Currency desconto;    // 10
  bool marcada = false;
  bool habilitada = true;  // false once "Destacar as selecionadas" left it out
};

using LinhasParcela = std::vector<LinhaParcela>;

// The list text: the standard layout, or the gross-value layout (net, then gross in field 5).
QString textoLinha(const LinhaParcela& l, bool layoutBruto);
QString cabecalhoLista(bool layoutBruto);

Currency somaSaldos(const LinhasParcela& linhas, bool soMarcadas);
