#pragma once
// Signing, validation, sending and consultation through the closed NF-e component, a fresh instance
// per operation. Every note is signed before it is validated and sent (an NFC-e with its QR-code
// supplement), so the bytes kept are the bytes the authority got.
// An NF-e of an issuer in BA (outside the contingency services) goes as a batch whose receipt is
// polled; when the poll gives no answer the operator may poll again, and a poll left unanswered is
// an unknown outcome for the consultation to settle, never a refusal.
#include <QString>

#include <functional>

#include "emission/sending/EnderecosNFCe.h"
#include "emission/sending/PassosEmissao.h"

struct ConfiguracaoEmissao;

class TransmissorFlexDocs : public ITransmissorNota {
 public:
  TransmissorFlexDocs(const ConfiguracaoEmissao& cfg, QString pastaDoPrograma, QString vEstado, bool isNFC)
      : m_cfg(cfg), m_pasta(std::move(pastaDoPrograma)), m_uf(std::move(vEstado)), m_nfc(isNFC) {}

  bool ValidarXML(EstadoEmissao& estado, IJanelaEmissao* janela) override;
  RespostaEnvio enviar(EstadoEmissao& estado, const QString& servico, bool sincrono) override;
  RespostaConsulta consultar(EstadoEmissao& estado, const QString& servico) override;
  RespostaConsulta consultarChave(EstadoEmissao& estado, const QString& servico, const QString& chave) override;
  QString notaAssinada(EstadoEmissao& estado) override;
  bool carregarNota(EstadoEmissao& estado, const QString& xml) override;

  // The polls of a batch's receipt: the configured count when above 5, else 40.
  int consultasDoRecibo = 40;
  std::function<void(int)> esperar;
  EnderecosNFCe enderecos;

  // The field descriptions of the validator's error text ("nfe:" + element + apostrophe).
  static QString LerDicionario(const QString& log);

 private:
  RespostaEnvio enviarLote(EstadoEmissao& estado, const QString& servico);
  QString proxy() const;
  const ConfiguracaoEmissao& m_cfg;
  QString m_pasta, m_uf;
  bool m_nfc;
};
