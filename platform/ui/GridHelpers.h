#pragma once
// String-grid helpers over QTableWidget. The grid's title row is its
// horizontal header (it never scrolls away); row numbers are table rows, the
// first row under the titles being row 0.
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;
class QTableWidget;

// Empties every row and leaves one empty row under the titles.
void LimparStringGrid(QTableWidget* grid);

// Moves every row after `row` up by one and empties the last row; with
// `shrink` the row count then drops by one (one empty row always stays).
// A row outside the grid changes nothing.
void ExcluirLinhaGrid(QTableWidget* grid, int row, bool shrink);

// Draws the text of cell (row, column) into `rect` with the painter's font,
// pen and brush (the rectangle is filled first when the brush is set):
// alignment 0 left, 2 pixels in; 1 centred; 2 right, 2 pixels in; any other
// value at the left edge; always vertically centred. Row -1 is the title row,
// a fixed cell, drawn only when `includeFixed` is set.
void DesenharTextoCelula(QPainter& painter, const QTableWidget* grid, const QRect& rect, int row, int alignment,
                         bool includeFixed, int column);

// Where the text's top-left corner goes (centring halves toward zero).
QPoint cellTextOrigin(const QRect& rect, QSize textSize, int alignment);
