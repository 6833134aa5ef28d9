#pragma once
// One slip request as the clerk composes it, before it becomes a title of the slip component and a
// saved row. The account and the customer are the caller's objects, not owned.
#include "boleto/app/DOMBanco.h"
#include "domain/model/DOMPessoa.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QString>

class TBoleto {
 public:
  TBoleto() = default;
  // Stores every value in this order: ValorDocumento goes in before the interest, which is a
  // percentage of it, and NumeroDocumento before docsSelecionados, which defaults to it.
  TBoleto(TBanco* banco, TPessoa* cliente, const QDate& DataVencimento, const QDate& DataDocumento,
          const QDate& DataProcessamento, const QDate& DataMoraJuros, const QDate& DataDesconto,
          const QDate& DataAbatimento, const QDate& DataProtesto, const QString& NumeroDocumento,
          Currency ValorDocumento, Currency ValorAbatimento, Currency ValorMoraJuros, Currency ValorDesconto,
          Currency PercentualMulta, const QString& Mensagem, const QString& lancamento, bool avulso,
          bool protestar, int qtdDiasProtesto, const QString& docsSelecionados, bool gerouArquivoRemessa);

  // The value given is a percentage of ValorDocumento; the amount is kept, at four decimals.
  Currency ValorMoraJuros() const { return m_valorMoraJuros; }
  void setValorMoraJuros(Currency percentual);
  // An empty value keeps the current NumeroDocumento.
  const QString& docsSelecionados() const { return m_docsSelecionados; }
  void setDocsSelecionados(const QString& docs);

  TBanco* banco = nullptr;
  QDate DataDesconto;
  Currency ValorDesconto;
  TPessoa* cliente = nullptr;
  QDate DataDocumento, DataVencimento, DataAbatimento;
  Currency PercentualMulta, ValorDocumento;
  QDate DataProtesto;
  Currency ValorAbatimento;
  QString Mensagem;
  QDate DataMoraJuros, DataProcessamento;
  QString NumeroDocumento;
  bool Avulso = false;  // not tied to a sale
  QString lancamento;
  Currency vlAmortizado;
  int cdBoleto = 0;  // key of the saved row; 0 until saved
  Currency vlSaldo;
  QDate dtPagamento;
  int qtdDiasProtesto = 0;
  bool protestar = false;
  bool gerouArquivoRemessa = false;

 private:
  Currency m_valorMoraJuros;
  QString m_docsSelecionados;
};
