/*
 * Fills a small table, runs the grid helpers on it and checks what is left in the cells or painted
 * on an image. The fixture's grid is shared by the steps of a test, and texts such as "r2" and
 * "d2" carry the number of the row they were created in, so a moved row can be told from a
 * rewritten one. The drawing tests paint on a white image and read pixels back, which checks
 * position and fill without depending on the font's exact shapes.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTableWidget>

#include "platform/ui/GridHelpers.h"
#include "platform_ui/TestApp.h"

namespace {

class GridHelpersTest : public testsupport::WithQtApp {
 protected:
  // A grid with titles "Código" and "Descrição" and rows "r0".."r<n-1>".
  void fill(int rows) {
    grid.setColumnCount(2);
    grid.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    grid.setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
      // The table takes ownership of each item and deletes it when it is replaced or cleared, so
      // nothing is freed here.
      grid.setItem(r, 0, new QTableWidgetItem(QStringLiteral("r%1").arg(r)));
      auto* second = new QTableWidgetItem(QStringLiteral("d%1").arg(r));
      // Holds the original row number outside the visible text, so a test can see whether a move
      // takes the item's data along.
      second->setData(Qt::UserRole, r);
      grid.setItem(r, 1, second);
    }
  }
  QStringList firstColumn() const {
    QStringList texts;
    // A cell without an item gives a null pointer; it is read as an empty text so that blank rows
    // can be compared too.
    for (int r = 0; r < grid.rowCount(); ++r) texts << (grid.item(r, 0) ? grid.item(r, 0)->text() : QString());
    return texts;
  }

  QTableWidget grid;
};

TEST_F(GridHelpersTest, ClearingLeavesOneEmptyRowAndTheTitles) {
  fill(9);
  LimparStringGrid(&grid);
  EXPECT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(grid.item(0, 0), nullptr);
  EXPECT_EQ(grid.item(0, 1), nullptr);
  EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Descrição"));
}

TEST_F(GridHelpersTest, DeletingARowMovesTheNextOnesUp) {
  // With shrink off the row count stays and a blank row closes the grid: deleting row 2 of 4 gives
  // r0, r1, r3 and "". The only row is blanked instead of removed, and a row outside 0 to rows-1
  // changes nothing.
  const struct {
    const char* name;
    int rows, row;
    bool shrink;
    QStringList expected;
  } cases[] = {
      {"middle, shrink", 4, 2, true, {"r0", "r1", "r3"}},
      {"middle, keep", 4, 2, false, {"r0", "r1", "r3", ""}},
      {"first, shrink", 3, 0, true, {"r1", "r2"}},
      {"last, shrink", 3, 2, true, {"r0", "r1"}},
      {"last, keep", 3, 2, false, {"r0", "r1", ""}},
      {"only row, shrink", 1, 0, true, {""}},
      {"beyond the last", 3, 3, true, {"r0", "r1", "r2"}},
      {"negative", 3, -1, true, {"r0", "r1", "r2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's items and titles; fill then sets the titles and the row count
    // anew.
    grid.clear();
    fill(c.rows);
    ExcluirLinhaGrid(&grid, c.row, c.shrink);
    EXPECT_EQ(firstColumn(), c.expected);
  }
  // The whole row moves, its data with it.
  grid.clear();
  fill(4);
  ExcluirLinhaGrid(&grid, 1, true);
  EXPECT_EQ(grid.item(1, 1)->text(), QStringLiteral("d2"));
  EXPECT_EQ(grid.item(1, 1)->data(Qt::UserRole).toInt(), 2);
}

TEST_F(GridHelpersTest, TextOriginFollowsTheAlignment) {
  // For a 40x13 text, y is 20 + (31-13)/2 = 29. Left is 10+2 = 12, centre 10 + 61/2 = 40, right
  // 10+101-40-2 = 69; other alignments start at the edge, 10, without the margin of 2. For 150x40
  // the differences are negative: -49/2 gives -24, so x is -14, and -9/2 gives -4, so y is 16.
  const QRect cell(10, 20, 101, 31);
  const struct {
    QSize text;
    int alignment;
    QPoint expected;
  } cases[] = {
      {{40, 13}, 0, {12, 29}},   {{40, 13}, 1, {40, 29}},  {{40, 13}, 2, {69, 29}},
      {{40, 13}, 7, {10, 29}},   {{40, 13}, -1, {10, 29}},
      // Halves toward zero also when the text does not fit.
      {{150, 40}, 1, {-14, 16}}, {{150, 40}, 2, {-41, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    EXPECT_EQ(cellTextOrigin(cell, c.text, c.alignment), c.expected);
  }
}

// Columns of the image that hold a dark pixel.
QList<int> inkedColumns(const QImage& image) {
  QList<int> columns;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) {
        columns << x;
        break;
      }
  return columns;
}

TEST_F(GridHelpersTest, DrawsTheCellTextWhereAligned) {
  fill(1);
  auto draw = [this](int row, int alignment, bool fixed) {
    QImage image(200, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    DesenharTextoCelula(painter, &grid, QRect(0, 0, 200, 30), row, alignment, fixed, 0);
    return image;
  };
  const QList<int> left = inkedColumns(draw(0, 0, false));
  const QList<int> right = inkedColumns(draw(0, 2, false));
  ASSERT_FALSE(left.isEmpty());
  ASSERT_FALSE(right.isEmpty());
  // The cell is 200 wide: the margin of 2 leaves columns 2 to 197 for the text. The bounds 60 and
  // 140 leave room for different fonts.
  EXPECT_GE(left.first(), 2);
  EXPECT_LT(left.last(), 60);
  EXPECT_GT(right.first(), 140);
  EXPECT_LE(right.last(), 197);
  EXPECT_TRUE(inkedColumns(draw(-1, 0, false)).isEmpty());  // titles only when asked
  EXPECT_FALSE(inkedColumns(draw(-1, 0, true)).isEmpty());
}

TEST_F(GridHelpersTest, DrawingFillsTheCellWithTheBrush) {
  fill(1);
  QImage image(100, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setBrush(QColor(0, 0, 255));
  DesenharTextoCelula(painter, &grid, QRect(50, 0, 50, 20), 0, 1, false, 1);
  // Ends the painting before the pixels are read.
  painter.end();
  // The cell covers x from 50 to 99, so column 10 must stay white, while (51, 1) lies in the
  // cell's corner, away from the centred text.
  EXPECT_EQ(image.pixel(10, 10), QColor(Qt::white).rgb());
  EXPECT_EQ(image.pixel(51, 1), QColor(0, 0, 255).rgb());
}

}  // namespace
