/*
 * Creates a report printer, links it to a slip component and keeps it, and hands out the calls
 * that print or write the PDF. The closure from anexar() must run before those of impressao(),
 * which work through the printer it linked.
 */
#include "boleto/app/ImpressoraBoleto.h"

#include <QDir>

#include "boleto/print/FxBoletoFCFortes.h"

ImpressoraBoleto::ImpressoraBoleto(const QString& pastaDoPrograma) : m_pasta(pastaDoPrograma) {}

// Defaulted here because unique_ptr needs the printer's full type to delete it, and the header
// only declares it.
ImpressoraBoleto::~ImpressoraBoleto() = default;

AnexarImpressora ImpressoraBoleto::anexar() {
  // The closure holds this, so it must not outlive the object.
  return [this](TFxBoleto& boleto, int layoutParametro) {
    m_fc = std::make_unique<TFxBoletoFCFortes>();
    m_fc->Filtro = TFxBoletoFCFiltro::fiNenhum;
    const int ultimo = static_cast<int>(TFxBolLayOut::lTermica80mm);
    // A number outside the enum's range, such as -1, falls back to layout 0.
    m_fc->LayOut = static_cast<TFxBolLayOut>(layoutParametro >= 0 && layoutParametro <= ultimo ? layoutParametro : 0);
    m_fc->SetNomeArquivo(QStringLiteral("nada"));
    m_fc->SetNumCopias(1);
    m_fc->SetDirLogo(QDir(m_pasta).filePath(QStringLiteral("Imagens")));
    m_fc->MostrarPreview = m_fc->MostrarProgresso = m_fc->MostrarSetup = true;
    m_fc->SetFxBoleto(&boleto);
  };
}

ImpressaoBoleto ImpressoraBoleto::impressao() {
  return {[](TFxBoleto& boleto) { boleto.Imprimir(); },
          [](TFxBoleto& boleto, const QString& arquivoPdf) {
            // GerarPDF takes no path, so the printer gets the file name first.
            if (boleto.FxBoletoFC()) boleto.FxBoletoFC()->SetNomeArquivo(arquivoPdf);
            boleto.GerarPDF();
          }};
}
