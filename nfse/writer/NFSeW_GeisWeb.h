#pragma once

// RPS of the GeisWeb layout: one Rps record in the provider's batch namespace, its host taken from the
// provider file's namespace setting. Prefixo4 marks the RPS identification and the service group's own
// tags, Prefixo3 everything inside the service and after it. Every element is written; an empty one
// with its alert.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_GeisWeb : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_GeisWeb"); }
};

// The batch schema's namespace on the provider's host.
QString NamespaceGeisWeb(const QString &host);

} // namespace quelvar::nfse
