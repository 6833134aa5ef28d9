#pragma once
// A composite payment held in memory: the parts a test sets, the additions recorded.
#include "emission/state/IPagamentoEmissao.h"

struct PagamentoFixo : IPagamentoEmissao {
  bool existente = true;
  Currency dinheiro, recebido, cheque, credito, transferencia, total;
  QList<Currency> crediario;
  QList<CartaoEmissao> listaCartoes;
  QList<ChequeEmissao> listaCheques;
  QList<CreditoEmissao> listaCreditos;
  QList<TransferenciaEmissao> listaTransferencias;
  int tipoCobranca = 0;

  bool existe() const override { return existente; }
  Currency valorDinheiro() const override { return dinheiro; }
  Currency recebidoDinheiro() const override { return recebido; }
  Currency valorCheque() const override { return cheque; }
  Currency valorCredito() const override { return credito; }
  Currency valorCartao() const override {
    Currency s;
    for (const auto& c : listaCartoes) s += c.valor;
    return s;
  }
  Currency valorTransferencia() const override { return transferencia; }
  Currency valorCrediario() const override {
    Currency s;
    for (Currency v : crediario) s += v;
    return s;
  }
  QList<CartaoEmissao> cartoes() const override { return listaCartoes; }
  QList<ChequeEmissao> cheques() const override { return listaCheques; }
  QList<CreditoEmissao> creditos() const override { return listaCreditos; }
  QList<TransferenciaEmissao> transferencias() const override { return listaTransferencias; }
  QList<ParcelaEmissao> parcelasCrediario() const override {
    QList<ParcelaEmissao> r;
    for (int i = 0; i < crediario.size(); ++i)
      r.append({crediario[i], Currency(), QDateTime(QDate(2026, 1, 10).addMonths(i + 1), QTime(0, 0)), QString()});
    return r;
  }
  int codigoTipoCobranca() const override { return tipoCobranca; }
  Currency getTrocoEmDinheiro() const override { return recebido.isZero() ? Currency() : recebido - dinheiro; }
  Currency valorPagoAvista() const override { return dinheiro + credito + cheque + transferencia; }

  void reiniciar(Currency valorTotal) override {
    *this = PagamentoFixo();
    total = valorTotal;
  }
  void addPagamentoEmDinheiro(Currency valor, Currency trocoPara) override {
    dinheiro = valor;
    recebido = trocoPara;
  }
  void addPagamentoEmCheque(Currency valor) override { cheque += valor; }
  void addPagamentoEmCredito(Currency valor) override { credito += valor; }
  void addPagamentoEmTransferencia(Currency valor, const QString& conta, const QString& tPag,
                                   const QString& participante) override {
    transferencia += valor;
    listaTransferencias.append({valor, tPag, participante, conta});
  }
  void addCartao(const CartaoEmissao& cartao) override { listaCartoes.append(cartao); }
  void addPagamentoEmCrediario(Currency valor) override { crediario.append(valor); }
};
