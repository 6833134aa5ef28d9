#pragma once
// The release call for the counter's cancellations, discounts and price changes: the payment
// subsystem's release window opened with an action number and its caption.
#include <QString>
#include <functional>

#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

class LiberacaoSupervisor {
 public:
  // limparBalcao: clears the counter without asking (used when there is nothing to release).
  LiberacaoSupervisor(EstadoPrincipal& estado, ServicosPagamento& pagamento, std::function<int()> abaAtiva,
                      std::function<void()> limparBalcao);

  void subirTelaSenhaParaLibercao(int flag);

  // Caption of the window for the action on that tab; empty for actions that keep the window's own.
  static QString titulo(int acao, int aba);
  // Right the release window checks for the action; empty when none.
  static QString direito(int acao);

 private:
  EstadoPrincipal& m_estado;
  ServicosPagamento& m_pagamento;
  std::function<int()> m_abaAtiva;
  std::function<void()> m_limparBalcao;
};
