/*
 * Turns the documents a note came from into compact JSON and back, and applies them to the
 * database. textoDasOrigens and origensDoTexto must agree on every key and format, because the
 * reader puts a default in place of a field it can't find. gravarOrigens is the entry point for
 * the writing: it passes one set of prepared statements to the other functions and opens no
 * transaction itself.
 */
#include "emission/saving/OrigensDaNota.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "domain/neg/Catraca.h"
#include "platform/db/Query.h"
#include "sale/imports/Comandas.h"

namespace {

// A missing key or a value that is not a string gives an empty string.
QString campo(const QJsonObject& o, const char* campo) { return o.value(QLatin1String(campo)).toString(); }

QJsonArray listaDeInteiros(const std::vector<int>& v) {
  QJsonArray a;
  for (const int i : v) a.append(i);
  return a;
}

// An entry that is not a number becomes 0 and keeps its place in the list.
std::vector<int> inteirosDaLista(const QJsonValue& v) {
  std::vector<int> r;
  for (const QJsonValue& i : v.toArray()) r.push_back(i.toInt());
  return r;
}

// The instalment's document under the note's number, its own part from the dash kept.
QString documentoRenumerado(const QString& numeroNota, const QString& documento) {
  const int traco = documento.indexOf(QLatin1Char('-'));
  const QString novo = (numeroNota + (traco >= 0 ? documento.mid(traco) : QString())).left(40);
  // The last ten characters are kept, so the start of the number is cut and the instalment part
  // survives: note 0000123 and document 0000099-1/3 make 0000123-1/3, returned as 000123-1/3.
  // Without a dash only the note's number is used.
  return novo.right(10);
}

// Each row of `select` (its id and document), updated by `update` to the note's document.
void renumerar(ConsultasPreparadas& q, db::Query& select, const QString& id, const QString& update, const QString& nota) {
  // The caller must have bound the select already. All rows are read and the query finished before
  // the first update, since both work on the same table.
  select.exec();
  std::vector<std::pair<qint64, QString>> linhas;
  while (select.next()) linhas.emplace_back(select.int64(id), select.text(QStringLiteral("dsDocumento")));
  select.finish();
  for (const auto& [codigo, documento] : linhas) {
    db::Query& u = q(update);
    // qint64 is long long, while std::int64_t is long on 64-bit Linux, so the cast makes the type
    // passed to bind explicit.
    u.bind(QStringLiteral("d"), documentoRenumerado(nota, documento)).bind(QStringLiteral("id"), static_cast<std::int64_t>(codigo)).exec();
  }
}

}  // namespace

QString textoDasOrigens(const OrigensDaNota& o) {
  QJsonArray prevendas, lancamentos;
  for (const PrevendaDaNota& p : o.prevendas) prevendas.append(QJsonObject{{"orcamento", p.orcamento}, {"mesa", p.mesa}});
  for (const LancamentoDaNota& l : o.lancamentos)
    lancamentos.append(QJsonObject{{"numero", l.numero}, {"status", l.status}, {"pessoa", l.pessoa}, {"convenio", l.soComConvenio}});
  QJsonObject x{{"nota", o.nota}, {"data", o.data.toString(Qt::ISODate)}, {"prevendas", prevendas}, {"lancamentos", lancamentos}};
  // Written only when present, so the reader can tell no comandas at all from empty lists.
  if (o.comandas)
    x.insert(QStringLiteral("comandas"), QJsonObject{{"orcamentos", listaDeInteiros(o.comandas->orcamentos)},
                                                     {"mesas", listaDeInteiros(o.comandas->mesas)},
                                                     {"momento", o.comandas->momento.toString(Qt::ISODateWithMs)}});
  if (o.repontamento) {
    const RepontamentoDaNota& r = *o.repontamento;
    QJsonArray importados;
    for (const auto& [numero, status] : r.lancamentos) importados.append(QJsonArray{numero, status});
    // The surcharge travels as its raw integer in text, because a JSON number is read as a double
    // and loses exactness above 2^53. Each imported entry is a pair read back by position, number
    // first and status second.
    x.insert(QStringLiteral("repontamento"), QJsonObject{{"acrescimo", QString::number(r.acrescimo.raw())},
                                                         {"lancamento", r.lancamentoAcrescimo}, {"status", r.statusAcrescimo},
                                                         {"pessoa", r.pessoa}, {"lancamentos", importados}});
  }
  return QString::fromUtf8(QJsonDocument(x).toJson(QJsonDocument::Compact));
}

std::optional<OrigensDaNota> origensDoTexto(const QString& t) {
  const QJsonDocument d = QJsonDocument::fromJson(t.toUtf8());
  // Only the note's number is mandatory. Anything else may be absent: lists come back empty,
  // numbers 0, flags false and the date invalid.
  if (!d.isObject() || !d.object().value(QLatin1String("nota")).isString()) return std::nullopt;
  const QJsonObject x = d.object();
  OrigensDaNota o;
  o.nota = campo(x, "nota");
  o.data = QDate::fromString(campo(x, "data"), Qt::ISODate);
  for (const QJsonValue& v : x.value(QLatin1String("prevendas")).toArray())
    o.prevendas.push_back({campo(v.toObject(), "orcamento"), campo(v.toObject(), "mesa")});
  for (const QJsonValue& v : x.value(QLatin1String("lancamentos")).toArray()) {
    const QJsonObject l = v.toObject();
    o.lancamentos.push_back({campo(l, "numero"), campo(l, "status"), l.value(QLatin1String("pessoa")).toInt(),
                             l.value(QLatin1String("convenio")).toBool()});
  }
  if (x.value(QLatin1String("comandas")).isObject()) {
    const QJsonObject k = x.value(QLatin1String("comandas")).toObject();
    o.comandas = ComandasDaNota{inteirosDaLista(k.value(QLatin1String("orcamentos"))), inteirosDaLista(k.value(QLatin1String("mesas"))),
                                QDateTime::fromString(campo(k, "momento"), Qt::ISODateWithMs)};
  }
  if (x.value(QLatin1String("repontamento")).isObject()) {
    const QJsonObject r = x.value(QLatin1String("repontamento")).toObject();
    RepontamentoDaNota p;
    p.acrescimo = Currency::fromRaw(campo(r, "acrescimo").toLongLong());
    p.lancamentoAcrescimo = campo(r, "lancamento");
    p.statusAcrescimo = campo(r, "status");
    p.pessoa = r.value(QLatin1String("pessoa")).toInt();
    for (const QJsonValue& v : r.value(QLatin1String("lancamentos")).toArray())
      p.lancamentos.emplace_back(v.toArray().at(0).toString(), v.toArray().at(1).toString());
    o.repontamento = std::move(p);
  }
  return o;
}

void gravarPrevendas(ConsultasPreparadas& q, const QString& nota, const QDate& data, const std::vector<PrevendaDaNota>& prevendas) {
  for (const PrevendaDaNota& pv : prevendas) {
    // An empty mesa and "0" both count as no table.
    if (!pv.mesa.isEmpty() && pv.mesa != QLatin1String("0")) {
      db::Query& aberta = q(QStringLiteral("SELECT COUNT(*) FROM comanda C JOIN Orcamento O ON O.nrOrcamento = "
                                           "C.nrOrcamento WHERE C.finalizada = 0 AND O.cdMesa = :mesa"));
      aberta.bind(QStringLiteral("mesa"), pv.mesa);
      // The table is released only when no unfinished comanda remains on it. gravarOrigens handles
      // its comandas after this step, so those not yet finished still count as open here.
      if (aberta.scalar().toInt() == 0) {
        db::Query& livre = q(QStringLiteral("UPDATE Mesa SET EmUso = 0 WHERE cdMesa = :mesa"));
        livre.bind(QStringLiteral("mesa"), pv.mesa).exec();
      }
    }
    // Runs for each pre-sale, with or without a table.
    db::Query& u = q(QStringLiteral("UPDATE Orcamento SET dsImpresso = 'S', dtEntrega = :data, dsLancamento_1 = :nota "
                                    "WHERE nrOrcamento = :orcamento"));
    u.bind(QStringLiteral("data"), data).bind(QStringLiteral("nota"), nota).bind(QStringLiteral("orcamento"), pv.orcamento).exec();
  }
}

void ligarLancamentos(ConsultasPreparadas& q, const QString& nota, const std::vector<LancamentoDaNota>& lancamentos) {
  for (const LancamentoDaNota& l : lancamentos) {
    // An entry is found by number, status and person together, and soComConvenio narrows this to
    // rows with a cdConvenio. No match is not treated as an error.
    db::Query& u = q(QStringLiteral("UPDATE Lancto SET dsLancamento_1 = :nota, cdTipo = 3 WHERE dsLancamento = :numero AND "
                                    "dsStatus = :status AND cdPessoa = :pessoa") +
                     (l.soComConvenio ? QStringLiteral(" AND cdConvenio IS NOT NULL") : QString()));
    u.bind(QStringLiteral("nota"), nota).bind(QStringLiteral("numero"), l.numero);
    u.bind(QStringLiteral("status"), l.status).bind(QStringLiteral("pessoa"), l.pessoa).exec();
  }
}

void repontarParcelas(ConsultasPreparadas& q, const QString& nota, const RepontamentoDaNota& r) {
  // Reopens instalment 1 by clearing its payment date and adds to the surcharge it has: 5.00 on
  // top of 20.00 gives 25.00. The sum is relative, so a second run would add it again. Zero or
  // less skips the step.
  if (r.acrescimo > Currency()) {
    db::Query& u = q(QStringLiteral("UPDATE Parcela SET dtPagamento = NULL, vlAcrescimo = vlAcrescimo + :acrescimo WHERE "
                                    "nrParcelas = 1 AND cdPessoa = :pessoa AND dsLancamento = :lancamento AND dsStatus = :status"));
    u.bind(QStringLiteral("acrescimo"), r.acrescimo).bind(QStringLiteral("pessoa"), r.pessoa);
    u.bind(QStringLiteral("lancamento"), r.lancamentoAcrescimo).bind(QStringLiteral("status"), r.statusAcrescimo).exec();
  }
  for (const auto& [lancamento, status] : r.lancamentos) {
    db::Query& parcelas = q(QStringLiteral("SELECT cdParcela, dsDocumento FROM Parcela WHERE dsLancamento = :l AND "
                                           "dsStatus = :s AND cdPessoa = :p"));
    parcelas.bind(QStringLiteral("l"), lancamento).bind(QStringLiteral("s"), status).bind(QStringLiteral("p"), r.pessoa);
    renumerar(q, parcelas, QStringLiteral("cdParcela"), QStringLiteral("UPDATE Parcela SET dsDocumento = :d WHERE cdParcela = :id"), nota);
    // The inner select finds this person's receipts that contain the entry; the outer one takes
    // all lines of those receipts, including lines that belong to other entries.
    db::Query& itens = q(QStringLiteral(
        "SELECT I.cdIteRecibo, I.dsDocumento FROM IteRecibo I WHERE I.nrRecibo IN (SELECT R.nrRecibo FROM Recibo R "
        "JOIN IteRecibo X ON X.nrRecibo = R.nrRecibo WHERE R.cdPessoa = :p AND X.dsLancamento = :l)"));
    itens.bind(QStringLiteral("p"), r.pessoa).bind(QStringLiteral("l"), lancamento);
    renumerar(q, itens, QStringLiteral("cdIteRecibo"), QStringLiteral("UPDATE IteRecibo SET dsDocumento = :d WHERE cdIteRecibo = :id"),
              nota);
  }
}

void gravarOrigens(db::Connection& c, const OrigensDaNota& o) {
  ConsultasPreparadas q(c);
  if (o.repontamento) repontarParcelas(q, o.nota, *o.repontamento);
  gravarPrevendas(q, o.nota, o.data, o.prevendas);
  if (o.comandas) {
    CatracaHenrry catraca;
    Comandas comandas(c, catraca, TNEGCatracaHenry::getCaminhoXML(c));
    // Every order gets the full list of tables and the moment kept in the record, not the current
    // time, so a stored text applied later passes on the same moment.
    for (const int orcamento : o.comandas->orcamentos)
      comandas.finalizaComanda_e_AbreMesa(orcamento, o.comandas->mesas, true, o.comandas->momento);
  }
  ligarLancamentos(q, o.nota, o.lancamentos);
}
