#pragma once
// The simplified DANFE: one narrow column for a roll or strip of paper, as long as its content.
#include "layouts/DANFeRL.h"
#include "layouts/StatusNota.h"

class TfrlDANFeRLSimplificado : public TfrlDANFeRL {
public:
  using TfrlDANFeRL::TfrlDANFeRL;
  int FNumItem = 0;

protected:
  void RLNFeBeforePrint(relatorio::Relatorio& r) override;

private:
  relatorio::Banda rlb01_Chave();
  relatorio::Banda rlb02_Emitente();
  relatorio::Banda rlb03_DadosGerais();
  relatorio::Banda rlb04_Destinatario();
  relatorio::Banda rlb05a_Cab_Itens();
  relatorio::Banda subItens();
  relatorio::Banda rlb06a_Totais();
  relatorio::Banda rlbFaturaReal();
  relatorio::Banda rlbFatura();
  relatorio::Banda rlb06b_Tributos();
  // The status line: the last rule that applies wins (homologation, then status, then contingency).
  QString LinhaStatus() const;

  double W = 300;
};
