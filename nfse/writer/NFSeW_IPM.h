#pragma once

// RPS of the IPM layout: a small lower-case document with the root `nfse`, decimal commas and dates as
// day/month/year, sent whole as the file of a multipart form.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_IPM : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString Situacao, TipoRecolhimento;  // kept for callers; the writer never reads them
    bool Homologacao = false;
    QString ObterNomeArquivo() override { return DigitosId() + QStringLiteral(".xml"); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_IPM"); }
};

const LayoutCampos &LayoutIPM();

// The payment condition's code: "1" cash ... "5" credit card; empty outside the table.
QString IpmCondicaoPagamentoParaTexto(TnfseCondicaoPagamento condicao);

} // namespace quelvar::nfse
