#pragma once
// How the sale on screen is classified for its rows and receivables: status letter, cost-centre
// code, kind-of-emission text, whether it creates receivables, its instalment count and the document
// number of one instalment. Reads a snapshot of the screen and changes nothing.
#include <QString>

class IPagamentoEmissao;

// Kinds of the recipient form (RgTipo) and natures of the operation (CbxNatureza), by item index.
namespace tipo_nota {
enum : int { NFeDeNFCe = 0, PedidoProdutos, Natureza, PedidoServicos, PrevendaProdutos, Servico, OSServicos };
}
namespace natureza_nota {
enum : int {
  Venda = 0, DevolucaoCliente, DevolucaoFornecedor, SimplesRemessa, Conserto, Demonstracao, OutrasSaidas,
  Transferencia, Complementar, Entrada, Servicos, Ajuste, CreditoIcms
};
}

struct TelaClassificacao {
  bool isNFC = false;              // the NFC-e tab is active
  bool janelaDestinatario = false; // the recipient form exists
  int tipo = -1;                   // RgTipo, -1 none selected
  int natureza = -1;               // CbxNatureza, -1 none selected
  bool gerarFinanceiro = false;    // "Gerar Financeiro" ticked
  bool notaRestaurada = false;
  bool pedidoImportado = false;    // the order list is not empty
  bool cupomImportado = false;     // the coupon list is not empty
  bool regraSemFinanceiroNFCe = false;  // the issuer is under that customer rule
  const IPagamentoEmissao* pagamento = nullptr;
};

class ClassificacaoVenda {
 public:
  explicit ClassificacaoVenda(const TelaClassificacao& tela) : m_t(tela) {}

  QString getStatusLancto() const;
  int getCentroDeCusto() const;
  QString getTipoEmissaoVenda() const;
  bool lancamentoSemFinanceiro() const;
  int getQtdParcelas() const;

 private:
  bool naturezaDoF7() const;
  TelaClassificacao m_t;
};

// numeroLancamento + "-" + parcela + "/" + qtdParcela, its last 10 characters when longer.
QString formatarNumeroDocumento(const QString& numeroLancamento, int qtdParcela, int parcela);
