/*
 * Reads xml_emitidos for the issued-note list and for the export to the accountant, and looks up
 * the addresses those mails go to. condicao writes the filter as SQL and vincular binds its
 * values; the two must branch on the filter in the same way, or a placeholder stays unbound.
 * Vnd_NFeEmitidas uses the pair twice, once for the rows and once for the authorised count, while
 * cartasCorrecaoDaExportacao writes its own condition but keeps to the same placeholder names.
 */
#include "documents/issued/NFeEmitidas.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

// The rows as one condition: a number alone, or the period with the model, cancelled and CC-e marks.
QString condicao(const FiltroNFeEmitidas& f) {
  if (!f.lancamento.isEmpty()) return QStringLiteral("X.dsLancamento = :lancamento");
  QString s = f.modelo.isEmpty() ? QStringLiteral("X.dsModelo IN ('55', '65')") : QStringLiteral("X.dsModelo = :modelo");
  // Without the cancelled filter the cancelled notes are listed too: null, empty and 'S' all pass,
  // and any other mark is left out.
  s += f.cancelado ? QStringLiteral(" AND X.dsCancelado = 'S'") : QStringLiteral(" AND COALESCE(X.dsCancelado, '') IN ('', 'S')");
  s += f.cartaCorrecao ? QStringLiteral(" AND X.dsCartaCorrecao = 'S'") : QStringLiteral(" AND COALESCE(X.dsCartaCorrecao, '') = ''");
  // The last day whole: a note stamped with its time of day belongs to it.
  return s + QStringLiteral(" AND X.dtemissao >= :inicial AND X.dtemissao < :final");
}

// Binds just the placeholders the condition contains. The end is the day after the last one,
// compared with "<": a final date of 31/01 binds 01/02, so a note of 31/01 at 23:59 is still
// found.
void vincular(db::Query& q, const FiltroNFeEmitidas& f) {
  if (!f.lancamento.isEmpty()) {
    q.bind(QStringLiteral("lancamento"), f.lancamento);
    return;
  }
  if (!f.modelo.isEmpty()) q.bind(QStringLiteral("modelo"), f.modelo);
  q.bind(QStringLiteral("inicial"), f.inicial).bind(QStringLiteral("final"), f.final.addDays(1));
}

// Text that is not a whole number, the empty one included, gives -1 and so lands after the real
// numbers in the descending list.
qlonglong comoNumero(const QString& t) {
  bool ok = false;
  const qlonglong n = t.trimmed().toLongLong(&ok);
  return ok ? n : -1;
}

}  // namespace

QString textoTipoEmissao(int tpEmissao) {
  switch (tpEmissao) {
    case 1: return QStringLiteral("Emissão normal");
    case 5: return QStringLiteral("Contingência FS-DA");
    case 7: return QStringLiteral("Contingência SVC-RS");
    case 9: return QStringLiteral("Contingência off-line");
    default: return QString();
  }
}

// The mark wins over the code except for 5: a marked note with code 0 reads "Cancelada", a marked
// one with code 5 "Inutilizada". Codes 2 and 3 read "Cancelada" even without the mark.
QString textoSituacao(int nrCodSit, bool cancelada) {
  // A voided number is marked cancelled too, and stays "Inutilizada".
  if ((cancelada && nrCodSit != 5) || nrCodSit == 2 || nrCodSit == 3) return QStringLiteral("Cancelada");
  switch (nrCodSit) {
    case 0:
    case 8: return QStringLiteral("Autorizado o Uso");
    case 4: return QStringLiteral("Denegada");
    case 5: return QStringLiteral("Inutilizada");
    case 6: return QStringLiteral("Complementar");
    default: return QString();
  }
}

NotasEmitidas Vnd_NFeEmitidas(db::Connection& c, const FiltroNFeEmitidas& f) {
  const QString onde = condicao(f);
  // The inner join drops a row whose person is no longer registered, so such a note is missing
  // from the list and from its total. The count query below repeats the join to select the same
  // numbers.
  db::Query q(c, QStringLiteral("SELECT X.dsLancamento, X.dsModelo, X.dtemissao, X.valor, X.chaveacesso, X.nrProtocolo, "
                                "X.tpEmissao, X.nrCod_Sit, X.dsCancelado, X.arquivo, X.arquivoCanc, X.cdPessoa, P.nmPessoa FROM xml_emitidos X") +
                     c.dialect().noLock() + QStringLiteral(" INNER JOIN Pessoa P") + c.dialect().noLock() +
                     QStringLiteral(" ON P.cdPessoa = X.cdPessoa WHERE ") + onde);
  vincular(q, f);
  q.exec();
  NotasEmitidas r;
  std::set<std::pair<QString, QString>> pares;
  while (q.next()) {
    NotaEmitida n;
    n.numero = q.text(QStringLiteral("dsLancamento"));
    n.modelo = q.text(QStringLiteral("dsModelo"));
    n.emissao = q.dateTime(QStringLiteral("dtemissao")).date();
    n.valor = q.currency(QStringLiteral("valor"));
    n.chave = q.text(QStringLiteral("chaveacesso"));
    n.protocolo = q.text(QStringLiteral("nrProtocolo")).left(15);
    n.tipoEmissao = textoTipoEmissao(q.integer(QStringLiteral("tpEmissao")));
    n.cancelado = q.text(QStringLiteral("dsCancelado"));
    // A null code must stay blank: read as the number 0 it would show as "Autorizado o Uso".
    n.situacao = q.isNull(QStringLiteral("nrCod_Sit")) ? QString()
                                                       : textoSituacao(q.integer(QStringLiteral("nrCod_Sit")), n.cancelada());
    n.xml = q.text(QStringLiteral("arquivo"));
    if (n.cancelada()) n.xmlCancelamento = q.text(QStringLiteral("arquivoCanc"));
    n.cdPessoa = q.integer(QStringLiteral("cdPessoa"));
    n.destinatario = q.text(QStringLiteral("nmPessoa")).toUpper();
    // Sums each listed row whatever its situation, cancelled and voided ones included.
    r.valorTotal = r.valorTotal + n.valor;
    pares.emplace(n.numero, n.modelo);
    r.linhas.push_back(std::move(n));
  }
  q.finish();
  // Sorted here because the number is held as text: compared as numbers 1000 comes before 999,
  // whereas descending text order would put "999" first. Equal numbers go by model, 55 before 65,
  // and rows equal in both keep the order they were read in.
  std::stable_sort(r.linhas.begin(), r.linhas.end(),
                   [](const NotaEmitida& a, const NotaEmitida& b) {
                     const qlonglong x = comoNumero(a.numero), y = comoNumero(b.numero);
                     return x != y ? x > y : a.modelo < b.modelo;
                   });
  if (pares.empty()) return r;
  // Every authorised row of the listed number and model, correction letters and cancelled notes too.
  db::Query a(c, QStringLiteral("SELECT dsLancamento, dsModelo, COUNT(*) AS n FROM xml_emitidos") + c.dialect().noLock() +
                     QStringLiteral(" WHERE nrCod_Sit IN (0, 8) AND dsLancamento IN (SELECT X.dsLancamento FROM xml_emitidos X "
                                    "INNER JOIN Pessoa P ON P.cdPessoa = X.cdPessoa WHERE ") +
                     onde + QStringLiteral(") GROUP BY dsLancamento, dsModelo"));
  // The subquery repeats the same condition, so it needs the same values bound again on this
  // second query.
  vincular(a, f);
  a.exec();
  // The SQL selects by number alone. If only note 100 of model 55 is listed, a note 100 of model
  // 65 comes back as well, and the set of listed pairs keeps it out of the count.
  while (a.next())
    if (pares.count({a.text(QStringLiteral("dsLancamento")), a.text(QStringLiteral("dsModelo"))}))
      r.nrAutorizadas += a.integer(QStringLiteral("n"));
  return r;
}

std::vector<NotaEmitida> cartasCorrecaoDaExportacao(db::Connection& c, const FiltroNFeEmitidas& f) {
  if (f.cancelado || f.cartaCorrecao) return {};
  QString onde = QStringLiteral("X.dsCartaCorrecao = 'S' AND X.nrProtocolo <> '' AND X.arquivo <> '' AND ");
  // For a typed number the letters are found through the access key of the note itself, not
  // through their own dsLancamento. A note without a key therefore has none, and the model is not
  // looked at, which fits vincular binding only the number here.
  if (!f.lancamento.isEmpty()) {
    onde += QStringLiteral("X.chaveacesso IN (SELECT N.chaveacesso FROM xml_emitidos N WHERE N.dsLancamento = :lancamento AND "
                           "COALESCE(N.dsCartaCorrecao, '') = '' AND N.chaveacesso <> '')");
  } else {
    if (!f.modelo.isEmpty()) onde += QStringLiteral("X.dsModelo = :modelo AND ");
    onde += QStringLiteral("X.dtemissao >= :inicial AND X.dtemissao < :final");
  }
  db::Query q(c, QStringLiteral("SELECT X.dsLancamento, X.dsModelo, X.dtemissao, X.chaveacesso, X.nrProtocolo, X.arquivo FROM "
                                "xml_emitidos X") +
                     c.dialect().noLock() + QStringLiteral(" WHERE ") + onde + QStringLiteral(" ORDER BY X.dsLancamento"));
  vincular(q, f);
  q.exec();
  std::vector<NotaEmitida> r;
  // Only the fields read here are filled; value, recipient, situation and cdPessoa keep their
  // initial values in these rows.
  while (q.next()) {
    NotaEmitida n;
    n.numero = q.text(QStringLiteral("dsLancamento"));
    n.modelo = q.text(QStringLiteral("dsModelo"));
    n.emissao = q.dateTime(QStringLiteral("dtemissao")).date();
    n.chave = q.text(QStringLiteral("chaveacesso")).trimmed();
    n.protocolo = q.text(QStringLiteral("nrProtocolo")).trimmed();
    n.xml = q.text(QStringLiteral("arquivo"));
    r.push_back(std::move(n));
  }
  return r;
}

// Rows without an access key are passed over. When several rows share number and model, the one
// with the lowest cdXml decides, even if its person has no address.
QString emailDestinatarioDaNota(db::Connection& c, const QString& numero, const QString& modelo) {
  db::Query q(c, QStringLiteral("SELECT P.dsEmailNfe FROM Pessoa P") + c.dialect().noLock() + QStringLiteral(" INNER JOIN xml_emitidos L") +
                     c.dialect().noLock() +
                     QStringLiteral(" ON P.cdPessoa = L.cdPessoa AND L.dsLancamento = :lancto AND L.dsModelo = :modelo "
                                    "AND L.chaveacesso <> '' ORDER BY L.cdXml") +
                     c.dialect().limit(1));
  q.bind(QStringLiteral("lancto"), numero).bind(QStringLiteral("modelo"), modelo).exec();
  return q.next() ? q.text(QStringLiteral("dsEmailNfe")).trimmed() : QString();
}

QString emailContabilista(db::Connection& c) {
  db::Query q(c, QStringLiteral("SELECT dsEmailXML FROM CONTABILISTA") + c.dialect().noLock() + c.dialect().limit(1));
  q.exec();
  // The result is empty both when the table has no row and when the address is blank, so a caller
  // cannot tell the two apart.
  return q.next() ? q.text(QStringLiteral("dsEmailXML")).trimmed().toLower() : QString();
}
