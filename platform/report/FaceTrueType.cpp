/*
 * Reads the tables of a TrueType face into metrics and a character map, and builds smaller fonts
 * from chosen glyphs. The constructor does the reading and sets FValida last, once offsets and
 * advances are filled; the queries then work on that stored data without changing it. subconjunto
 * copies the stored tables, replaces the glyph data and its index, renumbers composite parts and
 * writes a new table directory. Numbers in the tables are big-endian and pass through the small
 * helpers at the top.
 */
#include "platform/report/FaceTrueType.h"

#include <QtEndian>

#include <algorithm>

namespace relatorio::pdf {
namespace {

// A read past the end gives 0, so a short or absent table reads as zeros and the callers need no
// bounds checks of their own.
quint16 u16(const QByteArray& t, qsizetype o) {
  return o + 2 <= t.size() ? qFromBigEndian<quint16>(t.constData() + o) : 0;
}
qint16 s16(const QByteArray& t, qsizetype o) { return static_cast<qint16>(u16(t, o)); }
quint32 u32(const QByteArray& t, qsizetype o) {
  return o + 4 <= t.size() ? qFromBigEndian<quint32>(t.constData() + o) : 0;
}
// Overwrites in place: unlike the readers it needs the bytes at `o` to exist already.
void por16(QByteArray& t, qsizetype o, quint16 v) { qToBigEndian(v, t.data() + o); }
void por32(QByteArray& t, qsizetype o, quint32 v) { qToBigEndian(v, t.data() + o); }
void mais16(QByteArray& t, quint16 v) {
  char b[2];
  qToBigEndian(v, b);
  t.append(b, 2);
}
void mais32(QByteArray& t, quint32 v) {
  char b[4];
  qToBigEndian(v, b);
  t.append(b, 4);
}

// Sums the table as big-endian 32-bit words, wrapping on overflow. The copy is padded with zeros
// to a multiple of four: 10 bytes gain 2, while 12 gain none because the outer remainder turns 4
// into 0.
quint32 somaVerificacao(const QByteArray& t) {
  quint32 s = 0;
  QByteArray p = t;
  p.append(QByteArray((4 - p.size() % 4) % 4, '\0'));
  for (qsizetype i = 0; i < p.size(); i += 4) s += u32(p, i);
  return s;
}

// Composite glyph flags.
constexpr quint16 kPalavras = 0x0001, kEscala = 0x0008, kMaisPartes = 0x0020, kEscalaXY = 0x0040, kMatriz = 0x0080;

// Calls `f(offset of the part's glyph index)` for each part of a composite glyph.
template <typename F>
void partes(const QByteArray& g, F f) {
  // A negative contour count marks a composite glyph; its parts start after the 10-byte header.
  if (g.size() < 10 || s16(g, 0) >= 0) return;
  qsizetype o = 10;
  for (;;) {
    if (o + 4 > g.size()) return;
    const quint16 flags = u16(g, o);
    f(o + 2);
    // The step depends on the flags: 4 bytes of flags and index, two arguments as words or bytes,
    // then an optional scale. Flags 0x0021 mean word arguments and more parts, so the next part is
    // 8 bytes on.
    o += 4 + ((flags & kPalavras) ? 4 : 2);
    o += (flags & kEscala) ? 2 : (flags & kEscalaXY) ? 4 : (flags & kMatriz) ? 8 : 0;
    if (!(flags & kMaisPartes)) return;
  }
}

// The tables a PDF reader needs to draw the glyphs; the character map is left out (the PDF maps
// its codes to glyphs itself).
// The Unicode map of the face: its Windows Unicode (3,1) or Unicode (0,x) subtable of format 4.
QHash<char32_t, quint16> mapaUnicode(const QByteArray& cmap) {
  QHash<char32_t, quint16> m;
  qsizetype sub = -1;
  for (quint16 i = 0; i < u16(cmap, 2); ++i) {
    const qsizetype r = 4 + i * 8;
    const quint16 plataforma = u16(cmap, r), codificacao = u16(cmap, r + 2);
    const qsizetype o = u32(cmap, r + 4);
    // The last matching subtable wins.
    if (u16(cmap, o) == 4 && (plataforma == 0 || (plataforma == 3 && codificacao == 1))) sub = o;
  }
  if (sub < 0) return m;
  const quint16 segmentos = u16(cmap, sub + 6) / 2;
  // The extra 2 skips the padding word that format 4 puts between the end codes and the start
  // codes.
  const qsizetype fins = sub + 14, inicios = fins + 2 * segmentos + 2, deltas = inicios + 2 * segmentos,
                  desvios = deltas + 2 * segmentos;
  for (quint16 s = 0; s < segmentos; ++s) {
    const quint16 fim = u16(cmap, fins + 2 * s), inicio = u16(cmap, inicios + 2 * s), delta = u16(cmap, deltas + 2 * s);
    const quint16 desvio = u16(cmap, desvios + 2 * s);
    // 0xFFFF belongs to the closing segment of the format and is no character, so it is left out.
    for (quint32 c = inicio; c <= fim && c != 0xFFFF; ++c) {
      quint16 g = 0;
      if (desvio == 0) {
        // The sum is meant to wrap at 16 bits: 0x41 with delta 0xFFE3 gives 0x10024, cut to glyph
        // 0x24.
        g = static_cast<quint16>(c + delta);
      } else {
        // The offset counts from its own entry in the offsets array, not from the start of the
        // subtable. A 0 found there means no glyph and must not receive the delta.
        g = u16(cmap, desvios + 2 * s + desvio + 2 * (c - inicio));
        if (g != 0) g = static_cast<quint16>(g + delta);
      }
      if (g != 0) m.insert(c, g);
    }
  }
  return m;
}

constexpr const char* kTabelas[] = {"head", "hhea", "maxp", "loca", "glyf", "hmtx", "cvt ", "fpgm", "prep"};

}  // namespace

FaceTrueType::FaceTrueType(const QRawFont& face) {
  if (!face.isValid()) return;
  for (const char* t : kTabelas) {
    const QByteArray tabela = face.fontTable(t);
    if (!tabela.isEmpty()) FTabelas.insert(QByteArray(t), tabela);
  }
  FMapa = mapaUnicode(face.fontTable("cmap"));
  const QByteArray head = FTabelas.value("head"), hhea = FTabelas.value("hhea"), loca = FTabelas.value("loca");
  FGlifos = u16(FTabelas.value("maxp"), 4);
  // Leaving here keeps FValida false. The sizes also guarantee the fields that subconjunto later
  // overwrites in head, hhea and maxp.
  if (head.size() < 54 || hhea.size() < 36 || FGlifos == 0 || !FTabelas.contains("glyf")) return;
  // The floor of 16 keeps the divisions below away from zero. Measures become thousandths of the
  // em: 1854 in a face of 2048 units gives 905.
  FUnidades = std::max<int>(u16(head, 18), 16);
  for (int i = 0; i < 4; ++i) FCaixa[i] = s16(head, 36 + 2 * i) * 1000 / FUnidades;
  FSubida = s16(hhea, 4) * 1000 / FUnidades;
  FDescida = s16(hhea, 6) * 1000 / FUnidades;
  const bool longa = s16(head, 50) == 1;
  // There is one offset more than there are glyphs, so glyph i ends where i + 1 starts. The short
  // format stores half of each offset, hence the doubling.
  for (quint32 i = 0; i <= FGlifos; ++i) FLoca.push_back(longa ? u32(loca, i * 4) : u16(loca, i * 2) * 2u);
  const QByteArray hmtx = FTabelas.value("hmtx");
  const quint16 metricas = std::max<quint16>(u16(hhea, 34), 1);
  // Glyphs beyond the last full metric share its advance: with 3 metrics, glyph 7 reads entry 2,
  // at byte 8.
  for (quint32 i = 0; i < FGlifos; ++i) FAvancos.push_back(u16(hmtx, std::min<quint32>(i, metricas - 1u) * 4));
  QString nome = face.familyName().remove(u' ');
  if (face.weight() >= QFont::Bold) nome += QStringLiteral("-Bold");
  FNome = nome.toLatin1();
  FValida = FLoca.back() <= static_cast<quint32>(FTabelas.value("glyf").size());
}

quint32 FaceTrueType::glifoDe(char32_t c) const { return FMapa.value(c, 0); }

double FaceTrueType::avanco(quint32 glifo) const {
  if (glifo >= FAvancos.size()) return 0;
  return FAvancos[glifo] * 1000.0 / FUnidades;
}

QByteArray FaceTrueType::glifo(quint32 g) const {
  // Needs a valid face, since FLoca is filled only after the constructor's checks. Equal offsets
  // are a glyph without outline, such as a blank, and give an empty array.
  if (g >= FGlifos || FLoca[g + 1] < FLoca[g]) return {};
  return FTabelas.value("glyf").mid(FLoca[g], FLoca[g + 1] - FLoca[g]);
}

QByteArray FaceTrueType::subconjunto(std::vector<quint32>& glifos) const {
  QHash<quint32, quint16> novo;
  for (size_t i = 0; i < glifos.size(); ++i) novo.insert(glifos[i], static_cast<quint16>(i));
  QByteArray glyf, loca, hmtx;
  // The list grows while it is walked: parts added below get their own turn later, so composites
  // nested in composites are resolved too. Indexing is needed because push_back may move the
  // elements.
  for (size_t i = 0; i < glifos.size(); ++i) {
    QByteArray g = glifo(glifos[i]);
    partes(g, [&](qsizetype o) {
      const quint32 parte = u16(g, o);
      if (!novo.contains(parte)) {
        novo.insert(parte, static_cast<quint16>(glifos.size()));
        glifos.push_back(parte);
      }
      // The part now points at its number in the subset. With {0, 57} and glyph 57 made of 12 and
      // 90, the list becomes {0, 57, 12, 90} and the parts are written as 2 and 3.
      por16(g, o, novo.value(parte));
    });
    // Taken before the glyph is appended, so it is the glyph's start; the entry after the loop
    // closes the last glyph.
    mais32(loca, static_cast<quint32>(glyf.size()));
    glyf.append(g);
    glyf.append(QByteArray((4 - glyf.size() % 4) % 4, '\0'));
    mais16(hmtx, FAvancos.size() > glifos[i] ? FAvancos[glifos[i]] : 0);
    mais16(hmtx, static_cast<quint16>(g.size() >= 4 ? u16(g, 2) : 0));  // left side bearing = xMin
  }
  mais32(loca, static_cast<quint32>(glyf.size()));
  const auto n = static_cast<quint16>(glifos.size());
  QHash<QByteArray, QByteArray> t = FTabelas;
  t["glyf"] = glyf;
  t["loca"] = loca;
  t["hmtx"] = hmtx;
  // Both counts are n because each glyph of the subset got a full entry in hmtx.
  por16(t["maxp"], 4, n);
  por16(t["hhea"], 34, n);
  QByteArray& head = t["head"];
  // The field has to be zero while the checksums are taken, and the long format must match the
  // 32-bit offsets written above.
  por32(head, 8, 0);    // checkSumAdjustment, set below
  por16(head, 50, 1);   // long offsets
  QList<QByteArray> nomes = t.keys();
  // The directory lists its tables in ascending tag order, which the hash does not provide.
  std::sort(nomes.begin(), nomes.end());
  const auto tabelas = static_cast<quint16>(nomes.size());
  // Search fields of the directory, from the largest power of two not above the table count: 9
  // tables give 8 and 3, so 128, 3 and 16 are written.
  quint16 potencia = 1, log2 = 0;
  while (potencia * 2 <= tabelas) {
    potencia *= 2;
    ++log2;
  }
  QByteArray fonte;
  mais32(fonte, 0x00010000);
  mais16(fonte, tabelas);
  mais16(fonte, static_cast<quint16>(potencia * 16));
  mais16(fonte, log2);
  mais16(fonte, static_cast<quint16>(tabelas * 16 - potencia * 16));
  // Table data starts after the 12-byte header and 16 bytes per directory entry, at 156 for 9
  // tables.
  quint32 inicio = 12 + 16u * tabelas;
  QByteArray corpo;
  qsizetype posHead = 0;
  for (const QByteArray& nome : nomes) {
    const QByteArray& dados = t[nome];
    fonte.append(nome.leftJustified(4, ' ', true));
    mais32(fonte, somaVerificacao(dados));
    mais32(fonte, inicio + static_cast<quint32>(corpo.size()));
    // The length leaves out the padding added after the data, while the next table's offset
    // includes it.
    mais32(fonte, static_cast<quint32>(dados.size()));
    if (nome == "head") posHead = inicio + corpo.size();
    corpo.append(dados);
    corpo.append(QByteArray((4 - corpo.size() % 4) % 4, '\0'));
  }
  fonte.append(corpo);
  // Must come last: it sums the complete file with the adjustment still zero, so that the finished
  // file sums to the constant.
  por32(fonte, posHead + 8, 0xB1B0AFBAu - somaVerificacao(fonte));
  return fonte;
}

}  // namespace relatorio::pdf
