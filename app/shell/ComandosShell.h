#pragma once
// The shell's own commands: the exit command, the switch between the tabs and the state
// tests that depend on the recipient window.
#include <functional>

#include "app/shell/VisaoShell.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

class ComandosShell {
 public:
  ComandosShell(EstadoPrincipal& estado, VisaoShell& visao, Servicos servicos);

  // True when the operator confirmed: the mirror files are gone and the program must end (code 0).
  bool sairDoSistema();
  // The menu command (F10): refused while a recipient is chosen.
  void alternarTipoNota();
  // The tab change handler: true when the switch stands; false when it was refused (the caller puts
  // the previous tab back). `defaltCheckBox` resets the NF-e options box.
  bool trocouDeAba(int anterior, const std::function<void()>& defaltCheckBox);
  // The three "Habilitar função" items: accepted only before the first item.
  bool podeHabilitarFuncao();
  // The counter's "[F2] Confirmar": nothing with no items; refused with a lot without stock.
  void confirmarBalcao();
  // The NF-e tab's "[F2] Confirmar": the same refusals, then the question of goods that move no stock
  // while "Alterar Estoque" (`alterarEstoque`) is ticked.
  void confirmarNFe(bool alterarEstoque);
  void rotinaEmDesenvolvimento();

  bool aNotaIsServico();
  bool isNotaDeVenda();

  static QString textoNotaEmAndamento();

 private:
  void recusarTroca(int aba, const QString& notaDoBalcao);
  bool semLoteNegativo();
  bool confirmarItensSemAlteracaoEstoque(bool alterarEstoque);
  EstadoPrincipal& m_estado;
  VisaoShell& m_visao;
  Servicos m_servicos;
};
