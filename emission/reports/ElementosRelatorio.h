#pragma once
// The placed pieces the small A4 forms are drawn with: a label at a point (its width the text's
// unless given), a memo that breaks and grows, and a rule or frame. Sizes in report pixels.
#include <QRectF>
#include <QString>

#include "platform/report/Relatorio.h"

namespace elementos {

constexpr double kPontosPorPixel = 72.0 / 96.0;

inline relatorio::Elemento rotulo(const QString& nome, double x, double y, double px, const QString& texto, double largura = 0,
                                  Qt::Alignment a = Qt::AlignLeft, bool negrito = false,
                                  const QString& face = QStringLiteral("Arial")) {
  relatorio::Elemento e;
  e.nome = nome;
  e.texto = texto;
  e.fonte = relatorio::Fonte{face, px * kPontosPorPixel, negrito};
  e.alinhamento = a | Qt::AlignTop;
  e.ret = QRectF(x, y, largura > 0 ? largura : relatorio::larguraTexto(texto, e.fonte) + 1, relatorio::alturaLinha(e.fonte));
  return e;
}

inline relatorio::Elemento memo(const QString& nome, double x, double y, double w, double h, const QString& texto, double px = 13) {
  relatorio::Elemento e = rotulo(nome, x, y, px, texto, w);
  e.ret.setHeight(h);
  e.quebrar = e.crescer = true;
  return e;
}

inline relatorio::Elemento traco(const QRectF& r, relatorio::Tipo t = relatorio::Tipo::Linha) {
  relatorio::Elemento e;
  e.tipo = t;
  e.ret = r;
  e.espessura = 0.75;
  return e;
}

}  // namespace elementos
