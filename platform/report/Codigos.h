#pragma once
// Bar codes as placed elements: the modules come from zxing-cpp's writers.
#include "platform/report/Relatorio.h"

namespace relatorio {

enum class Simbologia { Code128, ITF };

// The bars of the text, one module a bar or space, no quiet zone; empty when it cannot be encoded.
std::vector<bool> modulosBarras(const QString& texto, Simbologia s = Simbologia::Code128);
// A bar-code element filling `ret`.
Elemento barras(const QString& nome, const QRectF& ret, const QString& texto, Simbologia s = Simbologia::Code128);
// A matrix element (a QR code's modules, row by row, `colunas` wide) filling `ret`.
Elemento matriz(const QString& nome, const QRectF& ret, std::vector<bool> modulos, int colunas);

}  // namespace relatorio
