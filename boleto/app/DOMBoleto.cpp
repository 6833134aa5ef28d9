/*
 * Turns one slip request into stored fields, converting the late interest from a percentage into
 * an amount on the way in. The constructor passes the interest and the document list through the
 * same setters that callers use later, so both rules hold from the start. Each setter reads a
 * field already stored, and neither runs again when that field changes afterwards.
 */
#include "boleto/app/DOMBoleto.h"

#include <stdexcept>

// The fields with no parameter keep their defaults, so cdBoleto stays 0. Throws when the interest
// overflows.
TBoleto::TBoleto(TBanco* banco_, TPessoa* cliente_, const QDate& DataVencimento_, const QDate& DataDocumento_,
                 const QDate& DataProcessamento_, const QDate& DataMoraJuros_, const QDate& DataDesconto_,
                 const QDate& DataAbatimento_, const QDate& DataProtesto_, const QString& NumeroDocumento_,
                 Currency ValorDocumento_, Currency ValorAbatimento_, Currency ValorMoraJuros_, Currency ValorDesconto_,
                 Currency PercentualMulta_, const QString& Mensagem_, const QString& lancamento_, bool avulso_,
                 bool protestar_, int qtdDiasProtesto_, const QString& docsSelecionados_, bool gerouArquivoRemessa_) {
  banco = banco_;
  cliente = cliente_;
  DataVencimento = DataVencimento_;
  DataDocumento = DataDocumento_;
  DataProcessamento = DataProcessamento_;
  DataMoraJuros = DataMoraJuros_;
  DataDesconto = DataDesconto_;
  DataAbatimento = DataAbatimento_;
  DataProtesto = DataProtesto_;
  NumeroDocumento = NumeroDocumento_;
  ValorDocumento = ValorDocumento_;
  ValorAbatimento = ValorAbatimento_;
  setValorMoraJuros(ValorMoraJuros_);
  ValorDesconto = ValorDesconto_;
  PercentualMulta = PercentualMulta_;
  Mensagem = Mensagem_;
  lancamento = lancamento_;
  Avulso = avulso_;
  protestar = protestar_;
  qtdDiasProtesto = qtdDiasProtesto_;
  setDocsSelecionados(docsSelecionados_);
  gerouArquivoRemessa = gerouArquivoRemessa_;
}

void TBoleto::setValorMoraJuros(Currency percentual) {
  // percent x value / 100 at four decimals, computed exactly and rounded once, halves to even.
  std::int64_t produto = 0;
  // Thrown before the assignment, so the previous interest survives.
  if (__builtin_mul_overflow(percentual.raw(), ValorDocumento.raw(), &produto))
    throw std::overflow_error("juros do boleto fora da faixa");
  const std::int64_t divisor = Currency::Escala * 100;
  std::int64_t q = produto / divisor;
  const std::int64_t r = produto % divisor;
  const std::int64_t dobro = (r < 0 ? -r : r) * 2;
  // 0,0333% of 150,00 is 333 x 1500000 = 499500000 raw: q 499, remainder exactly half, q odd, so
  // 500, or 0,0500. The sign comes from produto because q may have truncated to 0.
  if (dobro > divisor || (dobro == divisor && q % 2 != 0)) q += produto < 0 ? -1 : 1;
  m_valorMoraJuros = Currency::fromRaw(q);
}

void TBoleto::setDocsSelecionados(const QString& docs) { m_docsSelecionados = docs.isEmpty() ? NumeroDocumento : docs; }
