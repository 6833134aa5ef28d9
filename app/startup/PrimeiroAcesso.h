#pragma once
// First start on a database without users: the first administrator's name and password are asked
// of whoever installs the program (never built in), then whether to fill a sample company. The
// user and the sample data are written in one transaction, so a cancel or a failure leaves none.
#include <QString>

#include <functional>

namespace db {
class Connection;
}

class PrimeiroAcesso {
 public:
  using CifrarSenha = std::function<QString(const QString&)>;
  // Without a transform, the login's password transform of the installation.
  explicit PrimeiroAcesso(db::Connection& c, CifrarSenha cifrarSenha = {});

  // True when the database has a user (already, or created now); false when the user cancelled,
  // after saying the program ends.
  bool executar();

  static QString titulo();  // "Primeiro acesso"
  static QString textoDemonstracao();
  static QString textoCancelado();
  static QString textoSenhasDiferentes();

 private:
  enum class Senha { Digitada, Repetir, Cancelada };
  Senha pedirSenha(QString& senha);
  bool cancelar();

  db::Connection& m_c;
  CifrarSenha m_cifrar;
};
