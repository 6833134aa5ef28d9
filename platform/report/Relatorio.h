#pragma once
// The report engine: a report is a page with margins and bands of placed elements; preparing it
// runs the bands' events and lays the bands out over as many pages as they need. The prepared
// pages (each element with its kind, band, rectangle and text) are what tests inspect and what the
// painters draw. Geometry is in report pixels, 96 per inch; margins and paper in millimetres.
#include "platform/report/Fontes.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace relatorio {

enum class Tipo { Texto, Linha, Quadro, Preenchimento, Imagem, Barras, Matriz };
// Lateral: a side panel along the left (or, with `aDireita`, right) edge of the pages its event
// allows, `altura` being its width;
// on those pages the other bands give way, narrowing at their `colunaElastica`.
enum class TipoBanda { CabecalhoPagina, Titulo, CabecalhoColunas, Detalhe, SubDetalhe, Sumario, RodapePagina, Lateral };

constexpr double kPixelsPorMm = 96.0 / 25.4;

struct Elemento {
  QString nome;
  Tipo tipo = Tipo::Texto;
  QRectF ret;  // inside its band
  QString texto;
  Fonte fonte;
  Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop;
  bool visivel = true;
  bool quebrar = false;         // memo: breaks its text at its width
  bool crescer = false;         // memo: grows downwards with its text, and its band with it
  bool linhasInteiras = false;  // memo: only the lines that fit whole in its height
  bool encolher = false;        // label: font made smaller until the text fits its width
  bool esticarComBanda = false; // lines and frames: follow their band's growth
  bool moverComBanda = false;   // moves down by its band's growth
  int marca = 0;                // the layout's own mark (font rules pick elements by it)
  int rotacao = 0;              // degrees, counter-clockwise
  QColor cor = Qt::black;       // text, line or fill colour
  double espessura = 1;
  QImage imagem;
  bool proporcional = true;     // image: keeps its aspect inside the rectangle
  std::vector<bool> modulos;    // bars: one row; matrix: row by row
  int colunas = 0;              // matrix width in modules
  bool campoPagina = false;     // the text's "{pagina}" and "{ultima}" become page numbers
};

struct Banda {
  QString nome;
  TipoBanda tipo = TipoBanda::Titulo;
  double altura = 0;
  bool visivel = true;
  bool novaPaginaAntes = false;  // set by its event: start a new page before this band
  // Beside a side panel: those across this x narrow; beside a left panel the elements left of it move
  // right, beside a right one those right of it move left, by the panel's width (at 0 a band beside a
  // left panel stays where it is).
  double colunaElastica = 0;
  bool aDireita = false;  // a side panel on the right edge
  std::vector<Elemento> elementos;
  // Runs before the band is placed on a page; false leaves it out of that page.
  std::function<bool(Banda&, int pagina)> antesDeImprimir;
  // Sub-detail: the number of records, the event of each record and the bands printed per record.
  std::function<int()> registros;
  std::function<void(int registro)> aoRegistro;
  std::vector<Banda> filhas;

  Elemento& add(Elemento e);
  Elemento* elemento(const QString& nome);
};

struct Colocado {
  Tipo tipo = Tipo::Texto;
  QString banda;
  QString nome;
  QRectF ret;  // on the page, margins included
  QStringList linhas;
  Fonte fonte;
  Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop;
  int rotacao = 0;
  QColor cor = Qt::black;
  double espessura = 1;
  QImage imagem;
  bool proporcional = true;
  std::vector<bool> modulos;
  int colunas = 0;
  bool campoPagina = false;
  QString texto() const { return linhas.join(u'\n'); }
};

struct Pagina {
  QSizeF tamanho;  // report pixels
  int numero = 1;
  int ultima = 1;
  std::vector<Colocado> elementos;
  // Placed elements of one band or of one name, in order.
  std::vector<const Colocado*> daBanda(const QString& banda) const;
  const Colocado* elemento(const QString& nome) const;
  QString texto() const;  // every text of the page, one per line, top to bottom
};

// Printer settings a report carries to the printer painter.
struct Impressao {
  QString impressora;  // empty: the current one
  int copias = 0;      // 0: left as the printer has it
  bool duplexDesligado = false;
  bool mostrarDialogo = false;
  bool mostrarProgresso = false;
};

class Relatorio {
public:
  QSizeF papelMm{210, 297};
  bool paisagem = false;
  bool alturaIlimitada = false;  // a roll: one page as long as its content
  double margemSuperior = 0, margemInferior = 0, margemEsquerda = 0, margemDireita = 0;  // mm
  QString titulo, palavrasChave, criador, legendaVisualizacao = QStringLiteral("Visualização");
  Impressao impressao;
  std::vector<Banda> bandas;
  // Runs once before the first page; the layouts fill their report from the model here.
  std::function<void(Relatorio&)> antesDeImprimir;

  Banda& add(Banda b);
  Banda* banda(const QString& nome);
  QSizeF tamanhoPagina() const;  // report pixels
  double larguraUtil() const;

  // Runs the events and lays the bands out; page numbers count from 1 within this report.
  std::vector<Pagina> preparar();
};

// Reports chained into one job, each numbered from its own first page.
std::vector<Pagina> prepararTodos(const std::vector<Relatorio*>& relatorios);

// The height the band takes with its memos grown.
double alturaColocada(const Banda& b);

}  // namespace relatorio
