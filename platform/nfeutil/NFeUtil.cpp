/*
 * Looks up the installation's certificates by name, and supplies the component's version texts,
 * its factory and its shared settings. Both certificate methods go through procurar, which builds
 * its store from the folder and password in ConfiguracaoNFeUtil on each call, so those must be set
 * before a lookup. A miss comes back as an empty optional, which one method turns into an empty
 * path and the other into a 6006 result.
 */
#include "platform/nfeutil/NFeUtil.h"

#include <QDate>

#include <optional>

#include "platform/crypto/CertificateStore.h"

namespace {
const QString kVersao = QStringLiteral("v4.0.9 beta");
}  // namespace

ConfiguracaoNFeUtil& ConfiguracaoNFeUtil::instancia() {
  static ConfiguracaoNFeUtil c;
  return c;
}

QString NFe_Util_2G_Interface::versao() { return kVersao; }

QStringList NFe_Util_2G_Interface::informacoes() const { return {QStringLiteral("NFe_Util_2G"), kVersao}; }

namespace {

using quelvar::crypto::CertificateStore;

// The certificate by its serial number (leading zeros and case ignored) or a part of its subject.
std::optional<CertificateStore::Entry> procurar(const QString& nomeCertificado) {
  const auto& cfg = ConfiguracaoNFeUtil::instancia();
  CertificateStore loja({cfg.pastaCertificados, cfg.senhaCertificados, {}, {}, {}});
  const QString procurado = nomeCertificado.trimmed();
  // Needed because contains() accepts an empty text in any subject, so a blank name would pick the
  // first certificate listed.
  if (procurado.isEmpty()) return std::nullopt;
  const QString serie = CertificateStore::normalizedSerial(procurado);
  for (const auto& e : loja.list()) {
    const auto& c = e.certificate;
    // The first entry matching either way wins, so a subject fragment shared by two certificates
    // gives whichever list() returns first.
    if (CertificateStore::normalizedSerial(c.serialNumber()) == serie ||
        c.subjectName().contains(procurado, Qt::CaseInsensitive))
      return e;
  }
  return std::nullopt;
}

}  // namespace

QString NFe_Util_2G_Interface::arquivoDoCertificado(const QString& nomeCertificado) {
  const auto e = procurar(nomeCertificado);
  return e ? e->source : QString();
}

QStringList NFe_Util_2G_Interface::certificado(const QString& nomeCertificado) const {
  if (const auto e = procurar(nomeCertificado)) {
    const auto& c = e->certificate;
    return {QStringLiteral("6000 - Certificado encontrado"), c.subjectName(), c.issuerName(), c.serialNumber(),
            c.notBefore().toString(QStringLiteral("dd/MM/yyyy")), c.thumbprint(),
            c.notAfter().toString(QStringLiteral("dd/MM/yyyy"))};
  }
  // Keeps the seven positions of a hit, so callers can index up to [6] without checking the
  // length.
  return {QStringLiteral("6006 - Certificado não encontrado"), {}, {}, {}, {}, {}, {}};
}

namespace CoUtil {
std::unique_ptr<NFe_Util_2G_Interface> Create() { return std::make_unique<NFe_Util_2G_Interface>(); }
}  // namespace CoUtil
