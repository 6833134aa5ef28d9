#pragma once
// A TrueType face as the PDF writer embeds it: its tables read once, the advances and the outline
// of each glyph, and a subset holding only the glyphs one file uses (renumbered from 0, composite
// glyphs with their parts). A face whose tables cannot be read is not valid and embeds nothing.
// Read-only once built, so files may be written on several threads.
#include <QByteArray>
#include <QHash>
#include <QRawFont>

#include <vector>

namespace relatorio::pdf {

class FaceTrueType {
public:
  explicit FaceTrueType(const QRawFont& face);
  bool valida() const { return FValida; }
  // The PostScript name without blanks, as the font's name table would give it.
  const QByteArray& nome() const { return FNome; }
  int unidadesPorEm() const { return FUnidades; }
  int subida() const { return FSubida; }
  int descida() const { return FDescida; }
  const int* caixa() const { return FCaixa; }  // xMin, yMin, xMax, yMax
  // The glyph of a character by the face's Unicode map (0 when it has none).
  quint32 glifoDe(char32_t c) const;
  // Advance of a glyph in 1/1000 of the em.
  double avanco(quint32 glifo) const;
  // The font program of these glyphs, the first being 0 (.notdef); the parts of composite glyphs
  // are appended to `glifos`, so its order gives each glyph's number in the subset.
  QByteArray subconjunto(std::vector<quint32>& glifos) const;

private:
  QByteArray glifo(quint32 g) const;
  QHash<QByteArray, QByteArray> FTabelas;
  std::vector<quint32> FLoca;
  std::vector<quint16> FAvancos;
  QHash<char32_t, quint16> FMapa;
  QByteArray FNome;
  int FUnidades = 1000, FSubida = 0, FDescida = 0;
  int FCaixa[4] = {0, 0, 0, 0};
  quint32 FGlifos = 0;
  bool FValida = false;
};

}  // namespace relatorio::pdf
