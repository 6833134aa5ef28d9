/*
 * Keeps the journal row of each note number through its sending, and completes the sale's records
 * from that row once the note is accepted. DiarioEmissao inserts a row with reservar, moves it on
 * with enviando, contingencia, aceitar and marcar, and reads rows back as LinhaDiario.
 * RegistrosDiario takes such a LinhaDiario and writes to other tables: it steps a counter back,
 * deletes a header or, in completar, fills in header, XML, items, stock, receivables and links in
 * one transaction. completar's own statements leave the journal row alone, so its state has to be
 * moved on through marcar.
 */
#include "emission/saving/DiarioEmissao.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSysInfo>

#include <array>

#include "emission/saving/ComplementoDaNota.h"
#include "emission/saving/EstoqueDaNota.h"
#include "emission/saving/FinanceiroDaNota.h"
#include "emission/saving/OrigensDaNota.h"
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// Pairs a state with the text stored for it in dsEstado.
struct NomeEstado {
  EstadoDiario estado;
  const char* texto;
};

// These texts are stored in the table, and pendentes and aInutilizar spell some of them out in
// their SQL, so changing one means changing those queries and the existing rows too. The size has
// to follow the list: with fewer entries than 9 the rest would be zero-filled, that is Reservado
// with a null text.
constexpr std::array<NomeEstado, 9> kEstados{{
    {EstadoDiario::Reservado, "reservado"},
    {EstadoDiario::Enviando, "enviando"},
    {EstadoDiario::Autorizado, "autorizado"},
    {EstadoDiario::Gravado, "gravado"},
    {EstadoDiario::Denegado, "denegado"},
    {EstadoDiario::Rejeitado, "rejeitado"},
    {EstadoDiario::Contingencia, "contingencia"},
    {EstadoDiario::Inutilizar, "inutilizar"},
    {EstadoDiario::Inutilizado, "inutilizado"},
}};

// Ends in a space so that a WHERE clause can be appended directly. lerLinha reads by column name,
// so the order is free, but a column read there has to be listed here.
const char kColunas[] =
    "SELECT cdDiario, dsModelo, dsSerie, nrNota, tpAmb, nrModoEmissao, dsEstado, nrChave, cdPessoa, dsStatus, xmlAssinado, "
    "xmlAutorizado, nrProtocolo, dsMotivo, nrSenhaPainel, dsEstoque, dsFinanceiro, dsOrigens, dsComplemento FROM DiarioEmissao ";

LinhaDiario lerLinha(const db::Query& q) {
  LinhaDiario l;
  l.id = q.int64(QStringLiteral("cdDiario"));
  l.modelo = q.text(QStringLiteral("dsModelo"));
  l.serie = q.text(QStringLiteral("dsSerie"));
  l.numero = q.text(QStringLiteral("nrNota"));
  l.tpAmb = q.integer(QStringLiteral("tpAmb"));
  l.modoEmissao = q.integer(QStringLiteral("nrModoEmissao"));
  // A text outside kEstados reads as Enviando, so aceita() is false for it. pendentes returns such
  // a row too, because its NOT IN list does not name the text.
  l.estado = estadoDoTexto(q.text(QStringLiteral("dsEstado"))).value_or(EstadoDiario::Enviando);
  l.chave = q.text(QStringLiteral("nrChave"));
  l.cdPessoa = q.integer(QStringLiteral("cdPessoa"));
  l.status = q.text(QStringLiteral("dsStatus"));
  l.xmlAssinado = q.text(QStringLiteral("xmlAssinado"));
  l.xmlAutorizado = q.text(QStringLiteral("xmlAutorizado"));
  l.protocolo = q.text(QStringLiteral("nrProtocolo"));
  l.motivo = q.text(QStringLiteral("dsMotivo"));
  l.senhaPainel = q.integer(QStringLiteral("nrSenhaPainel"));
  l.estoque = q.text(QStringLiteral("dsEstoque"));
  l.financeiro = q.text(QStringLiteral("dsFinanceiro"));
  l.origens = q.text(QStringLiteral("dsOrigens"));
  l.complemento = q.text(QStringLiteral("dsComplemento"));
  return l;
}

// Runs the query itself, so the caller must have bound every placeholder first. No rows gives an
// empty vector.
std::vector<LinhaDiario> lerTodas(db::Query& q) {
  std::vector<LinhaDiario> r;
  q.exec();
  while (q.next()) r.push_back(lerLinha(q));
  return r;
}

// Call it after exec and before commit: the throw then skips the commit, and an id that matches no
// row is reported instead of passing as a successful change of state.
void exigirUma(const db::Query& q, qint64 id) {
  if (q.rowsAffected() != 1) throw db::DbError(QStringLiteral("Linha %1 do diário de emissão não encontrada").arg(id));
}

}  // namespace

// The empty result is only for a value outside the table; each enumerator has its entry.
QString textoDoEstado(EstadoDiario estado) {
  for (const NomeEstado& n : kEstados)
    if (n.estado == estado) return QString::fromLatin1(n.texto);
  return QString();
}

// The comparison is exact and case-sensitive: "gravado" is found, "Gravado" gives nullopt.
std::optional<EstadoDiario> estadoDoTexto(const QString& texto) {
  for (const NomeEstado& n : kEstados)
    if (texto == QLatin1String(n.texto)) return n.estado;
  return std::nullopt;
}

// Host name cut to 60 characters, a bar and the 40 hex digits of the folder path's SHA-1: at most
// 101 characters whatever the length of the path. Renaming the computer or moving the program
// folder gives another value, and pendentes and aInutilizar then no longer return the rows written
// under the old one.
QString DiarioEmissao::estacaoDaPasta(const QString& pastaDoPrograma) {
  const QByteArray pasta = QDir(pastaDoPrograma).absolutePath().toUtf8();
  return (QSysInfo::machineHostName().left(60) + QLatin1Char('|') +
          QString::fromLatin1(QCryptographicHash::hash(pasta, QCryptographicHash::Sha1).toHex().left(40)));
}

// Opens no transaction of its own, so that the row and the counter change stand or fall together.
// The returned cdDiario is the id the later state changes need.
qint64 DiarioEmissao::reservar(const QString& modelo, const QString& serie, const QString& numero, int tpAmb,
                               int modoEmissao, int senhaPainel) {
  db::Query q(m_c, QStringLiteral("INSERT INTO DiarioEmissao (dsEstacao, dsModelo, dsSerie, nrNota, tpAmb, nrModoEmissao, "
                                  "dsEstado, dtCriacao, dtAlteracao, nrSenhaPainel) VALUES (:estacao, :modelo, :serie, "
                                  ":numero, :amb, :modo, :estado, :agora, :agora2, :senha)"));
  q.bind(QStringLiteral("modo"), modoEmissao).bind(QStringLiteral("senha"), senhaPainel);
  // Read once, so a new row has the same creation and change time; later writes move only
  // dtAlteracao.
  const QDateTime agora = QDateTime::currentDateTime();
  q.bind(QStringLiteral("estacao"), m_estacao).bind(QStringLiteral("modelo"), modelo).bind(QStringLiteral("serie"), serie);
  q.bind(QStringLiteral("numero"), numero).bind(QStringLiteral("amb"), tpAmb);
  q.bind(QStringLiteral("estado"), textoDoEstado(EstadoDiario::Reservado));
  q.bind(QStringLiteral("agora"), agora).bind(QStringLiteral("agora2"), agora);
  return q.insertReturningId(QStringLiteral("cdDiario"));
}

// Common write of enviando and contingencia. It replaces every column it names, so a second call
// with an empty estoque, financeiro or origens erases what the first one kept; only complemento
// can be left untouched. The earlier state of the row is not checked.
void DiarioEmissao::gravarEnviada(qint64 id, EstadoDiario estado, const QString& chave, const QString& xml, int cdPessoa,
                                  const QString& status, const QString& estoque, const QString& financeiro,
                                  const QString& origens, const std::optional<QString>& complemento) {
  db::Transaction tx(m_c, db::Lock::Write);
  // %1 becomes the dsComplemento assignment or nothing. The placeholder exists only when a
  // complement was given, so the bind below must follow the same condition.
  db::Query q(m_c, QStringLiteral("UPDATE DiarioEmissao SET dsEstado = :estado, nrChave = :chave, xmlAssinado = :xml, "
                                  "cdPessoa = :pessoa, dsStatus = :status, dsEstoque = :estoque, dsFinanceiro = :financeiro, dsOrigens = :origens, dtAlteracao = :agora%1 WHERE cdDiario = :id")
                       .arg(complemento ? QStringLiteral(", dsComplemento = :complemento") : QString()));
  // Three cases: nullopt leaves the column as it is, an empty text sets it to NULL, and other text
  // is stored.
  if (complemento && complemento->isEmpty()) q.bind(QStringLiteral("complemento"), db::NullOf::Text);
  else if (complemento) q.bind(QStringLiteral("complemento"), *complemento);
  q.bind(QStringLiteral("estado"), textoDoEstado(estado)).bind(QStringLiteral("chave"), chave);
  // Nothing kept is written as NULL, the same value marcar uses when it drops these columns.
  if (estoque.isEmpty()) q.bind(QStringLiteral("estoque"), db::NullOf::Text);
  else q.bind(QStringLiteral("estoque"), estoque);
  if (financeiro.isEmpty()) q.bind(QStringLiteral("financeiro"), db::NullOf::Text);
  else q.bind(QStringLiteral("financeiro"), financeiro);
  if (origens.isEmpty()) q.bind(QStringLiteral("origens"), db::NullOf::Text);
  else q.bind(QStringLiteral("origens"), origens);
  q.bind(QStringLiteral("xml"), xml).bind(QStringLiteral("pessoa"), cdPessoa).bind(QStringLiteral("status"), status);
  // qint64 and std::int64_t can be different types of the same width on some platforms, hence the
  // cast before binding.
  q.bind(QStringLiteral("agora"), QDateTime::currentDateTime()).bind(QStringLiteral("id"), static_cast<std::int64_t>(id)).exec();
  exigirUma(q, id);
  tx.commit();
}

void DiarioEmissao::enviando(qint64 id, const QString& chave, const QString& xml, int cdPessoa, const QString& status,
                             const QString& estoque, const QString& financeiro, const QString& origens,
                             const std::optional<QString>& complemento) {
  gravarEnviada(id, EstadoDiario::Enviando, chave, xml, cdPessoa, status, estoque, financeiro, origens, complemento);
}

// Differs from enviando only in the state stored. pendentes returns rows in either state.
void DiarioEmissao::contingencia(qint64 id, const QString& chave, const QString& xml, int cdPessoa, const QString& status,
                                 const QString& estoque, const QString& financeiro, const QString& origens,
                                 const std::optional<QString>& complemento) {
  gravarEnviada(id, EstadoDiario::Contingencia, chave, xml, cdPessoa, status, estoque, financeiro, origens, complemento);
}

// Leaves the signed XML and the kept stock, receivables and links in place, because completar
// still has to read them. A denied note keeps them as well; completar is what declines to apply
// its stock, receivables and links.
void DiarioEmissao::aceitar(qint64 id, bool denegada, const QString& chave, const QString& protocolo,
                            const QString& xmlAutorizado) {
  db::Transaction tx(m_c, db::Lock::Write);
  db::Query q(m_c, QStringLiteral("UPDATE DiarioEmissao SET dsEstado = :estado, nrChave = :chave, nrProtocolo = :protocolo, "
                                  "xmlAutorizado = :xml, dtAlteracao = :agora WHERE cdDiario = :id"));
  q.bind(QStringLiteral("estado"), textoDoEstado(denegada ? EstadoDiario::Denegado : EstadoDiario::Autorizado));
  q.bind(QStringLiteral("chave"), chave).bind(QStringLiteral("protocolo"), protocolo).bind(QStringLiteral("xml"), xmlAutorizado);
  q.bind(QStringLiteral("agora"), QDateTime::currentDateTime()).bind(QStringLiteral("id"), static_cast<std::int64_t>(id)).exec();
  exigirUma(q, id);
  tx.commit();
}

// Sets any state without checking the one before. The reason is always replaced, so a call without
// motivo clears an earlier one.
void DiarioEmissao::marcar(qint64 id, EstadoDiario estado, const QString& motivo) {
  db::Transaction tx(m_c, db::Lock::Write);
  // A number whose note does not stand at the authority drops the stock and receivables kept for it.
  const bool semNota = estado == EstadoDiario::Rejeitado || estado == EstadoDiario::Inutilizar || estado == EstadoDiario::Inutilizado;
  // The clearing goes in the same UPDATE as the state, so no row is left rejected or voided with
  // stock still kept. Other states, such as Gravado, leave the four columns alone.
  db::Query q(m_c, QStringLiteral("UPDATE DiarioEmissao SET dsEstado = :estado, dsMotivo = :motivo, dtAlteracao = :agora%1 "
                                  "WHERE cdDiario = :id").arg(semNota ? QStringLiteral(", dsEstoque = NULL, dsFinanceiro = NULL, dsOrigens = NULL, dsComplemento = NULL") : QString()));
  // Only the first 255 characters are kept: an answer of 300 loses its last 45 instead of going
  // whole to the column.
  q.bind(QStringLiteral("estado"), textoDoEstado(estado)).bind(QStringLiteral("motivo"), motivo.left(255));
  q.bind(QStringLiteral("agora"), QDateTime::currentDateTime()).bind(QStringLiteral("id"), static_cast<std::int64_t>(id)).exec();
  exigirUma(q, id);
  tx.commit();
}

// Looks up by id alone, so it also returns another workstation's row; nullopt when there is none.
std::optional<LinhaDiario> DiarioEmissao::linha(qint64 id) const {
  db::Query q(m_c, QString::fromLatin1(kColunas) + QStringLiteral("WHERE cdDiario = :id"));
  q.bind(QStringLiteral("id"), static_cast<std::int64_t>(id)).exec();
  if (!q.next()) return std::nullopt;
  return lerLinha(q);
}

// The filter names the states to leave out, so reservado, enviando, autorizado, denegado and
// contingencia come back. A state added to the enum would be returned here too until it is put in
// the list.
std::vector<LinhaDiario> DiarioEmissao::pendentes() const {
  db::Query q(m_c, QString::fromLatin1(kColunas) +
                       QStringLiteral("WHERE dsEstacao = :estacao AND dsEstado NOT IN ('gravado', 'rejeitado', 'inutilizar', 'inutilizado') "
                                      "ORDER BY cdDiario"));
  q.bind(QStringLiteral("estacao"), m_estacao);
  return lerTodas(q);
}

// pendentes leaves this state out, so a row is in one of the two lists at most.
std::vector<LinhaDiario> DiarioEmissao::aInutilizar() const {
  db::Query q(m_c, QString::fromLatin1(kColunas) +
                       QStringLiteral("WHERE dsEstacao = :estacao AND dsEstado = 'inutilizar' ORDER BY cdDiario"));
  q.bind(QStringLiteral("estacao"), m_estacao);
  return lerTodas(q);
}

// Filters by neither workstation nor tpAmb, so the caller may get several rows and has to look at
// those fields itself.
std::vector<LinhaDiario> DiarioEmissao::doNumero(const QString& modelo, const QString& serie, const QString& numero) const {
  db::Query q(m_c, QString::fromLatin1(kColunas) +
                       QStringLiteral("WHERE dsModelo = :modelo AND dsSerie = :serie AND nrNota = :numero ORDER BY cdDiario"));
  q.bind(QStringLiteral("modelo"), modelo).bind(QStringLiteral("serie"), serie).bind(QStringLiteral("numero"), numero);
  return lerTodas(q);
}

namespace {

// Returns the text between the first exact "<tag>" and the next "<". For "<cProd>123</cProd>" i is
// 0, inicio 0 + 5 + 2 = 7 and fim 10, giving "123". A tag with attributes is not matched, entities
// stay as written, and a missing or unclosed tag gives an empty string. For a field that repeats,
// such as an item's, pass only the slice that holds it.
QString campoXml(const QString& xml, const QString& tag) {
  const qsizetype i = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
  if (i < 0) return QString();
  const qsizetype inicio = i + tag.size() + 2;
  const qsizetype fim = xml.indexOf(QLatin1Char('<'), inicio);
  return fim < 0 ? QString() : xml.mid(inicio, fim - inicio);
}

}  // namespace

// Test and decrement are one UPDATE, so no other draw can slip in between. With the counter at
// 120, giving back 120 makes it 119 and returns true; if 121 has been drawn meanwhile, no row
// matches, the counter stays and the result is false.
bool RegistrosDiario::devolverNumero(const LinhaDiario& l) {
  const bool nfc = l.modelo == QLatin1String("65");
  // The counter the number was drawn from: the series' for an NFC-e; for an NF-e the note counter, but a row
  // of SVC-AN's former series 900, written by an earlier version, drew from SVC-AN's own.
  const bool serieSvcAntiga = !nfc && l.modoEmissao == 6 && l.serie.toInt() == 900;
  db::Query q(m_c, nfc              ? QStringLiteral("UPDATE SequencialNFC SET nrNFC = nrNFC - 1 WHERE nrSerie = :serie AND nrNFC = :numero")
                   : serieSvcAntiga ? QStringLiteral("UPDATE Sequencial SET nrNotaSCAN = nrNotaSCAN - 1 WHERE cdCodigo = 1 AND nrNotaSCAN = :numero")
                                    : QStringLiteral("UPDATE Sequencial SET nrNota = nrNota - 1 WHERE cdCodigo = 1 AND nrNota = :numero"));
  // Only the NFC-e statement has a :serie placeholder; the other two counters sit in the single
  // row cdCodigo = 1.
  if (nfc) q.bind(QStringLiteral("serie"), l.serie);
  q.bind(QStringLiteral("numero"), static_cast<std::int64_t>(l.numero.toLongLong())).exec();
  const bool devolvido = q.rowsAffected() == 1;
  // The ticket is tried whether or not the number went back, under the same condition of still
  // being the last one. Its outcome is not part of the result: when a later ticket exists, this
  // one simply stays used.
  if (nfc && l.senhaPainel > 0) {
    db::Query s(m_c, QStringLiteral("UPDATE Sequencial SET nrNotaD1 = nrNotaD1 - 1 WHERE cdCodigo = 1 AND nrNotaD1 = :senha"));
    s.bind(QStringLiteral("senha"), l.senhaPainel).exec();
  }
  return devolvido;
}

// Finding no header is not an error, since a row may be settled before one was written.
void RegistrosDiario::excluirCabecalho(const LinhaDiario& l) {
  // The key too: a number the authority holds under another key may have that note's header as well.
  db::Query q(m_c, QStringLiteral("DELETE FROM Lancto WHERE dsLancamento = :numero AND cdPessoa = :pessoa AND dsStatus = :status "
                                  "AND (NRCHVACESSO = :chave OR NRCHVACESSO IS NULL OR NRCHVACESSO = '')"));
  q.bind(QStringLiteral("numero"), l.numero).bind(QStringLiteral("pessoa"), l.cdPessoa).bind(QStringLiteral("status"), l.status);
  q.bind(QStringLiteral("chave"), l.chave).exec();
}

// All writes share one transaction, so a failure part way leaves no item rows behind and the next
// call can do the whole work again. Read origensGravadas and compostosGravados only after a normal
// return, as both are set before the commit.
Completado RegistrosDiario::completar(const LinhaDiario& l) {
  const bool denegada = l.estado == EstadoDiario::Denegado;
  // No protocol means the authority has not answered yet, as for a note kept off-line. The header
  // is then left alone and the XML row is only inserted if missing.
  const bool semResposta = l.protocolo.isEmpty();
  // Before an authorised document exists the signed one serves, both for the stored file and for
  // the fields read from it.
  const QString xml = l.xmlAutorizado.isEmpty() ? l.xmlAssinado : l.xmlAutorizado;
  // The same situation goes into the header and the XML row, so the two agree.
  const int sit = denegada ? 4 : 0;
  db::Transaction tx(m_c, db::Lock::Write);
  if (!semResposta) {
    // The number of headers changed is not checked: a missing header does not stop the rest.
    QString sql = QStringLiteral("UPDATE Lancto SET NRCOD_SIT = :sit, NRPROTOCOLO = :protocolo, NRCHVACESSO = :chave");
    if (denegada) sql += QStringLiteral(", DSCANCELADO = 'S', DSOBS = 'Nota fiscal denegada'");
    db::Query u(m_c, sql + QStringLiteral(" WHERE dsLancamento = :numero AND cdPessoa = :pessoa AND dsStatus = :status"));
    u.bind(QStringLiteral("sit"), sit).bind(QStringLiteral("protocolo"), l.protocolo).bind(QStringLiteral("chave"), l.chave);
    u.bind(QStringLiteral("numero"), l.numero).bind(QStringLiteral("pessoa"), l.cdPessoa).bind(QStringLiteral("status"), l.status);
    u.exec();
  }
  // Shared by the count and the UPDATE so both speak of the same rows. Each statement using it
  // must bind these four placeholders.
  const QString filtro = QStringLiteral(" WHERE dsLancamento = :numero AND cdPessoa = :pessoa AND dsStatus = :status AND dsModelo = :modelo");
  db::Query existe(m_c, QStringLiteral("SELECT COUNT(*) FROM xml_emitidos") + filtro);
  existe.bind(QStringLiteral("numero"), l.numero).bind(QStringLiteral("pessoa"), l.cdPessoa);
  existe.bind(QStringLiteral("status"), l.status).bind(QStringLiteral("modelo"), l.modelo);
  // This check lets completar run again for a note: first without a protocol, which inserts the
  // row, and later with one, which updates it instead of adding a second.
  if (existe.scalar().toInt() > 0) {
    if (!semResposta) {
      // Kept as pending before: the protocol and the authorised document now.
      db::Query u(m_c, QStringLiteral("UPDATE xml_emitidos SET nrProtocolo = :protocolo, chaveacesso = :chave, nrCod_Sit = :sit, "
                                      "arquivo = :xml") + filtro);
      u.bind(QStringLiteral("protocolo"), l.protocolo).bind(QStringLiteral("chave"), l.chave).bind(QStringLiteral("sit"), sit);
      u.bind(QStringLiteral("xml"), xml).bind(QStringLiteral("numero"), l.numero).bind(QStringLiteral("pessoa"), l.cdPessoa);
      u.bind(QStringLiteral("status"), l.status).bind(QStringLiteral("modelo"), l.modelo).exec();
    }
  } else {
    db::Query i(m_c, QStringLiteral("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, dtemissao, chaveacesso, "
                                    "nrProtocolo, nrCod_Sit, valor, arquivo, tpEmissao) VALUES (:numero, :pessoa, :status, "
                                    ":modelo, :emissao, :chave, :protocolo, :sit, :valor, :xml, :tpEmis)"));
    i.bind(QStringLiteral("numero"), l.numero).bind(QStringLiteral("pessoa"), l.cdPessoa).bind(QStringLiteral("status"), l.status);
    i.bind(QStringLiteral("modelo"), l.modelo);
    // The day is read in the offset the document states, so a note issued at 23:30 with -03:00
    // keeps its own day and not the next one of UTC. Today stands in when dhEmi is missing or
    // unreadable.
    const QDateTime emissao = QDateTime::fromString(campoXml(xml, QStringLiteral("dhEmi")), Qt::ISODate);
    i.bind(QStringLiteral("emissao"), emissao.isValid() ? emissao.date() : QDate::currentDate());
    i.bind(QStringLiteral("chave"), l.chave);
    // NULL marks the row as still without an answer until a later call brings the protocol.
    if (semResposta) i.bind(QStringLiteral("protocolo"), db::NullOf::Text);
    else i.bind(QStringLiteral("protocolo"), l.protocolo);
    i.bind(QStringLiteral("sit"), sit);
    // A missing or unreadable total is stored as a default Currency rather than stopping the
    // recovery.
    i.bind(QStringLiteral("valor"), Currency::fromXml(campoXml(xml, QStringLiteral("vNF"))).value_or(Currency()));
    i.bind(QStringLiteral("xml"), xml).bind(QStringLiteral("tpEmis"), campoXml(xml, QStringLiteral("tpEmis")).toInt()).exec();
  }
  // Item rows are the sign that the sale was already written, by phase 2 or by an earlier
  // completar. This must be counted before gravarItensDaNota inserts any; otherwise the stock and
  // receivables would be skipped on the first run, and without the check they would be applied
  // again on the second.
  db::Query itens(m_c, QStringLiteral("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = :numero AND cdPessoa = :pessoa AND dsStatus = :status"));
  itens.bind(QStringLiteral("numero"), l.numero).bind(QStringLiteral("pessoa"), l.cdPessoa).bind(QStringLiteral("status"), l.status);
  const bool fase2 = itens.scalar().toInt() > 0;
  itens.finish();
  // gravarItensDaNota is not called when item rows exist, so without this reset the answer for the
  // previous note would remain.
  m_compostos = false;
  // The value tells only whether stock moved; the item rows are inserted even when it is false.
  const bool estoque = !fase2 && gravarItensDaNota(l, xml);
  bool financeiro = !fase2 && gravarFinanceiroDaNota(l);
  // The links the row kept, none for a denied note (phase 2 writes none); re-pointing the imported
  // instalments is the receivables of such a sale.
  const std::optional<OrigensDaNota> origens =
      fase2 || l.estado == EstadoDiario::Denegado ? std::nullopt : origensDoTexto(l.origens);
  // Links that name another number are not written, and the flag goes back to false for this note.
  m_origens = origens && origens->nota == l.numero;
  if (m_origens) {
    gravarOrigens(m_c, *origens);
    // Re-pointed instalments count as receivables even when gravarFinanceiroDaNota wrote none, so
    // such a sale is reported with Financeiro.
    financeiro = financeiro || origens->repontamento;
  }
  // Skipped with the items when phase 2 had written the sale, but called for a denied note as
  // well.
  if (!fase2) gravarComplementoDaNota(m_c, l);
  tx.commit();
  // Fase2 is also the answer to a repeated call that finds the item rows of the first. Fiscal
  // means neither stock nor receivables were applied.
  if (fase2) return Completado::Fase2;
  if (estoque) return financeiro ? Completado::EstoqueEFinanceiro : Completado::Estoque;
  return financeiro ? Completado::Financeiro : Completado::Fiscal;
}

bool RegistrosDiario::chaveGravada(const QString& chave) {
  // Headers can hold an empty key, as excluirCabecalho's filter shows, so searching for one would
  // report notes that have nothing to do with it.
  if (chave.isEmpty()) return false;
  db::Query q(m_c, QStringLiteral("SELECT (SELECT COUNT(*) FROM xml_emitidos WHERE chaveacesso = :chave) + "
                                  "(SELECT COUNT(*) FROM Lancto WHERE NRCHVACESSO = :chave2)"));
  q.bind(QStringLiteral("chave"), chave).bind(QStringLiteral("chave2"), chave);
  return q.scalar().toInt() > 0;
}

// The note's items as the fiscal record needs them, from its det groups. The stock the row kept (one entry per
// det, in order) gives each row its stock flag and is moved with them; without it (or for a denied note, whose
// stock phase 2 does not move) no stock moves (fl_Estoque 0).
bool RegistrosDiario::gravarItensDaNota(const LinhaDiario& l, const QString& xml) {
  std::vector<QString> dets;
  // The space after "<det" keeps other tags that begin alike, such as "<detPag>", out of the list.
  for (qsizetype i = xml.indexOf(QLatin1String("<det ")); i >= 0; i = xml.indexOf(QLatin1String("<det "), i + 1)) {
    const qsizetype fim = xml.indexOf(QLatin1String("</det>"), i);
    // An item group without its end stops the scan, and the groups already found are still used.
    if (fim < 0) break;
    dets.push_back(xml.mid(i, fim - i));
  }
  // The full form names its number: another number's is not this note's.
  const std::optional<EstoqueDaNota> completo = estoqueDaNotaDoTexto(l.estoque);
  // Only the object form carries a number. For the bare array completo is empty, and the count and
  // products compared below are the only check.
  const bool outraNota = completo && completo->nota != l.numero;
  std::vector<EstoqueDoItem> estoque =
      l.estado == EstadoDiario::Denegado || outraNota ? std::vector<EstoqueDoItem>() : estoqueDoTexto(l.estoque);
  // Kept for these very items (same count, same products in order), or not used at all.
  bool mover = !estoque.empty() && estoque.size() == dets.size();
  // One difference turns the whole movement off: with products 10 and 20 in the note and 10 and 30
  // kept, the loop stops at the second and nothing moves, not even 10.
  for (size_t k = 0; mover && k < dets.size(); ++k) mover = campoXml(dets[k], QStringLiteral("cProd")).toInt() == estoque[k].codigo;
  db::Query q(m_c, QStringLiteral("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, nrNumeroItem, cdProduto, nrQtd, "
                                  "vlUnitario, vlUnitario_Desc, dsCfop, fl_Estoque) VALUES (:numero, :pessoa, :status, "
                                  ":item, :produto, :qtd, :unitario, :unitario2, :cfop, :estoque)"));
  for (size_t k = 0; k < dets.size(); ++k) {
    const QString& det = dets[k];
    // The item number comes from the group's attribute, not from its position; 0 when there is
    // none.
    const QRegularExpressionMatch n = QRegularExpression(QStringLiteral("nItem=\"([0-9]+)\"")).match(det);
    q.bind(QStringLiteral("numero"), l.numero).bind(QStringLiteral("pessoa"), l.cdPessoa).bind(QStringLiteral("status"), l.status);
    q.bind(QStringLiteral("item"), n.hasMatch() ? n.captured(1).toInt() : 0);
    q.bind(QStringLiteral("produto"), campoXml(det, QStringLiteral("cProd")).toInt());
    q.bind(QStringLiteral("qtd"), campoXml(det, QStringLiteral("qCom")).toDouble());
    const double unitario = campoXml(det, QStringLiteral("vUnCom")).toDouble();
    // The XML gives one unit price, so both price columns get it.
    q.bind(QStringLiteral("unitario"), unitario).bind(QStringLiteral("unitario2"), unitario);
    q.bind(QStringLiteral("cfop"), campoXml(det, QStringLiteral("CFOP")));
    // mover guarantees equal sizes, which is what makes estoque[k] valid here. The loop relies on
    // note order, so the list must not be sorted before it.
    q.bind(QStringLiteral("estoque"), mover ? estoque[k].tipo : 0).exec();
  }
  // Composite components and the note's own data exist only in the object form. The bare array
  // moves its items alone, through moverEstoqueDosItens.
  m_compostos = mover && completo;
  if (m_compostos) gravarEstoqueDaNota(m_c, *completo);
  else if (mover) moverEstoqueDosItens(m_c, estoque);
  return mover;
}

// The receivables the row kept, as phase 2 would have written them; none for a denied note (phase 2 writes
// none), nor when they are not this sale's rows.
bool RegistrosDiario::gravarFinanceiroDaNota(const LinhaDiario& l) {
  if (l.estado == EstadoDiario::Denegado) return false;
  const std::optional<FinanceiroDaNota> f = financeiroDoTexto(l.financeiro);
  // Returns before writing anything, and completar then reports receivables only if the links
  // re-point instalments.
  if (!f || !f->daNota(l.numero)) return false;
  gravarFinanceiro(m_c, *f);
  return true;
}
