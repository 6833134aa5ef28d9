/*
 * Asks for a user and password in a modal prompt and looks in the database for a matching user who
 * holds the requested right. The static entry point builds the prompt, runs it and reads the
 * result, which the check writes through references to the caller's variables. Enter in the
 * password box starts the check; a grant accepts the dialog, a refusal leaves it open for another
 * try, and a database error closes it and is rethrown once the modal loop has ended.
 */
#include "app/permissions/TfrmVerificarPermissao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "app/permissions/SenhaUsuario.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"

TfrmVerificarPermissao::TfrmVerificarPermissao(QWidget* owner, db::Connection& conexao, int& cdfuncionario,
                                               bool& temPermissao, const QString& vColuna, const QString& vTag,
                                               const QString& usuarioLogado)
    : QDialog(owner),
      m_conexao(conexao),
      m_cdfuncionario(cdfuncionario),
      m_temPermissao(temPermissao),
      m_vColuna(vColuna),
      m_vTag(vTag) {
  ui::semEnterParaTab(*this);  // moves on or chooses on Enter by itself
  setObjectName(QStringLiteral("frmVerificarPermissao"));
  setWindowTitle(QStringLiteral("Verificar Permissão"));
  // Cleared at once through the caller's reference, so each way out other than a successful check
  // leaves it false.
  m_temPermissao = false;

  cbbUsuario = new QComboBox(this);
  cbbUsuario->setObjectName(QStringLiteral("cbbUsuario"));
  cbbUsuario->setEditable(true);
  cbbUsuario->setToolTip(QStringLiteral("Selecione um usuário cadastrado no sistema"));
  EdtSenha = new QLineEdit(this);
  EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
  EdtSenha->setMaxLength(8);
  EdtSenha->setEchoMode(QLineEdit::Password);
  EdtSenha->setToolTip(QStringLiteral("Digite a senha e press. ENTER, ou press. ESC para retornar"));
  // Both boxes need the filter because they receive the keys first while they have the focus; the
  // window's own key handlers see only what the boxes pass on.
  EdtSenha->installEventFilter(this);
  cbbUsuario->installEventFilter(this);

  auto* grade = new QGridLayout(this);
  grade->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
  grade->addWidget(cbbUsuario, 0, 1);
  grade->addWidget(new QLabel(QStringLiteral("Senha"), this), 1, 0);
  grade->addWidget(EdtSenha, 1, 1);
  grade->addWidget(new QLabel(QStringLiteral("Pressione \"ESC\" para sair"), this), 2, 0, 1, 2);

  auto q = conexao.query(QStringLiteral("Select Upper( dsNome ) as dsNome From Senha Order by dsNome"));
  q.exec();
  while (q.next()) cbbUsuario->addItem(q.text(QStringLiteral("dsNome")));
  q.finish();
  // The box is editable, so a name missing from the list still appears as text. The upper-casing
  // handler is connected only afterwards, hence the explicit conversion here.
  cbbUsuario->setCurrentText(usuarioLogado.toUpper());
  connect(cbbUsuario, &QComboBox::editTextChanged, this, [this](const QString& t) {
    // Setting the text emits the signal again; the comparison ends that second round, because the
    // text is then already in upper case.
    if (t != t.toUpper()) cbbUsuario->setEditText(t.toUpper());
  });
}

void TfrmVerificarPermissao::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  // The base class would reject the dialog on the press. Swallowing it here leaves the closing to
  // the release, so the release does not land in the window underneath.
  if (e->key() == Qt::Key_Escape) return;  // closes on release
  QDialog::keyPressEvent(e);
}

void TfrmVerificarPermissao::keyReleaseEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyReleaseEvent(e);
}

bool TfrmVerificarPermissao::eventFilter(QObject* o, QEvent* e) {
  // The boxes keep the Esc release from the window: closed here, or Esc would not leave while typing.
  if ((o == EdtSenha || o == cbbUsuario) && e->type() == QEvent::KeyRelease &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  if (o == EdtSenha && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Lives until the check returns, so it also covers the "Acesso Negado" box shown from inside
      // it.
      ui::EnterToTabOff desligado;
      conferir();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Looks for one row that joins user, transformed password and right code. No row and a row without
// "X" end in the same refusal, so the message does not tell which part failed.
void TfrmVerificarPermissao::conferir() {
  try {
    auto q = m_conexao.query(QStringLiteral(
        "Select S.cdPessoa, P.dsVisualizar From Senha S INNER JOIN Permissao P ON S.dsNome = P.dsNome "
        "Where P.dsNome = :DSNOME and S.dsSenha = :DSSENHA and P.nrTag = :TAG"));
    q.bind(QStringLiteral("DSNOME"), cbbUsuario->currentText())
        .bind(QStringLiteral("DSSENHA"), CifrarSenhaUsuario(EdtSenha->text(), QStringLiteral("C")))
        .bind(QStringLiteral("TAG"), m_vTag)
        .exec();
    if (q.next() && q.text(QStringLiteral("dsVisualizar")) == QLatin1String("X")) {
      m_temPermissao = true;
      // Written only on a grant; after a refusal or Esc the caller's variable keeps the value it
      // came with.
      m_cdfuncionario = q.integer(QStringLiteral("cdPessoa"));
      q.finish();
      accept();
      return;
    }
  } catch (...) {
    // Kept instead of thrown on: this runs inside a Qt event handler, and an exception must not
    // travel through Qt's event loop.
    m_falha = std::current_exception();
    reject();
    return;
  }
  // The prompt stays open after a refusal, with the password selected so that typing replaces it.
  ui::warning(QStringLiteral("Acesso Negado"), QStringLiteral("Restrição de Acesso"));
  EdtSenha->selectAll();
  EdtSenha->setFocus();
}

bool TfrmVerificarPermissao::verificar(QWidget* owner, db::Connection& conexao, const QString& tag,
                                       const QString& titulo, const QString& usuarioLogado, int& cdfuncionario) {
  // Declared before the prompt, which holds a reference to it and so must be destroyed first.
  bool temPermissao = false;
  TfrmVerificarPermissao prompt(owner, conexao, cdfuncionario, temPermissao, QStringLiteral("V"), tag, usuarioLogado);
  prompt.setWindowTitle(titulo);
  prompt.EdtSenha->setFocus();
  ui::runModal(prompt);
  // The modal loop has ended here, so the failure can reach the caller as an ordinary exception.
  if (prompt.falha()) std::rethrow_exception(prompt.falha());
  return temPermissao;
}
