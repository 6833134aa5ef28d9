#pragma once
// Small entities of the ERP's vocabulary (pre-sales of the data layer, price changes, delivery,
// health-care and kitchen records). Three share a name with another class, hence the namespace.
#include "domain/model/DOMPessoa.h"
#include "domain/model/DOMProduto.h"
#include "domain/model/Lista.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace dom {

struct TAmbiente {
  QString descricao;
  int codigo = 0;
};

class TItemPrevenda : public TDOMProduto {
 public:
  double precoVenda = 0;
  double quantidade = 0;
  Currency fatorConversao;
  QString lote;
  QString tipoForro;
  QString cfop;
  bool cancelado = false;
  std::unique_ptr<TAmbiente> ambiente;
  double precoBruto = 0;
  Currency SubTotal;
  int cdFabricanteLote = 0;
  bool itemLinhaDestacada = false;
  bool Promocao_desconto_Item = false;
  bool itemPromocao = false;
  QString localEntrega;
};

// The pre-sale of the data layer (the sale screen has its own record of the same name).
struct TPrevenda {
  double descontoPercentual = 0;
  int numeroPrevenda = 0;
  QDateTime dataEmissao;
  bool prevendaAberta = false;
  QString codigoFormaPagamento;
  QString observacao;
  bool isOrcamento = false;
  std::unique_ptr<TCliente> Cliente;
  std::unique_ptr<TFuncionario> vendedor;
  int codigoDaLista = 0;
  int codigoDoProfissional = 0;
  int nrOrcamentoDia = 0;
  int simplesRemessa = 0;
  QString emUso;
  QString dsImpresso;
  QString turno;
  QString cdLista;
  QString tipoForracao;
  bool conferida = false;
  bool isAlteracao = false;
  std::unique_ptr<TFuncionario> Autorizador;
  int cdImportacao = 0;
  bool dsVendaWeb = false;
  QString dsReferencia;
  QString isDescontoOculto;
  Currency vlTaxaEntrega;
  QString parcelasCartao;
  Currency vlValor;
  Lista<TItemPrevenda> itens;
};

class TTransportador : public TPessoa {
 public:
  QString nmTransportador;
  int codigo = 0;  // the transporter's own code, apart from the person's
};

struct TPessoaDelivery {
  int codigo = 0;
  QString nome;
};

struct TDOMProdutoDelivery {
  int cdProduto = 0;
  QString descricao;
  double vlPreco = 0;
  double vlAtacado = 0;
  bool composto = false;
  bool usaIngredientes = false;
  bool usaTamanho = false;
};

struct TItemRemarcacao {
  Currency precoVarejoAntigo;
  int codigo = 0;
  Currency precoVarejoNovo;
  Currency precoAtacadoNovo;
  Currency precoAtacadoAntigo;
  int codigoProduto = 0;
  QString descricaoProduto;
  double nrCustoFinal_V_Antes = 0;
  double nrCustoFinal_A_Antes = 0;
  Currency precoCompraAntigo;
  Currency precoCompraNovo;
};

struct TRemarcacao {
  QDateTime dataHora;
  Lista<TItemRemarcacao> itens;
  int codigo = 0;
  int cdOperador = 0;
};

struct TCentroCusto {
  int cdCentroCusto = 0;
  bool ativo = false;
  QString aplicacao;
  QString dsCentroCusto;
  QString tipo;
};

struct TMedico {
  QString CRM;
  int Codigo = 0;
  QString Nome;
};

struct TConvenio {
  int Codigo = 0;
  QString Nome;
};

struct TIngrediente {
  QString dsIngrediente;
  int cdIngrediente = 0;
  int cdCodigo = 0;
};

struct TArquivoFTP {
  QString descricao;
  QString comando;
  QDateTime data;
};

// Light supplier and manufacturer records, apart from the person-based ones.
struct TFornecedor {
  int codigo = 0;
  QString nome;
  QString formaPagamento;
  QString TipoFreteFornecedor;
};

struct TFabricante {
  int codigo = 0;
  QString nome;
};

}  // namespace dom
