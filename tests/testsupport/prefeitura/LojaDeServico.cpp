/*
 * Prepares a shop's files and database rows so that its service notes go to the municipality
 * double. The functions taking `dados` edit files in the shop's folder, and those taking `conexao`
 * open a connection of their own and update existing rows, so the database must be there first.
 * cadastrarServico sets the provider to NENHUM; a usarProvedor function called before it would
 * have its choice overwritten.
 */
#include "prefeitura/LojaDeServico.h"

#include "domain/schema/PrimeiroUso.h"
#include "platform/core/ArquivoIni.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "sefaz/LojaDeTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace quelvar::testsupport {

namespace {

// Replaces the whole file; a short write counts as failure, like a file that doesn't open.
bool gravar(const QString &caminho, const QByteArray &conteudo) {
  QFile f(caminho);
  return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

}  // namespace

// Gives false before writing anything when the schema or the model file is missing. Cidades.ini is
// replaced whole, so the shop's municipality is then the only one it lists.
bool instalarProvedorELv2(const QString &dados, const QString &url) {
  // The ABRASF 2.04 schemas are where scripts/run's NFS-e step installs them for ELv2.
  const QString modeloIni = QStringLiteral(QUELVAR_SOURCE_DIR "/tests/nfse_component/ArqINI/ELv2.ini");
  const QString tabelas = QDir(dados).filePath(QStringLiteral("FxDFe/Ini/NFSe/ArqINI"));
  QFile modelo(modeloIni);
  if (!QFileInfo::exists(QDir(dados).filePath(QStringLiteral("FxDFe/Schemas/NFSe/ELv2/nfse_v2-04.xsd"))) ||
      !modelo.open(QIODevice::ReadOnly))
    return false;
  return gravar(QDir(tabelas).filePath(QStringLiteral("ELv2.ini")), modelo.readAll().replace("%URL%", url.toUtf8())) &&
         gravar(QDir(tabelas).filePath(QStringLiteral("Cidades.ini")),
                "[" + kMunicipioDaLoja.toUtf8() + "]\nProvedor=ELv2\nNome=Sao Paulo\nUF=SP\n");
}

void usarProvedorELv2(const QString &conexao) {
  db::Connection c(conexao);
  c.open();
  c.exec(QStringLiteral("UPDATE configuracao SET dsProvedorNFSe = 'proELv2'"));
  c.exec(QStringLiteral("UPDATE clServico SET cdClassificacao = '14.01' WHERE cdCodigo = 2001"));
}

bool apontarProvedor(const QString &dados, const QString &provedor, const QString &url) {
  return apontarHomologacao(QDir(dados).filePath(QStringLiteral("FxDFe/Ini/NFSe/ArqINI/") + provedor + QStringLiteral(".ini")), url);
}

// Rewrites the values under [URL_H] and leaves other sections as they are. A file without that
// section gives false and is not written.
bool apontarHomologacao(const QString &arquivo, const QString &url) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QList<QByteArray> linhas = f.readAll().split('\n');
  f.close();
  bool homologacao = false, geral = false;
  qsizetype secao = -1;
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    QByteArray &l = linhas[i];
    // Each section header switches the flag on or off; trimmed() drops the '\r' that split('\n')
    // leaves on CRLF files.
    if (l.startsWith('[')) homologacao = l.trimmed() == "[URL_H]";
    if (homologacao && l.startsWith('[')) secao = i;
    const qsizetype igual = l.indexOf('=');
    if (homologacao && igual > 0 && !l.startsWith(';')) {
      // Keeps the key and the line ending: "Chave=antigo\r" becomes "Chave=", the new url and
      // "\r". Comment lines and lines with nothing before '=' are passed over.
      l = l.left(igual + 1) + url.toUtf8() + (l.endsWith('\r') ? "\r" : "");
      geral = geral || l.startsWith("RecepcaoLoteRPS=");
    }
  }
  // A municipality without a published test address of its own takes the provider's, the double's.
  if (!geral && secao >= 0) linhas.insert(secao + 1, "RecepcaoLoteRPS=" + url.toUtf8() + "\r");
  return secao >= 0 && gravar(f.fileName(), linhas.join('\n'));
}

void usarProvedorGinfes(const QString &conexao) {
  db::Connection c(conexao);
  c.open();
  c.query(QStringLiteral("UPDATE configuracao SET dsProvedorNFSe = 'proGinfes', Codigo_Municipio = :m"))
      .bind(QStringLiteral("m"), kMunicipioGinfes)
      .exec();
}

void usarProvedorPaulistana(const QString &conexao) {
  db::Connection c(conexao);
  c.open();
  c.exec(QStringLiteral("UPDATE configuracao SET dsProvedorNFSe = 'proSP', IEMunicipal = '12345678'"));
}

// The && chain stops at the first step that fails, so the address is written only into a folder
// the earlier steps completed.
bool prepararLojaDeServico(const QString &dados, const TestPki &pki, const TestPki::Issued &cliente, const QString &url) {
  // The shop's folder as scripts/run leaves it, then the double's address for the shop's municipality.
  return prepararLoja(dados, pki, cliente, url) && passoDaPasta(QStringLiteral("install-nfse-data"), dados) &&
         apontarMunicipio(dados, url);
}

// The slash makes a group: the value lands under [3550308] as Homologacao. sync() writes at once,
// so that status() can report a failed write.
bool apontarMunicipio(const QString &dados, const QString &url) {
  QSettings ini(QDir(dados).filePath(QStringLiteral("NFSeMunicipios.ini")), QSettings::IniFormat);
  ini.setValue(kMunicipioDaLoja + QStringLiteral("/Homologacao"), url);
  ini.sync();
  return ini.status() == QSettings::NoError;
}

void cadastrarServico(const QString &dados, const QString &conexao) {
  confiarNaAutoridade(dados);
  ArquivoIni instalacao(QDir(dados).filePath(QStringLiteral("Instalacao.ini")), ArquivoIni::Acesso::SomenteDono);
  instalacao.gravarTexto(QStringLiteral("NFSe"), QStringLiteral("PortalWEBISS"), QStringLiteral("https://webiss.exemplo/consulta"));
  db::Connection c(conexao);
  c.open();
  c.exec(QStringLiteral("UPDATE configuracao SET dsProvedorNFSe = 'NENHUM', Certificado = 'EMPRESA TESTE LTDA'"));
  esquema::criarServicoDemonstracao(c, kInscricaoMunicipal);
}

// An ErroIni from opening the file or from a write becomes false here; cadastrarServico has no
// such catch.
bool marcarDemonstracaoDeServico(const QString &dados, bool ginfes) {
  try {
    ArquivoIni ini(QDir(dados).filePath(QStringLiteral("Demonstracao.ini")), ArquivoIni::Acesso::SomenteDono);
    ini.gravarTexto(QStringLiteral("NFSe"), QStringLiteral("InscricaoMunicipal"), kInscricaoMunicipal);
    ini.gravarTexto(QStringLiteral("NFSe"), QStringLiteral("Municipio"), ginfes ? kMunicipioGinfes : kMunicipioDaLoja);
    ini.gravarTexto(QStringLiteral("NFSe"), QStringLiteral("Provedor"), ginfes ? QStringLiteral("proGinfes") : QStringLiteral("NENHUM"));
  } catch (const ErroIni &) {
    return false;
  }
  return true;
}

}  // namespace quelvar::testsupport
