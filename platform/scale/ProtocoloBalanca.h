#pragma once
// What each scale brand is asked and answers. Every brand here is polled with ENQ (0x05) and
// answers one frame STX ... ETX:
//   Filizola, Toledo (Prix):   STX + 5 digits (grams) + ETX
//   Toledo 2090 / 2180:        STX + 6 digits (grams) + ETX
//   Urano:                     STX + sign or blank + 7 characters "ddd,ddd" (kilograms) + ETX
// A frame of "I" (unstable), "N" (negative) or "S" (overload) in place of the digits is a status.
#include <QByteArray>
#include <QString>
#include <optional>

namespace balanca {

enum class TModeloBalanca { balNenhuma, balFilizola, balToledo, balToledo2090, balToledo2180, balUrano };

constexpr char ENQ = 0x05;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;

enum class EstadoPeso { Estavel, Instavel, Negativo, Sobrecarga, Invalido };

struct LeituraPeso {
  EstadoPeso estado = EstadoPeso::Invalido;
  double quilos = 0;
};

QByteArray pedidoDePeso(TModeloBalanca modelo);
// Reads one answer frame (with or without bytes before STX).
LeituraPeso interpretarResposta(TModeloBalanca modelo, const QByteArray& resposta);
// The frame a scale of this brand sends for a stable weight (the tests' simulated scale uses it).
QByteArray respostaDePeso(TModeloBalanca modelo, double quilos);
QByteArray respostaDeEstado(TModeloBalanca modelo, EstadoPeso estado);

QString nomeDoModelo(TModeloBalanca modelo);

}  // namespace balanca
