#include "platform/report/Pdf.h"

#include "platform/report/FaceTrueType.h"
#include "platform/report/Geometria.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImageWriter>
#include <QMutex>
#include <QPageSize>
#include <QtMath>

#include <algorithm>
#include <map>
#include <memory>

namespace relatorio {
namespace {

using pdf::FaceTrueType;

// A number as PDF reads it: at most three decimals, no exponent, no trailing zeros.
void numero(QByteArray& s, double v) {
  const qint64 milesimos = qRound64(v * 1000);
  if (milesimos < 0) s += '-';
  const qint64 a = milesimos < 0 ? -milesimos : milesimos;
  s += QByteArray::number(a / 1000);
  qint64 resto = a % 1000;
  if (resto == 0) return;
  char d[4] = {'.', 0, 0, 0};
  int n = 1;
  for (qint64 div = 100; div > 0 && resto > 0; div /= 10) {
    d[n++] = static_cast<char>('0' + resto / div);
    resto %= div;
  }
  s.append(d, n);
}

QByteArray comprimido(const QByteArray& dados) { return qCompress(dados).mid(4); }  // the zlib stream

QByteArray textoPdf(const QString& t) {
  QByteArray s = "<FEFF";
  for (QChar c : t) s += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
  return s + '>';
}

// The embedded faces, one per face and weight whatever the size, outlive every document: their
// tables are read once per process.
const FaceTrueType& faceTrueType(const Fonte& f) {
  static auto* const faces = new std::map<std::pair<QString, bool>, std::unique_ptr<FaceTrueType>>();
  static QMutex trava;
  QMutexLocker l(&trava);
  auto& face = (*faces)[{faceDe(f).familyName(), f.negrito}];
  if (!face) face = std::make_unique<FaceTrueType>(faceDe(f));
  return *face;
}

// One face as one document uses it: the glyphs met, numbered in order, and their characters.
struct FaceUsada {
  const FaceTrueType* face = nullptr;
  int objeto = 0;
  std::vector<quint32> glifos{0};
  QHash<quint32, quint16> cid{{0, 0}};
  std::vector<QString> texto{QString()};
  quint16 codigo(quint32 glifo, const QString& caractere) {
    auto it = cid.find(glifo);
    if (it != cid.end()) return *it;
    const auto n = static_cast<quint16>(glifos.size());
    glifos.push_back(glifo);
    texto.push_back(caractere);
    cid.insert(glifo, n);
    return n;
  }
};

class Escritor {
public:
  QByteArray escrever(const std::vector<Pagina>& paginas, const InformacaoPdf& info, const QByteArray& xmp);

private:
  int reservar() { return FProximo++; }
  void objeto(int n, const QByteArray& corpo);
  void fluxo(int n, const QByteArray& dicionario, const QByteArray& dados);
  QByteArray pagina(const Pagina& p, double altura);
  void texto(QByteArray& s, const Colocado& c);
  void linhaDeTexto(QByteArray& s, const QPointF& origem, const QString& linha, const Fonte& f);
  void cor(QByteArray& s, const QColor& c, bool traco);
  void imagem(QByteArray& s, const Colocado& c);
  void imagemObjeto(int n, const QImage& i);
  void fonte(FaceUsada& f);
  QByteArray recursos();

  QByteArray FSaida;
  std::map<int, qsizetype> FPosicoes;
  int FProximo = 1;
  std::map<const FaceTrueType*, FaceUsada> FFaces;
  std::map<qint64, int> FImagens;
  std::map<int, int> FTransparencias;  // alpha to its graphics state
  int FRecursos = 0;
};

void Escritor::objeto(int n, const QByteArray& corpo) {
  FPosicoes[n] = FSaida.size();
  FSaida += QByteArray::number(n) + " 0 obj\n" + corpo + "\nendobj\n";
}

void Escritor::fluxo(int n, const QByteArray& dicionario, const QByteArray& dados) {
  objeto(n, "<<" + dicionario + " /Length " + QByteArray::number(dados.size()) + ">>\nstream\n" + dados + "\nendstream");
}

void Escritor::cor(QByteArray& s, const QColor& c, bool traco) {
  numero(s, c.redF());
  s += ' ';
  numero(s, c.greenF());
  s += ' ';
  numero(s, c.blueF());
  s += traco ? " RG\n" : " rg\n";
  if (c.alpha() < 255) {
    auto [it, novo] = FTransparencias.try_emplace(c.alpha(), 0);
    if (novo) it->second = static_cast<int>(FTransparencias.size());
    s += "/GS" + QByteArray::number(it->second) + " gs\n";
  }
}

// The line's glyphs at the face's own advances, which are the measures the layout used.
void Escritor::linhaDeTexto(QByteArray& s, const QPointF& origem, const QString& linha, const Fonte& f) {
  const FaceTrueType& face = faceTrueType(f);
  FaceUsada& usada = FFaces[&face];
  if (!usada.face) {
    usada.face = &face;
    usada.objeto = reservar();
  }
  if (!face.valida() || linha.isEmpty()) return;
  const double tamanho = f.tamanho * 96.0 / 72.0;
  s += "BT\n/F" + QByteArray::number(usada.objeto) + ' ';
  numero(s, tamanho);
  s += " Tf\n1 0 0 -1 ";
  numero(s, origem.x());
  s += ' ';
  numero(s, origem.y());
  s += " Tm\n<";
  static const char hex[] = "0123456789ABCDEF";
  for (qsizetype i = 0; i < linha.size(); ++i) {
    char32_t u = linha[i].unicode();
    QString caractere(linha[i]);
    if (linha[i].isHighSurrogate() && i + 1 < linha.size() && linha[i + 1].isLowSurrogate()) {
      u = QChar::surrogateToUcs4(linha[i], linha[i + 1]);
      caractere += linha[++i];
    }
    const quint16 c = usada.codigo(face.glifoDe(u), caractere);
    const char b[4] = {hex[c >> 12], hex[(c >> 8) & 15], hex[(c >> 4) & 15], hex[c & 15]};
    s.append(b, 4);
  }
  s += "> Tj\nET\n";
}

void Escritor::texto(QByteArray& s, const Colocado& c) {
  s += "q\n";
  cor(s, c.cor, false);
  if (c.rotacao != 0) {
    const double a = qDegreesToRadians(-static_cast<double>(c.rotacao));
    const double co = std::abs(std::cos(a)) < 1e-12 ? 0 : std::cos(a), se = std::abs(std::sin(a)) < 1e-12 ? 0 : std::sin(a);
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

// As Qt's PDF device kept images: a JPEG of quality 94, transparency as a one-bit mask when each
// pixel is clear or solid, else as a soft mask.
void Escritor::imagemObjeto(int n, const QImage& i) {
  const QImage imagem = i.convertToFormat(QImage::Format_ARGB32);
  const int w = imagem.width(), h = imagem.height();
  QByteArray amostras;
  QBuffer buffer(&amostras);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter jpeg(&buffer, "jpeg");
  jpeg.setQuality(94);
  jpeg.write(imagem);
  QByteArray alfa;
  bool parcial = false, mascara = false;
  if (i.hasAlphaChannel()) {
    alfa.reserve(static_cast<qsizetype>(w) * h);
    for (int y = 0; y < h; ++y) {
      const auto* linha = reinterpret_cast<const QRgb*>(imagem.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        const int a = qAlpha(linha[x]);
        alfa += static_cast<char>(a);
        mascara |= a < 255;
        parcial |= a != 0 && a != 255;
      }
    }
  }
  const QByteArray medidas = " /Width " + QByteArray::number(w) + " /Height " + QByteArray::number(h);
  QByteArray extra;
  if (parcial) {
    const int m = reservar();
    fluxo(m, "/Type /XObject /Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode" + medidas,
          comprimido(alfa));
    extra = " /SMask " + QByteArray::number(m) + " 0 R";
  } else if (mascara) {
    // 1 where the image is left out.
    const int bytes = (w + 7) / 8;
    QByteArray bits(static_cast<qsizetype>(bytes) * h, '\0');
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (alfa[static_cast<qsizetype>(y) * w + x] == 0) {
          char& b = bits[static_cast<qsizetype>(y) * bytes + x / 8];
          b = static_cast<char>(b | (0x80 >> (x % 8)));
        }
    const int m = reservar();
    fluxo(m, "/Type /XObject /Subtype /Image /ImageMask true /BitsPerComponent 1 /Filter /FlateDecode" + medidas, comprimido(bits));
    extra = " /Mask " + QByteArray::number(m) + " 0 R";
  }
  fluxo(n, "/Type /XObject /Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode" + medidas + extra,
        amostras);
}

void Escritor::imagem(QByteArray& s, const Colocado& c) {
  if (c.imagem.isNull()) return;
  auto [it, nova] = FImagens.try_emplace(c.imagem.cacheKey(), 0);
  if (nova) {
    it->second = reservar();
    imagemObjeto(it->second, c.imagem);
  }
  const QRectF r = geometria::retanguloImagem(c);
  s += "q\n";
  for (double v : {r.width(), 0.0, 0.0, -r.height(), r.x(), r.y() + r.height()}) {
    numero(s, v);
    s += ' ';
  }
  s += "cm\n/Im" + QByteArray::number(it->second) + " Do\nQ\n";
}

QByteArray Escritor::pagina(const Pagina& p, double altura) {
  QByteArray s;
  s.reserve(64 * 1024);
  s += "0.75 0 0 -0.75 0 ";
  numero(s, altura);
  s += " cm\n2 J 2 j\n";
  for (const Colocado& c : p.elementos) {
    switch (c.tipo) {
    case Tipo::Texto: texto(s, c); break;
    case Tipo::Linha:
    case Tipo::Quadro:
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
      s += "q\n0 0 0 rg\n";
      geometria::modulos(c, [&](const QRectF& r) { retangulo(s, r, "f"); });
      s += "Q\n";
      break;
    }
  }
  return s;
}

// The subset's tag: six capitals from its glyphs, so the same pages give the same file.
QByteArray etiqueta(const std::vector<quint32>& glifos) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  h.addData(QByteArrayView(reinterpret_cast<const char*>(glifos.data()), static_cast<qsizetype>(glifos.size() * 4)));
  const QByteArray d = h.result();
  QByteArray t;
  for (int i = 0; i < 6; ++i) t += static_cast<char>('A' + static_cast<unsigned char>(d[i]) % 26);
  return t;
}

QByteArray mapaUnicode(const FaceUsada& f) {
  QByteArray m = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                 "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<QByteArray> entradas;
  for (size_t i = 1; i < f.texto.size(); ++i) {
    if (f.texto[i].isEmpty()) continue;
    QByteArray e = '<' + QByteArray::number(static_cast<uint>(i), 16).rightJustified(4, '0').toUpper() + "> <";
    for (QChar c : f.texto[i]) e += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    entradas.push_back(e + ">\n");
  }
  for (size_t i = 0; i < entradas.size(); i += 100) {
    const size_t fim = std::min(entradas.size(), i + 100);
    m += QByteArray::number(static_cast<qulonglong>(fim - i)) + " beginbfchar\n";
    for (size_t k = i; k < fim; ++k) m += entradas[k];
    m += "endbfchar\n";
  }
  return m + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

void Escritor::fonte(FaceUsada& f) {
  if (!f.face->valida()) {
    objeto(f.objeto, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    return;
  }
  const std::vector<quint32> usados = f.glifos;
  const QByteArray programa = f.face->subconjunto(f.glifos);
  const QByteArray nome = etiqueta(usados) + '+' + f.face->nome();
  const int cid = reservar(), descritor = reservar(), arquivo = reservar(), unicode = reservar();
  QByteArray larguras = "[0 [";
  for (quint32 g : usados) {
    numero(larguras, f.face->avanco(g));
    larguras += ' ';
  }
  larguras += "]]";
  objeto(f.objeto, "<</Type /Font /Subtype /Type0 /BaseFont /" + nome + " /Encoding /Identity-H /DescendantFonts [" +
                       QByteArray::number(cid) + " 0 R] /ToUnicode " + QByteArray::number(unicode) + " 0 R>>");
  objeto(cid, "<</Type /Font /Subtype /CIDFontType2 /BaseFont /" + nome +
                  " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor " +
                  QByteArray::number(descritor) + " 0 R /CIDToGIDMap /Identity /W " + larguras + ">>");
  const int* c = f.face->caixa();
  objeto(descritor, "<</Type /FontDescriptor /FontName /" + nome + " /Flags 4 /FontBBox [" + QByteArray::number(c[0]) + ' ' +
                        QByteArray::number(c[1]) + ' ' + QByteArray::number(c[2]) + ' ' + QByteArray::number(c[3]) +
                        "] /ItalicAngle 0 /Ascent " + QByteArray::number(f.face->subida()) + " /Descent " +
                        QByteArray::number(f.face->descida()) + " /CapHeight " + QByteArray::number(f.face->subida()) +
                        " /StemV 80 /FontFile2 " + QByteArray::number(arquivo) + " 0 R>>");
  fluxo(arquivo, "/Length1 " + QByteArray::number(programa.size()) + " /Filter /FlateDecode", comprimido(programa));
  fluxo(unicode, "/Filter /FlateDecode", comprimido(mapaUnicode(f)));
}

QByteArray Escritor::recursos() {
  QByteArray r = "<</ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
  for (auto& [chave, f] : FFaces) r += "/F" + QByteArray::number(f.objeto) + ' ' + QByteArray::number(f.objeto) + " 0 R ";
  r += ">> /XObject <<";
  for (const auto& [chave, n] : FImagens) r += "/Im" + QByteArray::number(n) + ' ' + QByteArray::number(n) + " 0 R ";
  r += ">> /ExtGState <<";
  for (const auto& [alfa, n] : FTransparencias) {
    QByteArray a;
    numero(a, alfa / 255.0);
    r += "/GS" + QByteArray::number(n) + " <</ca " + a + " /CA " + a + ">> ";
  }
  return r + ">>>>";
}

QByteArray Escritor::escrever(const std::vector<Pagina>& paginas, const InformacaoPdf& info, const QByteArray& xmp) {
  FSaida = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  const int catalogo = reservar(), arvore = reservar(), informacao = reservar(), metadados = reservar();
  FRecursos = reservar();
  QByteArray filhas;
  for (const Pagina& p : paginas) {
    const QSize pts = QPageSize(p.tamanho / kPixelsPorMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch).sizePoints();
    const int pagina = reservar(), conteudo = reservar();
    fluxo(conteudo, "/Filter /FlateDecode", comprimido(this->pagina(p, pts.height())));
    objeto(pagina, "<</Type /Page /Parent " + QByteArray::number(arvore) + " 0 R /MediaBox [0 0 " +
                       QByteArray::number(pts.width()) + ' ' + QByteArray::number(pts.height()) + "] /Resources " +
                       QByteArray::number(FRecursos) + " 0 R /Contents " + QByteArray::number(conteudo) + " 0 R>>");
    filhas += QByteArray::number(pagina) + " 0 R ";
  }
  for (auto& [chave, f] : FFaces) fonte(f);
  objeto(FRecursos, recursos());
  objeto(arvore, "<</Type /Pages /Kids [" + filhas + "] /Count " + QByteArray::number(paginas.size()) + ">>");
  fluxo(metadados, "/Type /Metadata /Subtype /XML", xmp);
  objeto(catalogo, "<</Type /Catalog /Pages " + QByteArray::number(arvore) + " 0 R /Metadata " +
                       QByteArray::number(metadados) + " 0 R>>");
  QByteArray dados = "<</Title " + textoPdf(info.titulo) + " /Creator " + textoPdf(info.criador) + " /Producer " +
                     textoPdf(QStringLiteral("Quelvar"));
  if (!info.palavrasChave.isEmpty()) dados += " /Keywords " + textoPdf(info.palavrasChave);
  objeto(informacao, dados + ">>");
  const qsizetype xref = FSaida.size();
  FSaida += "xref\n0 " + QByteArray::number(FProximo) + "\n0000000000 65535 f \n";
  for (int n = 1; n < FProximo; ++n)
    FSaida += QByteArray::number(FPosicoes[n]).rightJustified(10, '0') + " 00000 n \n";
  FSaida += "trailer\n<</Size " + QByteArray::number(FProximo) + " /Root " + QByteArray::number(catalogo) +
            " 0 R /Info " + QByteArray::number(informacao) + " 0 R>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return FSaida;
}

}  // namespace

QByteArray documentoPdf(const std::vector<Pagina>& paginas, const InformacaoPdf& info, const QByteArray& xmp) {
  return Escritor().escrever(paginas, info, xmp);
}

}  // namespace relatorio
