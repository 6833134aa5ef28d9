/*
 * Edits a connection string for either an SQLite file or a PostgreSQL server. The constructor
 * creates the widgets, fills them from the parsed seed and only then connects the change signals,
 * closing with one explicit check that sets the first enabled states. After that, switching the
 * driver or editing the file, server or database name runs the same check, which greys out the
 * other driver's fields and blocks OK while a needed field is blank. connectionString() reads the
 * widgets at the moment of the call, so it must be asked while the dialog still exists.
 */
#include "app/data/DialogoConexao.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"

namespace {
// Used when the seed is an SQLite one or names no port above zero.
constexpr int kPortaPadrao = 5432;
}

DialogoConexao::DialogoConexao(const QString& semente, const QString& pasta, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DialogoConexao"));
  setWindowTitle(QStringLiteral("Conexão com o banco de dados"));

  // Both radio buttons have the dialog as parent, so Qt makes them exclude each other without a
  // button group.
  m_sqlite = new QRadioButton(QStringLiteral("Banco local (arquivo SQLite)"), this);
  m_postgres = new QRadioButton(QStringLiteral("Servidor PostgreSQL"), this);
  m_arquivo = new QLineEdit(this);
  m_procurar = new QPushButton(QStringLiteral("Procurar..."), this);
  m_servidor = new QLineEdit(this);
  m_porta = new QSpinBox(this);
  // The range has to come before setValue: a spin box clamps to its range, and Qt's default top of
  // 99 would cut 5432 down to 99.
  m_porta->setRange(1, 65535);
  m_banco = new QLineEdit(this);
  m_usuario = new QLineEdit(this);
  m_senha = new QLineEdit(this);
  m_senha->setEchoMode(QLineEdit::Password);
  m_sqlite->setObjectName(QStringLiteral("rbSQLite"));
  m_postgres->setObjectName(QStringLiteral("rbPostgreSQL"));
  m_arquivo->setObjectName(QStringLiteral("edtArquivo"));
  m_servidor->setObjectName(QStringLiteral("edtServidor"));
  m_porta->setObjectName(QStringLiteral("edtPorta"));
  m_banco->setObjectName(QStringLiteral("edtBanco"));
  m_usuario->setObjectName(QStringLiteral("edtUsuario"));
  m_senha->setObjectName(QStringLiteral("edtSenha"));

  auto* linhaArquivo = new QHBoxLayout;
  linhaArquivo->addWidget(m_arquivo, 1);
  linhaArquivo->addWidget(m_procurar);
  auto* formLocal = new QFormLayout;
  formLocal->addRow(QStringLiteral("Arquivo:"), linhaArquivo);
  auto* formServidor = new QFormLayout;
  formServidor->addRow(QStringLiteral("Servidor:"), m_servidor);
  formServidor->addRow(QStringLiteral("Porta:"), m_porta);
  formServidor->addRow(QStringLiteral("Banco de dados:"), m_banco);
  formServidor->addRow(QStringLiteral("Usuário:"), m_usuario);
  formServidor->addRow(QStringLiteral("Senha:"), m_senha);

  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_sqlite);
  layout->addLayout(formLocal);
  layout->addWidget(m_postgres);
  layout->addLayout(formServidor);
  layout->addWidget(botoes);

  // Start from the seed; what it leaves empty gets the defaults.
  db::ConnectionString cs;
  // A seed that does not parse is not an error for the user: a default-built string takes its
  // place and the form opens with default values.
  try {
    cs = db::ConnectionString::parse(semente);
  } catch (const db::DbError&) {
    cs = db::ConnectionString();
  }
  const bool local = cs.driver() == db::Driver::SQLite;
  m_sqlite->setChecked(local);
  m_postgres->setChecked(!local);
  const QString padrao = QDir(pasta).filePath(QStringLiteral("quelvar.db"));
  // The database name means a path for SQLite and a name on the server for PostgreSQL, so it fills
  // only the field of its own driver. A PostgreSQL seed still leaves <pasta>/quelvar.db here,
  // ready if the user switches.
  m_arquivo->setText(local && !cs.database().isEmpty() ? cs.database() : padrao);
  m_servidor->setText(!local && !cs.server().isEmpty() ? cs.server() : QStringLiteral("localhost"));
  m_porta->setValue(!local && cs.port() > 0 ? cs.port() : kPortaPadrao);
  m_banco->setText(local ? QStringLiteral("quelvar") : cs.database());
  m_usuario->setText(local ? QString() : cs.user());
  m_senha->setText(local ? QString() : cs.password());

  const auto ok = botoes->button(QDialogButtonBox::Ok);
  // Blanks alone count as empty. User and password are not required, so OK stays available without
  // them.
  const auto validar = [this, ok] {
    atualizarCampos();
    ok->setEnabled(m_sqlite->isChecked() ? !m_arquivo->text().trimmed().isEmpty()
                                         : !m_servidor->text().trimmed().isEmpty() &&
                                               !m_banco->text().trimmed().isEmpty());
  };
  // One toggled connection covers both choices, since picking PostgreSQL unchecks this button.
  connect(m_sqlite, &QRadioButton::toggled, this, validar);
  connect(m_arquivo, &QLineEdit::textChanged, this, validar);
  connect(m_servidor, &QLineEdit::textChanged, this, validar);
  connect(m_banco, &QLineEdit::textChanged, this, validar);
  connect(m_procurar, &QPushButton::clicked, this, &DialogoConexao::escolherArquivo);
  // The values above were set before the signals were connected, so nothing has checked them yet.
  validar();
}

void DialogoConexao::atualizarCampos() {
  const bool local = m_sqlite->isChecked();
  m_arquivo->setEnabled(local);
  m_procurar->setEnabled(local);
  for (QWidget* w : {static_cast<QWidget*>(m_servidor), static_cast<QWidget*>(m_porta),
                     static_cast<QWidget*>(m_banco), static_cast<QWidget*>(m_usuario),
                     static_cast<QWidget*>(m_senha)})
    w->setEnabled(!local);
}

void DialogoConexao::escolherArquivo() {
  // A save dialog lets the user name a file that does not exist yet; an existing one is taken
  // without the overwrite question.
  const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Arquivo do banco de dados"), m_arquivo->text(),
                                                 QStringLiteral("Banco SQLite (*.db);;Todos os arquivos (*)"),
                                                 nullptr, QFileDialog::DontConfirmOverwrite);
  // Cancelling returns an empty name and keeps the field. A new name fires textChanged, which runs
  // the check again.
  if (!f.isEmpty()) m_arquivo->setText(f);
}

QString DialogoConexao::connectionString() const {
  if (m_sqlite->isChecked()) return db::ConnectionString::sqlite(m_arquivo->text().trimmed()).toString();
  // User and password go in untrimmed, as a space can be part of them.
  return db::ConnectionString::postgres(m_servidor->text().trimmed(), m_porta->value(), m_banco->text().trimmed(),
                                        m_usuario->text(), m_senha->text())
      .toString();
}
