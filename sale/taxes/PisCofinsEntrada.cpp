/*
 * Chooses the PIS/COFINS code and both rates of an entry. Regime, CST length and CFOP are tested
 * first, and a match there returns at once with zero rates. Otherwise the result starts as code 50
 * with 1.65 and 7.6, and the whole NCM table is walked without stopping, so the last matching row
 * decides. The table is built on the first call and only read afterwards.
 */
#include "sale/taxes/PisCofinsEntrada.h"

#include <QStringList>
#include <vector>

namespace {

// The first tamanho digits of the NCM, read as an integer, must lie between de and ate, both
// included. NCM 02013000 at length 4 reads as 201.
struct FaixaNcm {
  int tamanho;
  int de, ate;
  const char* cst;
};

// In order: each match sets the code and zeroes both rates; a later row overrides an earlier one.
const std::vector<FaixaNcm>& tabelaNcm() {
  static const std::vector<FaixaNcm> t = [] {
    std::vector<FaixaNcm> v;
    auto faixas = [&v](int tam, std::initializer_list<std::pair<int, int>> l, const char* c) {
      for (auto [a, b] : l) v.push_back({tam, a, b, c});
    };
    auto unicos = [&v](int tam, std::initializer_list<int> l, const char* c) {
      for (int a : l) v.push_back({tam, a, a, c});
    };
    faixas(4, {{2201, 2203}, {3004, 3004}, {3303, 3307}, {4011, 4011}, {4013, 4013}, {8429, 8429}, {8432, 8437},
               {8701, 8706}}, "70");
    // Must stay after the row above, since the two overlap: 22029900 matches 2202 in both and ends
    // with 73, while 2203 is only in the first and keeps 70.
    faixas(4, {{201, 204}, {207, 207}, {209, 209}, {302, 304}, {407, 407}, {1001, 1001}, {1507, 1514}, {2201, 2202},
               {3306, 3306}, {8713, 8713}, {8802, 8802}}, "73");
    unicos(5, {2062, 2101, 90213}, "73");
    unicos(6, {10511, 110220, 110313, 110620, 300230, 902110}, "73");
    unicos(6, {220710, 731029, 842481, 843320}, "70");
    faixas(7, {{2207201, 2207201}, {3002101, 3002103}, {3002201, 3002202}, {3006301, 3006302}}, "70");
    unicos(8, {3036990, 3047400, 7032010, 7039010, 7133321, 7133399, 8011100, 8062000, 8119000, 10063011, 10063019,
               10063021, 15071000, 17011400}, "73");
    unicos(8, {21069010, 22089000, 24022000, 27101159, 27101259, 27101911, 27101921, 27111910, 30029020, 30029092,
               30029099, 30051010, 30066000, 33051000, 33059000, 34011190, 34012010, 38249029, 38260000, 84324000,
               84328000, 84333000, 84334000, 96032100}, "70");
    return v;
  }();
  return t;
}

}  // namespace

PisCofinsEntrada retornarCstPisCofinsEntrada(const QString& tipoFiscal, const QString& cstIcms, const QString& cfop,
                                             const QString& ncm) {
  if (tipoFiscal != QLatin1String("R") || cstIcms.size() == 4) return {QStringLiteral("70")};
  if (cfop == QLatin1String("1152") || cfop == QLatin1String("2152")) return {QStringLiteral("73")};
  static const QStringList cfops70 = {"1910", "2910", "1920", "2920"};
  if (cfops70.contains(cfop)) return {QStringLiteral("70")};
  PisCofinsEntrada r{QStringLiteral("50"), 1.65, 7.6};
  const QString digitos = ncm.trimmed();
  for (const FaixaNcm& f : tabelaNcm()) {
    // An NCM shorter than the row's prefix is skipped, as its few digits could otherwise equal a
    // number meant for a longer prefix.
    if (digitos.size() < f.tamanho) continue;
    bool ok = false;
    const int prefixo = digitos.left(f.tamanho).toInt(&ok);
    if (ok && prefixo >= f.de && prefixo <= f.ate) r = {QString::fromLatin1(f.cst), 0, 0};
  }
  return r;
}
