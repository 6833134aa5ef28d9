/*
 * Computes and checks modulo 11 check digits. Text is turned into digits, somaPonderada weighs
 * them and digitoDaSoma reduces the sum to one digit; CPF and CNPJ differ only in the highest
 * weight. The validators answer false for a wrong length but throw ErroConversao for a non-digit
 * in a text of the right length.
 */
#include "platform/helpers/DigitosVerificadores.h"

#include "platform/core/ErroConversao.h"

#include <vector>

namespace {

int digitoEm(const QString &t, qsizetype i) {
  const char16_t u = t[i].unicode();
  if (u < u'0' || u > u'9')
    throw ErroConversao(QStringLiteral("'%1' não é um número inteiro válido").arg(t[i]));
  return u - u'0';
}

std::vector<int> digitosDe(const QString &t) {
  std::vector<int> d;
  d.reserve(std::size_t(t.size()));
  for (qsizetype i = 0; i < t.size(); ++i) d.push_back(digitoEm(t, i));
  return d;
}

// Sum of the digits weighted 2, 3, ... from the right; the weight goes back to 2 after `pesoMaximo`.
int somaPonderada(const std::vector<int> &d, std::size_t quantos, int pesoMaximo) {
  // For 1, 2, 3 the sum is 3*2 + 2*3 + 1*4 = 16.
  int soma = 0, peso = 2;
  for (std::size_t k = quantos; k-- > 0;) {
    soma += d[k] * peso;
    peso = peso == pesoMaximo ? 2 : peso + 1;
  }
  return soma;
}

// 16 leaves 5 and gives 6. Remainders 0 and 1 would give 11 and 10, which are not single digits,
// so they become 0.
int digitoDaSoma(int soma) {
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

// The second round also weighs the first check digit. `d` must hold at least base + 2 digits.
bool digitosConferem(const std::vector<int> &d, std::size_t base, int pesoMaximo) {
  for (std::size_t pos = base; pos < base + 2; ++pos)
    if (digitoDaSoma(somaPonderada(d, pos, pesoMaximo)) != d[pos]) return false;
  return true;
}

// Never reached: a CPF sum covers at most 10 digits, so its weights end at 11.
constexpr int kSemLimite = 1000;

} // namespace

QString CalcularDigitosCpfCnpj(const QString &base) {
  if (base.size() != 9 && base.size() != 12) throw ErroConversao(QStringLiteral("Número inválido"));
  const int pesoMaximo = base.size() == 12 ? 9 : kSemLimite;
  std::vector<int> d = digitosDe(base);
  QString r = base;
  for (int passo = 0; passo < 2; ++passo) {
    const int dv = digitoDaSoma(somaPonderada(d, d.size(), pesoMaximo));
    // Appended so that the second pass includes it.
    d.push_back(dv);
    r += QChar(char16_t(u'0' + dv));
  }
  return r;
}

bool CpfEhValido(const QString &cpf) {
  if (cpf.size() != 11) return false;
  const std::vector<int> d = digitosDe(cpf);
  bool todosIguais = true;
  for (int x : d) todosIguais = todosIguais && x == d[0];
  if (todosIguais) return false; // 000.000.000-00 and the like pass the digit test but are no CPF
  return digitosConferem(d, 9, kSemLimite);
}

bool CnpjEhValido(const QString &cnpj) {
  if (cnpj.size() != 14) return false;
  return digitosConferem(digitosDe(cnpj), 12, 9);
}

QString DigitoModulo11(const QString &digitos) {
  const std::vector<int> d = digitosDe(digitos);
  const int dv = 11 - somaPonderada(d, d.size(), 9) % 11;
  // Here 10 and 11 become 1, not 0 as in digitoDaSoma; an empty text gives 11, hence "1".
  return QString::number(dv < 2 || dv > 9 ? 1 : dv);
}

bool ClienteComRegraEspecial(const QString &cnpj, const QString &cnpjConfigurado) {
  // Without the empty test, an unset configuration would match an empty cnpj.
  return !cnpjConfigurado.isEmpty() && cnpj == cnpjConfigurado;
}
