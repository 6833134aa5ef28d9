/*
 * Reads and writes the delivery addresses of one person, taking columns and fields from a single
 * table that pairs them. The listing, the insert and the update walk that table both for their SQL
 * text and for moving the values, so the two stay in step. The person's code held by the object
 * selects the rows listed and owns the rows inserted, while updates and deletions go by the
 * address id. Each write commits its own transaction before it returns.
 */
#include "domain/registrations/EnderecosEntrega.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// Column and field, in the order the statements bind them.
struct ColunaEntrega {
  const char* nome;
  QString EnderecoEntregaPessoa::*campo;
};
// A column added here reaches the listing, the insert and the update together. The field must be a
// QString, and the name serves as SQL text, parameter name and result column alike.
constexpr ColunaEntrega kColunasEntrega[] = {
    {"nmLogradouro", &EnderecoEntregaPessoa::logradouro}, {"dsComplemento", &EnderecoEntregaPessoa::complemento},
    {"dsCep", &EnderecoEntregaPessoa::cep},               {"dsBairro", &EnderecoEntregaPessoa::bairro},
    {"dsCidade", &EnderecoEntregaPessoa::cidade},         {"cdMunicipio", &EnderecoEntregaPessoa::cdMunicipio},
    {"dsUF", &EnderecoEntregaPessoa::uf},                 {"nrNumero", &EnderecoEntregaPessoa::numero},
    {"nmDestinatario", &EnderecoEntregaPessoa::destinatario}, {"telefone", &EnderecoEntregaPessoa::fone},
    {"cpfCnpj", &EnderecoEntregaPessoa::cpfCnpj},         {"IE", &EnderecoEntregaPessoa::ie},
    {"dsEmail", &EnderecoEntregaPessoa::email},
};

// Covers only the columns of the table; the caller still binds cdPessoa or id.
void vincular(db::Query& q, const EnderecoEntregaPessoa& e) {
  for (const ColunaEntrega& c : kColunasEntrega) q.bind(c.nome, e.*c.campo);
}

}  // namespace

QList<EnderecoEntregaPessoa> EnderecosEntrega::listar() {
  QStringList colunas;
  for (const ColunaEntrega& c : kColunasEntrega) colunas << QStringLiteral("E.") + QLatin1String(c.nome);
  auto q = m_c.query(QStringLiteral("SELECT E.id, %1 FROM EnderecoEntrega E JOIN Pessoa P ON P.cdPessoa = E.cdPessoa "
                                    "WHERE E.cdPessoa = :cd ORDER BY E.id")
                         .arg(colunas.join(QStringLiteral(", "))));
  q.bind("cd", m_pessoa).exec();
  QList<EnderecoEntregaPessoa> lista;
  while (q.next()) {
    EnderecoEntregaPessoa e;
    e.id = q.integer("id");
    for (const ColunaEntrega& c : kColunasEntrega) e.*c.campo = q.text(QString::fromLatin1(c.nome)).trimmed();
    lista.append(e);
  }
  return lista;
}

int EnderecosEntrega::incluir(const EnderecoEntregaPessoa& e) {
  QStringList colunas, valores;
  for (const ColunaEntrega& c : kColunasEntrega) {
    colunas << QLatin1String(c.nome);
    valores << QStringLiteral(":") + QLatin1String(c.nome);
  }
  db::Transaction tr(m_c, db::Lock::Write);
  auto q = m_c.query(QStringLiteral("INSERT INTO EnderecoEntrega (cdPessoa, %1) VALUES (:cdPessoa, %2)")
                         .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
  q.bind("cdPessoa", m_pessoa);
  vincular(q, e);
  q.exec();
  // The new id is read back as this person's highest, inside the same transaction, which relies on
  // ids growing with each insert.
  const int id = m_c.query(QStringLiteral("SELECT MAX(id) FROM EnderecoEntrega WHERE cdPessoa = :cd"))
                     .bind("cd", m_pessoa)
                     .scalar()
                     .toInt();
  tr.commit();
  return id;
}

void EnderecosEntrega::alterar(const EnderecoEntregaPessoa& e) {
  QStringList pares;
  // arg() fills both marks with the same name, so dsCep gives "dsCep = :dsCep", the parameter that
  // vincular binds.
  for (const ColunaEntrega& c : kColunasEntrega) pares << QStringLiteral("%1 = :%1").arg(QLatin1String(c.nome));
  db::Transaction tr(m_c, db::Lock::Write);
  auto q = m_c.query(QStringLiteral("UPDATE EnderecoEntrega SET %1 WHERE id = :id").arg(pares.join(QStringLiteral(", "))));
  vincular(q, e);
  q.bind("id", e.id).exec();
  tr.commit();
}

void EnderecosEntrega::excluir(int id) {
  db::Transaction tr(m_c, db::Lock::Write);
  m_c.query(QStringLiteral("DELETE FROM EnderecoEntrega WHERE id = :id")).bind("id", id).exec();
  tr.commit();
}
