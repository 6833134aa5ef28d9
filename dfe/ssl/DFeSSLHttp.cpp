/*
 * Runs one HTTPS exchange at a time and turns the answer into text or an exception. Enviar fills
 * the request fields in PrepararEnvio, HTTPMethod runs PrepararTransporte and then Transmitir, and
 * ConcluirEnvio judges the outcome. The curl class copies the fields and the facade's settings
 * into FRequest and FOptions while preparing, and Transmitir sends from those copies, so settings
 * changed afterwards do not affect a running exchange.
 */
#include "dfe/ssl/DFeSSLHttp.h"

#include "dfe/ssl/TDFeSSL.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"

namespace {

// What of a failed answer goes into the message: enough to read the authority's fault.
constexpr qsizetype kTrechoDaRespostaNoErro = 64 * 1024;

quelvar::http::TlsVersion versaoTls(TSSLType tipo)
{
    using quelvar::http::TlsVersion;
    switch (tipo) {
    case TSSLType::LT_TLSv1: return TlsVersion::Tls1_0;
    case TSSLType::LT_TLSv1_1: return TlsVersion::Tls1_1;
    case TSSLType::LT_TLSv1_2: return TlsVersion::Tls1_2;
    case TSSLType::LT_TLSv1_3: return TlsVersion::Tls1_3;
    default: return TlsVersion::Any;  // SSL 2/3 do not exist any more: the library's default
    }
}

}  // namespace

void TDFeSSLHttpClass::PrepararTransporte()
{
    // Clears the last outcome, so that a failure before the transmission is not reported with the
    // status or body of an earlier exchange.
    DataResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
    PedidoEnviado = false;
}

void TDFeSSLHttpClass::Clear()
{
    DataReq.clear();
    DataResp.clear();
    HeaderReq.clear();
    HeaderResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
    PedidoEnviado = false;
    URL.clear();
    Method.clear();
    SoapAction.clear();
    MimeType.clear();
}

void TDFeSSLHttpClass::HTTPMethod(const QString& metodo, const QString& url)
{
    Method = metodo;
    URL = url;
    Execute();
}

void TDFeSSLHttpClass::PrepararEnvio(const QString& conteudoXML, const QString& soapAction, const QString& mimeType,
                                     const QString& authorizationHeader)
{
    DataReq.clear();
    // The body goes in the charset the content type declares: UTF-8 unless it says ISO-8859-1.
    Method = conteudoXML.isEmpty() ? QStringLiteral("GET") : QStringLiteral("POST");
    // The letter ã, for example, is the single byte E3 in ISO-8859-1 and the pair C3 A3 in UTF-8,
    // so a body that disagrees with its content type would be misread.
    if (!conteudoXML.isEmpty())
        DataReq = mimeType.contains(QLatin1String("charset=iso-8859-1"), Qt::CaseInsensitive) ? XmlEmLatin1(conteudoXML)
                                                                                                  : conteudoXML.toUtf8();
    HeaderReq.clear();
    if (!authorizationHeader.isEmpty())
        HeaderReq.AddHeader(QStringLiteral("Authorization"), authorizationHeader);
    SoapAction = soapAction;
    MimeType = mimeType;
}

// Success needs all three: no exception, no transport error and a status from 200 to 202. A 204,
// or a 200 whose body broke off, throws, and the message carries at most the first 65536 bytes of
// the answer.
QString TDFeSSLHttpClass::ConcluirEnvio(bool falhou)
{
    // A transport error after the status line (a body cut short, a chunked body broken off, an answer
    // over the limit) is a failed exchange too, not a shorter answer.
    if (falhou || InternalErrorCode != 0 || HTTPResultCode < 200 || HTTPResultCode > 202)
        throw EFxDFeException(QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3")
                                  .arg(InternalErrorCode)
                                  .arg(HTTPResultCode)
                                  .arg(URL)
                              + QStringLiteral("\r\n") + LastErrorDesc() + QStringLiteral("\r\n")
                              + TextoDaResposta(DataResp.left(kTrechoDaRespostaNoErro)));
    return TextoDaResposta(DataResp);
}

QString TDFeSSLHttpClass::TextoDaResposta(const QByteArray &corpo) const
{
    // An answer in ISO-8859-1 says so in its declaration or its content type; any other is UTF-8.
    const QString tipo = (HeaderResp.GetHeaderValue(QStringLiteral("Content-Type")) +
                          HeaderResp.GetHeaderValue(QStringLiteral("content-type"))).toLower();
    // The XML declaration outranks the content type: a body that starts with a declaration not
    // naming ISO-8859-1 is read as UTF-8 even if the header says charset=iso-8859-1.
    const bool latin1 = XmlDeclaraLatin1(QString::fromLatin1(corpo.left(60))) ||
                        (tipo.contains(QLatin1String("charset=iso-8859-1")) && !corpo.trimmed().startsWith("<?xml"));
    return latin1 ? QString::fromLatin1(corpo) : QString::fromUtf8(corpo);
}

QString TDFeSSLHttpClass::Enviar(const QString& conteudoXML, const QString& url, const QString& soapAction,
                                 const QString& mimeType, const QString& authorizationHeader)
{
    PrepararEnvio(conteudoXML, soapAction, mimeType, authorizationHeader);
    bool falhou = false;
    try {
        HTTPMethod(Method, url);
    } catch (const std::exception&) {
        // The exception becomes a flag, so that ConcluirEnvio reports it in the same form as a bad
        // status.
        falhou = true;
    }
    return ConcluirEnvio(falhou);
}

void TDFeHttpCurl::PrepararTransporte()
{
    TDFeSSLHttpClass::PrepararTransporte();
    FLastError.clear();
    FRequest = {};
    FRequest.method = Method.toLatin1();
    FRequest.url = URL;
    FRequest.body = DataReq;
    FRequest.contentType = MimeType.toUtf8();
    if (!SoapAction.isEmpty())
        FRequest.headers.append({"SOAPAction", '"' + SoapAction.toUtf8() + '"'});
    for (qsizetype i = 0; i < HeaderReq.size(); ++i) {
        const QString linha = HeaderReq.at(i);
        const qsizetype doisPontos = linha.indexOf(QLatin1Char(':'));
        // Splits at the first colon, so "X-A: b:c" gives the name X-A and the value b:c. A line
        // with no colon or with nothing before it is skipped.
        if (doisPontos > 0)
            FRequest.headers.append({linha.left(doisPontos).trimmed().toUtf8(), linha.mid(doisPontos + 1).trimmed().toUtf8()});
    }
    // Starting from empty options keeps the client certificate of an earlier request out of one
    // sent with UseCertificateHTTP off.
    FOptions = {};
    if (FpDFeSSL->UseCertificateHTTP) {
        FpDFeSSL->CarregarCertificadoSeNecessario();
        FOptions.clientCertificate = FpDFeSSL->SSLCryptClass()->Certificado();
    }
    FOptions.caBundle = FpDFeSSL->ArquivoCAs;
    FOptions.tls = versaoTls(FpDFeSSL->SSLType);
    FOptions.timeoutMs = FpDFeSSL->TimeOut;
    FOptions.proxy = {FpDFeSSL->ProxyHost, FpDFeSSL->ProxyPort, FpDFeSSL->ProxyUser, FpDFeSSL->ProxyPass};
    FOptions.maxBodyBytes = kTamanhoMaximoResposta;
}

void TDFeHttpCurl::Transmitir()
{
    const quelvar::http::HttpsResponse resposta = FClient.execute(FRequest, FOptions);
    DataResp = resposta.body;
    HTTPResultCode = static_cast<int>(resposta.status);
    InternalErrorCode = resposta.transportError;
    // Lets the caller tell a failure before the request was fully sent from one after it, when the
    // server may already have acted on it.
    PedidoEnviado = resposta.requestSent;
    FLastError = resposta.errorText;
    HeaderResp.clear();
    for (const auto& [nome, valor] : resposta.headers)
        HeaderResp.AddHeader(QString::fromUtf8(nome), QString::fromUtf8(valor));
}
