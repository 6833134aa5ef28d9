/*
 * Checks the money side of saving a sale, reading the rows back with SQL: instalments, receipts,
 * cash and bank movements, the credit limit check, the settlement of customer credit and the
 * commission. The tests set the payment and the sale's context first, and only then build a
 * VendaGravada over that context for the class under test. Most call one class directly within a
 * transaction; the failed settlement goes through both saving phases, since it is about what
 * survives of the whole sale. The suite is instantiated for both databases.
 */
#include "GravacaoTestSupport.h"
#include "emission/saving/ComissaoVenda.h"
#include "emission/saving/CreditoVenda.h"
#include "emission/saving/FinanceiroVenda.h"
#include "platform/db/Transaction.h"

namespace {

using testgravacao::R;

ParcelaEmissao parcela(double valor, int mes, double desconto = 0) {
  return {R(valor), R(desconto), QDateTime(QDate(2027, mes, 10), QTime(0, 0)), QStringLiteral("OBS")};
}

CartaoEmissao cartao(int codigo, std::initializer_list<double> parcelas) {
  CartaoEmissao c;
  c.codigo = codigo;
  int mes = 1;
  for (double p : parcelas) {
    c.parcelas.append(parcela(p, mes, 0.25 * (mes + 1)));
    ++mes;
    c.valor += R(p);
  }
  c.numeroParcelas = static_cast<int>(c.parcelas.size());
  return c;
}

class DinheiroVenda : public testgravacao::VendaDeCem {
 protected:
  void financeiro() {
    db::Transaction tx(conn(), db::Lock::Write);
    // Built anew on each call, after the test has set the payment and context, so a test can
    // change them and call this again for a second scenario.
    const VendaGravada v(ctx);
    FinanceiroVenda(conn(), v).salvarFinanceiro();
    tx.commit();
  }
  QStringList documentos() {
    QStringList d;
    // Sorted by instalment number, so the expected lists don't depend on the order in which the
    // database returns the rows.
    auto q = conn().query("SELECT dsDocumento FROM Parcela ORDER BY nrParcelas");
    q.exec();
    while (q.next()) d << q.text("dsDocumento");
    return d;
  }
  // Puts each cash row on one line as description, letter, cash description, receipt and value. A
  // dash stands for a NULL receipt, which is how a row without a receipt shows in the expected
  // texts.
  QStringList caixa() {
    QStringList d;
    auto q = conn().query("SELECT dsExtenso, dsDeb_Cred, dsCaixa, nrRecibo, vlValor FROM Caixa ORDER BY cdCaixa");
    q.exec();
    while (q.next())
      d << QString("%1|%2|%3|%4|%5").arg(q.text("dsExtenso"), q.text("dsDeb_Cred"), q.text("dsCaixa"),
                                         q.isNull("nrRecibo") ? "-" : q.text("nrRecibo"), q.currency("vlValor").toString(2));
    return d;
  }
};

TEST_P(DinheiroVenda, CashOnly) {
  // Cash is settled on the spot: its one instalment is written as already paid and fully
  // amortised, and a receipt item points to it.
  pagamento.dinheiro = R(100);
  financeiro();
  EXPECT_EQ(documentos(), QStringList{"001-1/1"});
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dtPagamento IS NOT NULL AND vlAmortizado = 100"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Recibo R JOIN IteRecibo I ON I.nrRecibo = R.nrRecibo WHERE I.dsDocumento = '001-1/1'"), 1);
  EXPECT_EQ(caixa(), QStringList{"Dinheiro|C|Venda de Produtos|1|100,00"});
}

TEST_P(DinheiroVenda, CashAndThreeStoreCreditInstalments) {
  pagamento.dinheiro = R(40);
  // The cash part takes the first place among the instalments, so 1 + 3 gives documents 1/4 to
  // 4/4. The 60,00 on credit goes into one cash row without a receipt, since nothing of it was
  // received yet.
  pagamento.crediario = {R(20), R(20), R(20)};
  financeiro();
  EXPECT_EQ(documentos(), (QStringList{"001-1/4", "001-2/4", "001-3/4", "001-4/4"}));
  EXPECT_EQ(caixa(), (QStringList{"Dinheiro|C|Venda de Produtos|1|40,00", "Vend Prazo|C|Venda de Produtos|-|60,00"}));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dtPagamento IS NULL AND dsObservacao = ''"), 3);
}

TEST_P(DinheiroVenda, CardsWithAndWithoutStoreCredit) {
  pagamento.listaCartoes = {cartao(40, {50, 50}), cartao(41, {10})};
  financeiro();
  EXPECT_EQ(documentos(), (QStringList{"001-1/2", "001-2/2"}));  // the second card is not written here
  // The second instalment of the card has 0.25 x 3 = 0.75, so the discount goes with its own
  // instalment.
  EXPECT_EQ(conn().query("SELECT vlDesconto FROM Parcela WHERE nrParcelas = 2").scalar().toDouble(), 0.75);
  EXPECT_EQ(caixa(), QStringList{"Cartão|C|Venda de Produtos|-|100,00"});
  // The second scenario runs on the same sale. Without clearing these tables its documents and
  // cash rows would mix with those of the first.
  exec("DELETE FROM Parcela");
  exec("DELETE FROM Caixa");
  // With store credit present the cards leave no instalment and no cash row here, but they still
  // count in the total: 2 + 1 = 3, hence 1/3.
  pagamento.crediario = {R(10)};
  financeiro();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa WHERE dsExtenso = 'Cartão'"), 0);
  EXPECT_EQ(documentos(), QStringList{"001-1/3"});  // the store credit is counted after the cards instalments
}

TEST_P(DinheiroVenda, CashPlusCardCountsTheCardsInstalments) {
  pagamento.dinheiro = R(20);
  pagamento.listaCartoes = {cartao(40, {40, 40})};
  financeiro();
  // The cash and the two card instalments give three rows, while the figure after the slash is the
  // card's own count of 2.
  EXPECT_EQ(documentos(), (QStringList{"001-1/2", "001-2/2", "001-3/2"}));
}

TEST_P(DinheiroVenda, NatureDecidesTheLetterAndDescription) {
  nfe(1);  // Entrada Devolução de Clientes
  pagamento.dinheiro = R(60);
  pagamento.credito = R(40);
  financeiro();
  // On a customer return the letter turns from C to D and the description changes. Cash and credit
  // keep a row each and share receipt 1.
  EXPECT_EQ(caixa(), (QStringList{"Dinheiro|D|Entrada Dev. Cliente|1|60,00", "Credito|D|Entrada Dev. Cliente|1|40,00"}));
  exec("DELETE FROM Caixa");
  nfe(11);  // Nota de Ajuste, no receivables
  // With receivables off, the payment split no longer matters: one row of 100,00 with letter N
  // replaces the two, with no receipt and no cash description.
  ctx.classificacao.gerarFinanceiro = false;
  financeiro();
  EXPECT_EQ(caixa(), QStringList{"Não|N||-|100,00"});
}

TEST_P(DinheiroVenda, OrderInstalmentsTakeTheSurchargeAndTheNotesNumber) {
  nfe();
  ctx.classificacao.tipo = tipo_nota::PedidoProdutos;  // F6: the order's receivables stay the order's
  ctx.indiceFrete = 5;  // Sem frete
  // Insurance and other expenses make the surcharge, 10 + 5 = 15. The freight of 7 stays out under
  // the freight index set above.
  estado.totaisNF->_vSeg = R(10);
  estado.totaisNF->_vOutrasDespAcessoria = R(5);
  estado.totaisNF->_vFrete = R(7);
  estado.listas.listaDePedidos = std::make_unique<Lista<TPedido>>();
  auto pedido = std::make_unique<TPedido>();
  // This number links the imported order to the instalments and receipt items inserted below under
  // launch 900.
  pedido->_numero = "900";
  estado.listas.listaDePedidos->push_back(std::move(pedido));
  ctx.classificacao.pedidoImportado = true;
  // The first instalment was paid at the order and the second is open, so the test covers both
  // kinds being taken over by the note.
  exec("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, dtPagamento) VALUES "
       "('900', 5, 'F', 1, '900-1/2', 50, '2026-12-01')");
  exec("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor) VALUES "
       "('900', 5, 'F', 2, '900-2/2', 50)");
  exec("INSERT INTO Recibo (cdPessoa, vlValor) VALUES (5, 50)");
  exec("INSERT INTO IteRecibo (nrRecibo, dsLancamento, dsDocumento) VALUES (1, '900', '900-1/2')");
  // A second item on the same receipt, from another launch, shows that the renumbering reaches the
  // receipt's other items too.
  exec("INSERT INTO IteRecibo (nrRecibo, dsLancamento, dsDocumento) VALUES (1, '800', '800-1/1')");
  financeiro();
  EXPECT_EQ(conn().query("SELECT vlAcrescimo FROM Parcela WHERE nrParcelas = 1").scalar().toDouble(), 15.0);
  // The payment date the order had given this instalment is cleared when the note takes it over.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE nrParcelas = 1 AND dtPagamento IS NULL"), 1);
  // The table still has two rows in all, so the order's instalments were renumbered in place and
  // not copied.
  EXPECT_EQ(documentos(), (QStringList{"001-1/2", "001-2/2"}));
  // Each item keeps its own suffix and changes only the number in front: 900-1/2 becomes 001-1/2
  // and 800-1/1 becomes 001-1/1.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteRecibo WHERE dsDocumento IN ('001-1/2', '001-1/1')"), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsLancamento = '900'"), 2);  // launches keep their numbers
}

TEST_P(DinheiroVenda, RestoredNoteTakesTheXmlDate) {
  pagamento.dinheiro = R(100);
  // The text is day first. A day and month that could be swapped make a wrong reading visible: it
  // must give 3 November, not 11 March.
  estado.dataXmlRestaruado = "03/11/2026";
  financeiro();
  EXPECT_EQ(conn().query("SELECT dtData FROM Caixa").scalar().toString().left(10), "2026-11-03");
}

TEST_P(DinheiroVenda, TransferToAnAccountMovesTheBankWithTheLockedCode) {
  pagamento.transferencia = R(100);
  // Only the first transfer names an account, so only it may move the bank. Both still leave their
  // row in Caixa.
  pagamento.listaTransferencias = {TransferenciaEmissao{R(60), "17", "4", "CC-1"}, TransferenciaEmissao{R(40), "18", "", ""}};
  // Gives the code sequence a starting point: the highest code is 41, so the new movement must
  // take 42. This row is also one of the two counted at the end.
  exec("INSERT INTO MovConta (cdlancto, vlValor) VALUES (41, 1)");
  financeiro();
  EXPECT_EQ(contar("SELECT cdlancto FROM MovConta WHERE nrConta = 'CC-1' AND nrRecibo = 1"), 42);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM MovConta"), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa WHERE dsExtenso = 'Depóst Bancário'"), 2);
  EXPECT_EQ(contar("SELECT cdParticipante FROM Caixa WHERE dstPag = '17'"), 4);
}

// The restriction check with only the limit block on, limit 1.000,00, 700,00 to fall due and
// 200,00 in post-dated cheques.
class JanelaFixa : public IJanelaLiberacao {
 public:
  // The counter belongs to the test and is passed by pointer, because each window is handed over
  // in a unique_ptr and may be gone by the time the test looks.
  explicit JanelaFixa(int* vezes, bool libera) : m_vezes(vezes), m_libera(libera) {}
  void preencher(const Posicao& p) override { posicao = p; }
  // Doesn't wait for anyone. It only counts the opening, and the answer was fixed in the
  // constructor.
  void mostrarModal() override { ++*m_vezes; }
  bool permissaoLiberada() const override { return m_libera; }
  Posicao posicao;

 private:
  int* m_vezes;
  bool m_libera;
};

TEST_P(DinheiroVenda, CreditLimitRestriction) {
  exec("UPDATE configuracao SET dsbloqlimite = 'S'");
  // An instalment and a cheque both still to come on the server's day.
  const QDate hoje = diaDoServidor();
  conn()
      .query("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor, dtVencimento) VALUES "
             "('500', 5, 'E', '500-1/1', 700, :d)")
      .bind("d", QDateTime(hoje.addDays(74), QTime(0, 0)))
      .exec();
  conn()
      .query("INSERT INTO Cheque (nrCodigo, vlCheque, dsstatus, cdPessoa, dtBompara) VALUES (1, 200, 'A', 5, :d)")
      .bind("d", QDateTime(hoje.addDays(46), QTime(0, 0)))
      .exec();
  pagamento.crediario = {R(100)};
  nfe();
  int vezes = 0;
  const VendaGravada v(ctx);
  CreditoVenda credito(conn(), v);
  auto janela = [&] { return std::make_unique<JanelaFixa>(&vezes, false); };
  // 700 + 200 + 100 = 1.000,00, exactly the limit, which is still allowed and opens no window.
  EXPECT_TRUE(credito.usuarioSemRestrincoesFinanceiras(100.00, janela));
  EXPECT_EQ(vezes, 0);
  // One cent more goes past the limit. The window opens and its refusal becomes the result.
  EXPECT_FALSE(credito.usuarioSemRestrincoesFinanceiras(100.01, janela));
  EXPECT_EQ(vezes, 1);
  // The same amount passes once the window grants it, so going over the limit leads to a question
  // and not to a plain refusal.
  EXPECT_TRUE(credito.usuarioSemRestrincoesFinanceiras(100.01, [&] { return std::make_unique<JanelaFixa>(&vezes, true); }));
  // Without the table any read of the settings would throw, which proves that a zero amount
  // returns before touching the database.
  exec("DROP TABLE configuracao");
  EXPECT_TRUE(credito.usuarioSemRestrincoesFinanceiras(0, janela));  // nothing to bill: nothing read
}

TEST_P(DinheiroVenda, OverdueBalanceAskedWithTheTolerance) {
  // Only the block for overdue balances is turned on, with 10 days of tolerance, so the credit
  // limit plays no part here.
  exec("UPDATE configuracao SET dsbloqatrazo = 'S', dsDiasAtrazo = 10");
  // Overdue by 8 days of the server's day: inside the tolerance.
  const QDate hoje = diaDoServidor();
  conn()
      .query("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor, dtVencimento) VALUES "
             "('500', 5, 'E', '500-1/1', 70, :d)")
      .bind("d", QDateTime(hoje.addDays(-8), QTime(0, 0)))
      .exec();
  nfe();
  int vezes = 0;
  const VendaGravada v(ctx);
  CreditoVenda credito(conn(), v);
  auto janela = [&] { return std::make_unique<JanelaFixa>(&vezes, false); };
  EXPECT_TRUE(credito.usuarioSemRestrincoesFinanceiras(50, janela));
  // The same instalment at 11 days is one past the 10 allowed, and now the window opens.
  conn().query("UPDATE Parcela SET dtVencimento = :d").bind("d", QDateTime(hoje.addDays(-11), QTime(0, 0))).exec();  // 11 days
  EXPECT_FALSE(credito.usuarioSemRestrincoesFinanceiras(50, janela));
  // A single opening in all: the check at 8 days asked nothing.
  EXPECT_EQ(vezes, 1);
}

TEST_P(DinheiroVenda, AutomaticCreditSettlement) {
  exec("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor, dtVencimento) VALUES "
       "('D1', 5, 'Y', 'D1-1/1', 100, '2026-10-01')");
  exec("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor, dtVencimento) VALUES "
       "('D2', 5, 'Y', 'D2-1/1', 80, '2026-11-01')");
  // With S the open entries are settled by due date without being chosen. The 150 takes all 100 of
  // D1 and then 50 of the 80 in D2.
  ctx.vBaixaAutomatica_Credito = "S";
  pagamento.credito = R(150);
  {
    db::Transaction tx(conn(), db::Lock::Write);
    const VendaGravada v(ctx);
    CreditoVenda(conn(), v).salvarBaixaAutomaticaCredito(150);
    tx.commit();
  }
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsLancamento = 'D1' AND vlAmortizado = 100 AND dtPagamento IS NOT NULL"), 1);
  // 30 is left in D2, so it gets no payment date and stays available as credit.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsLancamento = 'D2' AND vlAmortizado = 50 AND dtPagamento IS NULL"), 1);
  // One receipt covers the whole 150, with an item for each entry it drew from.
  EXPECT_EQ(conn().query("SELECT vlValor FROM Recibo").scalar().toDouble(), 150.0);
  EXPECT_EQ(conn().query("SELECT vlpagamento FROM IteRecibo WHERE dsLancamento = 'D2'").scalar().toDouble(), 50.0);
  // The item keeps the entry's full value, 80, next to the 50 paid, so a partial use can be seen
  // on the receipt.
  EXPECT_EQ(conn().query("SELECT vlValorParcela FROM IteRecibo WHERE dsLancamento = 'D2'").scalar().toDouble(), 80.0);
}

TEST_P(DinheiroVenda, ChosenEntryNotUsedInFullStaysOpen) {
  exec("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor) VALUES ('D1', 5, 'Y', 'D1-1/1', 100)");
  // With D the entries come from the list in the payment, here 30 out of the 100 in D1, instead of
  // being picked by due date.
  ctx.vBaixaAutomatica_Credito = "D";
  pagamento.credito = R(30);
  pagamento.listaCreditos = {CreditoEmissao{"D1", "D1-1/1", QDateTime(QDate(2026, 10, 1), QTime()), R(30), false}};
  db::Transaction tx(conn(), db::Lock::Write);
  const VendaGravada v(ctx);
  CreditoVenda(conn(), v).salvarBaixaAutomaticaCredito(30);
  tx.commit();
  // 70 of the entry is left, so only the amortised value changes and the payment date stays NULL.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE vlAmortizado = 30 AND dtPagamento IS NULL"), 1);
}

// A failing settlement is undone to its savepoint; the rest of the sale is saved and the operator told.
TEST_P(DinheiroVenda, FailedCreditSettlementIsUndoneAndTold) {
  exec("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor) VALUES ('D1', 5, 'Y', 'D1-1/1', 100)");
  estado.numeroDaNota.clear();
  ctx.vBaixaAutomatica_Credito = "S";
  pagamento.dinheiro = R(50);
  pagamento.credito = R(50);
  // Phase 2 works on the note that phase 1 saved, so the test stops here if that didn't end in
  // status E.
  ASSERT_EQ(fase1(), "E");
  // The trigger fails only for items of D1, so the settlement breaks while the receipt of the sale
  // itself can still be written. SQLite takes the failure in the trigger body; PostgreSQL needs a
  // function first and the trigger created after it.
  exec(sqlite() ? "CREATE TRIGGER falha BEFORE INSERT ON IteRecibo WHEN NEW.dsLancamento = 'D1' BEGIN SELECT RAISE(ABORT, 'x'); END"
                : "CREATE OR REPLACE FUNCTION falha() RETURNS trigger AS $$ BEGIN IF NEW.dsLancamento = 'D1' THEN "
                  "RAISE EXCEPTION 'x'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
  if (!sqlite()) exec("CREATE TRIGGER falha BEFORE INSERT ON IteRecibo FOR EACH ROW EXECUTE FUNCTION falha()");
  ui::testing::ScriptedMessageService falas;
  // The expected message is set before phase 2, because the warning is raised during that call.
  falas.expectMessage(ui::Button::Ok).textContains("o crédito do cliente usado no pagamento não foi baixado");
  // The saving still reports success: a failed settlement costs the operator a warning, not the
  // sale.
  ASSERT_TRUE(gravacao().salvarNotaFiscal_Fase2("N"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Recibo"), 1);  // the sale's own receipt only
  // The amortised value is back to 0, so the customer keeps the credit until it is settled.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsLancamento = 'D1' AND vlAmortizado = 0"), 1);
  // The cash and the credit of the sale, 50 each, keep their rows in Caixa.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa"), 2);
}

struct CasoComissao {
  const char* nome;
  bool nfce;
  double preco, taxaDistribuidora;
  int grupo;
  bool cartao, distribuidora;
  double esperado;
};

TEST_P(DinheiroVenda, Commission) {
  exec("UPDATE Grupo SET vlComissao1 = 4, vlComissao2 = 3 WHERE cdGrupo = 1");
  // With a card the second group rate applies, 150 x 3% = 4.5. For the distributor it is the
  // item's own rate, 200 x 1.25% = 2.5, whatever the group says. Group 99 has no row, which gives
  // 0 and no error.
  const CasoComissao casos[] = {
      {"NFC-e em dinheiro", true, 150, 0, 1, false, false, 3.0},
      {"NFC-e com cartão", true, 150, 0, 1, true, false, 4.5},
      {"distribuidora", false, 200, 1.25, 1, false, true, 2.5},
      {"grupo sem linha", true, 150, 0, 99, false, false, 0},
  };
  for (const CasoComissao& c : casos) {
    SCOPED_TRACE(c.nome);
    // The cases share one sale, so the previous item must go or its commission would be added to
    // the next one. The reference taken below points into this list and is valid only until the
    // next clear.
    estado.listas.listaDeItensNF->clear();
    TItemNF& i = item(1, 1, c.preco);
    i._aliqComissaoDistribuidora = c.taxaDistribuidora;
    i._codigoGrupo = c.grupo;
    if (c.nfce) nfce();
    else nfe();
    estado.tipoAtividade = c.distribuidora ? "D" : "H";
    // Cards left from the previous case would change the rate, so the list is emptied before each
    // one.
    pagamento.listaCartoes.clear();
    pagamento.dinheiro = R(c.preco);
    if (c.cartao) pagamento.listaCartoes = {cartao(40, {10})};
    const VendaGravada v(ctx);
    EXPECT_DOUBLE_EQ(ComissaoVenda(conn(), v).calcularComissaoItens(), c.esperado);
    // The calculation also writes the commission into the item itself. With a single item, it
    // equals the total returned.
    EXPECT_DOUBLE_EQ(i._valorComissao, c.esperado);
  }
  // A customer return without receivables and without a return list: the products total.
  nfe(1);
  // In this case the result isn't a percentage of anything: the products total comes back whole.
  ctx.classificacao.gerarFinanceiro = false;
  const VendaGravada v(ctx);
  EXPECT_DOUBLE_EQ(ComissaoVenda(conn(), v).calcularComissaoItens(), estado.totaisNF->_vTotalProdutos.toDouble());
}

QUELVAR_BOTH_DATABASES(DinheiroVenda);

}  // namespace
