/*
 * Holds a product as public data with no logic of its own. Numbers start at 0, flags at false, and
 * the related records hang on owning pointers that stay null until someone assigns them, so
 * readers must test each before use. TDOMProduto is the hub: the small structs are either its
 * parts or, like TIngredientes inside TFormula, parts of those. Nothing here recalculates or
 * cross-checks, so whoever changes one value must update the ones that depend on it.
 */
#pragma once
// The ERP's product with the small entities it refers to (unit, NCM, group, subgroup, tax rates,
// formula) and its supplier and manufacturer.
#include "domain/model/DOMPessoa.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

struct TGrupo {
  // Written out because the constructor below would otherwise suppress the default one.
  TGrupo() = default;
  TGrupo(int codigo_, const QString& nome_, bool dsAtivoVOSKComanda_)
      : codigo(codigo_), nome(nome_), dsAtivoVOSKComanda(dsAtivoVOSKComanda_) {}
  int codigo = 0;
  QString nome;
  bool dsAtivoVOSKComanda = false;
};

struct TSubgrupo {
  int codigo = 0;
  QString nome;
  // Repeats a group code that the product also reaches through Grupo; nothing here keeps the two
  // equal.
  int cdGrupo = 0;
};

struct TNcm {
  QString descricao;
  int codigo = 0;
  // Text, so that a code with a leading zero such as 01012100 stays whole; codigo is a separate
  // integer.
  QString ncm;
  double vlTaxa = 0;
  double nrPIS = 0;
  QString descPIS;
  double nrCOFINS = 0;
  QString CSTPIS;
  QString CSTCOFINS;
  QString CEST;
  int idCEST = 0;
  QString dsCodigoNaturezaReceita;
  QString MemoAdic;
  QString EX_IPI;
};

struct TUnidade {
  QString dsDescricaoUnidade;
  int numero = 0;
  bool fracionado = false;  // true: sold in whole quantities only
  QString unidade;
};

struct TAliquota {
  double nrReducao = 0;
  double vlValor = 0;
  QString dsFlag;
  double vlAliquotaReduzida = 0;
  QString dsCodTributacao;
};

// The values are written out so that reordering the names cannot change the numbers.
enum class TTipoComposicaoProduto { simples = 0, fabricado = 1, composto = 2 };

struct TIngredientes {
  int cdproduto = 0;
  QString nmProduto;
  QString dsReferencia;
  double quantidade = 0;
};

struct TFormula {
  static constexpr int MaximoIngredientes = 99;
  // Creates all 99 entries at once, so listaIngredientes.size() is 99 even for an empty formula;
  // to count ingredients, look at the entries.
  TFormula() : listaIngredientes(MaximoIngredientes) {}
  std::vector<TIngredientes> listaIngredientes;
};

class TDOMProduto {
 public:
  static std::unique_ptr<TDOMProduto> novo() { return std::make_unique<TDOMProduto>(); }
  // Virtual because dom::TItemPrevenda derives from this class and may be deleted through a base
  // pointer. Declaring it also removes the implicit move, and the unique_ptr members rule out
  // copying, so products are handed over by pointer.
  virtual ~TDOMProduto() = default;

  double nrQtdReal = 0;
  int cdProduto = 0;
  double nrQtdContab = 0;
  bool dsAtivo = false;
  TTipoComposicaoProduto tipoComposicao = TTipoComposicaoProduto::simples;
  double vlPreco = 0;
  QString descricao;
  QString referenciaFabrica;
  QString codigoBarras;
  std::unique_ptr<TUnidade> unidade;
  QString prateleira;
  QString descricaoNota;
  QString referenciaInterna;
  double vlPrecoNovo = 0;
  double vlAtacado = 0;
  double vlAtacadoNovo = 0;
  double ValorMarkupA = 0;
  double ValorMarkupV = 0;
  double ValorCompra = 0;
  double nrCustoFinal_v = 0;
  double nrCustoFinal_a = 0;
  // Independent of unidade->fracionado; setting one leaves the other as it was.
  bool isFracionado = false;
  QString especificacao;
  double margTeorica = 0;
  double vlCompra = 0;
  double nrOutrosImpostos = 0;
  double nrIcms = 0;
  double nrCustoFixo = 0;
  Currency nrCustoAquisicao;
  std::unique_ptr<TNcm> ncm;
  QString cst;
  Currency nrMargem;
  Currency nrMargemAtacado;
  QString dsSituacaoTributaria;
  // Assigning nrCustoFinal_v does not save the old figure here; the caller must store it before
  // overwriting.
  double nrCustoFinal_V_Antes = 0;
  double nrCustoFinal_A_Antes = 0;
  double nrIcmsVenda = 0;
  double MVAST = 0;
  double MVASTRET = 0;
  QString FlagMVAST;
  double nrRedIcmsCompra = 0;
  // A default QDateTime is invalid, so isValid() tells an unset date from a real one.
  QDateTime dtCompra;
  QDateTime dtCadastro;
  double nrIPI = 0;
  double nrIcmsSub = 0;
  QString dsCFOPD;
  QString dsCFOPF;
  QString dsCFOPEntF;
  QString dsCFOPEntD;
  double nrFrete = 0;
  double nrQtdMaxima = 0;
  double nrQtdMinima = 0;
  double nrPeso = 0;
  double nrPesoBruto = 0;
  QString dsEmbalagem;
  double vlCustoMedio = 0;
  int cdClassificacaoFiscal = 0;
  double DISTRED = 0;
  std::unique_ptr<TSubgrupo> Subgrupo;
  std::unique_ptr<TGrupo> Grupo;
  // These are the person-based types of the global namespace, not the light dom:: records with the
  // same names.
  std::unique_ptr<TFornecedor> Fornecedor;
  std::unique_ptr<TFabricante> Fabricante;
  double vlCustoAvulso = 0;
  double nrMargem_A_Antes = 0;
  double nrMarkup_V_Antes = 0;
  double vlCompra_Antes = 0;
  double nrMargem_V_Antes = 0;
  double nrMarkup_A_Antes = 0;
  QString dsPromocao;
  double AtacadoPromocao = 0;
  double PrecoPromocao = 0;
  QString dsOcultarLote;
  QDateTime dtFimPromocaoAtacado;
  QDateTime dtInicioPromocaoAtacado;
  QString dsPromocaoAtacado;
  QDateTime dtFimPromocao;
  QDateTime dtInicioPromocao;
  std::unique_ptr<TAliquota> aliquota;
  QString impressoraComanda;
  int codPedidoOnline = 0;
  QString flag;
  int cdImportacao = 0;
  std::unique_ptr<TAliquota> aliquotaIPI;
  double nrQtdAtacarejo = 0;
  int nrDiasValidade = 0;
  QString cEAN;
  std::unique_ptr<TFormula> formula;
  QString dsTIPO_ITEM;
  bool PesoVariado = false;
  QString dsIPPT;
  bool descontoItemOS = false;
  QString dsCaminho;
  QString codANP;
};
