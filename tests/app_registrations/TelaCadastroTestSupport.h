#pragma once
// What an operator does on a registration window: click a shown, enabled control, change pages by
// their tabs, choose a combo item by typing its start.
#include "app/registrations/TFrmMdCadastro.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace testtela {

inline void clicar(QWidget* w) {
  ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
}
// A click on the page's tab, as the operator changes pages.
inline void irPara(TFrmMdCadastro& f, QWidget* pagina) {
  QTabBar* abas = f.PgCtrolMdCadastro->tabBar();
  QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(f.PgCtrolMdCadastro->indexOf(pagina)).center());
  ASSERT_EQ(f.PgCtrolMdCadastro->currentWidget(), pagina);
}
inline void escolher(QComboBox* lista, const QString& texto) {
  ASSERT_TRUE(lista->isVisible() && lista->isEnabled()) << lista->objectName().toStdString();
  lista->setFocus();
  QTest::keyClicks(lista, texto);
  QTest::qWait(1100);  // the combo's keyboard search starts again after a pause
}

}  // namespace testtela
