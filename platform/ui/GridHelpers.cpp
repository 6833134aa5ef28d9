/*
 * Clears, deletes from and paints the cells of a QTableWidget. The two editing functions work on
 * the table's own items and leave the header alone, while the drawing function only reads the grid
 * and takes the text position from cellTextOrigin. No state is kept between calls.
 */
#include "platform/ui/GridHelpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTableWidget>

void LimparStringGrid(QTableWidget* grid) {
  if (!grid) return;
  // clearContents keeps the header items, so the titles survive; setRowCount then also creates the
  // one row when the table had none.
  grid->clearContents();
  grid->setRowCount(1);
  grid->viewport()->update();
}

void ExcluirLinhaGrid(QTableWidget* grid, int row, bool shrink) {
  if (!grid || row < 0 || row >= grid->rowCount()) return;
  const int last = grid->rowCount() - 1;
  const int columns = grid->columnCount();
  for (int r = row; r < last; ++r)
    for (int c = 0; c < columns; ++c) {
      // takeItem hands the item to the caller, so the old one is deleted here and the one below is
      // released before it gets its new place. With 4 rows and row 1 removed, row 2 moves to 1 and
      // row 3 to 2.
      delete grid->takeItem(r, c);
      grid->setItem(r, c, grid->takeItem(r + 1, c));
    }
  // When the removed row is the last one, the loop above did not run and its items are still here;
  // otherwise they have moved up and takeItem gives null, which delete accepts.
  for (int c = 0; c < columns; ++c) delete grid->takeItem(last, c);
  if (shrink && last > 0) grid->setRowCount(last);
}

QPoint cellTextOrigin(const QRect& rect, QSize textSize, int alignment) {
  // Integer division rounds toward zero, also for text wider than the cell.
  const int y = rect.top() + (rect.height() - textSize.height()) / 2;
  // For a cell with left 10 and width 100 and a text 30 wide, x is 12 for alignment 0, 45 for 1
  // and 78 for 2.
  switch (alignment) {
    case 0: return {rect.left() + 2, y};
    case 1: return {rect.left() + (rect.width() - textSize.width()) / 2, y};
    case 2: return {rect.left() + rect.width() - textSize.width() - 2, y};
    default: return {rect.left(), y};
  }
}

void DesenharTextoCelula(QPainter& painter, const QTableWidget* grid, const QRect& rect, int row, int alignment,
                         bool includeFixed, int column) {
  if (!grid || column < 0 || column >= grid->columnCount()) return;
  const QTableWidgetItem* item = nullptr;
  if (row < 0) {
    if (!includeFixed) return;
    item = grid->horizontalHeaderItem(column);
  } else if (row < grid->rowCount()) {
    item = grid->item(row, column);
  } else {
    return;
  }
  const QString text = item ? item->text() : QString();
  if (painter.brush().style() != Qt::NoBrush) painter.fillRect(rect, painter.brush());
  const QFontMetrics metrics(painter.font());
  const QSize size(metrics.horizontalAdvance(text), metrics.height());
  const QPoint origin = cellTextOrigin(rect, size, alignment);
  painter.save();
  // Text wider than the cell is cut at its edge; intersecting keeps the caller's own clip in
  // force, and restore brings it back.
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.drawText(QRect(origin, size), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  painter.restore();
}
