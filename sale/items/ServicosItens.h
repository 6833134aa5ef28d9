#pragma once
// What the item entry needs of its neighbours, one narrow interface each: the sale dialogs, the
// consumer identification, the tax engine and the rights. The shell passes the real ones in; the
// running program has placeholders only where a neighbour is not built yet.
#include <QString>

#include <optional>

class TItemNF;
struct DadosEditorItem;
struct EstadoPrincipal;
struct ProdutoAtual;

// The windows of the sale dialogs, one method per window, each giving the operator's answer.
class JanelasItem {
 public:
  virtual ~JanelasItem() = default;
  // "Multiplicar a quantidade  por:": the confirmed quantity text, nothing when cancelled.
  virtual std::optional<QString> pedirQuantidade(const QString& atual) = 0;
  // The product search; the code chosen, nothing when none.
  virtual std::optional<QString> consultarProdutos() = 0;
  // "Seleção de lote(s) do produto": adds the chosen lots to the item; false when none was chosen.
  virtual bool selecionarLotes(TItemNF& item) = 0;
  // "Selecione um CFOP para este item": the CFOP chosen, empty when none.
  virtual QString escolherCFOP(const QString& codigo, const QString& descricao, const QString& cst) = 0;
  // "Referenciamento notas consignadas", modal, for the item of that number.
  virtual void referenciarNotasConsignadas(const QString& codigo, const QString& descricao, int numero) = 0;
  // "Edição de item", modal, showing the line; `podeSalvar` enables its save button.
  virtual void editarItem(const DadosEditorItem& dados, bool podeSalvar) = 0;
  // "Calcula preço unitário" for the NF-e quantity and IPI rate shown: the unit price text, nothing
  // when cancelled.
  virtual std::optional<QString> calcularPrecoUnitario(const QString& quantidade, const QString& ipi) = 0;
};

// The consumer of a counter sale: true when a recipient is set afterwards.
class ConsumidorVenda {
 public:
  virtual ~ConsumidorVenda() = default;
  virtual bool identificarConsumidor(EstadoPrincipal& estado) = 0;
};

// The tax engine as the item entry calls it.
class ImpostosItem {
 public:
  virtual ~ImpostosItem() = default;
  // The CST of the product as an NFC-e takes it.
  virtual QString ajustarCSTParaNFCe(const QString& cst, const EstadoPrincipal& estado) = 0;
  // The CFOP of a new item of that product with that CST (the product's own CFOPs first).
  virtual QString definirCFOPDoItem(const QString& codigoProduto, const QString& cst, const EstadoPrincipal& estado) = 0;
  // A typed CFOP checked for the note (it shows its own refusal).
  virtual bool validarCFOPDoItem(const QString& cfop, bool notaDeEntrada, const QString& ufDestinatario,
                                 const EstadoPrincipal& estado) = 0;
  // The CST of a new item by the rules of the note, the recipient and the store (it may mark the item a
  // government purchase); its `_nomeGrupo`, `_CFOP` and `_NCM` are set.
  virtual QString definirCSTDoItem(TItemNF& item, EstadoPrincipal& estado) = 0;
  // The unit price grossed up by the ICMS agreement, so that the waived ICMS shows as a discount;
  // unchanged where the agreement does not apply.
  virtual double aplicarDescontoConvenioICMS(TItemNF& item, double preco, const EstadoPrincipal& estado) = 0;
  // The CST box left: too short a CST with a product code typed is refused (false: the box takes the
  // focus again); with "Gerar a GNRE" the MVA of the recipient is asked (the CFOP box becomes 6404); in
  // the DIFAL situation the ICMS box shows the interstate rate.
  virtual bool cbxCSTExit(EstadoPrincipal& estado, bool codigoDigitado) = 0;
  // Every tax of a new or changed item, in their order.
  virtual void calcularImpostos(TItemNF& item, const ProdutoAtual& produto, EstadoPrincipal& estado) = 0;
  // The note's totals over the items, with the note discount in percent.
  virtual void calcularTotais(EstadoPrincipal& estado, double pDesconto) = 0;
  // The rate of the IPI code in its table, 0 without a row.
  virtual double aliquotaIPIDaTabela(const QString& codigoIPI) = 0;
  // The FCP rate of that state, 0 without a row.
  virtual double aliquotaFCPUF(const QString& uf) = 0;
  // A total typed in the NF-e panel taking effect: the tax total summed again, a complementary note's
  // typed totals spread over its items, or the typed gross or net weight spread over the items.
  enum class TotalDigitado { Tributos, Complementar, PesoBruto, PesoLiquido };
  virtual void aplicarTotalDigitado(EstadoPrincipal& estado, TotalDigitado total) = 0;
  // Every item's taxes again with the note's discount in percent, then the totals with it.
  virtual void recalcularItens(EstadoPrincipal& estado, double pDesconto) = 0;
  // The interstate rate is proposed beside the destination FCP (a final non-contributor elsewhere).
  virtual bool habilitaEditFCP(const EstadoPrincipal& estado) = 0;
};

// The rights matrix of the login and the supervisor release.
class DireitosItem {
 public:
  virtual ~DireitosItem() = default;
  virtual bool temPermissao(const QString& tag) = 0;
  // Opens the release for the action; the release carries the action out.
  virtual void pedirLiberacao(int acao) = 0;
};

// The product stock check of a line (refuses with its own message).
class EstoqueItem {
 public:
  virtual ~EstoqueItem() = default;
  virtual bool verificarEstoque(int codigoProduto, double quantidade) = 0;
};
