#include "platform/nfeutil/NFeUtil.h"

#include <QDate>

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

QStringList NFe_Util_2G_Interface::certificado(const QString& nomeCertificado) const {
  using quelvar::crypto::CertificateStore;
  const auto& cfg = ConfiguracaoNFeUtil::instancia();
  CertificateStore loja({cfg.pastaCertificados, cfg.senhaCertificados, {}, {}, {}});
  const QString procurado = nomeCertificado.trimmed();
  const QString serie = CertificateStore::normalizedSerial(procurado);
  for (const auto& e : loja.list()) {
    const auto& c = e.certificate;
    const bool mesmo = !procurado.isEmpty() &&
                       (CertificateStore::normalizedSerial(c.serialNumber()) == serie || c.subjectName().contains(procurado, Qt::CaseInsensitive));
    if (!mesmo) continue;
    return {QStringLiteral("6000 - Certificado encontrado"), c.subjectName(), c.issuerName(), c.serialNumber(),
            c.notBefore().toString(QStringLiteral("dd/MM/yyyy")), c.thumbprint(),
            c.notAfter().toString(QStringLiteral("dd/MM/yyyy"))};
  }
  return {QStringLiteral("6006 - Certificado não encontrado"), {}, {}, {}, {}, {}, {}};
}

namespace CoUtil {
std::unique_ptr<NFe_Util_2G_Interface> Create() { return std::make_unique<NFe_Util_2G_Interface>(); }
}  // namespace CoUtil
