#pragma once
// What the item windows work on: the sale in progress, the main connection, the sale screen's
// fields and grids, the header window, the tax engine's CFOP check, the program folder and the
// scale. The shell fills it once; a missing neighbour is a null pointer or an empty function.
#include <QString>

#include <functional>
#include <optional>

#include "sale/items/PonteEditorItem.h"
#include "sale/items/ServicosItens.h"
#include "sale/items/VisaoItens.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

namespace db {
class Connection;
}

// The current row of the item grid of a tab, for the editor's navigation: row n is item line n, and
// the count is that of a grid with a title row and one empty row after the last item (items + 2).
class NavegacaoGrade {
 public:
  virtual ~NavegacaoGrade() = default;
  virtual int linhaAtual(int aba) const = 0;
  virtual int totalDeLinhas(int aba) const = 0;
  virtual void selecionarLinha(int aba, int linha) = 0;
};

struct AmbienteJanelas {
  AmbienteJanelas(EstadoPrincipal& e, db::Connection& c, VisaoItens& v) : estado(e), conexao(c), visao(v) {}

  EstadoPrincipal& estado;
  db::Connection& conexao;
  VisaoItens& visao;
  ServicosDialogos* dialogos = nullptr;
  ImpostosItem* impostos = nullptr;
  NavegacaoGrade* grade = nullptr;
  QString pasta;  // the program folder, with Vandrel.ini
  // The weight read from the scale as text; empty when the sale screen has no scale.
  std::function<QString()> lerPeso;
  // The item editor's fill routine for the grid row of that tab.
  std::function<std::optional<DadosEditorItem>(int aba, int linha)> preencherEditor;
  // The note totals of the taxes recomputed and shown.
  std::function<void()> calcularTotaisTributos;
  // The note totals recomputed with that discount percentage and shown.
  std::function<void(double)> calcularTotaisNF;
  // The additional-data text built again on its next opening.
  std::function<void()> limparMemoFormularioObservacao;

  bool balcao() const { return visao.abaDaVenda() == EstadoPrincipal::AbaNFC; }
  int natureza() const { return dialogos && dialogos->janelaDestinatarioExiste() ? dialogos->naturezaOperacao() : -1; }
  bool cabecalhoExiste() const { return dialogos && dialogos->janelaDestinatarioExiste(); }
};
