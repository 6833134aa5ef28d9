#pragma once
// The NF-e tab's entry panel: filled from the product read, its fields' handlers, the cost-price
// questions before the first item, and the add step when quantity or price is left.
#include <QString>

#include "sale/items/VisaoItens.h"

struct AmbienteItens;
struct ProdutoAtual;
class ComposicaoProduto;
class MontagemItem;
class PrecoItem;
class VerificacaoItem;

class RegrasItem;

class PainelItemNFe {
 public:
  PainelItemNFe(AmbienteItens& a, MontagemItem& m, VerificacaoItem& v, ComposicaoProduto& c, PrecoItem& p, RegrasItem& r)
      : m_a(a), m_montagem(m), m_verificacao(v), m_composicao(c), m_preco(p), m_regras(r) {}
  // `quantidadeDaEtiqueta`: a scale label left its quantity in the field.
  void preencherPainel(bool quantidadeDaEtiqueta);
  // A key in the quantity, price or CFOP field before its filter: Escape goes back to the code field
  // (the CFOP emptied), "x" or "+" in the quantity asks it. True when the key was taken.
  bool teclaNoCampo(CampoItem campo, QChar tecla);
  void EdtCodigoEnter();
  void EdtCodigoExit();
  void EdtCFOPEnter();
  void EdtCFOPExit();
  void EdtQtdExit();
  void EdtPrecoExit();
  // The CST box left: checked and applied by the tax engine; a supplier return of CST x10 opens the
  // IR box for the pauta price.
  void cbxCSTExit();
  bool adicionarItemNFe(const QString& codigo, const QString& unidade, bool fidelidade, const QString& preco,
                        const QString& quantidade, const QString& cfop);
  void perguntarAtualizarCustoEntrada();
  void perguntarPrecoDeCusto();
  void limparCamposItemNFE();
  // With the two-line DANFE the product's name goes before a note description that differs from it.
  static QString descricaoDoPainel(const ProdutoAtual& p, bool duasLinhas);

 private:
  bool notaDeEntrada() const;
  void propostasDoProduto();
  void fcpDoDestino();
  bool m_adicionando = false;  // a refusal moving the focus must not add again
  AmbienteItens& m_a;
  MontagemItem& m_montagem;
  VerificacaoItem& m_verificacao;
  ComposicaoProduto& m_composicao;
  PrecoItem& m_preco;
  RegrasItem& m_regras;
};
