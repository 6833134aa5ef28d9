/*
 * Prepares a data folder for the tests and for the demonstration, with files first and database
 * values later. prepararLoja runs the folder script, then writes the certificate, the authorities,
 * the address file and the back-end choice. apontarContingencia appends to that same address file,
 * so it must run after prepararLoja, which rewrites the file from the start. The demonstration's
 * authority takes its own path: it is created once, kept in the folder and read back when its
 * certificate file is found there.
 */
#include "sefaz/LojaDeTeste.h"

#include "platform/core/ArquivoIni.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QProcess>

#include <initializer_list>

namespace quelvar::testsupport {

namespace {

bool gravar(const QString &arquivo, const QByteArray &conteudo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(conteudo) == conteudo.size();
}

// A file holding a private key: readable by its owner only from before its first byte.
bool gravarSecreto(const QString &arquivo, const QByteArray &conteudo) {
  // QSaveFile writes to a temporary file and puts it in place on commit, so the permissions are
  // set before the content and a failed write leaves an earlier file as it was.
  QSaveFile f(arquivo);
  return f.open(QIODevice::WriteOnly) && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
         f.write(conteudo) == conteudo.size() && f.commit();
}

QByteArray ler(const QString &arquivo) {
  QFile f(arquivo);
  // An unreadable file gives the same empty array as an empty one, so the caller has to test for
  // emptiness.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every service of these sections at that address.
QString secoes(std::initializer_list<const char *> nomes, const QString &url) {
  QString ini;
  // The section named last stays open at the end of the text, and lines added after it belong to
  // that section.
  for (const char *secao : nomes) {
    ini += QStringLiteral("[%1]\n").arg(QLatin1String(secao));
    for (const char *servico : {"NfeStatusServico_4.00", "NfeAutorizacao_4.00", "NfeRetAutorizacao_4.00",
                                "NfeConsultaProtocolo_4.00", "RecepcaoEvento_1.00", "NfeInutilizacao_4.00"})
      ini += QLatin1String(servico) + QLatin1Char('=') + url + QLatin1Char('\n');
  }
  return ini;
}

QByteArray enderecos(const QString &url) {
  QString ini = secoes({"NFe_SP_H", "NFCe_SP_H"}, url);
  // These two keys land in NFCe_SP_H because it is the last section in the list above. Swapping
  // the two names would move them to NFe_SP_H.
  ini += QStringLiteral("URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\n"
                        "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n");
  return ini.toUtf8();
}

}  // namespace

bool passoDaPasta(const QString &nome, const QString &dados) {
  QProcess passo;
  // The child starts from the whole inherited environment, so the script still finds PATH and the
  // rest, with one variable added.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QUELVAR_SHARED_DIR"), QStringLiteral(QUELVAR_SHARED_DIR));
  passo.setProcessEnvironment(env);
  passo.setProcessChannelMode(QProcess::ForwardedChannels);
  passo.start(QStringLiteral(QUELVAR_SOURCE_DIR "/scripts/") + nome, {dados});
  // A script that cannot start, crashes, runs past 120000 ms (two minutes) or exits with a code
  // other than 0 counts as failed. The exit code means something only after a normal exit, hence
  // the order of the tests.
  return passo.waitForFinished(120000) && passo.exitStatus() == QProcess::NormalExit && passo.exitCode() == 0;
}

bool prepararDados(const QString &dados) { return passoDaPasta(QStringLiteral("preparar-dados"), dados); }

bool prepararLoja(const QString &dados, const TestPki &pki, const TestPki::Issued &cliente, const QString &url,
                  int integrador) {
  const QDir pasta(dados);
  // The script comes first because it makes the folders, and the writes below create files but no
  // directories.
  if (!prepararDados(dados)) return false;
  if (!gravarSecreto(pasta.filePath(QStringLiteral("Certificados/a1.pfx")), cliente.pfx)) return false;
  TestPki::write(pasta.filePath(QStringLiteral("autoridades.pem")), pki.caPem());
  // The file is truncated here, so sections added earlier by apontarContingencia would be lost.
  if (!gravar(pasta.filePath(QStringLiteral("FxNFeServicos.ini")), enderecos(url))) return false;
  try {
    ArquivoIni(pasta.filePath(QStringLiteral("Vandrel.ini"))).gravarInteiro(QStringLiteral("dllIntegracaoNF"), QStringLiteral("integrador"), integrador);
  } catch (const ErroIni &) {
    return false;
  }
  return true;
}

AutoridadeDemonstracao autoridadeDaDemonstracao(const QString &dados) {
  const QDir pasta(QDir(dados).filePath(QStringLiteral("sefaz-simulada/certificados")));
  const QString ca = pasta.filePath(QStringLiteral("autoridade.pem")), chave = pasta.filePath(QStringLiteral("autoridade.key")),
                pfx = pasta.filePath(QStringLiteral("loja.pfx")), serie = pasta.filePath(QStringLiteral("loja.serie"));
  AutoridadeDemonstracao r;
  // The authority's certificate marks a complete set, since it is the last file written below. If
  // a first start stopped halfway, it is missing and the whole set is made again.
  if (QFile::exists(ca)) {
    r.pki = std::make_unique<TestPki>(ler(ca), ler(chave));
    r.loja.pfx = ler(pfx);
    // The serial is compared and passed on as plain text, so surrounding blanks or a final newline
    // are dropped.
    r.loja.serial = QString::fromLatin1(ler(serie)).trimmed();
    // An empty result has a null pki, which is how the caller recognises failure.
    if (r.loja.pfx.isEmpty() || r.loja.serial.isEmpty()) return {};
    return r;
  }
  // The folder is made owner-only before anything secret goes in.
  if (!QDir().mkpath(pasta.path()) ||
      !QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
    return {};
  r.pki = std::make_unique<TestPki>();
  r.loja = r.pki->issueClient({});
  // The authority's certificate last: the files are complete once it is there.
  if (!gravarSecreto(chave, r.pki->caKeyPem()) || !gravarSecreto(pfx, r.loja.pfx) ||
      !gravarSecreto(serie, r.loja.serial.toLatin1()) || !gravarSecreto(ca, r.pki->caPem()))
    return {};
  return r;
}

bool marcarDemonstracao(const QString &dados, const QString &serieCertificado) {
  try {
    ArquivoIni ini(QDir(dados).filePath(QStringLiteral("Demonstracao.ini")), ArquivoIni::Acesso::SomenteDono);
    // The code and the certificate subject are the same constants that definirCsc puts in the
    // database, so both ways of setting up a shop agree with each other.
    ini.gravarTexto(QStringLiteral("Demonstracao"), QStringLiteral("CSC"), kCscLoja);
    ini.gravarTexto(QStringLiteral("Demonstracao"), QStringLiteral("IdToken"), QStringLiteral("1"));
    ini.gravarTexto(QStringLiteral("Demonstracao"), QStringLiteral("Certificado"), kSujeitoCertificado);
    ini.gravarTexto(QStringLiteral("Demonstracao"), QStringLiteral("NumeroSerie"), serieCertificado);
  } catch (const ErroIni &) {
    return false;
  }
  return true;
}

bool apontarContingencia(const QString &dados, const QString &url) {
  QFile f(QDir(dados).filePath(QStringLiteral("FxNFeServicos.ini")));
  // Append keeps the SP sections already there. The new text begins with its own section header,
  // and the existing file ends in a newline, so the header starts on a fresh line.
  if (!f.open(QIODevice::Append)) return false;
  // Virtual contingency goes out as production whatever the shop's environment.
  const QByteArray ini = secoes({"NFe_SVC-AN_H", "NFe_SVC-AN_P", "NFe_SVC-RS_H", "NFe_SVC-RS_P"}, url).toUtf8();
  return f.write(ini) == ini.size();
}

void confiarNaAutoridade(const QString &dados) {
  // The stored path is that of the autoridades.pem written by prepararLoja.
  ArquivoIni(QDir(dados).filePath(QStringLiteral("Instalacao.ini")), ArquivoIni::Acesso::SomenteDono)
      .gravarTexto(QStringLiteral("Certificado"), QStringLiteral("ArquivoCAs"), QDir(dados).filePath(QStringLiteral("autoridades.pem")));
}

void definirCsc(const QString &conexao) {
  db::Connection c(conexao);
  c.open();
  // There is no WHERE, so every row of configuracao is changed. With no row yet the update changes
  // nothing, which is why the database must have been filled first.
  c.query(QStringLiteral("UPDATE configuracao SET dsCSC = :csc, dsIdToken = '1', Certificado = :certificado"))
      .bind(QStringLiteral("csc"), kCscLoja)
      .bind(QStringLiteral("certificado"), kSujeitoCertificado)
      .exec();
}

}  // namespace quelvar::testsupport
