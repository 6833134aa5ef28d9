#pragma once
// The stock phase 2 moves for a note, item by item, as a value: kept in the emission journal with the
// signed note, so that the recovery of a note authorised while the program stopped moves it once.
#include <QString>

#include <vector>

#include "emission/saving/ConsultasPreparadas.h"

struct EstoqueDoItem {
  int tipo = 0;  // the item row's fl_Estoque: 0 no movement, 2 physical and accounting, 3 accounting only
  bool produto = false;  // goods move their stock; services keep only the flag
  int codigo = 0;
  double quantidade = 0;
  QString cfop;
  struct Lote {
    QString numero;
    double quantidade = 0;
  };
  std::vector<Lote> lotes;  // the batches whose balance moves
};

QString textoDoEstoque(const std::vector<EstoqueDoItem>& itens);
// Empty when the text is empty or unreadable.
std::vector<EstoqueDoItem> estoqueDoTexto(const QString& texto);

// One product's quantities (tipoBaixa 2 or 3; others move nothing), in or out by the CFOP.
void moverEstoqueProduto(ConsultasPreparadas& q, int codigo, double quantidade, int tipoBaixa, const QString& cfop);
// One batch's balance, out (or in, for an entry CFOP).
void moverLoteProduto(ConsultasPreparadas& q, int codigo, const QString& cfop, const EstoqueDoItem::Lote& lote);
// Every item's batches and quantities, in product-code order as phase 2 (so two saves lock in one order).
void moverEstoqueDosItens(db::Connection& c, std::vector<EstoqueDoItem> itens);
