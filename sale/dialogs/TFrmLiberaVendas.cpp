/*
 * Shows a customer's credit figures read-only and asks for a user name and password that can
 * release the sale. The opener calls preencher before showing the window, because the amount
 * stored there goes into the audit row. Enter in the password runs conferir, which scrambles the
 * text, checks the right through Vnd_PermissaoLiberarVenda and, when it is held, records the
 * release and accepts. The result is read afterwards from permissaoLiberada.
 */
#include "sale/dialogs/TFrmLiberaVendas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "domain/neg/Auditoria.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/EnterToTab.h"

// The answer is a count, so an unknown name, a wrong password and a missing right all give 0 and
// look the same. Nothing is caught here: an exception from the query reaches conferir, which
// reports it as an error and not as a refusal.
bool Vnd_PermissaoLiberarVenda(db::Connection& c, const QString& dsNome, const QString& dsSenha,
                               const QString& direito) {
  auto q = c.query(QStringLiteral(
      "SELECT COUNT(*) AS permissao FROM Senha S INNER JOIN Permissao P ON S.dsNome = P.dsNome "
      "WHERE UPPER(S.dsNome) = UPPER(:DSNOME) AND S.dsSenha = :DSSENHA AND P.nrTag = :TAG AND P.dsVisualizar = 'X'"));
  q.bind(QStringLiteral("DSNOME"), dsNome.left(50))
      .bind(QStringLiteral("DSSENHA"), dsSenha.left(50))
      .bind(QStringLiteral("TAG"), direito);
  return q.scalar().toInt() != 0;
}

TFrmLiberaVendas::TFrmLiberaVendas(db::Connection& conexao, LiberacaoDaVenda liberacao, QWidget* parent)
    : QDialog(parent), m_c(conexao), m_l(std::move(liberacao)) {
  ui::semEnterParaTab(*this);  // moves on or chooses on Enter by itself
  setObjectName(QStringLiteral("FrmLiberaVendas"));
  setWindowTitle(QStringLiteral("Restrições"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* g = new QGridLayout(this);
  int linha = 0;
  // Adds one read-only row and moves linha on, so the order of the calls is the order on screen.
  // It returns the caption label, which the last call keeps because its text is used in the audit
  // row.
  const auto valor = [&](QLineEdit*& e, const char* nome, const char* rotulo) {
    e = new QLineEdit(QStringLiteral("0,00"), this);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    // Keeps Tab from stopping on the figures.
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    auto* r = new QLabel(QString::fromUtf8(rotulo), this);
    g->addWidget(r, linha, 0);
    g->addWidget(e, linha++, 1);
    return r;
  };
  // The customer's name borrows the helper for amounts, so its right alignment and "0,00" are
  // undone below.
  valor(EdtCliente, "EdtCliente", "Destinatário");
  EdtCliente->setAlignment(Qt::AlignLeft);
  EdtCliente->clear();
  valor(EdtLimiteCredito, "EdtLimiteCredito", "Limite de crédito:");
  valor(EdtAVencer, "EdtAVencer", "Parcela(s) a vencer:");
  valor(EdtSaldoDevedor, "EdtSaldoDevedor", "Saldo devedor + Ch. pré-datado(s):");
  valor(EdtChPre, "EdtChPre", "Total em cheque(s) pré-datados:");
  valor(EdtChDevolvido, "EdtChDevolvido", "Total em cheque(s) devolvido(s):");
  valor(EdtParcelaAtraso, "EdtParcelaAtraso", "Parcela(s) em atraso: ");
  lblAFaturar = valor(EdtAFaturar, "EdtAFaturar", "Valor a faturar:");

  cbbUsuario = new QComboBox(this);
  cbbUsuario->setObjectName(QStringLiteral("cbbUsuario"));
  cbbUsuario->setEditable(true);
  cbbUsuario->setInsertPolicy(QComboBox::NoInsert);
  auto q = conexao.query(QStringLiteral("SELECT UPPER(dsNome) AS dsNome FROM Senha ORDER BY dsNome"));
  q.exec();
  while (q.next()) cbbUsuario->addItem(q.text(QStringLiteral("dsNome")));
  // On an editable combo this sets the text even when the name is not among the items.
  cbbUsuario->setCurrentText(m_l.usuarioLogado.toUpper());
  // A key may arrive at the combo or at its inner line edit, so both are watched and eventFilter
  // treats them as one field.
  cbbUsuario->installEventFilter(this);
  cbbUsuario->lineEdit()->installEventFilter(this);
  g->addWidget(new QLabel(QStringLiteral("Usuário"), this), linha, 0);
  g->addWidget(cbbUsuario, linha++, 1);
  EdtSenha = new QLineEdit(this);
  EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
  EdtSenha->setMaxLength(8);
  EdtSenha->setEchoMode(QLineEdit::Password);
  EdtSenha->setToolTip(QStringLiteral("Digite a senha e press. ENTER, ou press. ESC para retornar"));
  EdtSenha->installEventFilter(this);
  g->addWidget(new QLabel(QStringLiteral("Senha"), this), linha, 0);
  g->addWidget(EdtSenha, linha++, 1);
  g->addWidget(new QLabel(QStringLiteral("Pressione ESC para sair"), this), linha, 0, 1, 2);
  // The textEdited signal comes from typing only, so setEditText does not call this handler again.
  connect(cbbUsuario->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t != t.toUpper()) cbbUsuario->setEditText(t.toUpper());
  });
  // The user name is already filled in, so typing starts at the password.
  EdtSenha->setFocus();
}

void TFrmLiberaVendas::preencher(const Posicao& p) {
  EdtCliente->setText(p.cliente.toUpper());
  const auto mostrar = [](QLineEdit* e, Currency v) { e->setText(v.toString(2, false)); };
  mostrar(EdtLimiteCredito, p.limite);
  mostrar(EdtAVencer, p.aVencer);
  mostrar(EdtSaldoDevedor, p.saldoDevedor);
  mostrar(EdtChPre, p.chequesPre);
  mostrar(EdtChDevolvido, p.chequesDevolvidos);
  mostrar(EdtParcelaAtraso, p.emAtraso);
  mostrar(EdtAFaturar, p.aFaturar);
  // Kept as a value for the audit row, so the formatted text never has to be parsed back.
  m_aFaturar = p.aFaturar;
}

// Returning true consumes Enter and Esc, so QDialog's own handling of them does not run as well.
// Other keys pass through untouched.
bool TFrmLiberaVendas::eventFilter(QObject* o, QEvent* e) {
  const bool usuario = o == cbbUsuario || o == cbbUsuario->lineEdit();
  if ((o == EdtSenha || usuario) && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Escape) {
      m_liberada = false;
      reject();
      return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      if (o == EdtSenha)
        conferir();
      else
        EdtSenha->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Ends in one of three ways: released and closed, refused, or not checked because of an error.
// After the last two the window stays open with the password selected, so the next key typed
// replaces it.
void TFrmLiberaVendas::conferir() {
  try {
    // Only the first six characters of the scrambled text are compared with the stored value.
    // Without a scrambler the test below stops before any query and the release is refused.
    const QString senha = m_l.cifrarSenha ? m_l.cifrarSenha(EdtSenha->text()).left(6) : QString();
    if (m_l.cifrarSenha && Vnd_PermissaoLiberarVenda(m_c, cbbUsuario->currentText(), senha, m_l.direito)) {
      m_liberada = true;
      TAuditoria auditoria(m_c);
      // Set before registrar, so that the handler is in place when the row is written.
      auditoria.setAoFalhar([](const QString& texto) { ui::error(texto, ui::captions::erro()); });
      auditoria.registrar(QStringLiteral("Liberação de Vendas"), lblAFaturar->text(), QString(), m_aFaturar.toDouble(),
                          m_l.codigoUsuario, opcaoLog::desconto);
      accept();
      // Leaves before the refusal message below, which would otherwise follow a successful
      // release.
      return;
    }
  } catch (const std::exception& x) {
    // The check could not run: the window stays for another try or Esc.
    ui::error(QString::fromUtf8(x.what()), ui::captions::erro());
    EdtSenha->selectAll();
    EdtSenha->setFocus();
    return;
  }
  ui::information(QStringLiteral("Acesso Negado!"), ui::captions::informacao());
  EdtSenha->selectAll();
  EdtSenha->setFocus();
}
