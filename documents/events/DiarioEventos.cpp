/*
 * Keeps one row for each fiscal event and moves it from pedido to aceito or recusado, then to
 * gravado once the books hold it. pedir returns the row id that the later calls work with. pedir,
 * aceitar and recusar commit in a write transaction of their own, while gravar opens none and
 * relies on the caller's. abertos hands back the station's unfinished rows, and the two word
 * tables translate the enums to the stored text and back.
 */
#include "documents/events/DiarioEventos.h"

#include <QDateTime>
#include <QJsonDocument>

#include <array>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

using Q = QString;

// Rows already stored keep the old word if one is changed here, and ler would then read them as
// the default kind.
constexpr std::array<std::pair<TipoEvento, const char*>, 3> kTipos{{
    {TipoEvento::Cancelamento, "cancelamento"},
    {TipoEvento::Inutilizacao, "inutilizacao"},
    {TipoEvento::CartaCorrecao, "cce"},
}};
// The SQL statements below spell these state words out themselves, so a change here has to be made
// there too.
constexpr std::array<std::pair<EstadoEvento, const char*>, 4> kEstados{{
    {EstadoEvento::Pedido, "pedido"},
    {EstadoEvento::Aceito, "aceito"},
    {EstadoEvento::Gravado, "gravado"},
    {EstadoEvento::Recusado, "recusado"},
}};

template <typename E, size_t N>
QString texto(const std::array<std::pair<E, const char*>, N>& tabela, E e) {
  for (const auto& [valor, nome] : tabela)
    if (valor == e) return QString::fromLatin1(nome);
  return {};
}

// The reverse look-up: the match is exact, letter case included, and a text found in no entry
// gives `padrao`.
template <typename E, size_t N>
E valor(const std::array<std::pair<E, const char*>, N>& tabela, const QString& t, E padrao) {
  for (const auto& [v, nome] : tabela)
    if (t == QLatin1String(nome)) return v;
  return padrao;
}

const char kColunas[] =
    "SELECT cdDiario, dsTipo, dsEstado, dsModelo, dsLancamento, nrChave, nrSequencia, dsDados, nrProtocolo, xmlEvento, "
    "dsMotivo FROM DiarioEventos ";

// Reads only the row the query stands on, so next() must have returned true first. A column added
// to LinhaEvento has to be added to kColunas as well.
LinhaEvento ler(const db::Query& q) {
  LinhaEvento l;
  l.id = q.int64(Q("cdDiario"));
  l.tipo = valor(kTipos, q.text(Q("dsTipo")), TipoEvento::Cancelamento);
  l.estado = valor(kEstados, q.text(Q("dsEstado")), EstadoEvento::Pedido);
  l.modelo = q.text(Q("dsModelo"));
  l.lancamento = q.text(Q("dsLancamento"));
  l.chave = q.text(Q("nrChave"));
  l.sequencia = q.integer(Q("nrSequencia"));
  // Text that does not parse as a JSON object gives an empty object, so later look-ups by key find
  // nothing rather than fail.
  l.dados = QJsonDocument::fromJson(q.text(Q("dsDados")).toUtf8()).object();
  l.protocolo = q.text(Q("nrProtocolo"));
  l.xml = q.text(Q("xmlEvento"));
  l.motivo = q.text(Q("dsMotivo"));
  return l;
}

// Called before the commit, so that an update that hit no row throws while its transaction is
// still uncommitted.
void exigirUma(const db::Query& q, qint64 id) {
  if (q.rowsAffected() != 1) throw db::DbError(Q("Linha %1 do diário de eventos não encontrada").arg(id));
}

}  // namespace

QString textoDoTipo(TipoEvento t) { return texto(kTipos, t); }

qint64 DiarioEventos::pedir(TipoEvento tipo, const QString& modelo, const QString& lancamento, const QString& chave,
                            int sequencia, const QJsonObject& dados) {
  const QString json = QString::fromUtf8(QJsonDocument(dados).toJson(QJsonDocument::Compact));
  const QDateTime agora = QDateTime::currentDateTime();
  // The look-up and the write share one write transaction, so the decision between taking over and
  // inserting is committed together with its result.
  db::Transaction tx(m_c, db::Lock::Write);
  // COALESCE lets a row whose key, range or model is NULL match an empty value. Refused and closed
  // rows are left out, so repeating such an event starts a new row.
  db::Query aberto(m_c, Q("SELECT cdDiario FROM DiarioEventos WHERE dsEstacao = :estacao AND dsTipo = :tipo AND dsEstado IN ('pedido', 'aceito') "
                          "AND COALESCE(nrChave, '') = :chave AND COALESCE(dsLancamento, '') = :lancamento AND "
                          "COALESCE(dsModelo, '') = :modelo AND nrSequencia = :seq"));
  aberto.bind(Q("estacao"), m_estacao).bind(Q("tipo"), textoDoTipo(tipo)).bind(Q("chave"), chave);
  aberto.bind(Q("lancamento"), lancamento).bind(Q("modelo"), modelo).bind(Q("seq"), sequencia).exec();
  // 0 stands for no open row and selects the insert below.
  qint64 id = aberto.next() ? aberto.int64(Q("cdDiario")) : 0;
  aberto.finish();
  if (id > 0) {
    // Only the data and the time change: a row already aceito keeps its state, protocol and XML
    // when it is taken over.
    db::Query u(m_c, Q("UPDATE DiarioEventos SET dsDados = :dados, dtAlteracao = :agora WHERE cdDiario = :id"));
    u.bind(Q("dados"), json).bind(Q("agora"), agora).bind(Q("id"), static_cast<std::int64_t>(id)).exec();
  } else {
    db::Query i(m_c, Q("INSERT INTO DiarioEventos (dsEstacao, dsTipo, dsEstado, dsModelo, dsLancamento, nrChave, nrSequencia, "
                       "dsDados, dtCriacao, dtAlteracao) VALUES (:estacao, :tipo, 'pedido', :modelo, :lancamento, :chave, :seq, "
                       ":dados, :agora, :agora2)"));
    i.bind(Q("estacao"), m_estacao).bind(Q("tipo"), textoDoTipo(tipo)).bind(Q("modelo"), modelo);
    i.bind(Q("lancamento"), lancamento).bind(Q("chave"), chave).bind(Q("seq"), sequencia).bind(Q("dados"), json);
    i.bind(Q("agora"), agora).bind(Q("agora2"), agora);
    id = i.insertReturningId(Q("cdDiario"));
  }
  tx.commit();
  return id;
}

void DiarioEventos::aceitar(qint64 id, const QString& protocolo, const QString& xml, const QString& motivo) {
  db::Transaction tx(m_c, db::Lock::Write);
  // The protocol, the XML and the state go in one statement, so an accepted row is not seen
  // without the answer that accepted it.
  db::Query q(m_c, Q("UPDATE DiarioEventos SET dsEstado = 'aceito', nrProtocolo = :protocolo, xmlEvento = :xml, dsMotivo = :motivo, "
                     "dtAlteracao = :agora WHERE cdDiario = :id"));
  q.bind(Q("protocolo"), protocolo).bind(Q("xml"), xml).bind(Q("motivo"), motivo.left(255));
  q.bind(Q("agora"), QDateTime::currentDateTime()).bind(Q("id"), static_cast<std::int64_t>(id)).exec();
  exigirUma(q, id);
  tx.commit();
}

void DiarioEventos::recusar(qint64 id, const QString& motivo) {
  db::Transaction tx(m_c, db::Lock::Write);
  db::Query q(m_c, Q("UPDATE DiarioEventos SET dsEstado = 'recusado', dsMotivo = :motivo, dtAlteracao = :agora WHERE cdDiario = :id"));
  q.bind(Q("motivo"), motivo.left(255)).bind(Q("agora"), QDateTime::currentDateTime()).bind(Q("id"), static_cast<std::int64_t>(id));
  q.exec();
  exigirUma(q, id);
  tx.commit();
}

void DiarioEventos::gravar(qint64 id) {
  // The state test makes closing happen once: a second call changes no row, exigirUma throws, and
  // the caller does not reach the commit of a repeated write into the books.
  db::Query q(m_c, Q("UPDATE DiarioEventos SET dsEstado = 'gravado', dtAlteracao = :agora WHERE cdDiario = :id AND dsEstado <> 'gravado'"));
  q.bind(Q("agora"), QDateTime::currentDateTime()).bind(Q("id"), static_cast<std::int64_t>(id)).exec();
  exigirUma(q, id);
}

std::vector<LinhaEvento> DiarioEventos::abertos() const {
  db::Query q(m_c, QString::fromLatin1(kColunas) +
                       Q("WHERE dsEstacao = :estacao AND dsEstado IN ('pedido', 'aceito') ORDER BY cdDiario"));
  q.bind(Q("estacao"), m_estacao).exec();
  std::vector<LinhaEvento> r;
  while (q.next()) r.push_back(ler(q));
  return r;
}
