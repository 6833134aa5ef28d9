/*
 * Exercises the audit log that TAuditoria writes to LogEventos, both at once and deferred.
 * Deferred events wait in memory until gravarEventosPendentes() writes them. Failures are provoked
 * by dropping the table or closing the connection, and show when an error is returned, and when it
 * is thrown to a caller. Every case runs on a freshly prepared database from the shared fixture.
 */
#include "DominioTestSupport.h"
#include "domain/neg/Auditoria.h"
#include "platform/db/Transaction.h"

namespace {

class Auditoria : public testdominio::BancoComDados {
 protected:
  QStringList eventos() {
    QStringList r;
    // Ordered by idLog so that the list can be compared with the order in which events were
    // recorded.
    auto q = conn().query("SELECT dsEvento FROM LogEventos ORDER BY idLog");
    q.exec();
    while (q.next()) r << q.text("dsEvento");
    return r;
  }
};

TEST_P(Auditoria, ImmediateRowWithTheServerClock) {
  TAuditoria a(conn());
  // Both texts are longer than what is stored: 200 characters are cut to 180, and LANCAMENTO123456
  // to its first 12.
  ASSERT_TRUE(a.registrar(QString(200, 'x'), "LANCAMENTO123456", "DOC", 9.5, 4, "9"));
  auto q = conn().query("SELECT dsEvento, dsLancamento, dtEvento, hrEvento, vlValor, cdOpcao FROM LogEventos");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text("dsEvento"), QString(180, 'x'));
  EXPECT_EQ(q.text("dsLancamento"), "LANCAMENTO12");
  EXPECT_EQ(q.date("dtEvento"), a.PegaDatabanco());
  EXPECT_TRUE(QTime::fromString(q.text("hrEvento"), "HH:mm:ss").isValid());
  EXPECT_DOUBLE_EQ(q.real("vlValor"), 9.5);
  EXPECT_EQ(a.PegarDataServidorTexto(), a.PegaDatabanco().toString("dd/MM/yyyy"));
}

TEST_P(Auditoria, RestoredNoteDateWinsOverTheServerDate) {
  TAuditoria a(conn());
  // Read as day, month, year: 01/02/2023 is 1 February, and it replaces the 2026 date passed
  // below.
  a.setDataXmlRestaurado("01/02/2023");
  a.SalvarLogEventos("Cancelamento item ", QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "10:00:00", "", "", 0, 1, "9",
                     true, true);
  EXPECT_EQ(conn().query("SELECT dtEvento FROM LogEventos").scalar().toString().left(10), "2023-02-01");
}

TEST_P(Auditoria, EveryDeferredRowIsKeptWithTheDiscountOfItsTime) {
  TAuditoria a(conn());
  TImpostosNF totais;
  // Only the address is handed over, so each registrar() sees the discount of that moment. The
  // rows hold 5 and 8, not the 123 and 456 passed as values.
  a.setTotaisNF(&totais);
  totais._vDesconto = Currency::fromInt(5);
  a.registrar("Deu um desconto de 5", "", "", 123, 1, "18", false);
  totais._vDesconto = Currency::fromInt(8);
  a.registrar("Deu um desconto de 8", "", "", 456, 1, "18", false);
  ASSERT_EQ(a.eventosPendentes().size(), 2);
  EXPECT_DOUBLE_EQ(a.eventosPendentes()[0].vlValor, 5);
  EXPECT_DOUBLE_EQ(a.eventosPendentes()[1].vlValor, 8);
  EXPECT_TRUE(eventos().isEmpty());
  {
    db::Transaction venda(conn(), db::Lock::Write);  // the sale's save
    a.gravarEventosPendentes();
    venda.commit();
  }
  EXPECT_EQ(eventos(), QStringList({"Deu um desconto de 5", "Deu um desconto de 8"}));
  EXPECT_EQ(a.eventosPendentes().size(), 2);  // kept until the save clears them
  a.limparEventosPendentes();
  a.registrar("sozinho", "", "", 0, 1, "18", false);
  // No transaction is open this time, and the list empties itself. Inside the sale's transaction
  // it was kept, since that save could still be undone.
  a.gravarEventosPendentes();
  EXPECT_TRUE(a.eventosPendentes().isEmpty());
}

TEST_P(Auditoria, AFailedDeferredWriteKeepsTheRowsAndRaises) {
  TAuditoria a(conn());
  a.registrar("um", "", "", 0, 1, "18", false);
  a.registrar("dois", "", "", 0, 1, "18", false);
  exec("DROP TABLE LogEventos");
  EXPECT_THROW(a.gravarEventosPendentes(), db::DbError);
  // Both rows remain in memory, so the write can be tried again.
  EXPECT_EQ(a.eventosPendentes().size(), 2);
}

TEST_P(Auditoria, AFailedImmediateWriteIsReportedAndTheActionGoesOn) {
  TAuditoria a(conn());
  QStringList avisos;
  a.setAoFalhar([&](const QString& t) { avisos << t; });
  exec("DROP TABLE LogEventos");
  // With no transaction of the caller open, the failure comes back as false, and the same message
  // goes to the callback and to ultimoErro().
  EXPECT_FALSE(a.SalvarLogEventos("Cancelamento de NFC-e (na tela), dest: 1", QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                  "10:00:00", "", "", 0, 1, "9", true, true));
  ASSERT_EQ(avisos.size(), 1);
  EXPECT_TRUE(avisos[0].startsWith(QString::fromUtf8("Não foi possível gravar o registro de auditoria: ")));
  EXPECT_EQ(a.ultimoErro(), avisos[0]);
  EXPECT_EQ(conn().transactionDepth(), 0);  // nothing left open
}

TEST_P(Auditoria, AFailureInsideTheCallersTransactionReachesTheCaller) {
  TAuditoria a(conn());
  a.setAoFalhar([](const QString&) {});
  exec("DROP TABLE LogEventos");
  // With this transaction open the error must be thrown, so that the caller does not commit a
  // receipt whose audit row is missing.
  db::Transaction recibo(conn(), db::Lock::Write);
  EXPECT_THROW(a.registrar("Recebimento", "", "", 10, 1, "3", true, false), db::DbError);
}

TEST_P(Auditoria, ClosedConnectionLeavesNoRowAndNoCrash) {
  TAuditoria a(conn());
  QStringList avisos;
  a.setAoFalhar([&](const QString& t) { avisos << t; });
  conn().close();
  EXPECT_FALSE(a.registrar("Cancelamento item ", "", "", 0, 1, "9"));
  EXPECT_EQ(avisos.size(), 1);
  a.registrar("Deu um desconto de 1", "", "", 0, 1, "18", false);  // deferred: kept even now
  EXPECT_EQ(a.eventosPendentes().size(), 1);
  conn().open();
  EXPECT_TRUE(eventos().isEmpty());
  a.gravarEventosPendentes();  // stamped with the server's clock when written
  auto q = conn().query("SELECT dtEvento, hrEvento FROM LogEventos");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.date("dtEvento"), a.PegaDatabanco());
  EXPECT_EQ(q.text("hrEvento").size(), 8);
}

QUELVAR_BOTH_DATABASES(Auditoria);

}  // namespace
