#pragma once
// One workstation's sending job against the authority double over loopback HTTPS with the client
// certificate required: the NF-e component set up for SP homologation (NF-e and NFC-e addresses), the
// sale's neighbours simulated on a real database, and a recording emission window.
#include "AmbienteServicos.h"
#include "VendaSimulada.h"
#include "emission/sending/TEnviaNFe.h"
#include "emission/sending/TransmissorFlexDocs.h"
#include "emission/sending/TransmissorFxNFe.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "platform/db/Connection.h"

#include <QTemporaryDir>

#include <memory>

namespace emissaoteste {

inline const QString kCsc = QStringLiteral("A3D5F1C7E9B2468013579BDF02468ACE1357");
inline const QString kQrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode");

struct Estacao {
  // dllEnvio 1: the closed component's stand-in over the same double; 2: the NF-e component.
  Estacao(db::Connection& conexao, quelvar::testsupport::EmissaoComponente& e, int modelo, int dllEnvio = 2);
  ~Estacao();
  // Every service address of both models to this server address (a closed port: the authority is out of reach).
  void enderecos(const QString& url);
  // One confirmed sale through the job; true when the note was handled.
  bool confirmar();

  db::Connection& conexao;
  quelvar::testsupport::EmissaoComponente& e;
  int modelo;
  QTemporaryDir programa;
  EstadoEmissao estado;
  ConfiguracaoEmissao cfg;
  QString numero;
  JanelaGravada janela;
  VendaSimulada venda;
  TransmissorFxNFe transmissorFx;
  TransmissorFlexDocs transmissorFechado;
  ITransmissorNota& transmissor;
  INumeracaoEmissao* numeracao = nullptr;  // the shared counters instead of the sale's own, when set
  ITransmissorNota* envio = nullptr;        // another back-end in front of the station's, when set
  QString estacao;                          // the journal's owner of its rows; empty: its program folder
  int consultas = 3;
};

}  // namespace emissaoteste
