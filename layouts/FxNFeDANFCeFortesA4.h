#pragma once
// The DANFC-e of an NFC-e on an A4 page, printed, previewed or saved as a PDF.
#include "layouts/FxNFeDANFCEClass.h"
#include "nfe/model/TNFe.h"
#include "platform/report/Relatorio.h"

class TFxNFeDANFCeFortesA4 : public TFxNFeDANFCEClass {
  Q_OBJECT
public:
  explicit TFxNFeDANFCeFortesA4(QObject* owner = nullptr) : TFxNFeDANFCEClass(owner) {}

  void ImprimirDANFE(const INotaDANFe* nota = nullptr) override;
  void ImprimirDANFEResumido(const INotaDANFe* nota = nullptr) override;
  void ImprimirDANFEPDF(const INotaDANFe* nota = nullptr) override;
  void ImprimirDANFEResumidoPDF(const INotaDANFe* nota = nullptr) override;

  // The pages of the note as they print (tests read these).
  std::vector<relatorio::Pagina> PrepararPaginas(const TNFe& nfe);
  // The PDF file inside PathPDF, from NomeDocumento or the key's digits.
  QString NomeArquivoPDF(const TNFe& nfe);

private:
  const TNFe& Documento(const INotaDANFe* nota) const;
};
