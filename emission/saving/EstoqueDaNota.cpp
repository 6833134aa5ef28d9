#include "emission/saving/EstoqueDaNota.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "emission/saving/VendaGravada.h"

QString textoDoEstoque(const std::vector<EstoqueDoItem>& itens) {
  QJsonArray a;
  for (const EstoqueDoItem& i : itens) {
    QJsonArray lotes;
    for (const EstoqueDoItem::Lote& l : i.lotes) lotes.append(QJsonObject{{"lote", l.numero}, {"qtd", l.quantidade}});
    a.append(QJsonObject{{"tipo", i.tipo}, {"produto", i.produto}, {"codigo", i.codigo}, {"qtd", i.quantidade},
                         {"cfop", i.cfop}, {"lotes", lotes}});
  }
  return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

std::vector<EstoqueDoItem> estoqueDoTexto(const QString& texto) {
  std::vector<EstoqueDoItem> r;
  const QJsonDocument d = QJsonDocument::fromJson(texto.toUtf8());
  if (!d.isArray()) return r;
  for (const QJsonValue& v : d.array()) {
    const QJsonObject o = v.toObject();
    EstoqueDoItem i;
    i.tipo = o.value(QLatin1String("tipo")).toInt();
    i.produto = o.value(QLatin1String("produto")).toBool();
    i.codigo = o.value(QLatin1String("codigo")).toInt();
    i.quantidade = o.value(QLatin1String("qtd")).toDouble();
    i.cfop = o.value(QLatin1String("cfop")).toString();
    for (const QJsonValue& l : o.value(QLatin1String("lotes")).toArray())
      i.lotes.push_back({l.toObject().value(QLatin1String("lote")).toString(), l.toObject().value(QLatin1String("qtd")).toDouble()});
    r.push_back(std::move(i));
  }
  return r;
}

void moverEstoqueProduto(ConsultasPreparadas& q, int codigo, double quantidade, int tipoBaixa, const QString& cfop) {
  if (tipoBaixa != 2 && tipoBaixa != 3) return;
  const double qtd = cfopDeEntrada(cfop) ? quantidade : -quantidade;
  const QString sql = tipoBaixa == 2
                          ? QStringLiteral("UPDATE Produto SET nrQtdReal = ROUND(CAST(nrQtdReal + :q AS NUMERIC), 3), "
                                           "nrQtdContab = ROUND(CAST(nrQtdContab + :q AS NUMERIC), 3), dsAtivo = 'S' WHERE cdProduto = :codigo")
                          : QStringLiteral("UPDATE Produto SET nrQtdContab = ROUND(CAST(nrQtdContab + :q AS NUMERIC), 3), dsAtivo = 'S' "
                                           "WHERE cdProduto = :codigo");
  db::Query& u = q(sql);
  u.bind(QStringLiteral("q"), qtd).bind(QStringLiteral("codigo"), codigo).exec();
}

void moverLoteProduto(ConsultasPreparadas& q, int codigo, const QString& cfop, const EstoqueDoItem::Lote& lote) {
  const double qtd = cfopDeEntrada(cfop) ? -lote.quantidade : lote.quantidade;
  db::Query& u = q(QStringLiteral("UPDATE ITELOTE SET NRQTD = NRQTD - :q WHERE NRLOTE = :lote AND CDPRODUTO = :produto "
                                  "AND dsLancamento = '' AND cdPessoa = -1"));
  u.bind(QStringLiteral("q"), qtd).bind(QStringLiteral("lote"), lote.numero).bind(QStringLiteral("produto"), codigo).exec();
}

void moverEstoqueDosItens(db::Connection& c, std::vector<EstoqueDoItem> itens) {
  std::stable_sort(itens.begin(), itens.end(), [](const EstoqueDoItem& a, const EstoqueDoItem& b) { return a.codigo < b.codigo; });
  ConsultasPreparadas q(c);
  for (const EstoqueDoItem& i : itens) {
    if (!i.produto) continue;
    if (i.tipo > 0)
      for (const EstoqueDoItem::Lote& l : i.lotes) moverLoteProduto(q, i.codigo, i.cfop, l);
    moverEstoqueProduto(q, i.codigo, i.quantidade, i.tipo, i.cfop);
  }
}
