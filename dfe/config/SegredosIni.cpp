/*
 * Turns secrets into text that can be stored and back again, and still reads values without the
 * cipher's mark as Base64.
 */
#include "dfe/config/SegredosIni.h"

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxErros.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/SecretCipher.h"

namespace SegredosIni {

QString Proteger(const QByteArray& chaveInstalacao, const QByteArray& segredo)
{
    // An empty result also means that there was no usable key, so callers must not take it as
    // stored.
    if (segredo.isEmpty() || chaveInstalacao.trimmed().isEmpty())
        return {};
    return quelvar::crypto::SecretCipher(chaveInstalacao).encrypt(segredo);
}

QByteArray Abrir(const QByteArray& chaveInstalacao, const QByteArray& chaveLegada, const QString& valor)
{
    const QString texto = valor.trimmed();
    if (texto.isEmpty())
        return {};
    if (quelvar::crypto::SecretCipher::isEncrypted(texto)) {
        try {
            return quelvar::crypto::SecretCipher(chaveInstalacao).decrypt(texto);
        } catch (const quelvar::crypto::CryptoError& e) {
            throw EFxDFeException(e.message());
        }
    }
    const QByteArray bytes = QByteArray::fromBase64(texto.toLatin1());
    // Without the older key the decoded bytes are returned as they are.
    return chaveLegada.isEmpty() ? bytes : EmbaralharComChave(bytes, chaveLegada);
}

}  // namespace SegredosIni
