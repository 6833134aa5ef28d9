// The customer's open instalments the slip form lists, over one fixture of sales that must and
// must not be offered, and the selection sums of the form.
#include "boleto_app/BoletoTestSupport.h"

namespace {

// Each unwanted row breaks one condition of the listing and agrees with the others, so a failing
// test points at the condition that was lost. A new row should keep to that, or two filters could
// hide each other.
class TDaoParcelaLista : public testboleto::BaseBoleto {
 protected:
  void SetUp() override {
    BaseBoleto::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function alone, so without
    // this check the inserts would still run on a database that was not prepared.
    if (IsSkipped() || HasFatalFailure()) return;
    venda("100");
    parcela("100", 1, "100/1", QDate(2026, 12, 10));
    parcela("100", 2, "100/2", QDate(2026, 12, 31), 50);
    parcela("100", 3, "100/3", QDate(2027, 1, 1));              // after the range
    parcela("100", 4, "100/4", QDate(2026, 12, 20), 100, 101);  // paid: 100 + 2 = 101 + 1
    venda("101", 5, "Z");
    parcela("101", 1, "101/1", QDate(2026, 12, 15), 100, 0, 5, "Z");  // a status never listed
    venda("102", 5, "E", 1, "S");
    parcela("102", 1, "102/1", QDate(2026, 12, 15));  // cancelled sale
    venda("103", 5, "E", 1, QString(), true);
    parcela("103", 1, "103/1", QDate(2026, 12, 15));  // an agreement's sale
    venda("104", 6);
    parcela("104", 1, "104/1", QDate(2026, 12, 15), 100, 0, 6);  // another customer
    venda("105", 5, "X", 2);
    parcela("105", 1, "105/1", QDate(2026, 12, 12), 100, 0, 5, "X");  // a payable
    venda("106", 5, "F");
    // Due on the first day of the range and inserted last, yet expected first: it proves the lower
    // limit is inclusive and the order is by due date. 100/2, due on the 31st, does the same for
    // the upper limit.
    parcela("106", 1, "106/1", QDate(2026, 12, 1), 100, 0, 5, "F");
  }
  // Keeps the list's own order, so comparing the result checks the sorting as well as which
  // instalments came back.
  QStringList documentos(const Lista<TParcela>& l) {
    QStringList d;
    for (const auto& p : l) d << p->documento;
    return d;
  }
};

// An empty lancamento or documento means no filter on that field; esperados is in due date order.
struct CasoLista {
  TTipoParcela tipo;
  const char* lancamento;
  const char* documento;
  QStringList esperados;
};

TEST_P(TDaoParcelaLista, soAsParcelasAbertasDoClienteNoPeriodoEPelosFiltros) {
  const CasoLista casos[] = {
      {TTipoParcela::tpReceber, "", "", {"106/1", "100/1", "100/2"}},
      {TTipoParcela::tpReceber, "100", "", {"100/1", "100/2"}},
      {TTipoParcela::tpReceber, "", "100/2", {"100/2"}},
      {TTipoParcela::tpReceber, "999", "", {}},
      {TTipoParcela::tpPagar, "", "", {"105/1"}},
  };
  for (const CasoLista& k : casos) {
    SCOPED_TRACE(std::string(k.lancamento) + "|" + k.documento);
    const auto l = TNegParcela::getParcelas(conn(), cliente, QDate(2026, 12, 1), QDate(2026, 12, 31), k.tipo,
                                            QString::fromLatin1(k.lancamento), QString::fromLatin1(k.documento));
    EXPECT_EQ(documentos(l), k.esperados);
  }
}

TEST_P(TDaoParcelaLista, aParcelaLidaTrazSaldoVendaENumeroDoBoleto) {
  exec("UPDATE Parcela SET dsBoleto = '00000000041', dsObservacao = 'OBS' WHERE dsDocumento = '100/2'");
  const auto l = TNegParcela::getParcelas(conn(), cliente, QDate(2026, 12, 1), QDate(2026, 12, 31),
                                          TTipoParcela::tpReceber, "100", "100/2");
  // Fatal on purpose, because front() on an empty list would be undefined behaviour.
  ASSERT_EQ(l.size(), 1u);
  const TParcela& p = *l.front();
  // The row was seeded with 50. The same 2 that the paid row adds make it 52, and the discount of
  // 1 leaves the balance of 51.
  EXPECT_EQ(p.valor, Currency::fromInt(52));
  EXPECT_EQ(p.saldo, Currency::fromInt(51));
  EXPECT_EQ(p.desconto, Currency::fromInt(1));
  EXPECT_EQ(p.acrescimo, Currency::fromInt(1));
  EXPECT_EQ(p.numeroBoleto, "00000000041");
  EXPECT_EQ(p.vencimento, QDate(2026, 12, 31));
  EXPECT_EQ(p.emissao, QDate(2026, 12, 1));
  EXPECT_EQ(p.lancamento, "100");
  EXPECT_EQ(p.parcela, "2");
  EXPECT_EQ(p.dsStatus, "E");
  EXPECT_EQ(p.observacao, "OBS");
  // The instalment points at the caller's customer object, so that object has to outlive the list.
  EXPECT_EQ(p.pessoa, &cliente);
  EXPECT_FALSE(p.selecionadaParaBoleto);
}

TEST_P(TDaoParcelaLista, marcarAParcelaGuardaONossoNumeroSoNela) {
  auto l = TNegParcela::getParcelas(conn(), cliente, QDate(2026, 12, 1), QDate(2026, 12, 31),
                                    TTipoParcela::tpReceber, "100", "");
  // Position 1 is 100/2, since the list comes by due date. The second count below proves that no
  // other row received a number.
  TNegParcela::AtualizaNossoNumero(conn(), *l.at(1), "00000000042");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsBoleto = '00000000042' AND dsDocumento = '100/2'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsBoleto IS NOT NULL"), 1);
  // No seeded row of this sale is number 9, so the update has nothing to mark and must throw.
  // FAIL() returns from the test instead of throwing, so the catch cannot swallow it.
  l.at(1)->parcela = "9";
  try {
    TNegParcela::AtualizaNossoNumero(conn(), *l.at(1), "1");
    FAIL() << "no error";
  } catch (const ErroBoleto& e) {
    EXPECT_TRUE(e.texto().startsWith("Erro ao atualizar nosso número da parcela. \r\n"));
  }
}

QUELVAR_BOTH_DATABASES(TDaoParcelaLista);

TEST(TNegParcelaSelecao, documentosTotalEMaiorVencimentoDasSelecionadas) {
  Lista<TParcela> l;
  const QDate hoje(2026, 12, 19);
  for (int i = 0; i < 3; ++i) {
    auto p = std::make_unique<TParcela>();
    p->documento = QString::number(10 + i);
    p->vencimento = hoje.addMonths(i);
    l.push_back(std::move(p));
  }
  // With nothing ticked the answer is the day after the date passed in, here 20 December 2026.
  EXPECT_EQ(TNegParcela::GetMaiorDataVencimento(&l, hoje), hoje.addDays(1));
  EXPECT_EQ(TNegParcela::GetDocumentosSelecionados(&l), "");
  EXPECT_EQ(TNegParcela::GetDocumentosSelecionados(nullptr), "");
  l[0]->selecionadaParaBoleto = true;
  l[2]->selecionadaParaBoleto = true;
  EXPECT_EQ(TNegParcela::GetDocumentosSelecionados(&l), "10, 12");
  EXPECT_EQ(TNegParcela::GetTotalParcelasSelecionadas(&l), 2);
  EXPECT_EQ(TNegParcela::GetMaiorDataVencimento(&l, hoje), hoje.addMonths(2));
  // The ticks move to documents 10 and 11, due 19 December and 19 January. The February date still
  // in the list must stop counting once it is unticked.
  l[2]->selecionadaParaBoleto = false;
  l[1]->selecionadaParaBoleto = true;
  EXPECT_EQ(TNegParcela::GetMaiorDataVencimento(&l, hoje), hoje.addMonths(1));
}

}  // namespace
