/*
 * Draws laid-out report pages through a QPainter and saves them as a PDF. pintarPagina scales the
 * painter once, then walks the page's elements in order, so later ones cover earlier ones, and
 * sends each kind to its own drawing code; the geometria functions decide where lines, modules and
 * pictures land. salvarPdf does not call that painter: it passes the pages and an XMP packet to
 * documentoPdf and writes the resulting bytes, turning a failure into ErroSaida.
 */
#include "platform/report/Saida.h"

#include "platform/report/Geometria.h"
#include "platform/core/GravacaoArquivo.h"

#include <QFile>
#include <QGlyphRun>

namespace relatorio {
namespace {

// The Qt font of the last report font painted: most elements in a row share one.
const QFont& fonteDe(const Fonte& f, double dpi) {
  // One cached font per thread. The reference returned is to this object, so the next call on the
  // same thread with another font or dpi changes what it refers to.
  thread_local Fonte ultima{QString(), -1, false};
  thread_local double ultimoDpi = 0;
  thread_local QFont fonte;
  if (!(ultima == f) || ultimoDpi != dpi) {
    ultima = f;
    ultimoDpi = dpi;
    fonte = fonteQt(f, dpi);
  }
  return fonte;
}

// A line as a run of glyphs at the measured advances: the painter does not shape it again, and
// each character lands where the layout measured it.
void desenharLinha(QPainter& p, const QPointF& origem, const QString& linha, const Fonte& f) {
  const QRawFont& face = faceDe(f);
  const QList<quint32> glifos = face.glyphIndexesForString(linha);
  const QList<QPointF> pos = posicoes(linha, f);
  // Glyphs and positions are paired by index, so a run is only possible when the counts match.
  // Otherwise Qt shapes the text itself with the painter's current font, which is why pintarTexto
  // sets the font before calling here.
  if (!face.isValid() || glifos.size() != pos.size()) {
    p.drawText(origem, linha);
    return;
  }
  QGlyphRun run;
  run.setRawFont(face);
  run.setGlyphIndexes(glifos);
  run.setPositions(pos);
  p.drawGlyphRun(origem, run);
}

void pintarTexto(QPainter& p, const Colocado& c, double dpi) {
  p.setFont(fonteDe(c.fonte, dpi));
  p.setPen(c.cor);
  if (c.rotacao != 0) {
    p.save();
    // With the origin moved to the element's centre, the text turns about that point. QPainter
    // turns clockwise for positive angles, so the minus sign makes a rotacao of 90 read from
    // bottom to top.
    p.translate(c.ret.center());
    p.rotate(-c.rotacao);
    const auto [origem, linha] = geometria::linhaGirada(c);
    desenharLinha(p, origem, linha, c.fonte);
    p.restore();
    return;
  }
  geometria::linhas(c, [&](const QPointF& origem, const QString& linha) { desenharLinha(p, origem, linha, c.fonte); });
}

void pintarModulos(QPainter& p, const Colocado& c) {
  // Runs of dark modules are painted as one rectangle.
  geometria::modulos(c, [&](const QRectF& r) { p.fillRect(r, Qt::black); });
}

void pintarImagem(QPainter& p, const Colocado& c) {
  if (!c.imagem.isNull()) p.drawImage(geometria::retanguloImagem(c), c.imagem);
}

QByteArray xmp(const InformacaoPdf& info) {
  // The values go inside XML, so characters such as the ampersand in "A & B" must be escaped or
  // the packet would not parse.
  auto esc = [](const QString& s) { return s.toHtmlEscaped().toUtf8(); };
  return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
         "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
         "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
         "xmlns:pdf='http://ns.adobe.com/pdf/1.3/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
         "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + esc(info.titulo) + "</rdf:li></rdf:Alt></dc:title>"
         "<pdf:Keywords>" + esc(info.palavrasChave) + "</pdf:Keywords>"
         "<xmp:CreatorTool>" + esc(info.criador) + "</xmp:CreatorTool>"
         "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

}  // namespace

void pintarPagina(QPainter& p, const Pagina& pagina, double dpi) {
  p.save();
  // Element coordinates are in 1/96 inch: at 300 dpi one unit becomes 3.125 device pixels, so a
  // width of 192 gives 600.
  p.scale(dpi / 96.0, dpi / 96.0);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const Colocado& c : pagina.elementos) {
    switch (c.tipo) {
    case Tipo::Texto: pintarTexto(p, c, dpi); break;
    case Tipo::Linha:
      p.setPen(QPen(c.cor, c.espessura));
      p.drawLine(c.ret.topLeft(), c.ret.bottomRight());
      break;
    case Tipo::Quadro:
      p.setPen(QPen(c.cor, c.espessura));
      // drawRect also fills with the current brush; without this a brush left on the painter would
      // hide whatever lies under the frame.
      p.setBrush(Qt::NoBrush);
      p.drawRect(c.ret);
      break;
    case Tipo::Preenchimento: p.fillRect(c.ret, c.cor); break;
    case Tipo::Imagem: pintarImagem(p, c); break;
    case Tipo::Barras:
    case Tipo::Matriz: pintarModulos(p, c); break;
    }
  }
  p.restore();
}

void salvarPdf(const std::vector<Pagina>& paginas, const QString& arquivo, const InformacaoPdf& info) {
  if (paginas.empty()) throw ErroSaida("Nada a gravar no PDF.");
  // gravarArquivoInteiro reports failure by its returned text; an empty text means the file was
  // written.
  const QString erro = gravarArquivoInteiro(arquivo, documentoPdf(paginas, info, xmp(info)));
  if (!erro.isEmpty()) throw ErroSaida((QStringLiteral("Erro ao gravar o PDF. ") + erro).toStdString());
}

}  // namespace relatorio
