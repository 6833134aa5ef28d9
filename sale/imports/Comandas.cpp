/*
 * Closes the comandas of a paid pre-sale, takes a merged sale apart again and releases a comanda
 * by hand at the turnstile. A Comanda row points to its own pre-sale by nrOrcamento and, once
 * merged, to the merged one by orcamentoPrincipal; that second link is how a merge is recognised
 * and undone. Whether a table is in use is worked out from the comandas still open on it, so
 * Comanda is updated before the tables are looked at.
 */
#include "sale/imports/Comandas.h"

#include "domain/neg/Catraca.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

namespace {

// For statements with a single placeholder. An int variant is bound as a number and anything else
// as text; the calls here pass their numbers as text.
void executar(db::Connection& c, const QString& sql, const QString& nome, const QVariant& valor) {
  db::Query q(c, sql);
  if (valor.typeId() == QMetaType::Int) q.bind(nome, valor.toInt());
  else q.bind(nome, valor.toString());
  q.exec();
}

}  // namespace

// Comanda is joined to Orcamento because the table is read from the pre-sale. One row is enough
// for a yes.
bool Comandas::mesaComComandaAberta(const QString& mesa) {
  db::Query q(m_c, QStringLiteral("SELECT C.nrOrcamento FROM Comanda C INNER JOIN Orcamento O ON C.nrOrcamento = "
                                  "O.nrOrcamento WHERE O.cdMesa = :cdMesa AND C.finalizada = 0"));
  q.bind(QStringLiteral("cdMesa"), mesa);
  return q.scalar().isValid();
}

// Opens no transaction of its own, so its updates stand or fall with the caller's. With an empty
// `mesas` the comandas are closed, but neither mesa nor andamentoPedido is touched.
void Comandas::finalizaComanda_e_AbreMesa(int nrOrcamento, const std::vector<int>& mesas, bool abrirMesa,
                                          const QDateTime& agora) {
  const QString nr = QString::number(nrOrcamento);
  if (!m_pasta.isEmpty()) {
    db::Query q(m_c, QStringLiteral("SELECT nrComanda FROM Comanda WHERE nrOrcamento = :nrOrcamento"));
    q.bind(QStringLiteral("nrOrcamento"), nr).exec();
    while (q.next()) {
      // The try sits inside the loop so that one comanda the turnstile fails on does not keep the
      // next ones from being released.
      try {
        m_catraca.liberarComanda(q.integer(QStringLiteral("nrComanda")), m_pasta);
      } catch (const std::exception&) {
        // The turnstile never stops the closing of a sale.
      }
    }
  }
  // Has to come before the table loop: mesaComComandaAberta() counts rows with finalizada = 0, and
  // this pre-sale's own comandas would otherwise keep their table in use.
  executar(m_c, QStringLiteral("UPDATE Comanda SET finalizada = 1 WHERE nrOrcamento = :nrOrcamento"),
           QStringLiteral("nrOrcamento"), nr);
  db::Query o(m_c, QStringLiteral("SELECT cdMesa, entregaFutura FROM Orcamento WHERE nrOrcamento = :nrOrcamento"));
  o.bind(QStringLiteral("nrOrcamento"), nr).exec();
  // A pre-sale that is not found counts as an ordinary one, not as a future delivery.
  const bool futura = o.next() && o.integer(QStringLiteral("entregaFutura")) != 0;
  o.finish();
  for (const int mesa : mesas) {
    if (mesa < 1) {
      db::Query a(m_c, QStringLiteral("UPDATE andamentoPedido SET dsStatus = :status, dtFinalizacao = :dtFinalizacao, "
                                      "hrChegada = :hrChegada WHERE nrOrcamento = :nrOrcamento"));
      a.bind(QStringLiteral("status"), futura ? QStringLiteral("A") : QStringLiteral("F"))
          .bind(QStringLiteral("dtFinalizacao"), futura ? QDateTime() : agora);
      // A future delivery stays open, without its finishing date and arrival time.
      if (futura) a.bind(QStringLiteral("hrChegada"), db::NullOf::Text);
      else a.bind(QStringLiteral("hrChegada"), agora.time().toString(QStringLiteral("hh:mm:ss")));
      a.bind(QStringLiteral("nrOrcamento"), nr).exec();
      continue;
    }
    const QString cdMesa = QString::number(mesa);
    // With two pre-sales open on table 7, closing the first leaves the table in use and closing
    // the second frees it, provided abrirMesa is set.
    if (!mesaComComandaAberta(cdMesa) && abrirMesa)
      executar(m_c, QStringLiteral("UPDATE mesa SET emuso = 0 WHERE cdMesa = :cdMesa"), QStringLiteral("cdMesa"), cdMesa);
    // With a table only the finishing date is written; status and arrival time stay as they are.
    db::Query d(m_c, QStringLiteral("UPDATE andamentoPedido SET dtFinalizacao = :data WHERE nrOrcamento = :nrOrcamento"));
    d.bind(QStringLiteral("data"), agora).bind(QStringLiteral("nrOrcamento"), nr).exec();
  }
}

// Expects an open transaction, which CancelaVendaCartaoComanda() provides; a failure halfway would
// otherwise leave the merge partly undone.
void Comandas::desfazerJuncao(const QString& principal) {
  // The source pre-sales are read into memory first, because the loop below issues its own
  // statements and the closing UPDATE erases the link that finds them.
  std::vector<QString> juntadas;
  {
    db::Query q(m_c, QStringLiteral("SELECT nrOrcamento FROM Comanda WHERE orcamentoPrincipal = :p"));
    q.bind(QStringLiteral("p"), principal).exec();
    while (q.next()) juntadas.push_back(q.text(QStringLiteral("nrOrcamento")));
  }
  executar(m_c, QStringLiteral("DELETE FROM Orcamento WHERE nrOrcamento = :nr"), QStringLiteral("nr"), principal);
  executar(m_c, QStringLiteral("DELETE FROM iteAcompanhamento WHERE nrOrcamento = :nr"), QStringLiteral("nr"), principal);
  // Reopens the comandas but keeps the link for now: the loop's mesaComComandaAberta() must
  // already see them as open to mark their tables in use again.
  executar(m_c, QStringLiteral("UPDATE Comanda SET finalizada = 0 WHERE orcamentoPrincipal = :p"), QStringLiteral("p"),
           principal);
  for (const QString& nr : juntadas) {
    executar(m_c, QStringLiteral("UPDATE Orcamento SET dsImpresso = 'N' WHERE nrOrcamento = :nr"), QStringLiteral("nr"), nr);
    db::Query m(m_c, QStringLiteral("SELECT cdMesa FROM Orcamento WHERE nrOrcamento = :nr"));
    m.bind(QStringLiteral("nr"), nr).exec();
    const QString mesa = m.next() ? m.text(QStringLiteral("cdMesa")) : QString();
    m.finish();
    if (!mesa.isEmpty() && mesaComComandaAberta(mesa))
      executar(m_c, QStringLiteral("UPDATE mesa SET emuso = 1 WHERE cdMesa = :cdMesa"), QStringLiteral("cdMesa"), mesa);
  }
  // Cuts the link last. A second cancellation of the same number then finds nothing merged and
  // takes the simple branch.
  executar(m_c, QStringLiteral("UPDATE Comanda SET orcamentoPrincipal = NULL, finalizada = 0 WHERE orcamentoPrincipal = :p"),
           QStringLiteral("p"), principal);
  executar(m_c, QStringLiteral("DELETE FROM andamentoPedido WHERE nrOrcamento = :nr"), QStringLiteral("nr"), principal);
}

// A comanda pointing to this number as its main pre-sale means it came from a merge, which is
// taken apart; otherwise only the pre-sale's own marks are reset.
bool Comandas::CancelaVendaCartaoComanda(int nrOrcamento, bool janelaComandaVisivel) {
  const QString nr = QString::number(nrOrcamento);
  try {
    db::Transaction t(m_c, db::Lock::Write);
    db::Query q(m_c, QStringLiteral("SELECT nrOrcamento FROM Comanda WHERE orcamentoPrincipal = :p"));
    q.bind(QStringLiteral("p"), nr);
    const bool juntadas = q.scalar().isValid();
    if (!juntadas) {
      // A null nrObjeto fails the comparison and gives 'N'. COALESCE is needed because NULL <> 'S'
      // is not true in SQL, and a pre-sale with a null mark would be skipped; one already marked
      // 'S' is left alone.
      executar(m_c, QStringLiteral("UPDATE Orcamento SET dsImpresso = CASE WHEN nrObjeto > 0 THEN 'A' ELSE 'N' END "
                                   "WHERE nrOrcamento = :nr AND COALESCE(dsImpresso, '') <> 'S'"),
               QStringLiteral("nr"), nr);
      if (janelaComandaVisivel)
        executar(m_c, QStringLiteral("UPDATE Comanda SET orcamentoPrincipal = NULL, finalizada = 0 WHERE nrOrcamento = :nr"),
                 QStringLiteral("nr"), nr);
    } else {
      desfazerJuncao(nr);
    }
    t.commit();
    return true;
  } catch (const std::exception&) {
    // The exception leaves the block before commit(), so the transaction ends without its changes
    // and the caller learns of it only by the false.
    return false;
  }
}

void Comandas::desbloquearComanda() {
  if (m_pasta.isEmpty()) {
    ui::warning(QStringLiteral("Não existe catraca configurada no sistema."), ui::captions::aviso());
    return;
  }
  const auto r = ui::inputQuery(QStringLiteral("Liberação de comanda para saída pela catraca."),
                                QStringLiteral("Número da comanda:"));
  bool ok = false;
  // A dismissed prompt, an empty text and a non-numeric one all end with ok false, and the method
  // leaves without a message.
  const int numero = r ? r->trimmed().toInt(&ok) : 0;
  if (!ok || numero <= 0) return;
  try {
    // Unlike the closing of a sale, where a turnstile error is swallowed, the release is the whole
    // purpose here and its failure is shown.
    m_catraca.liberarComanda(numero, m_pasta);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::atencao());
    return;
  }
  ui::information(QStringLiteral("Saída liberada."), ui::captions::aviso());
}
