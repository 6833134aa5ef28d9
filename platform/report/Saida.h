#pragma once
// The painters of prepared pages: a PDF file, a printer chosen by name and the modal preview.
#include "platform/report/Pdf.h"
#include "platform/report/Relatorio.h"

#include <QPainter>
#include <stdexcept>

namespace relatorio {

struct ErroSaida : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Paints one page with the painter's units in report pixels of a `dpi` device.
void pintarPagina(QPainter& p, const Pagina& pagina, double dpi);
// Writes the pages to a PDF file; raises ErroSaida when the file cannot be written.
void salvarPdf(const std::vector<Pagina>& paginas, const QString& arquivo, const InformacaoPdf& info);
// The printer and its preview are in the library platform_report; the rest in platform_report_pdf.
// Sends the pages to the printer by the settings (the current one when the name is empty or unknown).
void imprimir(const std::vector<Pagina>& paginas, const Impressao& impressao, const QString& titulo);
// The modal preview, from which the operator may print.
void visualizar(const std::vector<Pagina>& paginas, const Impressao& impressao, const QString& legenda);

}  // namespace relatorio
