#pragma once

// RPS of the Giap layout: the notaFiscal document with the issuer's, the service place's, the taker's
// and the service's groups, their elements in alphabetical order, every tag under Prefixo4.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_Giap : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_Giap"); }
};

} // namespace quelvar::nfse
