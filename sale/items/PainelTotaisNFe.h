#pragma once
// The NF-e totals panel: which fields are open for typing, how a field is normalised when left and
// what its typed value does to the totals; and zeroing PIS and COFINS of every item.
#include <QString>

struct AmbienteItens;
class MontagemItem;

class PainelTotaisNFe {
 public:
  PainelTotaisNFe(AmbienteItens& a, MontagemItem& m) : m_a(a), m_montagem(m) {}
  void liberarEdicaoTotaisNFE();
  void limpaTotaisNFE();
  // The field of that name was left: normalised, then applied.
  void saiuDoCampo(const QString& nome);
  void ZerarvalordoPiseCofinsdetodososprodutos1Click();
  // Decimals a panel or entry field keeps; -1 for a field that is not one of them.
  static int casasDoCampo(const QString& nome);

 private:
  void recalcularComDesconto();
  // The typed note percentage checked against the operator's rights and the limit, then applied.
  void EdtDescontoExit();
  AmbienteItens& m_a;
  MontagemItem& m_montagem;
};
