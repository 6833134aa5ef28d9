#pragma once
// The links phase 2 writes to the documents the sale was made from: its pre-sales closed and pointed at the
// note (their tables freed), a delivery shop's comandas closed, the launches of the imported coupons and
// orders pointed at the note and, for a note without receivables of its own, the instalments of those orders
// and coupons renumbered to it. Values with every number resolved: the writers of phase 2 compute them and
// write them here; the emission journal keeps them with the signed note, so that the recovery of a note
// authorised while the program stopped writes the same links once.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "emission/saving/ConsultasPreparadas.h"
#include "platform/core/Currency.h"

struct PrevendaDaNota {
  QString orcamento;  // the pre-sale's key as the pre-sale screen keys it
  QString mesa;       // its restaurant table; empty or "0" when none
};

// The comandas of a delivery shop's pre-sales, closed with the sale's tables.
struct ComandasDaNota {
  std::vector<int> orcamentos;
  std::vector<int> mesas;  // a value below 1: a comanda without table
  QDateTime momento;
};

// A launch of an imported coupon (status E) or order (F, and B for its agreement launch) pointed at the note.
struct LancamentoDaNota {
  QString numero, status;
  int pessoa = 0;
  bool soComConvenio = false;  // only when the launch carries an agreement
};

// The instalments and receipt lines of the imported orders and coupons, renumbered to a note that writes none.
struct RepontamentoDaNota {
  Currency acrescimo;  // an NF-e's insurance, other costs and freight, added to the first instalment of:
  QString lancamentoAcrescimo, statusAcrescimo;
  int pessoa = 0;
  std::vector<std::pair<QString, QString>> lancamentos;  // number and status of each imported launch
};

struct OrigensDaNota {
  QString nota;  // the note's number: what every link points at
  QDate data;    // the pre-sales' delivery date
  std::vector<PrevendaDaNota> prevendas;
  std::optional<ComandasDaNota> comandas;
  std::vector<LancamentoDaNota> lancamentos;  // the orders', then the coupons'
  std::optional<RepontamentoDaNota> repontamento;
};

QString textoDasOrigens(const OrigensDaNota& o);
// nullopt when the text is empty or unreadable.
std::optional<OrigensDaNota> origensDoTexto(const QString& texto);

void gravarPrevendas(ConsultasPreparadas& q, const QString& nota, const QDate& data, const std::vector<PrevendaDaNota>& prevendas);
void ligarLancamentos(ConsultasPreparadas& q, const QString& nota, const std::vector<LancamentoDaNota>& lancamentos);
void repontarParcelas(ConsultasPreparadas& q, const QString& nota, const RepontamentoDaNota& r);
// Everything, in phase 2's order; the comandas are released at the shop's turnstile as well.
void gravarOrigens(db::Connection& c, const OrigensDaNota& o);
