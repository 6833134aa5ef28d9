#include "app/login/principal/ComponenteFechadoLogin.h"

#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"
#include "platform/nfeutil/NFeUtil.h"

void configurarComponenteFechado() {
  const ArquivoIni instalacao(arquivoDoPrograma(QStringLiteral("Instalacao.ini")));
  auto &cfg = ConfiguracaoNFeUtil::instancia();
  cfg.pastaCertificados = arquivoDoPrograma(QStringLiteral("Certificados"));
  cfg.senhaCertificados = instalacao.lerTexto(QStringLiteral("Certificados"), QStringLiteral("Senha")).toUtf8();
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
