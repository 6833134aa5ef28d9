#pragma once
// The reads of the look-up "Consulta Pré Venda": the pre-sales, orders and issued NFC-e the filters
// leave, the items of one of them with its seller (and a pre-sale's gross value), a pre-sale's memo as
// a hint, and the payment-kind texts.
// Every value is bound; a failing statement raises the data layer's error unchanged.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}

// What the look-up lists, in the window's order.
enum class TTipoConsulta { prevenda, pedido, cupom, os, prevendaOS };

namespace consultaprevenda {

// "Listar": not yet launched, launched, all.
enum Listar { NaoLancadas = 0, Lancadas = 1, Todas = 2 };
// "Listar" of orders and NFC-e: by number, by customer (offered only without a recipient).
enum ListarLancamento { PorLancamento = 0, PorCliente = 1 };
// "Filtrar": the picker's day, its month, no date.
enum Filtrar { Dia = 0, Mes = 1, SemData = 2 };

struct Filtro {
  TTipoConsulta tipo = TTipoConsulta::prevenda;
  int listar = NaoLancadas;
  int data = Dia;
  QDate referencia;
  QString busca;
  bool buscaPorNumero = false;     // the store searches by pre-sale number, not by customer name
  int cliente = 0;                 // the sale's recipient; 0 when none
  QStringList importadas;          // pre-sales already in the sale
  std::optional<int> formaPagamento;  // that of the first imported pre-sale
  int clienteDoCabecalho = 0;      // NFC-e on the NF-e tab: the header's recipient code, which drops the date
};

struct Linha {
  QString numero, cliente, forma, origem, pedidoWeb, status;
  QDate data;
  Currency valor;
  int codigo = 0;
};

struct Item {
  int codigo = 0;
  QString descricao, entrega, cfop;
  double quantidade = 0, valor = 0;
  bool acimaDoEstoque = false;
};

struct Itens {
  QList<Item> itens;
  int vendedor = 0;
  QString nomeVendedor;
  double bruto = 0;
};

// The picker's day or month as a half-open range; false for "no date".
bool periodo(const Filtro& f, QDate& inicio, QDate& fim);
// 0 "À Vista" … 15 "Boleto"; the card kinds take the card name after them; other values are empty.
QString formaDePagamento(int dsFormatacao, const QString& dsFPagamento);
QList<Linha> consultarPrevendas(db::Connection& c, const Filtro& f);
// The items of that pre-sale when its printed state fits the "Listar" choice.
Itens mostrarItensPrevenda(db::Connection& c, const QString& numero, int listar);
// Orders and service orders (kinds `pedido`, `os`) and issued NFC-e or coupons (kind `cupom`).
QList<Linha> consultarPedidos(db::Connection& c, const Filtro& f);
QList<Linha> consultarNFCe(db::Connection& c, const Filtro& f);
// The items of the document of that list row, with its seller.
Itens mostrarItensPedido(db::Connection& c, const Linha& documento);
// The memo in pieces of 50 characters, one a line; empty without one.
QString dicaDoMemo(db::Connection& c, const QString& numero);

}  // namespace consultaprevenda
