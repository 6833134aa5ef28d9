#pragma once
// Cancelling an item of the sale on screen: right 612 or a supervisor on the counter, the row kept
// and marked, the totals recomputed and an audit row of who cancelled what.
#include <functional>

struct AmbienteItens;
class MontagemItem;
class PrecoItem;
class EspelhoItens;

class CancelamentoItem {
 public:
  // `abandonarVenda` clears the counter side without question (the last item was cancelled);
  // `semFinanceiro` tells a sale that creates no receivables.
  CancelamentoItem(AmbienteItens& a, MontagemItem& m, PrecoItem& p, EspelhoItens& espelho,
                   std::function<void()> abandonarVenda, std::function<bool()> semFinanceiro)
      : m_a(a), m_montagem(m), m_preco(p), m_espelho(espelho), m_abandonar(std::move(abandonarVenda)), m_semFinanceiro(std::move(semFinanceiro)) {}
  void excluirItemNFCe();
  void excluirItemNFE();
  void perguntarQualItemExcluir();
  bool cancelarItem(int numero);

 private:
  void comDireito(bool semPermissao);
  AmbienteItens& m_a;
  MontagemItem& m_montagem;
  PrecoItem& m_preco;
  EspelhoItens& m_espelho;
  std::function<void()> m_abandonar;
  std::function<bool()> m_semFinanceiro;
};
