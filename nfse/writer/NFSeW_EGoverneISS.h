#pragma once

// RPS of the EGoverneISS layout: a flat NotaFiscal record under the layout's own three prefixes ("rgm:" on
// the root, "rgm1:" on the note's elements, "rgm2:" inside the taker), no namespace declared, no layout
// ids; the provider's prefix and namespace settings have no effect. The access key it carries is reported
// for masking.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_EGoverneISS : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_EGoverneISS"); }
};

} // namespace quelvar::nfse
