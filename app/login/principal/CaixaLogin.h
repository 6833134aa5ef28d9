#pragma once
// The login's cash opening over the real cash movements, with the login's own values (the main
// form receives them only after the login ends).
#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/ServicosLogin.h"
#include "payment/cash/MovimentosCaixa.h"

struct EstadoPrincipal;

// The station and login values of a cash movement, from the login's settings.
ContextoCaixa contextoCaixaDoLogin(const TConfiguracaoPrincipal &cfg, bool isECF);

class CaixaLogin : public ICaixaLogin, public ComprovanteCaixa {
public:
  CaixaLogin(db::Connection &conexao, const TConfiguracaoPrincipal &cfg, const EstadoPrincipal &estado,
             IImpressoraRecibo &impressora);
  std::optional<QString> salvarSupSangAberturaCaixa(int tipo, Currency valor, const QString &codigoQuemAutorizou,
                                                    const QString &justificativa, int tipoSangria) override;
  void impressaoSuprimSangriaAbertura(const QString &titulo, const QString &rotuloValor, const QString &motivo,
                                      const QString &movimento, Currency valor) override;

private:
  IImpressoraRecibo &m_impressora;
  TCaixaMovimentos m_caixa;
};
