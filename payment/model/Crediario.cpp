/*
 * Each reader runs one query on the caller's connection and reduces the answer to a plain value.
 * lerRegraVencimento combines them: the customer's row gives the kind and the two days, the
 * settings give the grace days and the store's CNPJ, and that CNPJ selects the key. The resulting
 * rule needs no further database access.
 */
#include "payment/model/Crediario.h"

#include "domain/model/ChavesInstalacao.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

// Without a row this gives an empty text, which diasCarencia then turns into its default.
QString primeiroTexto(db::Connection& c, const QString& sql) {
  db::Query q(c, sql);
  q.exec();
  return q.next() ? q.value(QStringLiteral("v")).toString() : QString();
}

QString soDigitos(const QString& s) {
  QString d;
  for (QChar ch : s)
    if (ch.isDigit()) d += ch;
  return d;
}

}  // namespace

QString getTipoVencimento(db::Connection& c, int cdCliente, int& vencimento1, int& vencimento2) {
  db::Query q(c, QStringLiteral("SELECT dsPublicoPrivado as tipoVencimento, nrdiavenc, nrdiavenc2 FROM cliente "
                                "WHERE cdPessoa = :cdCliente") + c.dialect().noLock());
  q.bind(QStringLiteral("cdCliente"), cdCliente).exec();
  // Zeroed before the row is fetched, so a missing customer leaves no earlier values in the
  // caller's variables.
  vencimento1 = vencimento2 = 0;
  if (!q.next()) return QStringLiteral("I");
  vencimento1 = q.integer(QStringLiteral("nrdiavenc"));
  vencimento2 = q.integer(QStringLiteral("nrdiavenc2"));
  return q.text(QStringLiteral("tipoVencimento"));
}

RegraVencimento lerRegraVencimento(db::Connection& c, int cdCliente) {
  RegraVencimento r;
  r.tipo = getTipoVencimento(c, cdCliente, r.dia1, r.dia2);
  r.carencia = diasCarencia(c);
  const QString cnpj = soDigitos(getFlagCNPJ(c));
  const auto naLista = [&](const char* regra) {
    // An empty CNPJ would equal a listed entry that has no digits, so it is ruled out first.
    if (cnpj.isEmpty()) return false;
    for (const QString& item : TChavesInstalacao::instancia().cnpjs(QString::fromLatin1(regra)))
      if (soDigitos(item) == cnpj) return true;
    return false;
  };
  // List A is asked first, so a CNPJ present in both lists runs by A.
  if (naLista(kChaveVencimentoA)) r.chave = RegraVencimento::Chave::A;
  else if (naLista(kChaveVencimentoB)) r.chave = RegraVencimento::Chave::B;
  return r;
}

int diasCarencia(db::Connection& c) {
  const int dias = primeiroTexto(c, QStringLiteral("SELECT campo_12 AS v FROM configuracao")).toInt();
  // Empty or non-numeric text converts to 0, so it gets the default just as a stored 0 does.
  return dias == 0 ? 5 : dias;
}

QString getRamoAtividade(db::Connection& c) {
  return primeiroTexto(c, QStringLiteral("SELECT campo_8 AS v FROM configuracao"));
}

QString getFlagEmpresa(db::Connection& c) {
  return primeiroTexto(c, QStringLiteral("SELECT Campo_19 AS v FROM configuracao where cdConfiguracao = 1")).toUpper();
}

QString getFlagCNPJ(db::Connection& c) {
  return primeiroTexto(c, QStringLiteral("SELECT dsCGC AS v FROM configuracao where cdConfiguracao = 1")).toUpper();
}
