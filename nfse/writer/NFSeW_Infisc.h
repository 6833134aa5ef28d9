#pragma once

// The Infisc note (root NFS-e) in its two versions, 1.00 and 1.1, from one table: a row that belongs to
// one version only is kept for that version's profile key (proInfisc for 1.00, proInfiscv11 for 1.1).

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_Infisc : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_Infisc"); }
};

// The Infisc rows of both versions: 1.00 first, 1.1 second.
LayoutVersionado NovoLayoutInfisc();

const LayoutVersionado &LayoutInfisc();
const LayoutVersionado &LayoutInfiscDet();
// Rows of the parts after the items, added to `l`.
void LinhasInfiscItensETotais(LayoutVersionado &l);
void LinhasInfiscDet(LayoutVersionado &l);

// The municipality name of a code without its "/UF" (empty when the table lacks the code).
QString NomeMunicipioSemUF(const QString &codigo);

} // namespace quelvar::nfse
