#pragma once
// The delivery addresses of one recipient (table EnderecoEntrega). Each change runs in a transaction
// of its own; failures reach the caller as DbError with nothing written.
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

struct EnderecoEntregaPessoa {
  int id = 0;
  QString logradouro, complemento, cep, bairro, cidade, uf, cdMunicipio, numero, destinatario, email, fone,
      cpfCnpj, ie;
};

class EnderecosEntrega {
 public:
  EnderecosEntrega(db::Connection& c, int cdPessoa) : m_c(c), m_pessoa(cdPessoa) {}

  QList<EnderecoEntregaPessoa> listar();  // in the order they were registered
  int incluir(const EnderecoEntregaPessoa& e);  // answers the new id
  void alterar(const EnderecoEntregaPessoa& e);  // by id; the owner stays
  void excluir(int id);

 private:
  db::Connection& m_c;
  int m_pessoa;
};
