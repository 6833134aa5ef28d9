// Phase 2 marks what the note consumed, on both databases: imported coupons and orders point to the
// note, customer returns are closed with their cash rows gone, a return note writes one customer credit
// for its first referenced document that generates one, returned consigned goods open a pre-sale, and the
// item rows are numbered without the cancelled items' gaps.
#include "GravacaoTestSupport.h"
#include "emission/assembly/MontagemPagamento.h"
#include "platform/db/DbError.h"

namespace {

using testgravacao::R;

// Each test fills the shared estado and ctx, lets salvar() run both phases where it needs a saved
// note, and then reads the tables back with SQL, so a link counts only once it is in the database.
class VinculosImportados : public testgravacao::BancoVenda {
 protected:
  // convenio goes into the SQL unquoted, so the default gives a real null and "7" a number;
  // quoting it would turn the null into a text.
  void lancto(const char* numero, int pessoa, const char* status, const char* convenio = "NULL") {
    exec(QString("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdConvenio) VALUES ('%1', %2, '%3', %4)")
             .arg(numero).arg(pessoa).arg(status, convenio));
  }
  // The value is always 10, as the tests using this helper only count the cash rows that survive.
  void caixa(const char* numero, int pessoa, const char* status) {
    exec(QString("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor) VALUES ('%1', %2, '%3', 10)")
             .arg(numero).arg(pessoa).arg(status));
  }
  // Phase 2 runs only if phase 1 returned something, and gravacao() is called after it. An empty
  // phase 1 returns false without a message of its own, so callers wrap this in ASSERT_TRUE; a
  // failed phase 2 also reports its error and the step that failed.
  bool salvar() {
    if (fase1().isEmpty()) return false;
    auto g = gravacao();
    const bool ok = g.salvarNotaFiscal_Fase2("N");
    EXPECT_TRUE(ok) << g.ultimoErro().toStdString() << " / " << g.etapaQueFalhou().toStdString();
    return ok;
  }
  // Reads a launch's link as note/cdTipo/dsCancelado, with '-' for a null in the last two.
  // dsLancamento_1 has no COALESCE on purpose: concatenating its null makes the whole result null,
  // so an unlinked launch reads "". A launch that does not exist reads "" as well, so insert it
  // before expecting "".
  QString ligadoA(const char* numero, const char* status) {
    return conn()
        .query(QString("SELECT dsLancamento_1 || '/' || COALESCE(CAST(cdTipo AS VARCHAR(4)), '-') || '/' || "
                       "COALESCE(dsCancelado, '-') FROM Lancto WHERE dsLancamento = '%1' AND dsStatus = '%2'")
                   .arg(numero, status))
        .scalar()
        .toString();
  }
};

TEST_P(VinculosImportados, CouponsAndOrdersPointToTheNote) {
  nfe();
  item(1, 1, 10);
  lancto("C1", 5, "E");
  lancto("C2", 5, "E");
  lancto("P1", 5, "F");
  // The second P1 launch differs from the second P2 launch only in having an agreement, which
  // decides whether it is linked along with the order's own launch.
  lancto("P1", 5, "B", "7");
  lancto("P2", 5, "F");
  lancto("P2", 5, "B");  // no agreement: left alone
  estado.listas.listaDeCupons = std::make_unique<Lista<TCupomFiscal>>();
  for (const char* n : {"C1", "C2"}) {
    auto c = std::make_unique<TCupomFiscal>();
    c->_numero = n;
    c->_codigoCliente = 5;
    estado.listas.listaDeCupons->push_back(std::move(c));
  }
  estado.listas.listaDePedidos = std::make_unique<Lista<TPedido>>();
  for (const char* n : {"P1", "P2"}) {
    auto p = std::make_unique<TPedido>();
    p->_numero = n;
    p->_codigoPessoa = 5;
    estado.listas.listaDePedidos->push_back(std::move(p));
  }
  // The lists are filled by hand here, so the flags that classify the note as having imported
  // orders and coupons are set by hand too.
  ctx.classificacao.pedidoImportado = ctx.classificacao.cupomImportado = true;
  ASSERT_TRUE(salvar());
  // The links set cdTipo to 3 and leave dsCancelado null, hence "/3/-"; a closed customer return
  // gets "/-/S" instead.
  const QString nota = estado.numeroDaNota + "/3/-";
  EXPECT_EQ(ligadoA("C1", "E"), nota);
  EXPECT_EQ(ligadoA("C2", "E"), nota);
  EXPECT_EQ(ligadoA("P1", "F"), nota);
  EXPECT_EQ(ligadoA("P1", "B"), nota);
  EXPECT_EQ(ligadoA("P2", "F"), nota);
  EXPECT_EQ(ligadoA("P2", "B"), "");
}

TEST_P(VinculosImportados, ReturnNoteClosesItsReturnsAndWritesOneCredit) {
  nfe(1);  // customer return
  item(1, 1, 40);
  // The seller code comes back below as the credit's cdComissao.
  estado.dest->_codigoVendedor = "2";
  lancto("D1", 5, "D");
  caixa("D1", 5, "D");
  // Same person and status as D1's cash row but not a listed return, so it shows that the deletion
  // also matches the number.
  caixa("OUTRO", 5, "D");
  estado.listas.listaDeDevCliente = std::make_unique<Lista<TDevCliente>>();
  auto d = std::make_unique<TDevCliente>();
  d->_numero = "D1";
  d->_codigoPessoa = 5;
  d->_status = "D";
  estado.listas.listaDeDevCliente->push_back(std::move(d));
  // The first reference generates no credit and the next two do: the count of one 'Y' launch below
  // fails both if the search stops at 100 and if 102 writes a second credit.
  referencia("100", false);
  referencia("101", true);
  referencia("102", true);
  ASSERT_TRUE(salvar());
  const QString nota = estado.numeroDaNota;
  // A return is closed by dsCancelado 'S' and the note's number; its cdTipo stays null.
  EXPECT_EQ(ligadoA("D1", "D"), nota + "/-/S");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa WHERE dsLancamento = 'D1'"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa WHERE dsLancamento = 'OUTRO'"), 1);
  EXPECT_TRUE(estado.gerouCreditoNaDevolucao);
  ASSERT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsStatus = 'Y'"), 1);
  // CFOP_Estendido is read twice because a null QString also compares equal to ""; only the IS
  // NULL column can tell an empty text from a null.
  auto l = conn().query("SELECT dsLancamento, cdPessoa, cdTipo, vlValor, vlvalorProd, dsUf, dsSerie, cdComissao, nrParcelas, "
                        "nrAliquotaIcms, CFOP_Estendido, CFOP_Estendido IS NULL AS semCfop FROM Lancto WHERE dsStatus = 'Y'");
  l.exec();
  ASSERT_TRUE(l.next());
  EXPECT_EQ(l.text("dsLancamento"), nota);
  EXPECT_EQ(l.integer("cdPessoa"), 5);
  EXPECT_EQ(l.integer("cdTipo"), 2);
  EXPECT_EQ(l.currency("vlValor"), R(40));
  EXPECT_EQ(l.currency("vlvalorProd"), R(40));
  EXPECT_EQ(l.text("dsUf"), "SE");
  EXPECT_EQ(l.text("dsSerie"), "1");
  EXPECT_EQ(l.integer("cdComissao"), 2);
  EXPECT_EQ(l.integer("nrParcelas"), 1);
  EXPECT_DOUBLE_EQ(l.real("nrAliquotaIcms"), 0.0);
  EXPECT_EQ(l.text("CFOP_Estendido"), "");
  EXPECT_FALSE(l.boolean("semCfop")) << "an empty text, not null";
  l.finish();
  auto p = conn().query("SELECT dsDocumento, vlValor, vlAmortizado, dsObservacao, dtPagamento FROM Parcela WHERE dsStatus = 'Y'");
  p.exec();
  ASSERT_TRUE(p.next());
  // The credit's only instalment takes the note's number plus "-C" as its document.
  EXPECT_EQ(p.text("dsDocumento"), nota + "-C");
  EXPECT_EQ(p.currency("vlValor"), R(40));
  // Nothing amortised and no payment date: the credit is still entirely open for the customer to
  // use.
  EXPECT_EQ(p.currency("vlAmortizado"), R(0));
  EXPECT_EQ(p.text("dsObservacao"), QString::fromUtf8("Crédito"));
  EXPECT_FALSE(p.dateTime("dtPagamento").isValid());
  EXPECT_FALSE(p.next());
}

// The first case has a listed return and a reference that generates credit, but on a sale; the
// second is a return with neither. Both must leave D1's cash row and launch as they were and write
// no credit.
TEST_P(VinculosImportados, NoCreditNorClosingOutsideAReturn) {
  struct Caso {
    const char* nome;
    int natureza;
    bool listarDevolucao;
    bool credito;
  };
  for (const Caso& c : {Caso{"venda com referência que gera crédito", 0, true, true},
                        Caso{"devolução sem devoluções listadas nem crédito", 1, false, false}}) {
    SCOPED_TRACE(c.nome);
    // Both cases run on one fixture, so the rows, items, totals and launch status of the first are
    // cleared before the second is built.
    exec("DELETE FROM Lancto");
    exec("DELETE FROM Caixa");
    estado.listas.listaDeItensNF->clear();
    estado.totaisNF = std::make_unique<TImpostosNF>();
    estado.emissao.statusLancto.clear();
    nfe(c.natureza);
    item(1, 1, 10);
    lancto("D1", 5, "D");
    caixa("D1", 5, "D");
    // The list exists in both cases; in the second it is empty rather than null.
    estado.listas.listaDeDevCliente = std::make_unique<Lista<TDevCliente>>();
    if (c.listarDevolucao) {
      auto d = std::make_unique<TDevCliente>();
      d->_numero = "D1";
      d->_codigoPessoa = 5;
      d->_status = "D";
      estado.listas.listaDeDevCliente->push_back(std::move(d));
    }
    // Without this reset the second case would still hold the first one's reference that generates
    // credit, and could write a 'Y' launch.
    estado.listas.listaDeReferenciamento.reset();
    referencia("101", c.credito);
    ASSERT_TRUE(salvar());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa WHERE dsLancamento = 'D1'"), 1);
    // D1 was inserted above, so the empty text here means an unlinked launch, not a missing one.
    EXPECT_EQ(ligadoA("D1", "D"), "");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsStatus = 'Y'"), 0);
  }
}

// Consigned goods returned while awaiting sale: one new pre-sale under the next pre-sale number, at the
// note's prices without discount, its memo naming the note; only for a listed issuer, with the box ticked
// and an entry CFOP of consignment.
TEST_P(VinculosImportados, ConsignmentReturnAwaitingSaleOpensAPreSale) {
  struct Caso {
    const char* nome;
    bool regra, aguardando;
    const char* cfop;
    int prevendas;
  };
  // Two cases open a pre-sale, with CFOP 1918 and 2918; each of the other three breaks a single
  // condition, so a failure points to the check that was lost.
  for (const Caso& c : {Caso{"retorno aguardando venda", true, true, "1918", 1},
                        Caso{"de outro estado", true, true, "2918", 1},
                        Caso{"emitente fora da regra", false, true, "1918", 0},
                        Caso{"caixa desmarcada", true, false, "1918", 0},
                        Caso{"outro CFOP", true, true, "1102", 0}}) {
    SCOPED_TRACE(c.nome);
    exec("DELETE FROM Orcamento");
    exec("DELETE FROM IteOrcamento");
    exec("DELETE FROM MemoOrcamento");
    // Starting the counter at 7 makes the new pre-sale number 8, and shows that a case opening
    // none uses up no number.
    exec("UPDATE Sequencial SET nrPedidos = 7 WHERE cdCodigo = 1");
    estado.listas.listaDeItensNF->clear();
    estado.totaisNF = std::make_unique<TImpostosNF>();
    estado.emissao.statusLancto.clear();
    nfe(1);
    // Two units at 10 and one at 5.50 make the pre-sale's 25.50; only the first item has a lot, so
    // the copy of the lot can be checked both present and empty.
    lote(item(1, 2, 10, c.cfop), "L-9", 2, true);
    item(2, 1, 5.5, c.cfop);
    ctx.regraConsignacao = c.regra;
    ctx.consignacaoAguardandoVenda = c.aguardando;
    ctx.codigoUsuarioLogado = "4";
    ctx.dialogoObs = true;
    // The memo already has a line, which must stay ahead of the one the save adds.
    ctx.memoAdicional = {"LINHA 1"};
    QStringList acrescentadas;
    // Records what the save hands back for the memo: just the new line, once, without the line
    // already there.
    ctx.acrescentarAoMemo = [&](const QString& l) { acrescentadas << l; };
    ASSERT_TRUE(salvar());
    ASSERT_EQ(contar("SELECT COUNT(*) FROM Orcamento"), c.prevendas);
    EXPECT_EQ(contar("SELECT nrPedidos FROM Sequencial WHERE cdCodigo = 1"), 7 + c.prevendas);
    // The refused cases end here; no pre-sale row and an unmoved counter are their whole
    // expectation.
    if (!c.prevendas) continue;
    const QString linha = QString::fromUtf8("Prevenda retorno de CONSIGNAÇÃO NF: ") + estado.numeroDaNota;
    EXPECT_EQ(acrescentadas, QStringList{linha});
    auto o = conn().query("SELECT nrOrcamento, cdPessoa, cdCliente, dsFlag, vlValor, dsImpresso, nrDesconto, dtEmissao FROM Orcamento");
    o.exec();
    ASSERT_TRUE(o.next());
    EXPECT_EQ(o.text("nrOrcamento"), "8");
    // cdPessoa is the logged-in user, 4, while the customer goes in cdCliente.
    EXPECT_EQ(o.integer("cdPessoa"), 4);
    EXPECT_EQ(o.integer("cdCliente"), 5);
    EXPECT_EQ(o.text("dsFlag"), "C");
    EXPECT_EQ(o.text("dsImpresso"), "N");
    EXPECT_EQ(o.currency("vlValor"), R(25.5));
    EXPECT_TRUE(o.dateTime("dtEmissao").isValid());
    o.finish();
    EXPECT_EQ(conn().query("SELECT dsMemo FROM MemoOrcamento WHERE nrOrcamento = '8'").scalar().toString(), "LINHA 1\n" + linha);
    auto i = conn().query("SELECT nrItem, cdProduto, NrQtd, vlPreco, vlDesconto, nrLote FROM IteOrcamento ORDER BY nrItem");
    i.exec();
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.integer("cdProduto"), 1);
    EXPECT_DOUBLE_EQ(i.real("NrQtd"), 2);
    EXPECT_DOUBLE_EQ(i.real("vlPreco"), 10);
    EXPECT_EQ(i.text("nrLote"), "L-9");
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.integer("nrItem"), 2);
    EXPECT_DOUBLE_EQ(i.real("vlPreco"), 5.5);
    EXPECT_DOUBLE_EQ(i.real("vlDesconto"), 0);
    EXPECT_TRUE(i.text("nrLote").isEmpty());
    EXPECT_FALSE(i.next());
  }
}

// The cash rows an imported order's payment group is rebuilt from: its settled product-sale rows and its
// agreement's further card rows, highest first; another customer's, another operation's and an unsettled
// sale's rows stay out.
TEST_P(VinculosImportados, ImportedOrdersCashRowsForThePaymentGroup) {
  // Only this launch has a card type, and the Caixa rows inserted below set none, so the 2
  // expected on the first row read has to come from Lancto.
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, vlValor, cdTipoCartao) VALUES ('P1', 5, 'F', 100, 2)");
  // This launch belongs to person 9 and has the customer's code, 5, in cdConvenio; its cash row of
  // 15 is read although the query asks for person 5.
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, vlValor, cdConvenio) VALUES ('P1', 9, 'B', 15, 5)");
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, vlValor) VALUES ('P1', 7, 'F', 30)");
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, vlValor) VALUES ('P1', 5, 'A', 30)");
  // Of the six rows, 60, 40 and 15 are read. The 8 is a "Recebimento", one 30 belongs to person 7
  // and the other 30 has status 'A'.
  const char* linhas[][6] = {{"5", "F", "40", "CARTÃO", "Venda de Produtos", "NULL"},
                             {"5", "F", "60", "Dinheiro", "Venda de Produtos", "'01'"},
                             {"5", "F", "8", "Dinheiro", "Recebimento", "NULL"},
                             {"9", "B", "15", "CARTÃO", "Venda de Produtos", "NULL"},
                             {"7", "F", "30", "Dinheiro", "Venda de Produtos", "NULL"},
                             {"5", "A", "30", "Dinheiro", "Venda de Produtos", "NULL"}};
  // dstPag is inserted as raw SQL, so the table above writes either NULL or a value with its own
  // quotes.
  for (const auto& l : linhas)
    exec(QString::fromUtf8("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor, dsExtenso, dsCaixa, dstPag) "
                           "VALUES ('P1', %1, '%2', %3, '%4', '%5', %6)")
             .arg(l[0], l[1], l[2], QString::fromUtf8(l[3]), l[4], l[5]));
  const QList<LinhaCaixaPedido> lidas = lerCaixaDoPedido(conn(), "P1", 5);
  ASSERT_EQ(lidas.size(), 3);
  EXPECT_EQ(lidas[0].valor, R(60));
  // Stored as "Dinheiro": the reader returns the description in capitals.
  EXPECT_EQ(lidas[0].extenso, "DINHEIRO");
  EXPECT_EQ(lidas[0].dstPag, "01");
  EXPECT_EQ(lidas[0].cdTipoCartao, 2);
  EXPECT_EQ(lidas[1].valor, R(40));
  EXPECT_EQ(lidas[1].extenso, QString::fromUtf8("CARTÃO"));
  EXPECT_EQ(lidas[2].valor, R(15));
  // An order without cash rows gives an empty list, not an error.
  EXPECT_TRUE(lerCaixaDoPedido(conn(), "P2", 5).isEmpty());
}

// Without store-credit instalments of its own, the note's duplicates come from the database: the first
// coupon's unpaid instalments, the one imported order's (spread over the note when an item's tax code is
// flagged, plus the note's insurance), or a paper note's own; paid ones and agreements' stay out.
TEST_P(VinculosImportados, DuplicatesKeptInTheDatabase) {
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, vlValor) VALUES ('C1', 5, 'E', 30)");
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, vlValor, cdConvenio) VALUES ('C2', 5, 'E', 30, 3)");
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, vlValor, vlDesconto) VALUES ('P1', 5, 'F', 110, 10)");
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, vlValor, dsEmitente) VALUES ('N9', 5, 'A', 25, 'P')");
  // Columns: number, status, instalment, value, surcharge and payment date. The instalment number
  // is also the last digit of the due date, so the due dates follow the instalment order.
  const char* parcelas[][6] = {{"C1", "E", "1", "10", "1", "NULL"},   {"C1", "E", "2", "20", "0", "NULL"},
                               {"C1", "E", "3", "5", "0", "'2026-12-01'"}, {"C2", "E", "1", "30", "0", "NULL"},
                               {"P1", "F", "1", "50", "0", "NULL"},   {"P1", "F", "2", "50", "0", "NULL"},
                               {"N9", "A", "1", "25", "0", "NULL"}};
  for (const auto& x : parcelas)
    exec(QString("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, vlValor, vlAcrescimo, dtVencimento, "
                 "dtPagamento) VALUES ('%1', 5, '%2', %3, %4, %5, '2027-01-0%3', %6)")
             .arg(x[0], x[1], x[2], x[3], x[4], x[5]));
  // Each call builds a fresh screen with a note of 80 and insurance of 1, and returns the
  // duplicates as number=value. No list at all and an empty list both come back empty.
  auto duplicatas = [&](const std::function<void(PagamentoDaTela&)>& preparar) {
    PagamentoDaTela t;
    t.imprimirFatura = true;
    t.conexao = &conn();
    t.totalNota = R(80);
    t.seguro = R(1);
    preparar(t);
    QList<nota::Ref<nota::TdetPag>> lista;
    QStringList vistas;
    if (const auto dups = MontagemPagamento(t, lista).getListaDuplicataFD())
      for (const auto& d : *dups) vistas << d->_nDup + "=" + QString::number(d->_vDup, 'f', 2);
    return vistas;
  };
  // The first is 10 plus its surcharge of 1, the second 20 as stored, and the third is left out as
  // paid. The insurance is not added to a coupon's instalments.
  EXPECT_EQ(duplicatas([](PagamentoDaTela& t) { t.cupom = "C1"; }), (QStringList{"001=11.00", "002=20.00"}));
  EXPECT_TRUE(duplicatas([](PagamentoDaTela& t) { t.cupom = "C2"; }).isEmpty()) << "an agreement's";
  const auto pedido = [](PagamentoDaTela& t) {
    t.pedidosImportados = 1;
    t.pedido = "P1";
  };
  // Each instalment of 50 gets the whole insurance of 1; it is not divided between them.
  EXPECT_EQ(duplicatas(pedido), (QStringList{"001=51.00", "002=51.00"}));
  // These three rows flag the tax code of an item in the order, which switches the same call from
  // the stored values to a share of the note: 50 / 100 × 80 = 40, plus 1 of insurance, is 41.
  exec("INSERT INTO Aliquotas (dsCodTributacao, dsFlag) VALUES ('S01', 'S')");
  exec("UPDATE Produto SET dsCodTributacao = 'S01' WHERE cdProduto = 1");
  exec("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd) VALUES ('P1', 5, 'F', 1, 1)");
  EXPECT_EQ(duplicatas(pedido), (QStringList{"001=41.00", "002=41.00"})) << "50 of 100 spread over 80, plus 1";
  // A paper note finds its instalments under its own number even with imprimirFatura off, and
  // takes no insurance: 25 stays 25.
  EXPECT_EQ(duplicatas([](PagamentoDaTela& t) {
              t.imprimirFatura = false;
              t.notaPapelSemFormulario = true;
              t.numeroDaNota = "N9";
            }),
            QStringList{"001=25.00"});
  // C1 still has unpaid instalments, but with neither imprimirFatura nor the paper note flag none
  // are listed.
  EXPECT_TRUE(duplicatas([](PagamentoDaTela& t) { t.imprimirFatura = false; t.cupom = "C1"; }).isEmpty());
}

// A delivery shop closes the comandas of each imported pre-sale inside the save (a failure there rolls
// the save back); another shop leaves them.
TEST_P(VinculosImportados, DeliveryShopClosesThePreSalesComandas) {
  QList<int> fechadas;
  ctx.finalizarComanda = [&](int orcamento) {
    fechadas << orcamento;
    // The pre-sale renumbered "X" below arrives here as 0, which makes the last save fail inside
    // the closing of the comandas.
    if (orcamento == 0) throw db::DbError(QStringLiteral("comanda presa"));
  };
  item(1, 1, 10);
  for (const char* n : {"77", "78"}) {
    auto pv = std::make_unique<TPrevenda>();
    pv->_numero = n;
    estado.listas.listaDePrevendas->push_back(std::move(pv));
  }
  // The same pre-sales are saved twice, and only UsaVoskDelivery changes in between, so the
  // closing depends on that flag and not on the list.
  ASSERT_TRUE(salvar());
  EXPECT_TRUE(fechadas.isEmpty());
  estado.UsaVoskDelivery = true;
  ASSERT_TRUE(salvar());
  EXPECT_EQ(fechadas, (QList<int>{77, 78}));
  estado.listas.listaDePrevendas->back()->_numero = "X";
  ui::testing::ScriptedMessageService falas;
  // The error is shown in a message box, so the answer is scripted before phase 2 runs.
  falas.expectMessage(ui::Button::Ok).textContains("comanda presa");
  // salvar() expects success, so the two phases are called directly for the save that must fail.
  ASSERT_FALSE(fase1().isEmpty());
  auto g = gravacao();
  EXPECT_FALSE(g.salvarNotaFiscal_Fase2("N"));
  // The trailing space is part of the step's name and is compared too.
  EXPECT_EQ(g.etapaQueFalhou(), "Erro ao salvar comanda ");
  // No item row remains for the note: the failed closing took the rest of the save back with it.
  EXPECT_EQ(contar(QString("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = '%1'").arg(estado.numeroDaNota)), 0);
}

// Item 2 was cancelled on screen: the rows are numbered as the note's items, without the gap.
TEST_P(VinculosImportados, CancelledItemLeavesNoGapInTheItemRows) {
  item(1, 1, 10);
  // The second item keeps the number 3 it had on screen, as if the item between had been
  // cancelled; the saved row must say 2.
  item(2, 1, 10)._numeroItem = 3;
  estado.listas.listaDeItensCancelados = std::make_unique<Lista<TItemNF>>();
  estado.listas.listaDeItensCancelados->push_back(std::make_unique<TItemNF>());
  ASSERT_TRUE(salvar());
  auto q = conn().query("SELECT cdProduto, nrNumeroItem FROM IteLcto ORDER BY cdProduto");
  q.exec();
  for (const int esperado : {1, 2}) {
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("nrNumeroItem"), esperado) << "produto " << q.integer("cdProduto");
  }
}

// The TEST_P bodies above run only through this instantiation, once for each database.
QUELVAR_BOTH_DATABASES(VinculosImportados);

}  // namespace
