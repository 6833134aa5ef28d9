#pragma once
// The NFC-e kept off-line (or left pending) sent later: the stored rows without protocol of the last
// days, each stored note sent as it is, and the authorisation written back into the header and the
// issued-XML row. A note that fails stays pending for the next run.
#include <QString>

#include <functional>

#include "emission/sending/PassosEmissao.h"
#include "emission/sending/RecargaOffLine.h"

namespace db {
class Connection;
}
struct ConfiguracaoEmissao;
struct EstadoEmissao;

class ReenvioOffLine {
 public:
  ReenvioOffLine(db::Connection& conexao, EstadoEmissao& estado, const ConfiguracaoEmissao& cfg,
                 ITransmissorNota& transmissor, QString pastaDoPrograma, QString vEstado)
      : m_c(conexao), m_e(estado), m_cfg(cfg), m_t(transmissor), m_pasta(std::move(pastaDoPrograma)),
        m_uf(std::move(vEstado)) {}

  // manual: the menu command (90 days, every row); otherwise the automatic run (15 days, 5 rows).
  void ReenviarNFCeOffLine(bool manual);
  // The stored note of xmlNotaGerada sent; true when the authority accepted or denied it.
  bool TransmitirNFCeOffLine(const QString& lancamento, const QString& chave);
  bool SalvarProtocoloAutorizacao(const QString& xmlAutorizado, const QString& protocolo, bool transmitido,
                                  int cdPessoa, const QString& chave, const QString& lancamento);

  // One stored off-line NFC-e from the issued documents, rebuilt with today's product data and sent: the
  // closed component signs and validates the rebuilt note; the NF-e component sends the stored note as it
  // is (its digest is in the printed QR code). True when the authority accepted or denied it.
  bool carregarNFCeOffLine(const QString& xml, const QString& chave, int cdPessoa, const RegrasRecarga& regras,
                           bool componenteNFe);

  std::function<void(int)> esperar;  // the pauses between notes

 private:
  db::Connection& m_c;
  EstadoEmissao& m_e;
  const ConfiguracaoEmissao& m_cfg;
  ITransmissorNota& m_t;
  QString m_pasta, m_uf;
  int m_situacao = 0;  // 0 authorised, 4 denied
};
