#pragma once
// Drives a real, shown window as an operator does: keys go to the widget that holds the focus, and a
// click lands only on a control that is shown, enabled, not covered and in the active window.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace operador {

namespace detalhe {
// The window the operator last worked in: where a desktop gives the focus back.
inline QPointer<QWidget> &ultimaJanela() {
  static QPointer<QWidget> janela;
  return janela;
}
}  // namespace detalhe

inline void mostrar(QWidget &janela) {
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela, 60000));
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela, 60000));
  detalhe::ultimaJanela() = &janela;
}

// The offscreen platform has no window manager: when a popup or dialog that held the focus closes
// before its own activation was handled, no window ever gets the focus back. Once the window system's
// queue is handled and still no window has it, it goes where a desktop puts it: to the modal window
// shown, else to the given window, else to the one last worked in.
inline void devolverAtivacao(QWidget *janela = nullptr) {
  QCoreApplication::processEvents();  // an activation still queued comes first
  const QWidget *ativa = QApplication::activeWindow();
  const QWindow *focada = QGuiApplication::focusWindow();
  if ((ativa && ativa->isVisible()) || (focada && focada->isVisible())) return;
  QWidget *alvo = QApplication::activeModalWidget();
  if (!alvo) alvo = janela ? janela : detalhe::ultimaJanela().data();
  if (alvo && alvo->isVisible()) alvo->activateWindow();
}

// A closing popup or dialog hands the activation back through the window system's queue, so for a
// moment no window, or the one just hidden, is active; the operator's next key lands once a shown
// window is active, a click once its own window is.
inline void esperarJanelaAtiva(QWidget *janela = nullptr) {
  const auto pronta = [janela] {
    const QWidget *ativa = QApplication::activeWindow();
    return ativa && ativa->isVisible() && (!janela || ativa == janela);
  };
  if (!pronta())
    (void)QTest::qWaitFor([&] {
      devolverAtivacao(janela);
      return pronta();
    }, 60000);
  if (pronta()) detalhe::ultimaJanela() = QApplication::activeWindow();
}

inline QWidget *foco() {
  esperarJanelaAtiva();
  QWidget *w = QApplication::focusWidget();
  return w ? w : QApplication::activeWindow();
}

// A key to whatever holds the focus, as the keyboard would send it.
inline void teclar(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
  QWidget *alvo = foco();
  ASSERT_NE(alvo, nullptr) << "no window takes the keys";
  QTest::keyClick(alvo, tecla, mod);
}

inline void digitar(const QString &texto) {
  QWidget *alvo = foco();
  ASSERT_NE(alvo, nullptr) << "no window takes the keys";
  QTest::keyClicks(alvo, texto);
}

// A left click on the control (in its middle unless told where), on whatever the window shows there.
inline void clicar(QWidget *w, std::optional<QPoint> onde = std::nullopt) {
  ASSERT_NE(w, nullptr);
  const std::string nome = w->objectName().toStdString() + " " + w->metaObject()->className();
  ASSERT_TRUE(w->isVisible()) << nome << " is not shown";
  ASSERT_TRUE(w->isEnabled()) << nome << " is disabled";
  QWidget *janela = w->window();
  esperarJanelaAtiva(janela);
  ASSERT_EQ(QApplication::activeWindow(), janela) << nome << " is not in the active window";
  const QPoint ponto = w->mapTo(janela, onde.value_or(w->rect().center()));
  QWidget *noPonto = janela->childAt(ponto);
  ASSERT_TRUE(noPonto == w || (noPonto && w->isAncestorOf(noPonto))) << nome << " is covered";
  QTest::mouseClick(noPonto, Qt::LeftButton, Qt::NoModifier, noPonto->mapFrom(janela, ponto));
}

}  // namespace operador
