#pragma once
// The steps that prepare the workstation once the user is known, in their fixed order: fiscal components
// and DANFE, certificate checks, tax-burden table, cash-register number, receipt printer and off-line
// resend, state rates, card-payment recovery, promotions, cash opening, status bar, screen adjustments and
// the recovery of an interrupted sale. The scale set-up runs earlier, before the user check.
#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/RecuperacaoTEF.h"
#include "app/login/ServicosLogin.h"
#include "platform/db/Connection.h"

#include <functional>

class ConfiguracaoVandrel;

struct AmbienteLogin {
  std::function<void(const QString &)> status;  // the login's status line, repainted
  std::function<void(const QString &)> marcar;  // appends a timed label to the start-up log
  RecuperacaoTEF::Ambiente tef;
  int limiteRespostaTefSegundos = 120;
};

class PreparacaoLogin {
public:
  PreparacaoLogin(db::Connection &conexao, TConfiguracaoPrincipal &cfg, const ServicosLogin &servicos,
                  const ConfiguracaoVandrel &ini, AmbienteLogin ambiente);

  // The scale, before the user check.
  void configurarBalanca();
  // Every step after the configuration row; false when the program must end (the main form was asked to
  // close). Exceptions of unguarded steps reach the caller.
  bool executar();

  void carregarAliquotasDoEstado();
  void aplicarAjustesDaEmpresa();

private:
  void configurarComponente(ComponenteFiscal c, const QString &nome);
  void configurarNFSe();
  void configurarLogoEDanfe();
  void configurarImpressora(bool componentes);
  void atualizarPromocoes();
  void falhaComponente(const QString &texto);

  db::Connection &m_conexao;
  TConfiguracaoPrincipal &m_cfg;
  const ServicosLogin &m_s;
  const ConfiguracaoVandrel &m_ini;
  AmbienteLogin m_amb;
};
