#pragma once

// RPS of the Equiplano layout: the rps document with its taker, one service per item (or the note's
// own) and the retentions, every tag under Prefixo4.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_Equiplano : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_Equiplano"); }
};

} // namespace quelvar::nfse
