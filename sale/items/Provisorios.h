#pragma once
// What the running program uses where a neighbour of the item entry is not in the tree yet: the
// sale-dialog windows tell the operator they are not available; the counter's consumer is the
// unidentified consumer an NFC-e allows.
#include "sale/items/ServicosItens.h"

class JanelasItemIndisponiveis : public JanelasItem {
 public:
  static QString texto(const QString& janela);
  std::optional<QString> pedirQuantidade(const QString& atual) override;
  std::optional<QString> consultarProdutos() override;
  bool selecionarLotes(TItemNF& item) override;
  QString escolherCFOP(const QString& codigo, const QString& descricao, const QString& cst) override;
  void referenciarNotasConsignadas(const QString& codigo, const QString& descricao, int numero) override;
  void editarItem(const DadosEditorItem& dados, bool podeSalvar) override;
  std::optional<QString> calcularPrecoUnitario(const QString& quantidade, const QString& ipi) override;
};

class ConsumidorNaoIdentificado : public ConsumidorVenda {
 public:
  bool identificarConsumidor(EstadoPrincipal& estado) override;
};
