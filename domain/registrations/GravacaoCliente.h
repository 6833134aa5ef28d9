#pragma once
// The save of a customer: every row of one customer in one transaction on the given connection,
// its code drawn from the locked counter, the changes reported by the tax files recorded in
// PESSOA_ALT_SPED. A database failure rolls the whole save back and reaches the caller as DbError.
#include "domain/registrations/Cliente.h"
#include "platform/db/Connection.h"

#include <optional>

struct ClienteExistente {
  int codigo = 0;
  QString nome;
};

class GravacaoCliente {
 public:
  // usuario: the logged-in user's code; dataLogin: the server date read at login (dtAlteracao);
  // dataServidor: the server date of the history rows.
  GravacaoCliente(db::Connection& c, QString usuario, QDate dataLogin, QDate dataServidor);

  // Writes a new customer and answers its code (also left in d.codigo).
  int incluir(DadosCliente& d);
  // Rewrites the customer d.codigo; `antes` is what the fields held when the editing began.
  void alterar(const DadosCliente& d, const FotoSped& antes);

  // Another customer (not `codigo`) holding that CPF (physical) or CNPJ (juridical).
  static std::optional<ClienteExistente> documentoEmOutroCliente(db::Connection& c, bool juridica,
                                                                 const QString& documento, int codigo);
  static int proximoCodigoSugerido(db::Connection& c);  // for display only; the save draws its own

 private:
  void inserirPessoaFisicaOuJuridica(const DadosCliente& d);
  void gravarPessoa(const DadosCliente& d, bool novo);
  void gravarCliente(const DadosCliente& d, bool novo);
  void gravarEndereco(const DadosCliente& d, bool novo);
  void gravarHistorico(int codigo, const FotoSped& antes, const FotoSped& depois);

  db::Connection& m_c;
  QString m_usuario;
  QDate m_dataLogin, m_dataServidor;
};

// The customer as stored, for the record page; nothing when it is not a customer.
std::optional<DadosCliente> lerCliente(db::Connection& c, int codigo, bool contrato);
