#pragma once
// The station's receipt printer: the component and the three vendor fronts, the settings they
// were given at login, and the port, status and drawer operations every receipt uses. One
// instance serves the program (estacaoImpressao()); tests make their own.
#include <QString>

#include <functional>

#include "emission/receipts/ConfiguracaoRecibos.h"
#include "platform/posprinter/BibliotecasFabricantes.h"
#include "platform/posprinter/TFxPosPrinter.h"

class EstacaoImpressao {
 public:
  posprinter::TFxPosPrinter FxPosPrinter;
  posprinter::BibliotecaDaruma daruma;
  posprinter::BibliotecaEpson epson;
  posprinter::BibliotecaBematech bematech;

  // Where the current settings come from (the login's, read each time a receipt starts).
  void definirConfiguracao(std::function<ConfiguracaoRecibos()> fonte);
  ConfiguracaoRecibos configuracao() const;

  // The component's set-up: 48 columns, code page 850, partial cut, no lines between receipts,
  // QR code 2/4/0; the command set from `driveSpooler` on SPOOLER, ESC/POS on ELGINI9.
  bool congigurarFxPosPrinter(const QString& modelo, const QString& porta, int velocidade, bool controleDePorta,
                              int driveSpooler);

  // Points every channel that is not open at the configured port, so a receipt printed without
  // an opened port (a station without NFC-e) still reaches the printer, for that job only.
  void prepararCanais(const ConfiguracaoRecibos& c);

  // The reason of the last failure of any channel, for the messages.
  QString ultimoErro() const { return m_ultimoErro; }
  void registrarErro(const QString& e) { m_ultimoErro = e; }

 private:
  std::function<ConfiguracaoRecibos()> m_fonte;
  QString m_ultimoErro;
};

EstacaoImpressao& estacaoImpressao();

namespace TNEGImpressorasNFC {
// Opens the port of the brand when `atendRequisito`; failures are shown; always true.
bool abrirPortaImpressora(EstacaoImpressao& e, bool atendRequisito, const QString& modelo, const QString& porta,
                          const QString& velocidade);
bool fecharPortaImpressora(EstacaoImpressao& e, bool atendRequisito, const QString& modelo, const QString& porta);
}  // namespace TNEGImpressorasNFC

// True for result 1; for the four receipt brands a failure shows the printer message with the
// step's caption (and the device's reason when it gave one).
bool VerificarRetornoImpressora(int codigo, const QString& marca, const QString& caption, bool mostrar,
                                const QString& motivo = {});
// The Daruma print-result table; nothing for 1. An unexpected code gets `textoInesperado` and the code.
void MostrarRetornoDaruma(int codigo, const QString& captionInesperado = QStringLiteral("Impressora Daruma"),
                          const QString& textoInesperado = {});
bool AbrirGavetaDinheiro(EstacaoImpressao& e, const QString& marca);
bool VerificarImpressoraDaruma(EstacaoImpressao& e, bool buscarPorta);
