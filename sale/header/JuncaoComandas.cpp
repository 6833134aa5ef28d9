/*
 * Finds a comanda's open pre-sale and merges several comandas into one new pre-sale.
 * juntarComandas drives the merge inside one write transaction: it takes a number, then for each
 * source adds up its amounts, closes it, links its comanda to the new number and copies its items.
 * The helpers above it issue their statements on the same connection and so depend on that
 * transaction. A throw before the commit leaves neither closed sources nor a half-filled pre-sale
 * behind.
 */
#include "sale/header/JuncaoComandas.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/Arredondamento.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace comandas {

namespace {

// Running totals over the sources. Percentages cannot be added, so the discount is summed as money
// and turned back into one percentage: 100.00 at 10% plus 50.00 at 0% gives 10.00 on 150.00, about
// 6.67%. A total of zero gives 0 instead of a division by zero.
struct Somas {
  double valor = 0, descontoEmValor = 0, servico = 0;
  // The percentage that gives the sources' own discounts on the merged value, to the cent.
  double desconto() const { return valor > 0 ? descontoEmValor / valor * 100 : 0; }
};

// Must run inside the caller's transaction: the read asks for the row lock the dialect offers, so
// that two counters do not take the same number, and a rollback also undoes the increment.
int proximoNumeroOrcamento(db::Connection& c) {
  db::Query q(c, QStringLiteral("SELECT nrPedidos FROM Sequencial WHERE cdCodigo = 1") + c.dialect().forUpdate());
  const int numero = q.scalar().toInt() + 1;
  c.exec(QStringLiteral("UPDATE Sequencial SET nrPedidos = nrPedidos + 1 WHERE cdCodigo = 1"));
  return numero;
}

void gravarNovoOrcamento(db::Connection& c, const QString& nr, const Somas& s, int vendedor, const QString& mesa,
                         int consumidor, const QDateTime& agora) {
  // dsImpresso 'N' leaves the new pre-sale open, the same mark that the search and the closing of
  // the sources test for.
  db::Query q(c, QStringLiteral(
                     "INSERT INTO Orcamento (nrOrcamento, cdPessoa, dsFlag, dtEmissao, nrDesconto, dsImpresso, cdCliente, "
                     "vlValor, dsFormatacao, vlTaxaEntrega, cdMesa, vlServico) VALUES (:nr, :vendedor, 'C', :data, "
                     ":desconto, 'N', :cliente, :valor, 0, 0, :mesa, :servico)"));
  q.bind(QStringLiteral("nr"), nr).bind(QStringLiteral("vendedor"), vendedor).bind(QStringLiteral("data"), agora.date())
      .bind(QStringLiteral("desconto"), s.desconto()).bind(QStringLiteral("cliente"), consumidor)
      .bind(QStringLiteral("valor"), s.valor).bind(QStringLiteral("mesa"), mesa).bind(QStringLiteral("servico"), s.servico)
      .exec();
}

// Rewrites the amounts with the totals so far, so after the last source the row holds those of the
// whole merge.
void atualizarSomas(db::Connection& c, const QString& nr, const Somas& s) {
  db::Query q(c, QStringLiteral("UPDATE Orcamento SET nrDesconto = :desconto, vlValor = :valor, vlServico = :servico "
                                "WHERE nrOrcamento = :nr"));
  q.bind(QStringLiteral("desconto"), s.desconto()).bind(QStringLiteral("valor"), s.valor)
      .bind(QStringLiteral("servico"), s.servico).bind(QStringLiteral("nr"), nr).exec();
}

// Copies the source's items after the ones already copied; answers the last item number.
int copiarItens(db::Connection& c, const QString& origem, const QString& destino, int item) {
  struct Linha {
    QVariant produto, qtd, preco, desconto, embalagem;
  };
  // The source's rows are all read before the first insert, because the inserts go to the same
  // table over the same connection.
  std::vector<Linha> linhas;
  {
    db::Query q(c, QStringLiteral("SELECT cdProduto, NrQtd, vlPreco, vlDesconto, cdTipoEmbalagem FROM IteOrcamento "
                                  "WHERE nrOrcamento = :nr ORDER BY nrItem, cdIteLcto"));
    q.bind(QStringLiteral("nr"), origem).exec();
    while (q.next())
      linhas.push_back({q.value(QStringLiteral("cdProduto")), q.value(QStringLiteral("NrQtd")), q.value(QStringLiteral("vlPreco")),
                        q.value(QStringLiteral("vlDesconto")), q.value(QStringLiteral("cdTipoEmbalagem"))});
  }
  for (const Linha& l : linhas) {
    db::Query i(c, QStringLiteral("INSERT INTO IteOrcamento (nrOrcamento, nrItem, cdProduto, NrQtd, vlPreco, vlDesconto, "
                                  "cdTipoEmbalagem, dsSituacao) VALUES (:nr, :item, :p, :q, :preco, :desc, :emb, '')"));
    // Numbering continues across the sources: if the first one ended at item 3, the next one's
    // first item becomes 4.
    i.bind(QStringLiteral("nr"), destino).bind(QStringLiteral("item"), ++item).bind(QStringLiteral("p"), l.produto.toInt())
        .bind(QStringLiteral("q"), l.qtd.toDouble()).bind(QStringLiteral("preco"), l.preco.toDouble())
        .bind(QStringLiteral("desc"), l.desconto.toDouble());
    // A missing packaging stays null; toInt would turn it into code 0.
    if (l.embalagem.isNull()) i.bind(QStringLiteral("emb"), db::NullOf::Integer);
    else i.bind(QStringLiteral("emb"), l.embalagem.toInt());
    i.exec();
  }
  return item;
}

void gravarAndamento(db::Connection& c, const QString& nr, const QDateTime& agora) {
  db::Query e(c, QStringLiteral("SELECT 1 FROM andamentoPedido WHERE nrOrcamento = :nr"));
  // An invalid variant means that no row came back, which decides between updating the date and
  // inserting a fresh record.
  const bool existe = e.bind(QStringLiteral("nr"), nr).scalar().isValid();
  db::Query q(c, existe ? QStringLiteral("UPDATE andamentoPedido SET dtUltimaAlteracao = :agora WHERE nrOrcamento = :nr")
                        : QStringLiteral("INSERT INTO andamentoPedido (nrOrcamento, dsStatus, dtDataPedido, dsEntregaResidencia, "
                                         "dtUltimaAlteracao) VALUES (:nr, 'E', :agora, 'N', :agora)"));
  q.bind(QStringLiteral("nr"), nr).bind(QStringLiteral("agora"), agora).exec();
}

}  // namespace

int buscarOrcamentoDaComanda(db::Connection& c, int mesa, const QString& comanda) {
  bool numero = false;
  const int n = comanda.trimmed().toInt(&numero);
  if (!numero) return 0;  // the comanda column holds numbers only
  db::Query q(c, QStringLiteral("SELECT C.nrOrcamento FROM Comanda C INNER JOIN Orcamento O ON O.nrOrcamento = C.nrOrcamento "
                                "WHERE C.nrComanda = :comanda AND O.cdMesa = :mesa AND C.finalizada = 0 AND O.dsImpresso = 'N'"));
  // The table is compared as text, the form in which gravarNovoOrcamento also writes it.
  q.bind(QStringLiteral("comanda"), n).bind(QStringLiteral("mesa"), QString::number(mesa));
  // No matching row gives an invalid variant, which toInt turns into the 0 that means none.
  return q.scalar().toInt();
}

int getCodigoConsumidor(db::Connection& c) {
  db::Query q(c, QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE dsAtivo = 'S' AND Ser = 'C' "
                                "AND UPPER(nmPessoa) LIKE '%CONSUMIDOR%' ORDER BY cdPessoa DESC"));
  const QVariant v = q.scalar();
  return v.isValid() ? v.toInt() : 1;
}

int juntarComandas(db::Connection& c, const QList<ComandaListada>& listadas, std::vector<int>& mesas,
                   const std::function<void(int orcamento)>& finalizar, const QDateTime& agora) {
  // The merge collects its tables in a copy, so an exception leaves the caller's list as it was.
  std::vector<int> mesasDaJuncao = mesas;
  const int consumidor = getCodigoConsumidor(c);
  // Everything from the new number to the table's mark belongs to this transaction. The exceptions
  // thrown in the loop leave before the commit, which also undoes the sources already processed.
  db::Transaction t(c, db::Lock::Write);
  const int numero = proximoNumeroOrcamento(c);
  const QString nr = QString::number(numero);
  Somas s;
  int item = 0;
  QString ultimaMesa;
  for (int i = 0; i < listadas.size(); ++i) {
    const QString origem = QString::number(listadas[i].orcamento);
    db::Query o(c, QStringLiteral("SELECT vlValor, nrDesconto, vlServico, cdPessoa, cdMesa FROM Orcamento WHERE nrOrcamento = :nr"));
    o.bind(QStringLiteral("nr"), origem).exec();
    if (!o.next()) throw std::runtime_error(("A pré-venda " + origem + " da comanda não foi encontrada.").toStdString());
    const double valor = o.real(QStringLiteral("vlValor"));
    s.valor += valor;
    // Each discount is rounded on its own source before it is added: 33.33 at 10% is 3.333 and
    // counts as 3.33. Rounding only the final sum could differ by a cent from what the sources
    // showed.
    s.descontoEmValor += ArredondarMoeda(valor * o.real(QStringLiteral("nrDesconto")) / 100);
    s.servico += o.real(QStringLiteral("vlServico"));
    const int vendedor = o.integer(QStringLiteral("cdPessoa"));
    ultimaMesa = o.text(QStringLiteral("cdMesa"));
    // The read is ended before the same row is updated below.
    o.finish();
    mesasDaJuncao.push_back(ultimaMesa.toInt());
    // Closed only while still open: another counter may have charged it since it was listed.
    db::Query u(c, QStringLiteral("UPDATE Orcamento SET dsImpresso = 'S' WHERE nrOrcamento = :nr AND dsImpresso = 'N'"));
    u.bind(QStringLiteral("nr"), origem).exec();
    // Zero affected rows means the pre-sale is no longer open, so the whole merge is abandoned
    // rather than charging it twice.
    if (u.rowsAffected() != 1)
      throw std::runtime_error(("A comanda " + listadas[i].comanda.trimmed() + " já foi cobrada em outro caixa.").toStdString());
    // The callback is optional; an exception from it also abandons the merge.
    if (finalizar) finalizar(listadas[i].orcamento);
    // The comanda keeps its own pre-sale number and gains a link to the merged one. Both numbers
    // are matched because a comanda number alone could also reach rows of other pre-sales.
    db::Query p(c, QStringLiteral("UPDATE Comanda SET orcamentoPrincipal = :novo WHERE nrComanda = :comanda AND nrOrcamento = :nr"));
    p.bind(QStringLiteral("novo"), nr).bind(QStringLiteral("comanda"), listadas[i].comanda.trimmed().toInt())
        .bind(QStringLiteral("nr"), origem).exec();
    // The first source creates the pre-sale and gives it its seller and table; later ones change
    // only the amounts. The row is therefore there before any items are copied to it.
    if (i == 0) gravarNovoOrcamento(c, nr, s, vendedor, ultimaMesa, consumidor, agora);
    else atualizarSomas(c, nr, s);
    item = copiarItens(c, origem, nr, item);
  }
  db::Query m(c, QStringLiteral("INSERT INTO MemoOrcamento (nrOrcamento, dsMemo) VALUES (:nr, '')"));
  m.bind(QStringLiteral("nr"), nr).exec();
  gravarAndamento(c, nr, agora);
  db::Query me(c, QStringLiteral("UPDATE mesa SET emuso = 1 WHERE cdMesa = :mesa"));
  me.bind(QStringLiteral("mesa"), ultimaMesa).exec();
  t.commit();
  mesas = std::move(mesasDaJuncao);  // only once the merge stands
  return numero;
}

}  // namespace comandas
