#pragma once
// A card charged on the stand-alone POS terminal outside a sale, booked as a receivable: one `Lancto`
// entry under the card's NSU and one `Parcela` row per instalment, planned first and written in one
// transaction; a failure leaves no row and is shown.
#include <QDate>
#include <QList>
#include <QString>

#include "platform/core/Currency.h"

struct TPagamentoEmCartao;
namespace db {
class Connection;
}

struct ContextoLancamentoCartao {
  int pessoaConfigurada = 0;  // the person of the configured customer key
  int usuario = 0;            // the logged-in user
  QString data;               // the server date read at login, "dd/mm/yyyy"
  QString uf;                 // the issuer's state
};

struct PlanoLancamentoCartao {
  struct Parcela {
    int numero = 0;
    QString documento;
    Currency valor, desconto;
    QDate vencimento;
  };
  QString nsu;
  int pessoa = 0;        // cdPessoa and CDCONVENIO
  int administradora = 0;  // the card's person, whose name the instalments carry
  Currency valor;
  int tipoCartao = 1;
  QList<Parcela> parcelas;
};

// The rows of the first card of the part; a card of administrator 4 is booked to it.
PlanoLancamentoCartao planejarLancamentoCartao(const TPagamentoEmCartao& cartao, const ContextoLancamentoCartao& ctx);
// Throws with the database's words; nothing stays written.
void gravarLancamentoCartao(db::Connection& c, const PlanoLancamentoCartao& p, const ContextoLancamentoCartao& ctx);
// The record with its messages; true when written.
bool salvarLancamentoCartao(db::Connection& c, const TPagamentoEmCartao& cartao, const ContextoLancamentoCartao& ctx);
