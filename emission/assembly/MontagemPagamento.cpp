/*
 * Works out how the note is paid and billed. gePagamentoFD writes the payment lines from the
 * sale's payment or, when that is empty and exactly one order was imported, from the order's cash
 * rows or open instalments, scaled to the note's total. getCobrancaFD produces the invoice with
 * its instalments, taken from the payment or from the database. The lines gather in m_lista, and
 * an imported order also refills the payment object, so calling these methods changes state. The
 * readers at the end fetch an order's cash rows and the sum of its unpaid instalments.
 */
#include "emission/assembly/MontagemPagamento.h"

#include "platform/db/Query.h"

using namespace nota;

namespace {

Currency centavos(Currency c) { return c.arredondado(2); }
// Pads to at least three digits: 1 gives "001", 1000 stays "1000".
QString numeroDuplicata(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

QString juntar(const QList<Ref<TdetPag>>& lista) {
  QString xml;
  for (const auto& p : lista) xml += p->getXML();
  return xml;
}

// The optional texts come in a different order from TdetPag::Novo, where tpIntegra is last. They
// are all strings, so the compiler would not notice a swap.
Ref<TdetPag> linha(const char* indPag, const char* tPag, Currency valor, const QString& xPag = QString(),
                   const QString& tpIntegra = QString(), const QString& CNPJ = QString(),
                   const QString& tBand = QString(), const QString& cAut = QString()) {
  return TdetPag::Novo(QString::fromLatin1(indPag), QString::fromLatin1(tPag), xPag, valor, CNPJ, tBand, cAut,
                       tpIntegra);
}

// The description that goes with payment code 99 for credit, shared by both ways of building the
// lines.
const QString kCredito = QStringLiteral("Credito devolucao");

// An instant payment (PIX) carries the card group too, as not integrated; other transfers none.
QString tpIntegraDe(const QByteArray& tPag) { return tPag == "17" ? QStringLiteral("2") : QString(); }

// The kinds of cash row an imported order can carry.
enum class Tipo { Desconhecido, Dinheiro, Deposito, Cheque, Credito, Cartao, Prazo };

// Case is ignored, but accents and abbreviations must match exactly. Other texts give
// Desconhecido, and such a row gets no payment line of its own.
Tipo tipoDaLinha(const QString& extenso) {
  const QString e = extenso.toUpper();
  if (e == QStringLiteral("DINHEIRO")) return Tipo::Dinheiro;
  if (e == QStringLiteral("DEPÓST BANCÁRIO")) return Tipo::Deposito;
  if (e == QStringLiteral("CH A PRAZO") || e == QStringLiteral("CH A VISTA")) return Tipo::Cheque;
  if (e == QStringLiteral("TICKET") || e == QStringLiteral("CREDITO")) return Tipo::Credito;
  if (e == QStringLiteral("CARTÃO")) return Tipo::Cartao;
  if (e == QStringLiteral("VEND PRAZO") || e == QStringLiteral("COMPRA PRAZO")) return Tipo::Prazo;
  return Tipo::Desconhecido;
}

struct ParcelaEmAberto {
  Currency valor;  // with its additions, less its discount
  QDateTime vencimento;
  Currency venda;  // the sale's total less its discount
};

// A sale's unpaid instalments, earliest first; `filtro` narrows the sale (binding :status when given one).
QList<ParcelaEmAberto> parcelasEmAberto(db::Connection& c, const QString& numero, const QString& status,
                                        const QString& filtro) {
  // The filter is joined into the SQL as text, so it must be a fixed condition; values go in
  // through the bindings.
  db::Query q(c, QStringLiteral("SELECT P.vlValor, P.vlAcrescimo, P.vlDesconto, P.dtVencimento, L.vlValor AS totalVenda, "
                                "L.vlDesconto AS descontoVenda FROM Parcela P JOIN Lancto L ON L.dsLancamento = "
                                "P.dsLancamento AND L.cdPessoa = P.cdPessoa AND L.dsStatus = P.dsStatus JOIN Pessoa A ON "
                                "A.cdPessoa = L.cdPessoa WHERE P.dsLancamento = :numero AND P.dtPagamento IS NULL AND ") +
                     filtro + QStringLiteral(" ORDER BY P.dtVencimento, P.nrParcelas"));
  q.bind(QStringLiteral("numero"), numero);
  // The :status marker exists only in filters used with a status, so an empty status must leave it
  // unbound.
  if (!status.isEmpty()) q.bind(QStringLiteral("status"), status);
  q.exec();
  QList<ParcelaEmAberto> parcelas;
  while (q.next())
    parcelas << ParcelaEmAberto{q.currency(QStringLiteral("vlValor")) + q.currency(QStringLiteral("vlAcrescimo")) -
                                    q.currency(QStringLiteral("vlDesconto")),
                                q.dateTime(QStringLiteral("dtVencimento")),
                                q.currency(QStringLiteral("totalVenda")) - q.currency(QStringLiteral("descontoVenda"))};
  return parcelas;
}

const QString kFiltroPedido = QStringLiteral("L.cdConvenio IS NULL AND L.dsStatus = :status");

}  // namespace

// A payment counts only if it exists and its six amounts add up to more than zero. Otherwise a
// single imported order supplies the lines, and failing that one line with code 90 and value zero
// states that there is no payment.
QString MontagemPagamento::gePagamentoFD() {
  IPagamentoEmissao* p = m_t.pagamento;
  const bool comPagamento =
      p && p->existe() &&
      (p->valorDinheiro() + p->valorCheque() + p->valorCredito() + p->valorCartao() + p->valorTransferencia() +
       p->valorCrediario()) > Currency();
  if (!comPagamento) {
    if (m_t.pedidosImportados == 1) return doPedidoImportado();
    return Tpagamento400::Novo(linha("1", "90", Currency())->getXML(), Currency())->getXML();
  }
  // Emptied before filling, so building the note again does not repeat its lines.
  m_lista.clear();
  // Change only beside a cash line: no cash, no change.
  const Currency troco = p->valorDinheiro() > Currency() ? p->getTrocoEmDinheiro() : Currency();
  // The cash line carries what was handed over, the change beside it, on either back-end.
  if (p->valorDinheiro() > Currency()) m_lista.append(linha("0", "01", p->valorDinheiro() + troco));
  if (p->valorCheque() > Currency()) m_lista.append(linha("0", "02", p->valorCheque()));
  if (p->valorCredito() > Currency()) m_lista.append(linha("0", "99", p->valorCredito(), kCredito));
  if (p->valorCartao() > Currency())
    for (const CartaoEmissao& c : p->cartoes()) {
      // "20" marks a debit transaction, the same value doPedidoImportado stores for debit cards.
      // Debit goes out as code 04 paid at once, anything else as 03 on credit.
      const bool debito = c.tipoTransacao == QLatin1String("20");
      m_lista.append(linha(debito ? "0" : "1", debito ? "04" : "03", c.valor, QString(), c.tpIntegra, c.CNPJ, c.tBand,
                           c.cAut));
    }
  if (p->valorTransferencia() > Currency())
    for (const TransferenciaEmissao& t : p->transferencias()) {
      // A code that is not exactly two characters long falls back to "17", which then also brings
      // the integration mark from tpIntegraDe.
      const QByteArray tPag = t.tPag.size() == 2 ? t.tPag.toLatin1() : QByteArray("17");
      m_lista.append(linha("0", tPag.constData(), t.valor, QString(), tpIntegraDe(tPag)));
    }
  if (p->valorCrediario() > Currency()) m_lista.append(linha("1", "15", p->valorCrediario()));
  return Tpagamento400::Novo(juntar(m_lista), troco)->getXML();
}

// Scales the order's rows down to the note's total, writes one payment line per recognised row and
// repeats the same amounts in the payment object, if there is one.
QString MontagemPagamento::doPedidoImportado() {
  QList<LinhaCaixaPedido> linhas = m_t.caixaDoPedido ? m_t.caixaDoPedido() : QList<LinhaCaixaPedido>();
  // An order sold on instalments alone has no cash rows: its open instalments pay the note, as store-credit
  // instalments. They stay the order's (saving re-points them to the note), so the sale's payment is left alone.
  const bool soParcelas = linhas.isEmpty();
  if (soParcelas) {
    const Currency parcelas = m_t.parcelasDoPedido ? m_t.parcelasDoPedido() : Currency();
    // Neither cash rows nor open instalments: the payment group is left empty.
    if (parcelas <= Currency()) return QString();
    LinhaCaixaPedido prazo;
    prazo.valor = parcelas;
    prazo.extenso = QStringLiteral("VEND PRAZO");
    linhas << prazo;
  }
  Currency s1;
  for (const auto& l : linhas) s1 += l.valor;
  const Currency total = m_t.totalNota;
  // Rows are only ever scaled down. If they come to less than the note they keep their values, and
  // the last line added below covers the gap.
  const double fator = s1 > total ? total.toDouble() / s1.toDouble() : 1.0;
  auto escalado = [&](Currency v) { return Currency::fromDouble(v.toDouble() * fator); };
  // Foretells what the scaled rows will add up to. Three rows of 50 on a note of 100 become 33.33
  // each, 99.99 together; the missing 0.01 goes to the first line, which becomes 33.34.
  Currency s2;
  for (const auto& l : linhas)
    if (tipoDaLinha(l.extenso) != Tipo::Desconhecido) s2 = centavos(escalado(l.valor) + s2);
  // Only the rounding of rows scaled down to the note goes to the first line; what the rows leave
  // uncovered goes to a last line of its own below.
  Currency resto = fator < 1.0 && total != s2 ? total - s2 : Currency();
  if (resto > Currency() && resto < Currency::fromDouble(0.01)) resto = Currency::fromDouble(-0.01);

  IPagamentoEmissao* p = soParcelas ? nullptr : m_t.pagamento;
  // Emptied for the new total before the loop adds the order's amounts to it.
  if (p) p->reiniciar(total);
  m_lista.clear();
  for (const auto& l : linhas) {
    const Tipo tipo = tipoDaLinha(l.extenso);
    // Must skip the same rows as the sum above, or the rounding remainder would not fit the lines
    // written.
    if (tipo == Tipo::Desconhecido) continue;
    const Currency v = centavos(escalado(l.valor) + resto);
    // Only the first recognised row takes the remainder.
    resto = Currency();
    switch (tipo) {
      case Tipo::Dinheiro:
        m_lista.append(linha("0", "01", v));
        if (p) p->addPagamentoEmDinheiro(v, v);
        break;
      case Tipo::Deposito: {
        // The fallback to "17" applies only to the note's line; the payment object receives the
        // code as the row holds it.
        const QByteArray tPag = l.dstPag.size() == 2 ? l.dstPag.toLatin1() : QByteArray("17");
        m_lista.append(linha("0", tPag.constData(), v, QString(), tpIntegraDe(tPag)));
        if (p) p->addPagamentoEmTransferencia(v, QString(), l.dstPag, l.cdParticipante);
        break;
      }
      case Tipo::Cheque:
        m_lista.append(linha("0", "02", v));
        if (p) p->addPagamentoEmCheque(v);
        break;
      case Tipo::Credito:
        m_lista.append(linha("0", "99", v, kCredito));
        if (p) p->addPagamentoEmCredito(v);
        break;
      case Tipo::Cartao: {
        // In the order's data card type 2 means debit. The row gives no authorisation, brand or
        // acquirer, so the line goes out as not integrated and is dated with the server's time.
        const bool debito = l.cdTipoCartao == 2;
        CartaoEmissao c;
        c.codigo = 1;
        c.valor = v;
        c.nomeCartaoSistema = QStringLiteral("REDE");
        c.dataTransacao = m_t.agoraServidor;
        c.tipoTransacao = debito ? QStringLiteral("20") : QStringLiteral("10");
        c.tpIntegra = QStringLiteral("2");
        m_lista.append(linha(debito ? "0" : "1", debito ? "04" : "03", v, QString(), c.tpIntegra));
        if (p) p->addCartao(c);
        break;
      }
      case Tipo::Prazo:
        m_lista.append(linha("1", "15", v));
        if (p) p->addPagamentoEmCrediario(v);
        break;
      case Tipo::Desconhecido: break;
    }
  }
  // Summed again from the lines actually written, since the comparison with the total must see
  // their rounded values.
  Currency s3;
  for (const auto& l : m_lista) s3 += centavos(l->_vPag);
  Currency diferenca;
  // A note of 100 whose rows bring 80 gets a last line of 20 under code 99. The value of
  // unrecognised rows ends up here too: 60 in cash and 40 unknown on a note of 100 add a line of
  // 40.
  if (total > s3) {
    diferenca = total - s3;
    m_lista.append(linha("0", "99", diferenca, QStringLiteral("Dinheiro")));
  } else if (s3 > total) {
    diferenca = s3 - total;
  }
  if (soParcelas) return Tpagamento400::Novo(juntar(m_lista), s3 > total ? diferenca : Currency())->getXML();
  const Currency troco = p ? p->getTrocoEmDinheiro() : Currency::fromInt(-1);
  return Tpagamento400::Novo(juntar(m_lista), troco >= Currency() ? troco : diferenca)->getXML();
}

// Store-credit instalments of the payment come first, numbered "001", "002" and so on; without
// them, or when the sale has no financial side, the database supplies the list. A null result
// means no list is wanted, an empty one that nothing was found.
Ref<QList<Ref<TDup>>> MontagemPagamento::getListaDuplicataFD() {
  auto lista = std::make_shared<QList<Ref<TDup>>>();
  IPagamentoEmissao* p = m_t.pagamento;
  if (!m_t.isNFC && !m_t.imprimirFatura && !m_t.notaPapelSemFormulario) return nullptr;
  if (p && p->existe() && !m_t.semFinanceiro && p->valorCrediario() > Currency()) {
    int n = 0;
    for (const ParcelaEmissao& parcela : p->parcelasCrediario())
      lista->append(TDup::Novo({numeroDuplicata(++n), parcela.dataVencimento, parcela.valor.toDouble()}));
    return lista;
  }
  *lista = duplicatasDoBanco();
  return lista;
}

// Picks one source in a fixed order: the receipt, then a single imported order, then a paper note
// without form. With none of these, or no connection, the list is empty.
QList<Ref<TDup>> MontagemPagamento::duplicatasDoBanco() const {
  QList<Ref<TDup>> dups;
  if (!m_t.conexao) return dups;
  db::Connection& c = *m_t.conexao;
  QString numero, status, filtro = kFiltroPedido;
  if (!m_t.cupom.isEmpty()) numero = m_t.cupom, status = QStringLiteral("E");
  else if (m_t.pedidosImportados == 1 && !m_t.pedido.isEmpty()) numero = m_t.pedido, status = QStringLiteral("F");
  else if (m_t.notaPapelSemFormulario) numero = m_t.numeroDaNota, filtro = QStringLiteral("L.dsEmitente = 'P'");
  else return dups;
  // An order's instalments are spread over the note unless an item's tax code is flagged 'S'.
  const bool pedido = status == QLatin1String("F");
  int sinalizados = 0;
  if (pedido) {
    db::Query n(c, QStringLiteral("SELECT COUNT(*) FROM IteLcto I JOIN Produto P ON P.cdProduto = I.cdProduto JOIN "
                                  "Aliquotas A ON A.dsCodTributacao = P.dsCodTributacao WHERE I.dsLancamento = :numero "
                                  "AND I.dsStatus = 'F' AND A.dsFlag = 'S'"));
    n.bind(QStringLiteral("numero"), numero).exec();
    sinalizados = n.scalar().toInt();
  }
  int k = 0;
  for (const ParcelaEmAberto& parcela : parcelasEmAberto(c, numero, status, filtro)) {
    double valor = parcela.valor.toDouble();
    if (pedido) {
      const double venda = parcela.venda.toDouble();
      if (sinalizados > 0 && venda != 0) valor = valor / venda * m_t.totalNota.toDouble();
      valor += (m_t.seguro + m_t.outras + m_t.frete).toDouble();
      // Skipped before the counter moves, so the instalment numbers stay consecutive.
      if (valor <= 0) continue;
    }
    dups << TDup::Novo({numeroDuplicata(++k), parcela.vencimento, valor});
  }
  return dups;
}

// With a payment, the invoice needs store credit and the print option, and a sale without
// financial side qualifies only if orders were imported. Without a payment, the print option and
// exactly one imported order are required. An NFC-e has none.
Ref<TCobr> MontagemPagamento::getCobrancaFD() {
  if (m_t.isNFC) return nullptr;
  IPagamentoEmissao* p = m_t.pagamento;
  const bool comPagamento = p && p->existe();
  const bool gera = comPagamento ? p->valorCrediario() > Currency() && m_t.imprimirFatura &&
                                       !(m_t.semFinanceiro && m_t.pedidosImportados == 0)
                                 : m_t.imprimirFatura && m_t.pedidosImportados == 1;
  if (!gera) return nullptr;
  auto dups = getListaDuplicataFD();
  if (!dups || dups->isEmpty()) return nullptr;
  // Instalments of 100 and 200 give a gross value of 300.01, a discount of 0.01 and a net value of
  // 300.00, so the net always matches the instalments.
  double soma = 0;
  for (const auto& d : *dups) soma += d->_vDup;
  // One cent of discount, as the invoice has always carried.
  return TCobr::Novo({m_t.numeroDaNota, soma + 0.01, 0.01, soma, dups});
}

// The given customer may match either the row's person or the sale's cdConvenio, which is why the
// same value is bound under two names.
QList<LinhaCaixaPedido> lerCaixaDoPedido(db::Connection& c, const QString& pedido, int cliente) {
  db::Query q(c, QStringLiteral(
                     "SELECT C.vlValor, UPPER(C.dsExtenso) AS extenso, L.vlValor AS totalVenda, L.cdTipoCartao, C.dstPag, "
                     "C.cdParticipante FROM Caixa C JOIN Lancto L ON L.dsLancamento = C.dsLancamento AND "
                     "L.cdPessoa = C.cdPessoa AND L.dsStatus = C.dsStatus WHERE C.dsLancamento = :pedido AND "
                     "((C.cdPessoa = :cliente AND (L.dsStatus = 'F' OR (L.dsStatus = 'B' AND L.cdConvenio IS NOT NULL)) "
                     "AND C.dsCaixa = 'Venda de Produtos') OR (L.dsStatus = 'B' AND L.cdConvenio = :convenio)) "
                     "ORDER BY C.vlValor DESC"));
  q.bind(QStringLiteral("pedido"), pedido).bind(QStringLiteral("cliente"), cliente).bind(QStringLiteral("convenio"), cliente);
  // The rows arrive largest first, so when they feed doPedidoImportado the rounding remainder
  // falls on the biggest recognised amount.
  q.exec();
  QList<LinhaCaixaPedido> linhas;
  while (q.next()) {
    LinhaCaixaPedido l;
    l.valor = q.currency(QStringLiteral("vlValor"));
    l.extenso = q.text(QStringLiteral("extenso"));
    l.cdTipoCartao = q.integer(QStringLiteral("cdTipoCartao"));
    l.dstPag = q.text(QStringLiteral("dstPag"));
    l.cdParticipante = q.text(QStringLiteral("cdParticipante"));
    linhas << l;
  }
  return linhas;
}

// Uses the same query and filter as the order branch of duplicatasDoBanco, so both see the same
// open instalments. The sum is 0 when there are none.
Currency somarParcelasDoPedido(db::Connection& c, const QString& pedido) {
  Currency soma;
  for (const ParcelaEmAberto& p : parcelasEmAberto(c, pedido, QStringLiteral("F"), kFiltroPedido)) soma += p.valor;
  return soma;
}
