#pragma once
// The sale screen's item windows: each call creates its window, shows it modally through the
// message service and frees it.
#include "sale/dialogs/AmbienteJanelas.h"

class JanelasDaVenda : public JanelasItem {
 public:
  explicit JanelasDaVenda(AmbienteJanelas a) : m_a(std::move(a)) {}

  std::optional<QString> pedirQuantidade(const QString& atual) override;
  std::optional<QString> consultarProdutos() override;
  bool selecionarLotes(TItemNF& item) override;
  QString escolherCFOP(const QString& codigo, const QString& descricao, const QString& cst) override;
  void referenciarNotasConsignadas(const QString& codigo, const QString& descricao, int numero) override;
  void editarItem(const DadosEditorItem& dados, bool podeSalvar) override;
  std::optional<QString> calcularPrecoUnitario(const QString& quantidade, const QString& ipi) override;

  AmbienteJanelas& ambiente() { return m_a; }

 private:
  AmbienteJanelas m_a;
};
