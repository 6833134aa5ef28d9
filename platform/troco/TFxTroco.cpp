/*
 * Splits a change amount into notes and coins by walking one fixed table from the largest value
 * down, taking as many of each as fit.
 */
#include "platform/troco/TFxTroco.h"

#include <iterator>

namespace {

// The order matters, since linhas takes each value in turn. The final entry of 1 ensures that
// nothing is left over.
const Denominacao kDenominacoes[] = {
    {"Duzentos Reais", 20000}, {"Cem Reais", 10000},          {"Cinquenta Reais", 5000},
    {"Vinte Reais", 2000},     {"Dez Reais", 1000},           {"Cinco Reais", 500},
    {"Dois Reais", 200},       {"Um Real", 100},              {"Cinquenta Centavos", 50},
    {"Vinte e Cinco Centavos", 25}, {"Dez Centavos", 10},     {"Cinco Centavos", 5},
    {"Um Centavo", 1},
};

}  // namespace

const Denominacao* denominacoes(int& quantas) {
  quantas = int(std::size(kDenominacoes));
  return kDenominacoes;
}

void TFxTroco::setValor(Currency troco) { m_valor = troco; }

QStringList TFxTroco::linhas() const {
  QStringList saida;
  // Whole cents: the greedy split is exact, so no rest is lost between steps.
  std::int64_t resto = m_valor.arredondado(2).raw() / 100;
  if (resto <= 0) return saida;
  for (const Denominacao& d : kDenominacoes) {
    // For 4.50 the rest is 450: two of 200 leave 50, which one coin of 50 settles.
    const std::int64_t quantidade = resto / d.centavos;
    if (quantidade == 0) continue;
    resto -= quantidade * d.centavos;
    // One real, 100 centavos, counts as a coin; notes start at two reais.
    const QString tipo = (d.centavos > 100 ? StrCedula : StrMoeda) + (quantidade > 1 ? QStringLiteral("s") : QString());
    saida << QStringLiteral("%1 %2 de %3").arg(quantidade).arg(tipo, QString::fromUtf8(d.nome));
  }
  return saida;
}
