#pragma once
// The other-options window in the running program: the main form's state and status bar, the
// login's values and its NF-e component for the off-line resending, the logged-in user's rights.
#include <QString>

#include <functional>

#include "app/program/EmissaoNoPrograma.h"
#include "documents/options/EntradasOpcoes.h"
#include "documents/options/OutrasOpcoes.h"

class TPrincipal;

class OutrasOpcoesNoPrograma {
 public:
  OutrasOpcoesNoPrograma(db::Connection& conexao, const Servicos& servicos, DireitosDoPagamento& direitos, QString pasta);
  ServicosDocumentos* documentos() { return &m_opcoes; }
  void definirPrincipal(TPrincipal& principal);
  void definirLogin(LoginDaEmissao login) { m_login = std::move(login); }

 private:
  ContextoOpcoes contexto() const;
  void reenviarNFCeOffLine();
  db::Connection& m_conexao;
  QString m_pasta;
  LoginDaEmissao m_login;
  EntradasOutrasOpcoes m_entradas;
  OutrasOpcoes m_opcoes;
};
