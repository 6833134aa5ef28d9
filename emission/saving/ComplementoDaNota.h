#pragma once
// What phase 2 writes for a note besides its items, stock and receivables, and what it consumes: the
// customer returns closed, a return note's customer credit, the referenced document, the carrier row, the
// additional-information lines, the recipient made active again,
// the consigned goods' new pre-sale, the automatic write-off of the customer credit used, the loyalty
// prize's use and the sale's audit rows. Each is computed as a value first (statements of a fixed table with
// their values, or the write-off's figures) and then written, by phase 2 and, from the copy the emission
// journal keeps with the signed note, by the recovery of a note authorised while the program stopped.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "emission/saving/ConsultasPreparadas.h"
#include "emission/saving/VendaGravada.h"
#include "platform/core/Currency.h"
#include "platform/db/Query.h"

struct LinhaDiario;

using ValorDaNota = std::variant<db::NullOf, QString, int, double, Currency, QDate, QDateTime>;

// One statement of the fixed table (by its name) and the values it binds.
struct ComandoDaNota {
  QString comando;
  std::vector<std::pair<QString, ValorDaNota>> valores;
};

// The customer credit a sale used, written off: mode "S" from the customer's open credits as they stand when
// it is written (oldest first), mode "D" the entries the operator chose.
struct BaixaCreditoDaNota {
  QString modo;
  int pessoa = 0, vendedor = 0;
  QDate data;
  Currency valor;
  std::vector<CreditoEmissao> escolhidas;
};

struct FidelidadeDaNota {
  int premio = 0, pessoa = 0;
  QString status;
  QDateTime uso;
};

struct ComplementoDaNota {
  QString numero;
  std::vector<ComandoDaNota> comandos;  // in phase 2's order
  std::optional<BaixaCreditoDaNota> baixaCredito;
  std::optional<FidelidadeDaNota> fidelidade;
  std::vector<ComandoDaNota> log;
  std::vector<ComandoDaNota> logDenegada;  // the row a denied note gets instead of all the above
  // Every statement that names a note names this one.
  bool daNota(const QString& numero) const;
};

// Phase 2's pieces, each from the sale as it stands.
std::vector<ComandoDaNota> devolucoesDaNota(const VendaGravada& v);
std::vector<ComandoDaNota> creditoClienteDaNota(const VendaGravada& v);
std::vector<ComandoDaNota> referenciaDaNota(const VendaGravada& v);
std::vector<ComandoDaNota> transportadoraDaNota(const VendaGravada& v);
// The note's additional-information lines (each under a code drawn when written) and the recipient made active again.
std::vector<ComandoDaNota> informacoesDaNota(const VendaGravada& v);
std::vector<ComandoDaNota> ativacaoDaNota(const VendaGravada& v);
std::vector<ComandoDaNota> consignadoDaNota(const VendaGravada& v);
// The line the consigned pre-sale's memo ends with.
QString linhaMemoConsignado(const VendaGravada& v);
// The write-off of `valor`; baixaCreditoDaNota also answers whether phase 2 writes one off at all.
BaixaCreditoDaNota baixaDoCredito(const VendaGravada& v, Currency valor);
std::optional<BaixaCreditoDaNota> baixaCreditoDaNota(const VendaGravada& v);
std::optional<FidelidadeDaNota> fidelidadeDaNota(const VendaGravada& v);
// The audit rows; cancelado "S" for a cancelled coupon; versao: the program's modification stamp.
std::vector<ComandoDaNota> logDaNota(const VendaGravada& v, const QString& cancelado, const QString& versao);
// All of it for a note phase 2 will save whole.
ComplementoDaNota complementoDaNota(const VendaGravada& v, const QString& versao);

QString textoDoComplemento(const ComplementoDaNota& c);
// nullopt when the text is empty or unreadable (also a statement the table does not hold).
std::optional<ComplementoDaNota> complementoDoTexto(const QString& texto);

void gravarComandos(db::Connection& c, ConsultasPreparadas& q, const std::vector<ComandoDaNota>& comandos);
// Throws on failure.
void gravarBaixaCredito(db::Connection& c, ConsultasPreparadas& q, const BaixaCreditoDaNota& b);
void gravarFidelidade(db::Connection& c, const std::optional<FidelidadeDaNota>& f, const QString& numero);

// The complement a journal row kept, when the recovery writes it: an accepted, not denied note, with a readable
// complement of its own number.
std::optional<ComplementoDaNota> complementoGravavel(const LinhaDiario& l);
// Inside the recovery's transaction; false when the row kept none to write.
bool gravarComplementoDaNota(db::Connection& c, const LinhaDiario& l);
