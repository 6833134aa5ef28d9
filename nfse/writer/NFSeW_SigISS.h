#pragma once

// Body of the SigISS GerarNota request: the issuer's elements (inside DadosPrestador, or at the head of
// DescricaoRps for municipality 3127701) and the RPS description, every element with its layout id,
// decimals with a comma, every tag under Prefixo4, no namespace. The password it carries is reported for
// masking.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_SigISS : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_SigISS"); }
};

// The taker kind code of the request.
QString TomadorTipoSigISS(const TNFSe &nfse);

} // namespace quelvar::nfse
