/*
 * Builds and runs the SELECTs behind the pre-sale list, and turns their rows into plain structures
 * for the caller. A filter first goes through consultarPrevendas; the number of a chosen row then
 * leads to its items and its memo through separate reads. The functions keep no state between
 * calls and work on the connection they are given. In the list query the optional clauses and
 * their binds are written in two passes under the same conditions, and the two passes have to stay
 * in step. The date range helper also serves the order and NFC-e lists.
 */
#include "sale/header/ConsultaPrevendas.h"

#include <iterator>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace consultaprevenda {

namespace {

// The position is the stored dsFormatacao code, so entries may be appended but not reordered. The
// trailing space in entries 3 and 6 separates the kind from the card name that formaDePagamento
// appends.
const char* const kFormas[] = {"À Vista",        "A Prazo",      "Cartão a Vista", "Cartão Parcelado ", "Cheque Pré",
                               "Entrada + a Prazo", "Entrada + Cartão ", "Entrada + Cheque Pré", "Garantia", "Transito",
                               "Empenho",        "Depósito",     "Cheque a Vista", "Cartao Debito",
                               "Deposito/Transferencia/Pix", "Boleto"};

// The printed states each "Listar" choice leaves out.
QStringList impressosExcluidos(int listar) {
  // Used with NOT IN, so a state not named here, including a blank one, stays in the list.
  switch (listar) {
    case NaoLancadas: return {QStringLiteral("S"), QStringLiteral("O"), QStringLiteral("D")};
    case Lancadas: return {QStringLiteral("N"), QStringLiteral("O"), QStringLiteral("D")};
    default: return {QStringLiteral("O"), QStringLiteral("D")};
  }
}

// The printed states whose items the window shows for the choice.
QStringList impressosDosItens(int listar) {
  // Used with IN, the opposite of the list above: a state must be named here for the items to
  // appear.
  switch (listar) {
    case NaoLancadas: return {QStringLiteral("N"), QStringLiteral("A")};
    case Lancadas: return {QStringLiteral("S")};
    default: return {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("A")};
  }
}

QVariantList variantes(const QStringList& l) {
  QVariantList v;
  for (const QString& s : l) v << s;
  return v;
}

}  // namespace

// Day 2024-02-15 gives 15 to 16 February; month gives 1 February to 1 March, the end being
// excluded. With no date neither variable is touched, so callers must pass fresh, invalid dates
// for the result to be false. An invalid reference date also gives false.
bool periodo(const Filtro& f, QDate& inicio, QDate& fim) {
  if (f.data == Dia) inicio = f.referencia, fim = f.referencia.addDays(1);
  else if (f.data == Mes) inicio = QDate(f.referencia.year(), f.referencia.month(), 1), fim = inicio.addMonths(1);
  return inicio.isValid();
}

QString formaDePagamento(int dsFormatacao, const QString& dsFPagamento) {
  // Must come before the array access; -1 or 16 returns an empty text.
  if (dsFormatacao < 0 || dsFormatacao >= int(std::size(kFormas))) return QString();
  QString t = QString::fromUtf8(kFormas[dsFormatacao]);
  // Code 3 with the name "ABC" gives "Cartão Parcelado ABC". A null name adds one more space,
  // while an empty but non-null one adds nothing.
  if (dsFormatacao == 3 || dsFormatacao == 6) t += dsFPagamento.isNull() ? QStringLiteral(" ") : dsFPagamento;
  return t;
}

// Pre-sales with a zero, negative or null value never appear. Whatever the filters, the
// printed-state and search placeholders are in the text and are bound without a condition.
QList<Linha> consultarPrevendas(db::Connection& c, const Filtro& f) {
  QString sql = QStringLiteral(
      "SELECT O.nrOrcamento, O.dtEmissao, O.vlValor, P.nmPessoa, O.dsFormatacao, O.dsFPagamento, O.dsVendaWeb, "
      "O.dsReferencia, O.cdCliente FROM Orcamento O INNER JOIN Pessoa P ON P.cdPessoa = O.cdCliente "
      "WHERE O.vlValor > 0 AND COALESCE(O.dsImpresso, '') NOT IN (:impressos)");
  if (f.tipo == TTipoConsulta::prevendaOS) sql += QStringLiteral(" AND O.nrObjeto > 0");
  QDate inicio, fim;
  if (periodo(f, inicio, fim)) sql += QStringLiteral(" AND O.dtEmissao >= :inicio AND O.dtEmissao < :fim");
  // Imported pre-sales are left out only when there is a recipient, unlike consultarPedidos, which
  // also does so for a search. The empty list is tested here and again at the bind, so that no
  // empty NOT IN is sent.
  if (f.cliente > 0) {
    sql += QStringLiteral(" AND O.cdCliente = :cliente");
    if (!f.importadas.isEmpty()) sql += QStringLiteral(" AND O.nrOrcamento NOT IN (:importadas)");
  }
  if (f.listar == NaoLancadas) sql += QStringLiteral(" AND O.dsEmUso = 'N'");
  // The optional carries "no filter", since 0 is itself a payment kind, "À Vista".
  if (f.formaPagamento) sql += QStringLiteral(" AND O.dsFormatacao = :forma");
  // The search mode also decides the order: by customer name when searching by number, otherwise
  // newest number first.
  sql += f.buscaPorNumero ? QStringLiteral(" AND O.nrOrcamento LIKE :busca ESCAPE '!' ORDER BY P.nmPessoa, O.dtEmissao, O.nrOrcamento")
                          : QStringLiteral(" AND upper(P.nmPessoa) LIKE :busca ESCAPE '!' ORDER BY O.nrOrcamento DESC");
  db::Query q(c, sql);
  q.bindList(QStringLiteral("impressos"), variantes(impressosExcluidos(f.listar)));
  if (inicio.isValid()) q.bind(QStringLiteral("inicio"), inicio).bind(QStringLiteral("fim"), fim);
  if (f.cliente > 0) {
    q.bind(QStringLiteral("cliente"), f.cliente);
    if (!f.importadas.isEmpty()) q.bindList(QStringLiteral("importadas"), variantes(f.importadas));
  }
  if (f.formaPagamento) q.bind(QStringLiteral("forma"), *f.formaPagamento);
  // Upper-cased only for the name search, to match upper() in its clause. An empty search binds
  // "%" and so restricts nothing but nulls.
  q.bind(QStringLiteral("busca"),
         db::Dialect::likeLiteral(f.buscaPorNumero ? f.busca.trimmed() : f.busca.trimmed().toUpper()) + QLatin1Char('%'));
  q.exec();
  QList<Linha> linhas;
  while (q.next()) {
    Linha l;
    l.numero = q.text(QStringLiteral("nrOrcamento")).trimmed();
    l.data = q.date(QStringLiteral("dtEmissao"));
    l.valor = q.currency(QStringLiteral("vlValor"));
    l.cliente = q.text(QStringLiteral("nmPessoa"));
    // A null is set apart before conversion, because code 0 would otherwise read as "À Vista".
    l.forma = q.isNull(QStringLiteral("dsFormatacao"))
                  ? QString()
                  : formaDePagamento(q.integer(QStringLiteral("dsFormatacao")), q.value(QStringLiteral("dsFPagamento")).toString());
    const QString web = q.text(QStringLiteral("dsVendaWeb")).trimmed();
    l.origem = web == QLatin1String("0") ? QStringLiteral("Balcão") : web == QLatin1String("1") ? QStringLiteral("WEB") : QString();
    l.pedidoWeb = q.text(QStringLiteral("dsReferencia"));
    l.codigo = q.integer(QStringLiteral("cdCliente"));
    linhas << l;
  }
  return linhas;
}

// The left joins keep an item whose seller or delivery place is missing. A null dsSituacao counts
// as not cancelled. When the printed state does not fit the choice no row comes back, so the
// seller is 0 and the gross total 0.
Itens mostrarItensPrevenda(db::Connection& c, const QString& numero, int listar) {
  db::Query q(c, QStringLiteral(
                     "SELECT I.cdProduto, P.nmProduto, I.NrQtd, I.vlPreco, O.nrDesconto, O.cdPessoa, V.nmPessoa AS vendedor, "
                     "LE.descricao AS entrega, P.nrQtdContab FROM IteOrcamento I "
                     "INNER JOIN Orcamento O ON O.nrOrcamento = I.nrOrcamento "
                     "INNER JOIN Produto P ON P.cdProduto = I.cdProduto "
                     "LEFT JOIN Pessoa V ON V.cdPessoa = O.cdPessoa "
                     "LEFT JOIN LocalEntrega LE ON LE.id = I.id_Entrega "
                     "WHERE I.nrOrcamento = :nr AND COALESCE(I.dsSituacao, '') <> 'C' AND O.dsImpresso IN (:impressos) "
                     "ORDER BY I.nrItem, I.cdIteLcto"));
  q.bind(QStringLiteral("nr"), numero).bindList(QStringLiteral("impressos"), variantes(impressosDosItens(listar))).exec();
  Itens r;
  while (q.next()) {
    Item i;
    i.codigo = q.integer(QStringLiteral("cdProduto"));
    i.descricao = q.text(QStringLiteral("nmProduto"));
    i.quantidade = q.real(QStringLiteral("NrQtd"));
    const double preco = q.real(QStringLiteral("vlPreco"));
    // nrDesconto is a percentage of the whole pre-sale applied to each item: 2 units at 50 with 10
    // give 90, while the gross total below still adds 100.
    i.valor = i.quantidade * preco * (1 - q.real(QStringLiteral("nrDesconto")) / 100);
    i.entrega = q.text(QStringLiteral("entrega"));
    i.acimaDoEstoque = i.quantidade > q.real(QStringLiteral("nrQtdContab"));
    r.bruto += i.quantidade * preco;
    // The seller belongs to the pre-sale, not the item, so every row repeats the same one.
    r.vendedor = q.integer(QStringLiteral("cdPessoa"));
    r.nomeVendedor = q.text(QStringLiteral("vendedor"));
    r.itens << i;
  }
  return r;
}

// Only the first 200 characters are used. A memo of 120 yields pieces of 50, 50 and 20, joined by
// carriage returns; the empty fourth piece is skipped, so no blank line trails.
QString dicaDoMemo(db::Connection& c, const QString& numero) {
  db::Query q(c, QStringLiteral("SELECT dsMemo FROM MemoOrcamento WHERE nrOrcamento = :nr"));
  const QString memo = q.bind(QStringLiteral("nr"), numero).scalar().toString();
  QStringList partes;
  for (int i = 0; i < 200; i += 50)
    if (const QString p = memo.mid(i, 50); !p.isEmpty()) partes << p;
  return partes.join(QLatin1Char('\r'));
}

}  // namespace consultaprevenda
