#pragma once
// The sale receipt in 40 columns on the receipt printer: the company header, the amount and its
// words, the means paid and the documents received, the signature and the operator. The texts
// are functions of the values given; the look-ups are the caller's.
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

#include "emission/receipts/ConfiguracaoRecibos.h"
#include "emission/receipts/ReciboComposto.h"
#include "platform/core/Currency.h"

class EstacaoImpressao;
namespace db {
class Connection;
}

struct ReciboVenda {
  QString codigoCliente, numeroRecibo, data, observacao, numeroVenda, statusVenda;
  Currency dinheiro, boleto, cheque, transferencia, deposito, credito, cartao;
  Currency total() const { return dinheiro + boleto + cheque + transferencia + deposito + credito + cartao; }
};

struct DocumentoReciboVenda {
  QString lancamento, documento;
  Currency pagamento, acrescimo, desconto;
  QDate emissao, vencimento;
};

// The receipt's documents: the receipt's own items and the sale's agreement instalments.
std::vector<DocumentoReciboVenda> documentosReciboVenda(db::Connection& c, const ReciboVenda& r);
// The customer's printed name: the company name, else the name; empty when nobody has the code.
QString nomeClienteRecibo(db::Connection& c, const QString& codigo);
// The amount in words, or empty when the total does not fit the words routine's 12 columns.
QString extensoReciboVenda(Currency total);

// Every composed line, the header's five first.
QStringList linhasReciboVenda(const ConfiguracaoRecibos& c, const ReciboVenda& r, const QString& nomeCliente,
                              const std::vector<DocumentoReciboVenda>& documentos);
// The lines in the channel of `marca`; empty for a brand without one.
ReciboComposto textoReciboVenda(const QString& marca, const QStringList& linhas);
// Opens the drawer and the port, prints, closes the port. A printer failure is shown with the
// receipt's caption; true when it printed.
bool ImprimirReciboVenda40Colunas(EstacaoImpressao& e, const ReciboVenda& r, const QString& nomeCliente,
                                  const std::vector<DocumentoReciboVenda>& documentos);
