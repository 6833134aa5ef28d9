#pragma once
// What the item editor shows of one line: its controls' texts by control name and its lot rows.
// Filled from the grid's current row; writing edits back is the editor's own work.
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

struct AmbienteItens;
class PrecoItem;
class TItemNF;

struct DadosEditorItem {
  int numeroItem = 0;
  QHash<QString, QString> campos;  // control name -> text ("S"/"N" for the boxes)
  QList<QStringList> lotes;        // rows of SgLoteValidade, one empty row at the end
};

class PonteEditorItem {
 public:
  PonteEditorItem(AmbienteItens& a, PrecoItem& p) : m_a(a), m_preco(p) {}
  // For the grid of that tab with `linha` (item number) current; nothing for a cancelled or missing line.
  std::optional<DadosEditorItem> preencherFormEditarItemComItemSelecionado(int aba, int linha);
  // A double click on a row: the editor opens for it, its save button as the sale allows.
  void abrirEdicaoItem(int aba, int linha);

 private:
  AmbienteItens& m_a;
  PrecoItem& m_preco;
};
