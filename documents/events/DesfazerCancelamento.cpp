/*
 * Reverses in the database what an issued document had recorded, by running a fixed table of steps
 * in one write transaction. Each step pairs a condition on the Desfazimento with the statements
 * that undo one area: launch, cash, instalments, pre-sales, credit, stock or consignment. The
 * steps share no state beyond that structure and the rows they change, so their order in the table
 * matters where one clears a link that another searches by. An exception in any step leaves before
 * the commit.
 */
#include "documents/events/DesfazerCancelamento.h"

#include <QStringList>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

using Q = QString;

// The first digit of a CFOP gives the direction: 1, 2 and 3 are entries, so "1202" is an entry and
// "5102" an exit. An empty code counts as an exit.
bool entrada(const QString& cfop) {
  const QChar c = cfop.trimmed().isEmpty() ? QChar() : cfop.trimmed().at(0);
  return c == QLatin1Char('1') || c == QLatin1Char('2') || c == QLatin1Char('3');
}

// Compares whole items of the comma-separated list, so the list must be written without spaces.
bool statusEm(const Desfazimento& d, const char* lista) {
  return QString::fromLatin1(lista).split(QLatin1Char(',')).contains(d.doc->dsStatus);
}

// Binds the document's three keys under fixed names, even where a statement uses only some of
// them. The query is returned unexecuted so that a step can bind further values first.
db::Query lancamento(db::Connection& c, const Desfazimento& d, const QString& sql) {
  db::Query q(c, sql);
  q.bind(Q("pessoa"), d.doc->cdPessoa).bind(Q("status"), d.doc->dsStatus).bind(Q("numero"), d.doc->numero);
  return q;
}

void executar(db::Connection& c, const Desfazimento& d, const QString& sql) { lancamento(c, d, sql).exec(); }

// The numbers the sale's agreement cards were launched under: the sale's own and up to four with
// leading zeros, each cut to 10 characters.
QStringList numerosDosCartoes(const QString& numero) {
  QStringList n;
  // "123" gives "123", "0123", "00123", "000123" and "0000123".
  for (const char* zeros : {"", "0", "00", "000", "0000"}) n << (QString::fromLatin1(zeros) + numero).left(10);
  return n;
}

void excluirConvenios(db::Connection& c, const Desfazimento& d) {
  const QDate dia = d.doc->dtEmissao.date();
  for (const QString& n : numerosDosCartoes(d.doc->numero)) {
    // Caixa has to go before Lancto, because both deletes find their customers through the Lancto
    // rows that the second one removes.
    for (const char* tabela : {"Caixa", "Lancto"}) {
      db::Query q(c, Q("DELETE FROM %1 WHERE dsStatus = 'B' AND dsLancamento = :n AND cdPessoa IN (SELECT cdPessoa FROM "
                       "Lancto WHERE dsStatus = 'B' AND dsLancamento = :n AND cdConvenio IS NOT NULL AND dtEmissao >= :dia "
                       "AND dtEmissao < :amanha)")
                         .arg(QLatin1String(tabela)));
      // The day runs from midnight up to, but not including, the next midnight, so launches at any
      // hour match while the same number on another day is left alone.
      q.bind(Q("n"), n).bind(Q("dia"), QDateTime(dia, QTime(0, 0))).bind(Q("amanha"), QDateTime(dia.addDays(1), QTime(0, 0)));
      q.exec();
    }
  }
  // The loop reaches launches tied to an agreement on that day; these two remove the buyer's own
  // 'B' rows under the exact number, whatever their day or agreement.
  executar(c, d, Q("DELETE FROM Caixa WHERE cdPessoa = :pessoa AND dsStatus = 'B' AND dsLancamento = :numero"));
  executar(c, d, Q("DELETE FROM Lancto WHERE cdPessoa = :pessoa AND dsStatus = 'B' AND dsLancamento = :numero"));
}

// Store credit back, largest amortisation first, only on the instalment read.
void devolverCredito(db::Connection& c, const Desfazimento& d) {
  db::Query parcelas(c, Q("SELECT P.cdParcela, P.vlAmortizado FROM Parcela P JOIN Lancto L ON L.dsLancamento = P.dsLancamento "
                          "AND L.cdPessoa = P.cdPessoa AND L.dsStatus = P.dsStatus WHERE P.cdPessoa = :pessoa AND "
                          "L.dsStatus = 'Y' AND P.vlAmortizado > 0 ORDER BY P.vlAmortizado DESC, P.cdParcela"));
  parcelas.bind(Q("pessoa"), d.doc->cdPessoa).exec();
  std::vector<std::pair<qint64, Currency>> lidas;
  while (parcelas.next()) lidas.emplace_back(parcelas.int64(Q("cdParcela")), parcelas.currency(Q("vlAmortizado")));
  // The instalments are read in full and the cursor is released before the updates run on the same
  // connection.
  parcelas.finish();
  Currency resta = d.valorCredito;
  for (const auto& [codigo, amortizado] : lidas) {
    // With a credit of 50 and instalments amortised by 30 and 25, the first gives back 30 and
    // drops to 0, the second gives back 20 and keeps 5. The rest is then -5, which ends the loop.
    if (!(resta > Currency())) break;
    const Currency menor = resta < amortizado ? resta : amortizado;
    // Clearing the payment date reopens the instalment even when only part of its amortisation is
    // given back.
    db::Query u(c, Q("UPDATE Parcela SET dtPagamento = NULL, vlAmortizado = vlAmortizado - :menor WHERE cdParcela = :codigo"));
    u.bind(Q("menor"), menor).bind(Q("codigo"), static_cast<std::int64_t>(codigo)).exec();
    resta = resta - amortizado;
  }
}

void devolverEstoque(db::Connection& c, const Desfazimento& d) {
  estornarItens(c, d.doc->itens, d.doc->dsStatus, d.quantidadeConvertida);
}

}  // namespace

// Opens no transaction of its own, so a caller that needs all items or none must hold one, as
// desfazerCancelamento does.
void estornarItens(db::Connection& c, const std::vector<ItemCancelavel>& itens, const QString& status, bool convertida) {
  for (const ItemCancelavel& i : itens) {
    // The converted quantity counts only for status E, with the option on and a value above zero.
    // An item with nrQtd 2 and convQtd 24 then moves 24 units, otherwise 2.
    const double qtd = convertida && i.convQtd > 0 && status == QLatin1String("E") ? i.convQtd : i.nrQtd;
    // The document's movement reversed: an exit gives the quantity back, an entry takes it out.
    const double q = entrada(i.cfop) ? -qtd : qtd;
    // 2 moves the real and the book quantity, 3 the book quantity only, and other values leave the
    // product alone. Rounding to three decimals keeps floating-point residue out of the balance,
    // and the product is set active again in both cases.
    if (i.flEstoque == 2 || i.flEstoque == 3) {
      const QString sql = i.flEstoque == 2
                              ? Q("UPDATE Produto SET nrQtdReal = ROUND(CAST(nrQtdReal + :q AS NUMERIC), 3), nrQtdContab = "
                                  "ROUND(CAST(nrQtdContab + :q AS NUMERIC), 3), dsAtivo = 'S' WHERE cdProduto = :produto")
                              : Q("UPDATE Produto SET nrQtdContab = ROUND(CAST(nrQtdContab + :q AS NUMERIC), 3), dsAtivo = 'S' "
                                  "WHERE cdProduto = :produto");
      db::Query u(c, sql);
      u.bind(Q("q"), q).bind(Q("produto"), i.cdProduto).exec();
    }
    // Lots are handled whatever flEstoque says; an item without a lot ends here.
    if (i.nrLote.trimmed().isEmpty()) continue;
    // The lot's balance is the row with an empty dsLancamento and cdPessoa -1; without these
    // conditions the lot's rows under documents would change too. It moves by nrQtd, not by the
    // converted quantity.
    db::Query l(c, Q("UPDATE IteLote SET nrQtd = nrQtd + :q WHERE nrLote = :lote AND cdProduto = :produto "
                     "AND dsLancamento = '' AND cdPessoa = -1"));
    l.bind(Q("q"), entrada(i.cfop) ? -i.nrQtd : i.nrQtd).bind(Q("lote"), i.nrLote).bind(Q("produto"), i.cdProduto).exec();
  }
}

namespace {

void devolverConsignacao(db::Connection& c, const Desfazimento& d) {
  for (const NotaMaeConsignacao& m : d.consignacao) {
    // The quantity goes back to the exact item of the originating note, under that note's own
    // customer. COALESCE is needed because adding to a null balance would leave it null.
    db::Query u(c, Q("UPDATE IteLcto SET nrSaldoConsignado = COALESCE(nrSaldoConsignado, 0) + :q WHERE dsLancamento = :nota "
                     "AND cdProduto = :produto AND cdIteLcto = :item AND cdPessoa = :pessoa"));
    u.bind(Q("q"), m.quantidade).bind(Q("nota"), m.numero).bind(Q("produto"), m.cdProduto).bind(Q("item"), m.cdIteLcto);
    u.bind(Q("pessoa"), m.cdPessoa).exec();
  }
  executar(c, d, Q("UPDATE IteLcto SET dsNotaConsignado = NULL WHERE dsLancamento = :numero AND cdPessoa = :pessoa AND "
                   "dsStatus = :status"));
}

// Plain function pointers suffice because the lambdas in the table capture nothing; what a step
// needs must come through its arguments.
struct Passo {
  const char* nome;
  bool (*aplica)(const Desfazimento&);
  void (*executar)(db::Connection&, const Desfazimento&);
};

bool sempre(const Desfazimento&) { return true; }
// Relies on the numeric order of the document kinds: a new kind numbered up to kNFSe would also
// take the XML step.
bool eletronico(const Desfazimento& d) { return d.doc->tipo <= kNFSe; }

// Run from top to bottom. The reused pre-sale step clears dsLancamento_1, so the later pre-sale
// steps no longer find those rows. The bookshop step keeps that link, so the release step after it
// can still set 'A' on rows with nrObjeto above 0.
const Passo kPassos[] = {
    {"Lancto cancelado", sempre,
     [](db::Connection& c, const Desfazimento& d) {
       // The launch is marked and kept, while its cash rows and instalments are deleted below.
       // COALESCE lets a document without a model match rows where dsModelo is null.
       lancamento(c, d, Q("UPDATE Lancto SET dsCancelado = 'S', dsObs = :obs, NRCOD_SIT = 2, dtCancelamento = :agora WHERE "
                          "cdPessoa = :pessoa AND dsStatus = :status AND dsLancamento = :numero AND "
                          "COALESCE(dsModelo, '') = :modelo"))
           .bind(Q("obs"), d.justificativa.left(200)).bind(Q("agora"), d.agora).bind(Q("modelo"), d.doc->modeloLancto).exec();
     }},
    {"Caixa", sempre,
     [](db::Connection& c, const Desfazimento& d) {
       executar(c, d, Q("DELETE FROM Caixa WHERE cdPessoa = :pessoa AND dsStatus = :status AND dsLancamento = :numero"));
     }},
    // Only the movements of this sale's own receipts.
    {"MovConta", sempre,
     [](db::Connection& c, const Desfazimento& d) {
       executar(c, d, Q("DELETE FROM MovConta WHERE dsCheque = :numero AND nrRecibo IN (SELECT R.nrRecibo FROM IteRecibo R "
                        "JOIN Recibo C ON C.nrRecibo = R.nrRecibo WHERE R.dsLancamento = :numero AND C.cdPessoa = :pessoa)"));
     }},
    {"Parcela", sempre,
     [](db::Connection& c, const Desfazimento& d) {
       executar(c, d, Q("DELETE FROM Parcela WHERE cdPessoa = :pessoa AND dsStatus = :status AND dsLancamento = :numero"));
     }},
    {"Pré-venda reaproveitada", [](const Desfazimento& d) { return d.reaproveitarPrevenda; },
     [](db::Connection& c, const Desfazimento& d) {
       executar(c, d, Q("UPDATE Orcamento SET cdProfissional = NULL, dsImpresso = CASE WHEN nrObjeto > 0 THEN 'A' ELSE 'N' END, "
                        "dsLancamento_1 = NULL, dsEmUso = 'N' WHERE dsLancamento_1 = :numero AND cdCliente = :pessoa"));
     }},
    {"Convênio", [](const Desfazimento& d) { return d.doc->cdConvenio > 0; }, excluirConvenios},
    {"XML emitido", eletronico,
     [](db::Connection& c, const Desfazimento& d) {
       // Letters are numbered by a count of their own, so one may share the document's number; the
       // last condition keeps its row from being marked as cancelled.
       lancamento(c, d, Q("UPDATE xml_emitidos SET dsCancelado = 'S', nrCod_Sit = 2, nrProtocoloCanc = :prot, arquivoCanc = "
                          ":xml WHERE cdPessoa = :pessoa AND dsStatus = :status AND dsLancamento = :numero AND dsModelo = "
                          ":modelo AND COALESCE(dsCartaCorrecao, '') <> 'S'"))
           .bind(Q("prot"), d.protocoloCanc).bind(Q("xml"), d.xmlCanc).bind(Q("modelo"), d.doc->modelo).exec();
     }},
    {"Itens devolvidos", [](const Desfazimento& d) { return d.doc->dsStatus == QLatin1String("M"); },
     [](db::Connection& c, const Desfazimento& d) {
       executar(c, d, Q("DELETE FROM iteDevolucao WHERE cdPessoa = :pessoa AND dsStatus = :status AND dsLancamento = :numero"));
     }},
    {"Notas F desvinculadas", [](const Desfazimento& d) { return d.doc->dsStatus == QLatin1String("E"); },
     [](db::Connection& c, const Desfazimento& d) {
       executar(c, d, Q("UPDATE Lancto SET dsLancamento_1 = NULL WHERE dsLancamento_1 = :numero AND dsStatus = 'F' AND "
                        "cdPessoa = :pessoa"));
     }},
    {"Devoluções liberadas", [](const Desfazimento& d) { return statusEm(d, "Q,K,G,H"); },
     [](db::Connection& c, const Desfazimento& d) {
       // Affects the launches that point to this document, not the document's own row, which the
       // first step marked as cancelled.
       executar(c, d, Q("UPDATE Lancto SET dsLancamento_1 = NULL, dsCancelado = NULL WHERE dsLancamento_1 = :numero AND "
                        "dsStatus = :status AND AIDF = '0.00'"));
     }},
    {"Pré-vendas da livraria", [](const Desfazimento& d) { return d.livraria; },
     [](db::Connection& c, const Desfazimento& d) {
       executar(c, d, Q("UPDATE Orcamento SET dsImpresso = 'N', dsEmUso = 'N' WHERE cdCliente = :pessoa AND dsLancamento_1 = "
                        ":numero"));
     }},
    {"Pré-vendas liberadas", [](const Desfazimento& d) { return d.liberarPrevenda; },
     [](db::Connection& c, const Desfazimento& d) {
       executar(c, d, Q("UPDATE Orcamento SET dsImpresso = 'A', dsEmUso = 'N', dsLancamento_1 = NULL WHERE cdCliente = :pessoa "
                        "AND dsLancamento_1 = :numero AND nrObjeto > 0"));
     }},
    {"Crédito devolvido", [](const Desfazimento& d) { return d.valorCredito > Currency(); }, devolverCredito},
    {"Crédito da garantia", [](const Desfazimento& d) { return d.doc->dsStatus == QLatin1String("G"); },
     [](db::Connection& c, const Desfazimento& d) {
       // Must stay after the credit step, which finds its instalments by joining these 'Y'
       // launches.
       executar(c, d, Q("DELETE FROM Caixa WHERE cdPessoa = :pessoa AND dsStatus = 'Y' AND dsLancamento = :numero"));
       executar(c, d, Q("DELETE FROM Lancto WHERE cdPessoa = :pessoa AND dsStatus = 'Y' AND dsLancamento = :numero"));
     }},
    {"Estoque", [](const Desfazimento& d) { return d.doc->tipo != kNFSe; }, devolverEstoque},
    {"Consignação", [](const Desfazimento& d) { return !d.consignacao.empty(); }, devolverConsignacao},
};

}  // namespace

void desfazerCancelamento(db::Connection& c, const Desfazimento& d) {
  db::Transaction tx(c, db::Lock::Write);
  for (const Passo& p : kPassos) {
    if (!p.aplica(d)) continue;
    // The hook runs inside the transaction and only for steps that apply; an exception thrown from
    // it also prevents the commit.
    if (d.antesDoPasso) d.antesDoPasso(QString::fromUtf8(p.nome));
    p.executar(c, d);
  }
  tx.commit();
}

// Gives the names in running order, including steps whose condition would not hold for a given
// document.
std::vector<QString> passosDoDesfazimento() {
  std::vector<QString> nomes;
  for (const Passo& p : kPassos) nomes.push_back(QString::fromUtf8(p.nome));
  return nomes;
}
