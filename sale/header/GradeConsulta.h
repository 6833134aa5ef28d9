#pragma once
// The read-only grids of the look-up windows: whole-row selection, titles, no row header, focus by
// click only (the search text keeps the keys), and one row filled from its texts.
#include <QStringList>

class QTableWidget;
class QWidget;

QTableWidget* gradeDeConsulta(QWidget* pai, const char* nome, const QStringList& titulos);
void preencherLinha(QTableWidget* g, int linha, const QStringList& textos);
