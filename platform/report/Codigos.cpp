/*
 * Turns a text into bar-code modules through ZXing and wraps them, or a ready-made matrix, in an
 * element for the layout. A text the writer rejects gives no modules, and the element is still
 * returned with an empty list.
 */
#include "platform/report/Codigos.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace relatorio {

std::vector<bool> modulosBarras(const QString& texto, Simbologia s) {
  if (texto.isEmpty()) return {};
  try {
    ZXing::MultiFormatWriter escritor(s == Simbologia::ITF ? ZXing::BarcodeFormat::ITF : ZXing::BarcodeFormat::Code128);
    escritor.setMargin(0);
    // Width 0 asks for the narrowest symbol, so with no margin a module is one pixel wide and x
    // counts modules directly.
    const ZXing::BitMatrix m = escritor.encode(texto.toStdWString(), 0, 1);
    std::vector<bool> r(static_cast<size_t>(m.width()));
    for (int x = 0; x < m.width(); ++x) r[static_cast<size_t>(x)] = m.get(x, m.height() / 2);
    return r;
  } catch (const std::exception&) {
    return {};
  }
}

Elemento barras(const QString& nome, const QRectF& ret, const QString& texto, Simbologia s) {
  Elemento e;
  e.nome = nome;
  e.tipo = Tipo::Barras;
  e.ret = ret;
  e.texto = texto;
  e.modulos = modulosBarras(texto, s);
  return e;
}

Elemento matriz(const QString& nome, const QRectF& ret, std::vector<bool> modulos, int colunas) {
  Elemento e;
  e.nome = nome;
  e.tipo = Tipo::Matriz;
  e.ret = ret;
  e.modulos = std::move(modulos);
  e.colunas = colunas;
  return e;
}

}  // namespace relatorio
