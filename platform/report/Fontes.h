#pragma once
// Text measures of the report engine. Every report font is one of three bundled faces (Liberation
// Sans, Serif and Mono, known to the layouts as Arial, Times New Roman and Courier New), hinting off,
// measured on a fixed 96-dpi device: the same text breaks the same way on every machine.
#include <QFont>
#include <QRawFont>
#include <QString>
#include <QStringList>

namespace relatorio {

struct Fonte {
  QString nome = QStringLiteral("Arial");
  double tamanho = 8;  // points
  bool negrito = false;
  bool operator==(const Fonte&) const = default;
};

// Loads the bundled faces once (needs the Gui application); false when a face is missing.
bool registrarFontes();
// The Qt font of a report font for a device of `dpi` dots per inch whose painter is scaled to report pixels.
QFont fonteQt(const Fonte& f, double dpi = 96);
// Measures in report pixels (96 per inch).
double larguraTexto(const QString& texto, const Fonte& f);
// Where each character of the text starts, from 0, by the same measures.
QList<QPointF> posicoes(const QString& texto, const Fonte& f);
// The face of a report font at its size in report pixels (glyphs and tables for the painters).
const QRawFont& faceDe(const Fonte& f);
double alturaLinha(const Fonte& f);
double ascendente(const Fonte& f);
// The text broken into lines no wider than `largura` (at blanks; a word longer than the width is cut).
QStringList quebrarLinhas(const QString& texto, const Fonte& f, double largura);

}  // namespace relatorio
