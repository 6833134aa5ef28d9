#pragma once
// The sale's composite payment as the note building and the save read it: the value of each part,
// the cards, cheques, credits, transfers and store-credit instalments, the change, and the additions
// that rebuild the payment of an imported order. The payment window's composite payment implements
// it; without a payment window run, existe() is false and every value is zero.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/core/Currency.h"

struct ParcelaEmissao {
  Currency valor, desconto;
  QDateTime dataVencimento;
  QString observacao;
};

struct CartaoEmissao {
  int codigo = 0;  // the card administrator's person code
  Currency valor;
  int numeroParcelas = 0;
  QString tipoTransacao;  // "20" debit, "10" credit
  QString tpIntegra, CNPJ, tBand, cAut, nomeCartaoSistema;
  QDateTime dataTransacao;
  QList<ParcelaEmissao> parcelas;  // the card's instalments
};

struct ChequeEmissao {
  QString numeroBanco, compensacao, nomeTitular, CnpjTitular, foneTitular, observacao, agencia, numeroConta,
      numeroCheque;
  Currency valor;
  QDate data;
};

struct CreditoEmissao {
  QString lancamento, documento;
  QDateTime vencimento;
  Currency valor;
  bool usouTotal = false;
};

struct TransferenciaEmissao {
  Currency valor;
  QString tPag, participante, conta;
};

class IPagamentoEmissao {
 public:
  virtual ~IPagamentoEmissao() = default;
  virtual bool existe() const = 0;

  virtual Currency valorDinheiro() const = 0;
  virtual Currency recebidoDinheiro() const = 0;
  virtual Currency valorCheque() const = 0;
  virtual Currency valorCredito() const = 0;
  virtual Currency valorCartao() const = 0;
  virtual Currency valorTransferencia() const = 0;
  virtual Currency valorCrediario() const = 0;
  virtual QList<CartaoEmissao> cartoes() const = 0;
  virtual QList<ChequeEmissao> cheques() const = 0;
  virtual QList<CreditoEmissao> creditos() const = 0;
  virtual QList<TransferenciaEmissao> transferencias() const = 0;
  virtual QList<ParcelaEmissao> parcelasCrediario() const = 0;
  virtual int codigoTipoCobranca() const = 0;
  virtual Currency getTrocoEmDinheiro() const = 0;  // tendered minus the cash value
  virtual Currency valorPagoAvista() const = 0;     // cash + credit + cheque + transfer

  // Every part back to zero (the payment created when none exists), total set, discount zero.
  virtual void reiniciar(Currency valorTotal) = 0;
  virtual void addPagamentoEmDinheiro(Currency valor, Currency trocoPara) = 0;
  virtual void addPagamentoEmCheque(Currency valor) = 0;
  virtual void addPagamentoEmCredito(Currency valor) = 0;
  virtual void addPagamentoEmTransferencia(Currency valor, const QString& contaCorrente, const QString& tPag,
                                           const QString& participante) = 0;
  virtual void addCartao(const CartaoEmissao& cartao) = 0;  // the card part's value grows by its value
  virtual void addPagamentoEmCrediario(Currency valor) = 0;
};
