/*
 * Hands finished text to the printer, through the general component or a manufacturer's library,
 * and returns a number in which 1 means success. On failure the error text is recorded in the
 * station for the caller.
 */
#include "emission/receipts/EnvioRecibo.h"

#include "emission/receipts/EstacaoImpressao.h"

int enviarPeloComponente(EstacaoImpressao& e, const QString& texto) {
  try {
    // The buffer must be filled before Imprimir, which is not given the text.
    e.FxPosPrinter.Buffer = QStringList{texto};
    e.FxPosPrinter.Imprimir(QString(), false, true, true, 1);
    return 1;
  } catch (const dispositivo::ErroDispositivo& x) {
    e.registrarErro(x.texto());
    return 0;
  }
}

namespace {
// Passes the library's result on unchanged.
int comErro(EstacaoImpressao& e, posprinter::FrenteFabricante& f, int r) {
  if (r != 1) e.registrarErro(f.ultimoErro());
  return r;
}
}  // namespace

int enviarDaruma(EstacaoImpressao& e, const QString& texto) {
  return comErro(e, e.daruma, e.daruma.iImprimirTexto_DUAL_DarumaFramework(texto, 0));
}

int enviarEpson(EstacaoImpressao& e, const QString& texto) { return comErro(e, e.epson, e.epson.ImprimeTextoTag(texto)); }

int enviarBematech(EstacaoImpressao& e, const QString& texto, int tipoLetra, int negrito) {
  return comErro(e, e.bematech, e.bematech.FormataTX(texto, tipoLetra, 0, 0, 0, negrito));
}
