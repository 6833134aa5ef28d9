#pragma once

#include "dfe/ssl/DFeSSLHttp.h"

#include <QString>

#include <memory>
#include <mutex>

class TDFeSSL;

// One HTTP exchange on a worker thread, for the facade's time-out by thread. The worker has its
// own HTTP back-end, prepared in the caller's thread, and shares only the facade's send lock, so a
// worker abandoned after a time-out never touches the facade again.
class TDFeSendThread {
public:
    static std::shared_ptr<TDFeSendThread> Iniciar(TDFeSSL* ssl, TDFeSSLHttpClass* http,
                                                   std::shared_ptr<std::mutex> sendLock, const QString& conteudoXML,
                                                   const QString& url, const QString& soapAction,
                                                   const QString& mimeType);
    bool Done() const;
    QString Response() const;
    QString ExceptMessage() const;
    // Waits until the worker has ended.
    void Aguardar();
    // Gives up on the exchange: the late answer is discarded.
    void Abort();

    struct Estado;

private:
    std::shared_ptr<Estado> FEstado;
};
