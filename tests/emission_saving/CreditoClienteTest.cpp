/*
 * Seeds a migrated database with hand-made credit entries and checks what the customer credit
 * query makes of them. Option C sums the open entries and option P lists them, so both are run on
 * the same rows and have to agree, before and after a cancellation. A last test puts linked rows
 * into the receipt, bank, cheque and cash tables. The suite is instantiated for both databases at
 * the end.
 */
#include "domain/schema/ProcedimentosCredito.h"
#include "domain_schema/EsquemaTestSupport.h"
#include "platform/db/DbError.h"

namespace {

class CreditoCliente : public testdominio::BancoMigrado {
 protected:
  // The defaults describe an open instalment: nothing amortised and no payment date. What counts
  // as credit left is vlValor less vlAmortizado.
  void parcela(const char* lancto, int pessoa, const char* status, const char* doc, const char* venc, double valor,
               double amortizado = 0, const char* pago = nullptr) {
    auto q = conn().query(
        "INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, vlAmortizado, "
        "dtVencimento, dtPagamento) VALUES (:l, :p, :s, 1, :d, :v, :a, :venc, :pago)");
    q.bind("l", lancto).bind("p", pessoa).bind("s", status).bind("d", doc).bind("v", Currency::fromDouble(valor));
    q.bind("a", Currency::fromDouble(amortizado)).bind("venc", QDate::fromString(venc, Qt::ISODate));
    // An unpaid instalment stores NULL in dtPagamento, not an empty date. The entry 070 below is
    // left out because this column is filled, although nothing of it was amortised.
    if (pago) q.bind("pago", QDate::fromString(pago, Qt::ISODate));
    else q.bind("pago", db::NullOf::DateTime);
    q.exec();
  }
};

TEST_P(CreditoCliente, OpenCreditEntriesOfTheCustomerOldestFirst) {
  // Only this row and the next are credit the customer still has: 80.00 + (100.00 - 40.00) =
  // 140.00.
  parcela("100", 5, "Y", "100-1/1", "2026-03-10", 80.00);
  parcela("090", 5, "Y", "090-1/1", "2026-01-05", 100.00, 40.00);
  parcela("080", 5, "Y", "080-1/1", "2026-01-01", 50.00, 50.00);                   // nothing left
  parcela("070", 5, "Y", "070-1/1", "2025-12-01", 30.00, 0, "2026-01-02");        // paid
  parcela("060", 5, "F", "060-1/1", "2025-11-01", 70.00);                          // a sale, not credit
  parcela("050", 6, "Y", "050-1/1", "2025-10-01", 20.00);                          // another customer
  // Entry 090 gets no Lancto row and still counts, and the NULL in dsCancelado leaves 100
  // uncancelled.
  conn().exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dsCancelado) VALUES ('100', 5, 'Y', NULL)");
  const auto disponivel = [this](int pessoa) {
    auto c = esquema::SP_CONSULTA_CREDITO(conn(), "C", pessoa);
    // The -1 marks a query that gave no row, so it can't be mistaken for a balance of zero.
    return c.next() ? c.currency("SALDO") : Currency::fromInt(-1);
  };
  EXPECT_EQ(disponivel(5), Currency::fromDouble(140.00));  // option "C": the same entries summed
  EXPECT_EQ(disponivel(7), Currency());
  auto q = esquema::SP_CONSULTA_CREDITO(conn(), "P", 5);
  ASSERT_TRUE(q.next());
  // 090 was inserted after 100 but falls due earlier, so this shows the order comes from the due
  // date.
  EXPECT_EQ(q.text("Lançamento"), "090");
  EXPECT_EQ(q.text("Documento"), "090-1/1");
  EXPECT_EQ(q.date("Vencimento"), QDate(2026, 1, 5));
  EXPECT_EQ(q.currency("Saldo"), Currency::fromDouble(60.00));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text("Lançamento"), "100");
  EXPECT_FALSE(q.next());
  q.finish();

  // Cancelling the header alone, with the instalment untouched, takes 100 out of both the list and
  // the sum, leaving 60.00.
  conn().exec("UPDATE Lancto SET dsCancelado = 'S' WHERE dsLancamento = '100'");
  auto cancelado = esquema::SP_CONSULTA_CREDITO(conn(), "P", 5);
  ASSERT_TRUE(cancelado.next());
  EXPECT_EQ(cancelado.text("Lançamento"), "090");
  EXPECT_FALSE(cancelado.next());
  cancelado.finish();
  EXPECT_EQ(disponivel(5), Currency::fromDouble(60.00));
}

TEST_P(CreditoCliente, UnknownOptionRefused) {
  EXPECT_THROW(esquema::SP_CONSULTA_CREDITO(conn(), "X", 5), db::DbError);
}

TEST_P(CreditoCliente, MoneyTablesTakeTheirRows) {
  auto r = conn().query("INSERT INTO Recibo (cdPessoa, dtEmissao, cdPessoa_1, vlValor) VALUES (5, :d, 2, :v)");
  r.bind("d", QDate(2026, 12, 17)).bind("v", Currency::fromDouble(150.0));
  const auto nr = r.insertReturningId("nrRecibo");
  EXPECT_GE(nr, 1);
  auto i = conn().query("INSERT INTO IteRecibo (nrRecibo, dsLancamento, dsDocumento, vlpagamento, vlValorParcela) "
                        "VALUES (:n, '1', '1-1/1', :v, :v)");
  i.bind("n", static_cast<std::int64_t>(nr)).bind("v", Currency::fromDouble(150.0)).exec();
  conn().exec("INSERT INTO MovConta (cdlancto, nrConta, dstipo, vlValor, nrRecibo) VALUES (1, '123', 'C', 10, 1)");
  conn().exec("INSERT INTO Cheque (nrCodigo, vlCheque, dsstatus, cdPessoa) VALUES (1, 10, 'A', 5)");
  conn().exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, cdPessoa_1, nrRecibo, dsDeb_Cred, cdTurno, "
              "cd_Caixa, dsFlag) VALUES ('1', 5, 'F', 2, 1, 'C', 1, 1, 'F')");
  EXPECT_EQ(conn().query("SELECT COUNT(*) FROM IteRecibo I JOIN Recibo R ON R.nrRecibo = I.nrRecibo").scalar().toInt(), 1);
  EXPECT_THROW(conn().exec("INSERT INTO MovConta (cdlancto) VALUES (1)"), db::DbError);
}

QUELVAR_BOTH_DATABASES(CreditoCliente);

}  // namespace
