#pragma once
// The sale's composite payment (pagamentoAtual) as the note building and the save read it. Each
// call reads the payment of that moment; without one, existe() is false and every value is zero.
#include "emission/state/IPagamentoEmissao.h"

namespace db {
class Connection;
}

class PagamentoEmissaoAtual : public IPagamentoEmissao {
 public:
  // `conexao`: the connection a payment created by reiniciar() works on.
  explicit PagamentoEmissaoAtual(db::Connection* conexao) : m_conexao(conexao) {}

  bool existe() const override;
  Currency valorDinheiro() const override;
  Currency recebidoDinheiro() const override;
  Currency valorCheque() const override;
  Currency valorCredito() const override;
  Currency valorCartao() const override;
  Currency valorTransferencia() const override;
  Currency valorCrediario() const override;
  QList<CartaoEmissao> cartoes() const override;
  QList<ChequeEmissao> cheques() const override;
  QList<CreditoEmissao> creditos() const override;
  QList<TransferenciaEmissao> transferencias() const override;
  QList<ParcelaEmissao> parcelasCrediario() const override;
  int codigoTipoCobranca() const override;
  Currency getTrocoEmDinheiro() const override;
  Currency valorPagoAvista() const override;

  void reiniciar(Currency valorTotal) override;
  void addPagamentoEmDinheiro(Currency valor, Currency trocoPara) override;
  void addPagamentoEmCheque(Currency valor) override;
  void addPagamentoEmCredito(Currency valor) override;
  void addPagamentoEmTransferencia(Currency valor, const QString& contaCorrente, const QString& tPag,
                                   const QString& participante) override;
  void addCartao(const CartaoEmissao& cartao) override;
  void addPagamentoEmCrediario(Currency valor) override;

 private:
  db::Connection* m_conexao;
};
