/*
 * Fills the sample company's settings from Demonstracao.ini and answers whether a station's
 * security code still matches that file. Both paths go through marcaDaPasta, which builds its
 * ArquivoIni anew on each call, so no mark is kept between calls. The filling changes only the
 * configuracao row whose cdConfiguracao is 1, after the sample data is created.
 */
#include "domain/schema/EmpresaDemonstracao.h"

#include "domain/schema/PrimeiroUso.h"
#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

struct MarcaDemonstracao {
  QString csc, idToken, certificado, serie;
  // Where the demonstration's municipality serves: the company's registration there, its municipality and
  // the provider it issues through (empty: no municipality in the demonstration).
  QString inscricaoMunicipal, municipio, provedorNFSe;
};

MarcaDemonstracao marcaDaPasta() {
  const ArquivoIni ini(arquivoDoPrograma(QStringLiteral("Demonstracao.ini")));
  const QString secao = QStringLiteral("Demonstracao");
  const QString nfse = QStringLiteral("NFSe");
  // Values are matched to the fields by position, and all are QString, so a swapped pair would
  // still compile.
  return {ini.lerTexto(secao, QStringLiteral("CSC")),          ini.lerTexto(secao, QStringLiteral("IdToken")),
          ini.lerTexto(secao, QStringLiteral("Certificado")),  ini.lerTexto(secao, QStringLiteral("NumeroSerie")),
          ini.lerTexto(nfse, QStringLiteral("InscricaoMunicipal")), ini.lerTexto(nfse, QStringLiteral("Municipio")),
          ini.lerTexto(nfse, QStringLiteral("Provedor"))};
}

}  // namespace

void preencherEmpresaDemonstracao(db::Connection &c) {
  db::Transaction t(c, db::Lock::Write);
  esquema::criarDadosDemonstracao(c);
  const MarcaDemonstracao m = marcaDaPasta();
  // With a code present, an empty token or certificate is written too, replacing what the row
  // held.
  if (!m.csc.isEmpty())
    c.query(QStringLiteral("UPDATE configuracao SET dsCSC = :csc, dsIdToken = :token, Certificado = :certificado "
                           "WHERE cdConfiguracao = 1"))
        .bind(QStringLiteral("csc"), m.csc)
        .bind(QStringLiteral("token"), m.idToken)
        .bind(QStringLiteral("certificado"), m.certificado)
        .exec();
  // The registration gates the whole service part: without it, Municipio and Provedor are ignored.
  if (!m.inscricaoMunicipal.isEmpty()) {
    esquema::criarServicoDemonstracao(c, m.inscricaoMunicipal);
    c.query(QStringLiteral("UPDATE configuracao SET dsProvedorNFSe = :provedor WHERE cdConfiguracao = 1"))
        .bind(QStringLiteral("provedor"), m.provedorNFSe.isEmpty() ? QStringLiteral("NENHUM") : m.provedorNFSe)
        .exec();
    if (!m.municipio.isEmpty())
      c.query(QStringLiteral("UPDATE configuracao SET Codigo_Municipio = :municipio WHERE cdConfiguracao = 1"))
          .bind(QStringLiteral("municipio"), m.municipio)
          .exec();
  }
  t.commit();
}

bool estacaoEmDemonstracao(const QString &cscDaEstacao) {
  const QString csc = marcaDaPasta().csc;
  // Without the emptiness test, a missing mark and a station with no code would compare equal.
  return !csc.isEmpty() && csc == cscDaEstacao;
}

QString serieCertificadoDemonstracao(const QString &cscDaEstacao) {
  // One read supplies both the code compared and the serial returned, so they belong together.
  const MarcaDemonstracao m = marcaDaPasta();
  return !m.csc.isEmpty() && m.csc == cscDaEstacao ? m.serie : QString();
}

QString textoEstacaoDemonstracao() { return QStringLiteral("Demonstração: autoridade fiscal local, sem valor fiscal"); }
