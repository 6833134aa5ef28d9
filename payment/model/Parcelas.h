#pragma once
// Store-credit instalments as pure functions of the amount, the count, today and the customer's
// due-date rule: the due-date lists and the split of the amount. Nothing here reads the database.
#include <QDate>
#include <QList>
#include <QString>

#include <stdexcept>
#include <vector>

#include "platform/core/Currency.h"
#include "payment/model/Pagamento.h"

// The customer's due-date rule: kind "I" (days after the sale), "2" (fixed day with grace days),
// "3" (days after the sale) or "4" (two due days a month); the two days of the registration.
struct RegraVencimento {
  enum class Chave { Geral, A, B };  // the two stores whose kind "4" differs
  QString tipo = QStringLiteral("I");
  int dia1 = 0, dia2 = 0;
  int carencia = 5;  // grace days of kind "2"
  Chave chave = Chave::Geral;
};

// A due-date kind the program does not know: nothing is generated.
class ErroRegraVencimento : public std::runtime_error {
 public:
  explicit ErroRegraVencimento(const QString& tipo);
};

// The amount split in n, each rounded to the cent with ties to even; the first takes the difference.
QList<Currency> dividirValor(Currency valor, int n);
// Instalments of the amount on those dates (one per date).
QList<TParcelaPgto> montarParcelas(Currency valor, const QList<QDate>& datas);

// Twelve typed day counts: date k = today + dk; after the twelfth, 30 days more each.
QList<QDate> vencimentosPorDias(const QDate& hoje, int n, const std::vector<int>& dias12);
// By the customer's rule; `intervalo` serves kinds "I" and "3". Throws ErroRegraVencimento.
QList<QDate> vencimentosDoCliente(const RegraVencimento& regra, const QDate& hoje, int n, int intervalo);
