#pragma once
// The common base of the DANFE layouts: one form per note and print, owning its report and its
// PDF target; the layouts build their bands from the note when the report is prepared.
#include "layouts/DFeReportFortes.h"
#include "layouts/FxNFeDANFeRL.h"

#include <memory>

class TfrlDANFeRL {
public:
  TfrlDANFeRL(const TNFe& nfe, TFxNFeDANFeRL& danfe);
  virtual ~TfrlDANFeRL() = default;

  relatorio::Relatorio RLNFe;
  TFiltroPDF RLPDFFilter1;
  const TNFe* fpNFe;
  TFxNFeDANFeRL* fpDANFe;
  QColor fpCorDestaqueProdutos = QColor(0xE5, 0xE5, 0xE5);
  int fpAuxDiferencaPDF = 0;
  int fpQuantItens = 0;

  // The layout of the component's TipoDANFE for one note.
  static std::unique_ptr<TfrlDANFeRL> Criar(const TNFe& nfe, TFxNFeDANFeRL& danfe);
  // Prints the notes as one job: preview or straight to the printer.
  static void Imprimir(TFxNFeDANFeRL& danfe, const std::vector<const TNFe*>& notas);
  static std::vector<relatorio::Pagina> Preparar(TFxNFeDANFeRL& danfe, const std::vector<const TNFe*>& notas);
  static void SalvarPDF(TFxNFeDANFeRL& danfe, const TNFe& nfe, const QString& arquivo);

protected:
  // Fills RLNFe's bands from the note (the report's before-print event).
  virtual void RLNFeBeforePrint(relatorio::Relatorio& r) = 0;
};
