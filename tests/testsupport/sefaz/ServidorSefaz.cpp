// The authority double as a program of its own, the demonstration's authority: it prepares the shop's
// data folder (the first argument) and marks it as a demonstration, with the certificates it made there
// at its first start; serves on loopback with the client certificate required, makes the installation
// trust it once the first access created its files, and prints each note it holds. A file
// "sefaz-roteiro.txt" in the data folder scripts what comes next, one line each, and is then removed: a
// status (the next authorisation answers it) or a fault: "sem-resposta", "http500", "vazia".
#include "https/HttpsTestServer.h"
#include "sefaz/LojaDeTeste.h"
#include "sefaz/SefazSimulada.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

using namespace quelvar::testsupport;

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s PASTA_DE_DADOS\n", argv[0]);
    return 2;
  }
  const QString dados = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  // The authority and the shop's certificate of the folder's first start; a server certificate of this one.
  const AutoridadeDemonstracao autoridade = autoridadeDaDemonstracao(dados);
  if (!autoridade.pki) {
    std::fprintf(stderr, "Os certificados da demonstração em %s não puderam ser lidos nem gravados.\n", qPrintable(dados));
    return 1;
  }
  TestPki &pki = *autoridade.pki;
  const TestPki::Issued servidor = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
  const TestPki::Issued &cliente = autoridade.loja;
  SefazSimulada::Opcoes opcoes;
  opcoes.pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
  opcoes.caPem = pki.caPem();
  opcoes.csc = kCscLoja;
  opcoes.pastaDados = dados;  // its store: the notes it authorised outlive a restart of the double
  SefazSimulada sefaz(opcoes);
  HttpsTestServer https({servidor.certPem, servidor.keyPem, pki.caPem(), true});
  https.setHandler([&sefaz](const HttpsTestServer::Request &r) { return sefaz.responder(r); });
  // The virtual contingency authorities are this one too (a shop set to SVC-AN or SVC-RS).
  if (!prepararLoja(dados, pki, cliente, https.url()) || !apontarContingencia(dados, https.url()) ||
      !marcarDemonstracao(dados, cliente.serial))
    return 1;
  std::printf("SEFAZ simulada em %s; senha do certificado: 1234\n", qPrintable(https.url()));
  std::fflush(stdout);
  bool confiada = false;
  int vistas = 0;
  for (;;) {
    const QString instalacao = QDir(dados).filePath(QStringLiteral("Instalacao.ini"));
    if (!confiada && QFileInfo::exists(instalacao)) {
      confiarNaAutoridade(dados);
      confiada = true;
    }
    QFile roteiro(QDir(dados).filePath(QStringLiteral("sefaz-roteiro.txt")));
    if (roteiro.open(QIODevice::ReadOnly)) {
      const QStringList linhas = QString::fromUtf8(roteiro.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      roteiro.remove();
      for (const QString &l : linhas) {
        const QString t = l.trimmed();
        if (t == QLatin1String("sem-resposta")) sefaz.falhar(SefazSimulada::Falha::SemResposta);
        else if (t == QLatin1String("http500")) sefaz.falhar(SefazSimulada::Falha::Http500SoapFault);
        else if (t == QLatin1String("vazia")) sefaz.falhar(SefazSimulada::Falha::RespostaVazia);
        else if (t.toInt() > 0) sefaz.roteirizar(SefazSimulada::Servico::Autorizacao, t.toInt());
        std::printf("roteiro: %s\n", qPrintable(t));
      }
    }
    const auto notas = sefaz.notas();
    for (; vistas < notas.size(); ++vistas)
      std::printf("nota %s cStat %d protocolo %s\n", qPrintable(notas[vistas].chave), notas[vistas].cStat,
                  qPrintable(notas[vistas].nProt));
    std::fflush(stdout);
    QThread::msleep(500);
  }
}
