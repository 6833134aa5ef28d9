#pragma once
// The database undo of a cancelled document: a table of steps (when it applies, what it runs) in one
// write transaction, all or nothing. A failing statement throws db::DbError and nothing changes.
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

#include "documents/events/DocumentoCancelavel.h"

struct Desfazimento {
  const DocumentoCancelavel* doc = nullptr;
  QString justificativa;
  QString protocoloCanc, xmlCanc;  // the cancellation event's, empty when none was sent
  bool reaproveitarPrevenda = false;
  bool livraria = false;           // bookshop mode
  bool liberarPrevenda = false;    // the issuer is the pre-sale-release customer
  bool quantidadeConvertida = false;  // the company uses the converted quantity of "E" items
  Currency valorCredito;           // paid with store credit
  std::vector<NotaMaeConsignacao> consignacao;
  QDateTime agora;
  std::function<void(const QString& passo)> antesDoPasso;  // called before each step that applies
};

void desfazerCancelamento(db::Connection& c, const Desfazimento& d);

// The items' stock movement and batch balances reversed, inside the caller's transaction; `convertida`:
// an "E" item with a converted quantity takes that one.
void estornarItens(db::Connection& c, const std::vector<ItemCancelavel>& itens, const QString& status, bool convertida);

// The steps' names in order, for the tests that fail each in turn.
std::vector<QString> passosDoDesfazimento();
