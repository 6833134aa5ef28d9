#include "sefaz/LojaDeTeste.h"

#include "platform/core/ArquivoIni.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>

#include <initializer_list>

namespace quelvar::testsupport {

namespace {

bool gravar(const QString &arquivo, const QByteArray &conteudo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(conteudo) == conteudo.size();
}

// Every service of these sections at that address.
QString secoes(std::initializer_list<const char *> nomes, const QString &url) {
  QString ini;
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
  ini += QStringLiteral("URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\n"
                        "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n");
  return ini.toUtf8();
}

}  // namespace

bool prepararLoja(const QString &dados, const TestPki &pki, const TestPki::Issued &cliente, const QString &url,
                  int integrador) {
  const QDir pasta(dados);
  if (!pasta.mkpath(QStringLiteral("Certificados")) || !pasta.mkpath(QStringLiteral("FxDFe/Schemas/NFe"))) return false;
  TestPki::write(pasta.filePath(QStringLiteral("Certificados/a1.pfx")), cliente.pfx);
  TestPki::write(pasta.filePath(QStringLiteral("autoridades.pem")), pki.caPem());
  const QDir oficiais(QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4"));
  for (const QString &xsd : oficiais.entryList({QStringLiteral("*.xsd")}, QDir::Files))
    QFile::copy(oficiais.filePath(xsd), pasta.filePath(QStringLiteral("FxDFe/Schemas/NFe/") + xsd));
  return gravar(pasta.filePath(QStringLiteral("FxNFeServicos.ini")), enderecos(url)) &&
         gravar(pasta.filePath(QStringLiteral("Vandrel.ini")),
                "[dllIntegracaoNF]\r\nintegrador=" + QByteArray::number(integrador) +
                    "\r\n[IMP_FISCAL]\r\nflag=SPOOLER\r\n[PORTAIMP]\r\nPorta=\r\n");
}

bool apontarContingencia(const QString &dados, const QString &url) {
  QFile f(QDir(dados).filePath(QStringLiteral("FxNFeServicos.ini")));
  if (!f.open(QIODevice::Append)) return false;
  // Virtual contingency goes out as production whatever the shop's environment.
  const QByteArray ini = secoes({"NFe_SVC-AN_H", "NFe_SVC-AN_P", "NFe_SVC-RS_H", "NFe_SVC-RS_P"}, url).toUtf8();
  return f.write(ini) == ini.size();
}

void confiarNaAutoridade(const QString &dados) {
  ArquivoIni(QDir(dados).filePath(QStringLiteral("Instalacao.ini")), ArquivoIni::Acesso::SomenteDono)
      .gravarTexto(QStringLiteral("Certificado"), QStringLiteral("ArquivoCAs"), QDir(dados).filePath(QStringLiteral("autoridades.pem")));
}

void definirCsc(const QString &conexao) {
  db::Connection c(conexao);
  c.open();
  c.query(QStringLiteral("UPDATE configuracao SET dsCSC = :csc, dsIdToken = '1', Certificado = 'EMPRESA TESTE LTDA'"))
      .bind(QStringLiteral("csc"), kCscLoja)
      .exec();
}

}  // namespace quelvar::testsupport
