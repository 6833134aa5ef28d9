#pragma once

// RPS of the AssessorPublico layout: one NOTA record, every element always written under Prefixo4, the
// federal retentions flagged when withheld, the service items in SERVICOS. No namespace, no layout ids.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_AssesorPublico : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_AssesorPublico"); }
};

} // namespace quelvar::nfse
