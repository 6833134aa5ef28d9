#pragma once
// The checks on the road from a product read to a new item: the entry check, the quantity and price
// checks and the fractional-quantity check of the unit.
#include <QString>

struct AmbienteItens;

class VerificacaoItem {
 public:
  explicit VerificacaoItem(AmbienteItens& a) : m_a(a) {}
  bool podeIncluirOuExcluirItem();
  bool validarQuantidadePrecoItem(const QString& codigo, const QString& descricao, double preco, double quantidade,
                                  const QString& unidade, const QString& cfop = QString());
  bool unidadePermiteFracionar(const QString& unidade);

 private:
  bool quantidadeReferenciada(int codigo, double quantidade);
  void focarCodigoNFe();
  AmbienteItens& m_a;
};
