/*
 * Tests the loyalty programme: the date from which points count, the points earned from sales, the
 * prizes they reach and the recording of a use. The fixture builds one member whose factor gives
 * 0.1 point per unit of money and expires after 30 days. The tests add sales relative to a fixed
 * moment and pass that moment to the code, except where the server's clock is used.
 */
#include "DominioTestSupport.h"
#include "domain/neg/NEGFidelidade.h"
#include "domain/neg/NEGPessoa.h"

namespace {

// A fixed moment, so the expected days do not depend on when the tests run.
const QDateTime kAgora(QDate(2024, 6, 20), QTime(15, 30));
const QDate kHoje = kAgora.date();

class Fidelidade : public testdominio::BancoComDados {
 protected:
  void SetUp() override {
    BancoComDados::SetUp();
    // A return in the base SetUp does not stop this one, so a skipped or failed database must be
    // checked for here.
    if (IsSkipped() || HasFatalFailure()) return;
    pessoa(1, "MEMBRO");
    exec("INSERT INTO fator (idFator, dsFator, vlFator, diasExpiracao) VALUES (1, 'PADRAO', 0.1, 30)");
    exec("INSERT INTO Cliente (cdPessoa, idFator) VALUES (1, 1)");
    exec("INSERT INTO PREMIO (idPremio, idTipo, dsPremio, nrPontos) VALUES (100, 2, 'USO', 5)");
    cliente = TNEGCliente::getCliente(conn(), 1, true);
    // Set only on the object in memory; the Cliente row has no joining date.
    cliente->dtFidelizacao = QDateTime(kHoje.addDays(-10), QTime(0, 0));
  }
  // A sale takes two rows under the same number: Lancto with the date and the cancelled mark, and
  // Caixa with the amount.
  void venda(const QString& nr, const QDateTime& quando, double valor, const QString& cancelado = "N") {
    auto l = conn().query("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, dtDataHora, dsCancelado) "
                          "VALUES (:nr, 1, 'E', :d, :d, :c)");
    l.bind("nr", nr).bind("d", quando).bind("c", cancelado).exec();
    auto c = conn().query("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor, dsExtenso, dsCaixa) "
                          "VALUES (:nr, 1, 'E', :v, 'Dinheiro', 'Venda de Produtos')");
    c.bind("nr", nr).bind("v", valor).exec();
  }
  void usoDePontos(const QString& nr, int premio, const QDateTime& quando) {
    TPremio p;
    p.idPremio = premio;
    TNEGUsoPontos::RegistraUsoPontosFidelidade(conn(), &p, *cliente, nr, "E", quando);
  }
  std::unique_ptr<TCliente> cliente;
};

TEST_P(Fidelidade, CountingWindowFromJoining) {
  EXPECT_EQ(TNEGUsoPontos::GetUltimaDataDeUsoDePontos(conn(), *cliente, kHoje), kHoje.addDays(-10));
  // A shorter expiry now falls after the joining day, and the later of the two dates starts the
  // window.
  cliente->fator->diasExpiracao = 5;
  EXPECT_EQ(TNEGUsoPontos::GetUltimaDataDeUsoDePontos(conn(), *cliente, kHoje), kHoje.addDays(-5));
}

TEST_P(Fidelidade, CountingWindowFromTheLastUseOrReset) {
  venda("A", QDateTime(kHoje.addDays(-40), QTime(10, 0)), 10);
  usoDePontos("A", 100, kAgora);
  // The sale is 40 days old, beyond the expiry, so the 30-day limit applies. The joining day, 10
  // days back, no longer counts once there is a use.
  EXPECT_EQ(TNEGUsoPontos::GetUltimaDataDeUsoDePontos(conn(), *cliente, kHoje), kHoje.addDays(-30));
  venda("B", QDateTime(kHoje.addDays(-3), QTime(10, 0)), 10);
  usoDePontos("B", 100, kAgora);
  // The date is that of sale B, three days ago, although the use itself was recorded at kAgora.
  EXPECT_EQ(TNEGUsoPontos::GetUltimaDataDeUsoDePontos(conn(), *cliente, kHoje), kHoje.addDays(-3));
  // The reset prize is looked up by its text, as the fixture does not insert it. Its use has no
  // sale X behind it, so the date given with the use is taken.
  const int reset = conn().query("SELECT idPremio FROM PREMIO WHERE dsPremio = 'ZERAR PONTUAÇÃO'").scalar().toInt();
  usoDePontos("X", reset, QDateTime(kHoje.addDays(-1), QTime(8, 0)));
  EXPECT_EQ(TNEGUsoPontos::GetUltimaDataDeUsoDePontos(conn(), *cliente, kHoje), kHoje.addDays(-1));
}

TEST_P(Fidelidade, PointsRoundHalfAwayAndTodayDoesNotCount) {
  EXPECT_EQ(TNEGCliente::GetTotalPontosClienteFidelidade(conn(), nullptr, kAgora), 0);
  venda("1", QDateTime(kHoje.addDays(-2), QTime(10, 0)), 123.45);
  // 123.45 x 0.1 = 12.345, which gives 12; with the next sale 125.00 x 0.1 = 12.5, which rounds up
  // to 13.
  EXPECT_EQ(TNEGCliente::GetTotalPontosClienteFidelidade(conn(), cliente.get(), kAgora), 12);
  venda("2", QDateTime(kHoje.addDays(-1), QTime(10, 0)), 1.55);  // 125.00 in all
  EXPECT_EQ(TNEGCliente::GetTotalPontosClienteFidelidade(conn(), cliente.get(), kAgora), 13);
  venda("3", QDateTime(kHoje, QTime(9, 0)), 500);
  venda("4", QDateTime(kHoje.addDays(-1), QTime(11, 0)), 900, "S");
  // Neither the sale of today nor the cancelled one of yesterday adds points.
  EXPECT_EQ(TNEGCliente::GetTotalPontosClienteFidelidade(conn(), cliente.get(), kAgora), 13);
  TCliente naoMembro;
  // The same code as the member, but membership is judged by the object passed, which has no
  // joining data, and not looked up by code.
  naoMembro.codigo = 1;
  EXPECT_FALSE(TNEGCliente::isClienteFidelizado(&naoMembro));
  EXPECT_EQ(TNEGCliente::GetTotalPontosClienteFidelidade(conn(), &naoMembro, kAgora), 0);
}

TEST_P(Fidelidade, PrizesWithinReach) {
  venda("1", QDateTime(kHoje.addDays(-2), QTime(10, 0)), 125);  // 13 points
  produto(7, "BRINDE", 15);
  // Adds a prize valid from five days before to five days after kHoje.
  auto premio = [&](int id, int tipo, const QString& produto, double valor, int pontos) {
    auto q = conn().query("INSERT INTO PREMIO (idPremio, idTipo, cdProduto, vlValor, dsPremio, nrPontos, dtInicio, dtFinal) "
                          "VALUES (:id, :t, :p, :v, :d, :n, :i, :f)");
    q.bind("id", id).bind("t", tipo).bind("p", produto).bind("v", valor).bind("d", QString("PREMIO %1").arg(id));
    q.bind("n", pontos).bind("i", QDateTime(kHoje.addDays(-5), QTime(0, 0))).bind("f", QDateTime(kHoje.addDays(5), QTime(0, 0)));
    q.exec();
  };
  premio(201, 2, "", 5, 0);     // no points: never offered
  premio(202, 2, "", 5, 13);    // exactly the points
  premio(203, 2, "7", 1, 10);   // money prize with a product: the product's price
  premio(204, 1, "7", 10, 10);  // percentage prize keeps its value
  premio(205, 2, "", 5, 14);    // beyond reach
  auto lista = TNegPremio::getPremios(conn(), *cliente, kAgora);
  ASSERT_EQ(lista.size(), 3u);
  EXPECT_EQ(lista[0]->idPremio, 202);
  EXPECT_EQ(lista[1]->idPremio, 203);
  // The stored value of 1 gives way to the product's price of 15, while 204 keeps its 10 as a
  // percentage.
  EXPECT_EQ(lista[1]->vlValor, Currency::fromInt(15));
  ASSERT_NE(lista[1]->produto, nullptr);
  EXPECT_EQ(lista[2]->vlValor, Currency::fromInt(10));
  EXPECT_EQ(lista[2]->tipo->dsTipo, "%");
  cliente->setTioPremioFidelizacao(2);
  EXPECT_EQ(TNegPremio::getPremios(conn(), *cliente, kAgora).size(), 3u);
  // The reach check compares with the server's own clock, not with the day given.
  EXPECT_FALSE(TDaoPremio::VerificaSeClienteFoiContempladoFidelidade(conn(), 13));
  // The prizes above are valid only around the fixed day, so this one is dated around the real
  // one. It needs 13 points: 13 reach it and 12 do not.
  auto atual = conn().query("INSERT INTO PREMIO (idPremio, idTipo, dsPremio, nrPontos, dtInicio, dtFinal) "
                            "VALUES (206, 2, 'ATUAL', 13, :i, :f)");
  atual.bind("i", QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0)))
      .bind("f", QDateTime(QDate::currentDate().addDays(3), QTime(0, 0))).exec();
  EXPECT_TRUE(TDaoPremio::VerificaSeClienteFoiContempladoFidelidade(conn(), 13));
  EXPECT_FALSE(TDaoPremio::VerificaSeClienteFoiContempladoFidelidade(conn(), 12));
  auto semTipo = TDaoPremio::getPremio(conn(), 999);
  // An unknown id gives an empty prize with id 0, not a null pointer.
  EXPECT_EQ(semTipo->idPremio, 0);
}

TEST_P(Fidelidade, RecordingAUseFailsWithItsReason) {
  // Removing the table makes the insert fail, and the error must carry the prefix ahead of the
  // database's reason.
  exec("DROP TABLE UsoPontos");
  TPremio p;
  p.idPremio = 100;
  try {
    TNEGUsoPontos::RegistraUsoPontosFidelidade(conn(), &p, *cliente, "1", "E", kAgora);
    FAIL() << "the failure was not reported";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.databaseText().startsWith("Erro ao registrar uso de pontos. Motivo: "));
  }
  // The table is still gone, so this passes only because a null prize returns before any insert.
  TNEGUsoPontos::RegistraUsoPontosFidelidade(conn(), nullptr, *cliente, "1", "E", kAgora);  // no prize: nothing
}

// Cases written with TEST_P do not run until their suite is instantiated, here for both databases.
QUELVAR_BOTH_DATABASES(Fidelidade);

}  // namespace
