/*
 * Picks the DANFE layout for a note and sends the result to a preview, a printer or a PDF file.
 * Criar makes one form per note, and the form's bands are built only when its report is prepared,
 * through the before-print callback. Printing joins several notes into one run of pages, while the
 * PDF path handles a single note and also fills in the document's properties.
 */
#include "layouts/DANFeRL.h"

#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxNumeros.h"
#include "layouts/DANFeRLPaisagem.h"
#include "layouts/DANFeRLRetrato.h"
#include "layouts/DANFeRLSimplificado.h"

TfrlDANFeRL::TfrlDANFeRL(const TNFe& nfe, TFxNFeDANFeRL& danfe) : fpNFe(&nfe), fpDANFe(&danfe) {
  RLNFe.legendaVisualizacao = QStringLiteral("DANFe");
  // The pure virtual is reached only when the report is prepared, by which time the derived layout
  // is fully built. The captured this means the form must not move.
  RLNFe.antesDeImprimir = [this](relatorio::Relatorio& r) { RLNFeBeforePrint(r); };
  RLPDFFilter1.info.criador = QStringLiteral("Quelvar (Componente NF-e)");
}

std::unique_ptr<TfrlDANFeRL> TfrlDANFeRL::Criar(const TNFe& nfe, TFxNFeDANFeRL& danfe) {
  switch (danfe.TipoDANFE()) {
  case TpcnTipoImpressao::tiSimplificado: return std::make_unique<TfrlDANFeRLSimplificado>(nfe, danfe);
  case TpcnTipoImpressao::tiPaisagem: return std::make_unique<TfrlDANFeRLPaisagem>(nfe, danfe);
  // Any other type, not just portrait, gets the portrait layout.
  default: return std::make_unique<TfrlDANFeRLRetrato>(nfe, danfe);
  }
}

std::vector<relatorio::Pagina> TfrlDANFeRL::Preparar(TFxNFeDANFeRL& danfe, const std::vector<const TNFe*>& notas) {
  // Held by pointer so the report addresses in cadeia stay valid while this vector grows.
  std::vector<std::unique_ptr<TfrlDANFeRL>> formas;
  std::vector<relatorio::Relatorio*> cadeia;
  for (const TNFe* n : notas) {
    formas.push_back(Criar(*n, danfe));
    cadeia.push_back(&formas.back()->RLNFe);
  }
  return relatorio::prepararTodos(cadeia);
}

void TfrlDANFeRL::Imprimir(TFxNFeDANFeRL& danfe, const std::vector<const TNFe*>& notas) {
  if (notas.empty()) return;
  // An extra form that supplies only the job's settings and title; Preparar creates its own for
  // the pages.
  std::unique_ptr<TfrlDANFeRL> primeira = Criar(*notas.front(), danfe);
  TDFeReportFortes::AjustarReport(primeira->RLNFe, danfe);
  const std::vector<relatorio::Pagina> paginas = Preparar(danfe, notas);
  const QString titulo = primeira->RLNFe.titulo.isEmpty() ? QStringLiteral("DANFe") : primeira->RLNFe.titulo;
  if (danfe.MostraPreview)
    relatorio::visualizar(paginas, primeira->RLNFe.impressao, primeira->RLNFe.legendaVisualizacao);
  else
    relatorio::imprimir(paginas, primeira->RLNFe.impressao, titulo);
}

void TfrlDANFeRL::SalvarPDF(TFxNFeDANFeRL& danfe, const TNFe& nfe, const QString& arquivo) {
  std::unique_ptr<TfrlDANFeRL> forma = Criar(nfe, danfe);
  TDFeReportFortes::AjustarReport(forma->RLNFe, danfe);
  TDFeReportFortes::AjustarFiltroPDF(forma->RLPDFFilter1, danfe, arquivo);
  const QString numero = FormatarNumeroBrasileiro(nfe.Ide.nNF, QStringLiteral("000,000,000"));
  relatorio::InformacaoPdf& info = forma->RLPDFFilter1.info;
  info.titulo = QStringLiteral("DANFE - Nota fiscal nº ") + numero;
  info.palavrasChave = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                       FormatarData(nfe.Ide.dEmi.date()) + QStringLiteral("; Destinatário: ") + nfe.Dest.xNome +
                       QStringLiteral("; CNPJ: ") + nfe.Dest.CNPJCPF + QStringLiteral("; Valor total: ") +
                       dinheiro(nfe.Total.ICMSTot.vNF);
  // Has to be set before preparar(), which is when the bands are built.
  forma->fpAuxDiferencaPDF = 10;
  const std::vector<relatorio::Pagina> paginas = forma->RLNFe.preparar();
  // Only failures while writing the file are turned into the component's exception type; those
  // from preparing the pages pass through unchanged.
  try {
    relatorio::salvarPdf(paginas, forma->RLPDFFilter1.arquivo, info);
  } catch (const relatorio::ErroSaida& e) {
    throw EFxDFeException(QString::fromStdString(e.what()));
  }
}
