#pragma once
// Combo and list boxes filled from a query. The query holds its statement
// (prepared, values bound) and is run here; the target is a QComboBox or a
// QListWidget (a CheckListBox gets checkable items); any other widget is left
// alone. A query that fails to run counts as no rows (its lastError() tells).
#include <QListWidget>

class QSqlQuery;
class QWidget;

// A list box whose items carry a check box (unticked when added).
class CheckListBox : public QListWidget {
 public:
  using QListWidget::QListWidget;
};

// Empties the control, runs the query and adds the first field of every row;
// true when rows came.
bool CarregarListaDaConsulta(QSqlQuery& query, QWidget* control);
bool PreencherListaDaConsulta(QSqlQuery& query, QWidget* control);

// Runs the query; with rows, empties the control and adds one item per row,
// the first `fields` fields (at most as many as there are) joined by " | ";
// with no rows a combo box is emptied and a list box kept. True when rows came.
bool PreencherListaVariosCampos(QSqlQuery& query, QWidget* control, int fields);
