#pragma once

// RPS of the SP layout (Sao Paulo and Blumenau). The signature text is the note collection's; the writer
// copies NFSe.Assinatura. Decimals without fraction are written as integers during a generation only.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_SP : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_SP"); }
};

const LayoutCampos &LayoutSP();

// The ISS rate as the provider's layout carries it: a fraction for Sao Paulo, a percentage for Blumenau;
// "0" when there is no rate.
QString AliquotaServicosSP(double aliquota, TnfseProvedor provedor);

} // namespace quelvar::nfse
