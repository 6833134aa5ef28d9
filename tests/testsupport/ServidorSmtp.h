#pragma once
// A loopback SMTP server (servidor_smtp.py beside this file) with STARTTLS under the test PKI and
// one login; each accepted message is read back as JSON. A held server answers a message only after
// `soltar()`, so a test sees its client waiting whatever the machine's speed.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/core/ArquivoIni.h"
#include "platform/crypto/SecretCipher.h"
#include "platform/mail/MensagemEmail.h"
#include "testsupport/TempoLimite.h"
#include "testsupport/https/TestPki.h"

namespace quelvar::testsupport {

class ServidorSmtp {
 public:
  enum class Resposta { Imediata, Segurada };
  explicit ServidorSmtp(Resposta r = Resposta::Imediata) {
    // One authority for the whole program: it holds the OpenSSL providers libcurl works with.
    static quelvar::testsupport::TestPki pki;
    const quelvar::testsupport::TestPki::Issued s = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
    ca = quelvar::testsupport::TestPki::write(m_dir.filePath(QStringLiteral("ca.pem")), pki.caPem());
    quelvar::testsupport::TestPki::write(m_dir.filePath(QStringLiteral("c.pem")), s.certPem);
    quelvar::testsupport::TestPki::write(m_dir.filePath(QStringLiteral("k.pem")), s.keyPem);
    QDir(m_dir.path()).mkdir(QStringLiteral("caixa"));
    // The distribution's interpreter: the package manager puts the SMTP library there, not in a user's own Python.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    m_p.start(python, {QStringLiteral(QUELVAR_SOURCE_DIR "/tests/testsupport/servidor_smtp.py"),
                                          m_dir.filePath(QStringLiteral("c.pem")), m_dir.filePath(QStringLiteral("k.pem")),
                                          m_dir.filePath(QStringLiteral("caixa")),
                                          r == Resposta::Segurada ? QStringLiteral("segurar") : QString()});
    m_p.waitForStarted();
    if (QTest::qWaitFor([&] { return m_p.canReadLine() || m_p.state() == QProcess::NotRunning; }, quelvar::testsupport::kTempoResposta))
      porta = m_p.readLine().trimmed().toInt();
  }
  ~ServidorSmtp() {
    m_p.closeWriteChannel();
    if (!m_p.waitForFinished(10000)) m_p.kill();
    m_p.waitForFinished();
  }
  void soltar() {
    m_p.write("soltar\n");
    m_p.waitForBytesWritten();
  }
  ContaEmail conta() const {
    ContaEmail c;
    c.host = QStringLiteral("127.0.0.1");
    c.porta = porta;
    c.usuario = QStringLiteral("quelvar");
    c.senha = QStringLiteral("segredo");
    c.arquivoCA = ca;
    return c;
  }
  // This server as the relay of a data folder's installation ("Instalacao.ini" [Email]), its password
  // kept under the installation's key, as the program reads it.
  void gravarNaInstalacao(const QString& pasta, const QString& remetente) const {
    ArquivoIni ini(QDir(pasta).filePath(QStringLiteral("Instalacao.ini")));
    const QString chave = ini.lerTexto(QStringLiteral("Conexao"), QStringLiteral("Chave"), QString());
    const QString e = QStringLiteral("Email");
    ini.gravarTexto(e, QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    ini.gravarTexto(e, QStringLiteral("Porta"), QString::number(porta));
    ini.gravarTexto(e, QStringLiteral("Remetente"), remetente);
    ini.gravarTexto(e, QStringLiteral("Usuario"), QStringLiteral("quelvar"));
    ini.gravarTexto(e, QStringLiteral("Senha"), quelvar::crypto::SecretCipher(chave.toUtf8()).encrypt("segredo"));
    ini.gravarTexto(e, QStringLiteral("ArquivoCA"), ca);
  }
  QJsonObject recebida(int n) const {
    QFile f(m_dir.filePath(QStringLiteral("caixa/%1.json").arg(n, 3, 10, QLatin1Char('0'))));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
  }
  QString pasta() const { return m_dir.path(); }
  int porta = 0;
  QString ca;

 private:
  QTemporaryDir m_dir;
  QProcess m_p;
};

}  // namespace quelvar::testsupport
