/*
 * Runs one HTTP exchange on a detached thread while the caller polls for its end. Both sides hold
 * the same state object, so it lives until the last of them lets go. One mutex guards the results
 * and flags; the other, borrowed from the caller, lets one transmission run at a time. Whichever
 * comes first, completion or abort, decides whether the answer is kept.
 */
#include "dfe/ssl/TDFeSendThread.h"

#include "dfe/util/FxErros.h"

#include <condition_variable>
#include <thread>

struct TDFeSendThread::Estado {
    std::unique_ptr<TDFeSSLHttpClass> http;
    std::shared_ptr<std::mutex> sendLock;
    mutable std::mutex mutex;
    std::condition_variable fim;
    // Set when the outcome is settled, by the worker or by Abort, while terminado is set only by
    // the worker as it ends.
    bool done = false;
    bool terminado = false;
    QString response;
    QString exceptMessage;
};

std::shared_ptr<TDFeSendThread> TDFeSendThread::Iniciar(TDFeSSL* ssl, TDFeSSLHttpClass* http,
                                                        std::shared_ptr<std::mutex> sendLock,
                                                        const QString& conteudoXML, const QString& url,
                                                        const QString& soapAction, const QString& mimeType)
{
    // Takes ownership before the checks, so the back-end is freed when the exception below is
    // thrown.
    std::unique_ptr<TDFeSSLHttpClass> proprio(http);
    if (!ssl || !http || conteudoXML.isEmpty() || url.isEmpty())
        throw EFxDFeException(QStringLiteral("TDFeSendThread, parâmetros inválidos"));
    auto estado = std::make_shared<Estado>();
    estado->http = std::move(proprio);
    estado->sendLock = std::move(sendLock);
    // Preparation runs in the caller's thread, so an exception here reaches the caller directly
    // and no thread is started.
    estado->http->Clear();
    estado->http->PrepararEnvio(conteudoXML, soapAction, mimeType, QString());
    estado->http->URL = url;
    estado->http->PrepararTransporte();

    // The lambda captures only the shared state, which lets the thread outlive the worker object.
    std::thread([estado] {
        QString resposta;
        QString erro;
        {
            std::lock_guard<std::mutex> lock(*estado->sendLock);
            try {
                estado->http->Transmitir();
                resposta = estado->http->ConcluirEnvio(false);
            } catch (const EFxException& e) {
                erro = e.Message();
            } catch (const std::exception& e) {
                erro = QString::fromUtf8(e.what());
            }
        }
        std::lock_guard<std::mutex> lock(estado->mutex);
        // If Abort has already set done, the late answer and error are dropped.
        if (!estado->done) {
            estado->response = resposta;
            estado->exceptMessage = erro;
        }
        estado->done = true;
        estado->terminado = true;
        estado->fim.notify_all();
    }).detach();

    auto worker = std::shared_ptr<TDFeSendThread>(new TDFeSendThread);
    worker->FEstado = estado;
    return worker;
}

bool TDFeSendThread::Done() const
{
    std::lock_guard<std::mutex> lock(FEstado->mutex);
    return FEstado->done;
}

QString TDFeSendThread::Response() const
{
    std::lock_guard<std::mutex> lock(FEstado->mutex);
    return FEstado->response;
}

QString TDFeSendThread::ExceptMessage() const
{
    std::lock_guard<std::mutex> lock(FEstado->mutex);
    return FEstado->exceptMessage;
}

void TDFeSendThread::Aguardar()
{
    std::unique_lock<std::mutex> lock(FEstado->mutex);
    // Waits on terminado rather than done, because after an Abort done is true while the thread
    // may still be transmitting.
    FEstado->fim.wait(lock, [this] { return FEstado->terminado; });
}

void TDFeSendThread::Abort()
{
    {
        std::lock_guard<std::mutex> lock(FEstado->mutex);
        if (FEstado->done)
            return;
        FEstado->done = true;  // whatever arrives later is dropped
    }
    // Called without the state mutex, which the thread needs in order to finish, and without the
    // send lock, which it holds during the transmission.
    FEstado->http->Abortar();
}
