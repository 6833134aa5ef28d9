#pragma once
// What the settlement window reads: the customers with open receivables, a customer's data, open
// instalments and credit, and the shop's banks and accounts. Reads take no locks.
#include <QString>
#include <QStringList>

#include "payment/receivables/LinhaParcela.h"

namespace db {
class Connection;
}

struct DadosClienteBaixa {
  QString razaoSocial, endereco, cep, bairro, cidade, uf, telefone, cnpjCpf, ieRg;
};

// "nmPessoa | cdPessoa" of each customer with open ordinary receivables, by name.
QStringList clientesComParcelas(db::Connection& c);
DadosClienteBaixa dadosClienteBaixa(db::Connection& c, int cliente);
// The customer's open instalments of ordinary receivables, in the list's order; one entry only when
// `lancamento` is not empty.
LinhasParcela parcelasAbertas(db::Connection& c, int cliente, const QString& lancamento, bool layoutBruto);
// The balance of the customer's open credit entries.
Currency creditoDoCliente(db::Connection& c, int cliente);
// The balance of the customer's open instalments that are not of credit nor of an agreement, cancelled
// entries included (the receipt's "Saldo devedor").
Currency saldoDevedorDoCliente(db::Connection& c, int cliente);
// The customer's discount of the discount-note rule (Cliente.dsLocalizacao), as stored.
QString descontoDoCliente(db::Connection& c, int cliente);
// The person code of the customer with that CPF (11 digits) or CNPJ (14); 0 when none.
int clientePorDocumento(db::Connection& c, const QString& digitos);
// "nmBanco | cdBanco | nrAgencia" of the banks with an active account; "nrConta | cdConta" of a bank's.
QStringList bancosComConta(db::Connection& c);
QStringList contasDoBanco(db::Connection& c, const QString& banco, const QString& agencia);
bool controleBancario(db::Connection& c);
