/*
 * Builds one DANFE page as a single title band of named elements and lets the filling code change
 * them by name. The constructor places boxes, images, captions, item cells and memos, moves the
 * band into the report and then indexes the names; the one-item and portrait arrangements come
 * last because they look up what is already placed. The index holds positions in the element list,
 * not pointers, so it stays right when a page is copied. Inserting or removing elements afterwards
 * would need the index rebuilt.
 */
#include "emission/reports/FormularioDanfe.h"

#include <stdexcept>

#include "emission/reports/LayoutDanfe.h"
#include "platform/report/Codigos.h"

using namespace layoutdanfe;
using relatorio::Elemento;
using relatorio::Fonte;

namespace {

constexpr double kPontosPorPixel = 72.0 / 96.0;

Qt::Alignment alinhamento(Alinh a) {
  const Qt::Alignment h = a == C ? Qt::AlignHCenter : a == D ? Qt::AlignRight : Qt::AlignLeft;
  return h | Qt::AlignTop;
}

// A label sized to its text unless its width is fixed (kept in `marca` as 1).
void ajustar(Elemento& e) {
  // A wrapping memo keeps its box, and shapes have no text to measure. Item cells are built with
  // height 0 and take the height of one line here; once set, that height stays, even when the font
  // changes later.
  if (e.tipo != relatorio::Tipo::Texto || e.quebrar) return;
  if (e.marca == 0) e.ret.setWidth(relatorio::larguraTexto(e.texto, e.fonte) + 1);
  if (e.ret.height() <= 0) e.ret.setHeight(relatorio::alturaLinha(e.fonte));
}

Elemento rotulo(const QString& nome, const QRectF& ret, const QString& texto, double px, bool negrito, Alinh a, bool fixo) {
  Elemento e;
  e.nome = nome;
  e.ret = ret;
  e.texto = texto;
  // The layout tables give pixels and the font wants points, so 8 px becomes 6 points.
  e.fonte = Fonte{QStringLiteral("Arial"), px * kPontosPorPixel, negrito};
  e.alinhamento = alinhamento(a);
  e.marca = fixo ? 1 : 0;
  ajustar(e);
  return e;
}

Elemento caixa(const Caixa& c) {
  Elemento e;
  e.nome = QString::fromUtf8(c.nome);
  e.tipo = c.linha ? relatorio::Tipo::Linha : relatorio::Tipo::Quadro;
  e.ret = QRectF(c.x, c.y, c.w, c.h);
  e.espessura = 0.75;
  return e;
}

Elemento memo(const QString& nome, const QRectF& ret, double px, Qt::Alignment a) {
  Elemento e;
  e.nome = nome;
  e.ret = ret;
  e.fonte = Fonte{QStringLiteral("Arial"), px * kPontosPorPixel, false};
  e.alinhamento = a;
  e.quebrar = true;
  e.linhasInteiras = true;
  // Memos start hidden and appear with their first line in acrescentarMemo.
  e.visivel = false;
  return e;
}

// Two elements share the name RLDraw33, the white fill and the frame, so hiding or showing that
// name must reach both; mostrar therefore scans the whole band instead of using the index.
void contingencia(relatorio::Banda& b) {
  Elemento fundo;
  fundo.nome = QStringLiteral("RLDraw33");
  fundo.tipo = relatorio::Tipo::Preenchimento;
  fundo.ret = QRectF(381, 189, 393, 100);
  fundo.cor = Qt::white;
  b.add(fundo);
  b.add(caixa({"RLDraw79", 381, 263, 393, 26}));
  Elemento moldura = caixa({"RLDraw33", 381, 189, 393, 100});
  b.add(moldura);
  Elemento barras;
  barras.nome = QStringLiteral("RLBarcode2");
  barras.tipo = relatorio::Tipo::Barras;
  barras.ret = QRectF(420, 200, 312, 36);
  b.add(barras);
}

}  // namespace

// Row 0, column 4 gives "a4". Row 10 has the letter l, yet its column 11 is named with a capital,
// "L11", so take cell names from here rather than build them by hand. The row is not
// range-checked.
QString FormularioDanfe::nomeCelula(int linha, int coluna) {
  if (linha == 10 && coluna == 11) return QStringLiteral("L11");
  return QLatin1Char(kLetrasLinhas[linha]) + QString::number(coluna);
}

FormularioDanfe::FormularioDanfe(const QImage& logo, bool especificacao, bool retrato) {
  m_rel.legendaVisualizacao = QStringLiteral("Visualização DANF NF-e");
  m_rel.titulo = QStringLiteral("DANFE");
  relatorio::Banda banda;
  banda.nome = QStringLiteral("RLBand1");
  banda.tipo = relatorio::TipoBanda::Titulo;
  banda.altura = kAlturaBanda;
  banda.elementos.reserve(rotulos().size() + caixas().size() + colunas().size() * kLinhasPorPagina + 16);
  for (const Caixa& c : caixas()) banda.add(caixa(c));
  Elemento imagem;
  imagem.nome = QStringLiteral("RLI_logo");
  imagem.tipo = relatorio::Tipo::Imagem;
  imagem.ret = QRectF(76, 87, 209, 50);
  imagem.imagem = logo;
  imagem.proporcional = false;
  banda.add(imagem);
  Elemento chave;
  chave.nome = QStringLiteral("RLBarcode1");
  chave.tipo = relatorio::Tipo::Barras;
  chave.ret = QRectF(460, 98, 300, 55);
  banda.add(chave);
  contingencia(banda);
  for (const Rotulo& r : rotulos())
    banda.add(rotulo(QString::fromUtf8(r.nome), QRectF(r.x, r.y, r.largura, r.altura), QString::fromUtf8(r.texto), r.px,
                     r.negrito, r.alinh, r.largura > 0));
  banda.elemento(QStringLiteral("rlblPrevisualizao"))->visivel = false;
  banda.elemento(QStringLiteral("rlblPrevisualizao"))->encolher = true;
  banda.elemento(QStringLiteral("rlblHomologacao"))->visivel = false;
  banda.elemento(QStringLiteral("rlblHomologacao"))->encolher = true;
  // Cells start empty with a fixed width, so a later text does not resize the column.
  for (int l = 0; l < kLinhasPorPagina; ++l)
    for (const Coluna& c : colunas())
      banda.add(rotulo(nomeCelula(l, c.coluna), QRectF(c.x, topoLinhas()[l] + c.dy, c.largura, 0), QString(), c.px, false, c.alinh, true));
  banda.add(memo(QStringLiteral("RLMemo1"), QRectF(129, 643, 482, 259), 11, Qt::AlignLeft | Qt::AlignTop));
  banda.add(memo(QStringLiteral("RLMemo2"), QRectF(27, 935, 382, 111), 7, Qt::AlignJustify | Qt::AlignTop));
  m_rel.add(std::move(banda));
  const std::vector<Elemento>& els = m_rel.bandas.front().elementos;
  // QHash::insert replaces an earlier entry, so walking backwards leaves the first element of a
  // repeated name in the index.
  for (int i = static_cast<int>(els.size()) - 1; i >= 0; --i)
    if (!els[static_cast<size_t>(i)].nome.isEmpty()) m_indice.insert(els[static_cast<size_t>(i)].nome, i);
  if (especificacao) layoutUmItem();
  if (retrato) logoRetrato();
}

// Changing an unknown name throws, which shows a mismatch with the layout tables at once; texto
// and visivel go through procurar instead and answer empty or false.
Elemento& FormularioDanfe::e(const QString& nome) {
  const auto it = m_indice.constFind(nome);
  if (it == m_indice.constEnd()) throw std::logic_error(("O DANFE não tem o campo " + nome).toStdString());
  return m_rel.bandas.front().elementos[static_cast<size_t>(*it)];
}

const Elemento* FormularioDanfe::procurar(const QString& nome) const {
  const auto it = m_indice.constFind(nome);
  return it == m_indice.constEnd() ? nullptr : &m_rel.bandas.front().elementos[static_cast<size_t>(*it)];
}

void FormularioDanfe::definir(const QString& nome, const QString& texto) {
  Elemento& el = e(nome);
  el.texto = texto;
  ajustar(el);
}

QString FormularioDanfe::texto(const QString& nome) const {
  const Elemento* el = procurar(nome);
  return el ? el->texto : QString();
}

void FormularioDanfe::mostrar(const QString& nome, bool v) {
  for (Elemento& el : m_rel.bandas.front().elementos)
    if (el.nome == nome) el.visivel = v;
}

bool FormularioDanfe::visivel(const QString& nome) const {
  const Elemento* el = procurar(nome);
  return el && el->visivel;
}

// The shift is relative and adds up: two calls with dx 5 move the element by 10.
void FormularioDanfe::mover(const QString& nome, double dx, double dy) { e(nome).ret.translate(dx, dy); }

// Takes points, unlike the pixel sizes of the layout tables, and measures the label again because
// its width may follow the text.
void FormularioDanfe::fonte(const QString& nome, double pontos) {
  Elemento& el = e(nome);
  el.fonte.tamanho = pontos;
  ajustar(el);
}

void FormularioDanfe::acrescentarMemo(const QString& nome, const QString& linha) {
  Elemento& el = e(nome);
  el.texto = el.texto.isEmpty() ? linha : el.texto + QLatin1Char('\n') + linha;
  el.visivel = true;
}

void FormularioDanfe::codigoBarras(const QString& nome, const QString& digitos) {
  Elemento& el = e(nome);
  el.texto = digitos;
  el.modulos = relatorio::modulosBarras(digitos);
}

void FormularioDanfe::removerLogo() { e(QStringLiteral("RLI_logo")).imagem = QImage(); }

// May be called for several items of a page: hiding the stripes again changes nothing.
void FormularioDanfe::layoutUmItem() {
  m_umItem = true;
  for (const char* nome : listras()) mostrar(QString::fromUtf8(nome), false);
}

// The portrait logo ends at x 127 (22 + 105), so the four labels beside it start at 130, 12 pixels
// apart, and keep their heights.
void FormularioDanfe::logoRetrato() {
  e(QStringLiteral("RLI_logo")).ret = QRectF(22, 87, 105, 98);
  const struct {
    const char* nome;
    double x, y;
  } lugares[] = {{"QrlbEMpresa", 130, 108}, {"QrlbEndereco", 130, 120}, {"QrlbBairro", 130, 132}, {"QrlbTelefone", 130, 144}};
  for (const auto& l : lugares) {
    Elemento& el = e(QString::fromUtf8(l.nome));
    el.ret = QRectF(l.x, l.y, 225, el.ret.height());
  }
  fonte(QStringLiteral("QrlbEndereco"), 6);
}
