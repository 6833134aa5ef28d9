#pragma once

// The slip printer: the print component a TFxBoleto reaches through its FxBoletoFC link. It lays
// every title (or the one at IndiceImprimirIndividual) out in the report of its LayOut and sends
// the pages to the preview, the printer, a PDF, one positioned HTML file or one bitmap a page, as
// the frame's settings say. Failures of the frame's checks and of writing files raise EFxException.

#include "boleto/engine/FxBoletoFC.h"
#include "platform/report/Relatorio.h"

#include <functional>
#include <vector>

class TFxBoletoFCFortes : public TFxBoletoFCClass {
public:
    using Paginas = std::vector<relatorio::Pagina>;
    using Saida = std::function<void(const Paginas &, const relatorio::Impressao &, const QString &titulo)>;

    TFxBoletoFCFortes();

    void Imprimir() override;
    // The prepared pages of the run, by LayOut, without sending them anywhere.
    Paginas Preparar();

    // Where shown and printed pages go: the modal preview and the printer unless replaced.
    Saida Visualizar;
    Saida EnviarParaImpressora;
};
