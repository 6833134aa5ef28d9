#pragma once

#include "dfe/util/FxBase.h"
#include "dfe/util/LimitesDocumento.h"
#include "platform/http/HttpsClient.h"

#include <QByteArray>
#include <QString>

class TDFeSSL;

// Base of the HTTP back-ends: one request at a time, bodies as bytes.
// Largest answer body accepted from a web service (distribution answers with fifty zipped documents
// stay far below it): the readers' own limit for an answer. Anything longer is refused as a transport
// failure.
inline constexpr qint64 kTamanhoMaximoResposta = kLimiteResposta;

class TDFeSSLHttpClass {
public:
    explicit TDFeSSLHttpClass(TDFeSSL* ssl) : FpDFeSSL(ssl) {}
    virtual ~TDFeSSLHttpClass() = default;
    virtual QString NomeClasse() const { return QStringLiteral("TDFeSSLHttpClass"); }
    // A fresh back-end of the same class (for a send thread).
    virtual TDFeSSLHttpClass* NovaInstancia() const { return new TDFeSSLHttpClass(FpDFeSSL); }

    QByteArray DataReq;
    QByteArray DataResp;
    THttpHeader HeaderReq;
    THttpHeader HeaderResp;
    QString URL;
    QString Method;
    QString MimeType;
    QString SoapAction;
    int HTTPResultCode = 0;
    int InternalErrorCode = 0;
    bool PedidoEnviado = false;  // the whole request went out before any failure

    virtual QString LastErrorDesc() const { return {}; }
    virtual void PrepararTransporte();
    // The exchange itself, from what PrepararTransporte copied (touches no facade setting).
    virtual void Transmitir() {}
    void Execute()
    {
        PrepararTransporte();
        Transmitir();
    }
    virtual void Abortar() {}
    void Clear();

    // The two halves of Enviar, so that a send thread can prepare in the caller's thread.
    void PrepararEnvio(const QString& conteudoXML, const QString& soapAction, const QString& mimeType,
                       const QString& authorizationHeader);
    QString ConcluirEnvio(bool falhou);

    // One exchange: POST of the UTF-8 text (GET when empty); the answer is read as UTF-8.
    QString Enviar(const QString& conteudoXML, const QString& url, const QString& soapAction, const QString& mimeType,
                   const QString& authorizationHeader);
    void HTTPMethod(const QString& metodo, const QString& url);

protected:
    // The answer's bytes as text, in the charset it declares.
    QString TextoDaResposta(const QByteArray& corpo) const;
    TDFeSSL* FpDFeSSL;
};

// The one transport of this platform: libcurl with the client certificate, chain and host-name
// verification, the configured TLS version, time-out and proxy.
class TDFeHttpCurl : public TDFeSSLHttpClass {
public:
    using TDFeSSLHttpClass::TDFeSSLHttpClass;
    QString NomeClasse() const override { return QStringLiteral("TDFeHttpCurl"); }
    TDFeSSLHttpClass* NovaInstancia() const override { return new TDFeHttpCurl(FpDFeSSL); }
    QString LastErrorDesc() const override { return FLastError; }
    void PrepararTransporte() override;
    void Transmitir() override;
    void Abortar() override { FClient.abort(); }

private:
    quelvar::http::HttpsRequest FRequest;
    quelvar::http::HttpsOptions FOptions;
    quelvar::http::HttpsClient FClient;
    QString FLastError;
};
