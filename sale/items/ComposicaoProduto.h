#pragma once
// Kits: a product assembled from others is sold as its components, priced so that together they cost
// what the kit costs, and its stock is what its components allow.
#include <QString>

struct AmbienteItens;
class MontagemItem;
class PrecoItem;
class RegrasItem;

class ComposicaoProduto {
 public:
  ComposicaoProduto(AmbienteItens& a, MontagemItem& m, PrecoItem& p, RegrasItem& r)
      : m_a(a), m_montagem(m), m_preco(p), m_regras(r) {}
  // True when the current product is a kit and its components were added.
  bool incluirComposicaoProduto(const QString& codigo, const QString& quantidade, const QString& localEntrega,
                                bool fidelidade, bool prevenda, const QString& preco);
  bool incluirItensDaComposicao(const QString& codigo, const QString& quantidade, const QString& localEntrega,
                                bool fidelidade, bool prevenda, const QString& preco);
  // `aba` 0 counter, 1 NF-e.
  bool verificarEstoqueProdutoComposto(const QString& codigo, int aba, const QString& quantidade);

 private:
  AmbienteItens& m_a;
  MontagemItem& m_montagem;
  PrecoItem& m_preco;
  RegrasItem& m_regras;
};
