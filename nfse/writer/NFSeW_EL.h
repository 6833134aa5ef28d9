#pragma once

// RPS of the EL layout: one Rps group, every tag carrying the configured prefix. The ISS withholding flag
// is the reverse of the other families' ("2" withheld) and the item rate is written as a fraction.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_EL : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_EL"); }
};

const LayoutCampos &LayoutEL();

// The RPS id: the number's digits then the series, the last 15 characters, left-filled with zeros.
QString IdRpsEL(const TNFSe &nfse);

// The municipality name the layout writes: the model's when filled, else the table's for the code, without
// its state, in capitals; empty for a code the table lacks.
QString MunicipioEL(const TEndereco &endereco);

} // namespace quelvar::nfse
