#pragma once
// One way to a printer: a serial line, a USB or parallel printer device, a TCP socket, a CUPS raw
// queue or a plain file. A job is escrever... then concluir; nothing counts as sent until they
// returned (a CUPS job is handed over at concluir). Every failure throws ErroDispositivo.
#include <QByteArray>
#include <QString>

#include <memory>

#include "platform/device/ErroDispositivo.h"
#include "platform/device/TabelaPortas.h"

namespace dispositivo {

class CanalDispositivo {
 public:
  virtual ~CanalDispositivo() = default;
  virtual void abrir() = 0;
  virtual void escrever(const QByteArray& dados) = 0;
  // Up to `maximo` bytes the device answered; empty when it said nothing in the time given or
  // cannot answer at all (a file, a CUPS queue).
  virtual QByteArray ler(int maximo, int tempoLimiteMs) = 0;
  // Ends one print job: a CUPS queue gets its document here; the others have sent it already.
  virtual void concluir() {}
  virtual void fechar() = 0;
  virtual bool aberto() const = 0;
  // False for a channel that cannot carry an answer (file, CUPS).
  virtual bool respondeStatus() const = 0;
  // Whether a status question left unanswered means the printer is off (a socket, a serial line)
  // or only that it does not answer status (a USB device file).
  virtual bool silencioEhDesligada() const { return true; }
};

// The channel of an address; `velocidade` is used by serial lines only.
std::unique_ptr<CanalDispositivo> criarCanal(const EnderecoPorta& endereco, int velocidade);

}  // namespace dispositivo
