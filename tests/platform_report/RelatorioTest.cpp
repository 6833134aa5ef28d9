// The engine's preparation: bands over pages, growth, whole lines, page numbers and chained reports.
#include "platform/report/Codigos.h"
#include "platform/report/Relatorio.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>

namespace {

// QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
// globals, defined before it so that they are initialised first.
int argc = 1;
char nome[] = "platform_report_tests";
char* argv[] = {nome, nullptr};
// Widgets: the preview of the output tests is a dialog.
QApplication* const aplicacao = new QApplication(argc, argv);

using namespace relatorio;

// Builds an element from a name, a rectangle relative to its band and a text; the other fields
// keep their defaults until a test switches one on.
Elemento texto(const QString& nome, const QRectF& r, const QString& t) {
  Elemento e;
  e.nome = nome;
  e.ret = r;
  e.texto = t;
  return e;
}

Banda banda(const QString& nome, TipoBanda tipo, double altura) {
  Banda b;
  b.nome = nome;
  b.tipo = tipo;
  b.altura = altura;
  return b;
}

// A report of `linhas` detail records of 20 pixels under a page header with the page number.
Relatorio lista(int linhas) {
  // The bands end up at fixed indexes that the tests rely on: 0 header, 1 title, 2 sub-detail, 3
  // footer.
  Relatorio r;
  r.papelMm = QSizeF(100, 100);  // 377.95 pixels high
  r.margemSuperior = r.margemInferior = 10;
  Banda cab = banda(QStringLiteral("cab"), TipoBanda::CabecalhoPagina, 30);
  Elemento folha = texto(QStringLiteral("folha"), QRectF(0, 0, 100, 12), QStringLiteral("fl. {pagina}/{ultima}"));
  // Asks for the page fields to be filled in: on the second of three pages the text comes out as
  // "fl. 2/3".
  folha.campoPagina = true;
  cab.add(folha);
  r.add(std::move(cab));
  Banda titulo = banda(QStringLiteral("titulo"), TipoBanda::Titulo, 40);
  titulo.add(texto(QStringLiteral("t"), QRectF(0, 0, 100, 12), QStringLiteral("SÓ NA PRIMEIRA")));
  r.add(std::move(titulo));
  // Height 0: the sub-detail takes no room of its own, only its child band does, once for each
  // record.
  Banda sub = banda(QStringLiteral("sub"), TipoBanda::SubDetalhe, 0);
  sub.registros = [linhas] { return linhas; };
  Banda linha = banda(QStringLiteral("linha"), TipoBanda::Detalhe, 20);
  linha.add(texto(QStringLiteral("valor"), QRectF(0, 0, 100, 12), QString()));
  sub.filhas.push_back(std::move(linha));
  r.add(std::move(sub));
  Banda rodape = banda(QStringLiteral("rodape"), TipoBanda::RodapePagina, 50);
  rodape.add(texto(QStringLiteral("r"), QRectF(0, 0, 100, 12), QStringLiteral("RODAPÉ")));
  // The footer refuses every page but the first. The space it would have taken goes back to the
  // lines, which is why page 2 holds more of them than page 1.
  rodape.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
  r.add(std::move(rodape));
  // The callback below keeps this raw address, so the child band must stay where it is: adding to
  // or replacing `filhas` afterwards would leave the pointer dangling.
  Banda* l = &r.bandas[2].filhas[0];
  // Runs for each record with its index from 0 and rewrites the one shared child band, so the
  // printed lines read L0, L1, L2 and so on.
  r.bandas[2].aoRegistro = [l](int i) { l->elemento(QStringLiteral("valor"))->texto = QStringLiteral("L%1").arg(i); };
  return r;
}

TEST(Relatorio, detalhesQuebramAcimaDoRodapeEContamAsFolhas) {
  Relatorio r = lista(30);
  const std::vector<Pagina> p = r.preparar();
  // Page 1: 378 - 2 x 37.8 margins - header 30 - title 40 - footer 50 leaves 182 pixels: 9 lines;
  // then 272 pixels without title and footer: 13 lines.
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].daBanda(QStringLiteral("linha")).size(), 9u);
  EXPECT_EQ(p[1].daBanda(QStringLiteral("linha")).size(), 13u);
  EXPECT_EQ(p[2].daBanda(QStringLiteral("linha")).size(), 8u);
  // Runs on across the pages instead of restarting: L0 to L8, L9 to L21, L22 to L29. A line lost,
  // repeated or out of order at a page break shows up here.
  int esperado = 0;
  for (const Pagina& pagina : p) {
    EXPECT_EQ(pagina.elemento(QStringLiteral("folha"))->texto(), QStringLiteral("fl. %1/3").arg(pagina.numero));
    EXPECT_EQ(pagina.elemento(QStringLiteral("t")) != nullptr, pagina.numero == 1);
    const Colocado* rodape = pagina.elemento(QStringLiteral("r"));
    EXPECT_EQ(rodape != nullptr, pagina.numero == 1);
    // The footer sits on the bottom margin, not under the last line: 377.95 - 37.8 - 50 puts its
    // top near 290.2 pixels.
    if (rodape) EXPECT_DOUBLE_EQ(rodape->ret.top(), pagina.tamanho.height() - 10 * kPixelsPorMm - 50);
    for (const Colocado* c : pagina.daBanda(QStringLiteral("linha"))) {
      EXPECT_EQ(c->texto(), QStringLiteral("L%1").arg(esperado++));
      // The small tolerance absorbs rounding from adding up band heights; no line may reach into
      // the bottom margin.
      EXPECT_LE(c->ret.bottom(), pagina.tamanho.height() - 10 * kPixelsPorMm + 1e-6);
    }
  }
  EXPECT_EQ(esperado, 30);
}

TEST(Relatorio, relatoriosEncadeadosNumeramCadaUmDesdeAPrimeira) {
  Relatorio a = lista(30), b = lista(3);
  // Report a fills three pages and b, with 60 pixels of lines, fits on one. Both the page number
  // and the last page restart with b, so the fourth sheet reads 1/1 and not 4/4.
  const std::vector<Pagina> p = prepararTodos({&a, &b});
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[3].elemento(QStringLiteral("folha"))->texto(), QStringLiteral("fl. 1/1"));
  EXPECT_EQ(p[2].elemento(QStringLiteral("folha"))->texto(), QStringLiteral("fl. 3/3"));
}

// One band holds four elements that each react differently to content too big for them: growing,
// stretching with the band, dropping lines and shrinking the font.
TEST(Relatorio, memoCresceLinhasInteirasEEncolher) {
  Relatorio r;
  Banda b = banda(QStringLiteral("b"), TipoBanda::Titulo, 20);
  // The memo starts 2 pixels down and is 12 high in a band of 20, which leaves 6 pixels below it.
  // That gap is kept when it grows.
  Elemento memo = texto(QStringLiteral("memo"), QRectF(0, 2, 60, 12), QStringLiteral("uma duas tres quatro cinco seis sete oito"));
  memo.quebrar = memo.crescer = true;
  b.add(memo);
  Elemento coluna;
  coluna.nome = QStringLiteral("coluna");
  coluna.tipo = Tipo::Linha;
  coluna.ret = QRectF(70, 0, 0, 20);
  coluna.esticarComBanda = true;
  b.add(coluna);
  // Room for two lines and one pixel more: the spare pixel must not let a third line in, not even
  // partly.
  Elemento inteiras = texto(QStringLiteral("inteiras"), QRectF(100, 0, 60, alturaLinha(Fonte{}) * 2 + 1),
                            QStringLiteral("uma duas tres quatro cinco seis sete oito"));
  inteiras.quebrar = inteiras.linhasInteiras = true;
  b.add(inteiras);
  Elemento estreito = texto(QStringLiteral("estreito"), QRectF(200, 0, 80, 12), QStringLiteral("TEXTO LARGO DEMAIS"));
  estreito.encolher = true;
  b.add(estreito);
  r.add(std::move(b));
  // Copies the page, because the vector returned by preparar() is a temporary; the element
  // pointers taken below point into this copy.
  const Pagina p = r.preparar().at(0);
  const Colocado* m = p.elemento(QStringLiteral("memo"));
  // With three lines or more the memo, and not the two-line element beside it, decides the height
  // of the band, as the column check below assumes.
  ASSERT_GE(m->linhas.size(), 3);
  const double altura = m->linhas.size() * alturaLinha(Fonte{});
  EXPECT_DOUBLE_EQ(m->ret.height(), altura);
  // The rule gains what the band gains. The band becomes 2 above + the memo + 6 below, so a memo
  // of 45 pixels would give 53, and the rule would go from 20 to 53 as well.
  EXPECT_DOUBLE_EQ(p.elemento(QStringLiteral("coluna"))->ret.height(), 20 + (2 + altura + 6) - 20);
  EXPECT_EQ(p.elemento(QStringLiteral("inteiras"))->linhas.size(), 2);
  const Colocado* e = p.elemento(QStringLiteral("estreito"));
  // The text stays whole and the font size gives way, until the line fits the 80 pixels of its
  // rectangle.
  EXPECT_LT(e->fonte.tamanho, 8);
  EXPECT_LE(larguraTexto(e->texto(), e->fonte), 80);
  for (const QString& l : m->linhas) EXPECT_LE(larguraTexto(l, m->fonte), 60);
}

TEST(Relatorio, medidasIguaisEmQualquerMaquina) {
  // An ASSERT, since the widths and the family checked below mean nothing if the fonts were not
  // registered.
  ASSERT_TRUE(registrarFontes());
  // Liberation Sans has Arial's advance widths: "Quelvar" is 3.501 em, 46.68 pixels at 10 points.
  EXPECT_NEAR(larguraTexto(QStringLiteral("Quelvar"), Fonte{QStringLiteral("Arial"), 10, false}), 3.501 * 10 * 96 / 72, 0.05);
  EXPECT_EQ(fonteQt(Fonte{QStringLiteral("Courier New"), 10, false}).family(), QStringLiteral("Liberation Mono"));
  // In a fixed-width face ten different letters take as much room as ten times the widest one.
  EXPECT_DOUBLE_EQ(larguraTexto(QStringLiteral("ABCDEFGHIJ"), Fonte{QStringLiteral("Courier New"), 10, false}),
                   10 * larguraTexto(QStringLiteral("W"), Fonte{QStringLiteral("Courier New"), 10, false}));
}

TEST(Relatorio, codigosDeBarras) {
  // 44 digits make 22 pairs, so 24 symbols of 11 modules plus the stop come to 277.
  const std::vector<bool> c = modulosBarras(QStringLiteral("35230612345678000195550010000001231123456780"));
  // Set C: start, 22 digit pairs, check symbol (11 modules each) and the 13-module stop.
  EXPECT_EQ(c.size(), 24u * 11 + 13);
  // ITF interleaves digits two by two, hence an even count of them here.
  EXPECT_FALSE(modulosBarras(QStringLiteral("12345678"), Simbologia::ITF).empty());
  EXPECT_TRUE(modulosBarras(QString()).empty());
}

// A 50-pixel panel stands at the left of page 1 only. Beside it, what lies left of the elastic
// column moves right, what spans the column gets narrower, and what lies beyond it stays put.
TEST(Relatorio, painelLateralSoOndeSeuEventoDeixaEAsBandasCedemNaColunaElastica) {
  Relatorio r = lista(30);
  // Without a left margin the x values expected below are plain band coordinates.
  r.margemEsquerda = 0;
  Banda painel = banda(QStringLiteral("painel"), TipoBanda::Lateral, 50);
  painel.add(texto(QStringLiteral("p"), QRectF(0, 0, 50, 300), QStringLiteral("CANHOTO")));
  painel.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
  // Inserting in front shifts each index by one: the header is now 1 and the sub-detail 3.
  r.bandas.insert(r.bandas.begin(), std::move(painel));
  r.bandas[1].colunaElastica = 150;
  Banda& linha = r.bandas[3].filhas[0];
  linha.colunaElastica = 150;
  linha.add(texto(QStringLiteral("largo"), QRectF(100, 0, 100, 12), QStringLiteral("X")));
  linha.add(texto(QStringLiteral("direita"), QRectF(200, 0, 50, 12), QStringLiteral("Y")));
  // The insertion moved the bands, so the callback is set again with the child's present address.
  Banda* l = &linha;
  r.bandas[3].aoRegistro = [l](int i) { l->elemento(QStringLiteral("valor"))->texto = QStringLiteral("L%1").arg(i); };
  const std::vector<Pagina> p = r.preparar();
  ASSERT_GE(p.size(), 2u);
  EXPECT_EQ(p[0].elemento(QStringLiteral("p"))->ret, QRectF(0, 10 * kPixelsPorMm, 50, 300));
  EXPECT_EQ(p[1].elemento(QStringLiteral("p")), nullptr);
  struct Caso {
    const char* nome;
    QRectF primeira, depois;  // x and width on page 1 (beside the panel) and after it
  };
  // With the column at 150, "valor" (0 to 100) slides to 50 and keeps its width; "largo" (100 to
  // 200) starts at 150 and keeps its right edge, losing 50; "direita" starts at 200 and does not
  // move.
  const Caso casos[] = {{"valor", QRectF(50, 0, 100, 0), QRectF(0, 0, 100, 0)},
                        {"largo", QRectF(150, 0, 50, 0), QRectF(100, 0, 100, 0)},
                        {"direita", QRectF(200, 0, 50, 0), QRectF(200, 0, 50, 0)},
                        {"folha", QRectF(50, 0, 100, 0), QRectF(0, 0, 100, 0)}};
  for (const Caso& c : casos)
    for (int i : {0, 1}) {
      // Names the element and the page index in a failure, as in "largo1" for the second page.
      SCOPED_TRACE(std::string(c.nome) + std::to_string(i));
      const Colocado* e = p[static_cast<size_t>(i)].elemento(QString::fromLatin1(c.nome));
      ASSERT_NE(e, nullptr);
      const QRectF& esperado = i == 0 ? c.primeira : c.depois;
      EXPECT_DOUBLE_EQ(e->ret.left(), esperado.left());
      EXPECT_DOUBLE_EQ(e->ret.width(), esperado.width());
    }
}

// The mirror case: with the panel on the right the left edge holds, so "largo" loses 50 pixels of
// width and "direita" moves back from 200 to 150.
TEST(Relatorio, painelADireitaEstreitaAsBandasPelaDireita) {
  Relatorio r = lista(3);
  r.margemEsquerda = r.margemDireita = 0;
  Banda painel = banda(QStringLiteral("painel"), TipoBanda::Lateral, 50);
  painel.aDireita = true;
  painel.add(texto(QStringLiteral("p"), QRectF(0, 0, 50, 300), QStringLiteral("CANHOTO")));
  r.bandas.insert(r.bandas.begin(), std::move(painel));
  Banda& linha = r.bandas[3].filhas[0];
  linha.colunaElastica = 150;
  linha.add(texto(QStringLiteral("largo"), QRectF(100, 0, 100, 12), QStringLiteral("X")));
  linha.add(texto(QStringLiteral("direita"), QRectF(200, 0, 50, 12), QStringLiteral("Y")));
  const std::vector<Pagina> p = r.preparar();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_DOUBLE_EQ(p[0].elemento(QStringLiteral("p"))->ret.left(), r.larguraUtil() - 50);
  // The top is taken from the element itself, so only x, width and height are really compared.
  EXPECT_EQ(p[0].elemento(QStringLiteral("largo"))->ret, QRectF(100, p[0].elemento(QStringLiteral("largo"))->ret.top(), 50, 12));
  EXPECT_DOUBLE_EQ(p[0].elemento(QStringLiteral("direita"))->ret.left(), 150);
  EXPECT_DOUBLE_EQ(p[0].elemento(QStringLiteral("valor"))->ret.left(), 0);
}

}  // namespace
