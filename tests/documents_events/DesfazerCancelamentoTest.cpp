// The database undo of a cancelled note on both databases, over small fixture sales: what each kind
// of sale gets back, what stays untouched beside it, and a failure at any step changing nothing.
#include <gtest/gtest.h>

#include "documents/events/DesfazerCancelamento.h"
#include "documents_events/FixtureVendas.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform_ui/TestApp.h"

namespace {

using vendas::Venda;

// Cancels fixture sales in the database alone, with no authority, window or mail, and reads the
// tables back. A case writes its sale, reads it into a DocumentoCancelavel with ler, wraps that in
// a Desfazimento holding the cancellation's data and options, and hands it to
// desfazerCancelamento. The document must be read before the undo and stay alive through it,
// because the Desfazimento merely points to it. Stock starts at 10 and saving a sale leaves it
// there, so a change in stock comes from the undo.
class DesfazerCancelamentoTest : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    testsupport::testApp();  // the program's application is a widgets one, whichever case runs first
    testdominio::BancoMigrado::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    vendas::produto(conn());
  }
  // Expects exactly one document under the number. On another count the case is marked failed, and
  // an empty document is returned when there is none, so that front() is not called on an empty
  // vector.
  DocumentoCancelavel ler(const Venda& v, int tipo = kNFe) {
    const auto docs = lerDocumentos(conn(), tipo, v.numero, false);
    EXPECT_EQ(docs.size(), 1u);
    return docs.empty() ? DocumentoCancelavel{} : docs.front();
  }
  // Fills in what a cancellation always brings and leaves the options at their defaults for the
  // case to set. It stores the address of d, so the argument has to be a named document that
  // outlives the result; a temporary would leave the pointer dangling.
  Desfazimento desfazimento(const DocumentoCancelavel& d) {
    Desfazimento u;
    u.doc = &d;
    u.justificativa = QStringLiteral("VENDA DIGITADA EM DUPLICIDADE");
    u.protocoloCanc = QStringLiteral("135260000000099");
    u.xmlCanc = QStringLiteral("<procEventoNFe/>");
    u.agora = QDateTime(QDate(2026, 12, 19), QTime(9, 0));
    return u;
  }
  QString um(const QString& sql) { return conn().query(sql).scalar().toString(); }
};

// The plain case: the default sale is number 0000123 with 2 units, so stock goes from 10 to 12.
// The justification ends up in the launch's dsObs, the protocol and XML in xml_emitidos. The
// counts need no filter because this sale is the sole one in the database.
TEST_P(DesfazerCancelamentoTest, AnNFeIsMarkedCancelledItsMoneyRowsGoAndItsStockComesBack) {
  const Venda v;
  vendas::venda(conn(), v);
  const DocumentoCancelavel d = ler(v);
  desfazerCancelamento(conn(), desfazimento(d));
  EXPECT_EQ(um("SELECT dsCancelado || '|' || NRCOD_SIT || '|' || dsObs FROM Lancto WHERE dsLancamento = '0000123'"),
            "S|2|VENDA DIGITADA EM DUPLICIDADE");
  EXPECT_EQ(um("SELECT dsCancelado || '|' || nrCod_Sit || '|' || nrProtocoloCanc || '|' || arquivoCanc FROM xml_emitidos"),
            "S|2|135260000000099|<procEventoNFe/>");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela"), 0);
  EXPECT_DOUBLE_EQ(vendas::estoque(conn()), 12);
}

// Store credit of 50,00 given back over instalments amortised 40,00 and 30,00: only the rows read.
TEST_P(DesfazerCancelamentoTest, StoreCreditGoesBackLargestAmortisationFirstOnlyOnTheInstalmentRead) {
  const Venda v;
  vendas::venda(conn(), v);
  for (const auto& [numero, amortizado] : {std::pair{"Y1", "40"}, std::pair{"Y2", "30"}}) {
    Venda credito;
    credito.numero = QString::fromLatin1(numero);
    credito.status = QStringLiteral("Y");
    credito.modelo = QString();
    vendas::lancto(conn(), credito);
    // two instalments of the credit launch, one amortised
    exec(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, vlValor, vlAmortizado, dtPagamento) VALUES "
                        "('%1', 501, 'Y', 100, %2, '2026-12-01')").arg(QLatin1String(numero), QLatin1String(amortizado)));
    // This instalment has nothing amortised, so no credit can be given back on it; the check for
    // negative values at the end would catch an undo that tried.
    exec(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, vlValor, vlAmortizado) VALUES "
                        "('%1', 501, 'Y', 100, 0)").arg(QLatin1String(numero)));
  }
  const DocumentoCancelavel d = ler(v);
  Desfazimento u = desfazimento(d);
  // Of the 50,00, the larger amortisation takes 40,00 and drops to 0; the remaining 10,00 comes
  // off the 30,00 of Y2, leaving 20,00.
  u.valorCredito = *Currency::fromString(QStringLiteral("50,00"));
  desfazerCancelamento(conn(), u);
  // Three rows at zero: the amortised instalment of Y1, now emptied, and the two that never had
  // anything amortised.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsStatus = 'Y' AND vlAmortizado = 0 AND dtPagamento IS NULL"), 3);
  // An instalment given back in part loses its payment date too, although 20,00 of it is still
  // amortised.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsLancamento = 'Y2' AND vlAmortizado = 20 AND dtPagamento IS NULL"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE vlAmortizado < 0"), 0);
}

// The sale's agreement card launches go; another sale's whose number ends alike stays.
TEST_P(DesfazerCancelamentoTest, AgreementLaunchesOfTheSaleGoAndALaunchEndingAlikeStays) {
  Venda v;
  v.convenio = 7;
  vendas::venda(conn(), v);
  // The first two numbers are the sale's own, with and without an extra leading zero, and both
  // must go even though the second belongs to another person. The third ends in the same digits
  // but has 999 in front, so a comparison by ending alone would wrongly delete it.
  for (const auto& [numero, pessoa] : {std::pair{"0000123", 501}, std::pair{"00000123", 602}, std::pair{"9990000123", 603}}) {
    Venda b;
    b.numero = QString::fromLatin1(numero);
    b.pessoa = pessoa;
    b.status = QStringLiteral("B");
    b.convenio = 7;
    vendas::lancto(conn(), b);
    exec(QStringLiteral("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor) VALUES ('%1', %2, 'B', 10)")
             .arg(QLatin1String(numero)).arg(pessoa));
  }
  const DocumentoCancelavel d = ler(v);
  desfazerCancelamento(conn(), desfazimento(d));
  EXPECT_EQ(um("SELECT dsLancamento FROM Lancto WHERE dsStatus = 'B'"), "9990000123");
  // The cash rows follow their launches: of the three written, the one of 9990000123 is left.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa WHERE dsStatus = 'B'"), 1);
}

// Direction decides the sign. A service note moves no stock, cancelling an entry takes its units
// out again, and cancelling an exit puts them back; the batch balance moves together with the
// product's stock.
TEST_P(DesfazerCancelamentoTest, AnNFSeGivesNoStockBackAndAnEntryTakesItsBatchOut) {
  Venda servico;
  servico.modelo = QStringLiteral("S");
  vendas::venda(conn(), servico);
  const DocumentoCancelavel s = ler(servico, kNFSe);
  desfazerCancelamento(conn(), desfazimento(s));
  EXPECT_DOUBLE_EQ(vendas::estoque(conn()), 10);

  exec(QStringLiteral("INSERT INTO IteLote (cdProduto, nrLote, nrQtd) VALUES (900, 'L1', 20)"));
  Venda entrada;
  entrada.numero = QStringLiteral("0000124");
  // The first digit of the CFOP gives the direction: 1 is an entry, 5 an exit. The exit below is a
  // copy of this sale with the same batch and quantity, so its undo should exactly reverse the
  // entry's.
  entrada.cfop = QStringLiteral("1102");
  entrada.lote = QStringLiteral("L1");
  entrada.quantidade = 5;
  vendas::venda(conn(), entrada);
  Venda saida = entrada;
  saida.numero = QStringLiteral("0000125");
  saida.cfop = QStringLiteral("5102");
  vendas::venda(conn(), saida);
  const DocumentoCancelavel e = ler(entrada), x = ler(saida);
  desfazerCancelamento(conn(), desfazimento(e));
  // 5 units leave both balances, 20 to 15 in the batch and 10 to 5 in stock; the exit's undo then
  // brings them back to 20 and 10.
  EXPECT_DOUBLE_EQ(conn().query(QStringLiteral("SELECT nrQtd FROM IteLote")).scalar().toDouble(), 15);
  EXPECT_DOUBLE_EQ(vendas::estoque(conn()), 5);
  desfazerCancelamento(conn(), desfazimento(x));
  EXPECT_DOUBLE_EQ(conn().query(QStringLiteral("SELECT nrQtd FROM IteLote")).scalar().toDouble(), 20);
  EXPECT_DOUBLE_EQ(vendas::estoque(conn()), 10);
}

// Returns "Q" free their linked launches; an "E" sale unlinks its "F" launches; a reused pre-sale is free.
TEST_P(DesfazerCancelamentoTest, LinkedLaunchesAndThePreSaleAreFreed) {
  // One kind of sale with the launch linked to it. The expected text is the linked launch's
  // dsLancamento_1 and dsCancelado joined by "|".
  struct Caso {
    const char* status;
    const char* ligado;  // status of the linked launch
    const char* esperado;
  };
  // Both linked launches start with dsCancelado 'N'. The return's loses the link and that flag,
  // giving "|"; the sale's "F" launch loses just the link, giving "|N".
  const Caso casos[] = {{"Q", "Q", "|"}, {"E", "F", "|N"}};
  int n = 200;
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.status);
    Venda v;
    v.numero = QString::number(++n);
    v.status = QString::fromLatin1(k.status);
    vendas::venda(conn(), v);
    exec(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dsLancamento_1, AIDF, dsCancelado) VALUES "
                        "('L%1', 501, '%2', '%1', '0.00', 'N')").arg(v.numero, QLatin1String(k.ligado)));
    const DocumentoCancelavel d = ler(v);
    desfazerCancelamento(conn(), desfazimento(d));
    // COALESCE is needed on both sides, since joining NULL to a text makes the whole result NULL.
    EXPECT_EQ(um(QStringLiteral("SELECT COALESCE(dsLancamento_1, '') || '|' || COALESCE(dsCancelado, '') FROM Lancto WHERE "
                                "dsLancamento = 'L%1'").arg(v.numero)),
              QString::fromLatin1(k.esperado));
  }
  Venda v;
  v.numero = QStringLiteral("300");
  vendas::venda(conn(), v);
  exec("INSERT INTO Orcamento (nrOrcamento, cdCliente, dsImpresso, nrObjeto, dsLancamento_1, dsEmUso) VALUES "
       "('77', 501, 'S', 0, '300', 'S')");
  const DocumentoCancelavel d = ler(v);
  EXPECT_EQ(prevendaVinculada(conn(), d), 0);
  Desfazimento u = desfazimento(d);
  // Reuse is an option the caller has to set. With it the pre-sale is neither printed nor in use
  // any more and its link becomes NULL, shown as "-" in the check below.
  u.reaproveitarPrevenda = true;
  desfazerCancelamento(conn(), u);
  EXPECT_EQ(um("SELECT dsImpresso || '|' || dsEmUso || '|' || COALESCE(dsLancamento_1, '-') FROM Orcamento"), "N|N|-");
}

// The mother note's item has a balance of 4 out of 10; the cancelled note took 2 units, so the
// balance returns to 6 and the item's reference to the mother note is cleared.
TEST_P(DesfazerCancelamentoTest, ConsignmentBalanceGoesBackToTheMotherNote) {
  exec("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, nrSaldoConsignado) VALUES "
       "('M1', 501, 'E', 900, 10, 4)");
  const int item = contar("SELECT cdIteLcto FROM IteLcto WHERE dsLancamento = 'M1'");
  Venda v;
  v.cfop = QStringLiteral("1918");
  vendas::venda(conn(), v);
  exec("UPDATE IteLcto SET dsNotaConsignado = 'M1' WHERE dsLancamento = '0000123'");
  const auto docs = lerDocumentos(conn(), kNFe, v.numero, true);
  ASSERT_EQ(docs.size(), 1u);
  Desfazimento u = desfazimento(docs.front());
  // Finds the items that need a mother note; the case then names the note and the exact item row.
  // The balance is raised on the row identified here, so cdIteLcto has to be the one read from M1.
  u.consignacao = notasMaeConsignacao(conn(), docs.front());
  ASSERT_EQ(u.consignacao.size(), 1u);
  u.consignacao.front().numero = QStringLiteral("M1");
  u.consignacao.front().cdIteLcto = item;
  desfazerCancelamento(conn(), u);
  EXPECT_DOUBLE_EQ(conn().query(QStringLiteral("SELECT nrSaldoConsignado FROM IteLcto WHERE dsLancamento = 'M1'")).scalar().toDouble(), 6);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = '0000123' AND dsNotaConsignado IS NULL"), 1);
}

// Whichever step fails, the sale is as it was.
TEST_P(DesfazerCancelamentoTest, AFailingStepChangesNothing) {
  Venda v;
  v.convenio = 7;
  vendas::venda(conn(), v);
  const DocumentoCancelavel d = ler(v);
  // Turns on the optional parts of the undo so that as many steps as possible are visited. A fresh
  // Desfazimento is built for each run, because the step callback differs.
  const auto preparar = [&] {
    Desfazimento u = desfazimento(d);
    u.reaproveitarPrevenda = u.livraria = u.liberarPrevenda = true;
    u.valorCredito = *Currency::fromString(QStringLiteral("1,00"));
    return u;
  };
  const auto intacta = [&] {
    EXPECT_EQ(um("SELECT COALESCE(dsCancelado, '') FROM Lancto WHERE dsLancamento = '0000123' AND dsStatus = 'E'"), "");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela"), 1);
    EXPECT_DOUBLE_EQ(vendas::estoque(conn()), 10);
  };
  // The steps this sale takes, read in a transaction rolled back.
  std::vector<QString> aplicados;
  {
    // The outer transaction is never committed, so leaving the block rolls back the complete undo.
    // The step names are thus learned from a real run while the sale stays available for the
    // failing ones.
    db::Transaction tx(conn(), db::Lock::Write);
    Desfazimento u = preparar();
    u.antesDoPasso = [&](const QString& p) { aplicados.push_back(p); };
    desfazerCancelamento(conn(), u);
  }
  intacta();
  // Keeps the loop below from passing with little or nothing to try, should the steps stop being
  // reported.
  EXPECT_GE(aplicados.size(), 10u);
  for (const QString& passo : aplicados) {
    SCOPED_TRACE(passo.toStdString());
    Desfazimento u = preparar();
    // The callback runs before the step it names, so throwing there leaves the earlier steps
    // already applied. No outer transaction is open this time: desfazerCancelamento has to roll
    // them back itself and let the error through to the caller.
    u.antesDoPasso = [&](const QString& p) {
      if (p == passo) throw db::DbError(QStringLiteral("falha provocada"));
    };
    EXPECT_THROW(desfazerCancelamento(conn(), u), db::DbError);
    intacta();
  }
}

// Runs the suite on both databases, which matters most for the rollback case, as transactions are
// the database's own work.
QUELVAR_BOTH_DATABASES(DesfazerCancelamentoTest);

}  // namespace
