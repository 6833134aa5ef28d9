#pragma once
// One workstation's sending job against the authority double over loopback HTTPS with the client
// certificate required: the NF-e component set up for SP homologation (NF-e and NFC-e addresses), the
// sale's neighbours simulated on a real database, and a recording emission window.
#include "AmbienteServicos.h"
#include "VendaSimulada.h"
#include "emission/sending/TEnviaNFe.h"
#include "emission/sending/TransmissorFxNFe.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "platform/db/Connection.h"

#include <QTemporaryDir>

#include <memory>

namespace emissaoteste {

inline const QString kCsc = QStringLiteral("A3D5F1C7E9B2468013579BDF02468ACE1357");
inline const QString kQrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode");

struct Estacao {
  Estacao(db::Connection& conexao, quelvar::testsupport::EmissaoComponente& e, int modelo);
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
  TransmissorFxNFe transmissor;
  int consultas = 3;
};

}  // namespace emissaoteste
