#include "app/login/principal/ComponenteFechadoLogin.h"

#include "app/login/principal/CertificadoInstalacao.h"

#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"
#include "platform/nfeutil/NFeUtil.h"

#include <QFileInfo>

void configurarComponenteFechado() {
  const ArquivoIni instalacao(arquivoDoPrograma(QStringLiteral("Instalacao.ini")));
  auto &cfg = ConfiguracaoNFeUtil::instancia();
  // The same certificates and the same password, kept encrypted, as the login's own component.
  const CertificadoInstalacao certificados(QFileInfo(arquivoDoPrograma(QStringLiteral("Instalacao.ini"))).absolutePath());
  cfg.pastaCertificados = certificados.pasta();
  cfg.senhaCertificados = certificados.senha();
  cfg.pastaSchemas = instalacao.lerTexto(QStringLiteral("Certificados"), QStringLiteral("PastaSchemas"),
                                         arquivoDoPrograma(QStringLiteral("Schemas")));
}

QStringList ComponenteFechadoLogin::informacoes() {
  configurarComponenteFechado();
  return CoUtil::Create()->informacoes();
}

QStringList ComponenteFechadoLogin::certificado(const QString &nomeCertificado) {
  configurarComponenteFechado();
  return CoUtil::Create()->certificado(nomeCertificado);
}
