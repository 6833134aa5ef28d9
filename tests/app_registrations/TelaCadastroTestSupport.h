#pragma once
// What an operator does on a registration window: click a shown, enabled control, change pages by
// their tabs, choose a combo item by typing its start.
#include "app/registrations/TFrmMdCadastro.h"

#include <gtest/gtest.h>

#include <QApplication>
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
// Keys typed into a list's keyboard search: one search however slowly a loaded machine delivers them,
// and the next search starts afresh after the pause.
inline void digitarBusca(QWidget* lista, const QString& texto) {
  const int intervalo = QApplication::keyboardInputInterval();
  QApplication::setKeyboardInputInterval(600000);
  QTest::keyClicks(lista, texto);
  QApplication::setKeyboardInputInterval(intervalo);
  QTest::qWait(intervalo + 700);
}
inline void escolher(QComboBox* lista, const QString& texto) {
  ASSERT_TRUE(lista->isVisible() && lista->isEnabled()) << lista->objectName().toStdString();
  lista->setFocus();
  digitarBusca(lista, texto);
}

}  // namespace testtela
