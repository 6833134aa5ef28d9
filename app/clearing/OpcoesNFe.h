#pragma once
// The NF-e tab's options box: its reset to the defaults of the installation and the handlers
// of its boxes that ask for a supervisor or open other windows.
#include <QString>
#include <functional>

#include "app/clearing/VisaoLimpeza.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

class OpcoesNFe {
 public:
  // pedirPermissao(tag, title): the supervisor prompt; true when granted.
  OpcoesNFe(EstadoPrincipal& estado, VisaoLimpeza& visao, Servicos servicos,
            std::function<bool(const QString&, const QString&)> pedirPermissao);

  void defaltCheckBox();

  // Box handlers, run after the box changed.
  void gerarFinanceiroClicado();
  void alterarEstoqueClicado();
  void importacaoClicada();
  void habilitarIpiClicado();
  void gnreClicado();
  // The price decimals an import note put aside, back (nothing when none were).
  void restaurarCasasPreco();

 private:
  bool chaveCliente(const QString& nome) const;
  EstadoPrincipal& m_estado;
  VisaoLimpeza& m_visao;
  Servicos m_servicos;
  std::function<bool(const QString&, const QString&)> m_pedirPermissao;
};
