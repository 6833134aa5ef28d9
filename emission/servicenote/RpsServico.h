#pragma once
// The service note on screen as one RPS of the NFS-e component (its model's properties), for an issuer
// with a provider. The RPS number is the batch number. A money edit that is not a number, or a
// municipality code that is not an integer, throws std::runtime_error before anything is sent.
#include <QString>

#include "emission/servicenote/RpsProprio.h"

namespace quelvar::nfse {
class TNFSe;
}

struct RpsServicoTela {
  NotaServicoTela nota;   // the edits, items, taker and issuer as the program's own RPS reads them
  int numeroLoteRPS = 0;
  QString razaoSocialEmitente;
  int vAmbienteNFs = 2;   // 2: homologation
  int modoEmissao = 1;    // 2: homologation
  QString exigibilidadeISSNFSe = QStringLiteral("0");
  QString complemento, pais, inscricaoEstadual;  // the taker's
  // Settings: the two customer CNPJs (empty: no rule) and the taker's e-mail in homologation.
  QString cnpjCliente1, cnpjCliente2;
  QString emailHomologacao;
};

void preencherRpsServico(const RpsServicoTela& tela, quelvar::nfse::TNFSe& rps);
// The description lines joined with CR LF, trimmed, without accents.
QString discriminacaoServico(const RpsServicoTela& tela, Currency valorServicos);
