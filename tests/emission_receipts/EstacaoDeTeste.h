#pragma once
// A station whose receipt printer is the loopback double, with the port opened as the emission
// window opens it.
#include "emission/receipts/EstacaoImpressao.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

struct EstacaoDeTeste {
  testsupport::ImpressoraDeTeste impressora;
  EstacaoImpressao estacao;
  ConfiguracaoRecibos cfg;

  explicit EstacaoDeTeste(const ConfiguracaoRecibos& c) : cfg(c) {
    impressora.iniciarTcp();
    cfg.porta = impressora.porta();
    estacao.definirConfiguracao([this] { return cfg; });
  }
  void abrir() {
    estacao.prepararCanais(cfg);
    TNEGImpressorasNFC::abrirPortaImpressora(estacao, true, cfg.modeloImpressora, cfg.porta, cfg.velocidade);
  }
  void fechar() { TNEGImpressorasNFC::fecharPortaImpressora(estacao, true, cfg.modeloImpressora, cfg.porta); }
  testsupport::Impressao impresso() const { return testsupport::decodificarEscPos(impressora.impresso()); }
};
