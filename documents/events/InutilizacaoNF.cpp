/*
 * Voids a range of unused document numbers at the tax authority and records each number in the
 * books. InutilizarNF serves the window: it journals the request, sends it, stores the answer and
 * then writes the books. concluirInutilizacaoDoDiario resumes from the journal row whatever was
 * interrupted, and inutilizarSemJanela does the sending and writing without journal, audit or
 * messages. All three end in gravarInutilizacao, which handles the numbers one by one inside a
 * single transaction.
 */
#include "documents/events/InutilizacaoNF.h"

#include "platform/helpers/RotinasTexto.h"

#include <QJsonObject>

#include "documents/events/DesfazerCancelamento.h"
#include "domain/neg/Auditoria.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

namespace {

using Q = QString;

// The codes that void the range: 102 voided; 256 and 563 already voided, recorded all the same.
bool inutilizada(int cStat) { return cStat == 102 || cStat == 256 || cStat == 563; }

// Leaves one number marked with situation code 5. A number with no launch gets new rows; one with
// launches loses their items, cash entries and instalments but keeps the Lancto row, now without
// its access key.
void gravarNumero(db::Connection& c, const PedidoInutilizacao& p, const QString& numero, const QDate& dia, const QString& uf) {
  db::Query achados(c, Q("SELECT cdPessoa, dsStatus FROM Lancto WHERE dsLancamento = :n AND dsSerie = :serie AND "
                         "dsModelo = :modelo AND dsEmitente = 'P'"));
  achados.bind(Q("n"), numero).bind(Q("serie"), p.serie.trimmed()).bind(Q("modelo"), p.modelo).exec();
  std::vector<std::pair<int, QString>> lancamentos;
  while (achados.next()) lancamentos.emplace_back(achados.integer(Q("cdPessoa")), achados.text(Q("dsStatus")));
  // The matches are copied out and the cursor closed first, because the loop below changes the
  // same table.
  achados.finish();
  const QDateTime data(dia, QTime(0, 0));
  if (lancamentos.empty()) {
    // The number gets a cancelled, zero-value launch under person 1, so that it is present in the
    // books although no document was issued. The xml_emitidos row that follows carries the same
    // number, status and person.
    c.query(Q("INSERT INTO Lancto (dsLancamento, dsStatus, cdPessoa, dsCancelado, dsModelo, dsSerie, cdTipo, vlValor, nrParcelas, "
              "dtEmissao, Dt_Efefiva_E_S, dsUf, NRCOD_SIT, dsCFOP, dsEmitente) VALUES (:n, 'E', 1, 'S', :modelo, :serie, 3, 0, 1, "
              ":d, :d, :uf, 5, '5102', 'P')"))
        .bind(Q("n"), numero).bind(Q("modelo"), p.modelo).bind(Q("serie"), p.serie.trimmed()).bind(Q("d"), data)
        .bind(Q("uf"), uf).exec();
    c.query(Q("INSERT INTO xml_emitidos (dsLancamento, dsStatus, cdPessoa, dsCancelado, dsModelo, dtemissao, nrCod_Sit, tpEmissao) "
              "VALUES (:n, 'E', 1, 'S', :modelo, :d, 5, 1)"))
        .bind(Q("n"), numero).bind(Q("modelo"), p.modelo).bind(Q("d"), data).exec();
    return;
  }
  for (const auto& l : lancamentos) {
    const int pessoa = l.first;
    const QString status = l.second;
    // Binds the three values that identify a launch and returns the query not yet executed; each
    // use has to call exec itself.
    const auto doLancamento = [&](const QString& sql) {
      db::Query q(c, sql);
      q.bind(Q("n"), numero).bind(Q("p"), pessoa).bind(Q("s"), status);
      return q;
    };
    // The items leave with their stock movement reversed.
    db::Query itens = doLancamento(Q("SELECT cdProduto, nrQtd, conv_qtd, dsCfop, fl_Estoque, nrLote FROM IteLcto WHERE "
                                     "dsLancamento = :n AND cdPessoa = :p AND dsStatus = :s"));
    itens.exec();
    std::vector<ItemCancelavel> lidos;
    while (itens.next()) {
      ItemCancelavel i;
      i.cdProduto = itens.integer(Q("cdProduto"));
      i.nrQtd = itens.real(Q("nrQtd"));
      i.cfop = itens.text(Q("dsCfop"));
      i.flEstoque = itens.integer(Q("fl_Estoque"));
      i.nrLote = itens.text(Q("nrLote"));
      lidos.push_back(i);
    }
    itens.finish();
    // Has to work from the items read above, since the next statements delete those rows. `false`
    // makes the reversal use nrQtd, which is why convQtd is not filled in.
    estornarItens(c, lidos, status, false);
    for (const char* tabela : {"Caixa", "IteLcto", "Parcela"})
      doLancamento(Q("DELETE FROM %1 WHERE dsLancamento = :n AND cdPessoa = :p AND dsStatus = :s").arg(QLatin1String(tabela))).exec();
    doLancamento(Q("UPDATE Lancto SET NRCOD_SIT = 5, NRCHVACESSO = NULL WHERE dsLancamento = :n AND cdPessoa = :p AND dsStatus = :s"))
        .exec();
  }
  // Runs once after the loop, as it goes by number and model and so covers the rows of every
  // launch found.
  c.query(Q("UPDATE xml_emitidos SET nrCod_Sit = 5, chaveacesso = NULL WHERE dsLancamento = :n AND dsModelo = :modelo"))
      .bind(Q("n"), numero).bind(Q("modelo"), p.modelo).exec();
}

}  // namespace

// The width is a minimum: 7 gives "007" for model 65 and "0000007" for the others, and 1234 in
// model 65 stays "1234".
QString numeroInutilizado(const QString& modelo, int numero) {
  return QString::number(numero).rightJustified(modelo.trimmed() == QLatin1String("65") ? 3 : 7, QLatin1Char('0'));
}

// Both ends are included: 8 to 10 in model 65 writes "008", "009" and "010". The ends must be
// numeric, because toInt gives 0 for other text, and an end below the start writes nothing.
void gravarInutilizacao(db::Connection& c, const PedidoInutilizacao& p, const QDate& dia, const QString& uf) {
  const int inicial = p.inicial.trimmed().toInt(), final = p.final.trimmed().toInt();
  db::Transaction tx(c, db::Lock::Write);
  for (int n = inicial; n <= final; ++n) gravarNumero(c, p, numeroInutilizado(p.modelo, n), dia, uf);
  tx.commit();
}

// gravarInutilizacao opens its transaction within this one, and the audit entry and the closing of
// the journal row come before the outer commit. A `diario` of 0 means there is no row to close.
void gravarInutilizacaoAuditada(db::Connection& c, const PedidoInutilizacao& p, const QDate& dia, const QString& uf,
                                int cdUsuario, qint64 diario) {
  db::Transaction tx(c, db::Lock::Write);
  gravarInutilizacao(c, p, dia, uf);
  TAuditoria(c).registrar(p.modelo.trimmed() == QLatin1String("55") ? Q("Inutilização de NF-e") : Q("Inutilização de NFC-e"),
                          p.inicial, p.final, 0, cdUsuario, opcaoLog::cancelamento, true, false);
  // gravar finds the row by id alone, so the journal needs no station here. It throws if the row
  // is already closed, before the commit is reached.
  if (diario > 0) DiarioEventos(c, QString()).gravar(diario);
  tx.commit();
}

namespace {

// These keys must match the ones pedidoDosDados and concluirInutilizacaoDoDiario read, also for
// rows stored earlier. The model is not among them because it has a column of its own.
QJsonObject dadosDoPedido(const PedidoInutilizacao& p, int cdUsuario) {
  return {{Q("ano"), p.ano},         {Q("serie"), p.serie}, {Q("inicial"), p.inicial}, {Q("final"), p.final},
          {Q("justificativa"), p.justificativa}, {Q("operador"), cdUsuario}};
}

PedidoInutilizacao pedidoDosDados(const LinhaEvento& l) {
  const QJsonObject& d = l.dados;
  // The values are positional and follow the field order of PedidoInutilizacao, with the model
  // taken from the row.
  return {d.value(Q("ano")).toString(), d.value(Q("serie")).toString(), l.modelo, d.value(Q("inicial")).toString(),
          d.value(Q("final")).toString(), d.value(Q("justificativa")).toString()};
}

// What the journal row keeps of an answer that voided the range: the protocol, or why there is none.
QString motivoDaResposta(const RespostaEvento& r) {
  return r.cStat == 102 ? QString() : Q("%1 - já inutilizada na SEFAZ").arg(r.cStat);
}

}  // namespace

// An asked row is sent again and its answer journalled first; an accepted one goes straight to the
// books. Only a failure of the request itself becomes a message: database errors reach the caller.
// The row is taken by value because a new protocol is put into it for the final text.
QString concluirInutilizacaoDoDiario(BackendEventos& b, db::Connection& c, DiarioEventos& diario, LinhaEvento l, const QDate& dia,
                                     const QString& uf) {
  const PedidoInutilizacao p = pedidoDosDados(l);
  const QString nome = p.modelo.trimmed() == QLatin1String("65") ? Q("NFC-e") : Q("NF-e");
  const QString faixa = Q("%1 %2 a %3 da série %4").arg(nome, p.inicial, p.final, p.serie);
  if (l.estado == EstadoEvento::Pedido) {
    // No consultation of a voiding exists: the same request again, which a range already voided answers 563.
    RespostaEvento r;
    try {
      r = b.inutilizar(p.ano, p.modelo, p.serie, p.inicial, p.final, p.justificativa);
    } catch (const std::exception& e) {
      return Q("A inutilização da %1 ainda não foi confirmada pela SEFAZ (%2); ela será conferida no próximo login.")
          .arg(faixa, QString::fromUtf8(e.what()));
    }
    if (!inutilizada(r.cStat)) {
      // Only codes 1 to 999 count as the authority's decision. With 999 the row is closed as
      // refused; with 0 or 1000 it stays pedido and is asked again later.
      if (r.cStat <= 0 || r.cStat >= 1000)
        return Q("A inutilização da %1 ainda não foi confirmada pela SEFAZ (%2); ela será conferida no próximo login.")
            .arg(faixa, r.mensagem);
      diario.recusar(l.id, Q("%1 - %2").arg(r.cStat).arg(r.mensagem));
      return Q("A inutilização da %1 foi recusada pela SEFAZ (%2 - %3); nada foi gravado.").arg(faixa).arg(r.cStat).arg(r.mensagem);
    }
    // Committed before the books are written, so if that write fails the next run finds the row
    // aceito and does not send the request again.
    diario.aceitar(l.id, r.protocolo, r.xml, motivoDaResposta(r));
    l.protocolo = r.protocolo;
  }
  // The audit entry goes to the operator stored with the request, not to whoever is logged in
  // during the recovery.
  gravarInutilizacaoAuditada(c, p, dia, uf, l.dados.value(Q("operador")).toInt(), l.id);
  return Q("Inutilização da %1 confirmada pela SEFAZ%2 e gravada na recuperação.")
      .arg(faixa, l.protocolo.isEmpty() ? QString() : Q(" (protocolo %1)").arg(l.protocolo));
}

// `feita` turns true only after the books are committed. A refusal, a failed request and a failed
// write all come back as false with the cause in `motivo`, and none of them throws a
// std::exception to the caller.
ResultadoInutilizacao inutilizarSemJanela(BackendEventos& b, db::Connection& c, const PedidoInutilizacao& pedido,
                                          const QDate& dia, const QString& uf) {
  PedidoInutilizacao p = pedido;
  p.justificativa = RetiraAcento(pedido.justificativa);
  ResultadoInutilizacao r;
  try {
    const RespostaEvento e = b.inutilizar(p.ano, p.modelo, p.serie, p.inicial, p.final, p.justificativa);
    if (!inutilizada(e.cStat)) {
      r.motivo = Q("%1 - %2").arg(e.cStat).arg(e.mensagem);
      return r;
    }
    gravarInutilizacao(c, p, dia, uf);
    r.feita = true;
    r.protocolo = e.protocolo;
    // Already voided (256, 563) comes back without a protocol of its own.
    if (r.protocolo.isEmpty()) r.motivo = motivoDaResposta(e);
  } catch (const std::exception& e) {
    r.motivo = QString::fromUtf8(e.what());
  }
  return r;
}

// Returns true only when the range is both voided and written into the books. The order matters:
// the request is journalled before it is sent and the answer before the books, so an interruption
// at any point leaves a row from which the work can go on.
bool InutilizarNF(const AmbienteInutilizacao& a, const PedidoInutilizacao& pedido) {
  BackendEventos* b = a.backend ? a.backend() : nullptr;
  if (!b) {
    ui::warning(Q("O envio à SEFAZ não está configurado nesta estação. Nada foi inutilizado."), ui::captions::atencao());
    return false;
  }
  // The journal and the request use this same copy, so a later resend carries the identical
  // justification.
  PedidoInutilizacao p = pedido;
  p.justificativa = RetiraAcento(pedido.justificativa);
  DiarioEventos diario(*a.conexao, a.estacao);
  qint64 id = 0;
  try {
    // The range "8-10" goes in as the launch and the series as the key, with sequence 0. Repeating
    // the same range in the same series therefore takes over the open row.
    id = diario.pedir(TipoEvento::Inutilizacao, p.modelo.trimmed(), p.inicial.trimmed() + Q("-") + p.final.trimmed(),
                      p.serie.trimmed(), 0, dadosDoPedido(p, a.cdUsuario));
  } catch (const db::DbError& e) {
    ui::error(Q("Não foi possível registrar o pedido de inutilização: ") + e.databaseText() + Q("\n\nNada foi enviado à SEFAZ."),
              ui::captions::erro());
    return false;
  }
  RespostaEvento r;
  try {
    r = b->inutilizar(p.ano, p.modelo, p.serie, p.inicial, p.final, p.justificativa);
  } catch (const std::exception&) {
    // Unanswered: the row stays asked and the login sends it again.
    if (b->componenteFechado()) return false;
    ui::showMessage(Q("Erro ao inutilizar a nota"), ui::captions::erro(), ui::Icon::Error);
    return false;
  }
  if (!inutilizada(r.cStat)) {
    try {
      // If the refusal cannot be stored, the error is dropped and the row stays pedido, so the
      // user still gets the message below and the request is settled later.
      if (r.cStat > 0 && r.cStat < 1000) diario.recusar(id, Q("%1 - %2").arg(r.cStat).arg(r.mensagem));
    } catch (const db::DbError&) {
    }
    ui::showMessage(b->componenteFechado() ? r.mensagem : Q("Erro ao inutilizar a nota"), ui::captions::erro(), ui::Icon::Error);
    return false;
  }
  try {
    diario.aceitar(id, r.protocolo, r.xml, motivoDaResposta(r));
    // The server's date is preferred for the books; the workstation's own is used only when no
    // function for it was supplied.
    gravarInutilizacaoAuditada(*a.conexao, p, a.dataServidor ? a.dataServidor() : QDate::currentDate(), a.vEstado, a.cdUsuario, id);
  } catch (const std::exception& e) {
    // Trying again works because a range already voided is answered with 256 or 563, which
    // inutilizada accepts, and the books are then written.
    ui::showMessage(Q("A SEFAZ inutilizou os números %1 a %2, mas não foi possível gravá-los no banco de dados: %3\n\nTente "
                      "inutilizar a mesma faixa outra vez para gravá-los.")
                        .arg(p.inicial, p.final, QString::fromUtf8(e.what())),
                    ui::captions::atencao(), ui::Icon::Error);
    return false;
  }
  ui::information(Q("Inutilização de número: ") + p.inicial + Q(" a ") + p.final + Q(" homologado com sucesso."),
                  ui::captions::informacao());
  return true;
}
