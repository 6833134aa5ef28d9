#pragma once
// Signing, validation, sending and consultation through the NF-e component: note 0 of its collection
// is the note of the sale (mapped into it by the building). The exchanges run off the user-interface
// thread, which waits in a local event loop and keeps the window painted.
#include <QString>

#include "emission/sending/PassosEmissao.h"

class NotaFiscal;
class TFxNFe;

class TransmissorFxNFe : public ITransmissorNota {
 public:
  TransmissorFxNFe(TFxNFe& nfe, QString pastaDoPrograma) : m_nfe(nfe), m_pasta(std::move(pastaDoPrograma)) {}

  bool ValidarXML(EstadoEmissao& estado, IJanelaEmissao* janela) override;
  RespostaEnvio enviar(EstadoEmissao& estado, const QString& servico, bool sincrono) override;
  RespostaConsulta consultar(EstadoEmissao& estado, const QString& servico) override;
  RespostaConsulta consultarChave(EstadoEmissao& estado, const QString& servico, const QString& chave) override;
  QString notaAssinada(EstadoEmissao& estado) override;
  bool carregarNota(EstadoEmissao& estado, const QString& xml) override;

 private:
  RespostaConsulta consultarNaSefaz(const QString& servico, const QString& chave, bool& falhou);
  // The note the last validation signed and checked, with its signed text: sent as it stands once.
  struct Conferida {
    const NotaFiscal* nota = nullptr;
    QString assinada;
  };
  TFxNFe& m_nfe;
  QString m_pasta;
  Conferida m_conferida;
};

// Runs the work on a thread of its own while this thread waits in a local event loop; exceptions
// come back to the caller.
void executarForaDaTela(const std::function<void()>& trabalho);
