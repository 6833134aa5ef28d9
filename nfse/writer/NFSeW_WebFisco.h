#pragma once

// RPS of the WebFisco layout: one flat EnvNfe record of 129 short elements typed for the provider's SOAP
// service, most of them placeholders for service lines and slots the program never fills (written empty,
// as an opening and a closing tag, without alert). In homologation it carries the provider's test
// credentials, which the installation fills from the provider's published data.

#include "nfse/config/ConfigProvedorNFSe.h"
#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_WebFisco : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_WebFisco"); }

    CredenciaisTesteWebFisco CredenciaisHomologacao;

private:
    void EscreverCredenciais();
};

} // namespace quelvar::nfse
