#pragma once

// RPS of the CONAM layout: one Reg20Item record, decimals with a comma, and its Reg30 tax records,
// counted for the batch's totals.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_CONAM : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_CONAM"); }
    // Tax records of the last note that had any, and the sum of their values.
    int QtdReg30() const { return FQtdReg30; }
    double ValReg30() const { return FValReg30; }

private:
    int FQtdReg30 = 0;
    double FValReg30 = 0;
};

} // namespace quelvar::nfse
