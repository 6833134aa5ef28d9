#pragma once
// The real main form offscreen over a fresh database with the sample company, its item windows
// the real ones (as the program wires them) and every box scripted. A window opened by the sale
// screen is worked by real key and mouse events on its shown widgets.
#include <QApplication>
#include <QDialog>
#include <QTest>

#include "app/program/JanelasItemPrograma.h"
#include "sale/dialogs/AmbienteJanelas.h"
#include "sale_items/BalcaoFixture.h"

namespace saledialogstest {

using ui::testing::ScriptedMessageService;

class Janelas : public saleitemstest::Balcao {
 protected:
  void SetUp() override {
    Balcao::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    programa = std::make_unique<JanelasItemPrograma>(*principal, conexao, servicos->servicos());
  }
  void TearDown() override {
    programa.reset();
    Balcao::TearDown();
  }
  AmbienteJanelas& ambiente() { return programa->ambiente(); }

  // A modal window, shown and active, worked by `f`; its result is what the opener gets.
  template <class T>
  static std::function<int(QDialog&)> janela(std::function<void(T&)> f) {
    return [f](QDialog& d) {
      d.show();
      // The dialog itself must hold the focus: a transient window counts as active while its parent is.
      // Asked again while waiting: on a loaded machine the first request may land before the show.
      (void)QTest::qWaitFor([&d] {
        if (QApplication::activeWindow() == &d) return true;
        d.activateWindow();
        return false;
      }, 60000);
      EXPECT_EQ(QApplication::activeWindow(), &d) << d.objectName().toStdString();
      auto* t = dynamic_cast<T*>(&d);
      EXPECT_TRUE(t) << d.objectName().toStdString();
      if (t) f(*t);
      const int r = d.result();
      d.hide();
      return r;
    };
  }

  void lote(int produto, const QString& nr, int diasParaVencer, double qtd) {
    // The workstation's day: the lot window must count from it on both back-ends.
    const QDate hoje = QDate::currentDate();
    auto q = conexao.query(QStringLiteral(
        "INSERT INTO IteLote (cdProduto, nrLote, validade, dtFabricacao, nrQtd) VALUES (:p, :l, :v, :f, :q)"));
    q.bind("p", produto).bind("l", nr).bind("v", hoje.addDays(diasParaVencer)).bind("f", hoje.addDays(-30)).bind("q", qtd).exec();
  }

  // The sample rice rung up by keys on the NF-e tab, to the sample customer in the store's state.
  void arrozNaNFe() {
    principal->estado.dest->_CODIGO = QStringLiteral("3");
    principal->estado.dest->_UF = principal->estado.vEstado = QStringLiteral("SP");  // the sample products' CFOP
    principal->abrirPrecoNFE(false);
    principal->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principal.get(), 60000));
    principal->EdtCodigo->setFocus();
    QTest::keyClicks(principal->EdtCodigo, "1");
    QTest::keyClick(principal->EdtCodigo, Qt::Key_Return);
    QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
    QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  }

  std::unique_ptr<JanelasItemPrograma> programa;
};

}  // namespace saledialogstest
