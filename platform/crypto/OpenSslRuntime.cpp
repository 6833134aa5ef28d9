/*
 * Starts OpenSSL, libxml2 and xmlsec once for the process and turns their error reports into
 * message text. Once started, xmlsec reports through a callback that appends to a string of the
 * calling thread, and takeXmlSecErrors hands that string over and empties it. OpenSSL keeps its
 * own queue for each thread, which withOpenSslErrors drains into the message it is given.
 */
#include "platform/crypto/OpenSslRuntime.h"

#include "platform/crypto/CryptoError.h"

#include <libxml/parser.h>
#include <openssl/err.h>
#include <openssl/provider.h>
#include <libxml/xmlIO.h>
#include <xmlsec/base64.h>
#include <xmlsec/errors.h>
#include <xmlsec/crypto.h>
#include <xmlsec/xmlsec.h>

#include <cstdlib>
#include <mutex>

namespace quelvar::crypto {

namespace {

thread_local QString xmlSecMessages;

void collectXmlSecError(const char*, int, const char* func, const char* object, const char* subject, int reason,
                        const char* msg)
{
    if (!xmlSecMessages.isEmpty())
        xmlSecMessages += QStringLiteral("; ");
    // With func "f", subject "rsa", msg "bad" and reason 1 this gives "f rsa: bad (1)"; null parts
    // leave out their separator too.
    xmlSecMessages += QStringLiteral("%1%2%3 (%4)")
                          .arg(QString::fromUtf8(func ? func : ""),
                               subject ? QStringLiteral(" ") + QString::fromUtf8(subject) : QString(),
                               msg ? QStringLiteral(": ") + QString::fromUtf8(msg) : QString())
                          .arg(reason);
    (void)object;
}

}  // namespace

QString takeXmlSecErrors()
{
    QString out = xmlSecMessages;
    // Without this, the next failure on the thread would also carry these messages.
    xmlSecMessages.clear();
    return out;
}

QString withOpenSslErrors(const QString& message)
{
    QString detail;
    unsigned long code = 0;
    // ERR_get_error removes the oldest entry at each call, so the queue ends empty. Message "X"
    // with entries "a" and "b" becomes "X (a; b)".
    while ((code = ERR_get_error()) != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!detail.isEmpty())
            detail += QStringLiteral("; ");
        detail += QString::fromLatin1(buffer);
    }
    return detail.isEmpty() ? message : message + QStringLiteral(" (") + detail + QStringLiteral(")");
}

void ensureOpenSslRuntime()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Loading the legacy provider replaces the implicit default one, so both are loaded.
        static OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
        static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        // Registered after the providers are loaded, so it runs before OpenSSL's own exit cleanup,
        // which was registered earlier; exit handlers run in reverse order.
        std::atexit([] {
            xmlSecCryptoShutdown();
            xmlSecCryptoAppShutdown();
            xmlSecShutdown();
            if (legacy)
                OSSL_PROVIDER_unload(legacy);
            if (standard)
                OSSL_PROVIDER_unload(standard);
        });
        // The legacy provider may fail to load, which is tolerated; its error must not turn up in
        // a later message.
        ERR_clear_error();
        xmlInitParser();
        // Schemas include their neighbours from disk; nothing is ever fetched from the network.
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            throw CryptoError(QStringLiteral("Falha ao iniciar a biblioteca de assinatura XML"));
        xmlSecErrorsSetCallback(collectXmlSecError);
        // Base64 values of signatures go on one line: the authorities' layouts forbid line breaks.
        xmlSecBase64SetDefaultLineSize(1 << 24);
    });
}

}  // namespace quelvar::crypto
