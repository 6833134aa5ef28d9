#include "HttpsTestServer.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quelvar::testsupport {

struct HttpsTestServer::Impl {
    SSL_CTX* ctx = nullptr;
    int listenFd = -1;
    quint16 port = 0;
    std::thread thread;
    std::vector<std::thread> connections;  // one per client, so a slow answer blocks no one else
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Response> queue;
    Response fallback;
    std::function<Response(const Request&)> handler;
    QList<Request> received;
    int failedHandshakes = 0;

    void run();
    void serve(int fd);
    bool waitUnlessStopping(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return !wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping.load(); });
    }
};

namespace {

void fail(const char* what) { throw std::runtime_error(std::string("HttpsTestServer: ") + what); }

template <typename T, typename F>
T* fromPem(const QByteArray& pem, F read)
{
    BIO* bio = BIO_new_mem_buf(pem.constData(), pem.size());
    T* value = read(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return value;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

HttpsTestServer::HttpsTestServer(const Options& options) : impl_(std::make_unique<Impl>())
{
    signal(SIGPIPE, SIG_IGN);
    impl_->ctx = SSL_CTX_new(TLS_server_method());
    X509* cert = fromPem<X509>(options.certPem, PEM_read_bio_X509);
    EVP_PKEY* key = fromPem<EVP_PKEY>(options.keyPem, PEM_read_bio_PrivateKey);
    if (!cert || !key || SSL_CTX_use_certificate(impl_->ctx, cert) != 1 || SSL_CTX_use_PrivateKey(impl_->ctx, key) != 1)
        fail("server certificate");
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!options.clientCaPem.isEmpty()) {
        X509* ca = fromPem<X509>(options.clientCaPem, PEM_read_bio_X509);
        X509_STORE_add_cert(SSL_CTX_get_cert_store(impl_->ctx), ca);
        X509_free(ca);
    }
    SSL_CTX_set_verify(impl_->ctx, options.requireClientCert ? SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT : SSL_VERIFY_NONE,
                       nullptr);

    impl_->listenFd = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(impl_->listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(impl_->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(impl_->listenFd, 8) != 0)
        fail("bind");
    socklen_t length = sizeof address;
    getsockname(impl_->listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    impl_->port = ntohs(address.sin_port);
    impl_->thread = std::thread([this] { impl_->run(); });
}

HttpsTestServer::~HttpsTestServer()
{
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->thread.join();
    close(impl_->listenFd);
    SSL_CTX_free(impl_->ctx);
}

void HttpsTestServer::Impl::run()
{
    while (!stopping) {
        pollfd p{listenFd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int fd = accept(listenFd, nullptr, nullptr);
        if (fd < 0)
            continue;
        // Only a client that went quiet ends on this: a loaded machine may pause the client for seconds.
        timeval timeout{60, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        connections.emplace_back([this, fd] {
            serve(fd);
            close(fd);
        });
    }
    for (std::thread& t : connections)
        t.join();
}

void HttpsTestServer::Impl::serve(int fd)
{
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
        ERR_clear_error();
        std::lock_guard<std::mutex> lock(mutex);
        ++failedHandshakes;
        SSL_free(ssl);
        return;
    }
    Request request;
    if (X509* peer = SSL_get1_peer_certificate(ssl)) {
        char line[512];
        X509_NAME_oneline(X509_get_subject_name(peer), line, sizeof line);
        request.clientSubject = QString::fromUtf8(line);
        X509_free(peer);
    }
    QByteArray data;
    char buffer[16384];
    qsizetype headerEnd = -1;
    qsizetype contentLength = 0;
    while (true) {
        if (headerEnd >= 0 && data.size() >= headerEnd + 4 + contentLength)
            break;
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0)
            break;
        data.append(buffer, n);
        if (headerEnd < 0 && (headerEnd = data.indexOf("\r\n\r\n")) >= 0) {
            const QList<QByteArray> lines = data.left(headerEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            contentLength = request.headers.value("content-length").toLongLong();
        }
    }
    if (headerEnd < 0) {
        // The client gave up after the handshake (for instance on a host-name mismatch).
        std::lock_guard<std::mutex> lock(mutex);
        ++failedHandshakes;
        SSL_free(ssl);
        ERR_clear_error();
        return;
    }
    request.body = data.mid(headerEnd + 4, contentLength);

    Response response;
    std::function<Response(const Request&)> answer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        received << request;
        if (handler) {
            answer = handler;
        } else if (!queue.empty()) {
            response = queue.front();
            queue.pop_front();
        } else {
            response = fallback;
        }
    }
    if (answer)
        response = answer(request);
    if (response.delayMs > 0 && !waitUnlessStopping(response.delayMs)) {
        SSL_free(ssl);
        return;
    }
    if (response.corte == Response::Corte::SemResposta) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
        ERR_clear_error();
        return;
    }
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    reply += "Content-Type: " + response.contentType + "\r\n";
    const QByteArray metade = response.body.left(response.body.size() / 2);
    if (response.corte == Response::Corte::NosBlocos) {
        reply += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        reply += QByteArray::number(metade.size(), 16) + "\r\n" + metade + "\r\n";
        reply += QByteArray::number(response.body.size() - metade.size(), 16) + "\r\n" + response.body.mid(metade.size(), 8);
    } else {
        reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        reply += response.corte == Response::Corte::NoTamanho ? metade : response.body;
    }
    if (response.gotejoBytes > 0) {
        for (qsizetype i = 0; i < reply.size(); i += response.gotejoBytes) {
            if (i > 0 && !waitUnlessStopping(response.gotejoMs)) {
                SSL_free(ssl);
                return;
            }
            const QByteArray pedaco = reply.mid(i, response.gotejoBytes);
            if (SSL_write(ssl, pedaco.constData(), static_cast<int>(pedaco.size())) <= 0)
                break;
        }
    } else {
        SSL_write(ssl, reply.constData(), static_cast<int>(reply.size()));
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ERR_clear_error();
}

quint16 HttpsTestServer::port() const { return impl_->port; }

QString HttpsTestServer::url(const QString& path, const QString& host) const
{
    return QStringLiteral("https://%1:%2%3").arg(host).arg(impl_->port).arg(path);
}

void HttpsTestServer::enqueue(const Response& response)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->queue.push_back(response);
}

void HttpsTestServer::setDefault(const Response& response)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->fallback = response;
}

void HttpsTestServer::setHandler(std::function<Response(const Request&)> handler)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->handler = std::move(handler);
}

QList<HttpsTestServer::Request> HttpsTestServer::received() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->received;
}

int HttpsTestServer::failedHandshakes() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->failedHandshakes;
}

}  // namespace quelvar::testsupport
