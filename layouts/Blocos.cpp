/*
 * Builds the report elements that A4 layouts are assembled from. The small functions each fill one
 * Elemento, while linhaCelulas and tituloBloco add theirs to a band and return a vertical measure
 * for placing what comes next.
 */
#include "layouts/Blocos.h"

namespace blocos {

using namespace relatorio;

Fonte legenda() { return {QStringLiteral("Arial"), 5, false}; }
Fonte titulo() { return {QStringLiteral("Arial"), 6, true}; }
Fonte valor() { return {QStringLiteral("Arial"), 8, false}; }

Elemento rotulo(const QString& nome, const QRectF& ret, const QString& texto, const Fonte& f, Qt::Alignment a,
                int marca) {
  Elemento e;
  e.nome = nome;
  e.ret = ret;
  e.texto = texto;
  e.fonte = f;
  e.alinhamento = a;
  e.marca = marca;
  return e;
}

Elemento quadro(const QRectF& ret) {
  Elemento e;
  e.tipo = Tipo::Quadro;
  e.ret = ret;
  return e;
}

Elemento linha(const QPointF& de, const QPointF& ate) {
  Elemento e;
  e.tipo = Tipo::Linha;
  e.ret = QRectF(de, ate);
  return e;
}

Elemento fundo(const QRectF& ret, const QColor& cor) {
  Elemento e;
  e.tipo = Tipo::Preenchimento;
  e.ret = ret;
  e.cor = cor;
  return e;
}

double linhaCelulas(Banda& b, double x, double y, double largura, double altura, const std::vector<Celula>& celulas) {
  double fixas = 0;
  for (const Celula& c : celulas) fixas += c.largura;
  double cx = x;
  for (const Celula& c : celulas) {
    // A cell of width 0 takes what the fixed ones leave: in a 500 row with 100, 0 and 150 it gets
    // 250. Use at most one per row, since each would take the whole remainder.
    const double w = c.largura > 0 ? c.largura : std::max(0.0, largura - fixas);
    b.add(quadro(QRectF(cx, y, w, altura)));
    b.add(rotulo(QString(), QRectF(cx + 2, y + 1, w - 4, 8), c.legenda, legenda(), Qt::AlignLeft | Qt::AlignTop, kLegenda));
    Elemento v = rotulo(c.nome, QRectF(cx + 2, y + 8, w - 4, altura - 9), c.valor, valor(),
                        c.alinhamento | Qt::AlignBottom, kValor);
    v.encolher = true;
    b.add(std::move(v));
    cx += w;
  }
  return y + altura;
}

double tituloBloco(Banda& b, const QString& texto) {
  b.add(rotulo(QString(), QRectF(0, 1, 400, 9), texto, titulo(), Qt::AlignLeft | Qt::AlignTop, kTitulo));
  // The label starts at 1 and is 9 high, so a row placed at 10 begins right beneath it.
  return 10;
}

}  // namespace blocos
