#pragma once
// The login as the program entry opens it over the main form: the main form's side of the login
// (enabling, status bar, tabs, closing) and the copy of what the login read into the main form's state
// and rights matrix.
#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/ServicosLogin.h"
#include "app/program/JanelaLogin.h"

class TPrincipal;

class TelaPrincipalLogin : public ITelaPrincipalLogin {
public:
  TelaPrincipalLogin(TPrincipal &principal, TConfiguracaoPrincipal &cfg) : m_p(principal), m_cfg(cfg) {}
  void habilitar(bool habilitada) override;
  void fecharAplicacao(int codigoSaida) override;
  void definirPainelStatus(int painel, const QString &texto) override;
  void ativarAbaNFC(bool balcao) override;
  void atribuirLogoMarca() override;
  void defaltCheckBox() override;
  void montarComboCST_CSOSN() override;
  void definirTamanhoCST(int caracteres) override;
  void mostrarIsencaoICMS(bool visivel) override;
  void habilitarEdicaoItens() override;
  // The sale recovery belongs to the sale screen: while it is missing, a mirror left behind is announced.
  void restaurarVendaPendente() override;
  void minimizar(bool minimizada) override;
  // After a login: the main form active, with the focus on the code field of its tab.
  void entregarAoOperador();

private:
  TPrincipal &m_p;
  TConfiguracaoPrincipal &m_cfg;
};

// Copies what the rest of the program reads of the login into the main form's state and the rights matrix.
// The login settings must outlive the main form's use of the rights matrix (they live as long as the login).
void copiarLoginParaPrincipal(TConfiguracaoPrincipal &cfg, TPrincipal &principal);
