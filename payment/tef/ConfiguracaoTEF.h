#pragma once
// The waits of the card exchange: intervals in milliseconds and counts of checks. The defaults are the
// modules' own; tests scale the intervals down.
#include <QString>

struct ConfiguracaoTEF {
  int intervaloStatusMs = 1000;    // between checks for the acknowledgement
  int intervaloRespostaMs = 1500;  // between checks for the answer
  int checagensRequisicao = 8;     // CRT, CNC, NCN
  int checagensConfirmacao = 35;   // CNF of a sale
  int checagensConfirmacaoCancelamento = 15;
  int checagensBanese = 10;
  int checagensAdmBanese = 13;     // the administration's status, at the status interval
  int checagensConfirmacaoBanese = 11;  // the status of a cancellation's confirmation
  int checagensAdm = 10;           // ADM and CEL of the default modules
  int checagensConfirmacaoAdm = 15;
  int pausaRecargaMs = 300;        // before the top-up's answer is copied; twice that and more after
  int pausaConfirmacaoMs = 500;    // before and after the CNF of a sale is handed over
  int pausaBaneseMs = 2000;
  int limiteRespostaS = 180;       // an answer wait asks the operator after this long

  // Every interval and pause divided by `fator` (at least 1 ms).
  ConfiguracaoTEF escalada(int fator) const {
    ConfiguracaoTEF c = *this;
    auto f = [fator](int &v) { v = v / fator > 0 ? v / fator : 1; };
    f(c.intervaloStatusMs), f(c.intervaloRespostaMs), f(c.pausaConfirmacaoMs), f(c.pausaBaneseMs), f(c.pausaRecargaMs);
    return c;
  }
};
