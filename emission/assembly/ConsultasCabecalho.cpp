// The look-ups of the note's header: CSC identifier, CFOP note text, ST-substitute registration.
#include "emission/assembly/MontagemCabecalho.h"
#include "platform/core/FiltroTexto.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

// Reads the identifier from the single configuration row. A null column, a zero and a missing row
// all count as 1.
QString getidToken(db::Connection& conexao) {
  try {
    db::Query q(conexao, QStringLiteral("SELECT ") + conexao.dialect().coalesce(QStringLiteral("idToken"), QStringLiteral("1")) +
                             QStringLiteral(" AS idToken FROM Configuracao WHERE cdConfiguracao = 1"));
    q.exec();
    const int id = q.next() ? int(q.int64(QStringLiteral("idToken"))) : 1;
    // Padded with zeros to six digits in base 10: 7 becomes "000007", and the fallback 1 becomes
    // "000001". A longer number is not cut.
    return QStringLiteral("%1").arg(id == 0 ? 1 : id, 6, 10, QLatin1Char('0'));
  } catch (const std::exception&) {
    return QStringLiteral("1");
  }
}

// An unknown CFOP and one with an empty text give the same empty result. There is no catch here,
// so a database error reaches the caller, unlike in getidToken.
QString textoDoCfop(db::Connection& conexao, const QString& cfop) {
  db::Query q(conexao, QStringLiteral("SELECT dsCFOP_Sai_na_Nota FROM CFOP WHERE cdCfop = :CFOP") + conexao.dialect().noLock());
  q.bind(QStringLiteral("CFOP"), cfop).exec();
  return q.next() ? q.text(QStringLiteral("dsCFOP_Sai_na_Nota")) : QString();
}

// Returns the registration as digits only, so a stored "12.345-6" comes back as "123456". A state
// without a row gives an empty text, and a database error goes up to the caller.
QString ieSubstitutoNaUF(db::Connection& conexao, const QString& uf) {
  db::Query q(conexao, QStringLiteral("SELECT dsInscriEstadContribSubstituto FROM Estado WHERE dsUF = :UfDestinatario") +
                           conexao.dialect().noLock());
  q.bind(QStringLiteral("UfDestinatario"), uf).exec();
  return q.next() ? somenteDigitos(q.text(QStringLiteral("dsInscriEstadContribSubstituto"))) : QString();
}
