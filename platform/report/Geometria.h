#pragma once
// Where the painters put a placed element's pieces: the start of each text line, the turned label's
// line, an image's rectangle and the runs of dark bar-code modules. Every painter (Qt's devices and
// the PDF writer) reads them from here, so all outputs place the same things in the same spots.
#include "platform/report/Relatorio.h"

#include <QSizeF>

#include <algorithm>
#include <utility>

namespace relatorio::geometria {

inline double inicioHorizontal(const Colocado& c, const QString& linha) {
  if (!(c.alinhamento & (Qt::AlignRight | Qt::AlignHCenter))) return c.ret.left();  // not measured
  const double sobra = c.ret.width() - larguraTexto(linha, c.fonte);
  if (c.alinhamento & Qt::AlignRight) return c.ret.left() + sobra;
  if (c.alinhamento & Qt::AlignHCenter) return c.ret.left() + sobra / 2;
  return c.ret.left();
}

// Calls `f(baseline origin, line)` for each line of an unturned text.
template <typename F>
void linhas(const Colocado& c, F f) {
  const double lh = alturaLinha(c.fonte);
  const double total = static_cast<double>(c.linhas.size()) * lh;
  double y = c.ret.top();
  if (c.alinhamento & Qt::AlignVCenter) y += (c.ret.height() - total) / 2;
  if (c.alinhamento & Qt::AlignBottom) y += c.ret.height() - total;
  for (const QString& linha : c.linhas) {
    f(QPointF(inicioHorizontal(c, linha), y + ascendente(c.fonte)), linha);
    y += lh;
  }
}

// A turned label is one line turned about its rectangle's centre: the line and its baseline origin
// around that centre.
inline std::pair<QPointF, QString> linhaGirada(const Colocado& c) {
  const QString linha = c.linhas.join(u' ');
  return {QPointF(-larguraTexto(linha, c.fonte) / 2, -alturaLinha(c.fonte) / 2 + ascendente(c.fonte)), linha};
}

inline QRectF retanguloImagem(const Colocado& c) {
  if (!c.proporcional) return c.ret;
  return QRectF(c.ret.topLeft(), QSizeF(c.imagem.size()).scaled(c.ret.size(), Qt::KeepAspectRatio));
}

// Calls `f(rectangle)` for each run of dark modules of a bar code or matrix.
template <typename F>
void modulos(const Colocado& c, F f) {
  if (c.modulos.empty()) return;
  const int colunas = c.tipo == Tipo::Barras ? static_cast<int>(c.modulos.size()) : c.colunas;
  const int linhas = c.tipo == Tipo::Barras ? 1 : static_cast<int>(c.modulos.size()) / std::max(colunas, 1);
  double lm = c.ret.width() / colunas;
  double hm = c.ret.height() / linhas;
  if (c.tipo == Tipo::Matriz) lm = hm = std::min(lm, hm);
  for (int y = 0; y < linhas; ++y)
    for (int x = 0; x < colunas;) {
      if (!c.modulos[static_cast<size_t>(y * colunas + x)]) {
        ++x;
        continue;
      }
      int fim = x;
      while (fim < colunas && c.modulos[static_cast<size_t>(y * colunas + fim)]) ++fim;
      f(QRectF(c.ret.left() + x * lm, c.ret.top() + y * hm, (fim - x) * lm, hm));
      x = fim;
    }
}

}  // namespace relatorio::geometria
