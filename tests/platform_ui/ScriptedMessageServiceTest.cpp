/*
 * Tests the scripted message service that other tests use to answer prompts without showing them.
 * A ScriptedMessageService installs itself program-wide when constructed and gives way to the
 * previous service when destroyed. In between, a test queues expectations, runs code that calls
 * the free functions of ui, and each prompt takes the next expectation, is checked against it and
 * is recorded in prompts(). Where the service itself is meant to report a failure,
 * EXPECT_NONFATAL_FAILURE catches it and requires exactly one, containing the given text. The
 * thread test installs a small service of its own instead.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <memory>

#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageDlgDef.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"

namespace {

using ui::Button;
using ui::Icon;
using ui::testing::ScriptedMessageService;

class ScriptedMessageServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::testApp(); }
};

TEST_F(ScriptedMessageServiceTest, AnswersInOrderAndRecordsPrompts) {
  ScriptedMessageService script;
  // The chained calls only store checks on the queued expectation; they are compared when the
  // matching prompt opens, so a mismatch is reported then and not here.
  script.expectMessage(Button::Yes)
      .caption(QStringLiteral("Confirmação"))
      .icon(Icon::Confirmation)
      .defaultButton(Button::No)
      .buttons({Button::Yes, Button::No});
  script.expectMessage(Button::Ok).text(QStringLiteral("Senha inválida.")).icon(Icon::Warning);
  script.expectInput(QStringLiteral("12")).caption(QStringLiteral("Cancelamento de item")).textContains(QStringLiteral("número"));
  // nullopt scripts a refused input box. It is the fourth in the queue and is taken by the
  // inputBox call below.
  script.expectInput(std::nullopt);
  script.expectInput(QStringLiteral("SEGREDO1")).echo(ui::Echo::Password);

  EXPECT_TRUE(ui::confirm(QStringLiteral("Deseja realmente sair do sistema?"), ui::captions::confirmacao(), Button::No));
  ui::warning(QStringLiteral("Senha inválida."), ui::captions::atencao());
  EXPECT_EQ(ui::inputQuery(QStringLiteral("Cancelamento de item"), QStringLiteral("Digite o número do item a ser cancelado")),
            QStringLiteral("12"));
  // A cancelled input box answers its initial text.
  EXPECT_EQ(ui::inputBox(QStringLiteral("Abertura de caixa"), QStringLiteral("Valor"), QStringLiteral("0,00")),
            QStringLiteral("0,00"));
  EXPECT_EQ(ui::passwordQuery(QStringLiteral("Reconstrução de NFC-e"), QStringLiteral("Para iniciar o processo digite a senha:")),
            QStringLiteral("SEGREDO1"));

  EXPECT_EQ(script.pending(), 0);
  // An ASSERT, because the lines below index into the list and must not run on a shorter one.
  ASSERT_EQ(script.prompts().size(), 5);
  // The scripted service sees the same Enter-to-Tab state as a real box would: off during each
  // prompt, and back to level 0 after the last.
  for (const auto& p : script.prompts()) EXPECT_TRUE(p.enterToTabWasOff);
  EXPECT_EQ(script.prompts()[1].buttons, ui::Buttons{Button::Ok});
  EXPECT_EQ(script.prompts()[3].initialText, QStringLiteral("0,00"));
  EXPECT_EQ(ui::enterToTabOffLevel(), 0);
}

TEST_F(ScriptedMessageServiceTest, ConfirmIsFalseOnNo) {
  ScriptedMessageService script;
  script.expectMessage(Button::No);
  EXPECT_FALSE(ui::confirm(QStringLiteral("Excluir?"), ui::captions::confirmacao()));
}

TEST_F(ScriptedMessageServiceTest, ModalWindowIsWorkedByTheHandler) {
  ScriptedMessageService script;
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("FrmSenha"));
  dialog.setWindowTitle(QStringLiteral("Restrição de Acesso"));
  auto* edit = new QLineEdit(&dialog);
  // The handler plays the user: it works the window and its return value becomes the answer. For a
  // modal window, caption is compared with the window title and text with the object name.
  script.expectModal([edit](QDialog&) {
          edit->setText(QStringLiteral("1234"));
          return int(QDialog::Accepted);
        })
      .caption(QStringLiteral("Restrição de Acesso"))
      .text(QStringLiteral("FrmSenha"));
  // The short form: the window is left untouched and simply answers this code.
  script.expectModal(QDialog::Rejected);
  EXPECT_EQ(ui::runModal(dialog), QDialog::Accepted);
  EXPECT_EQ(edit->text(), QStringLiteral("1234"));
  // The handler never called accept(), so the service must have stored the returned code in the
  // dialog, for callers that read result() instead of the return value.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ui::runModal(dialog), QDialog::Rejected);
}

TEST_F(ScriptedMessageServiceTest, ModalHandlerMayOpenFurtherPrompts) {
  ScriptedMessageService script;
  QDialog dialog;
  script.expectModal([](QDialog&) {
    ui::warning(QStringLiteral("Senha inválida."), ui::captions::atencao());
    return int(QDialog::Rejected);
  });
  // Queued after the window but used while its handler is still running, so the window's own
  // expectation has to leave the queue before the handler starts. Scripts list prompts in the
  // order they open, not the order they close.
  script.expectMessage(Button::Ok).text(QStringLiteral("Senha inválida."));
  EXPECT_EQ(ui::runModal(dialog), QDialog::Rejected);
  EXPECT_EQ(script.pending(), 0);
}

// Records the thread each box is shown on.
class ThreadSpy : public ui::MessageService {
 public:
  // Stays null until a message box is asked for, so a question that never arrived fails the
  // comparison at the end of the test.
  QThread* shownOn = nullptr;

 protected:
  Button showMessage(const ui::MessageRequest&) override {
    shownOn = QThread::currentThread();
    return Button::Yes;
  }
  std::optional<QString> showInput(const ui::InputRequest&) override { return std::nullopt; }
  int showModal(QDialog&) override { return 0; }
};

TEST_F(ScriptedMessageServiceTest, WorkerThreadWaitsForTheAnswerOnTheUiThread) {
  ThreadSpy spy;
  ui::MessageService* before = ui::setMessages(&spy);
  // Only this flag is polled across threads. answer can be a plain variable because it is written
  // before the flag is set and read after the worker has finished.
  std::atomic<bool> answered{false};
  Button answer = Button::None;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    answer = ui::ask(QStringLiteral("Atualizar agora?"), QStringLiteral("Atualização"), Icon::Confirmation,
                     {Button::Yes, Button::No});
    answered = true;
  }));
  // The loop below has to keep processing events: the question is handed over to this thread, and
  // a plain wait() here would leave each thread waiting for the other.
  worker->start();
  while (!answered) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The flag is set just before the thread ends. Waiting here makes sure it has finished before
  // its QThread is destroyed and the spy is taken out.
  worker->wait();
  ui::setMessages(before);
  EXPECT_EQ(answer, Button::Yes);
  // This thread, not the worker's: ask() was called on the worker but the box was shown here.
  EXPECT_EQ(spy.shownOn, QThread::currentThread());
}

TEST_F(ScriptedMessageServiceTest, RelabelledBoxesCarryTheirTexts) {
  ScriptedMessageService script;
  script.expectMessage(Button::No).defaultButton(Button::Yes);
  script.expectMessage(Button::Yes);
  EXPECT_EQ(ui::MessageDlgDef2(QStringLiteral("Importar de onde?"), QStringLiteral("Importação"), Button::Yes,
                               {Button::Yes, Button::No}, Icon::Confirmation),
            Button::No);
  EXPECT_EQ(ui::MessageDlgDef3(QStringLiteral("O que você deseja complementar?"),
                               QStringLiteral("Outros = impostos, frete, seguro..."), Button::Yes,
                               {Button::Yes, Button::No, Button::Ok}, Icon::Confirmation),
            Button::Yes);
  const auto& relabel = script.prompts()[1].relabel;
  // The texts are indexed by button value minus one: Yes is 6 and finds its caption at [5], No is
  // 7 and finds its hint at [6].
  ASSERT_EQ(relabel.size(), 7);
  EXPECT_EQ(relabel[5].caption, QStringLiteral("Outros"));
  EXPECT_EQ(relabel[6].hint, QStringLiteral("Complementar o valor da nota fiscal."));
}

TEST_F(ScriptedMessageServiceTest, ReplacesAndRestoresTheProgramWideService) {
  // Each service puts back the one it replaced, so nested ones have to end in reverse order, as
  // the two scopes here make them do.
  ui::MessageService* before = &ui::messages();
  {
    ScriptedMessageService outer;
    EXPECT_EQ(&ui::messages(), &outer);
    {
      ScriptedMessageService inner;
      EXPECT_EQ(&ui::messages(), &inner);
    }
    EXPECT_EQ(&ui::messages(), &outer);
  }
  EXPECT_EQ(&ui::messages(), before);
}

TEST_F(ScriptedMessageServiceTest, UnexpectedPromptFailsAndGetsTheCautiousAnswer) {
  ScriptedMessageService script;
  // The variables start with the opposite of the expected answer (true, "x", 1), so the checks
  // prove that the call returned the cautious one and not that nothing was assigned.
  bool answer = true;
  EXPECT_NONFATAL_FAILURE(answer = ui::confirm(QStringLiteral("Apagar tudo?"), ui::captions::confirmacao()),
                          "unexpected message box caption \"Confirmação\" text \"Apagar tudo?\"");
  EXPECT_FALSE(answer);
  std::optional<QString> typed = QStringLiteral("x");
  EXPECT_NONFATAL_FAILURE(typed = ui::inputQuery(QStringLiteral("CPF"), QStringLiteral("Digite o CPF:")),
                          "unexpected input box");
  EXPECT_FALSE(typed.has_value());
  QDialog dialog;
  int result = 1;
  EXPECT_NONFATAL_FAILURE(result = ui::runModal(dialog), "unexpected modal window");
  EXPECT_EQ(result, QDialog::Rejected);
}

TEST_F(ScriptedMessageServiceTest, PromptOfAnotherKindFails) {
  ScriptedMessageService script;
  script.expectInput(QStringLiteral("5"));
  EXPECT_NONFATAL_FAILURE(ui::information(QStringLiteral("Feito."), ui::captions::informacao()),
                          "the next expectation");
  EXPECT_EQ(script.pending(), 1);  // still waiting for its input box
  // A prompt of the wrong kind leaves the queue as it was, so the waiting expectation still
  // answers the right one. Using it up also keeps the script from reporting it when it is
  // destroyed.
  EXPECT_EQ(ui::inputBox(QStringLiteral("Markup"), QStringLiteral("Digite a porcentagem do aumento")), QStringLiteral("5"));
}

TEST_F(ScriptedMessageServiceTest, FailedChecksAreReported) {
  // One wrong check for each row; failure is a part of the expected report. The numbers in the
  // reports are button values: 0 for no default set, 1 for OK, 7 for No.
  struct Case {
    const char* name;
    std::function<void(ui::testing::Expectation&)> check;
    const char* failure;
  };
  const Case cases[] = {
      {"caption", [](auto& e) { e.caption(QStringLiteral("Aviso")); }, "caption should be \"Aviso\""},
      {"text", [](auto& e) { e.text(QStringLiteral("Outro texto")); }, "text should be \"Outro texto\""},
      {"contains", [](auto& e) { e.textContains(QStringLiteral("saldo")); }, "text should contain \"saldo\""},
      {"icon", [](auto& e) { e.icon(Icon::Error); }, "icon is warning, should be error"},
      {"default", [](auto& e) { e.defaultButton(Button::No); }, "default button is 0, should be 7"},
      {"buttons", [](auto& e) { e.buttons({Button::Yes, Button::No}); }, "offers the buttons 1, not the expected ones"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new script for each row, so that one row's expectation cannot answer the next row's
    // prompt.
    ScriptedMessageService script;
    c.check(script.expectMessage(Button::Ok));
    EXPECT_NONFATAL_FAILURE(ui::warning(QStringLiteral("Sem quantidade em estoque."), ui::captions::atencao()),
                            c.failure);
  }
}

TEST_F(ScriptedMessageServiceTest, AnswerThatIsNoButtonOfTheBoxFails) {
  ScriptedMessageService script;
  // A warning offers OK alone, so Yes, whose value is 6, could not have been pressed. The script
  // refuses such an answer even though no check was chained.
  script.expectMessage(Button::Yes);
  EXPECT_NONFATAL_FAILURE(ui::warning(QStringLiteral("Atenção!"), ui::captions::atencao()),
                          "the scripted answer 6 is not one of its buttons");
}

TEST_F(ScriptedMessageServiceTest, UnansweredExpectationFailsAtTheEnd) {
  // The inner braces end the script's life inside the checked statement: the report comes from its
  // destructor and would otherwise fall outside the macro.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedMessageService script;
        script.expectMessage(Button::Ok);
      },
      "expected message box was never opened (queued at");
  // On the heap so that verify() can be called and the destructor run as separate steps. verify()
  // reports what is left and empties the queue, so the destructor does not report it a second
  // time.
  auto* script = new ScriptedMessageService;
  script->expectModal(1);
  EXPECT_NONFATAL_FAILURE(script->verify(), "expected modal window was never opened");
  EXPECT_EQ(script->pending(), 0);
  delete script;  // nothing left to report
}

}  // namespace
