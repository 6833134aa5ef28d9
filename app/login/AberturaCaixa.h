#pragma once
// Cash opening at login: finds the operator's shift of the day and, when this register has no open shift
// for the operator, offers to open the cash with a change fund. The opening is recorded and its slip
// printed by the cash and printing services, only when the operator accepts.
#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/ServicosLogin.h"
#include "platform/db/Connection.h"

#include <functional>

struct ResultadoAberturaCaixa {
  bool oferecida = false;
  bool aceita = false;
  bool registrada = false;
  Currency valor;
};

// Sets cfg.vTurno. Throws (DbError, or std::runtime_error for an amount that is no number) to stop the login.
ResultadoAberturaCaixa verificarAberturaCaixa(db::Connection &conexao, TConfiguracaoPrincipal &cfg, ICaixaLogin &caixa,
                                              IImpressoraRecibo &impressora,
                                              const std::function<void(const QString &)> &status);

// The amount typed for the opening: blanks and "." removed, digits and commas kept; nothing when it is no
// number.
std::optional<Currency> lerValorAbertura(const QString &texto);
