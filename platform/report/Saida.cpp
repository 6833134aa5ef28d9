#include "platform/report/Saida.h"

#include <QFile>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace relatorio {
namespace {

constexpr int kResolucaoPdf = 1200;

double inicioHorizontal(const Colocado& c, const QString& linha) {
  const double sobra = c.ret.width() - larguraTexto(linha, c.fonte);
  if (c.alinhamento & Qt::AlignRight) return c.ret.left() + sobra;
  if (c.alinhamento & Qt::AlignHCenter) return c.ret.left() + sobra / 2;
  return c.ret.left();
}

// The Qt font of the last report font painted: most elements in a row share one.
const QFont& fonteDe(const Fonte& f, double dpi) {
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

// The face of a report font at its size in report pixels. Never destroyed: the faces outlive the
// application object, like the measures.
const QRawFont& faceDe(const Fonte& f) {
  static auto* const faces = new QHash<QString, const QRawFont*>();
  static QMutex trava;
  thread_local Fonte ultima{QString(), -1, false};
  thread_local const QRawFont* ultimaFace = nullptr;
  if (ultimaFace && ultima == f) return *ultimaFace;
  const QString chave = f.nome + QLatin1Char('|') + QString::number(f.tamanho) + (f.negrito ? u'b' : u'n');
  QMutexLocker l(&trava);
  auto it = faces->find(chave);
  if (it == faces->end()) {
    auto* r = new QRawFont(QRawFont::fromFont(fonteQt(f)));
    r->setPixelSize(f.tamanho * 96.0 / 72.0);
    it = faces->insert(chave, r);
  }
  ultima = f;
  ultimaFace = *it;
  return **it;
}

// A line as a run of glyphs at the measured advances: the painter does not shape it again, and
// each character lands where the layout measured it.
void desenharLinha(QPainter& p, const QPointF& origem, const QString& linha, const Fonte& f) {
  const QRawFont& face = faceDe(f);
  const QList<quint32> glifos = face.glyphIndexesForString(linha);
  const QList<QPointF> pos = posicoes(linha, f);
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
  const double lh = alturaLinha(c.fonte);
  const double total = c.linhas.size() * lh;
  if (c.rotacao != 0) {
    // Rotated labels turn about their rectangle's centre, one line centred on it.
    p.save();
    p.translate(c.ret.center());
    p.rotate(-c.rotacao);
    const QString linha = c.linhas.join(u' ');
    desenharLinha(p, QPointF(-larguraTexto(linha, c.fonte) / 2, -lh / 2 + ascendente(c.fonte)), linha, c.fonte);
    p.restore();
    return;
  }
  double y = c.ret.top();
  if (c.alinhamento & Qt::AlignVCenter) y += (c.ret.height() - total) / 2;
  if (c.alinhamento & Qt::AlignBottom) y += c.ret.height() - total;
  for (const QString& linha : c.linhas) {
    desenharLinha(p, QPointF(inicioHorizontal(c, linha), y + ascendente(c.fonte)), linha, c.fonte);
    y += lh;
  }
}

void pintarModulos(QPainter& p, const Colocado& c) {
  if (c.modulos.empty()) return;
  const int colunas = c.tipo == Tipo::Barras ? static_cast<int>(c.modulos.size()) : c.colunas;
  const int linhas = c.tipo == Tipo::Barras ? 1 : static_cast<int>(c.modulos.size()) / std::max(colunas, 1);
  double lm = c.ret.width() / colunas;
  double hm = c.ret.height() / linhas;
  if (c.tipo == Tipo::Matriz) lm = hm = std::min(lm, hm);
  // Runs of dark modules are painted as one rectangle.
  for (int y = 0; y < linhas; ++y)
    for (int x = 0; x < colunas;) {
      if (!c.modulos[static_cast<size_t>(y * colunas + x)]) {
        ++x;
        continue;
      }
      int fim = x;
      while (fim < colunas && c.modulos[static_cast<size_t>(y * colunas + fim)]) ++fim;
      p.fillRect(QRectF(c.ret.left() + x * lm, c.ret.top() + y * hm, (fim - x) * lm, hm), Qt::black);
      x = fim;
    }
}

void pintarImagem(QPainter& p, const Colocado& c) {
  if (c.imagem.isNull()) return;
  QRectF alvo = c.ret;
  if (c.proporcional) {
    const QSizeF t = QSizeF(c.imagem.size()).scaled(c.ret.size(), Qt::KeepAspectRatio);
    alvo = QRectF(c.ret.topLeft(), t);
  }
  p.drawImage(alvo, c.imagem);
}

QByteArray xmp(const InformacaoPdf& info) {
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

QPageSize tamanho(const Pagina& p) {
  return QPageSize(p.tamanho / kPixelsPorMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

void pintarTodas(QPainter& p, QPagedPaintDevice& d, const std::vector<Pagina>& paginas, double dpi) {
  for (size_t i = 0; i < paginas.size(); ++i) {
    if (i > 0) {
      d.setPageSize(tamanho(paginas[i]));
      d.newPage();
    }
    pintarPagina(p, paginas[i], dpi);
  }
}

}  // namespace

void pintarPagina(QPainter& p, const Pagina& pagina, double dpi) {
  p.save();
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
  {
    QFile teste(arquivo);
    if (!teste.open(QIODevice::WriteOnly))
      throw ErroSaida(QStringLiteral("Erro ao gravar o PDF %1: %2").arg(arquivo, teste.errorString()).toStdString());
  }
  QPdfWriter w(arquivo);
  w.setResolution(kResolucaoPdf);
  w.setPageSize(tamanho(paginas.front()));
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  w.setTitle(info.titulo);
  w.setCreator(info.criador);
  w.setDocumentXmpMetadata(xmp(info));
  QPainter p;
  if (!p.begin(&w)) throw ErroSaida(QStringLiteral("Erro ao gravar o PDF %1").arg(arquivo).toStdString());
  pintarTodas(p, w, paginas, kResolucaoPdf);
  p.end();
}

namespace {

void ajustar(QPrinter& impressora, const Impressao& i, const Pagina& primeira) {
  if (i.copias > 0) {
    if (!i.impressora.isEmpty() && i.impressora != impressora.printerName() &&
        !QPrinterInfo::printerInfo(i.impressora).isNull())
      impressora.setPrinterName(i.impressora);
    if (i.duplexDesligado) impressora.setDuplex(QPrinter::DuplexNone);
    if (impressora.copyCount() != i.copias) impressora.setCopyCount(i.copias);
  }
  impressora.setPageSize(tamanho(primeira));
  impressora.setFullPage(true);
}

}  // namespace

void imprimir(const std::vector<Pagina>& paginas, const Impressao& i, const QString& titulo) {
  if (paginas.empty()) return;
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setDocName(titulo);
  ajustar(impressora, i, paginas.front());
  QPainter p;
  if (!p.begin(&impressora)) throw ErroSaida("A impressora não pôde ser aberta.");
  pintarTodas(p, impressora, paginas, impressora.resolution());
  p.end();
}

void visualizar(const std::vector<Pagina>& paginas, const Impressao& i, const QString& legenda) {
  if (paginas.empty()) return;
  QPrinter impressora(QPrinter::HighResolution);
  ajustar(impressora, i, paginas.front());
  QPrintPreviewDialog dialogo(&impressora);
  dialogo.setObjectName(QStringLiteral("VisualizacaoRelatorio"));
  dialogo.setWindowTitle(legenda);
  QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, [&paginas](QPrinter* alvo) {
    QPainter p(alvo);
    pintarTodas(p, *alvo, paginas, alvo->resolution());
  });
  dialogo.exec();
}

}  // namespace relatorio
