#pragma once
// Connection dialog: an SQLite file (the default, in the program folder) or a
// PostgreSQL server; yields a connection string of our form.
#include <QDialog>
#include <QString>

class QLineEdit;
class QRadioButton;
class QSpinBox;
class QPushButton;

class DialogoConexao : public QDialog {
  Q_OBJECT
 public:
  // semente: a connection string to start from (fields left empty are filled
  // with the defaults); pasta: the program folder for the default SQLite file.
  DialogoConexao(const QString& semente, const QString& pasta, QWidget* parent = nullptr);

  // The connection string of the fields as they are.
  QString connectionString() const;

  QRadioButton* opcaoSQLite() const { return m_sqlite; }
  QRadioButton* opcaoPostgres() const { return m_postgres; }
  QLineEdit* campoArquivo() const { return m_arquivo; }
  QLineEdit* campoServidor() const { return m_servidor; }
  QSpinBox* campoPorta() const { return m_porta; }
  QLineEdit* campoBanco() const { return m_banco; }
  QLineEdit* campoUsuario() const { return m_usuario; }
  QLineEdit* campoSenha() const { return m_senha; }

 private:
  void atualizarCampos();
  void escolherArquivo();
  QRadioButton* m_sqlite;
  QRadioButton* m_postgres;
  QLineEdit* m_arquivo;
  QPushButton* m_procurar;
  QLineEdit* m_servidor;
  QSpinBox* m_porta;
  QLineEdit* m_banco;
  QLineEdit* m_usuario;
  QLineEdit* m_senha;
};
