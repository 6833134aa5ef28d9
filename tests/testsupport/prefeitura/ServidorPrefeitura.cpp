// The ABRASF 1 municipality double as a program of its own, for a run of Quelvar by hand: it prepares
// the shop's data folder (the first argument), serves on loopback with the client certificate
// required, sets the shop's service data once the first access created the database, and prints
// each NFS-e it issues. A file "prefeitura-situacao.txt" in the folder scripts the batch situation.
// With "ELv2" as the second argument the shop sends through the NFS-e component to that ABRASF 2.04
// provider instead, and the double answers it at once; with "Ginfes" the shop is in Guarulhos and the
// double answers as GINFES; with "SP" the shop issues through São Paulo's own service.
// With "Demonstracao" it is the demonstration's municipality beside the demonstration's authority
// (`sefaz_simulada`, started first on the same folder): see `demonstracao`.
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
#include <utility>

using namespace quelvar::testsupport;

namespace {

// The first certificate of the PEM text.
QByteArray primeiroCertificado(const QByteArray &pem) {
  const QByteArray fim = "-----END CERTIFICATE-----";
  const qsizetype ini = pem.indexOf("-----BEGIN CERTIFICATE-----"), f = pem.indexOf(fim);
  return ini < 0 || f < ini ? QByteArray() : pem.mid(ini, f + fim.size() - ini) + '\n';
}

// What came since the last look: each note issued and each request refused, once.
struct Relato {
  int notas = 0, erros = 0;
  void operator()(const char *quem, const PrefeituraSimulada &prefeitura) {
    const auto rps = prefeitura.rps();
    for (; notas < rps.size(); ++notas)
      std::printf("%sRPS %s NFS-e %s código %s\n", quem, qPrintable(rps[notas].numero), qPrintable(rps[notas].numeroNfse),
                  qPrintable(rps[notas].codigoVerificacao));
    const QStringList e = prefeitura.erros();
    for (; erros < e.size(); ++erros) std::printf("%serro: %s\n", quem, qPrintable(e[erros]));
    std::fflush(stdout);
  }
};

// The demonstration's municipality: the shop's own (no provider, ABRASF 1.00) and a GINFES one, each on
// loopback with the client certificate required, as the real services are reached. It takes the folder as
// the demonstration's authority left it at this start: the shop's certificate is that authority's, whose
// authority file the station trusts; this double's own authority is added to that file. The sample
// company's municipality and GINFES's homologation addresses lead here, and the mark names the service
// the sample company renders (`ginfes`: from Guarulhos, on GINFES); the files it points are kept as
// installed, which the station takes back when it leaves the demonstration. Its store is in the folder.
int demonstracao(const QString &dados, bool ginfes) {
  const QDir pasta(dados);
  QFile autoridades(pasta.filePath(QStringLiteral("autoridades.pem")));
  const QByteArray caLoja = autoridades.open(QIODevice::ReadOnly) ? primeiroCertificado(autoridades.readAll()) : QByteArray();
  autoridades.close();
  if (caLoja.isEmpty()) {
    std::fprintf(stderr, "A autoridade fiscal da demonstração não preparou a pasta %s.\n", qPrintable(dados));
    return 1;
  }
  TestPki pki(QStringLiteral("AC PREFEITURA DEMONSTRACAO"));
  const TestPki::Issued servidor = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
  ConfiguracaoNFSeUtil::instancia().pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/1.00");
  PrefeituraSimulada::Opcoes propria{NFSe_Util_Interface::esquemaDoLote(), caLoja, true, true};
  propria.arquivoDados = pasta.filePath(QStringLiteral("prefeitura-simulada/abrasf1.json"));
  PrefeituraSimulada::Opcoes opcoesGinfes{QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/GINFES/3.00/servico_enviar_lote_rps_envio_v03.xsd"),
                                          caLoja, true, true, QStringLiteral("http://homologacao.ginfes.com.br")};
  opcoesGinfes.arquivoDados = pasta.filePath(QStringLiteral("prefeitura-simulada/ginfes.json"));
  PrefeituraSimulada municipio(propria), prefeituraGinfes(opcoesGinfes);
  municipio.setConsultasEmProcessamento(1);  // the batch is processed while the program asks
  const HttpsTestServer::Options tls{servidor.certPem, servidor.keyPem, caLoja, true};
  HttpsTestServer https(tls), httpsGinfes(tls);
  https.setHandler([&municipio](const HttpsTestServer::Request &r) { return municipio.responder(r); });
  httpsGinfes.setHandler([&prefeituraGinfes](const HttpsTestServer::Request &r) { return prefeituraGinfes.responder(r); });
  try {
    TestPki::write(autoridades.fileName(), caLoja + pki.caPem());
  } catch (const std::exception &) {
    return 1;
  }
  // What it points at itself is kept first as it was installed, for a station that leaves the demonstration.
  const QDir instalados(pasta.filePath(QStringLiteral("prefeitura-simulada/instalados")));
  instalados.mkpath(QStringLiteral("."));
  const std::pair<const char *, const char *> enderecos[] = {{"NFSeMunicipios.ini", "NFSeMunicipios.ini"},
                                                             {"Ginfes.ini", "FxDFe/Ini/NFSe/ArqINI/Ginfes.ini"}};
  for (const auto &[guardado, arquivo] : enderecos)
    if (!QFileInfo::exists(instalados.filePath(QLatin1String(guardado))))
      QFile::copy(pasta.filePath(QLatin1String(arquivo)), instalados.filePath(QLatin1String(guardado)));
  if (!apontarMunicipio(dados, https.url()) || !apontarProvedor(dados, QStringLiteral("Ginfes"), httpsGinfes.url()) ||
      !marcarDemonstracaoDeServico(dados, ginfes))
    return 1;
  std::printf("Prefeitura simulada em %s; GINFES em %s; serviço: código %s\n", qPrintable(https.url()),
              qPrintable(httpsGinfes.url()), qPrintable(kCodigoDoServico));
  std::fflush(stdout);
  Relato relato, relatoGinfes;
  for (;;) {
    relato("", municipio);
    relatoGinfes("GINFES: ", prefeituraGinfes);
    QThread::msleep(500);
  }
}

}  // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s PASTA_DE_DADOS [ELv2|Ginfes|SP|Demonstracao [Ginfes]]\n", argv[0]);
    return 2;
  }
  const QString dados = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  if (argc > 2 && QByteArray(argv[2]) == "Demonstracao") return demonstracao(dados, argc > 3 && QByteArray(argv[3]) == "Ginfes");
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
  Relato relato;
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
    relato("", prefeitura);
    QThread::msleep(500);
  }
}
