#pragma once
// The item grids of both tabs and the price and quantity texts the whole screen uses.
#include <QString>

struct AmbienteItens;

class GradeItens {
 public:
  explicit GradeItens(AmbienteItens& a) : m_a(a) {}
  enum Coluna { Item = 0, Codigo, Descricao, Und, Quantd, Preco, Total, Status, CFOP, CST };
  // Appends the row of a new item to the grid of the active tab; answers its item number.
  int preencherGridDosProdutos(const QString& codigo, const QString& descricao, const QString& unidade,
                               const QString& quantidade, const QString& preco, const QString& cfop);
  void atualizarCFOPNaGrid(const QString& cfop, int linha);
  void atualizarCSTNaGrid(const QString& cst, int linha);
  QString retornarPrecoFormatado(const QString& preco) const;
  QString retornarQuantidadeFormatada(const QString& quantidade) const;
  // The active tab's grid emptied and refilled from the sale's items: the counter unless the station
  // has a fiscal printer, the NF-e tab only for a sales note.
  void recarregarGrade(bool notaDeVenda);

 private:
  int abaDaVenda() const;
  AmbienteItens& m_a;
};
