// The token path needs OpenSSL's engine interface: the PKCS#11 engine has no provider yet.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "platform/crypto/Pkcs11Token.h"

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/OpenSslRuntime.h"

#include <QFile>
#include <QUrl>

#include <dlfcn.h>
#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <p11-kit/pkcs11.h>

#include <map>
#include <mutex>
#include <vector>

namespace quelvar::crypto {

namespace {

// Guards the static maps of loadModule and engineFor, which do not lock by themselves: the two
// public functions hold it while calling them. It is not recursive, so locking it again inside
// either helper would deadlock.
std::mutex moduleMutex;

// Modules stay loaded for the life of the process: the engine may share them.
CK_FUNCTION_LIST_PTR loadModule(const QString& path)
{
    // Keyed by the path as given. A module enters the map only after C_Initialize has been
    // accepted, so a failed load is tried again on the next call.
    static std::map<QString, CK_FUNCTION_LIST_PTR> modules;
    auto it = modules.find(path);
    if (it != modules.end())
        return it->second;
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw CryptoError(QStringLiteral("Não foi possível carregar o módulo PKCS#11: ") + path);
    auto getList = reinterpret_cast<CK_C_GetFunctionList>(dlsym(handle, "C_GetFunctionList"));
    CK_FUNCTION_LIST_PTR functions = nullptr;
    if (!getList || getList(&functions) != CKR_OK || !functions)
        throw CryptoError(QStringLiteral("Módulo PKCS#11 inválido: ") + path);
    const CK_RV rv = functions->C_Initialize(nullptr);
    // Something else in the process, such as the engine, may have initialised the same module
    // first; that counts as success.
    if (rv != CKR_OK && rv != CKR_CRYPTOKI_ALREADY_INITIALIZED)
        throw CryptoError(QStringLiteral("Falha ao iniciar o módulo PKCS#11 (%1): ").arg(rv) + path);
    modules[path] = functions;
    return functions;
}

QString paddedText(const CK_UTF8CHAR* text, int size)
{
    // PKCS#11 text fields have a fixed width, are padded with blanks and have no terminating zero,
    // hence the explicit size and the trim.
    return QString::fromUtf8(reinterpret_cast<const char*>(text), size).trimmed();
}

QByteArray attribute(CK_FUNCTION_LIST_PTR f, CK_SESSION_HANDLE session, CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type)
{
    // Asked twice: with a null pValue the module only reports the length, then the second call
    // fills a buffer of that size. A missing or unreadable attribute gives an empty array, the
    // same as an attribute of length zero.
    CK_ATTRIBUTE attr{type, nullptr, 0};
    if (f->C_GetAttributeValue(session, object, &attr, 1) != CKR_OK || attr.ulValueLen == CK_UNAVAILABLE_INFORMATION)
        return {};
    QByteArray value(static_cast<int>(attr.ulValueLen), '\0');
    attr.pValue = value.data();
    if (f->C_GetAttributeValue(session, object, &attr, 1) != CKR_OK)
        return {};
    return value;
}

QByteArray percentEncoded(const QByteArray& raw)
{
    // Every byte is escaped, even letters, because an object id is arbitrary binary data: the
    // bytes 01 AB become "%01%ab", the padding keeping two digits for 01.
    QByteArray out;
    for (unsigned char c : raw)
        out += '%' + QByteArray::number(c, 16).rightJustified(2, '0');
    return out;
}

// Owns two references to the engine: the functional one from ENGINE_init, given up by
// ENGINE_finish, and the structural one from ENGINE_by_id, given up by ENGINE_free.
struct EngineHolder {
    ENGINE* engine = nullptr;
    ~EngineHolder()
    {
        if (engine) {
            ENGINE_finish(engine);
            ENGINE_free(engine);
        }
    }
};

std::shared_ptr<EngineHolder> engineFor(const QString& module, const QString& enginePath)
{
    // Kept for the life of the process: finishing the engine would finalise the shared module.
    static std::map<QString, std::shared_ptr<EngineHolder>> engines;
    // The lookup inserts a null entry for a new module, which counts as a miss here and is tried
    // again if the start below fails. The key is the module alone, so on a hit enginePath plays no
    // part.
    if (auto live = engines[module])
        return live;
    ENGINE_load_dynamic();
    ENGINE* e = nullptr;
    if (enginePath.isEmpty()) {
        e = ENGINE_by_id("pkcs11");
    } else {
        e = ENGINE_by_id("dynamic");
        const QByteArray so = QFile::encodeName(enginePath);
        // The "dynamic" engine turns into the one it loads: path and id have to be set before
        // LOAD, and on success e is the PKCS#11 engine itself.
        if (e && (!ENGINE_ctrl_cmd_string(e, "SO_PATH", so.constData(), 0)
                  || !ENGINE_ctrl_cmd_string(e, "ID", "pkcs11", 0) || !ENGINE_ctrl_cmd_string(e, "LOAD", nullptr, 0))) {
            ENGINE_free(e);
            e = nullptr;
        }
    }
    if (!e)
        throw CryptoError(withOpenSslErrors(QStringLiteral("Engine PKCS#11 do OpenSSL não disponível")));
    const QByteArray modulePath = QFile::encodeName(module);
    if (!ENGINE_ctrl_cmd_string(e, "MODULE_PATH", modulePath.constData(), 0) || !ENGINE_init(e)) {
        // No functional reference exists when ENGINE_init did not succeed, so only the structural
        // one is released, without ENGINE_finish.
        ENGINE_free(e);
        throw CryptoError(withOpenSslErrors(QStringLiteral("Falha ao iniciar o engine PKCS#11")));
    }
    // Out of the global list and of every default table: keys from files must never be routed
    // through the token engine (libcurl, for one, registers every listed engine as a default).
    ENGINE_unregister_pkey_meths(e);
    ENGINE_unregister_RSA(e);
    ENGINE_unregister_EC(e);
    // Gives up the list's reference only; the one obtained from ENGINE_by_id passes to the holder.
    ENGINE_remove(e);
    auto holder = std::make_shared<EngineHolder>();
    holder->engine = e;
    engines[module] = holder;
    return holder;
}

}  // namespace

// Reads without logging in, so no PIN is needed and only public objects are seen. A module that
// cannot be loaded throws, while a failing slot list gives an empty result and a slot that fails
// is passed over.
QList<TokenCertificate> listTokenCertificates(const QString& modulePath)
{
    ensureOpenSslRuntime();
    std::lock_guard<std::mutex> lock(moduleMutex);
    CK_FUNCTION_LIST_PTR f = loadModule(modulePath);
    CK_ULONG count = 0;
    CK_RV rv = f->C_GetSlotList(CK_TRUE, nullptr, &count);
    // The module stays in the map of loadModule even if other code in the process has finalised it
    // since; in that case it is initialised again and asked once more.
    if (rv == CKR_CRYPTOKI_NOT_INITIALIZED && f->C_Initialize(nullptr) == CKR_OK)
        rv = f->C_GetSlotList(CK_TRUE, nullptr, &count);
    if (rv != CKR_OK)
        return {};
    // The first call gave only the number of slots. The second fills the list and updates count,
    // which then bounds the loop.
    std::vector<CK_SLOT_ID> slotIds(count);
    if (count == 0 || f->C_GetSlotList(CK_TRUE, slotIds.data(), &count) != CKR_OK)
        return {};
    QList<TokenCertificate> found;
    for (CK_ULONG s = 0; s < count; ++s) {
        CK_TOKEN_INFO info{};
        if (f->C_GetTokenInfo(slotIds[s], &info) != CKR_OK || !(info.flags & CKF_TOKEN_INITIALIZED))
            continue;
        const QString label = paddedText(info.label, sizeof info.label);
        CK_SESSION_HANDLE session = 0;
        if (f->C_OpenSession(slotIds[s], CKF_SERIAL_SESSION, nullptr, nullptr, &session) != CKR_OK)
            continue;
        CK_OBJECT_CLASS cls = CKO_CERTIFICATE;
        CK_ATTRIBUTE filter{CKA_CLASS, &cls, sizeof cls};
        if (f->C_FindObjectsInit(session, &filter, 1) == CKR_OK) {
            CK_OBJECT_HANDLE objects[32];
            CK_ULONG n = 0;
            std::vector<CK_OBJECT_HANDLE> all;
            // Handles come in batches of up to 32 until one is empty: 70 certificates arrive as
            // 32, 32, 6 and 0. The search is closed before attributes are read.
            while (f->C_FindObjects(session, objects, 32, &n) == CKR_OK && n > 0)
                all.insert(all.end(), objects, objects + n);
            f->C_FindObjectsFinal(session);
            for (CK_OBJECT_HANDLE object : all) {
                const QByteArray der = attribute(f, session, object, CKA_VALUE);
                if (der.isEmpty())
                    continue;
                try {
                    TokenCertificate entry;
                    entry.certificate = Certificate::fromDer(der);
                    entry.module = modulePath;
                    entry.tokenLabel = label;
                    // openTokenCertificate finds the private key by this id, so it has to be kept
                    // exactly as the token gives it.
                    entry.objectId = attribute(f, session, object, CKA_ID);
                    found << entry;
                } catch (const CryptoError&) {
                    // An object that is not an X.509 certificate is skipped.
                }
            }
        }
        f->C_CloseSession(session);
    }
    return found;
}

Certificate openTokenCertificate(const TokenCertificate& entry, const PinCallback& askPin, const QString& enginePath)
{
    ensureOpenSslRuntime();
    // Asked before the mutex is taken, so a user slow to answer does not hold up other threads. A
    // missing callback is treated like a cancelled prompt.
    std::optional<QString> pin = askPin ? askPin(entry.tokenLabel) : std::nullopt;
    if (!pin)
        throw CryptoError(QStringLiteral("PIN do token \"%1\" não informado").arg(entry.tokenLabel));
    std::lock_guard<std::mutex> lock(moduleMutex);
    std::shared_ptr<EngineHolder> holder = engineFor(entry.module, enginePath);
    const QByteArray pinBytes = pin->toUtf8();
    ENGINE_ctrl_cmd_string(holder->engine, "PIN", pinBytes.constData(), 0);
    // For label "My Token" and id bytes 01 AB: "pkcs11:token=My%20Token;id=%01%ab;type=private".
    // Escaping keeps a ';' in the label from ending the field early.
    const QByteArray uri = "pkcs11:token=" + QUrl::toPercentEncoding(entry.tokenLabel) + ";id="
                           + percentEncoded(entry.objectId) + ";type=private";
    EVP_PKEY* key = ENGINE_load_private_key(holder->engine, uri.constData(), nullptr, nullptr);
    // Done before the key is checked, so the PIN is dropped after a failed login as well.
    ENGINE_ctrl_cmd(holder->engine, "PIN", 0, nullptr, nullptr, 0);  // forget the PIN once logged in
    if (!key) {
        // The message below carries no OpenSSL detail; the entries are discarded so that a later,
        // unrelated error does not show them.
        ERR_clear_error();
        throw CryptoError(QStringLiteral("Não foi possível acessar a chave privada do token \"%1\": PIN incorreto ou token bloqueado")
                              .arg(entry.tokenLabel));
    }
    // A copy, so that entry keeps its own certificate. The holder goes along with the key, which
    // works only through that engine.
    X509* cert = X509_dup(entry.certificate.x509());
    return Certificate::adopt(cert, key, CertificateKind::A3, holder);
}

}  // namespace quelvar::crypto
