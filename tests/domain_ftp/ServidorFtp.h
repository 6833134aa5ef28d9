#pragma once
// The loopback FTP server (servidor_ftp.py beside this file) of the archive upload tests.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "domain/neg/ClienteFtp.h"

// A pyftpdlib server on loopback, run by Debian's python (the one that has the module); or, with
// "servidor_ftps.py" and a certificate, the small server that requires TLS on both channels.
class ServidorFtp {
 public:
  explicit ServidorFtp(const QString& certificado = QString(), const char* script = "servidor_ftp.py") {
    QStringList args{QStringLiteral(QUELVAR_SOURCE_DIR "/tests/domain_ftp/") + QString::fromLatin1(script), raiz.path(),
                     QStringLiteral("contador"), QStringLiteral("s3nh@")};
    if (!certificado.isEmpty()) args << certificado;
    processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo.start(QStringLiteral("/usr/bin/python3"), args);
    if (!processo.waitForStarted(60000)) return;
    while (porta == 0 && processo.waitForReadyRead(60000)) {
      const QByteArray linha = processo.readLine().trimmed();
      if (linha.startsWith("PORTA ")) porta = linha.mid(6).toInt();
    }
  }
  ~ServidorFtp() {
    processo.terminate();
    if (!processo.waitForFinished(5000)) processo.kill();
    processo.waitForFinished(5000);
  }
  TConfiguracaoFtp configuracao(const QString& senha = QStringLiteral("s3nh@")) const {
    TConfiguracaoFtp c;
    c.permitirSemTls = true;  // these servers speak plain FTP: the station allows it on purpose
    c.servidor = QStringLiteral("127.0.0.1");
    c.porta = porta;
    c.usuario = QStringLiteral("contador");
    c.senha = senha;
    c.tempoLimiteSegundos = 120;
    return c;
  }
  QStringList arquivos(const QString& pasta) const {
    return QDir(raiz.filePath(pasta)).entryList(QDir::Files, QDir::Name);
  }
  QTemporaryDir raiz;
  QProcess processo;
  int porta = 0;
};
