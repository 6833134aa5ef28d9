/*
 * Writes pages of placed elements as one PDF document. Each page becomes a compressed content
 * stream, and drawing it records the faces, images and transparencies it uses. Fonts and the
 * resource dictionary shared by the pages are written after the last page, when that record is
 * complete. Positions come from the shared geometry functions, in report pixels with y pointing
 * down, and a matrix at the start of each page turns them into PDF points.
 */
#include "platform/report/Pdf.h"

#include "platform/report/Geometria.h"
#include "platform/report/PdfObjetos.h"

#include <QPageSize>
#include <QtMath>

#include <map>
#include <optional>
#include <vector>

namespace relatorio {
namespace {

using namespace pdf;

// A hexadecimal string in UTF-16 behind its byte order mark, so characters such as parentheses
// need no escaping: "A" becomes <FEFF0041>. An empty text gives <FEFF>.
QByteArray textoPdf(const QString& t) {
  QByteArray s = "<FEFF";
  for (QChar c : t) s += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
  return s + '>';
}

// Holds the state of a single document. The maps outlive the pages, so a face or image met again
// on a later page reuses its object number.
class Escritor : Objetos {
public:
  QByteArray escrever(const std::vector<Pagina>& paginas, const InformacaoPdf& info, const QByteArray& xmp);

private:
  QByteArray pagina(const Pagina& p, double altura);
  void texto(QByteArray& s, const Colocado& c);
  void linhaDeTexto(QByteArray& s, const QPointF& origem, const QString& linha, const Fonte& f);
  void cor(QByteArray& s, const QColor& c, bool traco);
  void imagem(QByteArray& s, const Colocado& c);
  QByteArray recursos();

  // The list below points into this map's values, which stay where they are when further faces are
  // inserted.
  std::map<const FaceTrueType*, FaceUsada> FFaces;
  std::vector<FaceUsada*> FFacesNaOrdem;  // as the document first used them: their addresses tell nothing
  std::map<qint64, int> FImagens;
  std::map<int, int> FTransparencias;  // alpha to its graphics state
  std::optional<QColor> FPreenchimento;  // the page's fill colour outside q and Q, once set
  // Object number of the resource dictionary: reserved before the pages, which refer to it, and
  // written after them.
  int FRecursos = 0;
};

void Escritor::cor(QByteArray& s, const QColor& c, bool traco) {
  numero(s, c.redF());
  s += ' ';
  numero(s, c.greenF());
  s += ' ';
  numero(s, c.blueF());
  s += traco ? " RG\n" : " rg\n";
  // Nothing here sets the opacity back to full, so a caller with a translucent colour must enclose
  // it between q and Q.
  if (c.alpha() < 255) {
    auto [it, novo] = FTransparencias.try_emplace(c.alpha(), 0);
    // The new entry is already counted in the size, so the first transparency is GS1.
    if (novo) it->second = static_cast<int>(FTransparencias.size());
    s += "/GS";
    numero(s, it->second);
    s += " gs\n";
  }
}

// The line's glyphs at the face's own advances, which are the measures the layout used.
void Escritor::linhaDeTexto(QByteArray& s, const QPointF& origem, const QString& linha, const Fonte& f) {
  const FaceTrueType& face = faceTrueType(f);
  FaceUsada& usada = FFaces[&face];
  // A fresh entry has no face yet: its object number is reserved at first use, and the content
  // stream can name the font long before it is written.
  if (!usada.face) {
    usada.face = &face;
    usada.objeto = reservar();
    FFacesNaOrdem.push_back(&usada);
  }
  if (!face.valida() || linha.isEmpty()) return;
  // Points to report pixels: 8 points are 10.67 pixels.
  const double tamanho = f.tamanho * 96.0 / 72.0;
  s += "BT\n/F";
  numero(s, usada.objeto);
  s += ' ';
  numero(s, tamanho);
  // The page matrix points y down, which would draw the glyphs upside down; the -1 turns them
  // upright again.
  s += " Tf\n1 0 0 -1 ";
  numero(s, origem.x());
  s += ' ';
  numero(s, origem.y());
  s += " Tm\n<";
  static const char hex[] = "0123456789ABCDEF";
  // A code takes four hexadecimal digits, that is two bytes of the shown string.
  auto escrever = [&s](quint16 c) {
    const char b[4] = {hex[c >> 12], hex[(c >> 8) & 15], hex[(c >> 4) & 15], hex[c & 15]};
    s.append(b, 4);
  };
  for (qsizetype i = 0; i < linha.size(); ++i) {
    if (linha[i].unicode() < 256) {
      escrever(usada.codigoLatin1(linha[i].unicode()));
      continue;
    }
    char32_t u = linha[i].unicode();
    QStringView caractere = QStringView(linha).mid(i, 1);
    // A surrogate pair is one character: both halves form the code point, and the increment skips
    // the second half. An unpaired half goes on alone.
    if (linha[i].isHighSurrogate() && i + 1 < linha.size() && linha[i + 1].isLowSurrogate()) {
      u = QChar::surrogateToUcs4(linha[i], linha[i + 1]);
      caractere = QStringView(linha).mid(i++, 2);
    }
    escrever(usada.codigo(face.glifoDe(u), caractere));
  }
  s += "> Tj\nET\n";
}

void Escritor::texto(QByteArray& s, const Colocado& c) {
  // Most texts are opaque and upright: they set the fill colour only when it changes and need no saved
  // state; the others keep theirs between q and Q, which leaves the page's colour as it was.
  if (c.rotacao == 0 && c.cor.alpha() == 255) {
    if (!FPreenchimento || *FPreenchimento != c.cor) {
      cor(s, c.cor, false);
      FPreenchimento = c.cor;
    }
    geometria::linhas(c, [&](const QPointF& origem, const QString& linha) { linhaDeTexto(s, origem, linha, c.fonte); });
    return;
  }
  s += "q\n";
  cor(s, c.cor, false);
  if (c.rotacao != 0) {
    // The angle is negated because y points down: a rotation of 90 gives cosine 0 and sine -1, so
    // the text reads upwards.
    const double a = qDegreesToRadians(-static_cast<double>(c.rotacao));
    // Rounding leaves about 6e-17 for the cosine of 90 degrees; such residues become an exact 0.
    const double co = std::abs(std::cos(a)) < 1e-12 ? 0 : std::cos(a), se = std::abs(std::sin(a)) < 1e-12 ? 0 : std::sin(a);
    // The move to the centre of the rectangle matches linhaGirada, whose origin is relative to
    // that centre.
    for (double v : {co, se, -se, co, c.ret.center().x(), c.ret.center().y()}) {
      numero(s, v);
      s += ' ';
    }
    s += "cm\n";
    const auto [origem, linha] = geometria::linhaGirada(c);
    linhaDeTexto(s, origem, linha, c.fonte);
  } else {
    geometria::linhas(c, [&](const QPointF& origem, const QString& linha) { linhaDeTexto(s, origem, linha, c.fonte); });
  }
  s += "Q\n";
}

void retangulo(QByteArray& s, const QRectF& r, const char* operador) {
  for (double v : {r.x(), r.y(), r.width(), r.height()}) {
    numero(s, v);
    s += ' ';
  }
  s += "re ";
  s += operador;
  s += '\n';
}

void Escritor::imagem(QByteArray& s, const Colocado& c) {
  if (c.imagem.isNull()) return;
  // Images are told apart by their cache key, so one drawn repeatedly is written once and only
  // referred to afterwards.
  auto [it, nova] = FImagens.try_emplace(c.imagem.cacheKey(), 0);
  if (nova) {
    it->second = reservar();
    escreverImagem(*this, it->second, c.imagem);
  }
  const QRectF r = geometria::retanguloImagem(c);
  s += "q\n";
  // PDF draws an image in a unit square with its top row at y = 1. The negative height and the
  // shift to the lower edge keep it upright here: 30 by 40 at (10, 20) gives 30 0 0 -40 10 60.
  for (double v : {r.width(), 0.0, 0.0, -r.height(), r.x(), r.y() + r.height()}) {
    numero(s, v);
    s += ' ';
  }
  s += "cm\n/Im";
  numero(s, it->second);
  s += " Do\nQ\n";
}

QByteArray Escritor::pagina(const Pagina& p, double altura) {
  QByteArray s;
  s.reserve(128 * 1024);
  // A page starts with a fresh graphics state, so the colour remembered from the previous one no
  // longer holds.
  FPreenchimento.reset();
  // Scales 96 pixels per inch to 72 points and moves the origin to the top left corner: y = 0
  // lands at the page height, y = 96 lies 72 points below it.
  s += "0.75 0 0 -0.75 0 ";
  numero(s, altura);
  s += " cm\n2 J 2 j\n";
  for (const Colocado& c : p.elementos) {
    switch (c.tipo) {
    case Tipo::Texto: texto(s, c); break;
    case Tipo::Linha:
    case Tipo::Quadro:
      // The saved state keeps the line width, colour and transparency from reaching later
      // elements.
      s += "q\n";
      cor(s, c.cor, true);
      numero(s, c.espessura);
      s += " w\n";
      if (c.tipo == Tipo::Quadro) {
        retangulo(s, c.ret, "S");
      } else {
        for (double v : {c.ret.left(), c.ret.top()}) {
          numero(s, v);
          s += ' ';
        }
        s += "m ";
        for (double v : {c.ret.right(), c.ret.bottom()}) {
          numero(s, v);
          s += ' ';
        }
        s += "l S\n";
      }
      s += "Q\n";
      break;
    case Tipo::Preenchimento:
      s += "q\n";
      cor(s, c.cor, false);
      retangulo(s, c.ret, "f");
      s += "Q\n";
      break;
    case Tipo::Imagem: imagem(s, c); break;
    case Tipo::Barras:
    case Tipo::Matriz:
      // Black is set inside q and Q, so FPreenchimento still describes the colour outside.
      // Adjoining dark modules arrive as one rectangle, which leaves no seams between them.
      s += "q\n0 0 0 rg\n";
      geometria::modulos(c, [&](const QRectF& r) { retangulo(s, r, "f"); });
      s += "Q\n";
      break;
    }
  }
  return s;
}

// The names must match those written in the content streams: F and Im carry the object number, GS
// its own count. This can run only after the pages have filled the collections.
QByteArray Escritor::recursos() {
  QByteArray r = "<</ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
  for (const FaceUsada* f : FFacesNaOrdem) r += "/F" + QByteArray::number(f->objeto) + ' ' + QByteArray::number(f->objeto) + " 0 R ";
  r += ">> /XObject <<";
  for (const auto& [chave, n] : FImagens) r += "/Im" + QByteArray::number(n) + ' ' + QByteArray::number(n) + " 0 R ";
  r += ">> /ExtGState <<";
  for (const auto& [alfa, n] : FTransparencias) {
    QByteArray a;
    numero(a, alfa / 255.0);
    // Filling and stroking get the same opacity, so one state serves both; alpha 51 becomes 0.2.
    r += "/GS" + QByteArray::number(n) + " <</ca " + a + " /CA " + a + ">> ";
  }
  return r + ">>>>";
}

QByteArray Escritor::escrever(const std::vector<Pagina>& paginas, const InformacaoPdf& info, const QByteArray& xmp) {
  // These numbers are reserved first because the objects refer to one another before they are
  // written; each page, for instance, names its parent.
  const int catalogo = reservar(), arvore = reservar(), informacao = reservar(), metadados = reservar();
  FRecursos = reservar();
  QByteArray filhas;
  for (const Pagina& p : paginas) {
    // Whole points, so an A4 page is 595 by 842. The same height goes to the page matrix and the
    // MediaBox, which keeps the top edge in place.
    const QSize pts = QPageSize(p.tamanho / kPixelsPorMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch).sizePoints();
    const int pagina = reservar(), conteudo = reservar();
    // The local number hides the method of the same name, hence this->.
    fluxo(conteudo, "/Filter /FlateDecode", comprimido(this->pagina(p, pts.height())));
    objeto(pagina, "<</Type /Page /Parent " + QByteArray::number(arvore) + " 0 R /MediaBox [0 0 " +
                       QByteArray::number(pts.width()) + ' ' + QByteArray::number(pts.height()) + "] /Resources " +
                       QByteArray::number(FRecursos) + " 0 R /Contents " + QByteArray::number(conteudo) + " 0 R>>");
    filhas += QByteArray::number(pagina) + " 0 R ";
  }
  // Has to follow the pages: by now each face has collected the codes of the text drawn with it.
  for (FaceUsada* f : FFacesNaOrdem) escreverFonte(*this, *f);
  objeto(FRecursos, recursos());
  objeto(arvore, "<</Type /Pages /Kids [" + filhas + "] /Count " + QByteArray::number(paginas.size()) + ">>");
  fluxo(metadados, "/Type /Metadata /Subtype /XML", xmp);
  objeto(catalogo, "<</Type /Catalog /Pages " + QByteArray::number(arvore) + " 0 R /Metadata " +
                       QByteArray::number(metadados) + " 0 R>>");
  QByteArray dados = "<</Title " + textoPdf(info.titulo) + " /Creator " + textoPdf(info.criador) + " /Producer " +
                     textoPdf(QStringLiteral("Quelvar"));
  if (!info.palavrasChave.isEmpty()) dados += " /Keywords " + textoPdf(info.palavrasChave);
  objeto(informacao, dados + ">>");
  return fechar(catalogo, informacao);
}

}  // namespace

// Each call uses a new writer, so object numbers and collected resources do not carry over between
// documents.
QByteArray documentoPdf(const std::vector<Pagina>& paginas, const InformacaoPdf& info, const QByteArray& xmp) {
  return Escritor().escrever(paginas, info, xmp);
}

}  // namespace relatorio
