/*
 * Changes a user's password once the current one has been confirmed. Each edit of the new password
 * updates the strength bars. The save button checks the fields in screen order, passes the typed
 * passwords through m_cifrar and cuts each result to 6 characters. It then looks the current one
 * up with a Select and runs an update that repeats the same condition. A refusal or a database
 * error leaves the window open; a stored password hands the user name to the login window, when
 * there is one, and closes this window.
 */
#include "app/login/TFormAlteraSenha.h"

#include "platform/helpers/RotinasBanco.h"
#include "app/login/TFrmPedeSenha.h"
#include "platform/ui/ListLoaders.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {
QLineEdit *caixaSenha(QWidget *pai, const char *nome) {
  auto *e = new QLineEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  // The same length to which BtnMdImprimirClick cuts the transformed text.
  e->setMaxLength(6);
  e->setEchoMode(QLineEdit::Password);
  return e;
}
QLabel *barra(QWidget *pai, const char *nome) {
  auto *l = new QLabel(pai);
  l->setObjectName(QString::fromLatin1(nome));
  l->setFixedSize(40, 8);
  // Without this the label shows its parent's background, and the colour set by pintar would not
  // be seen.
  l->setAutoFillBackground(true);
  return l;
}
// palette() gives a read-only reference, so a copy is changed and set back; the other colour roles
// stay as they were.
void pintar(QLabel *l, const QColor &cor) {
  QPalette p = l->palette();
  p.setColor(QPalette::Window, cor);
  l->setPalette(p);
}
} // namespace

TFormAlteraSenha::TFormAlteraSenha(db::Connection &conexao, std::function<QString(const QString &)> cifrarSenha,
                                   TFrmPedeSenha *login, QWidget *parent)
    : QDialog(parent), m_conexao(conexao), m_cifrar(std::move(cifrarSenha)), m_login(login) {
  setObjectName(QStringLiteral("FormAlteraSenha"));
  setWindowTitle(QStringLiteral("Alterar Senha"));
  auto *forma = new QFormLayout(this);
  forma->addRow(new QLabel(QStringLiteral("Troca de Senha"), this));
  LblNomeCliente = new QLabel(NomeEmpresaConfiguracao(conexao), this);
  forma->addRow(LblNomeCliente);
  CbxFun = new QComboBox(this);
  CbxFun->setObjectName(QStringLiteral("CbxFun"));
  CbxFun->setEditable(true);
  QSqlQuery usuarios(conexao.database());
  usuarios.prepare(QStringLiteral("Select dsnome From Senha Order by dsnome "));
  PreencherListaDaConsulta(usuarios, CbxFun);
  // Filling the list can leave its first user selected; -1 also blanks the edit text, so saving
  // without a choice is refused.
  CbxFun->setCurrentIndex(-1);
  forma->addRow(QStringLiteral("Usuário"), CbxFun);
  EdtAtual = caixaSenha(this, "EdtAtual");
  forma->addRow(QStringLiteral("Senha atual"), EdtAtual);
  EdtNova = caixaSenha(this, "EdtNova");
  EdtNova->setToolTip(QStringLiteral("Para uma maior segurança, mesclar letras e números."));
  connect(EdtNova, &QLineEdit::textChanged, this, [this] { avaliarSenha(); });
  forma->addRow(QStringLiteral("Nova senha"), EdtNova);
  EdtConfirma = caixaSenha(this, "EdtConfirma");
  forma->addRow(QStringLiteral("Confirme a nova senha"), EdtConfirma);
  auto *barras = new QHBoxLayout;
  Image2 = barra(this, "Image2");
  Image3 = barra(this, "Image3");
  Image4 = barra(this, "Image4");
  lblSenha = new QLabel(this);
  lblSenha->setObjectName(QStringLiteral("lblSenha"));
  barras->addWidget(Image2);
  barras->addWidget(Image3);
  barras->addWidget(Image4);
  barras->addWidget(lblSenha);
  forma->addRow(barras);
  BtnMdImprimir = new QPushButton(QStringLiteral("&Salvar"), this);
  BtnMdImprimir->setObjectName(QStringLiteral("BtnMdImprimir"));
  connect(BtnMdImprimir, &QPushButton::clicked, this, [this] { BtnMdImprimirClick(); });
  forma->addRow(BtnMdImprimir);
  auto *sair = new QAction(QStringLiteral("Sair"), this);
  sair->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(sair, &QAction::triggered, this, &QDialog::reject);
  addAction(sair);
  // textChanged has not fired yet, so this first call sets the bars and the label for an empty
  // password.
  avaliarSenha();
}

// Length decides before content: "ab12" has 4 characters and gives 1 despite its mix. From 5
// characters on, one kind alone gives 2 ("abcde", "12345") and a mix gives 3 ("abc12"). Whatever
// is not a digit, a space included, counts as the other kind.
int TFormAlteraSenha::forcaDaSenha(const QString &senha) {
  const int n = int(senha.size());
  if (n == 0) return 0;
  if (n <= 4) return 1;
  bool digito = false, outro = false;
  for (const QChar ch : senha) (ch.isDigit() ? digito : outro) = true;
  return digito && outro ? 3 : 2;
}

void TFormAlteraSenha::avaliarSenha() {
  m_barra = forcaDaSenha(EdtNova->text());
  // Indexed directly by m_barra: a new level in forcaDaSenha needs its text here, or the read goes
  // past the table.
  static const char *textos[] = {"", "Fraca", "Média", "Forte"};
  lblSenha->setText(QString::fromUtf8(textos[m_barra]));
  const QColor vazia(Qt::transparent);
  // Just the bar of the current level is coloured. Level 3 shows green alone, not three filled
  // bars.
  pintar(Image2, m_barra == 1 ? QColor(Qt::red) : vazia);
  pintar(Image3, m_barra == 2 ? QColor(Qt::yellow) : vazia);
  pintar(Image4, m_barra == 3 ? QColor(Qt::green) : vazia);
}

// The result is false in every case, so a caller can warn, move the focus and leave in one return
// statement.
bool TFormAlteraSenha::recusar(const QString &texto, QWidget *foco) {
  ui::warning(texto, ui::captions::atencao());
  foco->setFocus();
  return false;
}

bool TFormAlteraSenha::BtnMdImprimirClick() {
  const QString usuario = CbxFun->currentText().trimmed();
  if (usuario.isEmpty()) return recusar(QStringLiteral("Selecione um usuário!"), CbxFun);
  if (EdtAtual->text().trimmed().isEmpty()) return recusar(QStringLiteral("Digite a senha atual!"), EdtAtual);
  if (EdtNova->text().trimmed().isEmpty()) return recusar(QStringLiteral("Digite a nova senha!"), EdtNova);
  if (EdtConfirma->text().trimmed().isEmpty()) return recusar(QStringLiteral("Digite novamente a nova senha!"), EdtConfirma);
  // Both new entries are compared in the form that is stored, not as typed. A text that m_cifrar
  // turns into nothing is refused as well, though its box is not empty.
  const QString nova = m_cifrar(EdtNova->text()).left(6);
  if (nova != m_cifrar(EdtConfirma->text()).left(6) || nova.isEmpty())
    return recusar(QStringLiteral("A nova senha difere da confirmação da senha ou não é uma senha válida!"), EdtNova);
  const QString atual = m_cifrar(EdtAtual->text()).left(6);
  try {
    db::Query confere = m_conexao.query(QStringLiteral("Select S.dsSenha From Senha S%1 Where S.dsnome = :DSNOME and "
                                                       "S.dsSenha = :DSSENHA ").arg(m_conexao.dialect().noLock()));
    confere.bind(QStringLiteral("DSNOME"), usuario).bind(QStringLiteral("DSSENHA"), atual).exec();
    const bool certa = confere.next();
    // Releases the Select before the update runs on the same connection.
    confere.finish();
    if (!certa) return recusar(QStringLiteral("A senha atual está incorreta!"), EdtAtual);
    // The old password is part of the condition, so a change made elsewhere since the Select
    // matches no row. rowsAffected is then 0 and the operator is told, instead of the other change
    // being overwritten.
    db::Query troca = m_conexao.query(
        QStringLiteral("update senha set dsSenha = :dsNovaSenha where dsNome = :dsNome and dsSenha = :dsSenhaAntiga"));
    troca.bind(QStringLiteral("dsNovaSenha"), nova)
        .bind(QStringLiteral("dsNome"), usuario)
        .bind(QStringLiteral("dsSenhaAntiga"), atual)
        .exec();
    if (troca.rowsAffected() < 1)
      return recusar(QStringLiteral("A senha não foi alterada: o usuário ou a senha atual mudaram. Tente novamente."), EdtAtual);
  } catch (const db::DbError &e) {
    // The old password is still the valid one: the window stays so the operator knows.
    ui::error(QStringLiteral("Não foi possível alterar a senha.\r\n") + e.databaseText(), ui::captions::erro());
    return false;
  }
  // The login pointer may be null, as it is by default.
  if (m_login) m_login->receberUsuario(usuario);
  accept();
  return true;
}
