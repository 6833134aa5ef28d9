/*
 * Checks a detached signature with OpenSSL and builds the byte string that gets signed. Both the
 * sender and the installer of a package pass declaracaoDoPacote's result to assinaturaValida, so
 * the two sides agree only while that text stays identical. The smart pointers release the OpenSSL
 * objects on each early return.
 */
#include "app/update/AssinaturaPacote.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

bool assinaturaValida(const QByteArray& dados, const QByteArray& assinatura, const QString& arquivoChavePublica) {
  if (assinatura.isEmpty() || arquivoChavePublica.isEmpty()) return false;
  QFile f(arquivoChavePublica);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray pem = f.readAll();
  // The BIO reads pem's buffer in place, so pem must stay alive and unchanged until the key is
  // parsed.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())), BIO_free);
  if (!bio) return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                                                             EVP_PKEY_free);
  if (!chave) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, chave.get()) != 1) return false;
  // The call returns 1 for a match, 0 for a mismatch and may return a negative value on error;
  // comparing with 1 keeps an error from counting as true.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(assinatura.constData()),
                          static_cast<size_t>(assinatura.size()), reinterpret_cast<const unsigned char*>(dados.constData()),
                          static_cast<size_t>(dados.size())) == 1;
}

// Changing a single byte of this layout makes the existing signatures fail.
QByteArray declaracaoDoPacote(int codigoSistema, const QString& versao, const QByteArray& executavel) {
  return "quelvar-pacote\n" + QByteArray::number(codigoSistema) + '\n' + versao.toUtf8() + '\n' +
         QCryptographicHash::hash(executavel, QCryptographicHash::Sha256).toHex() + '\n';
}
