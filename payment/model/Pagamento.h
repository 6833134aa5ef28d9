#pragma once
// How one sale is paid: the composite payment of six parts (cash, store-credit instalments,
// credit notes, cheques, cards, transfers and PIX), the discount granted in the payment window
// and the change owed in cash. Plain data with exact Currency sums; the windows check amounts
// against what is still to pay before they call it, so nothing here refuses a value.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}

struct TPagamento {
  Currency valor;
};

struct TCheque {
  QString numeroBanco, compensacao, nomeTitular, CnpjTitular, foneTitular, observacao, agencia, numeroConta,
      numeroCheque;
  Currency valor;
  QDate data;  // when it may be cashed
  // Cashable today: dated on the server date the program holds ("dd/mm/yyyy").
  bool isAVista(const QString& dataServidorTexto) const;
};

struct TCredito : TPagamento {
  QString lancamento;
  QDateTime vencimento;
  QString documento;
  bool usouTotal = false;
};

struct TTransferencia : TPagamento {
  QString tPag, participante;
  int _index = 0;
  QString _conta;
};

struct TParcelaPgto {
  Currency valor;
  Currency desconto;  // fee withheld (cards); 0 for store credit
  QDate dataVencimento;
  QString observacao;
};

// A card recorded in the payment: typed from a POS terminal, or authorised through TEF
// (then it has an identification).
struct TCartao : TPagamento {
  QString nomeCartaoSistema, DescricaoTipoTransacao, identificacao, nomeArquivoRetorno;
  QList<TParcelaPgto> parcelas;
  bool confirmado = false;
  // What the card module answered (empty for a POS card) and the registration it was matched with.
  QString nomeRede, TipoPagamentoSistema, numeroTransacaoNSU, tipoTransacao, numeroLoteTransacao, finalizacao,
      finalizacaoCancelamento, documentoFiscalVinculado, horaTransacao, CNPJ, tBand, cAut;
  QDateTime dataTransacao;
  int codigo = 0, prazoCadastro = 0, numeroParcelas = 1, tpIntegra = 2;
  Currency taxaAdiministracao;
};

struct TPagamentoEmDinheiro : TPagamento {
  Currency recebido;
  QString numeroRecibo;
};

struct TPagamentoEmCheque : TPagamento {
  QList<TCheque> cheques;
  // Every cheque of that number, adjacent ones included; the amount is the window's to recompute.
  bool removerCheque(const QString& numeroDoCheque);
};

struct TPagamentoEmCredito : TPagamento {
  QList<TCredito> listaDeCredito;
};

struct TPagamentoEmTransferencia : TPagamento {
  QList<TTransferencia> listaTransferencias;
  Currency recebido;
  QString conta;
  // The transfer of that number, its amount taken off; the others keep their numbers.
  bool removerTransferencia(int idTransf);
};

struct TPagamentoEmCrediario : TPagamento {
  explicit TPagamentoEmCrediario(db::Connection* c) : conexao(c) {}
  db::Connection* conexao = nullptr;
  QList<TParcelaPgto> parcelas;
  int codigoTipoCobranca = 0;
  QString descricaoTipoCobranca;
  int numeroParcelas = 0;  // at most kMaxParcelas
  void limpar();
};

struct TPagamentoEmCartao : TPagamento {
  explicit TPagamentoEmCartao(db::Connection* c) : conexao(c) {}
  db::Connection* conexao = nullptr;
  QString pastaRequisicao = QStringLiteral("C:\\TEF_DIAL\\Req\\");
  QString pastaResposta = QStringLiteral("C:\\TEF_DIAL\\Resp\\");
  QString pastaRequisicaoBanese = QStringLiteral("C:\\Bcard\\Req\\");
  QString pastaRespostaBanese = QStringLiteral("C:\\Bcard\\Resp\\");
  QList<TCartao> cartoes;
  // A card typed from a POS terminal, by position.
  void cancelarCartao(int indice);
};

// The store-credit count the ERP stores in a signed byte.
constexpr int kMaxParcelas = 127;

class TPagamentoComposto : public TPagamento {
 public:
  explicit TPagamentoComposto(db::Connection* c);

  db::Connection* conexao = nullptr;
  Currency valorDesconto;
  TPagamentoEmDinheiro dinheiro;
  TPagamentoEmCrediario crediario;
  TPagamentoEmCredito credito;
  TPagamentoEmCheque cheque;
  TPagamentoEmCartao cartao;
  TPagamentoEmTransferencia transferencia;
  bool confirmado = false;
  bool imprimirRecibo = false;

  Currency montante() const;
  Currency valorPagoAvista() const;
  Currency getTrocoEmDinheiro() const;
  // The discount over the goods (the total less freight, insurance and other charges), 4 decimals.
  Currency getDescontoPorcentagem(Currency valoresAcessorios) const;
  // What is still to pay.
  Currency restante() const { return valor - valorDesconto - montante(); }

  void addPagamentoEmDinheiro(Currency v, Currency trocoPara);
  void addPagamentoEmCheque(Currency v) { cheque.valor = v; }
  void addPagamentoEmCredito(Currency v) { credito.valor = v; }
  void addPagamentoEmTransferencia(Currency v, const QString& contaCorrente, const QString& tPag,
                                   const QString& participante);
  // Sets the store-credit part and its instalments by the customer's due-date rule; an amount of
  // zero or less clears the part. Errors of the rule (unknown kind, database) leave the part as it was.
  void addPagamentoEmCrediario(int codCliente, Currency v, int numParcelas, int numDiasVencimento,
                               int codTipoCobranca, const QString& descTipoCobranca);
  // The same with twelve typed day counts.
  void addPagamentoEmCrediario(int codCliente, Currency v, int numParcelas, const std::vector<int>& dias12,
                               int codTipoCobranca, const QString& descTipoCobranca);
  void excluirFormasDePagamento(bool excluirCartao);
};
