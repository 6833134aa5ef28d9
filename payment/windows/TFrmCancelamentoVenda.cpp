/*
 * Asks for a user and password and, once the database confirms the right tied to the action code
 * in m_flag, runs that action through the AcoesDaLiberacao object. The event filter is the
 * entrance: Enter in the password box leads to liberar(), Esc to reject(). verificarPermissao()
 * must succeed first, because it also stores the operator code that some actions receive. Closing
 * by success and closing by abandonment share m_fechando, which decides whether anything is still
 * to be undone.
 */
#include "payment/windows/TFrmCancelamentoVenda.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"

TFrmCancelamentoVenda::TFrmCancelamentoVenda(QWidget* owner, db::Connection& conexao, AcoesDaLiberacao& acoes,
                                             int vflagSenha, const QString& titulo)
    : QDialog(owner), m_conexao(conexao), m_acoes(acoes), m_flag(vflagSenha) {
  setObjectName(QStringLiteral("FrmCancelamentoVenda"));
  setWindowTitle(titulo);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  cbbUsuario = new QComboBox(this);
  cbbUsuario->setObjectName(QStringLiteral("cbbUsuario"));
  cbbUsuario->setEditable(true);
  cbbUsuario->setToolTip(QStringLiteral("Selecione um usuário cadastrado no sistema"));
  installKeyFilter(cbbUsuario, BloquearDigitos);
  EdtSenha = new QLineEdit(this);
  EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
  EdtSenha->setMaxLength(8);
  EdtSenha->setEchoMode(QLineEdit::Password);
  EdtSenha->setToolTip(QStringLiteral("Digite a senha e press. ENTER, ou press. ESC para retornar"));
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
  g->addWidget(cbbUsuario, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Senha"), this), 1, 0);
  g->addWidget(EdtSenha, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Pressione \"ESC\" para sair"), this), 2, 0, 1, 2);
  EdtSenha->installEventFilter(this);
  cbbUsuario->installEventFilter(this);

  db::Query q(conexao, QStringLiteral("select Upper( dsNome ) as dsNome from Senha order by dsNome"));
  q.exec();
  while (q.next()) cbbUsuario->addItem(q.text(QStringLiteral("dsNome")));
  q.finish();
  // The combo is editable, so the logged-in name is shown even when it is not among the items just
  // loaded.
  cbbUsuario->setCurrentText(acoes.nomeUsuarioLogado().toUpper());
  EdtSenha->setFocus();
}

// The sale discount and the item discount share rights: 0 and 8 ask for 613, 5 and 9 for 615.
// Cancelling the note (1) and excluding an item (3) share 612.
QString TFrmCancelamentoVenda::direito(int acao) {
  switch (acao) {
    case 0: case 8: return QStringLiteral("613");
    case 1: case 3: return QStringLiteral("612");
    case 5: case 9: return QStringLiteral("615");
    case 7: return QStringLiteral("852");
    case 10: return QStringLiteral("631");
    case 11: return QStringLiteral("617");
    case 12: return QStringLiteral("632");
    default: return QString();
  }
}

bool TFrmCancelamentoVenda::eventFilter(QObject* o, QEvent* e) {
  if ((o == EdtSenha || o == cbbUsuario) && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Escape) {
      reject();
      // Consumed here, since QDialog has its own Esc handling that also ends in reject().
      return true;
    }
    if (o == EdtSenha && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      // The object lives to the end of this block, so it covers all of liberar(), including the
      // refusal message and the action that is run.
      ui::EnterToTabOff desligado;
      liberar();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

bool TFrmCancelamentoVenda::verificarPermissao() {
  // Only the first six characters of the stored form take part, as the ERP keeps them.
  const QString k = m_acoes.cifrarSenha(EdtSenha->text()).left(6);
  // A row comes back only if name and password match in Senha and the same name has an entry for
  // the tag in Permissao.
  db::Query q(m_conexao, QStringLiteral(
      "select S.cdPessoa, P.dsVisualizar from Senha S inner join Permissao P on S.dsNome = P.dsNome "
      "where P.dsNome = :DSNOME and S.dsSenha = :DSSENHA and P.nrTag = :TAG"));
  q.bind(QStringLiteral("DSNOME"), cbbUsuario->currentText())
      .bind(QStringLiteral("DSSENHA"), k)
      .bind(QStringLiteral("TAG"), direito(m_flag))
      .exec();
  // The entry must also hold "X". A wrong password, an unknown user and a missing right therefore
  // end in the same message.
  if (q.next() && q.text(QStringLiteral("dsVisualizar")) == QLatin1String("X")) {
    cdOperadorCancelamento = q.integer(QStringLiteral("cdPessoa"));
    return true;
  }
  q.finish();
  ui::warning(QStringLiteral("Acesso Negado"), QStringLiteral("Restrição de Acesso"));
  EdtSenha->selectAll();
  EdtSenha->setFocus();
  return false;
}

void TFrmCancelamentoVenda::liberar() {
  if (!verificarPermissao()) {
    // The third refusal brings m_recusas to 3 and goes through reject(), so the typed entry is
    // undone as well.
    if (++m_recusas >= kTentativas) reject();
    return;
  }
  // Set before accept(), so that a later reject() only closes and does not undo an action already
  // released.
  m_fechando = true;
  accept();
  switch (m_flag) {
    case 0: case 5:
      m_acoes.descontoDaVenda(m_flag == 5, cdOperadorCancelamento);
      return m_acoes.voltarAoCodigo();
    case 1:
      m_acoes.cancelarNotaNaTela(cdOperadorCancelamento);
      return m_acoes.voltarAoCodigo();
    case 3:
      m_acoes.excluirItem();
      return m_acoes.voltarAoCodigo();
    case 7: return m_acoes.pagarEmTransferencia();
    case 11:
      m_acoes.alterarPrecoUnitario();
      return m_acoes.voltarAoCodigo();
    case 12: return m_acoes.desbloquearComanda();
    default: return;  // 8, 9, 10: the item discount typed stays
  }
}

// The first call closes and then undoes; with m_fechando already set, only the closing is left.
void TFrmCancelamentoVenda::reject() {
  if (m_fechando) return QDialog::reject();
  m_fechando = true;
  QDialog::reject();
  abandonar();
}

// Actions 7, 11 and 12 reach the default, with nothing to call back.
void TFrmCancelamentoVenda::abandonar() {
  switch (m_flag) {
    case 0: case 5: return m_acoes.desfazerDescontoDaVenda();
    case 1: case 3: return m_acoes.voltarAoCodigo();
    case 8: case 9: case 10: return m_acoes.desfazerDescontoDoItem();
    default: return;
  }
}
