#pragma once

#include <QString>

// The NF-e text layout of one version ("1.10", "2.00", "3.10" or "4.00"): its record lines, upper-cased,
// each followed by a line break. Any other version text gives an empty text.
QString ObterLayoutTXTNFe(const QString &versao);
