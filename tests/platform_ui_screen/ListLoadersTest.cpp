/*
 * Runs the list loaders against a small in-memory SQLite table and compares the items they leave
 * in combos and lists. Each test prepares a query without running it and hands it to a loader,
 * which executes it, fills the control and reports success as a bool. The controls start with an
 * old item where it matters, so that replacing, emptying and leaving alone can be told apart.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "platform/ui/ListLoaders.h"
#include "platform_ui/TestApp.h"

namespace {

class ListLoadersTest : public testsupport::WithQtApp {
 protected:
  void SetUp() override {
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("listas"));
    // The in-memory database lives as long as its connection, so each test starts from a fresh
    // table.
    db.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("create table Produto (cdProduto integer, dsProduto text, vlPreco real)")));
    // The null description and the prices 5.5, 8.25 and 10 are there to show how nulls and
    // decimals come out as text.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "insert into Produto values (1, 'Arroz', 5.5), (2, 'Feijão', 8.25), (3, null, 10)")));
  }
  void TearDown() override {
    // Qt wants no QSqlDatabase handle left on a connection when it is removed, so the member is
    // emptied first; the queries were locals of the test and are already gone.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("listas"));
  }
  QSqlQuery query(const QString& sql) {
    QSqlQuery q(db);
    // The result of prepare is not checked: a statement that cannot be prepared is passed on as it
    // is, which the failed-query test relies on.
    q.prepare(sql);
    return q;
  }
  static QStringList items(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
    return texts;
  }
  static QStringList items(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
  }

  QSqlDatabase db;
};

TEST_F(ListLoadersTest, FirstFieldOfEveryRowReplacesTheItems) {
  QComboBox combo;
  combo.addItem(QStringLiteral("antigo"));
  // The second field is there to be ignored. The null description of product 3 still makes an
  // item, an empty one, so items and rows stay in step.
  QSqlQuery q = query(QStringLiteral("select dsProduto, cdProduto from Produto order by cdProduto"));
  EXPECT_TRUE(CarregarListaDaConsulta(q, &combo));
  EXPECT_EQ(items(combo), (QStringList{"Arroz", "Feijão", ""}));
  EXPECT_FALSE(q.isActive());  // closed again

  QListWidget list;
  q = query(QStringLiteral("select vlPreco from Produto where cdProduto < :limite order by cdProduto"));
  // Values are bound before the loader runs the query. A limit of 3 leaves products 1 and 2, whose
  // prices are written with a decimal comma.
  q.bindValue(QStringLiteral(":limite"), 3);
  EXPECT_TRUE(PreencherListaDaConsulta(q, &list));
  EXPECT_EQ(items(list), (QStringList{"5,5", "8,25"}));
}

TEST_F(ListLoadersTest, CheckListGetsUntickedItems) {
  CheckListBox list;
  QSqlQuery q = query(QStringLiteral("select dsProduto from Produto where cdProduto = 1"));
  ASSERT_TRUE(CarregarListaDaConsulta(q, &list));
  ASSERT_EQ(list.count(), 1);
  EXPECT_TRUE(list.item(0)->flags() & Qt::ItemIsUserCheckable);
  EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
}

TEST_F(ListLoadersTest, NoRowsOrAFailedQueryEmptyTheControl) {
  QComboBox combo;
  combo.addItem(QStringLiteral("antigo"));
  QSqlQuery q = query(QStringLiteral("select dsProduto from Produto where cdProduto > 99"));
  EXPECT_FALSE(CarregarListaDaConsulta(q, &combo));
  EXPECT_EQ(combo.count(), 0);
  // The first load emptied the combo, so an old item is put back; otherwise a count of 0 would
  // prove nothing about the failed query.
  combo.addItem(QStringLiteral("antigo"));
  // No such column exists, so the statement fails. The loader answers false, just as it does for
  // no rows, and the caller cannot tell the two apart by the result.
  q = query(QStringLiteral("select semColuna from Produto"));
  EXPECT_FALSE(CarregarListaDaConsulta(q, &combo));
  EXPECT_EQ(combo.count(), 0);
}

TEST_F(ListLoadersTest, OtherControlsAreLeftAlone) {
  QLineEdit edit(QStringLiteral("intacto"));
  QSqlQuery q = query(QStringLiteral("select dsProduto from Produto"));
  // A control that is no list is not touched, yet the result is still true: it does not prove that
  // something was loaded.
  EXPECT_TRUE(CarregarListaDaConsulta(q, &edit));
  q = query(QStringLiteral("select dsProduto from Produto"));
  EXPECT_TRUE(PreencherListaVariosCampos(q, &edit, 2));
  EXPECT_EQ(edit.text(), QStringLiteral("intacto"));
}

TEST_F(ListLoadersTest, SeveralFieldsAreJoined) {
  // Asking for 5 fields of a query that has 3 stops at the third. A null field keeps its place
  // between the separators, as in "3 |  | 10", and a single field gets no separator.
  const struct {
    int fields;
    QStringList expected;
  } cases[] = {
      {5, {"1 | Arroz | 5,5", "2 | Feijão | 8,25", "3 |  | 10"}},
      {2, {"1 | Arroz", "2 | Feijão", "3 | "}},
      {1, {"1", "2", "3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    QComboBox combo;
    combo.addItem(QStringLiteral("antigo"));
    QSqlQuery q = query(QStringLiteral("select cdProduto, dsProduto, vlPreco from Produto order by cdProduto"));
    EXPECT_TRUE(PreencherListaVariosCampos(q, &combo, c.fields));
    EXPECT_EQ(items(combo), c.expected);
  }
}

TEST_F(ListLoadersTest, SeveralFieldsWithNoRowsEmptyOnlyACombo) {
  QComboBox combo;
  combo.addItem(QStringLiteral("antigo"));
  QListWidget list;
  list.addItem(QStringLiteral("antigo"));
  QSqlQuery q = query(QStringLiteral("select cdProduto, dsProduto from Produto where cdProduto = 0"));
  // With no rows both calls answer false, but the list keeps its old item while the combo loses
  // it. The loaders of the first field alone empty a combo in the same situation too.
  EXPECT_FALSE(PreencherListaVariosCampos(q, &combo, 2));
  q = query(QStringLiteral("select cdProduto, dsProduto from Produto where cdProduto = 0"));
  EXPECT_FALSE(PreencherListaVariosCampos(q, &list, 2));
  EXPECT_EQ(combo.count(), 0);
  EXPECT_EQ(items(list), QStringList{"antigo"});
}

}  // namespace
