// The paper note's form: custom paper of 216 × 280 mm, one title band of 812 × 1029 report pixels
// at the margins, and its value boxes as tables. The form carries its own boxes, captions and lines.
#include "emission/reports/NotaPapel.h"

#include <algorithm>

using relatorio::Elemento;
using relatorio::Fonte;

namespace {

// Turns pixel heights at 96 per inch into points at 72 per inch: 16 px becomes 12 pt, 11 px
// becomes 8.25 pt.
constexpr double kPontos = 72.0 / 96.0;
enum Al { E, D };
// The values index kFamilias in fonte(), so both lists must keep the same order.
enum Fam { Courier, CourierNew, Tahoma };

// One value box of the form. The position is in pixels from the band's corner, and nome is both
// the element's name and the key under which the note's text is looked up.
struct Caixa {
  const char* nome;
  // The width counts only for right-aligned boxes, where x + w fixes the right edge; a
  // left-aligned box takes its width from its text.
  double x, y, w, h;
  Al al;
  Fam fam;
  double px;
  const char* desenho;  // what the box prints until the note writes it
  // A box marked here is still added to the band, but stays invisible unless the page lists its
  // name in mostrar.
  bool oculta = false;
};

// clang-format off
constexpr Caixa kCaixas[] = {
    {"QRLN_nota", 681, 28, 70, 18, E, CourierNew, 16, "N_nota"},
    {"QrlXs", 494, 30, 24, 16, E, CourierNew, 13, "XX"},
    {"QrlXe", 565, 30, 24, 16, E, CourierNew, 13, "XX"},
    {"QrlNatureza", 8, 120, 63, 14, E, CourierNew, 11, "Natureza"},
    {"QrlCFOP", 238, 119, 35, 15, E, CourierNew, 12, "5102", true},
    {"QrlCodigo", 6, 162, 49, 15, E, CourierNew, 12, "Codigo"},
    {"QrlDestRemt", 60, 162, 91, 15, E, CourierNew, 12, "Destinatario"},
    {"QrlCGC", 509, 162, 63, 15, E, CourierNew, 12, "CGC/CNPJ"},
    {"QrlEmissao", 683, 162, 77, 15, E, CourierNew, 12, "Dt Emissao"},
    {"QrlEndereco", 7, 194, 63, 15, E, CourierNew, 12, "Endereco"},
    {"QrlBairro", 434, 194, 49, 15, E, CourierNew, 12, "Bairro"},
    {"QRLCep", 566, 194, 28, 15, E, CourierNew, 12, "CEP"},
    {"QrlDtSaida", 683, 194, 63, 15, E, CourierNew, 12, "Dt Saida"},
    {"QRLCidade", 7, 228, 70, 15, E, CourierNew, 12, ""},
    {"QRLfONE", 245, 228, 56, 15, E, CourierNew, 12, ""},
    {"QRLUf", 454, 228, 21, 15, E, CourierNew, 12, "UF"},
    {"QRLInscricao", 495, 228, 70, 15, E, CourierNew, 12, "Inscricao"},
    {"QRLN_Fatura1", 9, 280, 63, 14, E, CourierNew, 11, ""},
    {"QRLVenc_1", 85, 280, 27, 13, E, Tahoma, 11, ""},
    {"QRLValor_1", 216, 280, 33, 13, D, Tahoma, 11, ""},
    {"QRLN_Fatura3", 270, 280, 63, 14, E, CourierNew, 11, ""},
    {"QRLVenc_3", 345, 280, 27, 13, E, Tahoma, 11, ""},
    {"QRLValor_3", 469, 280, 33, 13, D, Tahoma, 11, ""},
    {"QRLN_Fatura5", 524, 280, 63, 14, E, CourierNew, 11, ""},
    {"QRLVenc_5", 604, 280, 27, 13, E, Tahoma, 11, ""},
    {"QRLValor_5", 744, 280, 33, 13, D, Tahoma, 11, ""},
    {"QRLN_Fatura2", 8, 296, 63, 14, E, CourierNew, 11, ""},
    {"QRLVenc_2", 85, 296, 27, 13, E, Tahoma, 11, ""},
    {"QRLValor_2", 216, 296, 33, 13, D, Tahoma, 11, ""},
    {"QRLN_Fatura4", 270, 296, 63, 14, E, CourierNew, 11, ""},
    {"QRLVenc_4", 345, 296, 27, 13, E, Tahoma, 11, ""},
    {"QRLValor_4", 469, 296, 33, 13, D, Tahoma, 11, ""},
    {"QRLN_Fatura6", 524, 296, 63, 14, E, CourierNew, 11, ""},
    {"QRLVenc_6", 604, 296, 27, 13, E, Tahoma, 11, ""},
    {"QRLValor_6", 744, 296, 33, 13, D, Tahoma, 11, ""},
    {"QRLVenc_7", 85, 311, 27, 13, E, Tahoma, 11, ""},
    {"QRLValor_7", 216, 311, 33, 13, D, Tahoma, 11, ""},
    {"QRLVenc_8", 445, 72, 27, 13, E, Tahoma, 11, ""},
    {"RLLabel11", 375, 321, 63, 14, E, CourierNew, 11, "CFOP CST"},
    {"QrlBaseCalcISS", 98, 640, 25, 13, E, Tahoma, 11, "0,00", true},
    {"QRLBaseCalc", 212, 700, 45, 17, E, CourierNew, 15, "0,00"},
    {"QRLTotalIcms", 384, 701, 45, 17, E, CourierNew, 15, "0,00"},
    {"QRLTotal", 489, 700, 108, 17, D, CourierNew, 15, "Continua..."},
    {"QRLTotalNota", 682, 708, 45, 17, E, CourierNew, 15, "0,00"},
    {"QrlValorFrete", 214, 731, 45, 17, E, CourierNew, 15, "0,00"},
    {"QrlValorSeguro", 382, 731, 45, 17, E, CourierNew, 15, "0,00"},
    {"QrlDespesasAcessorias", 536, 731, 45, 17, E, CourierNew, 15, "0,00"},
    {"QRLUfTranspcid", 576, 780, 27, 15, E, CourierNew, 12, ""},
    {"QRLRazaoTransp", 9, 781, 63, 15, E, CourierNew, 12, ""},
    {"QRLFrete", 466, 783, 14, 15, E, CourierNew, 12, "1"},
    {"QRLPlaca", 498, 784, 63, 15, E, CourierNew, 12, ""},
    {"QRLCgcTransp", 663, 785, 63, 15, E, CourierNew, 12, ""},
    {"QRLUfTransp", 576, 814, 27, 15, E, CourierNew, 12, ""},
    {"QRLEndTransp", 9, 816, 63, 15, E, CourierNew, 12, ""},
    {"QRLCidadeTransp", 416, 817, 63, 15, E, CourierNew, 12, ""},
    {"QRLIeTransp", 664, 820, 63, 15, E, CourierNew, 12, ""},
    {"QRLPesoBruto", 584, 845, 63, 15, E, CourierNew, 12, ""},
    {"QRLPesoLiquido", 675, 845, 63, 15, D, CourierNew, 12, ""},
    {"QRLQuantidade", 9, 847, 63, 15, E, CourierNew, 12, ""},
    {"QRLEspecie", 91, 847, 63, 15, E, CourierNew, 12, ""},
    {"QRLMarca", 296, 847, 63, 15, E, CourierNew, 12, ""},
    {"QRLNumItens", 434, 847, 63, 15, E, CourierNew, 12, ""},
    {"QrlLei1", 10, 886, 385, 14, E, CourierNew, 11, ""},
    {"QrlDesconto", 9, 945, 72, 13, E, Courier, 11, ""},
    {"QRLN_nota1", 681, 975, 70, 18, E, CourierNew, 16, "N_Nota"},
    {"RLLabel1", 727, 1005, 40, 18, E, CourierNew, 16, "_ _"},
};

// One column of the item grid; the row number is appended to prefixo to name each cell, as in
// QRLCdProd_1.
struct Coluna {
  const char* prefixo;
  double x, w;
  Al al;
};
// The order is part of the logic: topoDaCaixa() and the cell loop test the indexes 3 (unit), 4 to
// 6 (quantity, unit price, value) and 5 alone. Inserting or moving a column shifts those
// exceptions onto the wrong cells.
constexpr Coluna kColunas[] = {
    {"QRLCdProd_", 21, 45, D},     {"QRLnmProd_", 80, 301, E}, {"QRLdsTrib_", 381, 48, E}, {"QRLdsUnd_", 430, 31, E},
    {"QRLnrQtd_", 459, 92, D},     {"QRLvlValUnt_", 550, 76, D}, {"QRLvlValor_", 626, 93, D}, {"QRLIcms_", 721, 60, D},
};
// Twenty rows at uneven steps of 15 to 17 pixels, so tops are listed and not computed. Cells are
// 16 high, so where the step is 15, as from 484 to 499, neighbouring cells overlap by one pixel.
constexpr double kTopos[] = {339, 355, 371, 388, 404, 420, 436, 452, 468, 484, 499, 514, 530, 545, 560, 576, 592, 609, 626, 643};
// clang-format on
constexpr double kAlturaLinha = 16;

Fonte fonte(Fam f, double px) {
  // Built once, on the first call, and shared by the later ones.
  static const QString kFamilias[] = {QStringLiteral("Courier"), QStringLiteral("Courier New"), QStringLiteral("Tahoma")};
  return Fonte{kFamilias[f], px * kPontos, false};
}

// Anything other than D is aligned left, and the text always starts at the top of its box.
Qt::Alignment alinhamento(Al a) { return (a == D ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop; }

// A label sizes itself to its text: a left one grows rightwards from its left edge, a right one
// leftwards from its right edge.
Elemento rotulo(const Caixa& c, const QString& texto) {
  Elemento e;
  e.nome = QString::fromLatin1(c.nome);
  e.texto = texto;
  e.fonte = fonte(c.fam, c.px);
  e.alinhamento = alinhamento(c.al);
  // One pixel more than the measured text, so the box is slightly wider than what it holds.
  const double w = relatorio::larguraTexto(texto, e.fonte) + 1;
  // A right-aligned box with x 216 and w 33 has its right edge at 249; a text measuring 50 gives w
  // = 51, so the box starts at 198 and still ends at 249.
  e.ret = QRectF(c.al == D ? c.x + c.w - w : c.x, c.y, w, c.h);
  return e;
}

// Where rows 19 and 20 sit apart from their row's top.
double topoDaCaixa(int linha, int coluna) {
  // Rows count from 1 and the table from 0; linha must lie between 1 and 20, since nothing checks
  // it.
  const double topo = kTopos[linha - 1];
  // Tested first, so the unit column gets its extra pixel in every row, the last two included: row
  // 19 gives 626 + 1 = 627.
  if (coluna == 3) return topo + 1;  // the unit column
  // One pixel above the row's own top of 626, for quantity, unit price and value.
  if (linha == 19 && coluna >= 4 && coluna <= 6) return 625;
  // Only the unit price moves in the last row, to two pixels above its top of 643.
  if (linha == 20 && coluna == 5) return 641;
  return topo;
}

}  // namespace

// Builds the whole page from one PaginaNotaPapel: first the value boxes, then the observations,
// then the 160 grid cells, all in a single band. Texts are found by element name, so a renamed box
// no longer receives its value.
relatorio::Relatorio relatorioNotaPapel(const PaginaNotaPapel& p) {
  relatorio::Relatorio rel;
  rel.papelMm = QSizeF(216, 280);
  // In millimetres. The band's 812 pixels are about 214.8 mm, which with 1 mm on the left just
  // fits the 216 mm paper; 1029 pixels are about 272.3 mm, which with 5 mm on top fits the 280.
  rel.margemEsquerda = 1;
  rel.margemSuperior = 5;
  rel.titulo = QStringLiteral("Nota Fiscal");
  rel.legendaVisualizacao = QStringLiteral("Nota Fiscal");
  relatorio::Banda b;
  b.nome = QStringLiteral("RLBand1");
  b.altura = 1029;
  for (const Caixa& c : kCaixas) {
    const QString nome = QString::fromLatin1(c.nome);
    // The design text prints only when the page has no entry for the name; an entry holding an
    // empty text leaves the box blank.
    Elemento e = rotulo(c, p.textos.value(nome, QString::fromUtf8(c.desenho)));
    e.visivel = !c.oculta || p.mostrar.contains(nome);
    b.add(e);
  }
  Elemento obs;
  obs.nome = QStringLiteral("qRLoBS1");
  obs.texto = p.textos.value(obs.nome);
  obs.fonte = fonte(Tahoma, 11);
  // Unlike the boxes from rotulo(), this one keeps a fixed size and wraps its text inside it.
  obs.ret = QRectF(7, 908, 356, 53);
  obs.quebrar = obs.linhasInteiras = true;
  b.add(obs);
  for (int linha = 1; linha <= 20; ++linha)
    for (int coluna = 0; coluna < 8; ++coluna) {
      const Coluna& c = kColunas[coluna];
      Elemento e;
      e.nome = QString::fromLatin1(c.prefixo) + QString::number(linha);
      // There is no design text here, so cells of unused rows come out empty.
      e.texto = p.textos.value(e.nome);
      e.fonte = fonte(Tahoma, 11);
      e.alinhamento = alinhamento(c.al);
      // The last row's unit price is 74 wide instead of 76; being right-aligned, its figures end
      // at 624 instead of 626.
      const double w = linha == 20 && coluna == 5 ? 74 : c.w;
      e.ret = QRectF(c.x, topoDaCaixa(linha, coluna), w, kAlturaLinha);
      b.add(e);
    }
  // The band is moved away, so every element has to be added before this point.
  rel.add(std::move(b));
  return rel;
}
