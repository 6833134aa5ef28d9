#pragma once
// The A4 landscape DANFE: the portrait's bands on a landscape page, with the receipt stub as a
// rotated side panel on page 1, a GTIN column on request and the ICMS-ST columns in the items.
#include "layouts/DANFeRLRetrato.h"

class TfrlDANFeRLPaisagem : public TfrlDANFeRLRetrato {
public:
  TfrlDANFeRLPaisagem(const TNFe& nfe, TFxNFeDANFeRL& danfe);

protected:
  void RLNFeBeforePrint(relatorio::Relatorio& r) override;
  void adicionarCanhoto(relatorio::Relatorio& r, bool inicio) override;

private:
  relatorio::Banda pnlCanhoto(double altura);
};
