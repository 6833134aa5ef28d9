// The cheque reader types its magnetic line into the reader box: any text splits into the boxes by
// position, never a crash.
#include "payment/windows/TfrmCheque.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lerCmc7(QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  return 0;
}
