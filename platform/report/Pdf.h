#pragma once
// The PDF writer of prepared pages: vectors, text in the bundled faces (each embedded once per file
// as a subset of the glyphs the file uses, with the map back to the characters, so readers extract
// the text), images and bar codes, the document information and its XMP metadata. Pages come out
// as Qt's PDF device painted them, without its per-file cost of laying the fonts out again.
#include "platform/report/Relatorio.h"

#include <QByteArray>

namespace relatorio {

struct InformacaoPdf {
  QString titulo, palavrasChave, criador;
};

QByteArray documentoPdf(const std::vector<Pagina>& paginas, const InformacaoPdf& info, const QByteArray& xmp);

}  // namespace relatorio
