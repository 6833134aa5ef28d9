// The ABRASF 1 municipality double as a program of its own, for a run of Quelvar by hand: it prepares
// the shop's data folder (the first argument), serves on loopback with the client certificate
// required, sets the shop's service data once the first access created the database, and prints
// each NFS-e it issues. A file "prefeitura-situacao.txt" in the folder scripts the batch situation.
// With "ELv2" as the second argument the shop sends through the NFS-e component to that ABRASF 2.04
// provider instead, and the double answers it at once; with "Ginfes" the shop is in Guarulhos and the
// double answers as GINFES; with "SP" the shop issues through São Paulo's own service.
#include "https/HttpsTestServer.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/nfseutil/NFSeUtil.h"
#include "prefeitura/LojaDeServico.h"
#include "prefeitura/PrefeituraSimulada.h"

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
    std::fprintf(stderr, "uso: %s PASTA_DE_DADOS [ELv2|Ginfes|SP]\n", argv[0]);
    return 2;
  }
  const QString dados = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const bool elv2 = argc > 2 && QByteArray(argv[2]) == "ELv2";
  const bool ginfes = argc > 2 && QByteArray(argv[2]) == "Ginfes";
  const bool sp = argc > 2 && QByteArray(argv[2]) == "SP";
  const bool provedor = elv2 || ginfes || sp;
  TestPki pki;
  const TestPki::Issued servidor = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
  const TestPki::Issued cliente = pki.issueClient({});
  ConfiguracaoNFSeUtil::instancia().pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/1.00");
  PrefeituraSimulada prefeitura(
      elv2     ? PrefeituraSimulada::Opcoes{QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/2.04/nfse_v2-04.xsd"),
                                            pki.caPem(), true}
      : ginfes ? PrefeituraSimulada::Opcoes{QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/GINFES/3.00/servico_enviar_lote_rps_envio_v03.xsd"),
                                            pki.caPem(), true, true, QStringLiteral("http://homologacao.ginfes.com.br")}
      : sp     ? PrefeituraSimulada::Opcoes{QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/SP/1.00/PedidoEnvioLoteRPS_v01.xsd"),
                                            pki.caPem(), true, false, {}, true}
               : PrefeituraSimulada::Opcoes{NFSe_Util_Interface::esquemaDoLote(), pki.caPem(), true, true});
  prefeitura.setConsultasEmProcessamento(provedor ? 0 : 1);
  HttpsTestServer https({servidor.certPem, servidor.keyPem, pki.caPem(), true});
  https.setHandler([&prefeitura](const HttpsTestServer::Request &r) { return prefeitura.responder(r); });
  if (!prepararLojaDeServico(dados, pki, cliente, https.url())) return 1;
  if (elv2 && !instalarProvedorELv2(dados, https.url())) return 1;
  if (ginfes && !apontarProvedor(dados, QStringLiteral("Ginfes"), https.url())) return 1;
  if (sp && !apontarProvedor(dados, QStringLiteral("SP"), https.url())) return 1;
  std::printf("Prefeitura simulada em %s; senha do certificado: 1234; serviço: código %s\n", qPrintable(https.url()),
              qPrintable(kCodigoDoServico));
  std::fflush(stdout);
  bool pronta = false;
  int vistas = 0;
  for (;;) {
    const QString banco = QDir(dados).filePath(QStringLiteral("quelvar.db"));
    if (!pronta && QFileInfo::exists(QDir(dados).filePath(QStringLiteral("Instalacao.ini"))) && QFileInfo::exists(banco)) {
      // Once the first access filled the sample company (its first product is the service's model).
      try {
        const QString conexao = QStringLiteral("Driver=SQLite;Database=") + banco;
        db::Connection c(conexao);
        c.open();
        if (c.query(QStringLiteral("SELECT COUNT(*) FROM Produto WHERE cdProduto = 1")).scalar().toInt() == 1) {
          cadastrarServico(dados, conexao);
          if (elv2) usarProvedorELv2(conexao);
          if (ginfes) usarProvedorGinfes(conexao);
          if (sp) usarProvedorPaulistana(conexao);
          pronta = true;
        }
      } catch (const std::exception &) {
      }
    }
    // By hand, a pending note: the file's text is the situation answered ("1", "3"...); without it, as usual.
    QFile roteiro(QDir(dados).filePath(QStringLiteral("prefeitura-situacao.txt")));
    const QString situacao = roteiro.open(QIODevice::ReadOnly) ? QString::fromUtf8(roteiro.readAll()).trimmed() : QString();
    prefeitura.setSituacao(situacao);
    prefeitura.setConsultasEmProcessamento(situacao.isEmpty() && !provedor ? 1 : 0);
    const auto notas = prefeitura.rps();
    for (; vistas < notas.size(); ++vistas)
      std::printf("RPS %s NFS-e %s código %s\n", qPrintable(notas[vistas].numero), qPrintable(notas[vistas].numeroNfse),
                  qPrintable(notas[vistas].codigoVerificacao));
    for (const QString &e : prefeitura.erros()) std::printf("erro: %s\n", qPrintable(e));
    std::fflush(stdout);
    QThread::msleep(500);
  }
}
