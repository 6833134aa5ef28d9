#pragma once

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

// RPS of the first national layout and of every provider that deviates from it.
class TNFSeW_ABRASFv1 : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_ABRASFv1"); }
};

// The rows and the provider profile, exposed for the tests that walk them.
const LayoutCampos &LayoutABRASFv1();
const PerfilProvedor &PerfilABRASFv1();

} // namespace quelvar::nfse
