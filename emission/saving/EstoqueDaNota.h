#pragma once
// The stock phase 2 moves for a note, item by item, as a value: kept in the emission journal with the
// signed note, so that the recovery of a note authorised while the program stopped moves it once.
#include <QString>

#include <optional>
#include <vector>

#include <QDate>

#include "platform/core/Currency.h"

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
  struct Custo {
    int fornecedor = 0;
    double preco = 0, ipi = 0, icms = 0, frete = 0;
    QDate data;
  };
  std::optional<Custo> custo;  // the purchase data an entry note sets on the product
  struct CustoPedido {
    QString pedido;
    int chave = 0;
    double compra = 0, aquisicao = 0;
    Currency venda;
  };
  std::optional<CustoPedido> pedido;  // the cost copied onto the source order's item
  QString chassi;                     // the dealer's vehicle sold, empty for none
};

// The components of the composite products sold (iteComposicao).
struct ComponenteDaNota {
  int produto = 0;
  double quantidade = 0;
  Currency total;
};

// What phase 2 writes of the note's goods besides the item rows, for one number.
struct EstoqueDaNota {
  QString nota, status;
  int pessoa = 0;
  std::vector<EstoqueDoItem> itens;
  std::vector<ComponenteDaNota> componentes;
};

QString textoDoEstoque(const EstoqueDaNota& e);
// Empty when the text is empty or unreadable.
std::vector<EstoqueDoItem> estoqueDoTexto(const QString& texto);
// Only a text kept with its number and composite products (older rows kept the items alone, as an array).
std::optional<EstoqueDaNota> estoqueDaNotaDoTexto(const QString& texto);

// One product's quantities (tipoBaixa 2 or 3; others move nothing), in or out by the CFOP.
void moverEstoqueProduto(ConsultasPreparadas& q, int codigo, double quantidade, int tipoBaixa, const QString& cfop);
// One batch's balance, out (or in, for an entry CFOP).
void moverLoteProduto(ConsultasPreparadas& q, int codigo, const QString& cfop, const EstoqueDoItem::Lote& lote);
void gravarCustoProduto(ConsultasPreparadas& q, int codigo, const EstoqueDoItem::Custo& custo);
void gravarCustoPedido(ConsultasPreparadas& q, int codigo, int pessoa, const EstoqueDoItem::CustoPedido& pedido);
void ligarVeiculo(ConsultasPreparadas& q, int codigo, const QString& nota, const QString& chassi);
void gravarComponentes(ConsultasPreparadas& q, const QString& nota, const QString& status, int pessoa,
                       const std::vector<ComponenteDaNota>& componentes);
// Every item's batches and quantities, in product-code order as phase 2 (so two saves lock in one order).
void moverEstoqueDosItens(db::Connection& c, std::vector<EstoqueDoItem> itens);
// The same, with each product's purchase data, order cost and vehicle, then the components.
void gravarEstoqueDaNota(db::Connection& c, const EstoqueDaNota& e);
