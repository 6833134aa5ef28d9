#pragma once
// The registrations as the running program opens them: the customer registry behind the user's
// right to view customers, with the real rights test, audit, postal-code service and map.
#include "app/registrations/AmbienteCadastro.h"
#include "sale/state/Servicos.h"

#include <functional>

struct EstadoPrincipal;

class AberturaCadastros : public ServicoCadastros, public AmbienteCadastro {
 public:
  AberturaCadastros(db::Connection& conexao, ServicoAuditoria* auditoria);
  // The main form's state (user, company key) and the owner of the windows, once the form exists.
  void definirPrincipal(const EstadoPrincipal& estado, QWidget* dono);

  void subirTelaCadCliente() override;

  db::Connection& conexao() override { return m_c; }
  const ConfiguracaoCadastro& configuracao() override;
  bool validarAcesso(const QString& programa, const QString& tipo) override;
  void auditar(const QString& evento, int codigo) override;
  QDate dataServidor() override;
  bool clienteTemNFeNoMes(int codigo) override;
  std::optional<EnderecoDoCep> buscarCep(const QString& cep) override;
  void abrirMapa(const QUrl& endereco, QWidget* dono) override;

 private:
  db::Connection& m_c;
  const EstadoPrincipal* m_estado = nullptr;
  ServicoAuditoria* m_auditoria;
  QWidget* m_dono = nullptr;
  ConfiguracaoCadastro m_cfg;
};
