/*
 * Creates the first login of a database without users and, separately, gives an employee the
 * salesman's job. The person code ties the Pessoa, Funcionario and Senha rows together, while the
 * rights in Permissao hang on the upper-case user name. Input is checked before the transaction
 * opens; the rows are then written under one write lock, so an exception along the way reaches no
 * commit.
 */
#include "domain/schema/Codigos.h"
#include "domain/schema/PrimeiroUso.h"
#include "domain/schema/Servidor.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace esquema {

QStringList direitosDoAdministrador() {
  return {QStringLiteral("11"), QStringLiteral("22"), QStringLiteral("26"), QStringLiteral("40"), QStringLiteral("60"),
          QStringLiteral("111"), QStringLiteral("513"), QStringLiteral("514"), QStringLiteral("550"), QStringLiteral("612"),
          QStringLiteral("613"), QStringLiteral("614"), QStringLiteral("615"), QStringLiteral("616"), QStringLiteral("617"),
          QStringLiteral("627"), QStringLiteral("628"), QStringLiteral("629"), QStringLiteral("631"), QStringLiteral("632"),
          QStringLiteral("832"), QStringLiteral("834"), QStringLiteral("852")};
}

bool existeUsuario(db::Connection& c) { return c.query(QStringLiteral("SELECT COUNT(*) FROM Senha")).scalar().toInt() > 0; }

int criarPrimeiroAdministrador(db::Connection& c, const QString& nome, const QString& senha,
                               const std::function<QString(const QString&)>& cifrarSenha) {
  // Trimmed and upper-cased before the checks: a name of blanks counts as empty, and the limit of
  // 30 applies to the stored form, which can be longer than the typed one ("ß" becomes "SS").
  const QString usuario = nome.trimmed().toUpper();
  if (usuario.isEmpty()) throw std::invalid_argument("Informe o nome do usuário administrador.");
  if (usuario.size() > 30) throw std::invalid_argument("O nome do usuário deve ter no máximo 30 caracteres.");
  if (senha.isEmpty()) throw std::invalid_argument("Informe a senha do usuário administrador.");
  // The lock is taken before the user count, so the answer still holds when the rows are written.
  db::Transaction t(c, db::Lock::Write);
  if (existeUsuario(c)) throw std::invalid_argument("Já existe um usuário cadastrado neste banco de dados.");
  const int codigo = proximoCodigo(c, QStringLiteral("Pessoa"), QStringLiteral("cdPessoa"));
  auto p = c.query(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir, dsAtivo, dtCadastro) "
                                  "VALUES (:cd, :nome, 'U', 'F', 'S', :agora)"));
  p.bind(QStringLiteral("cd"), codigo).bind(QStringLiteral("nome"), usuario)
      .bind(QStringLiteral("agora"), dataHoraServidor(c)).exec();
  auto f = c.query(QStringLiteral("INSERT INTO Funcionario (cdPessoa, nmFuncionario) VALUES (:cd, :nome)"));
  f.bind(QStringLiteral("cd"), codigo).bind(QStringLiteral("nome"), usuario).exec();
  auto s = c.query(QStringLiteral("INSERT INTO Senha (dsNome, dsSenha, cdPessoa) VALUES (:nome, :senha, :cd)"));
  s.bind(QStringLiteral("nome"), usuario).bind(QStringLiteral("senha"), cifrarSenha(senha))
      .bind(QStringLiteral("cd"), codigo).exec();
  for (const QString& tag : direitosDoAdministrador()) {
    auto d = c.query(QStringLiteral("INSERT INTO Permissao (dsNome, nrTag, dsIncluir, dsAlterar, dsExcluir, "
                                    "dsVisualizar, dsImprimir, dsBaixa) VALUES (:nome, :tag, 'X', 'X', 'X', 'X', 'X', 'X')"));
    d.bind(QStringLiteral("nome"), usuario).bind(QStringLiteral("tag"), tag).exec();
  }
  t.commit();
  return codigo;
}

int cargoVendedor(db::Connection& c) {
  // MIN answers one row even when nothing matches, with NULL in it, hence the isNull test; with
  // several such jobs the lowest code wins.
  const auto achar = [&c] {
    return c.query(QStringLiteral("SELECT MIN(cdCargo) FROM Cargo WHERE UPPER(nmCargo) = 'VENDEDOR'")).scalar();
  };
  if (const QVariant v = achar(); !v.isNull()) return v.toInt();
  // An empty Cargo gives code 1, a highest code of 7 gives 8.
  c.exec(QStringLiteral("INSERT INTO Cargo (cdCargo, nmCargo) SELECT COALESCE(MAX(cdCargo), 0) + 1, 'VENDEDOR' FROM Cargo"));
  return achar().toInt();
}

void tornarVendedor(db::Connection& c, int cdPessoa) {
  db::Transaction t(c, db::Lock::Write);
  auto q = c.query(QStringLiteral("UPDATE Funcionario SET cdCargo = :cargo WHERE cdPessoa = :cd"));
  // cargoVendedor may insert the job, so it runs inside the transaction and is committed with the
  // update.
  q.bind(QStringLiteral("cargo"), cargoVendedor(c)).bind(QStringLiteral("cd"), cdPessoa).exec();
  t.commit();
}

}  // namespace esquema
