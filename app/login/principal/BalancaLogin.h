#pragma once
// The counter scale as the login prepares it: the brand, port and speed of "Vandrel.ini" set on the
// program's scale component, whose port is opened once to prove it answers and closed again.
#include "app/login/ServicosLogin.h"
#include "platform/scale/FxBal.h"

class BalancaLogin : public IBalancaLogin {
public:
  explicit BalancaLogin(balanca::TFxBAL &componente) : m_bal(componente) {}
  // A speed that is no whole number throws std::invalid_argument (the login shows it).
  void configurarBalanca(const QString &marca, const QString &porta, const QString &velocidade) override;
  void abrirPorta() override;
  void fechaPorta() override;

private:
  balanca::TFxBAL &m_bal;
};
