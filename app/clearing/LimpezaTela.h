#pragma once
// Clearing the sale screen after a sale, a failed emission or the operator's cancel.
#include <functional>

#include "app/clearing/VisaoLimpeza.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

class LimpezaTela {
 public:
  // defaltCheckBox: the options box reset; liberarSupervisor: the release call with an action.
  LimpezaTela(EstadoPrincipal& estado, VisaoLimpeza& visao, Servicos servicos, std::function<void()> defaltCheckBox,
              std::function<void(int)> liberarSupervisor);
  // The imported documents given back as the screen is cleared (the pre-sales' in-use marks).
  std::function<void()> liberarDocumentos;
  // The card sale of each imported pre-sale's comanda cancelled: only for a counter sale given up on screen.
  std::function<void()> cancelarComandas;
  // The comanda import opened on the cleared counter, for the issuer of that rule.
  std::function<void()> abrirVendaComanda;
  // The price decimals an import note put aside, back.
  std::function<void()> restaurarCasasPreco;

  enum Tela { Balcao = 1, NFe = 2, Ambas = 3 };
  // False when the operator answered No (nothing changed).
  bool cancelarTela(int tela, bool fazerPergunta, bool NfcCanceladaNaTela);
  // The operator's cancel command. Refused while card payments stay authorised.
  void cancelarLancamento();

  static QString textoCartoesAutorizados();

 private:
  bool cartoesAutorizados();
  bool cnpjNaRegra(const QString& regra) const;
  EstadoPrincipal& m_estado;
  VisaoLimpeza& m_visao;
  Servicos m_servicos;
  std::function<void()> m_defaltCheckBox;
  std::function<void(int)> m_liberarSupervisor;
};
