/*
 * Drives a real main window with synthetic keys, clicks and hover events, then checks what a user
 * would meet: messages, tabs, menus, layout and exit codes. The fixture builds a TPrincipal over a
 * service set rooted in a temporary folder and replaces its encerrar callback, so a request to
 * exit becomes a number in a list and the test process goes on. Tests that raise a dialog queue
 * the answer in a ScriptedMessageService before the key or call that opens it. State such as the
 * item list or the recipient is set directly on principal->estado, which reaches a refusal without
 * performing a sale.
 */
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include "app/shell/TPrincipal.h"
#include "app/state/ServicosIndisponiveis.h"
#include "platform/db/Connection.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"

namespace {

using ui::testing::ScriptedMessageService;

// Member order matters: members are destroyed in reverse, so the window goes before the services,
// the connection and the folder it was built from.
class Principal : public testsupport::WithQtApp {
 protected:
  Principal() {
    servicos = std::make_unique<ServicosIndisponiveis>(pasta.path());
    principal = std::make_unique<TPrincipal>(conexao, servicos->servicos(), pasta.path());
    // Must be set before any key is sent, since F12 ends in this callback; the tests read codigos
    // to tell a refused exit (empty list) from an accepted one.
    principal->encerrar = [this](int codigo) { codigos << codigo; };
    principal->show();
    principal->activateWindow();
    // Focus belongs only to the active window, so activation is awaited before setFocus. The check
    // is an EXPECT because a fatal ASSERT returns from the function, which a constructor does not
    // allow.
    EXPECT_TRUE(QTest::qWaitForWindowActive(principal.get(), 60000));
    principal->edtCodigoC->setFocus();
    QApplication::processEvents();
  }
  // Adds one default item to the note's list, enough for the window to treat a note as being in
  // progress.
  void umItem() { TListasVenda::garantir(principal->estado.listas.listaDeItensNF).push_back(std::make_unique<TItemNF>()); }
  QString espelho() const { return pasta.filePath(QStringLiteral("EspelhoNF.txt")); }

  QTemporaryDir pasta;
  db::Connection conexao;
  std::unique_ptr<ServicosIndisponiveis> servicos;
  std::unique_ptr<TPrincipal> principal;
  QList<int> codigos;
};

// With an item in the list, F12 shows an error and never reaches encerrar, so codigos stays empty.
TEST_F(Principal, ExitRefusedWhileANoteIsOnScreen) {
  ScriptedMessageService mensagens;
  umItem();
  // The answer is queued first because the dialog opens and closes inside the keyClick below.
  mensagens.expectMessage(ui::Button::Ok)
      .text(ComandosShell::textoNotaEmAndamento()).caption(QStringLiteral("Atenção")).icon(ui::Icon::Error);
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F12);
  EXPECT_TRUE(codigos.isEmpty());
  EXPECT_TRUE(mensagens.prompts().value(0).enterToTabWasOff);
}

// Asks twice: the first round calls sairDoSistema directly and answers No, the second goes through
// F12 and answers Yes. Only the second may delete the mirror file and record a code.
TEST_F(Principal, ExitAsksAndOnYesDeletesTheMirrorAndEndsWithZero) {
  ScriptedMessageService mensagens;
  QFile f(espelho());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Closed before the exit runs, because some platforms refuse to delete a file that is still
  // open.
  f.close();
  mensagens.expectMessage(ui::Button::No).text(QStringLiteral("Deseja realmente sair do sistema?"))
      .caption(QStringLiteral("Confirmação")).defaultButton(ui::Button::No);
  principal->sairDoSistema();
  EXPECT_TRUE(codigos.isEmpty());
  EXPECT_TRUE(QFile::exists(espelho()));
  mensagens.expectMessage(ui::Button::Yes).text(QStringLiteral("Deseja realmente sair do sistema?"));
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F12);
  // Comparing the whole list also proves that the exit was requested once and that the No round
  // added nothing.
  EXPECT_EQ(codigos, QList<int>{0});
  EXPECT_FALSE(QFile::exists(espelho()));
}

// close() returns false when the window ignores its close event; the only way out is the exit
// command, which asks first.
TEST_F(Principal, CloseAndAltF4AreRefused) {
  EXPECT_FALSE(principal->close());
  QTest::keyClick(principal.get(), Qt::Key_F4, Qt::AltModifier);
  // Lets a close that was merely posted take effect before visibility is checked.
  QApplication::processEvents();
  EXPECT_TRUE(principal->isVisible());
  EXPECT_TRUE(codigos.isEmpty());
}

TEST_F(Principal, TabsAndLayout) {
  // Both captions carry F10 because the same key toggles between the two tabs.
  EXPECT_EQ(principal->pgcNFC->currentIndex(), 0);
  EXPECT_EQ(principal->pgcNFC->tabText(0), QStringLiteral("[F10] Emissão de NFC-e"));
  EXPECT_EQ(principal->pgcNFC->tabText(1), QStringLiteral("[F10] Emissão de NF-e"));
  EXPECT_EQ(principal->edtCodigoC->maxLength(), 15);
  EXPECT_EQ(principal->edtPrevendaC->maxLength(), 10);
  for (const char* n : {"LblConfirmarC", "lblSairC", "lblIniciarNF", "lblSairE"})
    EXPECT_NE(principal->findChild<QLabel*>(QLatin1String(n)), nullptr) << n;
  EXPECT_EQ(principal->findChild<QLabel*>(QStringLiteral("lblPedidoC"))->text(), QStringLiteral("[F8] Pedido"));
  EXPECT_NE(principal->findChild<QFrame*>(QStringLiteral("shpCPF")), nullptr);
}

TEST_F(Principal, RoundedBoxesAndTheGridAreNotClippedToTheirFirstSize) {
  // The window is resized after it was first shown, so a mask computed once at the initial size
  // would no longer fit.
  principal->resize(1000, 650);
  principal->sgProdutosC->setVisible(true);
  QApplication::processEvents();
  // The casts give the initializer list a single element type, as the two members have different
  // widget classes.
  for (QWidget* w : {static_cast<QWidget*>(principal->edtCaixaLivreC), static_cast<QWidget*>(principal->sgProdutosC)}) {
    EXPECT_GT(w->width(), 300) << w->objectName().toStdString();
    // A stale mask is smaller than the widget and cuts it off; a widget with no mask at all gives
    // an empty rectangle and fails here too.
    EXPECT_EQ(w->mask().boundingRect().size(), w->size()) << w->objectName().toStdString();
  }
}

// Collapsed, the NF-e options box shows its first row at full height (the rest is cut off, never
// squeezed); opened by its button, every box has its full height inside the box.
TEST_F(Principal, OptionsBoxCollapsedShowsItsTopRowAndOpenedShowsEveryBoxWhole) {
  principal->resize(1000, 650);
  principal->pgcNFC->setCurrentIndex(1);
  QApplication::processEvents();
  QWidget* caixa = principal->pnlOpcao;
  // A widget counts as whole when it is visible, at least as tall as its size hint, and its
  // rectangle, mapped to the box's coordinates, lies inside the box. For example, in a box 30
  // high, a widget at y 20 with height 18 would reach 38 and not be whole.
  const auto inteira = [caixa](QWidget* w) {
    const QRect r(w->mapTo(caixa, QPoint(0, 0)), w->size());
    return w->isVisible() && w->height() >= w->sizeHint().height() && caixa->rect().contains(r);
  };
  ASSERT_TRUE(inteira(principal->btnExpandir));
  EXPECT_TRUE(inteira(principal->caixas.value(Opcao::DataSaida)));
  EXPECT_TRUE(inteira(principal->caixas.value(Opcao::GerarFinanceiro)));
  // Holds for the boxes below the cut as well: collapsing hides them without shrinking them.
  for (QCheckBox* c : principal->caixas)
    EXPECT_GE(c->height(), c->sizeHint().height()) << c->objectName().toStdString();

  const QPoint meio = principal->btnExpandir->rect().center();
  QTest::mouseClick(principal->btnExpandir, Qt::LeftButton, Qt::NoModifier, meio);
  QApplication::processEvents();
  for (QCheckBox* c : principal->caixas)
    EXPECT_TRUE(inteira(c)) << c->objectName().toStdString() << " " << c->y() << "+" << c->height() << " in " << caixa->height() << " vis " << c->isVisible();
  // The same button closes the box again; a box from a lower row must then be cut off while the
  // first row remains whole.
  QTest::mouseClick(principal->btnExpandir, Qt::LeftButton, Qt::NoModifier, meio);
  QApplication::processEvents();
  EXPECT_FALSE(inteira(principal->caixas.value(Opcao::ZerarIpiIcmsSt)));
  EXPECT_TRUE(inteira(principal->caixas.value(Opcao::DataSaida)));
}

// A non-null estado.dest is what marks an NF-e as started. The same F10 is refused while it is set
// and switches back to tab 0 once it is reset.
TEST_F(Principal, MenuSwitchRefusedWithARecipientAndAllowedWithout) {
  ScriptedMessageService mensagens;
  principal->pgcNFC->setCurrentIndex(1);
  principal->EdtCodigo->setFocus();
  principal->estado.dest = std::make_unique<TDestinatario2G>();
  mensagens.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("Não será permitido alternar para NF-c enquanto você estiver com uma NF-e em andamento."))
      .icon(ui::Icon::Warning);
  QTest::keyClick(principal->EdtCodigo, Qt::Key_F10);
  EXPECT_EQ(principal->pgcNFC->currentIndex(), 1);
  principal->estado.dest.reset();
  QTest::keyClick(principal->EdtCodigo, Qt::Key_F10);
  EXPECT_EQ(principal->pgcNFC->currentIndex(), 0);
  // Having no focused widget is accepted too, since the window may lose activation on a desktop
  // during the run.
  EXPECT_TRUE(principal->edtCodigoC->hasFocus() || QApplication::focusWidget() == nullptr);
}

// Changes the index directly, so the refusal has to come from the tab change itself and put index
// 0 back; one answer is queued for the change and its reversal together.
TEST_F(Principal, TabClickRefusedWithARecipientPutsThePreviousTabBack) {
  ScriptedMessageService mensagens;
  principal->estado.dest = std::make_unique<TDestinatario2G>();
  mensagens.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("Não será permitido alternar para NF-e enquanto você estiver com uma NFC-e em andamento."));
  principal->pgcNFC->setCurrentIndex(1);
  EXPECT_EQ(principal->pgcNFC->currentIndex(), 0);
}

TEST_F(Principal, EnableFunctionOnlyBeforeTheFirstItem) {
  ScriptedMessageService mensagens;
  // The tab is changed while the note is still empty, so the switch itself meets no refusal; the
  // item added next is what blocks the function.
  principal->pgcNFC->setCurrentIndex(1);
  umItem();
  mensagens.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("Este método somente é permitido antes de adicionar o primeiro item da NF-e."))
      .caption(QStringLiteral("Método não disponível"));
  QAction* item = nullptr;
  for (QAction* a : principal->PopupMenuNFe->actions())
    if (a->text() == QStringLiteral("Habilitar função Nota de Importação")) item = a;
  // Stops here if the caption was not found, because the next line dereferences the action.
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_FALSE(principal->caixas.value(Opcao::Importacao)->isChecked());
}

// The label receives the mouse events but the frame behind it changes colour too, so both palettes
// are checked. sendEvent delivers synchronously, which is why no event processing is needed in
// between.
TEST_F(Principal, HoverPaintsTheShapeAndLeavingRestoresTheBar) {
  auto* label = principal->findChild<QLabel*>(QStringLiteral("lblCancelarC"));
  auto* forma = principal->findChild<QFrame*>(QStringLiteral("shpCancelarC"));
  ASSERT_TRUE(label && forma);
  QEnterEvent entrar(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(label, &entrar);
  EXPECT_EQ(forma->palette().color(QPalette::Window), QColor(0, 124, 195));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
  QEvent sair(QEvent::Leave);
  QApplication::sendEvent(label, &sair);
  EXPECT_EQ(forma->palette().color(QPalette::Window), QColor(130, 164, 255));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(Principal, MenusCarryTheirCaptionsAndKeys) {
  // Flattens each action to "caption|key", so one list comparison covers texts, shortcuts and
  // order. An action without a shortcut ends in a bare bar, as in "Definir impressora...|".
  // PortableText keeps key names independent of the platform and language.
  const auto teclas = [](QMenu* m) {
    QStringList r;
    for (QAction* a : m->actions()) r << a->text() + QLatin1Char('|') + a->shortcut().toString(QKeySequence::PortableText);
    return r;
  };
  EXPECT_EQ(teclas(principal->PopupMenuNFC),
            (QStringList{"Confirmar...|F2", "Excluir Item...|F3", "Cancelar...|F4", "Pré-venda|F5", "Comanda|F6",
                         "Abrir gaveta do dinheiro|F7", "Reimprimir a última NFC-e|Ctrl+F7", "Definir impressora...|", "Transformar Pedido em NFC-e|F8", "Menu...|F9", "NF-e|F10",
                         "Incluir ou alterar o CPF para NFC-e...|F11", "Alterar o valor unitário do item...|Ctrl+F10",
                         "Lançamentos selecionados...|Ctrl+F11", "Desbloquear Comanda (catraca)|Ctrl+F12",
                         "Alterar todos os CFOP dos itens da NFC-e|", "Exibir o desconto atribuido na pré-venda.|",
                         "Número da próxima nota...|", "Site Vandrel Informática|", "Sair|F12"}));
  const QStringList nfe = teclas(principal->PopupMenuNFe);
  // Fatal on purpose: the fixed positions read below, up to 21, exist only if the size is right.
  ASSERT_EQ(nfe.size(), 23);
  EXPECT_EQ(nfe[5], QStringLiteral("Definir impressora...|"));
  EXPECT_EQ(nfe[7], QStringLiteral("NFC-e|F10"));
  EXPECT_EQ(nfe[9], QStringLiteral("Desconto em valor (alterar o total da NF-e)...|Ctrl+F3"));
  EXPECT_EQ(nfe[21], QStringLiteral("Reimprimir a última NFC-e|Ctrl+F7"));
  EXPECT_EQ(nfe.last(), QStringLiteral("Sair|F12"));
  EXPECT_FALSE(principal->acaoConcatenarTexto->isEnabled());
  EXPECT_EQ(principal->edtCodigoC->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(Principal, CustomerLogoFromTheConfigurationRow) {
  QImage figura(8, 6, QImage::Format_RGB32);
  figura.fill(Qt::red);
  // The buffer writes straight into the window's own logo bytes, so atribuirLogoMarca finds an
  // encoded picture there.
  QBuffer buffer(&principal->vLogoMarca);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(figura.save(&buffer, "JPEG"));
  principal->atribuirLogoMarca();
  // Size is a firm check where colour is not, since JPEG is lossy; 8 by 6 in both labels shows the
  // picture was decoded and not scaled.
  EXPECT_EQ(principal->imgLogoClienteC->pixmap().size(), QSize(8, 6));
  EXPECT_EQ(principal->img3->pixmap().size(), QSize(8, 6));
}

// F5 asks for the pre-sale, which the fixture's service set answers with its unavailable text,
// built here by the same texto() helper from the subsystem's name.
TEST_F(Principal, CommandOfAMissingSubsystemSaysSoPlainly) {
  ScriptedMessageService mensagens;
  mensagens.expectMessage(ui::Button::Ok).text(ServicosIndisponiveis::texto(QStringLiteral("Pré-venda")));
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F5);
}

}  // namespace
