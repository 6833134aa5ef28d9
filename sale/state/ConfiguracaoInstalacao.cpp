/*
 * Reads the installation's settings from an INI file in the program's folder, each with a default
 * for a missing key. The getters go through arquivo() for the path, and only the folder is kept,
 * so no setting is stored in the object.
 */
#include "sale/state/ConfiguracaoInstalacao.h"

#include <QDir>

#include "platform/core/ArquivoIni.h"

namespace {
// Applies to installations whose file has no Deslocamento, so changing it alters how their
// existing passwords are read.
constexpr int kDeslocamentoPadrao = 5;
}

ConfiguracaoInstalacao::ConfiguracaoInstalacao(QString pastaDoPrograma) : m_pasta(std::move(pastaDoPrograma)) {}

QString ConfiguracaoInstalacao::arquivo() const { return QDir(m_pasta).filePath(QStringLiteral("Instalacao.ini")); }

QString ConfiguracaoInstalacao::ler(const QString& secao, const QString& chave, const QString& padrao) const {
  return ArquivoIni(arquivo()).lerTexto(secao, chave, padrao);
}

QString ConfiguracaoInstalacao::siteFabricante() const {
  return ler(QStringLiteral("Enderecos"), QStringLiteral("SiteFabricante"), QStringLiteral("https://www.vandrel.com.br"));
}

QString ConfiguracaoInstalacao::disponibilidadeNFe() const {
  return ler(QStringLiteral("Enderecos"), QStringLiteral("DisponibilidadeNFe"),
             QStringLiteral("https://www.nfe.fazenda.gov.br/portal/disponibilidade.aspx"));
}

QString ConfiguracaoInstalacao::servicoCEP() const {
  return ler(QStringLiteral("Enderecos"), QStringLiteral("ServicoCEP"), QStringLiteral("https://cep.republicavirtual.com.br"));
}

QString ConfiguracaoInstalacao::proxyCEP() const {
  return ler(QStringLiteral("Enderecos"), QStringLiteral("ProxyCEP"), QString());
}

bool ConfiguracaoInstalacao::ftpSemTlsPermitido() const {
  // Only the text 1, with or without surrounding spaces, turns this on; values such as true or 01
  // leave it off.
  return ler(QStringLiteral("FTP"), QStringLiteral("PermitirSemTLS"), QStringLiteral("0")).trimmed() == QLatin1String("1");
}

QString ConfiguracaoInstalacao::arquivoChavePublica() const {
  const QString nome = ler(QStringLiteral("Atualizacao"), QStringLiteral("ChavePublica"), QString());
  // Returned before the path is built, because joining an empty name would give the folder itself
  // and look like a configured key.
  if (nome.isEmpty()) return QString();
  return QDir(m_pasta).absoluteFilePath(nome);
}

int ConfiguracaoInstalacao::deslocamentoSenha() const {
  return ArquivoIni(arquivo()).lerInteiro(QStringLiteral("Senhas"), QStringLiteral("Deslocamento"), kDeslocamentoPadrao);
}
