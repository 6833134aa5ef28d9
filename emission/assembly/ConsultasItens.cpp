// The look-ups of the note's items: maximum consumer price and MS registry of a medicine, the CEST
// of a fiscal class. Parameterised, read without locks.
#include "emission/assembly/MontagemItens.h"
#include "platform/core/Arredondamento.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

// Zero stands for several outcomes: no such product, a product without cdAnvisa, a failed query or
// a price of zero. Only the last one warns the operator.
double getPrecoMaximoConsumidor(db::Connection& conexao, int codigo) {
  double preco = 0;
  try {
    // The filter on cdAnvisa is what limits the warning below to medicines: for another product no
    // row comes back and the method ends quietly with 0. Null and empty are tested separately
    // because a column may hold either.
    db::Query q(conexao, QStringLiteral("SELECT PrecoMaxConsumidor, cdAnvisa FROM Produto WHERE cdProduto = :codigo "
                                        "AND cdAnvisa IS NOT NULL AND cdAnvisa <> ''") +
                             conexao.dialect().noLock());
    q.bind(QStringLiteral("codigo"), codigo).exec();
    if (!q.next()) return 0;
    // Rounded before the zero test, so a price that rounds to zero is warned about as well.
    preco = ArredondarMoeda(q.real(QStringLiteral("PrecoMaxConsumidor")));
  } catch (const std::exception&) {
    return 0;
  }
  // Reached only when a row was found. The message is shown outside the try, so the catch above
  // covers the database work alone.
  if (preco == 0)
    ui::messages().message({QStringLiteral("O produto codigo: ") + QString::number(codigo) +
                                QStringLiteral(", está sem o Preço Máximo ao Consumidor. Fazer a correção no seu cadastro"),
                            QStringLiteral("Aviso"), ui::Icon::Warning, {ui::Button::Ok}, ui::Button::None, {}});
  return preco;
}

// A missing product, an empty column and a failed query all give an empty text, so the caller
// cannot tell them apart.
QString getCodigoRegistroMS(db::Connection& conexao, int codigo) {
  try {
    db::Query q(conexao, QStringLiteral("SELECT codigoRegistroMS FROM Produto WHERE cdProduto = :codigo") +
                             conexao.dialect().noLock());
    q.bind(QStringLiteral("codigo"), codigo).exec();
    return q.next() ? q.text(QStringLiteral("codigoRegistroMS")) : QString();
  } catch (const std::exception&) {
    return QString();
  }
}

// The code is the ClFiscal key cdCodigo, not the classification text. The inner join gives no row
// when the class has no IdCEST or it matches nothing in TB_CEST, and the result is then empty.
// Unlike the two look-ups above, a database error is passed on to the caller.
QString getCESTPorCodigo(db::Connection& conexao, int codigo) {
  db::Query q(conexao, QStringLiteral("SELECT T.CEST FROM TB_CEST T INNER JOIN ClFiscal C ON C.IdCEST = T.IdCEST "
                                      "WHERE C.cdCodigo = :codigo") +
                           conexao.dialect().noLock());
  q.bind(QStringLiteral("codigo"), codigo).exec();
  return q.next() ? q.text(QStringLiteral("CEST")) : QString();
}
