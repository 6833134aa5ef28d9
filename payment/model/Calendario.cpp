/*
 * Works out Easter for a year, derives the national holidays from it and a fixed list, and uses
 * them to tell working days.
 */
#include "payment/model/Calendario.h"

namespace calendario {

namespace {

struct FeriadoFixo { int mes, dia; };
constexpr FeriadoFixo kFixos[] = {{1, 1}, {4, 21}, {5, 1}, {9, 7}, {10, 12}, {11, 2}, {11, 15}, {12, 25}};
// Days from Easter Sunday: Good Friday, Carnival Tuesday, Carnival Monday, Corpus Christi.
constexpr int kMoveis[] = {-2, -47, -48, 60};

}  // namespace

// Integer arithmetic only. For 2024, h = 4, l = 5 and m = 0 give n = 123, so month 3 and day 30 +
// 1: 31 March.
QDate DomingoDePascoa(int ano) {
  const int a = ano % 19, b = ano / 100, c = ano % 100, d = b / 4, e = b % 4, f = (b + 8) / 25;
  const int g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
  const int n = h + l - 7 * m + 114;
  return QDate(ano, n / 31, n % 31 + 1);
}

QList<QDate> FeriadosNacionais(int ano) {
  QList<QDate> dias;
  for (const auto& f : kFixos) dias << QDate(ano, f.mes, f.dia);
  const QDate pascoa = DomingoDePascoa(ano);
  // For 2024, -47 gives 13 February and 60 gives 30 May.
  for (int d : kMoveis) dias << pascoa.addDays(d);
  return dias;
}

bool EhFeriado(const QDate& data) { return data.isValid() && FeriadosNacionais(data.year()).contains(data); }

bool EhDiaUtil(const QDate& data) {
  // Qt numbers Monday as 1 and Saturday as 6, so this keeps Monday to Friday.
  return data.isValid() && data.dayOfWeek() < Qt::Saturday && !EhFeriado(data);
}

}  // namespace calendario
