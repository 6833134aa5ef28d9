/*
 * Tells whether a customer may be deleted, and removes its rows table by table. The check and the
 * deletion are separate calls and the deletion does not repeat the check, so the caller asks first
 * and goes on only with Nenhum.
 */
#include "domain/registrations/ExclusaoCliente.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

// Sales are counted first, so a customer with both sales and equipment is reported as Lancamentos.
ImpedimentoExclusao impedimentoExclusao(db::Connection& c, int codigo) {
  if (c.query(QStringLiteral("SELECT COUNT(*) FROM Lancto WHERE cdPessoa = :cd")).bind("cd", codigo).scalar().toInt() > 0)
    return ImpedimentoExclusao::Lancamentos;
  if (c.query(QStringLiteral("SELECT COUNT(*) FROM Objeto WHERE cdPessoa = :cd")).bind("cd", codigo).scalar().toInt() > 0)
    return ImpedimentoExclusao::Equipamentos;
  return ImpedimentoExclusao::Nenhum;
}

void excluirCliente(db::Connection& c, int codigo, bool juridica) {
  // The order matters: the rows that carry the person's code go first, and Pessoa, which they
  // refer to, goes last.
  static const char* const kComandos[] = {
      "DELETE FROM Orcamento WHERE cdCliente = :cd AND nrObjeto = 0",
      nullptr,  // the person kind shown
      "DELETE FROM Endereco WHERE cdPessoa = :cd",
      "DELETE FROM Telefone WHERE cdPessoa = :cd",
      "DELETE FROM PESSOA_ALT_SPED WHERE cdPessoa = :cd",
      "DELETE FROM Cliente WHERE cdPessoa = :cd",
      "DELETE FROM Pessoa WHERE cdPessoa = :cd",
  };
  db::Transaction t(c, db::Lock::Write);
  for (const char* sql : kComandos) {
    const QString texto = sql ? QString::fromLatin1(sql)
                              : juridica ? QStringLiteral("DELETE FROM P_Juridica WHERE cdPessoa = :cd")
                                         : QStringLiteral("DELETE FROM P_Fisica WHERE cdPessoa = :cd");
    c.query(texto).bind("cd", codigo).exec();
  }
  t.commit();
}
