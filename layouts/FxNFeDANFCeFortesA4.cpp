/*
 * Prints an NFC-e on A4 through a short-lived TfrmFxDANFCeFortesFrA4 form built from this printer
 * and the note. Each printing path picks the note with Documento, lets the form prepare its pages,
 * then sends them to the preview, the printer or a PDF file. The "Resumido" entry points forward
 * to the full ones, so both give the same pages.
 */
#include "layouts/FxNFeDANFCeFortesA4.h"

#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxErros.h"
#include "layouts/DANFCeA4.h"
#include "layouts/DFeReportFortes.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotaDANFeNFe.h"
#include "platform/core/FiltroTexto.h"
#include "platform/report/Saida.h"

#include <QFileInfo>

const TNFe& TFxNFeDANFCeFortesA4::Documento(const INotaDANFe* nota) const {
  return TFxNFeDANFCEClass::Documento(nota, QStringLiteral("Componente FxNFe não atribuído"));
}

std::vector<relatorio::Pagina> TFxNFeDANFCeFortesA4::PrepararPaginas(const TNFe& nfe) {
  TfrmFxDANFCeFortesFrA4 forma(*this, nfe);
  return forma.rlReportA4.preparar();
}

QString TFxNFeDANFCeFortesA4::NomeArquivoPDF(const TNFe& nfe) {
  // Only a bare name and the key's digits reach the file system, inside PathPDF.
  QString titulo = QFileInfo(NomeDocumento().trimmed()).fileName();
  if (titulo.isEmpty()) {
    const QString chave = somenteDigitos(nfe.infNFe.ID);
    if (chave.isEmpty()) return {};
    // The .xml ending is there for completeBaseName to cut off: a cancelled note with key digits
    // 123 gets the title 123-cancelado-nfe.xml and the file name 123-cancelado-nfe.pdf.
    titulo = chave + (Cancelada() ? QStringLiteral("-cancelado") : QString()) + QStringLiteral("-nfe.xml");
  }
  const QFileInfo info(titulo);
  return CaminhoComBarra(PathPDF()) + info.completeBaseName() + QStringLiteral(".pdf");
}

void TFxNFeDANFCeFortesA4::ImprimirDANFE(const INotaDANFe* nota) {
  const TNFe& nfe = Documento(nota);
  TfrmFxDANFCeFortesFrA4 forma(*this, nfe);
  // The adjustment comes before preparar, so that the pages are built from the adjusted report.
  TDFeReportFortes::AjustarReport(forma.rlReportA4, *this);
  const std::vector<relatorio::Pagina> paginas = forma.rlReportA4.preparar();
  if (MostraPreview)
    relatorio::visualizar(paginas, forma.rlReportA4.impressao, forma.rlReportA4.legendaVisualizacao);
  else
    relatorio::imprimir(paginas, forma.rlReportA4.impressao, forma.rlReportA4.titulo);
}

void TFxNFeDANFCeFortesA4::ImprimirDANFEResumido(const INotaDANFe* nota) { ImprimirDANFE(nota); }

void TFxNFeDANFCeFortesA4::ImprimirDANFEPDF(const INotaDANFe* nota) {
  const TNFe& nfe = Documento(nota);
  TFiltroPDF filtro;
  TDFeReportFortes::AjustarFiltroPDF(filtro, *this, NomeArquivoPDF(nfe));
  TfrmFxDANFCeFortesFrA4 forma(*this, nfe);
  const std::vector<relatorio::Pagina> paginas = forma.rlReportA4.preparar();
  filtro.info.titulo = forma.rlReportA4.titulo;
  filtro.info.criador = QStringLiteral("Quelvar (Componente NF-e)");
  // Output errors are turned into the component's own exception type; other exceptions pass
  // through unchanged.
  try {
    relatorio::salvarPdf(paginas, filtro.arquivo, filtro.info);
  } catch (const relatorio::ErroSaida& e) {
    throw EFxDFeException(QString::fromStdString(e.what()));
  }
  // Reached only after a successful save, so a failure leaves the former path in place.
  FArquivoPDF = filtro.arquivo;
}

void TFxNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(const INotaDANFe* nota) { ImprimirDANFEPDF(nota); }
