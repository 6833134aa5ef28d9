#pragma once
// Gives the main connection its connection string from ConfSQL.ini (section
// "BD", key "Path", scrambled), asking for one through the connection dialog
// when the file is missing, then connects. The screen side is a small view,
// so the steps run without the main form.
#include <QString>

#include <optional>

#include "platform/db/Connection.h"

class VisaoCriarIniSQL {
 public:
  enum class Icone { Aviso, Erro };
  virtual ~VisaoCriarIniSQL() = default;
  virtual void mensagem(const QString& texto, const QString& titulo, Icone icone) = 0;
  // The connection dialog seeded with a connection string; nothing when cancelled.
  virtual std::optional<QString> pedirConexao(const QString& semente) = 0;
};

class CriarIniSQL {
 public:
  // pasta: the program folder (with or without the trailing separator).
  CriarIniSQL(db::Connection& conexao, VisaoCriarIniSQL& visao, const QString& pasta);

  // True when the connection is open; false after the unreachable-database
  // message: the caller then ends the program at once.
  bool executar();

  QString arquivo() const;  // <pasta>/ConfSQL.ini
  // Seeded into the dialog when ConfSQL.ini is missing; a cancelled dialog stores it.
  static QString semente();

  static QString textoConfigure();        // "Configure a Conexão com o Banco SQL Server"
  static QString textoErroArquivo();      // the ini-file error
  static QString textoSemConexao();       // the unreachable-database message

 private:
  db::Connection& m_conexao;
  VisaoCriarIniSQL& m_visao;
  QString m_pasta;
};
