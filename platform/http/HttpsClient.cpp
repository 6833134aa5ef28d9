#include "platform/http/HttpsClient.h"

#include <QCryptographicHash>
#include <QFile>

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace quelvar::http {

namespace {

void ensureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct BodyTarget {
    QByteArray* body;
    qint64 limit;
    bool exceeded = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* target)
{
    auto* t = static_cast<BodyTarget*>(target);
    const auto n = static_cast<qsizetype>(size * count);
    if (t->limit > 0 && t->body->size() + n > t->limit) {
        t->exceeded = true;
        return 0;  // libcurl stops with a write error
    }
    t->body->append(data, n);
    return size * count;
}

size_t collectHeader(char* data, size_t size, size_t count, void* target)
{
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        static_cast<HeaderList*>(target)->append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    else if (line.startsWith("HTTP/"))
        static_cast<HeaderList*>(target)->clear();  // a new response (after 100 Continue) starts over
    return size * count;
}

// The request body, handed to libcurl as it asks. On a kept connection that died with no answer
// libcurl would rewind and send the request again on a new one; once the whole body went out the
// server may have acted on it (an authority would get the same note twice), so that rewind is refused
// and the exchange fails as one whose request went out and got nothing back.
struct BodySource {
    const QByteArray* body;
    qsizetype offset = 0;
    bool delivered = false;
    bool rewindRefused = false;
};

size_t readBody(char* buffer, size_t size, size_t count, void* source)
{
    auto* s = static_cast<BodySource*>(source);
    const qsizetype n = qMin(static_cast<qsizetype>(size * count), s->body->size() - s->offset);
    std::memcpy(buffer, s->body->constData() + s->offset, static_cast<size_t>(n));
    s->offset += n;
    if (s->offset >= s->body->size())
        s->delivered = true;
    return static_cast<size_t>(n);
}

int seekBody(void* source, curl_off_t offset, int origin)
{
    auto* s = static_cast<BodySource*>(source);
    if (s->delivered || origin != SEEK_SET || offset < 0 || offset > s->body->size()) {
        s->rewindRefused = s->rewindRefused || s->delivered;
        return CURL_SEEKFUNC_FAIL;
    }
    s->offset = static_cast<qsizetype>(offset);
    return CURL_SEEKFUNC_OK;
}

int progress(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

// Puts the client certificate and its key (file or token) straight into OpenSSL's context.
CURLcode useClientCertificate(CURL*, void* sslContext, void* certificate)
{
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    const auto* cert = static_cast<const crypto::Certificate*>(certificate);
    if (SSL_CTX_use_certificate(ctx, cert->x509()) != 1 || SSL_CTX_use_PrivateKey(ctx, cert->privateKey()) != 1)
        return CURLE_SSL_CERTPROBLEM;
    return CURLE_OK;
}

long tlsOption(TlsVersion version)
{
    switch (version) {
    case TlsVersion::Any: return CURL_SSLVERSION_DEFAULT;
    case TlsVersion::Tls1_0: return static_cast<long>(CURL_SSLVERSION_TLSv1_0) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_0);
    case TlsVersion::Tls1_1: return static_cast<long>(CURL_SSLVERSION_TLSv1_1) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_1);
    case TlsVersion::Tls1_2: return static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2);
    case TlsVersion::Tls1_3: return static_cast<long>(CURL_SSLVERSION_TLSv1_3) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_3);
    }
    return CURL_SSLVERSION_TLSv1_2;
}

// The open connections of one client certificate with one set of trusted authorities, kept between
// exchanges: the next note to an authority that keeps the connection skips the client-certificate
// handshake. A certificate or trust change gets its own pool, so nothing verified under other terms is
// reused; the roots count by their contents, so a file rewritten in place does not keep a connection
// its old authorities verified. TLS sessions are not resumed: a server that fails resumption would
// refuse every later note.
class ConnectionPool {
public:
    ConnectionPool()
    {
        share_ = curl_share_init();
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    ~ConnectionPool() { curl_share_cleanup(share_); }
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;
    CURLSH* share() const { return share_; }

    static CURLSH* forOptions(const HttpsOptions& options)
    {
        static std::mutex registryMutex;
        static std::map<QByteArray, std::unique_ptr<ConnectionPool>> registry;
        const crypto::Certificate& cert = options.clientCertificate;
        const QByteArray key = (cert.isNull() ? QByteArray() : cert.thumbprint().toLatin1()) + '\n'
                               + QFile::encodeName(options.caBundle) + '\n' + rootsDigest(options.caBundle) + '\n'
                               + QByteArray::number(static_cast<int>(options.tls));
        const std::lock_guard<std::mutex> guard(registryMutex);
        std::unique_ptr<ConnectionPool>& pool = registry[key];
        if (!pool)
            pool = std::make_unique<ConnectionPool>();
        return pool->share();
    }

private:
    static QByteArray rootsDigest(const QString& path)
    {
        if (path.isEmpty())
            return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "?";
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        return hash.result().toHex();
    }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<ConnectionPool*>(self)->locks_[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) { static_cast<ConnectionPool*>(self)->locks_[data].unlock(); }

    CURLSH* share_ = nullptr;
    std::mutex locks_[CURL_LOCK_DATA_LAST];
};

}  // namespace

HttpsResponse HttpsClient::execute(const HttpsRequest& request, const HttpsOptions& options)
{
    ensureCurl();
    aborted_ = false;
    HttpsResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.transportError = CURLE_FAILED_INIT;
        response.errorText = QStringLiteral("Falha ao iniciar o cliente HTTPS");
        return response;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_SHARE, ConnectionPool::forOptions(options));
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, tlsOption(options.tls));
    const QByteArray caBundle = QFile::encodeName(options.caBundle);
    if (!caBundle.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.constData());
    const long timeout = options.timeoutMs > 0 ? options.timeoutMs : 0;
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    if (!options.clientCertificate.isNull() && options.clientCertificate.hasPrivateKey()) {
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, useClientCertificate);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &options.clientCertificate);
    }

    QByteArray proxy;
    QByteArray proxyUser;
    QByteArray proxyPassword;
    if (!options.proxy.host.trimmed().isEmpty()) {
        proxy = options.proxy.host.trimmed().toUtf8();
        if (!options.proxy.port.trimmed().isEmpty())
            proxy += ':' + options.proxy.port.trimmed().toUtf8();
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
        if (!options.proxy.user.isEmpty()) {
            proxyUser = options.proxy.user.toUtf8();
            proxyPassword = options.proxy.password.toUtf8();
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    } else {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy from the environment either
    }

    curl_slist* headers = nullptr;
    if (!request.contentType.isEmpty())
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).constData());
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).constData());
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    BodySource bodySource{&request.body};
    bodySource.delivered = request.body.isEmpty();
    if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readBody);
        curl_easy_setopt(curl, CURLOPT_READDATA, &bodySource);
        curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, seekBody);
        curl_easy_setopt(curl, CURLOPT_SEEKDATA, &bodySource);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        if (request.method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    BodyTarget bodyTarget{&response.body, options.maxBodyBytes};
    if (options.maxBodyBytes > 0)  // a declared length over the limit fails before the body comes
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bodyTarget);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &aborted_);

    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    curl_off_t enviados = 0;
    curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &enviados);
    long cabecalho = 0;
    curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &cabecalho);
    response.requestSent = cabecalho > 0 && enviados >= static_cast<curl_off_t>(request.body.size());
    if (bodySource.rewindRefused) {
        code = CURLE_GOT_NOTHING;
        response.requestSent = true;
        response.status = 0;
        errorBuffer[0] = 0;
    }
    response.transportError = static_cast<int>(code);
    if (bodyTarget.exceeded || code == CURLE_FILESIZE_EXCEEDED)
        response.errorText = QStringLiteral("Resposta maior que o limite de %1 bytes").arg(options.maxBodyBytes);
    else if (code != CURLE_OK)
        response.errorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace quelvar::http
