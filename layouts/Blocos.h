#pragma once
// Building blocks of the A4 layouts: captioned cells in rows, block titles and plain labels, in
// the element marks the font rules read.
#include "platform/report/Relatorio.h"

namespace blocos {

// Marks of the printed elements: data values, consult texts, item fields, additional-information
// memos, captions and block titles.
enum Marca { kValor = 703, kConsulta = 704, kItem = 705, kInformacao = 20, kLegenda = 10, kTitulo = 30 };

struct Celula {
  QString legenda;
  QString valor;
  double largura = 0;  // 0: what is left of the row
  QString nome;
  Qt::Alignment alinhamento = Qt::AlignLeft;
};

relatorio::Fonte legenda();
relatorio::Fonte titulo();
relatorio::Fonte valor();

relatorio::Elemento rotulo(const QString& nome, const QRectF& ret, const QString& texto, const relatorio::Fonte& f,
                           Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop, int marca = 0);
relatorio::Elemento quadro(const QRectF& ret);
relatorio::Elemento linha(const QPointF& de, const QPointF& ate);
relatorio::Elemento fundo(const QRectF& ret, const QColor& cor);

// A row of framed cells from `x`, `largura` wide; returns the row's bottom.
double linhaCelulas(relatorio::Banda& b, double x, double y, double largura, double altura,
                    const std::vector<Celula>& celulas);
// The block title over the row at the band's top; returns the height it takes.
double tituloBloco(relatorio::Banda& b, const QString& texto);

}  // namespace blocos
