#pragma once

// RPS of the Lencois layout: one Nota record (version "1.1") with the note number, the taker, the place
// and description of the service and the values, every tag under Prefixo4. No layout ids.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_Lencois : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_Lencois"); }
};

} // namespace quelvar::nfse
