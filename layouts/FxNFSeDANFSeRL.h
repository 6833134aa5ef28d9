#pragma once
// The DANFS-e printer: the A4 printed form of an NFS-e, on paper or as a PDF, for the NFS-e
// component linked to it.
#include "dfe/report/TFxDFeReport.h"
#include "nfse/component/TFxNFSe.h"  // the base holds a guarded pointer to it
#include "nfse/component/TFxNFSeDANFSeClass.h"
#include "nfse/model/TNFSe.h"
#include "platform/report/Relatorio.h"

class TFxNFSeDANFSeRL : public quelvar::nfse::TFxNFSeDANFSeClass {
  Q_OBJECT
public:
  explicit TFxNFSeDANFSeRL(QObject* owner = nullptr) : quelvar::nfse::TFxNFSeDANFSeClass(owner) {}
  bool PrintDialog = true;
  bool DetalharServico = false;

  void ImprimirDANFSe(const quelvar::nfse::TNFSe* nfse = nullptr) override;
  void ImprimirDANFSePDF(const quelvar::nfse::TNFSe* nfse = nullptr) override;
  // The pages of the notes as one job (tests and the preview read these).
  std::vector<relatorio::Pagina> PrepararPaginas(const std::vector<const quelvar::nfse::TNFSe*>& notas);

private:
  std::vector<const quelvar::nfse::TNFSe*> Notas(const quelvar::nfse::TNFSe* nfse) const;
  // The provider's line-break marker of service descriptions.
  QString QuebradeLinha() const;
};

// The printed texts of the DANFS-e that come from the note's values.
QString CompetenciaDANFSe(const QString& competencia);
// The note number as eleven digits; up to fifteen digits are kept whole, anything else prints zeros.
QString NumeroDANFSe(const QString& numero);
// The QR text: Link's web address, else the one in the other information; empty for none.
QString QRCodeDANFSe(const QString& link, const QString& outrasInformacoes);
