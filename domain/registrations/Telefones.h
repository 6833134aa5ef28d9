#pragma once
// The telephones of one person (table Telefone). Each change runs in a transaction of its own; new
// codes come from the locked counter. Failures reach the caller as DbError.
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

struct TelefonePessoa {
  int codigo = 0;
  QString numero, ramal, tipo;
};

class Telefones {
 public:
  Telefones(db::Connection& c, int cdPessoa) : m_c(c), m_pessoa(cdPessoa) {}

  QList<TelefonePessoa> listar();  // by number
  int proximoCodigoSugerido();     // for display only
  int incluir(const TelefonePessoa& t);  // answers the new code
  void alterar(const TelefonePessoa& t);  // by code
  // Every telephone of the person with that number goes, not only the shown one.
  void excluirNumero(const QString& numero);

 private:
  db::Connection& m_c;
  int m_pessoa;
};
