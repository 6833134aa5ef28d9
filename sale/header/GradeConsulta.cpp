/*
 * Builds the look-up windows' table with its columns but no rows, and fills one row at a time from
 * texts.
 */
#include "sale/header/GradeConsulta.h"

#include <QHeaderView>
#include <QTableWidget>

QTableWidget* gradeDeConsulta(QWidget* pai, const char* nome, const QStringList& titulos) {
  auto* g = new QTableWidget(0, int(titulos.size()), pai);
  g->setObjectName(QLatin1String(nome));
  g->setHorizontalHeaderLabels(titulos);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->hide();
  g->setFocusPolicy(Qt::ClickFocus);
  return g;
}

// The row must already exist, since setItem does not add one; the table takes ownership of the new
// items.
void preencherLinha(QTableWidget* g, int linha, const QStringList& textos) {
  for (int c = 0; c < textos.size(); ++c) g->setItem(linha, c, new QTableWidgetItem(textos[c]));
}
