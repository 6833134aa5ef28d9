/*
 * A maintenance code is checked here against its salted SHA-256 hash, and a model 65 note is
 * looked up by number and customer. The functions leave it to the caller to combine the two steps.
 */
#include "payment/model/ReconstrucaoNFCe.h"

#include <QCryptographicHash>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

QString hashCodigoManutencao(const QString& codigo, const QString& sal) {
  // The code is put in upper case before hashing, so ab1 and AB1 match; the salt enters as it
  // stands.
  const QByteArray h = QCryptographicHash::hash((sal + codigo.toUpper()).toUtf8(), QCryptographicHash::Sha256);
  return sal + QLatin1Char('$') + QString::fromLatin1(h.toHex());
}

bool codigoManutencaoConfere(const QString& guardado, const QString& digitado) {
  const QString g = guardado.trimmed();
  const qsizetype cifrao = g.indexOf(QLatin1Char('$'));
  // Requires a salt before the first dollar sign, something after it and a typed code.
  if (cifrao <= 0 || cifrao == g.size() - 1 || digitado.isEmpty()) return false;
  // Hashes the typed code with the stored salt; ignoring case accepts hexadecimal digits in either
  // case.
  return hashCodigoManutencao(digitado, g.left(cifrao)).compare(g, Qt::CaseInsensitive) == 0;
}

std::optional<NotaReconstruida> nfceParaReconstruir(db::Connection& c, const QString& numero, int pessoa) {
  db::Query q(c, QStringLiteral("SELECT dsLancamento, dsstatus, cdpessoa, nrChvAcesso, nrprotocolo, dt_efefiva_E_s "
                                "FROM Lancto WHERE dslancamento = :lancamento AND cdPessoa = :pessoa AND dsModelo = '65'") +
                     c.dialect().noLock());
  q.bind(QStringLiteral("lancamento"), numero).bind(QStringLiteral("pessoa"), pessoa).exec();
  if (!q.next()) return std::nullopt;
  const QDateTime data = q.dateTime(QStringLiteral("dt_efefiva_E_s"));
  // A missing or invalid date becomes an empty text, so the note is still returned.
  return NotaReconstruida{numero, q.text(QStringLiteral("nrChvAcesso")), q.text(QStringLiteral("nrprotocolo")),
                          data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString()};
}
