#pragma once

// Prepared pages as one HTML file: each page a box of its size, each placed element absolutely
// positioned in report pixels (texts, rules, frames, fills, images inline as PNG, bar-code runs).
// Raises EFxException when the file cannot be written.

#include "platform/report/Relatorio.h"

#include <vector>

void GravarHtml(const std::vector<relatorio::Pagina> &paginas, const QString &arquivo);
QByteArray DocumentoHtml(const std::vector<relatorio::Pagina> &paginas);
