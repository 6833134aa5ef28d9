#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace quelvar::testsupport {

// A loopback HTTPS server on its own threads (one per connection) for the web-service tests: it presents the given
// server certificate, requires a client certificate issued by the given CA, answers scripted
// responses in order (or those of a handler) and records every request it received. Like the
// authorities' servers it keeps an HTTP/1.1 connection open for the next request unless the client
// asks to close it, an answer is cut, or the connection stays idle too long.
class HttpsTestServer {
public:
    struct Options {
        QByteArray certPem;
        QByteArray keyPem;
        QByteArray clientCaPem;          // client certificates must chain to it
        bool requireClientCert = true;
        quint16 port = 0;                // 0: any free port
        bool keepAlive = true;           // false: every answer closes its connection
        int idleMs = 60000;              // a kept connection idle this long is closed
    };

    struct Response {
        int status = 200;
        QByteArray body = "<ok/>";
        QByteArray contentType = "application/soap+xml; charset=utf-8";
        int delayMs = 0;                 // wait before answering (time-out tests)
        // The connection drops after the status line and half of the body: with a Content-Length of
        // the whole body, or in chunks whose last one never comes.
        // SemResposta: closed right after the request was read, not one byte answered.
        enum class Corte { Nenhum, NoTamanho, NosBlocos, SemResposta } corte = Corte::Nenhum;
        // The answer leaves in pieces of this many bytes, each after this pause (a slow drip).
        int gotejoBytes = 0;
        int gotejoMs = 0;
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray version;              // "HTTP/1.1"
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
        QString clientSubject;           // subject of the client certificate, one line
    };

    explicit HttpsTestServer(const Options& options);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    quint16 port() const;
    QString url(const QString& path = QStringLiteral("/ws"), const QString& host = QStringLiteral("127.0.0.1")) const;

    void enqueue(const Response& response);  // answered in order; afterwards the default is used
    void setDefault(const Response& response);
    // When set, every request is answered by it (on the connection's thread) instead of the queue.
    void setHandler(std::function<Response(const Request&)> handler);
    QList<Request> received() const;
    int failedHandshakes() const;  // connections that ended before a request was read
    int handshakes() const;        // TLS handshakes completed (one per connection the client opened)
    // Closes every kept connection now waiting for its next request, as a server does at its idle limit;
    // returns once they are closed.
    void closeIdleConnections();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quelvar::testsupport
