/*
 * Keeps the phone numbers of one person, whose code is held by the object. Each write runs in a
 * transaction of its own, and a new phone takes its code from the counter inside that transaction.
 * The number is stored in nmTelefone and its type in dsTelefone.
 */
#include "domain/registrations/Telefones.h"

#include "domain/schema/Codigos.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

// The code as second sort key gives equal numbers a steady order.
QList<TelefonePessoa> Telefones::listar() {
  auto q = m_c.query(QStringLiteral("SELECT cdTelefone, nmTelefone, dsRamal, dsTelefone FROM Telefone "
                                    "WHERE cdPessoa = :cd ORDER BY nmTelefone, cdTelefone"));
  q.bind("cd", m_pessoa).exec();
  QList<TelefonePessoa> lista;
  while (q.next())
    lista.append({q.integer("cdTelefone"), q.text("nmTelefone"), q.text("dsRamal"), q.text("dsTelefone")});
  return lista;
}

// A preview taken without a lock; incluir draws the real code, which may differ. An empty table
// gives 1.
int Telefones::proximoCodigoSugerido() {
  return m_c.query(QStringLiteral("SELECT COALESCE(MAX(cdTelefone), 0) + 1 FROM Telefone")).scalar().toInt();
}

int Telefones::incluir(const TelefonePessoa& t) {
  db::Transaction tr(m_c, db::Lock::Write);
  const int codigo = esquema::proximoCodigo(m_c, QStringLiteral("Telefone"), QStringLiteral("cdTelefone"));
  auto q = m_c.query(QStringLiteral("INSERT INTO Telefone (nmTelefone, dsRamal, dsTelefone, cdPessoa, cdTelefone) "
                                    "VALUES (:tel, :ramal, :tipo, :cd, :cdTel)"));
  q.bind("tel", t.numero.trimmed()).bind("ramal", t.ramal).bind("tipo", t.tipo).bind("cd", m_pessoa)
      .bind("cdTel", codigo).exec();
  tr.commit();
  return codigo;
}

void Telefones::alterar(const TelefonePessoa& t) {
  db::Transaction tr(m_c, db::Lock::Write);
  auto q = m_c.query(QStringLiteral("UPDATE Telefone SET nmTelefone = :tel, dsRamal = :ramal, dsTelefone = :tipo "
                                    "WHERE cdTelefone = :codigo"));
  q.bind("tel", t.numero.trimmed()).bind("ramal", t.ramal).bind("tipo", t.tipo).bind("codigo", t.codigo).exec();
  tr.commit();
}

// Goes by number and not by code: if the person has the same number twice, both rows go, while
// another person's equal number stays.
void Telefones::excluirNumero(const QString& numero) {
  db::Transaction tr(m_c, db::Lock::Write);
  m_c.query(QStringLiteral("DELETE FROM Telefone WHERE nmTelefone = :tel AND cdPessoa = :cd"))
      .bind("tel", numero)
      .bind("cd", m_pessoa)
      .exec();
  tr.commit();
}
