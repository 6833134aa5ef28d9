#pragma once

// RPS of the SMARAPD layout: one flat lower-case nfd record inside tbnfd (the only tag under
// Prefixo4), decimals with a comma, dates as day/month/year, every element written.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_SMARAPD : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_SMARAPD"); }
};

} // namespace quelvar::nfse
