#pragma once
// The emission window's continue command: once the job is over it prints what goes with the note
// (DANFC-e, DANFE or RPS, its e-mail, duplicates, card receipts, return, exchange and receipt slips,
// bank slips), each only where the note and the payment call for it. The note is authorised and
// saved before this runs, so every step is guarded with its own message and the rest still run.
#include <QString>

#include <functional>

#include "emission/followup/PassosContinuacao.h"

class IJanelaEmissao;

class ContinuacaoEmissao {
 public:
  // `janela` (may be null): its continue button is disabled while a print runs.
  ContinuacaoEmissao(PassosContinuacao& passos, IJanelaEmissao* janela) : m_p(passos), m_janela(janela) {}

  // False when nothing was to be done (the issue failed): the window only closes.
  bool executar(const SituacaoContinuacao& s);

 private:
  void danfce(const SituacaoContinuacao& s);
  void notaOuServico(const SituacaoContinuacao& s);
  void danfe(const SituacaoContinuacao& s);
  void pagamentoDaNota(const SituacaoContinuacao& s);
  void devolucao(const SituacaoContinuacao& s);
  void reciboEBoletos(const SituacaoContinuacao& s);
  // Runs one step; a failure shows `falha` (with the reason after it when `comMotivo`) and is over.
  void guardado(const std::function<void()>& passo, const QString& falha, bool comMotivo = true);
  void habilitar(bool sim);

  PassosContinuacao& m_p;
  IJanelaEmissao* m_janela;
};

inline const QString kLegendaImprimirDanfe = QStringLiteral("F2 Imprimir DANFE...");
// "BOLETO" in any letter case at the start of the charge kind's description.
bool cobrancaPorBoleto(const QString& descricaoTipoCobranca);
