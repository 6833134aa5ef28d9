#pragma once
// How a port text of the printer settings reaches a device. The text is a value: it is never
// handed to a shell or a command line.
//
//   port text                          kind          reaches
//   ""                                 Arquivo       the virtual printer file beside the program
//   "USB"                              Dispositivo   /dev/usb/lp0 (the first USB printer)
//   "USB:lpN"                          Dispositivo   /dev/usb/lpN
//   "LPTn"                             Dispositivo   /dev/lp(n-1)
//   "COMn"                             Serial        /dev/ttyS(n-1)
//   "/dev/usb/…", "/dev/lp…"           Dispositivo   as written
//   "/dev/…" (any other)               Serial        as written
//   "TCP:host[:port]", "host:port",
//   "a.b.c.d"                          Tcp           host, port (9100 when missing)
//   "RAW:queue", "CUPS:queue"          Cups          the CUPS queue, raw
//   "\\host\queue"                     Cups          the CUPS queue of that name
//   "ARQUIVO:path", "/path", "X:\…"    Arquivo       that file (Windows paths keep only their name)
//   any other text                     Cups          the CUPS queue of that name
#include <QString>

#include <optional>

namespace dispositivo {

enum class TipoPorta { Serial, Dispositivo, Tcp, Cups, Arquivo };

struct EnderecoPorta {
  TipoPorta tipo = TipoPorta::Arquivo;
  QString caminho;  // device, file or queue name; host for Tcp
  int porta = 9100;

  bool operator==(const EnderecoPorta&) const = default;
};

// The virtual printer's file when the port text is empty.
QString arquivoImpressoraVirtual();

EnderecoPorta interpretarPorta(const QString& texto);

// The port text as the printer settings keep it: trimmed, its kind's prefix in capitals ("usb:lp1"
// "USB:lp1", "com2" "COM2", "tcp:caixa:9100" "TCP:caixa:9100"). None when the text cannot name a
// port: control characters, a prefix without its host or queue, a TCP port outside 1..65535, a
// serial or parallel number below 1.
std::optional<QString> normalizarPorta(const QString& texto);

}  // namespace dispositivo
