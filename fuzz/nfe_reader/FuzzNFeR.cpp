// Malformed or hostile XML must never crash the reader, and a failed reading must leave the model
// exactly as it was.
#include "dfe/util/FxErros.h"
#include "nfe/reader/NFeR.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TNFe nfe;
    nfe.Ide.natOp = QStringLiteral("SENTINELA");
    nfe.Det.New()->Prod.cProd = QStringLiteral("X");
    TNFeR leitor(nfe);
    leitor.Arquivo = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    bool lido = false;
    try {
        lido = leitor.LerXml();
    } catch (const EFxException &) {
        lido = false;
    }
    if (!lido && (nfe.Ide.natOp != QLatin1String("SENTINELA") || nfe.Det.Count() != 1 ||
                  nfe.Det[0]->Prod.cProd != QLatin1String("X")))
        std::abort(); // half-filled model
    return 0;
}
