#pragma once
// What the item windows work on: the sale in progress, the main connection, the sale screen's
// fields and grids, the header window, the tax engine's CFOP check, the program folder and the
// scale. The shell fills it once; a missing neighbour is a null pointer or an empty function.
#include <QString>

#include <functional>
#include <optional>

#include "domain/model/ItemNF.h"
#include "sale/items/PonteEditorItem.h"
#include "sale/items/ServicosItens.h"
#include "sale/items/VisaoItens.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

namespace db {
class Connection;
}
namespace balanca {
class TFxBAL;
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

// The operator's rights as the note discount asks them (kind "V"), the supervisor release and the
// store's discount limit.
class DireitosNota {
 public:
  virtual ~DireitosNota() = default;
  virtual bool temPermissao(int tag) = 0;
  // The releasing user's code; nothing when the release was refused.
  virtual std::optional<int> liberar(int tag, const QString& titulo) = 0;
  virtual double percentualMaximoDesconto() = 0;
  virtual bool notaDeVenda() = 0;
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
  // The counter scale the login configured; none without a brand. The quantity dialog opens its
  // port before showing, reads it on its timer and closes it after.
  std::function<balanca::TFxBAL*()> balanca;
  // The item editor's fill routine for the grid row of that tab.
  std::function<std::optional<DadosEditorItem>(int aba, int linha)> preencherEditor;
  // The note totals of the taxes recomputed and shown.
  std::function<void()> calcularTotaisTributos;
  // The note totals recomputed with that discount percentage and shown.
  std::function<void(double)> calcularTotaisNF;
  // The tax engine's ICMS base of one item, from its line total after discount or before it.
  std::function<double(const TItemNF& item, bool calculoPeloPrecoTotal)> baseCalculoICMS;
  DireitosNota* direitos = nullptr;
  // A note discount percentage applied: the items' prices, their DIFAL and the note's totals.
  std::function<void(double)> aplicarDescontoNota;
  // The sale screen's cancellation of the item of that number (its rules and audit row).
  std::function<bool(int numero)> cancelarItem;
  // The additional-data text built again on its next opening.
  std::function<void()> limparMemoFormularioObservacao;

  bool balcao() const { return visao.abaDaVenda() == EstadoPrincipal::AbaNFC; }
  int natureza() const { return dialogos && dialogos->janelaDestinatarioExiste() ? dialogos->naturezaOperacao() : -1; }
  bool cabecalhoExiste() const { return dialogos && dialogos->janelaDestinatarioExiste(); }
};
