#pragma once

// RPS batch of the Governa layout: `LoteRps` with the issuer's registration and access key, one `Rps`
// whose fields carry the provider's field prefix, decimal commas and no namespace.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_Governa : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId() + QStringLiteral(".xml"); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_Governa"); }
};

// The rows of `InfRps` (the fields under the field prefix) and of one `ItemRps`.
const LayoutCampos &LayoutGovernaRps();
const LayoutCampos &LayoutGovernaItem();

// The competence written by the layout: `Competencia` read as a date and time, or the emission date
// when it is none.
QDateTime CompetenciaGoverna(const TNFSe &nfse);

} // namespace quelvar::nfse
