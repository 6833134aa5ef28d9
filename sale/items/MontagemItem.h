#pragma once
// Every item reaches the sale here: the grid row, the item built (or merged) from the current
// product, its taxes, the note's totals; and the zero items of complement and credit notes.
#include <QString>

#include "platform/core/Currency.h"

struct AmbienteItens;
class GradeItens;
class VerificacaoItem;
class LoteItem;
class EspelhoItens;
class TItemNF;

struct DadosItem {
  QString codigoProduto, descricao, unidade, quantidade, precoUnitario, cstIcms, NCM, CFOP, lote;
  QString quantidadeZUMVI = QStringLiteral("0,00");
  bool itemDePrevenda = false;
  QString numeroItemPedido;
  bool itemComDesconto = true;
  Currency valorDescontoItem;
  QString localEntrega;
};

class MontagemItem {
 public:
  MontagemItem(AmbienteItens& a, GradeItens& grade, VerificacaoItem& verificacao, LoteItem& lotes, EspelhoItens& espelho)
      : m_a(a), m_grade(grade), m_verificacao(verificacao), m_lotes(lotes), m_espelho(espelho) {}
  // True when the entry check passed; whether the item was built is what the screen shows.
  bool setDadosItem(const DadosItem& d);
  bool instanciarItem(const DadosItem& d, int& posicao);
  void criarItemComplementar(const DadosItem& d, int numero);
  void criarItemCreditoICMS(const DadosItem& d, int numero);
  // The last building succeeded (read by the counter after setDadosItem).
  bool ultimoConstruido() const { return m_construido; }
  // Totals recomputed with the discount of the sale, and the subtotal shown.
  void recalcularTotais(double pDesconto);
  double descontoDosTotais() const;
  void mostrarSubtotal();
  // The items' mirror written again after an item changed in place.
  void espelharItens();

 private:
  void notaComplementarOuCredito(const DadosItem& d);
  void preencherItem(TItemNF& item, const DadosItem& d, bool novo);
  // The NF-e tab's own item data: the distributor's commission, the hospital codes, the order's item
  // number (asked when the store requires it and the document did not bring it).
  void preencherDadosNFe(TItemNF& item, const DadosItem& d, int itensDaNota);
  // The product's NCM text joins the note's messages once per NCM and text.
  void guardarMensagemNCM(const TItemNF& item);
  QString pedirNumeroItemPedido();
  void avisarCodigosNFCe(const TItemNF& item);
  AmbienteItens& m_a;
  GradeItens& m_grade;
  VerificacaoItem& m_verificacao;
  LoteItem& m_lotes;
  EspelhoItens& m_espelho;
  bool m_construido = false;
};
