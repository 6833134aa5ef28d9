/*
 * Delivers a composed receipt block by block to a vendor library, or as one joined text to the
 * component. Sending stops at the first result other than 1.
 */
#include "emission/receipts/ReciboComposto.h"

#include "emission/receipts/EnvioRecibo.h"
#include "emission/receipts/EstacaoImpressao.h"

QString ReciboComposto::juntar() const {
  QString r;
  for (const BlocoRecibo& b : blocos)
    if (b.tipo == BlocoRecibo::Tipo::Texto) r += b.texto;
  return r;
}

namespace {

bool ehComponente(const QString& m) { return m == QLatin1String("ELGINI9") || m == QLatin1String("SPOOLER"); }

int enviarBloco(EstacaoImpressao& e, const QString& marca, const BlocoRecibo& b) {
  using T = BlocoRecibo::Tipo;
  // DARUMA and EPSON take only text, so QR code and cut blocks count as sent and the loop goes on.
  if (marca == QLatin1String("DARUMA")) return b.tipo == T::Texto ? enviarDaruma(e, b.texto) : 1;
  if (marca == QLatin1String("EPSON")) return b.tipo == T::Texto ? enviarEpson(e, b.texto) : 1;
  if (b.tipo == T::Texto) return enviarBematech(e, b.texto, b.letra, b.negrito);
  posprinter::BibliotecaBematech& bm = e.bematech;
  int r = 1;
  if (b.tipo == T::QRCode) {
    r = bm.ConfiguraCodigoBarras(162, 1, 2, 0, 167);
    // The code is printed only if its configuration was accepted; otherwise the first failing
    // result is kept.
    if (r == 1) r = bm.ImprimeCodigoQRCODE(1, 4, 0, 10, 1, b.texto);
  } else {
    r = bm.AcionaGuilhotina(1);
  }
  if (r != 1) e.registrarErro(bm.ultimoErro());
  return r;
}

}  // namespace

int enviarRecibo(EstacaoImpressao& e, const QString& marca, const ReciboComposto& r) {
  if (ehComponente(marca)) return enviarPeloComponente(e, r.juntar());
  if (marca != QLatin1String("DARUMA") && marca != QLatin1String("EPSON") && marca != QLatin1String("BEMATECH")) return 0;
  // A receipt without blocks answers 0 for these brands, so callers for whom empty is not a
  // failure must check vazio() first.
  int resultado = 0;
  for (const BlocoRecibo& b : r.blocos) {
    resultado = enviarBloco(e, marca, b);
    if (resultado != 1) return resultado;
  }
  return resultado;
}
