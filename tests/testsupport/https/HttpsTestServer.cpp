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

namespace {
// Only a client that went quiet this long in the middle of a request is dropped: a loaded machine may
// pause the client for seconds.
constexpr int kQuietMs = 60000;
}  // namespace

// The mutex guards the queue, fallback, handler, received requests and counters. The context,
// socket, port and options are set before the accept thread starts and then only read until it is
// joined, so they need no lock. `connections` belongs to the accept thread alone. The two atomics
// are polled by waiting connections without taking the lock.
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
    int handshakes = 0;
    bool keepAlive = true;
    int idleMs = 60000;
    std::atomic<int> closeGeneration{0};
    int idle = 0;  // connections kept open for a next request (guarded by mutex)

    void run();
    bool serve(int fd);
    void leaveIdle();
    bool waitReadable(SSL* ssl, int fd, int limitMs, const int* idleSince);
    bool readRequest(SSL* ssl, int fd, QByteArray& data, Request& request, const int* idleSince);
    bool answer(SSL* ssl, const Request& request);
    // Pauses for `ms`; true when the whole time passed, false when the server began to stop. The
    // predicate ignores wake-ups meant for `closeIdleConnections`, which share the same condition
    // variable.
    bool waitUnlessStopping(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return !wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping.load(); });
    }
};

namespace {

void fail(const char* what) { throw std::runtime_error(std::string("HttpsTestServer: ") + what); }

// Reads one object from PEM text with the given OpenSSL reader, passing no password. The result is
// null when the text can't be parsed, and otherwise belongs to the caller, who must free it.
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
    // A write to a socket the client has already closed would otherwise raise SIGPIPE and end the
    // whole test program; ignored, it comes back as a failed write.
    signal(SIGPIPE, SIG_IGN);
    impl_->ctx = SSL_CTX_new(TLS_server_method());
    X509* cert = fromPem<X509>(options.certPem, PEM_read_bio_X509);
    EVP_PKEY* key = fromPem<EVP_PKEY>(options.keyPem, PEM_read_bio_PrivateKey);
    if (!cert || !key || SSL_CTX_use_certificate(impl_->ctx, cert) != 1 || SSL_CTX_use_PrivateKey(impl_->ctx, key) != 1)
        fail("server certificate");
    // The context holds its own references to the certificate and key, so the local ones are
    // released here.
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!options.clientCaPem.isEmpty()) {
        X509* ca = fromPem<X509>(options.clientCaPem, PEM_read_bio_X509);
        X509_STORE_add_cert(SSL_CTX_get_cert_store(impl_->ctx), ca);
        X509_free(ca);
    }
    // With SSL_VERIFY_NONE the server asks for no client certificate at all, so `clientSubject`
    // stays empty in the recorded requests.
    SSL_CTX_set_verify(impl_->ctx, options.requireClientCert ? SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT : SSL_VERIFY_NONE,
                       nullptr);

    impl_->keepAlive = options.keepAlive;
    impl_->idleMs = options.idleMs;
    impl_->listenFd = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(impl_->listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(options.port);
    if (bind(impl_->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(impl_->listenFd, 8) != 0)
        fail("bind");
    // With port 0 the system picks the port at bind, so the real number has to be read back before
    // `port()` and `url()` can give it.
    socklen_t length = sizeof address;
    getsockname(impl_->listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    impl_->port = ntohs(address.sin_port);
    impl_->thread = std::thread([this] { impl_->run(); });
}

HttpsTestServer::~HttpsTestServer()
{
    {
        // The flag changes under the mutex so that a thread in `waitUnlessStopping` can't test it,
        // miss the notification and then sleep out its full pause. The join must come before the
        // socket and context are released, since `run` first joins every connection thread that
        // uses them.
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
        // The short poll lets the loop notice `stopping` within about 50 ms even when no client
        // connects.
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int fd = accept(listenFd, nullptr, nullptr);
        if (fd < 0)
            continue;
        // These limits bound the blocking calls that no poll precedes, such as the handshake in
        // `SSL_accept`.
        timeval timeout{kQuietMs / 1000, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        connections.emplace_back([this, fd] {
            const bool wasIdle = serve(fd);
            close(fd);
            // Uncounted only after the socket is closed, so that `closeIdleConnections` returns
            // with the connections really gone.
            if (wasIdle)
                leaveIdle();
        });
    }
    for (std::thread& t : connections)
        t.join();
}

// Waits until the connection has bytes to read; false when the server stops or the peer went quiet for
// `limitMs`. A connection idle since the answer of `idleSince` also ends when the idle ones are told to close.
bool HttpsTestServer::Impl::waitReadable(SSL* ssl, int fd, int limitMs, const int* idleSince)
{
    // Bytes OpenSSL has already decrypted no longer show on the socket, so a poll alone could wait
    // for data that is already here.
    if (SSL_pending(ssl) > 0)
        return true;
    for (int waited = 0; waited < limitMs; waited += 50) {
        if (stopping || (idleSince && closeGeneration.load() != *idleSince))
            return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) > 0)
            return true;
    }
    return false;
}

// Reads one request, keeping in `data` what came after it; false when the connection ended first.
bool HttpsTestServer::Impl::readRequest(SSL* ssl, int fd, QByteArray& data, Request& request, const int* idleSince)
{
    char buffer[16384];
    qsizetype headerEnd = data.indexOf("\r\n\r\n");
    // Only this first wait uses the idle limit and heeds the order to close idle connections. Once
    // a request has begun to arrive, the later waits pass null, so closing idle connections
    // doesn't cut it. Nothing is waited for when the previous read already brought complete
    // headers.
    if (headerEnd < 0 && !waitReadable(ssl, fd, idleSince ? idleMs : kQuietMs, idleSince))
        return false;
    while (headerEnd < 0) {
        if (!waitReadable(ssl, fd, kQuietMs, nullptr))
            return false;
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        data.append(buffer, n);
        headerEnd = data.indexOf("\r\n\r\n");
    }
    // Splitting at '\n' leaves a '\r' on the lines, which `trimmed()` removes. A repeated header
    // keeps its last value.
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    request.version = first.value(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unreadable length counts as 0, giving an empty body. With headers ending at 100
    // and a length of 20, the loop reads until 124 bytes are held; the body is the 20 bytes from
    // 104, and if 150 had arrived, 26 stay in `data` for the next request.
    const qsizetype contentLength = request.headers.value("content-length").toLongLong();
    while (data.size() < headerEnd + 4 + contentLength) {
        // If the client stalls or closes within the body, the request is still returned with the
        // bytes that came.
        if (!waitReadable(ssl, fd, kQuietMs, nullptr))
            break;
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0)
            break;
        data.append(buffer, n);
    }
    request.body = data.mid(headerEnd + 4, contentLength);
    data.remove(0, qMin(data.size(), headerEnd + 4 + contentLength));
    return true;
}

// Serves one connection; true when it ended while kept open (counted in `idle`).
bool HttpsTestServer::Impl::serve(int fd)
{
    SSL* ssl = SSL_new(ctx);
    // The SSL object doesn't own the descriptor set this way; the thread started in `run` closes
    // it after `serve` returns.
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
        ERR_clear_error();
        std::lock_guard<std::mutex> lock(mutex);
        ++failedHandshakes;
        SSL_free(ssl);
        return false;
    }
    QString subject;
    if (X509* peer = SSL_get1_peer_certificate(ssl)) {
        char line[512];
        X509_NAME_oneline(X509_get_subject_name(peer), line, sizeof line);
        subject = QString::fromUtf8(line);
        X509_free(peer);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++handshakes;
    }
    // Lives across the requests of the connection, because one read may bring the start of the
    // next request.
    QByteArray data;
    bool kept = false;
    int idleSince = 0;
    for (int served = 0;; ++served) {
        Request request;
        request.clientSubject = subject;
        if (!readRequest(ssl, fd, data, request, kept ? &idleSince : nullptr)) {
            // With no request at all the client gave up after the handshake (for instance on a
            // host-name mismatch); after one it merely closed its kept connection.
            if (served == 0) {
                std::lock_guard<std::mutex> lock(mutex);
                ++failedHandshakes;
            }
            break;
        }
        // A new request arrived on a kept connection, so the count made before the previous answer
        // is taken back.
        if (kept)
            leaveIdle();
        // Counted idle from before the answer leaves: a client that has its answer finds it so.
        idleSince = closeGeneration.load();
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++idle;
        }
        kept = answer(ssl, request);
        // Here the count is undone at once; for a kept connection that ends later, the caller
        // undoes it after closing the socket.
        if (!kept) {
            leaveIdle();
            break;
        }
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ERR_clear_error();
    return kept;
}

void HttpsTestServer::Impl::leaveIdle()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        --idle;
    }
    wake.notify_all();
}

// Answers one request; true when the connection stays open for the next one.
bool HttpsTestServer::Impl::answer(SSL* ssl, const Request& request)
{
    Response response;
    std::function<Response(const Request&)> respond;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Recorded before anything is answered, so a client holding its answer finds its request
        // in `received()`, and a request left without an answer is there too.
        received << request;
        if (handler) {
            respond = handler;
        } else if (!queue.empty()) {
            response = queue.front();
            queue.pop_front();
        } else {
            response = fallback;
        }
    }
    // The handler runs on a copy and outside the lock, so it may be slow or call the server's own
    // methods without blocking the other connections.
    if (respond)
        response = respond(request);
    if (response.delayMs > 0 && !waitUnlessStopping(response.delayMs))
        return false;
    if (response.corte == Response::Corte::SemResposta)
        return false;
    const bool keep = keepAlive && response.corte == Response::Corte::Nenhum && request.version == "HTTP/1.1" &&
                      request.headers.value("connection").toLower() != "close";
    const QByteArray connection = keep ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    reply += "Content-Type: " + response.contentType + "\r\n";
    const QByteArray metade = response.body.left(response.body.size() / 2);
    // For a body of 20 bytes, the first chunk is complete with 10; the second announces 10 ("a" in
    // hexadecimal) but carries 8, and no closing chunk follows. The `NoTamanho` cut instead
    // announces 20 in Content-Length and sends 10.
    if (response.corte == Response::Corte::NosBlocos) {
        reply += "Transfer-Encoding: chunked\r\n" + connection + "\r\n";
        reply += QByteArray::number(metade.size(), 16) + "\r\n" + metade + "\r\n";
        reply += QByteArray::number(response.body.size() - metade.size(), 16) + "\r\n" + response.body.mid(metade.size(), 8);
    } else {
        reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n" + connection + "\r\n";
        reply += response.corte == Response::Corte::NoTamanho ? metade : response.body;
    }
    if (response.gotejoBytes > 0) {
        // The pieces cover the status line and headers as well as the body. A reply of 25 bytes in
        // pieces of 10 leaves as 10, 10 and 5, with a pause before the second and the third.
        for (qsizetype i = 0; i < reply.size(); i += response.gotejoBytes) {
            if (i > 0 && !waitUnlessStopping(response.gotejoMs))
                return false;
            const QByteArray pedaco = reply.mid(i, response.gotejoBytes);
            if (SSL_write(ssl, pedaco.constData(), static_cast<int>(pedaco.size())) <= 0)
                return false;
        }
        return keep;
    }
    return SSL_write(ssl, reply.constData(), static_cast<int>(reply.size())) > 0 && keep;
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

// An empty function brings back the queue and the default answer.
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

int HttpsTestServer::handshakes() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->handshakes;
}

void HttpsTestServer::closeIdleConnections()
{
    // Waiting connections compare this number with the one they noted before their last answer,
    // and close when it differs. A connection still answering is counted idle too, so it is also
    // waited for: it closes after its answer. The wait ends after 60 seconds at the latest.
    ++impl_->closeGeneration;
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->wake.wait_for(lock, std::chrono::seconds(60), [this] { return impl_->idle == 0; });
}

}  // namespace quelvar::testsupport
