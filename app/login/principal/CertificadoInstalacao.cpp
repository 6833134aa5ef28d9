/*
 * Keeps the certificate password encrypted in the installation's settings file and finds one that
 * opens the certificates. Reading, decrypting and asking the operator meet in comSenhaQueAbre,
 * which saves a new password only after it has opened something. Nothing is cached, so each call
 * reads the file again.
 */
#include "app/login/principal/CertificadoInstalacao.h"

#include "app/data/ChaveInstalacao.h"
#include "platform/core/ArquivoIni.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/SecretCipher.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFile>

namespace {
const QString kSecao = QStringLiteral("Certificado");
const QString kChave = QStringLiteral("Senha");

QString arquivoInstalacao(const QString &pasta) { return QDir(pasta).filePath(ChaveInstalacao::nomeArquivo()); }

// The key is read anew for each use; senha() turns a failure to read it into an empty password,
// while gravarSenha lets it pass to its caller.
quelvar::crypto::SecretCipher cifra(const QString &pasta) {
  return quelvar::crypto::SecretCipher(ChaveInstalacao::ler(pasta).toUtf8());
}
} // namespace

QString CertificadoInstalacao::pasta() const {
  const QString p = QDir(m_pasta).filePath(QStringLiteral("Certificados"));
  // Owner-only also when the shop made the folder itself: the files in it open with the kept password.
  if (QDir().mkpath(p)) QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return p;
}

bool CertificadoInstalacao::temArquivos() const {
  // Calling pasta() creates the folder when it is missing, so this query can change the disk.
  return !QDir(pasta()).entryList({QStringLiteral("*.pfx"), QStringLiteral("*.p12")}, QDir::Files).isEmpty();
}

QByteArray CertificadoInstalacao::senha() const {
  const QString guardada = ArquivoIni(arquivoInstalacao(m_pasta), ArquivoIni::Acesso::SomenteDono).lerTexto(kSecao, kChave);
  if (guardada.isEmpty()) return {};
  try {
    return cifra(m_pasta).decrypt(guardada);
  } catch (const quelvar::crypto::CryptoError &) {
    return {}; // another installation's key or a damaged value: the operator types it again
  } catch (const ErroChaveInstalacao &) {
    return {};
  }
}

QString CertificadoInstalacao::arquivoCAs() const {
  return ArquivoIni(arquivoInstalacao(m_pasta), ArquivoIni::Acesso::SomenteDono).lerTexto(kSecao, QStringLiteral("ArquivoCAs"));
}

void CertificadoInstalacao::gravarSenha(const QByteArray &senha) const {
  // An empty password is written as empty text without touching the key, and senha() reads that
  // back as none.
  const QString guardada = senha.isEmpty() ? QString() : cifra(m_pasta).encrypt(senha);
  ArquivoIni(arquivoInstalacao(m_pasta), ArquivoIni::Acesso::SomenteDono).gravarTexto(kSecao, kChave, guardada);
}

// With a kept password, the first pass tries it without asking, and its failure shows no message;
// from then on every pass asks. With none kept, the first pass already asks. The loop ends on a
// success, a cancelled prompt or an exception.
QString CertificadoInstalacao::comSenhaQueAbre(const std::function<std::optional<QString>(const QByteArray &)> &tentar) const {
  const QByteArray guardada = senha();
  QByteArray atual = guardada;
  bool pedir = atual.isEmpty();
  for (;;) {
    if (pedir) {
      const auto digitada = ui::passwordQuery(QStringLiteral("Certificado digital"), QStringLiteral("Senha do certificado digital:"));
      if (!digitada) return {};
      atual = digitada->toUtf8();
    }
    if (const std::optional<QString> aberto = tentar(atual)) {
      // An empty answer means that nothing was opened although the search ended, so the password
      // is not kept; an unchanged one is not written again.
      if (!aberto->isEmpty() && atual != guardada) gravarSenha(atual);
      return *aberto;
    }
    if (pedir) ui::information(QStringLiteral("A senha informada não abre nenhum certificado da pasta."), ui::captions::atencao());
    pedir = true;
  }
}
