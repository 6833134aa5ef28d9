#pragma once
// The stock check of a line: the quantity wanted, with what the note already holds of the product,
// against the product's real stock (a shortage refuses the line) and, for the issuers configured for
// it, against the fiscal stock (a shortage only warns).
#include "sale/items/ServicosItens.h"

struct AmbienteItens;

class EstoqueProduto : public EstoqueItem {
 public:
  // The CNPJs of the issuers whose fiscal stock is checked too.
  static constexpr const char* kRegraEstoqueFiscal = "estoqueFiscal";
  void usar(AmbienteItens& a) { m_a = &a; }
  // The current product must be the one of `codigoProduto`.
  bool verificarEstoque(int codigoProduto, double quantidade) override;

 private:
  bool aplicaNaNFe() const;
  AmbienteItens* m_a = nullptr;
};
