/*
 * Fills a combo or list box from the rows of an SQL query. Both loaders open the query, turn its
 * fields into display text, add one item per row and finish the query. They differ in when the old
 * items go: one clears before running, the other waits for the first row. With another kind of
 * widget the rows are still read, and only the return value tells of them.
 */
#include "platform/ui/ListLoaders.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>

#include "platform/core/DataBr.h"

namespace {

// A field as the list shows it: dates in pt-BR, decimals with a comma.
QString fieldText(const QVariant& v) {
  // A null that has a type would otherwise show a default value, such as 0 for an integer.
  if (v.isNull()) return QString();
  switch (v.metaType().id()) {
    case QMetaType::QDate: return formatarData(v.toDate());
    case QMetaType::QDateTime: return formatarDataHora(v.toDateTime());
    case QMetaType::Double:
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as "0,3".
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
    default: return v.toString();
  }
}

bool isList(QWidget* control) { return qobject_cast<QComboBox*>(control) || qobject_cast<QListWidget*>(control); }

void clearItems(QWidget* control) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) combo->clear();
  if (auto* list = qobject_cast<QListWidget*>(control)) list->clear();
}

void addItem(QWidget* control, const QString& text) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    combo->addItem(text);
    return;
  }
  auto* list = qobject_cast<QListWidget*>(control);
  if (!list) return;
  // Giving the list as parent both appends the item and makes the list its owner.
  auto* item = new QListWidgetItem(text, list);
  // CheckListBox declares no Q_OBJECT, so qobject_cast cannot tell it from a plain QListWidget.
  if (dynamic_cast<CheckListBox*>(list)) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

// Runs the query unless the caller already did; answers whether it is usable.
bool open(QSqlQuery& query) {
  if (query.isActive()) {
    // Rewinds a query that was already run, so that the first next() lands on its first row.
    if (query.isSelect()) query.seek(QSql::BeforeFirstRow);
    return query.isSelect();
  }
  return query.exec() && query.isSelect();
}

}  // namespace

bool CarregarListaDaConsulta(QSqlQuery& query, QWidget* control) {
  const bool list = isList(control);
  if (list) clearItems(control);
  bool rows = false;
  if (open(query)) {
    while (query.next()) {
      rows = true;
      if (list) addItem(control, fieldText(query.value(0)));
    }
  }
  // Releases the result but keeps the bound values, so a later call runs the statement again
  // instead of rereading old rows.
  query.finish();
  return rows;
}

bool PreencherListaDaConsulta(QSqlQuery& query, QWidget* control) { return CarregarListaDaConsulta(query, control); }

bool PreencherListaVariosCampos(QSqlQuery& query, QWidget* control, int fields) {
  const bool list = isList(control);
  bool rows = false;
  if (open(query)) {
    // Read after opening, when the result's columns are known. Asking for 5 fields of a 3-column
    // result uses 3; a negative count uses 0 and gives empty items.
    const int used = std::clamp(fields, 0, query.record().count());
    while (query.next()) {
      // Clearing waits for the first row, so an empty or failed query leaves a list box as it was.
      if (!rows && list) clearItems(control);
      rows = true;
      if (!list) continue;
      QStringList parts;
      for (int i = 0; i < used; ++i) parts << fieldText(query.value(i));
      addItem(control, parts.join(QStringLiteral(" | ")));
    }
  }
  if (!rows)
    if (auto* combo = qobject_cast<QComboBox*>(control)) combo->clear();
  query.finish();
  return rows;
}
