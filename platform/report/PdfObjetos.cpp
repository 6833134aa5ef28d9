/*
 * Turns numbers, faces and images into the bytes of PDF objects and gathers them in one buffer.
 * `Objetos` hands out a number before its object is written, so objects can refer to each other in
 * any order; `objeto` and `fluxo` note where each one starts, and `fechar` turns those offsets
 * into the cross-reference table. `FaceUsada` collects glyph codes as text is written, so
 * `escreverFonte` has to come after the last text in that face, and before `fechar`.
 */
#include "platform/report/PdfObjetos.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QMutex>

#include <libdeflate.h>

#include <algorithm>
#include <map>
#include <memory>
#include <new>

namespace relatorio::pdf {

namespace {

// Written straight into the stream, with no text of its own: a page has thousands of coordinates. The
// digits end at `fim`; the start is returned.
char* digitosDoNumero(char* fim, double v) {
  // Works in whole thousandths, so the value is rounded once and the rest is integer arithmetic:
  // -12.34 becomes -12340, which gives ".34", then "12", then the sign. -0.0004 rounds to 0 and
  // comes out as "0", without a sign.
  const qint64 milesimos = qRound64(v * 1000);
  const quint64 a = milesimos < 0 ? 0 - static_cast<quint64>(milesimos) : static_cast<quint64>(milesimos);
  char* p = fim;
  quint64 resto = a % 1000;
  if (resto != 0) {
    // `casas` counts the places left after the trailing zeros go, so the zeros right after the
    // point survive: 0.05 leaves 50, cut to 5 with two places, written "05".
    int casas = 3;
    while (resto % 10 == 0) {
      resto /= 10;
      --casas;
    }
    for (int i = 0; i < casas; ++i) {
      *--p = static_cast<char>('0' + resto % 10);
      resto /= 10;
    }
    *--p = '.';
  }
  quint64 inteiro = a / 1000;
  do {
    *--p = static_cast<char>('0' + inteiro % 10);
    inteiro /= 10;
  } while (inteiro > 0);
  if (milesimos < 0) *--p = '-';
  return p;
}

}  // namespace

void numero(QByteArray& s, double v) {
  char d[32];
  const char* p = digitosDoNumero(d + sizeof d, v);
  s.append(p, d + sizeof d - p);
}

void numero(std::string& s, double v) {
  char d[32];
  const char* p = digitosDoNumero(d + sizeof d, v);
  s.append(p, static_cast<size_t>(d + sizeof d - p));
}

// The zlib stream at the fastest level: the content streams are operators and numbers, a few MB for a
// large note, which the default level compresses a sixth smaller in four times the time; libdeflate
// writes the same kind of stream in about two thirds of zlib's time. One compressor per thread (pages
// may be written on several).
QByteArray comprimido(QByteArrayView dados) {
  thread_local const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
      libdeflate_alloc_compressor(1), libdeflate_free_compressor);
  if (!compressor) throw std::bad_alloc();
  const auto tamanho = static_cast<size_t>(dados.size());
  QByteArray r(static_cast<qsizetype>(libdeflate_zlib_compress_bound(compressor.get(), tamanho)), Qt::Uninitialized);
  // Within the bound the stream always fits.
  r.truncate(static_cast<qsizetype>(libdeflate_zlib_compress(compressor.get(), dados.constData(), tamanho, r.data(), static_cast<size_t>(r.size()))));
  return r;
}

void Objetos::objeto(int n, const QByteArray& corpo) {
  // Taken before the append: the offset has to be that of the first byte of "n 0 obj", counted
  // from the start of the file.
  FPosicoes[n] = FSaida.size();
  FSaida += QByteArray::number(n) + " 0 obj\n" + corpo + "\nendobj\n";
}

void Objetos::fluxo(int n, const QByteArray& dicionario, const QByteArray& dados) {
  objeto(n, "<<" + dicionario + " /Length " + QByteArray::number(dados.size()) + ">>\nstream\n" + dados + "\nendstream");
}

// Call it once, after the last object, as it appends to the same buffer. Every reserved number
// must have been written by then: one without an offset would be listed at 0.
QByteArray Objetos::fechar(int catalogo, int informacao) {
  const qsizetype xref = FSaida.size();
  FSaida += "xref\n0 " + QByteArray::number(FProximo) + "\n0000000000 65535 f \n";
  // Readers find an entry by multiplying its number, so each takes exactly 20 bytes: ten digits of
  // offset, five of generation, the letter, the spaces and the line end.
  for (int n = 1; n < FProximo; ++n)
    FSaida += QByteArray::number(FPosicoes[n]).rightJustified(10, '0') + " 00000 n \n";
  FSaida += "trailer\n<</Size " + QByteArray::number(FProximo) + " /Root " + QByteArray::number(catalogo) +
            " 0 R /Info " + QByteArray::number(informacao) + " 0 R>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return FSaida;
}

// The faces outlive every document: their tables are read once per process.
const FaceTrueType& faceTrueType(const Fonte& f) {
  // The map holds pointers, so a returned reference stays good after the lock is released and
  // while other faces are added.
  static auto* const faces = new std::map<std::pair<QString, bool>, std::unique_ptr<FaceTrueType>>();
  static QMutex trava;
  QMutexLocker l(&trava);
  auto& face = (*faces)[{faceDe(f).familyName(), f.negrito}];
  if (!face) face = std::make_unique<FaceTrueType>(faceDe(f));
  return *face;
}

// The code is the glyph's index in `glifos` and also in `texto`, so the two must grow together.
// Glyph 0 has code 0 from the start and the first new glyph gets 1. A glyph met again keeps the
// characters of its first use.
quint16 FaceUsada::codigo(quint32 glifo, QStringView caractere) {
  auto it = cid.find(glifo);
  if (it != cid.end()) return *it;
  const auto n = static_cast<quint16>(glifos.size());
  glifos.push_back(glifo);
  texto.push_back(caractere.toString());
  cid.insert(glifo, n);
  return n;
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
    // UTF-16 units in a row, so a glyph may stand for several characters or for a surrogate pair:
    // code 26 with the text "fi" gives <001A> <00660069>.
    for (QChar c : f.texto[i]) e += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    entradas.push_back(e + ">\n");
  }
  // A bfchar block may hold at most 100 entries: 250 of them go out as 100, 100 and 50.
  for (size_t i = 0; i < entradas.size(); i += 100) {
    const size_t fim = std::min(entradas.size(), i + 100);
    m += QByteArray::number(static_cast<qulonglong>(fim - i)) + " beginbfchar\n";
    for (size_t k = i; k < fim; ++k) m += entradas[k];
    m += "endbfchar\n";
  }
  return m + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

void escreverFonte(Objetos& o, FaceUsada& f) {
  if (!f.face->valida()) {
    o.objeto(f.objeto, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    return;
  }
  // Copied before `subconjunto` is handed the list itself: the tag and the widths must follow the
  // codes already used in the text, whatever that call does to it.
  const std::vector<quint32> usados = f.glifos;
  const QByteArray programa = f.face->subconjunto(f.glifos);
  const QByteArray nome = etiqueta(usados) + '+' + f.face->nome();
  const int cid = o.reservar(), descritor = o.reservar(), arquivo = o.reservar(), unicode = o.reservar();
  QByteArray larguras = "[0 [";
  // One width per code, in code order from 0, which is what the opening "0 [" tells the reader.
  for (quint32 g : usados) {
    numero(larguras, f.face->avanco(g));
    larguras += ' ';
  }
  larguras += "]]";
  o.objeto(f.objeto, "<</Type /Font /Subtype /Type0 /BaseFont /" + nome + " /Encoding /Identity-H /DescendantFonts [" +
                       QByteArray::number(cid) + " 0 R] /ToUnicode " + QByteArray::number(unicode) + " 0 R>>");
  o.objeto(cid, "<</Type /Font /Subtype /CIDFontType2 /BaseFont /" + nome +
                  " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor " +
                  QByteArray::number(descritor) + " 0 R /CIDToGIDMap /Identity /W " + larguras + ">>");
  const int* c = f.face->caixa();
  o.objeto(descritor, "<</Type /FontDescriptor /FontName /" + nome + " /Flags 4 /FontBBox [" + QByteArray::number(c[0]) + ' ' +
                        QByteArray::number(c[1]) + ' ' + QByteArray::number(c[2]) + ' ' + QByteArray::number(c[3]) +
                        "] /ItalicAngle 0 /Ascent " + QByteArray::number(f.face->subida()) + " /Descent " +
                        QByteArray::number(f.face->descida()) + " /CapHeight " + QByteArray::number(f.face->subida()) +
                        " /StemV 80 /FontFile2 " + QByteArray::number(arquivo) + " 0 R>>");
  // /Length1 is the size of the font program before compression; the /Length that `fluxo` adds is
  // the size after it.
  o.fluxo(arquivo, "/Length1 " + QByteArray::number(programa.size()) + " /Filter /FlateDecode", comprimido(programa));
  o.fluxo(unicode, "/Filter /FlateDecode", comprimido(mapaUnicode(f)));
}

// As Qt's PDF device kept images: a JPEG of quality 94, transparency as a one-bit mask when each
// pixel is clear or solid, else as a soft mask.
void escreverImagem(Objetos& o, int n, const QImage& i) {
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
        // `mascara` notes a pixel that is not solid, `parcial` one that is neither clear nor
        // solid. An image with an alpha channel but only solid pixels sets neither and gets no
        // mask.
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
    const int m = o.reservar();
    o.fluxo(m, "/Type /XObject /Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode" + medidas,
          comprimido(alfa));
    extra = " /SMask " + QByteArray::number(m) + " 0 R";
  } else if (mascara) {
    // 1 where the image is left out.
    const int bytes = (w + 7) / 8;
    // Each row starts on a new byte, the leftmost pixel in the highest bit: rows of 10 pixels take
    // 2 bytes, and x = 9 sets 0x40 in the second.
    QByteArray bits(static_cast<qsizetype>(bytes) * h, '\0');
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (alfa[static_cast<qsizetype>(y) * w + x] == 0) {
          char& b = bits[static_cast<qsizetype>(y) * bytes + x / 8];
          b = static_cast<char>(b | (0x80 >> (x % 8)));
        }
    const int m = o.reservar();
    o.fluxo(m, "/Type /XObject /Subtype /Image /ImageMask true /BitsPerComponent 1 /Filter /FlateDecode" + medidas, comprimido(bits));
    extra = " /Mask " + QByteArray::number(m) + " 0 R";
  }
  o.fluxo(n, "/Type /XObject /Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode" + medidas + extra,
        amostras);
}

}  // namespace relatorio::pdf
