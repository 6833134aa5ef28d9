#pragma once
// A station whose receipt printer is the loopback double, with the port opened as the emission
// window opens it.
#include "emission/receipts/EstacaoImpressao.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

// A shop in Manaus with operator 7-ANA, printing on `marca` (the component in ESC/POS).
inline ConfiguracaoRecibos configuracaoDeTeste(const QString& marca) {
  ConfiguracaoRecibos c;
  c.modeloImpressora = marca;
  c.driveSpooler = 2;
  c.dsCSC = "CSC";
  c.codigoUsuario = "7";
  c.nomeUsuario = "ANA";
  c.emitente = {"MERCADO BOM", "12345678000195", "123", "456", "RUA A", "10", "CENTRO", "MANAUS", "AM", "92"};
  return c;
}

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
