#pragma once
// The scale component: the brand's model, the serial line's settings, a log file of what went
// over the line, activation, and one weight read with a time-out.
#include "platform/device/PortaSerial.h"
#include "platform/scale/ProtocoloBalanca.h"

#include <QString>

namespace balanca {

using dispositivo::Controle;
using dispositivo::ConfiguracaoSerial;
using dispositivo::ErroSerial;
using dispositivo::Paridade;
using dispositivo::PortaSerial;

class TFxBAL {
 public:
  TModeloBalanca Modelo = TModeloBalanca::balNenhuma;
  ConfiguracaoSerial Device;
  QString ArqLOG;  // empty: no log

  bool Ativo() const { return m_porta.aberta(); }
  // Opens the line; throws ErroSerial (a scale without a model cannot be activated).
  void Ativar();
  void Desativar();

  // Asks for the weight until a stable one comes or the time runs out; throws ErroSerial with
  // the reason (inactive, no answer, unstable, overload, garbled answer). A negative weight
  // is answered as it is.
  double LePeso(int tempoLimiteMs);

 private:
  void registrar(const QString& linha) const;
  PortaSerial m_porta;
};

}  // namespace balanca
