#pragma once

#include "tables/EConvertError.h"

#include <QStringView>

#include <cstdint>

namespace quelvar::tables {

// Reads a signed 64-bit integer: leading blanks, an optional sign, then decimal digits or hexadecimal
// digits behind "$", "x", "X", "0x" or "0X", running to the end of the text.
// Throws EConvertError("'<text>' is not a valid integer value") when the text is not such a number.
std::int64_t textToInt64(QStringView text);

}  // namespace quelvar::tables
