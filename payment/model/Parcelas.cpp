/*
 * Due dates and amounts are worked out separately and joined by montarParcelas, one amount per
 * date. vencimentosDoCliente picks the date series by the customer's kind and then moves past
 * dates forward, while vencimentosPorDias uses typed day counts and skips that correction. Today
 * comes in as an argument, so the same input gives the same dates.
 */
#include "payment/model/Parcelas.h"

#include <algorithm>

ErroRegraVencimento::ErroRegraVencimento(const QString& tipo)
    : std::runtime_error(QStringLiteral("O tipo de vencimento \"%1\" do cadastro do cliente não é conhecido; "
                                        "nenhuma parcela foi gerada.").arg(tipo).toStdString()) {}

namespace {

// Raw value divided by d, to the nearest whole number, ties to even.
std::int64_t dividirParaPar(std::int64_t num, std::int64_t den) {
  // The sign is set aside so that negative amounts round like positive ones.
  const bool negativo = num < 0;
  const std::int64_t a = negativo ? -num : num;
  std::int64_t q = a / den;
  const std::int64_t r2 = 2 * (a % den);
  // Comparing twice the remainder with the divisor avoids fractions: 250 / 100 is a tie and stays
  // at the even 2, while 350 / 100 goes from the odd 3 up to 4.
  if (r2 > den || (r2 == den && q % 2 == 1)) ++q;
  return negativo ? -q : q;
}

// Day `dia` of the month of `base` moved by `meses`; the month's last day when it has no such day.
QDate diaDoMes(const QDate& base, int meses, int dia) {
  const QDate primeiro = QDate(base.year(), base.month(), 1).addMonths(meses);
  const int ultimo = primeiro.daysInMonth();
  // Day 31 in April becomes the 30th, and so does a day of 0.
  return QDate(primeiro.year(), primeiro.month(), (dia < 1 || dia > ultimo) ? ultimo : dia);
}

// A date before today is kept a year later; the next one is still counted from the original.
QList<QDate> corrigidas(const QList<QDate>& datas, const QDate& hoje) {
  QList<QDate> saida;
  for (const QDate& d : datas) saida << (d < hoje ? d.addMonths(12) : d);
  return saida;
}

QList<QDate> mensais(const QDate& primeiro, int n, int dia) {
  QList<QDate> datas;
  // Each date counts from the first month, not from the previous date, so day 31 gives 31 January,
  // the end of February and 31 March again.
  for (int k = 0; k < n; ++k) datas << diaDoMes(primeiro, k, dia);
  return datas;
}

QList<QDate> doisVencimentos(const RegraVencimento& r, const QDate& hoje, int n) {
  if (r.chave == RegraVencimento::Chave::A) {
    QList<QDate> datas;
    // Here the two registered values are day counts, not days of the month: 10 and 15 give today
    // plus 10, 25 and 40.
    for (int k = 1; k <= n; ++k) datas << hoje.addDays(r.dia1 + qint64(k - 1) * r.dia2);
    return datas;
  }
  const int d1 = std::min(r.dia1, r.dia2), d2 = std::max(r.dia1, r.dia2);
  // The lower day counts as inside and the higher one as outside. With equal days the test is
  // never true.
  const bool entre = hoje.day() >= d1 && hoje.day() <= d2 - 1;
  // With days 10 and 25, a sale on the 12th falls due on the 25th of each month, and one on the
  // 5th or the 27th on the 10th, starting next month.
  if (r.chave == RegraVencimento::Chave::Geral) return mensais(diaDoMes(hoje, 1, 1), n, entre ? d2 : d1);
  const int m = entre ? d1 : d2, outro = entre ? d2 : d1;
  QList<QDate> datas;
  QDate mes = diaDoMes(hoje, 1, 1);
  for (int k = 0; k < n; ++k) {
    // Even positions open a month and odd ones reuse it: days 10 and 25 with a sale on the 12th
    // give the 10th and 25th of next month, then of the month after.
    if (k % 2 == 0) {
      if (k > 0) mes = mes.addMonths(1);
      datas << diaDoMes(mes, 0, m);
    } else {
      datas << diaDoMes(mes, 0, outro);
    }
  }
  return datas;
}

}  // namespace

QList<Currency> dividirValor(Currency valor, int n) {
  QList<Currency> partes;
  if (n <= 0) return partes;
  // One cent is 100 raw units, so the extra 100 in the divisor yields whole cents and the
  // multiplication restores the raw scale.
  const Currency parte = Currency::fromRaw(dividirParaPar(valor.raw(), 100 * std::int64_t(n)) * 100);
  for (int i = 0; i < n; ++i) partes << parte;
  // Keeps the sum exact. 100.00 in three is 33.33 each with 33.34 first; 200.00 gives 66.67 each
  // with 66.66 first, so the difference may be negative.
  partes[0] += valor - parte * std::int64_t(n);
  return partes;
}

QList<TParcelaPgto> montarParcelas(Currency valor, const QList<QDate>& datas) {
  QList<TParcelaPgto> parcelas;
  const QList<Currency> valores = dividirValor(valor, int(datas.size()));
  for (qsizetype i = 0; i < datas.size(); ++i) parcelas << TParcelaPgto{valores[i], Currency(), datas[i], QString()};
  return parcelas;
}

QList<QDate> vencimentosPorDias(const QDate& hoje, int n, const std::vector<int>& dias12) {
  QList<QDate> datas;
  for (int k = 1; k <= n; ++k) {
    // A count missing from a short list is taken as 0, which means today. The later dates build on
    // the twelfth: if that is day 360, the next are 390 and 420.
    if (k <= 12) datas << hoje.addDays(k - 1 < int(dias12.size()) ? dias12[std::size_t(k - 1)] : 0);
    else datas << datas[11].addDays(qint64(30) * (k - 12));
  }
  return datas;
}

QList<QDate> vencimentosDoCliente(const RegraVencimento& r, const QDate& hoje, int n, int intervalo) {
  QList<QDate> datas;
  if (r.tipo == QLatin1String("I") || r.tipo == QLatin1String("3")) {
    for (int k = 1; k <= n; ++k) datas << hoje.addDays(qint64(k) * intervalo);
  } else if (r.tipo == QLatin1String("2")) {
    // With due day 20 and 5 grace days, a sale on the 15th still falls due this month (20 >= 20),
    // but one on the 16th moves to the next.
    const QDate primeiro = r.dia1 >= hoje.day() + r.carencia ? diaDoMes(hoje, 0, 1) : diaDoMes(hoje, 1, 1);
    datas = mensais(primeiro, n, r.dia1);
  } else if (r.tipo == QLatin1String("4")) {
    datas = doisVencimentos(r, hoje, n);
  } else {
    throw ErroRegraVencimento(r.tipo);
  }
  return corrigidas(datas, hoje);
}
