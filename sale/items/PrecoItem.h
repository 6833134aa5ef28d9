#pragma once
// The price a product is entered at, the promotion test, and the operator's lowering of an entered
// item's price (right 617 or a supervisor, audit row).
#include <QString>

struct AmbienteItens;
class MontagemItem;

class PrecoItem {
 public:
  PrecoItem(AmbienteItens& a, MontagemItem& m) : m_a(a), m_montagem(m) {}
  // The entry price of the current product for the quantity; written to the active tab's price field.
  QString retornarPrecoDoProduto(double quantidade);
  bool produtoEmPromocao(int codigo);
  // The counter asks the price of each product for the companies that price at the till.
  bool pedirPrecoNaVenda() const;
  void pedirPrecoNFCe();
  // Customer key 13 sells up to 9 units at retail and above that at wholesale, on sale notes only.
  void definirPrecoVarejoAtacado(double quantidade);
  void Alterarvaloritem1Click();
  bool alterarPrecoUnitarioNFCe();
  // The number the next note of the active tab will take (read only).
  QString getNumeroNotaFiscal();

 private:
  void auditar(const QString& codigo, const QString& descricao, double valor);
  AmbienteItens& m_a;
  MontagemItem& m_montagem;
};
