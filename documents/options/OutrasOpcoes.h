#pragma once
// What the other-options window reads and calls: the main form's sale state (the off-line flag,
// the note kept from the last emission, the cancelling operator), the login's values, the rights,
// the receivables and cash windows, the registrations, the audit and the entries still to come.
#include <QString>

#include <functional>

#include "sale/state/Servicos.h"

class DireitosDoPagamento;
class EntradasOutrasOpcoes;
class QWidget;
struct EstadoPrincipal;
namespace db {
class Connection;
}

// The login's values the window reads.
struct ContextoOpcoes {
  bool temTokenCSC = false;  // the workstation issues NFC-e
  QString vTipoNF;           // "0": notes printed on continuous forms
  bool ecfBloqueado = false; // the fiscal printer is blocked after the reduction Z
};

struct DependenciasOutrasOpcoes {
  db::Connection* conexao = nullptr;
  DireitosDoPagamento* direitos = nullptr;
  // The access check of the login's rights ("Acesso Negado!" shown on a refusal); true when granted.
  std::function<bool(const QString& codigo, const QString& tipo)> validarAcesso;
  ServicosRecebimentosCaixa* recebimentos = nullptr;
  ServicoCadastros* cadastros = nullptr;
  ServicoAuditoria* auditoria = nullptr;
  EntradasOutrasOpcoes* entradas = nullptr;
  std::function<EstadoPrincipal*()> estado;
  std::function<ContextoOpcoes()> contexto;
  // The emission's manual resending of the off-line NFC-e, with its own messages.
  std::function<void()> reenviarNFCeOffLine;
  // The second panel of the main form's status bar.
  std::function<QString()> lerStatus;
  std::function<void(const QString&)> escreverStatus;
  std::function<QWidget*()> dono;
};

// The main form's menu command: the window created, its off-line button captioned, shown modally, freed.
class OutrasOpcoes : public ServicosDocumentos {
 public:
  explicit OutrasOpcoes(DependenciasOutrasOpcoes d) : m_d(std::move(d)) {}
  void abrirOutrasOpcoes(bool offLineLigado) override;
  DependenciasOutrasOpcoes& dependencias() { return m_d; }

 private:
  DependenciasOutrasOpcoes m_d;
};
