/*
 * Runs a private cupsd for a test, from writing its configuration to stopping it. The constructor
 * fills the folder, picks a port, starts the daemon and polls until it accepts a connection; a
 * missing program, a failed start or a server that never listens leaves m_pronto false and the
 * reason in m_motivo. criarFila needs the listening server, so disponivel() is checked before it.
 */
#include "testsupport/impressora/ServidorCups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cups/cups.h>

namespace testsupport {

namespace {

// Port 0 lets the system choose a free port. The listener closes when `s` leaves scope, so cupsd
// can bind the number returned.
int portaLivre() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

void escrever(const QString& caminho, const QString& texto) {
  QFile f(caminho);
  f.open(QIODevice::WriteOnly);
  f.write(texto.toUtf8());
}

}  // namespace

ServidorCups::ServidorCups() {
  const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
  if (!QFileInfo::exists(cupsd) || !QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/socket"))) {
    m_motivo = QStringLiteral("cupsd or its socket backend is not installed");
    return;
  }
  const QString d = m_dir.path();
  // QTemporaryDir gives access to the owner alone; mode 755 also lets processes running as another
  // user read and enter the folder.
  QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                               QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
  for (const char* sub : {"spool", "tmp", "cache", "state", "log", "ppd"}) QDir(d).mkpath(sub);
  const int porta = portaLivre();
  m_endereco = QStringLiteral("127.0.0.1:%1").arg(porta);
  escrever(d + "/cupsd.conf", QStringLiteral("Listen %1\nLogLevel warn\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                             "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n")
                                  .arg(m_endereco));
  escrever(d + "/cups-files.conf",
           QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\nStateDir %1/state\n"
                          "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nAccessLog %1/log/access_log\n"
                          "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nFileDevice No\n")
               .arg(d));
  m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
  m_cupsd.start(cupsd, {"-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"});
  if (!m_cupsd.waitForStarted(10000)) {
    m_motivo = QStringLiteral("cupsd did not start");
    return;
  }
  // A refused connection returns at once, so a round costs about its sleep: 300 x 200 ms is the 60
  // s.
  for (int i = 0; i < 300 && !m_pronto; ++i) {  // up to 60 s for a loaded machine
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(porta));
    m_pronto = s.waitForConnected(200);
    if (!m_pronto) QThread::msleep(200);
  }
  if (!m_pronto) m_motivo = QStringLiteral("cupsd did not listen: ") + QString::fromLocal8Bit(m_cupsd.readAll());
  qputenv("CUPS_SERVER", m_endereco.toUtf8());
  // libcups reads CUPS_SERVER once and keeps it: a later server in the same process is named directly.
  cupsSetServer(m_endereco.toUtf8().constData());
}

// Asks cupsd to end, and kills it after 10 s. The folder outlives the process because m_dir is
// declared before m_cupsd and so is destroyed after it.
ServidorCups::~ServidorCups() {
  cupsSetServer(nullptr);
  if (m_cupsd.state() != QProcess::NotRunning) {
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(10000)) m_cupsd.kill();
    m_cupsd.waitForFinished(5000);
  }
}

// lpadmin gets this server's address in its own environment, so the queue is made here whatever
// the process's CUPS_SERVER says. On failure its output replaces m_motivo, while disponivel()
// stays true.
bool ServidorCups::criarFila(const QString& fila, const QString& host, int porta) {
  QProcess lpadmin;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("CUPS_SERVER"), m_endereco);
  lpadmin.setProcessEnvironment(env);
  lpadmin.setProcessChannelMode(QProcess::MergedChannels);
  lpadmin.start(QStringLiteral("/usr/sbin/lpadmin"),
                {"-p", fila, "-E", "-v", QStringLiteral("socket://%1:%2").arg(host).arg(porta), "-m", "raw"});
  if (!lpadmin.waitForFinished(60000) || lpadmin.exitCode() != 0) {
    m_motivo = QString::fromLocal8Bit(lpadmin.readAll());
    return false;
  }
  return true;
}

}  // namespace testsupport
