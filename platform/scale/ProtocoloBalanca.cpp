/*
 * Translates between scale frames and weights, in both directions. interpretarResposta cuts the
 * body out from between STX and ETX, checks its length for the model, looks for a status and only
 * then reads a number; whatever fails a check stays Invalido. The resposta functions build frames
 * of the same layout, and digitosDoModelo gives the body length to both sides.
 */
#include "platform/scale/ProtocoloBalanca.h"

#include <cmath>

namespace balanca {

namespace {

// Length of the body between STX and ETX. Urano's 8 includes the sign position; 0 means no frame
// can be accepted.
int digitosDoModelo(TModeloBalanca m) {
  switch (m) {
    case TModeloBalanca::balFilizola:
    case TModeloBalanca::balToledo: return 5;
    case TModeloBalanca::balToledo2090:
    case TModeloBalanca::balToledo2180: return 6;
    case TModeloBalanca::balUrano: return 8;
    case TModeloBalanca::balNenhuma: return 0;
  }
  return 0;
}

char letraDoEstado(EstadoPeso e) {
  switch (e) {
    case EstadoPeso::Instavel: return 'I';
    case EstadoPeso::Negativo: return 'N';
    case EstadoPeso::Sobrecarga: return 'S';
    // Estavel and Invalido have no status letter; a frame filled with this mark is read back as
    // Invalido.
    default: return '?';
  }
}

}  // namespace

QByteArray pedidoDePeso(TModeloBalanca modelo) {
  return modelo == TModeloBalanca::balNenhuma ? QByteArray() : QByteArray(1, ENQ);
}

LeituraPeso interpretarResposta(TModeloBalanca modelo, const QByteArray& resposta) {
  LeituraPeso l;
  const qsizetype inicio = resposta.indexOf(STX);
  // The search starts after STX, so a stray ETX ahead of the frame is ignored. If STX is missing,
  // the search runs from 0 and the next test rejects the answer.
  const qsizetype fim = resposta.indexOf(ETX, inicio + 1);
  if (inicio < 0 || fim < 0) return l;
  const QByteArray corpo = resposta.mid(inicio + 1, fim - inicio - 1);
  const int n = digitosDoModelo(modelo);
  // The length must match exactly: a frame that lost a digit would otherwise pass as a smaller
  // weight.
  if (n == 0 || corpo.size() != n) return l;
  for (EstadoPeso e : {EstadoPeso::Instavel, EstadoPeso::Negativo, EstadoPeso::Sobrecarga}) {
    // A status needs the letter in every position, such as "IIIII" for a five-digit model.
    if (corpo == QByteArray(n, letraDoEstado(e))) {
      l.estado = e;
      return l;
    }
  }
  bool ok = false;
  if (modelo == TModeloBalanca::balUrano) {
    QByteArray texto = corpo;
    texto.replace(',', '.');
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok) return l;
    l.quilos = v;
    l.estado = v < 0 ? EstadoPeso::Negativo : EstadoPeso::Estavel;
    return l;
  }
  // toLongLong would also accept a sign or surrounding blanks, so each character is checked first.
  for (char c : corpo)
    if (c < '0' || c > '9') return l;
  const long long gramas = corpo.toLongLong(&ok);
  if (!ok) return l;
  // Grams to kilograms: "01250" gives 1.25.
  l.quilos = static_cast<double>(gramas) / 1000.0;
  l.estado = EstadoPeso::Estavel;
  return l;
}

QByteArray respostaDePeso(TModeloBalanca modelo, double quilos) {
  const int n = digitosDoModelo(modelo);
  QByteArray corpo;
  if (modelo == TModeloBalanca::balUrano) {
    // The sign is left out here and put in front after the padding, so the zeros never come before
    // it: -0.25 gives "-000,250".
    corpo = QByteArray::number(std::fabs(quilos), 'f', 3).rightJustified(7, '0');
    corpo.replace('.', ',');
    corpo.prepend(quilos < 0 ? '-' : ' ');
  } else {
    // Rounded, not cut, because a product such as 1.25 * 1000 may in general fall just under the
    // whole gram. The padding only lengthens: 1.25 becomes "01250" with five digits.
    corpo = QByteArray::number(std::llround(quilos * 1000)).rightJustified(n, '0');
  }
  return QByteArray(1, STX) + corpo + QByteArray(1, ETX);
}

QByteArray respostaDeEstado(TModeloBalanca modelo, EstadoPeso estado) {
  return QByteArray(1, STX) + QByteArray(digitosDoModelo(modelo), letraDoEstado(estado)) + QByteArray(1, ETX);
}

QString nomeDoModelo(TModeloBalanca modelo) {
  switch (modelo) {
    case TModeloBalanca::balFilizola: return QStringLiteral("Filizola");
    case TModeloBalanca::balToledo: return QStringLiteral("Toledo");
    case TModeloBalanca::balToledo2090: return QStringLiteral("Toledo 2090");
    case TModeloBalanca::balToledo2180: return QStringLiteral("Toledo 2180");
    case TModeloBalanca::balUrano: return QStringLiteral("Urano");
    case TModeloBalanca::balNenhuma: return QStringLiteral("Nenhuma");
  }
  return {};
}

}  // namespace balanca
