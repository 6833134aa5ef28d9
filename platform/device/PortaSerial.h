#pragma once
// A serial line over termios: raw mode, the given speed, data bits, parity, stop bits and
// handshake. Every failure throws ErroSerial with the system's reason.
#include <QByteArray>
#include <QString>

#include "platform/device/ErroDispositivo.h"

namespace dispositivo {

using ErroSerial = ErroDispositivo;

enum class Paridade { Nenhuma, Par, Impar };
enum class Controle { Nenhum, RtsCts, XonXoff };

struct ConfiguracaoSerial {
  QString porta;  // "/dev/ttyUSB0"; a Windows name such as "COM1" maps to /dev/ttyS0
  int velocidade = 9600;
  int bitsDados = 8;
  Paridade paridade = Paridade::Nenhuma;
  int bitsParada = 1;
  Controle controle = Controle::Nenhum;
};

class PortaSerial {
 public:
  PortaSerial() = default;
  ~PortaSerial();
  PortaSerial(const PortaSerial&) = delete;
  PortaSerial& operator=(const PortaSerial&) = delete;

  void abrir(const ConfiguracaoSerial& cfg);
  void fechar();
  bool aberta() const { return m_fd >= 0; }

  void escrever(const QByteArray& dados);
  // Reads until `fim` arrives (included) or the time runs out; answers what came.
  QByteArray lerAte(char fim, int tempoLimiteMs);
  // Reads what arrives up to `maximo` bytes, waiting at most the time given for the first one.
  QByteArray ler(int maximo, int tempoLimiteMs);
  // Drops whatever is waiting on the line.
  void descartarEntrada();

  static QString caminhoDaPorta(const QString& porta);

 private:
  int m_fd = -1;
  QString m_porta;
};

}  // namespace dispositivo
