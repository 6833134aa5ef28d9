/*
 * Signs NFS-e XML with a certificate found in the configured folder and checks XML against the
 * configured schema, answering with a numeric code and a text that starts with the same number.
 * Both operations read the shared ConfiguracaoNFSeUtil, so its folders and password must be filled
 * in before they are called. Signing first turns the certificate name into a file path, and the
 * calls to the municipality use that same lookup for their client certificate.
 */
#include "platform/nfseutil/NFSeUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <stdexcept>

#include "dfe/ssl/TDFeSSL.h"
#include "platform/crypto/CertificateStore.h"
#include "platform/crypto/SchemaValidator.h"

ConfiguracaoNFSeUtil& ConfiguracaoNFSeUtil::instancia() {
  // Built on first use and handed out by reference, so a change made through it is seen by later
  // calls.
  static ConfiguracaoNFSeUtil c;
  return c;
}

QString NFSe_Util_Interface::arquivoDoCertificado(const QString& certificado) {
  using quelvar::crypto::CertificateStore;
  const auto& cfg = ConfiguracaoNFSeUtil::instancia();
  const QString procurado = certificado.trimmed();
  // An empty name has to stop here: every subject contains the empty string, so the loop would
  // return the first certificate listed.
  if (procurado.isEmpty()) return {};
  CertificateStore loja({cfg.pastaCertificados, cfg.senhaCertificados, {}, {}, {}});
  const QString serie = CertificateStore::normalizedSerial(procurado);
  // The first match wins, so a part of the subject shared by two certificates selects whichever
  // the store lists first.
  for (const auto& e : loja.list())
    if (CertificateStore::normalizedSerial(e.certificate.serialNumber()) == serie ||
        e.certificate.subjectName().contains(procurado, Qt::CaseInsensitive))
      return e.source;
  return {};
}

QString NFSe_Util_Interface::esquemaDoLote() {
  return QDir(ConfiguracaoNFSeUtil::instancia().pastaSchemas).filePath(QStringLiteral("nfse.xsd"));
}

int NFSe_Util_Interface::AssinaXmlNFSe(const QString& xml, const QString& elemento, const QString& atributo,
                                       const QString& certificado, QString& msgResultado, QString& xmlAssinado) const {
  xmlAssinado.clear();
  const QString arquivo = arquivoDoCertificado(certificado);
  if (arquivo.isEmpty()) {
    msgResultado = QStringLiteral("5301 - Certificado digital não encontrado: ") + certificado.trimmed();
    return 5301;
  }
  static const QRegularExpression raiz(QStringLiteral("<([A-Za-z_][\\w.:-]*)[\\s>]"));
  // Skips the XML declaration, whose "<" is followed by "?", so that the name captured next is the
  // root element's, prefix included.
  const qsizetype inicio = xml.indexOf(QRegularExpression(QStringLiteral("<[A-Za-z_]")));
  const auto m = raiz.match(xml, inicio < 0 ? 0 : inicio);
  try {
    // The trailing space demands an attribute right after the name: "<LoteRps id=" passes,
    // "<LoteRps>" does not. The exception is caught below and becomes 5302.
    if (!m.hasMatch() || !xml.contains(QLatin1Char('<') + elemento + QLatin1Char(' ')))
      throw std::runtime_error("elemento a assinar não encontrado: " + elemento.toStdString());
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl.SetArquivoPFX(arquivo);
    ssl.SetSenha(ConfiguracaoNFSeUtil::instancia().senhaCertificados);
    xmlAssinado = ssl.Assinar(xml, m.captured(1), elemento, QString(), QString(), QString(), atributo);
  } catch (const std::exception& e) {
    msgResultado = QStringLiteral("5302 - Falha ao assinar: ") + QString::fromUtf8(e.what());
    return 5302;
  }
  msgResultado = QStringLiteral("5300 - Assinatura realizada com sucesso");
  return 5300;
}

int NFSe_Util_Interface::ValidaXmlNFSe(const QString& xml, const QString&, QString& msgResultado, int& qtdErros,
                                       QString& listaErros) const {
  qtdErros = 0;
  listaErros.clear();
  const QString esquema = QDir(ConfiguracaoNFSeUtil::instancia().pastaSchemas).filePath(QStringLiteral("nfse.xsd"));
  // The empty folder is tested apart because QDir reads an empty path as the current directory,
  // where a stray nfse.xsd would be accepted.
  if (ConfiguracaoNFSeUtil::instancia().pastaSchemas.isEmpty() || !QFileInfo::exists(esquema)) {
    msgResultado = QStringLiteral("5503 - Esquema da NFS-e não encontrado");
    return 5503;
  }
  quelvar::crypto::SchemaResult r;
  try {
    r = quelvar::crypto::validateAgainstSchema(xml.toUtf8(), esquemaDoLote());
  } catch (const std::exception& e) {
    // Whatever the validator throws is reported as 5503 with its text, and qtdErros stays 0
    // because no schema error was counted.
    msgResultado = QStringLiteral("5503 - Esquema da NFS-e não encontrado: ") + QString::fromUtf8(e.what());
    return 5503;
  }
  if (r.valid) {
    msgResultado = QStringLiteral("5501 - XML validado com sucesso");
    return 5501;
  }
  // Blank lines are dropped before counting: "a\n\nb\n" gives two errors and the list "a\nb".
  const QStringList linhas = r.errors.split(u'\n', Qt::SkipEmptyParts);
  qtdErros = int(linhas.size());
  listaErros = linhas.join(u'\n');
  msgResultado = QStringLiteral("5502 - XML com erros de esquema: ");
  return 5502;
}

namespace nfseutil::CoUtil {
std::unique_ptr<NFSe_Util_Interface> Create() { return std::make_unique<NFSe_Util_Interface>(); }
}  // namespace nfseutil::CoUtil
