/*
 * Finds the issued documents that match a typed number and gathers what the cancellation has to
 * check or undo around them. lerDocumentos pads the number to the stored width, runs the query of
 * that kind and folds its rows, one per item, into documents with their items. The remaining
 * functions take a document or number found this way and look up its mother notes, linked returns,
 * settled instalments and pre-sale order. They only read, so any transaction is the caller's
 * concern.
 */
#include "documents/events/DocumentoCancelavel.h"

#include <QStringList>

#include "platform/db/Query.h"

namespace {

using Q = QString;

// Shared by both queries, which must therefore call the item table I. The dsStatus used to group
// the rows comes from here too.
const char kItens[] =
    "I.cdProduto, I.nrQtd, I.conv_qtd, I.dsCfop, I.fl_Estoque, I.dsStatus, I.nrLote, I.cdIteLcto, I.dsNotaConsignado";

// Kinds 3 and 4 are read from Lancto and the others from xml_emitidos, with the same column names
// so that one reader serves both. The joins are inner ones: a document without item rows, or
// without its person, returns nothing. In the Lancto form the value is net, so 100 less a discount
// of 10 plus a surcharge of 5 gives 95.
QString sqlDoTipo(int tipo) {
  if (tipo == kCupomECF || tipo == kContinuo)
    return Q("SELECT X.dsLancamento, X.dtEmissao, COALESCE(X.vlValor, 0) - COALESCE(X.vlDesconto, 0) + COALESCE(X.vlAcrescimo, 0) "
             "AS valor, X.NRCHVACESSO AS chaveacesso, X.NRPROTOCOLO AS nrProtocolo, COALESCE(X.cdConvenio, 0) AS cdConvenio, "
             "X.dsModelo, X.dsModelo AS modeloLancto, X.dsCancelado, P.cdPessoa, P.nmPessoa, P.DSEMAILNFE, '' AS arquivo, "
             "0 AS tpEmissao, %1 FROM Lancto X JOIN Pessoa P ON P.cdPessoa = X.cdPessoa JOIN IteLcto I ON I.cdPessoa = "
             "X.cdPessoa AND I.dsStatus = X.dsStatus AND I.dsLancamento = X.dsLancamento WHERE X.dsLancamento = :numero AND "
             "X.dsModelo IN (%2) ORDER BY X.dtEmissao DESC, I.cdIteLcto")
        .arg(QLatin1String(kItens), tipo == kCupomECF ? Q("'2D'") : Q("'01', '1', '04'"));
  // Here a matching Lancto row is required as well, since the agreement and the launch's own model
  // come from it. Rows flagged 'S' in dsCartaCorrecao are left out; a NULL flag counts as not
  // flagged.
  return Q("SELECT X.dsLancamento, X.dtemissao AS dtEmissao, X.valor, X.chaveacesso, X.nrProtocolo, X.dsModelo, "
           "COALESCE(L.dsModelo, '') AS modeloLancto, X.dsCancelado, P.cdPessoa, P.nmPessoa, P.DSEMAILNFE, X.arquivo, "
           "X.tpEmissao, COALESCE(L.cdConvenio, 0) AS cdConvenio, %1 FROM xml_emitidos X JOIN Pessoa P ON P.cdPessoa = "
           "X.cdPessoa JOIN IteLcto I ON I.cdPessoa = X.cdPessoa AND I.dsStatus = X.dsStatus AND I.dsLancamento = "
           "X.dsLancamento JOIN Lancto L ON L.cdPessoa = X.cdPessoa AND L.dsStatus = X.dsStatus AND L.dsLancamento = "
           "X.dsLancamento WHERE X.dsLancamento = :numero AND X.dsModelo = :MODELO AND COALESCE(X.dsCartaCorrecao, '') <> 'S' "
           "ORDER BY X.dtemissao DESC, I.cdIteLcto")
      .arg(QLatin1String(kItens));
}

QString modeloDoTipo(int tipo) {
  return tipo == kNFCe ? Q("65") : tipo == kNFe ? Q("55") : Q("S");
}

// Folds the joined rows into documents by comparing each with the last document built. Rows for
// persons 7, 7 and 9 with the same status give two documents, the first with two items and the
// second with one.
std::vector<DocumentoCancelavel> lerDocumentosDe(db::Connection& c, int tipo, const QString& numero, bool consignacao) {
  db::Query q(c, sqlDoTipo(tipo));
  q.bind(Q("numero"), numero).bind(Q("MODELO"), modeloDoTipo(tipo)).exec();
  std::vector<DocumentoCancelavel> docs;
  while (q.next()) {
    const QString status = q.text(Q("dsStatus"));
    const int pessoa = q.integer(Q("cdPessoa"));
    // One document a launch (person and status); its item rows follow it.
    if (docs.empty() || docs.back().cdPessoa != pessoa || docs.back().dsStatus != status) {
      DocumentoCancelavel d;
      d.tipo = tipo;
      d.numero = q.text(Q("dsLancamento"));
      d.dtEmissao = q.dateTime(Q("dtEmissao"));
      d.valor = q.currency(Q("valor"));
      d.chave = q.text(Q("chaveacesso")).trimmed();
      d.protocolo = q.text(Q("nrProtocolo")).trimmed();
      d.modelo = q.text(Q("dsModelo"));
      d.modeloLancto = q.text(Q("modeloLancto"));
      d.cancelado = q.text(Q("dsCancelado"));
      d.cdPessoa = pessoa;
      d.nmPessoa = q.text(Q("nmPessoa"));
      d.email = q.text(Q("DSEMAILNFE")).trimmed();
      d.dsStatus = status;
      d.tpEmissao = q.integer(Q("tpEmissao"));
      d.cdConvenio = q.integer(Q("cdConvenio"));
      d.arquivo = q.text(Q("arquivo"));
      docs.push_back(std::move(d));
    }
    // Runs for the row that opened the document too, so no document is returned without items.
    ItemCancelavel i;
    i.cdProduto = q.integer(Q("cdProduto"));
    i.cdIteLcto = q.integer(Q("cdIteLcto"));
    i.flEstoque = q.integer(Q("fl_Estoque"));
    i.nrQtd = q.real(Q("nrQtd"));
    i.convQtd = q.real(Q("conv_qtd"));
    i.cfop = q.text(Q("dsCfop")).trimmed();
    i.nrLote = q.text(Q("nrLote")).trimmed();
    // For other issuers the field stays empty, and notasMaeConsignacao then finds no note to give
    // back.
    if (consignacao) i.dsNotaConsignado = q.text(Q("dsNotaConsignado")).trimmed();
    docs.back().itens.push_back(std::move(i));
  }
  return docs;
}

}  // namespace

// Parses the text and prints it again at the model's width, so for "65" both "7" and "0007" become
// "007", while "1234" stays whole because the width is a minimum. A number too large for 64 bits
// fails to parse and is returned as typed, as are negative ones.
QString numeroDoModelo(const QString& modelo, const QString& digitado) {
  const QString t = digitado.trimmed();
  const int largura = modelo == QLatin1String("65") ? 3 : modelo == QLatin1String("55") ? 7 : modelo == QLatin1String("S") ? 5 : 0;
  bool ok = false;
  const qlonglong n = t.toLongLong(&ok);
  // The plus sign needs its own test because toLongLong accepts it: "+7" would otherwise turn into
  // "007".
  if (!largura || !ok || n < 0 || t.startsWith(QLatin1Char('+'))) return t;
  return Q("%1").arg(n, largura, 10, QLatin1Char('0'));
}

// Relies on the enum's order: kinds 0 to 2 have a padded model, while 3 and 4 are only trimmed.
QString numeroDoTipo(int tipo, const QString& digitado) {
  return tipo <= kNFSe ? numeroDoModelo(modeloDoTipo(tipo), digitado) : digitado.trimmed();
}

std::vector<DocumentoCancelavel> lerDocumentos(db::Connection& c, int tipo, const QString& digitado, bool consignacao) {
  const QString padrao = numeroDoTipo(tipo, digitado);
  std::vector<DocumentoCancelavel> docs = lerDocumentosDe(c, tipo, padrao, consignacao);
  // The second search covers numbers stored without the padding: "1" for an NFC-e is looked up as
  // "001" and, only if nothing is found, as "1". It is skipped when both forms are equal.
  if (docs.empty() && padrao != digitado.trimmed()) docs = lerDocumentosDe(c, tipo, digitado.trimmed(), consignacao);
  return docs;
}

// The first item alone decides: its CFOP tells whether this is a consignment return, and its note
// number selects the rows. An empty list means there is no balance to give back.
std::vector<NotaMaeConsignacao> notasMaeConsignacao(db::Connection& c, const DocumentoCancelavel& d) {
  std::vector<NotaMaeConsignacao> lista;
  if (d.itens.empty() || (d.itens.front().cfop != QLatin1String("1918") && d.itens.front().cfop != QLatin1String("2918")))
    return lista;
  db::Query q(c, Q("SELECT dsNotaConsignado, nrQtd, nrLote, cdIteLcto, cdPessoa, cdProduto FROM IteLcto WHERE "
                   "dsNotaConsignado = :nota AND dsStatus = :status AND cdPessoa = :pessoa ORDER BY cdIteLcto"));
  q.bind(Q("nota"), d.itens.front().dsNotaConsignado).bind(Q("status"), d.dsStatus).bind(Q("pessoa"), d.cdPessoa).exec();
  while (q.next()) {
    NotaMaeConsignacao m;
    m.numero = q.text(Q("dsNotaConsignado")).trimmed();
    // An item without a note number binds an empty text above, which could match rows that belong
    // to no consignment; these are dropped.
    if (m.numero.isEmpty()) continue;
    m.quantidade = q.real(Q("nrQtd"));
    m.lote = q.text(Q("nrLote"));
    m.cdIteLcto = q.integer(Q("cdIteLcto"));
    m.cdPessoa = q.integer(Q("cdPessoa"));
    m.cdProduto = q.integer(Q("cdProduto"));
    lista.push_back(m);
  }
  return lista;
}

QStringList devolucoesVinculadas(db::Connection& c, const QString& numero) {
  db::Query q(c, Q("SELECT dsLancamento FROM Lancto WHERE dsLancamento_1 = :numero AND dsStatus IN ('Q', 'K', 'G', 'H') "
                   "ORDER BY dsLancamento"));
  q.bind(Q("numero"), numero).exec();
  QStringList l;
  while (q.next()) l << q.text(Q("dsLancamento"));
  return l;
}

// A partial payment is enough: an instalment without a payment date counts once its amortized
// value is above zero. A NULL in that column does not count.
bool temParcelasQuitadas(db::Connection& c, const DocumentoCancelavel& d) {
  db::Query q(c, Q("SELECT COUNT(*) FROM Parcela WHERE dsLancamento = :numero AND cdPessoa = :pessoa AND dsStatus = :status "
                   "AND (dtPagamento IS NOT NULL OR vlAmortizado > 0)"));
  q.bind(Q("numero"), d.numero).bind(Q("pessoa"), d.cdPessoa).bind(Q("status"), d.dsStatus);
  return q.scalar().toInt() > 0;
}

int prevendaVinculada(db::Connection& c, const DocumentoCancelavel& d) {
  // COALESCE keeps a linked order whose nrObjeto is NULL at 0, distinct from the -1 that means no
  // order.
  db::Query q(c, Q("SELECT COALESCE(nrObjeto, 0) AS nrObjeto FROM Orcamento WHERE dsLancamento_1 = :numero AND cdCliente = :pessoa"));
  q.bind(Q("numero"), d.numero).bind(Q("pessoa"), d.cdPessoa).exec();
  return q.next() ? q.integer(Q("nrObjeto")) : -1;
}
