#pragma once
// The sale commands whose windows live here, taken before the tax engine's commands: the ICMS
// base discount of the CST x20 items. Until the windows' neighbours are set (the main form is
// built after the commands), and for every other command, the one given runs.
#include "sale/dialogs/AmbienteJanelas.h"
#include "sale/state/Servicos.h"

class ComandosJanelasVenda : public ComandosVenda {
 public:
  explicit ComandosJanelasVenda(ComandosVenda& outros) : m_outros(outros) {}
  void usar(AmbienteJanelas* a) { m_a = a; }

  void executar(ComandoVenda comando, EstadoPrincipal& estado) override;
  void excluirArquivosEspelho() override { m_outros.excluirArquivosEspelho(); }

 private:
  ComandosVenda& m_outros;
  AmbienteJanelas* m_a = nullptr;
};
