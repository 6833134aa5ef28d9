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
};

MarcaDemonstracao marcaDaPasta() {
  const ArquivoIni ini(arquivoDoPrograma(QStringLiteral("Demonstracao.ini")));
  const QString secao = QStringLiteral("Demonstracao");
  return {ini.lerTexto(secao, QStringLiteral("CSC")), ini.lerTexto(secao, QStringLiteral("IdToken")),
          ini.lerTexto(secao, QStringLiteral("Certificado")), ini.lerTexto(secao, QStringLiteral("NumeroSerie"))};
}

}  // namespace

void preencherEmpresaDemonstracao(db::Connection &c) {
  db::Transaction t(c, db::Lock::Write);
  esquema::criarDadosDemonstracao(c);
  const MarcaDemonstracao m = marcaDaPasta();
  if (!m.csc.isEmpty())
    c.query(QStringLiteral("UPDATE configuracao SET dsCSC = :csc, dsIdToken = :token, Certificado = :certificado "
                           "WHERE cdConfiguracao = 1"))
        .bind(QStringLiteral("csc"), m.csc)
        .bind(QStringLiteral("token"), m.idToken)
        .bind(QStringLiteral("certificado"), m.certificado)
        .exec();
  t.commit();
}

bool estacaoEmDemonstracao(const QString &cscDaEstacao) {
  const QString csc = marcaDaPasta().csc;
  return !csc.isEmpty() && csc == cscDaEstacao;
}

QString serieCertificadoDemonstracao(const QString &cscDaEstacao) {
  const MarcaDemonstracao m = marcaDaPasta();
  return !m.csc.isEmpty() && m.csc == cscDaEstacao ? m.serie : QString();
}

QString textoEstacaoDemonstracao() { return QStringLiteral("Demonstração: autoridade fiscal local, sem valor fiscal"); }
