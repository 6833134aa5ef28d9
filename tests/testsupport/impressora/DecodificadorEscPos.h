#pragma once
// Reads the bytes a receipt printer got back into what it would print: the lines with their
// marks, the cuts, the drawer pulses and the QR codes, in order. Unknown commands fail loudly,
// so a test never passes over bytes it did not understand.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

struct LinhaImpressa {
  QString texto;
  bool centralizada = false, negrito = false, alta = false, condensada = false, larga = false;
};

enum class TipoEvento { Linha, Corte, Gaveta, QRCode, Avanco, Logo };

struct EventoImpressao {
  TipoEvento tipo;
  LinhaImpressa linha;  // Linha
  QString dados;        // QRCode payload
  int valor = 0;        // Avanco lines; Corte 1 partial, 0 full; Gaveta pin
};

struct Impressao {
  std::vector<EventoImpressao> eventos;
  QStringList comandosDesconhecidos;

  QStringList linhas() const;
  std::vector<LinhaImpressa> linhasComMarcas() const;
  int contar(TipoEvento t) const;
  QStringList qrcodes() const;
};

// Code page 850 text; ESC @, ESC t, ESC E, ESC M, ESC a, ESC d, ESC 2, ESC 3, GS !, GS V,
// ESC p, ESC v (the Bematech drawer), GS ( k, GS H/w/h, ESC L, ESC T, ESC W, FF, DLE EOT, FS p.
Impressao decodificarEscPos(const QByteArray& bytes);

}  // namespace testsupport
