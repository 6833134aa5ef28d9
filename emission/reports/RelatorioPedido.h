#pragma once
// The order report form (TFrmRelPedido) as the customer-return report prints it: the company and
// the title once, the customer block, one row per item, the total, the observation and the
// signature. `devolucaoNoRelatorio` runs the return's look-ups (bound values; db::DbError on failure).
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

#include "platform/core/Currency.h"
#include "platform/report/Relatorio.h"

namespace db {
class Connection;
}

struct ItemPedido {
  QString cdProduto, cdFabricante, dsReferencia, nmProduto, dsUnidade;
  double qtd = 0;
  Currency unitario;
};

struct RelatorioPedido {
  QString empresa, enderecoEmpresa, mensagemPromocional, titulo;
  // The labels as the caller fills them, captions included ("Endereço: ...").
  QString cliente, endereco, cep, cidade, bairro, telefone, numero, total, observacao, vendedor;
  // The customer's CPF or CNPJ, identity or state registration and address complement, as registered.
  QString cpf, rg, complemento;
  std::vector<ItemPedido> itens;
  // The sale's values of the first data row, for the total rule; `emissao` its date.
  Currency valor, desconto, acrescimo;
  QDate emissao;
};

// The total the summary shows: the value less the discount when there is one, else plus the surcharge;
// the caller's text when no item was read.
QString totalRelatorioPedido(const RelatorioPedido& r);
relatorio::Relatorio relatorioPedido(const RelatorioPedido& r, const QDateTime& impressao);

struct DevolucaoRelatorio {
  int codigoCliente = 0, codigoVendedor = 0;
  QString nomeCliente, numeroVenda;
  bool gerouCredito = false;
  QDate data;
  Currency valor;
};

// The return's report entry: company, customer, items of the saved sale, observation and seller.
RelatorioPedido devolucaoNoRelatorio(db::Connection& c, const DevolucaoRelatorio& d);
