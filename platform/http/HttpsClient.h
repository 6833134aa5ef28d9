#pragma once

#include "platform/crypto/Certificate.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>

namespace quelvar::http {

enum class TlsVersion { Any, Tls1_0, Tls1_1, Tls1_2, Tls1_3 };

struct ProxySettings {
    QString host;
    QString port;
    QString user;
    QString password;
};

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpsRequest {
    QByteArray method = "POST";
    QString url;
    QByteArray body;            // sent byte for byte (UTF-8 text stays UTF-8)
    QByteArray contentType;
    HeaderList headers;
};

struct HttpsOptions {
    crypto::Certificate clientCertificate;  // presented when not null
    QString caBundle;                       // PEM file of trusted authorities; empty = the system's
    TlsVersion tls = TlsVersion::Any;        // minimum and maximum when not Any
    int timeoutMs = 5000;
    ProxySettings proxy;
    qint64 maxBodyBytes = 0;                // a longer answer fails the exchange; 0 = no limit
};

struct HttpsResponse {
    long status = 0;
    QByteArray body;
    HeaderList headers;
    int transportError = 0;  // libcurl's code, 0 = the exchange itself worked
    QString errorText;       // libcurl's description of the failure
    bool requestSent = false;  // the whole request went out (a later failure came after it)
};

// One HTTPS exchange over libcurl. The server's certificate chain and host name are always
// verified; only https addresses are accepted and redirects are not followed.
class HttpsClient {
public:
    HttpsResponse execute(const HttpsRequest& request, const HttpsOptions& options);
    // Interrupts a running exchange from another thread.
    void abort() { aborted_ = true; }

private:
    std::atomic<bool> aborted_{false};
};

}  // namespace quelvar::http
