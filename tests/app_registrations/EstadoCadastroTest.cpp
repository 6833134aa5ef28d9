/*
 * Checks which buttons each registration state enables, first in the plain functions and then in
 * the base window as the user changes page. It needs neither a database nor scripted messages.
 */
#include "app/registrations/EstadoCadastro.h"
#include "app/registrations/TFrmMdCadastro.h"
#include "platform_ui/TestApp.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

TEST(EstadoCadastro, ButtonsOfEachState) {
  const BotoesCadastro p = botoesDoEstado(Tstatus::Padrao);
  EXPECT_TRUE(p.novo && p.alterar && p.excluir && p.primeiro && p.proximo && p.anterior && p.ultimo);
  // Printing stays off in this state and in the three below.
  EXPECT_FALSE(p.salvar || p.cancelar || p.imprimir);
  for (Tstatus e : {Tstatus::Novo, Tstatus::Alterar, Tstatus::Baixa}) {
    const BotoesCadastro b = botoesDoEstado(e);
    EXPECT_TRUE(b.salvar && b.cancelar);
    EXPECT_FALSE(b.novo || b.alterar || b.excluir || b.primeiro || b.proximo || b.anterior || b.ultimo || b.imprimir);
  }
  // An empty set counts as browsing, which is how a new window starts.
  EXPECT_EQ(estadoAtual({}), Tstatus::Padrao);
  EXPECT_EQ(estadoAtual({Tstatus::Alterar}), Tstatus::Alterar);
}

TEST(EstadoCadastro, NovoThenTheListPageReturnsToBrowsing) {
  testsupport::testApp();
  TFrmMdCadastro f;
  f.show();
  f.PgCtrolMdCadastro->setCurrentWidget(f.TBSheetMdCadastroDados);  // an empty Status browses
  EXPECT_TRUE(f.BtnMdNovo->isEnabled());
  QTest::mouseClick(f.BtnMdNovo, Qt::LeftButton);
  EXPECT_EQ(f.Status, TipoStatus{Tstatus::Novo});
  EXPECT_TRUE(f.BtnMdSalvar->isEnabled());
  // Leaving for the list abandons the entry without asking.
  f.PgCtrolMdCadastro->setCurrentWidget(f.TBSheetMdCadastroConsulta);
  EXPECT_EQ(f.Status, TipoStatus{Tstatus::Padrao});
  // The page narrows the state: Padrao allows Novo, but on the list only navigation remains.
  EXPECT_FALSE(f.BtnMdNovo->isEnabled());
  EXPECT_TRUE(f.BtnMdProximo->isEnabled());
  f.PgCtrolMdCadastro->setCurrentWidget(f.TBSheetMdCadastroDados);
  EXPECT_TRUE(f.BtnMdAlterar->isEnabled());
  EXPECT_FALSE(f.BtnMdSalvar->isEnabled());
  // The Down arrow in the filter box stops on the last row.
  f.DBGrid1->setColumnCount(1);
  // Two rows and three presses: the row goes 0, 1, 1, 1.
  f.DBGrid1->setRowCount(2);
  f.PgCtrolMdCadastro->setCurrentWidget(f.TBSheetMdCadastroConsulta);
  f.DBGrid1->setCurrentCell(0, 0);
  for (int i = 0; i < 3; ++i) QTest::keyClick(f.EdtConsulta, Qt::Key_Down);
  EXPECT_EQ(f.DBGrid1->currentRow(), 1);
}

}  // namespace
