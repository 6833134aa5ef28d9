#pragma once
// The e-mail sender: libcurl SMTP with STARTTLS required and the peer verified, UTF-8 headers and
// body. `enviar` returns at once; the message travels on a thread of its own and the outcome comes
// back on the caller's thread by signal: `enviado` only once the server accepted it, else `falhou`
// with the server's or the transport's words. Each message has its own connection, so two never mix.
#include <QObject>

#include <memory>
#include <vector>

#include "platform/mail/MensagemEmail.h"

class QThread;

class TFxMail : public QObject {
  Q_OBJECT
 public:
  explicit TFxMail(QObject* pai = nullptr);
  ~TFxMail() override;  // waits for the messages still travelling

  void enviar(const ContaEmail& conta, const MensagemEmail& mensagem);
  // The blocking send the thread runs: empty when the server accepted the message, else why not.
  static QString enviarAgora(const ContaEmail& conta, const MensagemEmail& mensagem);
  // Sends on the thread and waits in an event loop of the caller's, so its windows keep painting:
  // empty when the server accepted the message, else why not.
  static QString enviarEsperando(const ContaEmail& conta, const MensagemEmail& mensagem);

 signals:
  void enviado();
  void falhou(const QString& motivo);

 private:
  std::vector<QThread*> m_threads;
};
