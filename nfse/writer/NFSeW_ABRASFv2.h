#pragma once

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

// RPS of the second national layout (the declaration of service rendered), common path.
class TNFSeW_ABRASFv2 : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_ABRASFv2"); }
};

const LayoutCampos &LayoutABRASFv2();

} // namespace quelvar::nfse
