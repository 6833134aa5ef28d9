#include "app/login/principal/ComponenteFechadoLogin.h"

#include "app/login/principal/CertificadoInstalacao.h"

#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"
#include "platform/crypto/CertificateStore.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/nfseutil/NFSeUtil.h"

#include <QFileInfo>

namespace {
bool abreAlgum(const QString &pasta, const QByteArray &senha) {
  return !quelvar::crypto::CertificateStore({pasta, senha, {}, {}, {}}).list().isEmpty();
}
}  // namespace

void configurarComponenteFechado() {
  const ArquivoIni instalacao(arquivoDoPrograma(QStringLiteral("Instalacao.ini")));
  auto &cfg = ConfiguracaoNFeUtil::instancia();
  // The same certificates and the same password, kept encrypted, as the login's own component.
  const CertificadoInstalacao certificados(QFileInfo(arquivoDoPrograma(QStringLiteral("Instalacao.ini"))).absolutePath());
  cfg.pastaCertificados = certificados.pasta();
  cfg.senhaCertificados = certificados.senha();
  cfg.arquivoCAs = certificados.arquivoCAs();
  // The schemas and the service addresses the NF-e component of the same installation reads.
  cfg.pastaSchemas = instalacao.lerTexto(QStringLiteral("Certificados"), QStringLiteral("PastaSchemas"),
                                         arquivoDoPrograma(QStringLiteral("FxDFe/Schemas/NFe")));
  const QString servicos = arquivoDoPrograma(QStringLiteral("FxNFeServicos.ini"));
  cfg.arquivoServicos = QFileInfo::exists(servicos) ? servicos : QString();
  // The closed NFS-e component of the same installation: its certificates, the ABRASF 1.00 schemas and
  // the municipalities' addresses.
  auto &nfse = ConfiguracaoNFSeUtil::instancia();
  nfse.pastaCertificados = cfg.pastaCertificados;
  nfse.senhaCertificados = cfg.senhaCertificados;
  nfse.arquivoCAs = cfg.arquivoCAs;
  nfse.pastaSchemas = instalacao.lerTexto(QStringLiteral("NFSe"), QStringLiteral("PastaSchemas"),
                                          arquivoDoPrograma(QStringLiteral("FxDFe/Schemas/NFSe/ABRASF/1.00")));
  nfse.arquivoEnderecos = arquivoDoPrograma(QStringLiteral("NFSeMunicipios.ini"));
  nfse.namespaceAbrasf = instalacao.lerTexto(QStringLiteral("NFSe"), QStringLiteral("NamespaceABRASF"), nfse.namespaceAbrasf);
}

QStringList ComponenteFechadoLogin::informacoes() {
  configurarComponenteFechado();
  return CoUtil::Create()->informacoes();
}

QStringList ComponenteFechadoLogin::certificado(const QString &nomeCertificado) {
  configurarComponenteFechado();
  // The stand-in reads the folder's A1 files: with files there and no password that opens one, the
  // operator is asked for it, as the NF-e component's login does.
  const CertificadoInstalacao certificados(QFileInfo(arquivoDoPrograma(QStringLiteral("Instalacao.ini"))).absolutePath());
  auto &cfg = ConfiguracaoNFeUtil::instancia();
  if (certificados.temArquivos() && !abreAlgum(cfg.pastaCertificados, cfg.senhaCertificados)) {
    certificados.comSenhaQueAbre([&](const QByteArray &senha) -> std::optional<QString> {
      if (!abreAlgum(cfg.pastaCertificados, senha)) return std::nullopt;
      cfg.senhaCertificados = senha;
      return QStringLiteral("ok");
    });
  }
  return CoUtil::Create()->certificado(nomeCertificado);
}
