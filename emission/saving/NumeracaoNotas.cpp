/*
 * Draws the next note numbers and advances the counters behind them. A counter holds the last
 * number used, so a draw reads it and adds 1, and for a note being saved the stored value moves
 * only when salvarTabSequecial runs later in the same transaction. Both steps choose the counter
 * from the same fields of the note, so these must not change between the two calls.
 * reservarLoteRps and PularNumeroNFCe open a transaction of their own.
 */
#include "emission/saving/NumeracaoNotas.h"

#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

QString formatarNumero(qint64 numero, int digitos) {
  return QStringLiteral("%1").arg(numero, digitos, 10, QLatin1Char('0'));
}

namespace {

bool nenhumProvedor(const QString& p) { return p.trimmed().toUpper() == QLatin1String("NENHUM"); }

}  // namespace

// The lock clause is appended last, so sql must end with its WHERE part. Only a null serie goes
// unbound; an empty one is still bound. No row reads as 0.
int NumeracaoNotas::lerContador(const QString& sql, const QString& serie) {
  auto q = m_c.query(sql + m_c.dialect().forUpdate());
  if (!serie.isNull()) q.bind(QStringLiteral("serie"), serie);
  const QVariant v = q.scalar();
  return v.isValid() ? v.toInt() : 0;
}

// Counters are NOT NULL and start at 0: the company row and a new series row are created here, under
// the same lock, so the first number is 1 and never 0.
void NumeracaoNotas::garantirLinhas(const NotaNumerada& nota) {
  if (m_c.query(QStringLiteral("SELECT COUNT(*) FROM Sequencial WHERE cdCodigo = 1")).scalar().toInt() == 0)
    m_c.query(QStringLiteral("INSERT INTO Sequencial (cdCodigo) VALUES (1) ON CONFLICT DO NOTHING")).exec();
  if (!nota.isNFC) return;
  auto existe = m_c.query(QStringLiteral("SELECT COUNT(*) FROM SequencialNFC WHERE nrSerie = :serie"));
  existe.bind(QStringLiteral("serie"), nota.serie);
  if (existe.scalar().toInt() > 0) return;
  // The aggregate returns one row even from an empty table, so the first code is 0 + 1 = 1. WHERE
  // 1 = 1 has a use too: without it SQLite's parser would take ON for a join condition.
  auto ins = m_c.query(QStringLiteral(
      "INSERT INTO SequencialNFC (cdCodigo, nrSerie, nrNFC) "
      "SELECT COALESCE(MAX(cdCodigo), 0) + 1, :serie, 0 FROM SequencialNFC WHERE 1 = 1 ON CONFLICT DO NOTHING"));
  ins.bind(QStringLiteral("serie"), nota.serie).exec();
}

QString NumeracaoNotas::getNumeroNotaFiscal(NotaNumerada& nota) {
  m_erro.clear();
  if (nota.notaRestaurada) return nota.numeroDaNota;
  try {
    // Outside a transaction the row lock would be gone as soon as the read ended. The exception is
    // thrown inside the try, so the caller learns of it through ultimoErro().
    if (m_c.transactionDepth() == 0) throw db::DbError(QStringLiteral("Número de nota pedido fora de uma transação"));
    garantirLinhas(nota);
    if (nota.isNFC) {
      auto q = m_c.query(QStringLiteral("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = :serie") +
                         m_c.dialect().forUpdate());
      q.bind(QStringLiteral("serie"), nota.serie);
      const QVariant v = q.scalar();
      // No row is an error here and not a 0, or the note would get number 1 with no counter behind
      // it.
      if (!v.isValid()) throw db::DbError(QStringLiteral("Série %1 da NFC-e sem numeração").arg(nota.serie));
      const QString numero = formatarNumero(v.toLongLong() + 1, 3);
      // The ticket has its own counter, nrNotaD1, which salvarTabSequecial advances under the same
      // flag.
      if (nota.clientePainel)
        nota.sequenciaPainel =
            formatarNumero(lerContador(QStringLiteral("SELECT nrNotaD1 FROM Sequencial WHERE cdCodigo = 1")) + 1, 3);
      return numero;
    }
    if (nota.servico) {
      auto q = m_c.query(QStringLiteral("SELECT nrNotaServico, nrLote FROM Sequencial WHERE cdCodigo = 1") +
                         m_c.dialect().forUpdate());
      q.exec();
      if (!q.next()) throw db::DbError(QStringLiteral("Numeração das notas não encontrada"));
      const qint64 lancto = q.int64(QStringLiteral("nrNotaServico")) + 1;
      nota.numeroLoteRPS = q.integer(QStringLiteral("nrLote")) + 1;
      q.finish();
      // With a provider, a number the note already has wins over the drawn one: "00012" on the
      // note and nrNotaServico at 20 answer "00012", not "00021".
      if (!nenhumProvedor(nota.provedorNFSe) && !nota.numeroDaNota.isEmpty()) return nota.numeroDaNota;
      return formatarNumero(lancto, 5);
    }
    // An NF-e in SVC contingency keeps the series, so it goes on with the series' numbers.
    return formatarNumero(lerContador(QStringLiteral("SELECT nrNota FROM Sequencial WHERE cdCodigo = 1")) + 1, 7);
  } catch (const std::exception& e) {
    m_erro = QString::fromUtf8(e.what());
    if (!nota.servico || nota.isNFC) return QString();
    // A batch number already set is kept; otherwise the note's own number stands in if it is
    // numeric, "00012" becoming 12.
    if (nota.numeroLoteRPS <= 0) {
      bool ok = false;
      const int n = nota.numeroDaNota.toInt(&ok);
      if (ok) nota.numeroLoteRPS = n;
    }
    return nota.numeroDaNota;
  }
}

// Reserves nothing: the answer is what would come next at that moment. A missing row counts as 0
// and gives 1.
QString NumeracaoNotas::getNumeroNotaFiscalSemTransacao(NotaNumerada& nota) {
  m_erro.clear();
  try {
    if (nota.servico) {
      auto q = m_c.query(QStringLiteral("SELECT nrLote FROM Sequencial WHERE cdCodigo = 1"));
      const QVariant v = q.scalar();
      nota.numeroLoteRPS = (v.isValid() ? v.toInt() : 0) + 1;
      return formatarNumero(nota.numeroLoteRPS, 5);
    }
    const QVariant v = m_c.query(QStringLiteral("SELECT nrNota FROM Sequencial WHERE cdCodigo = 1")).scalar();
    return formatarNumero((v.isValid() ? v.toLongLong() : 0) + 1, 8);
  } catch (const std::exception& e) {
    m_erro = QString::fromUtf8(e.what());
    return QString();
  }
}

int NumeracaoNotas::reservarLoteRps() {
  m_erro.clear();
  try {
    db::Transaction tx(m_c, db::Lock::Write);
    auto q = m_c.query(QStringLiteral("SELECT nrLote FROM Sequencial WHERE cdCodigo = 1") + m_c.dialect().forUpdate());
    const QVariant v = q.scalar();
    if (!v.isValid()) throw db::DbError(QStringLiteral("Numeração das notas não encontrada"));
    auto u = m_c.query(QStringLiteral("UPDATE Sequencial SET nrLote = :lote WHERE cdCodigo = 1"));
    u.bind(QStringLiteral("lote"), v.toInt() + 1).exec();
    // Committed before the number is returned: with nrLote at 7, the 8 handed out is already
    // stored.
    tx.commit();
    return v.toInt() + 1;
  } catch (const std::exception& e) {
    m_erro = QString::fromUtf8(e.what());
    return 0;
  }
}

void NumeracaoNotas::salvarTabSequecial(const NotaNumerada& nota) {
  if (nota.notaRestaurada) return;
  if (nota.isNFC) {
    auto q = m_c.query(QStringLiteral("UPDATE SequencialNFC SET nrNFC = nrNFC + 1 WHERE nrSerie = :serie"));
    q.bind(QStringLiteral("serie"), nota.serie).exec();
    // An update that matches no row raises no SQL error, so without this count a counter that
    // never moved would pass unnoticed.
    if (q.rowsAffected() != 1) throw db::DbError(QStringLiteral("Série %1 da NFC-e sem numeração").arg(nota.serie));
    if (nota.clientePainel) m_c.query(QStringLiteral("UPDATE Sequencial SET nrNotaD1 = nrNotaD1 + 1 WHERE cdCodigo = 1")).exec();
    return;
  }
  QString sql;
  // With a provider the batch (RPS) number was reserved before sending: only the service count moves.
  if (nota.servico && !nenhumProvedor(nota.provedorNFSe) && !nota.numeroDaNota.isEmpty())
    sql = QStringLiteral("UPDATE Sequencial SET nrNotaServico = nrNotaServico + 1");
  else if (nota.servico) sql = QStringLiteral("UPDATE Sequencial SET nrNotaServico = nrNotaServico + 1, nrLote = nrLote + 1");
  else sql = QStringLiteral("UPDATE Sequencial SET nrNota = nrNota + 1");
  auto q = m_c.query(sql + QStringLiteral(" WHERE cdCodigo = 1"));
  q.exec();
  if (q.rowsAffected() != 1) throw db::DbError(QStringLiteral("Numeração das notas não encontrada"));
}

// Condition and change are one statement, so no other draw can slip in between. With the counter
// at 15, returning 15 leaves 14; if it already stands at 16, no row matches and the answer is
// false.
bool NumeracaoNotas::devolverNumeroServico(int numero) {
  auto q = m_c.query(QStringLiteral("UPDATE Sequencial SET nrNotaServico = nrNotaServico - 1, nrLote = nrLote + 1 "
                                    "WHERE cdCodigo = 1 AND nrNotaServico = :numero AND nrNotaServico > 0"));
  q.bind(QStringLiteral("numero"), numero).exec();
  return q.rowsAffected() == 1;
}

bool NumeracaoNotas::PularNumeroNFCe(db::Connection& conexao, const QString& serie, QString* erro) {
  try {
    db::Transaction tx(conexao, db::Lock::Write);
    NotaNumerada nota;
    nota.isNFC = true;
    nota.serie = serie;
    NumeracaoNotas n(conexao);
    // For a new series this creates the row at 0 and the next call raises it to 1, so the next
    // note gets 2. clientePainel keeps its default, which leaves the ticket counter alone.
    n.garantirLinhas(nota);
    n.salvarTabSequecial(nota);
    tx.commit();
    return true;
  } catch (const std::exception& e) {
    if (erro) *erro = QString::fromUtf8(e.what());
    return false;
  }
}

QString NumeracaoNotas::Proximas::texto() const {
  return QStringLiteral("Próxima NFC-e: ") + nfce + QStringLiteral(" , NF-e: ") + nfe +
         QStringLiteral(" , e RPS da NFS-e: ") + rps;
}

// The fields are filled one by one, so a failure in the second query leaves nfce readable. Missing
// rows show as 1, and the RPS figure comes from nrLote, not nrNotaServico.
NumeracaoNotas::Proximas NumeracaoNotas::proximasNotas(db::Connection& conexao, const QString& serieNFCe) {
  Proximas p;
  try {
    auto nfc = conexao.query(QStringLiteral("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = :serie"));
    nfc.bind(QStringLiteral("serie"), serieNFCe);
    const QVariant v = nfc.scalar();
    p.nfce = formatarNumero((v.isValid() ? v.toLongLong() : 0) + 1, 3);
    auto seq = conexao.query(QStringLiteral("SELECT nrNota, nrLote FROM Sequencial WHERE cdCodigo = 1"));
    seq.exec();
    const bool tem = seq.next();
    p.nfe = formatarNumero((tem ? seq.int64(QStringLiteral("nrNota")) : 0) + 1, 7);
    p.rps = formatarNumero((tem ? seq.int64(QStringLiteral("nrLote")) : 0) + 1, 5);
  } catch (const std::exception& e) {
    p.erro = QString::fromUtf8(e.what());
  }
  return p;
}

void mostrarNumeroProximasNotas(db::Connection& conexao, const QString& serieNFCe) {
  const NumeracaoNotas::Proximas p = NumeracaoNotas::proximasNotas(conexao, serieNFCe);
  ui::information(p.texto(), ui::captions::informacao());
  if (!p.erro.isEmpty())
    ui::information(QStringLiteral("Ocorreu um erro ao localizar o número das próximas notas, tente novamente."),
                    ui::captions::informacao());
}
