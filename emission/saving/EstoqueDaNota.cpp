/*
 * Turns the stock effects of a note into JSON text and back, and applies them to the product, lot,
 * order item, vehicle and composition tables. textoDoEstoque writes an object with the note's
 * number, status, person, items and components, while estoqueDoTexto also reads a bare array of
 * items. Applying goes through gravarItens, either for items alone with moverEstoqueDosItens or
 * with the components with gravarEstoqueDaNota. The functions start and commit no transaction
 * themselves, so the caller's must enclose them for the movements to stand or fall together. Each
 * run adds to what is stored, so the caller must also see that it happens once.
 */
#include "emission/saving/EstoqueDaNota.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "emission/saving/VendaGravada.h"

namespace {

// The keys custo, pedido and chassi are written only when the item has them; itensDoJson takes
// their presence as the sign to rebuild the optional parts. The key names are stored data, so both
// functions must change together.
QJsonArray itensEmJson(const std::vector<EstoqueDoItem>& itens) {
  QJsonArray a;
  for (const EstoqueDoItem& i : itens) {
    QJsonArray lotes;
    for (const EstoqueDoItem::Lote& l : i.lotes) lotes.append(QJsonObject{{"lote", l.numero}, {"qtd", l.quantidade}});
    QJsonObject o{{"tipo", i.tipo}, {"produto", i.produto}, {"codigo", i.codigo}, {"qtd", i.quantidade},
                  {"cfop", i.cfop}, {"lotes", lotes}};
    if (i.custo)
      o.insert(QLatin1String("custo"), QJsonObject{{"fornecedor", i.custo->fornecedor}, {"preco", i.custo->preco}, {"ipi", i.custo->ipi},
                                                   {"icms", i.custo->icms}, {"frete", i.custo->frete},
                                                   {"data", i.custo->data.toString(Qt::ISODate)}});
    // The sale cost is kept as the raw integer of Currency, not as a decimal value. It passes
    // through a double, which holds whole numbers exactly up to 2^53.
    if (i.pedido)
      o.insert(QLatin1String("pedido"), QJsonObject{{"pedido", i.pedido->pedido}, {"chave", i.pedido->chave}, {"compra", i.pedido->compra},
                                                    {"aquisicao", i.pedido->aquisicao},
                                                    {"venda", static_cast<double>(i.pedido->venda.raw())}});
    if (!i.chassi.isEmpty()) o.insert(QLatin1String("chassi"), i.chassi);
    a.append(o);
  }
  return a;
}

// A missing or mistyped key gives 0, false or an empty text instead of an error. An entry without
// "produto" therefore reads as not a product, and gravarItens passes over it.
std::vector<EstoqueDoItem> itensDoJson(const QJsonArray& a) {
  std::vector<EstoqueDoItem> r;
  for (const QJsonValue& v : a) {
    const QJsonObject o = v.toObject();
    EstoqueDoItem i;
    i.tipo = o.value(QLatin1String("tipo")).toInt();
    i.produto = o.value(QLatin1String("produto")).toBool();
    i.codigo = o.value(QLatin1String("codigo")).toInt();
    i.quantidade = o.value(QLatin1String("qtd")).toDouble();
    i.cfop = o.value(QLatin1String("cfop")).toString();
    for (const QJsonValue& l : o.value(QLatin1String("lotes")).toArray())
      i.lotes.push_back({l.toObject().value(QLatin1String("lote")).toString(), l.toObject().value(QLatin1String("qtd")).toDouble()});
    // Tests for the key and not its content, so a cost made of zeros stays a cost to write, unlike
    // no cost at all.
    if (o.contains(QLatin1String("custo"))) {
      const QJsonObject c = o.value(QLatin1String("custo")).toObject();
      i.custo = EstoqueDoItem::Custo{c.value(QLatin1String("fornecedor")).toInt(), c.value(QLatin1String("preco")).toDouble(),
                                     c.value(QLatin1String("ipi")).toDouble(), c.value(QLatin1String("icms")).toDouble(),
                                     c.value(QLatin1String("frete")).toDouble(),
                                     QDate::fromString(c.value(QLatin1String("data")).toString(), Qt::ISODate)};
    }
    // fromRaw reverses the raw() taken when writing, so the amount must not be scaled here.
    if (o.contains(QLatin1String("pedido"))) {
      const QJsonObject p = o.value(QLatin1String("pedido")).toObject();
      i.pedido = EstoqueDoItem::CustoPedido{p.value(QLatin1String("pedido")).toString(), p.value(QLatin1String("chave")).toInt(),
                                            p.value(QLatin1String("compra")).toDouble(), p.value(QLatin1String("aquisicao")).toDouble(),
                                            Currency::fromRaw(static_cast<std::int64_t>(p.value(QLatin1String("venda")).toDouble()))};
    }
    // An absent chassi becomes an empty text, which gravarItens takes as no vehicle to link.
    i.chassi = o.value(QLatin1String("chassi")).toString();
    r.push_back(std::move(i));
  }
  return r;
}

}  // namespace

// The note's number goes into the text so that a reader can tell when the stock belongs to another
// one, as gravarItensDaNota does.
QString textoDoEstoque(const EstoqueDaNota& e) {
  QJsonArray componentes;
  for (const ComponenteDaNota& c : e.componentes)
    componentes.append(QJsonObject{{"produto", c.produto}, {"qtd", c.quantidade}, {"total", static_cast<double>(c.total.raw())}});
  const QJsonObject o{{"nota", e.nota}, {"status", e.status}, {"pessoa", e.pessoa}, {"itens", itensEmJson(e.itens)},
                      {"componentes", componentes}};
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Accepts both stored forms, the bare array and the object with "itens". Empty or malformed text
// is neither and gives an empty list.
std::vector<EstoqueDoItem> estoqueDoTexto(const QString& texto) {
  const QJsonDocument d = QJsonDocument::fromJson(texto.toUtf8());
  if (d.isArray()) return itensDoJson(d.array());
  if (d.isObject()) return itensDoJson(d.object().value(QLatin1String("itens")).toArray());
  return {};
}

// Gives a value only for the object form. For a bare array it returns nullopt although
// estoqueDoTexto finds items in it, and callers use that difference to choose between moving items
// alone and writing the full record.
std::optional<EstoqueDaNota> estoqueDaNotaDoTexto(const QString& texto) {
  const QJsonDocument d = QJsonDocument::fromJson(texto.toUtf8());
  if (!d.isObject()) return std::nullopt;
  const QJsonObject o = d.object();
  EstoqueDaNota e;
  e.nota = o.value(QLatin1String("nota")).toString();
  e.status = o.value(QLatin1String("status")).toString();
  e.pessoa = o.value(QLatin1String("pessoa")).toInt();
  e.itens = itensDoJson(o.value(QLatin1String("itens")).toArray());
  for (const QJsonValue& v : o.value(QLatin1String("componentes")).toArray()) {
    const QJsonObject c = v.toObject();
    e.componentes.push_back({c.value(QLatin1String("produto")).toInt(), c.value(QLatin1String("qtd")).toDouble(),
                             Currency::fromRaw(static_cast<std::int64_t>(c.value(QLatin1String("total")).toDouble()))});
  }
  return e;
}

// Type 2 changes both the real and the book quantity, type 3 the book quantity alone, and other
// types return without touching the product.
void moverEstoqueProduto(ConsultasPreparadas& q, int codigo, double quantidade, int tipoBaixa, const QString& cfop) {
  if (tipoBaixa != 2 && tipoBaixa != 3) return;
  // An entry CFOP adds and any other subtracts: 2.5 sold from a stock of 10 binds -2.5 and leaves
  // 7.5. The SQL rounds to three decimals, so binary fractions do not pile up over many movements.
  const double qtd = cfopDeEntrada(cfop) ? quantidade : -quantidade;
  const QString sql = tipoBaixa == 2
                          ? QStringLiteral("UPDATE Produto SET nrQtdReal = ROUND(CAST(nrQtdReal + :q AS NUMERIC), 3), "
                                           "nrQtdContab = ROUND(CAST(nrQtdContab + :q AS NUMERIC), 3), dsAtivo = 'S' WHERE cdProduto = :codigo")
                          : QStringLiteral("UPDATE Produto SET nrQtdContab = ROUND(CAST(nrQtdContab + :q AS NUMERIC), 3), dsAtivo = 'S' "
                                           "WHERE cdProduto = :codigo");
  db::Query& u = q(sql);
  u.bind(QStringLiteral("q"), qtd).bind(QStringLiteral("codigo"), codigo).exec();
}

// The sign is the reverse of moverEstoqueProduto because this SQL subtracts: a sale of 3 binds 3,
// while an entry of 3 binds -3 and so raises the lot.
void moverLoteProduto(ConsultasPreparadas& q, int codigo, const QString& cfop, const EstoqueDoItem::Lote& lote) {
  const double qtd = cfopDeEntrada(cfop) ? -lote.quantidade : lote.quantidade;
  // The empty dsLancamento and the person -1 restrict the change to the lot's row that belongs to
  // no document. If there is no such row nothing changes and none is created.
  db::Query& u = q(QStringLiteral("UPDATE ITELOTE SET NRQTD = NRQTD - :q WHERE NRLOTE = :lote AND CDPRODUTO = :produto "
                                  "AND dsLancamento = '' AND cdPessoa = -1"));
  u.bind(QStringLiteral("q"), qtd).bind(QStringLiteral("lote"), lote.numero).bind(QStringLiteral("produto"), codigo).exec();
}

// Overwrites the product's supplier and cost figures instead of adding to them, so with several
// items of a product the last one written stays.
void gravarCustoProduto(ConsultasPreparadas& q, int codigo, const EstoqueDoItem::Custo& custo) {
  db::Query& u = q(QStringLiteral("UPDATE Produto SET cdPessoa = :fornecedor, vlCompra = :preco, nrIpi = :ipi, "
                                  "nrIcms = :icms, nrFrete = :frete, dtCompra = :data WHERE cdProduto = :codigo"));
  u.bind(QStringLiteral("fornecedor"), custo.fornecedor).bind(QStringLiteral("preco"), custo.preco);
  u.bind(QStringLiteral("ipi"), custo.ipi).bind(QStringLiteral("icms"), custo.icms).bind(QStringLiteral("frete"), custo.frete);
  u.bind(QStringLiteral("data"), custo.data).bind(QStringLiteral("codigo"), codigo).exec();
}

// Changes the item row of the order the cost came from, found by status 'F', order number, row
// key, person and product together, and not the note's own item row.
void gravarCustoPedido(ConsultasPreparadas& q, int codigo, int pessoa, const EstoqueDoItem::CustoPedido& pedido) {
  db::Query& u = q(QStringLiteral(
      "UPDATE IteLcto SET vlCompra = :compra, nrCustoAquisicao = :aquisicao, nrCustoVenda = :venda WHERE dsStatus = 'F' "
      "AND dsLancamento = :pedido AND cdIteLcto = :chave AND cdPessoa = :pessoa AND cdProduto = :produto"));
  u.bind(QStringLiteral("compra"), pedido.compra).bind(QStringLiteral("aquisicao"), pedido.aquisicao);
  u.bind(QStringLiteral("venda"), pedido.venda).bind(QStringLiteral("pedido"), pedido.pedido).bind(QStringLiteral("chave"), pedido.chave);
  u.bind(QStringLiteral("pessoa"), pessoa).bind(QStringLiteral("produto"), codigo).exec();
}

// Chassi and product must both match, so a number kept with the wrong product links no vehicle.
void ligarVeiculo(ConsultasPreparadas& q, int codigo, const QString& nota, const QString& chassi) {
  db::Query& u = q(QStringLiteral("UPDATE IteVeiculo SET nfDeVenda = :numero WHERE dsChassi = :chassi AND cdProduto = :produto"));
  u.bind(QStringLiteral("numero"), nota).bind(QStringLiteral("chassi"), chassi).bind(QStringLiteral("produto"), codigo).exec();
}

// Plain inserts without a look for existing rows: a second call for the note would double its
// components. completar avoids that by checking the item rows first.
void gravarComponentes(ConsultasPreparadas& q, const QString& nota, const QString& status, int pessoa,
                       const std::vector<ComponenteDaNota>& componentes) {
  db::Query& i = q(QStringLiteral("INSERT INTO iteComposicao (dsLancamento, dsStatus, cdPessoa, cdProduto, nrQtd, vlTotal) "
                                  "VALUES (:numero, :status, :pessoa, :produto, :qtd, :total)"));
  for (const ComponenteDaNota& c : componentes) {
    i.bind(QStringLiteral("numero"), nota).bind(QStringLiteral("status"), status).bind(QStringLiteral("pessoa"), pessoa);
    i.bind(QStringLiteral("produto"), c.produto).bind(QStringLiteral("qtd"), c.quantidade).bind(QStringLiteral("total"), c.total);
    i.exec();
  }
}

namespace {

// Takes the list by value because it sorts it; the caller's order, which pairs entries with the
// note's items, stays intact.
void gravarItens(ConsultasPreparadas& q, std::vector<EstoqueDoItem> itens, const QString& nota, int pessoa) {
  // Products are updated in ascending code, so two notes written at once reach shared products in
  // the same order. The stable sort keeps items of one product in note order, which decides whose
  // cost is written last.
  std::stable_sort(itens.begin(), itens.end(), [](const EstoqueDoItem& a, const EstoqueDoItem& b) { return a.codigo < b.codigo; });
  for (const EstoqueDoItem& i : itens) {
    // Skips the entry whole: its lots, costs and vehicle as well as its quantity.
    if (!i.produto) continue;
    // Wider than the test in moverEstoqueProduto: a type 1 item moves its lots while the product's
    // quantities stay.
    if (i.tipo > 0)
      for (const EstoqueDoItem::Lote& l : i.lotes) moverLoteProduto(q, i.codigo, i.cfop, l);
    moverEstoqueProduto(q, i.codigo, i.quantidade, i.tipo, i.cfop);
    if (i.custo) gravarCustoProduto(q, i.codigo, *i.custo);
    if (i.pedido) gravarCustoPedido(q, i.codigo, pessoa, *i.pedido);
    if (!i.chassi.isEmpty()) ligarVeiculo(q, i.codigo, nota, i.chassi);
  }
}

}  // namespace

// For items stored without their note. Number and person are passed as empty and 0, and only
// gravarCustoPedido and ligarVeiculo use them, so items with a pedido or chassi belong in
// gravarEstoqueDaNota.
void moverEstoqueDosItens(db::Connection& c, std::vector<EstoqueDoItem> itens) {
  ConsultasPreparadas q(c);
  gravarItens(q, std::move(itens), QString(), 0);
}

// Number, status and person come from the kept text, not from the journal row. The caller has to
// compare the number beforehand, as gravarItensDaNota does.
void gravarEstoqueDaNota(db::Connection& c, const EstoqueDaNota& e) {
  ConsultasPreparadas q(c);
  gravarItens(q, e.itens, e.nota, e.pessoa);
  gravarComponentes(q, e.nota, e.status, e.pessoa, e.componentes);
}
