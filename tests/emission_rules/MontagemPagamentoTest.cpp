// The payment and billing groups: each part of the composite payment, the change on each path, an
// imported order's cash rows scaled to the note, and the instalments as duplicates.
#include <gtest/gtest.h>

#include "PagamentoFixo.h"
#include "emission/assembly/MontagemPagamento.h"

namespace {

Currency c(double v) { return Currency::fromDouble(v); }

// A payment snapshot for a note of 100 with nothing paid yet. tela points at the pagamento beside
// it, so a test fills in pagamento directly and the object must not be copied.
struct Caso {
  PagamentoFixo pagamento;
  PagamentoDaTela tela;
  // Handed to the assembly, which leaves here the payment rows it made. The tests read their order
  // and values from it.
  QList<nota::Ref<nota::TdetPag>> lista;
  Caso() {
    tela.pagamento = &pagamento;
    tela.numeroDaNota = QStringLiteral("123");
    tela.totalNota = c(100);
  }
  // Builds a new assembly on each call over the same snapshot and list, so a test may change tela
  // between calls.
  QString pag() { return MontagemPagamento(tela, lista).gePagamentoFD(); }
};

}  // namespace

TEST(MontagemPagamento, DinheiroComTrocoEmCadaCaminho) {
  for (const int dll : {1, 2}) {
    Caso k;
    k.tela.dllEnvio = dll;
    // 50 of the note is paid in cash and 100 is handed over, which leaves 100 - 50 = 50 as change.
    k.pagamento.dinheiro = c(50);
    k.pagamento.recebido = c(100);
    const QString xml = k.pag();
    // What was handed over, whatever the back-end: the change is vPag less the note's total.
    EXPECT_TRUE(xml.contains(QStringLiteral("<vPag>100.00</vPag>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<vTroco>50.00</vTroco>")));
    ASSERT_EQ(k.lista.size(), 1);
    EXPECT_EQ(k.lista[0]->_tPag, QStringLiteral("01"));
  }
}

TEST(MontagemPagamento, CartaoTransferenciaCreditoECrediario) {
  Caso k;
  k.pagamento.cheque = c(5);
  k.pagamento.credito = c(7);
  CartaoEmissao debito;
  debito.valor = c(10);
  // Transaction type 20 comes out as tPag 04, debit, and type 10 as 03, credit. The credit card is
  // also the one marked as paid later, with indPag 1.
  debito.tipoTransacao = QStringLiteral("20");
  debito.tpIntegra = QStringLiteral("2");
  CartaoEmissao credito = debito;
  credito.tipoTransacao = QStringLiteral("10");
  credito.valor = c(20);
  k.pagamento.listaCartoes = {debito, credito};
  k.pagamento.transferencia = c(50);
  // The parts add up to the 50 above. The first has no type and goes out as 17; the second keeps
  // its own 18.
  k.pagamento.listaTransferencias = {{c(30), {}, {}, {}}, {c(20), QStringLiteral("18"), {}, {}}};
  // Three instalments make a single payment row of 30, but one duplicate each in the billing
  // group.
  k.pagamento.crediario = {c(10), c(10), c(10)};
  k.pag();
  QStringList tipos;
  for (const auto& p : k.lista) tipos << p->_indPag_Opc + QLatin1Char('/') + p->_tPag;
  // The order is part of the check: cheque, store credit, the cards, the transfers and the
  // instalments last. Each entry is indPag/tPag.
  EXPECT_EQ(tipos, (QStringList{"0/02", "0/99", "0/04", "1/03", "0/17", "0/18", "1/15"}));
  EXPECT_EQ(k.lista[1]->_xPag_Opc, QStringLiteral("Credito devolucao"));
  EXPECT_EQ(k.lista[6]->_vPag, c(30));

  k.tela.imprimirFatura = true;
  const auto cobr = MontagemPagamento(k.tela, k.lista).getCobrancaFD();
  ASSERT_TRUE(cobr);
  ASSERT_EQ(cobr->_dup->size(), 3);
  EXPECT_EQ(cobr->_dup->at(2)->_nDup, QStringLiteral("003"));
  // The net value is the sum of the instalments, 30. The original value is the net plus the
  // discount: 30 + 0.01 = 30.01.
  EXPECT_DOUBLE_EQ(cobr->_vLiq, 30);
  EXPECT_DOUBLE_EQ(cobr->_vDesc, 0.01);
  EXPECT_DOUBLE_EQ(cobr->_vOrig, 30.01);
  EXPECT_EQ(cobr->_nFat, QStringLiteral("123"));
  // The two conditions are switched off one at a time, so each is shown to be enough to suppress
  // billing.
  k.tela.isNFC = true;
  EXPECT_FALSE(MontagemPagamento(k.tela, k.lista).getCobrancaFD()) << "an NFC-e never gets billing";
  k.tela.isNFC = false;
  k.tela.imprimirFatura = false;
  EXPECT_FALSE(MontagemPagamento(k.tela, k.lista).getCobrancaFD());
}

// PIX has the card group as not integrated; other transfers none. Money tendered without a cash part gives no change.
TEST(MontagemPagamento, PixComGrupoDeCartaoETrocoSoComDinheiro) {
  for (const int dll : {1, 2}) {
    Caso k;
    k.tela.dllEnvio = dll;
    // 20 is received while dinheiro stays at zero, the case in which no change may appear.
    k.pagamento.recebido = c(20);
    k.pagamento.transferencia = c(100);
    k.pagamento.listaTransferencias = {{c(60), QStringLiteral("17"), {}, {}}, {c(40), QStringLiteral("18"), {}, {}}};
    const QString xml = k.pag();
    EXPECT_TRUE(xml.contains(QStringLiteral("<tPag>17</tPag><vPag>60.00</vPag><card><tpIntegra>2</tpIntegra></card></detPag>")))
        << xml.toStdString();
    // The closing detPag right after vPag shows that this row has no card group.
    EXPECT_TRUE(xml.contains(QStringLiteral("<tPag>18</tPag><vPag>40.00</vPag></detPag>"))) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("vTroco"))) << xml.toStdString();
    ASSERT_EQ(k.lista.size(), 2);
    EXPECT_EQ(k.lista[0]->_tpIntegra_Opc, QStringLiteral("2"));
    EXPECT_TRUE(k.lista[1]->_tpIntegra_Opc.isEmpty());
  }
}

TEST(MontagemPagamento, SemPagamentoEPedidoImportado) {
  Caso k;
  // With no payment and no imported order the note states tPag 90, without payment.
  k.pagamento.existente = false;
  EXPECT_TRUE(k.pag().contains(QStringLiteral("<tPag>90</tPag>")));

  k.tela.pedidosImportados = 1;
  // Stands in for reading the order's cash rows. They add up to 120 against a note of 100, so they
  // have to be scaled down.
  k.tela.caixaDoPedido = [] {
    return QList<LinhaCaixaPedido>{{c(60), QStringLiteral("DINHEIRO"), 0, {}, {}},
                                   {c(40), QStringLiteral("CARTÃO"), 2, {}, {}},
                                   {c(20), QStringLiteral("CH A VISTA"), 0, {}, {}}};
  };
  QString xml = k.pag();
  ASSERT_EQ(k.lista.size(), 3) << xml.toStdString();
  // Factor 100/120: 50.00, 33.33, 16.67 with the remainder on the first line.
  EXPECT_EQ(k.lista[0]->_vPag, c(50));
  EXPECT_EQ(k.lista[1]->_vPag, c(33.33));
  EXPECT_EQ(k.lista[1]->_tPag, QStringLiteral("04"));
  EXPECT_EQ(k.lista[2]->_vPag, c(16.67));
  // The assembly also writes the scaled rows back into the payment: the cash part and one card now
  // stand there.
  EXPECT_EQ(k.pagamento.dinheiro, c(50));
  EXPECT_EQ(k.pagamento.listaCartoes.size(), 1);

  Caso parcial;
  parcial.pagamento.existente = false;
  parcial.tela.pedidosImportados = 1;
  // Rows that fall short are not scaled up. The 70 stays as it is and a second row, described as
  // Dinheiro, brings the missing 30.
  parcial.tela.caixaDoPedido = [] { return QList<LinhaCaixaPedido>{{c(70), QStringLiteral("CH A PRAZO"), 0, {}, {}}}; };
  parcial.pagamento.recebido = c(-1);  // no change to speak of after the reset
  xml = parcial.pag();
  ASSERT_EQ(parcial.lista.size(), 2);
  EXPECT_EQ(parcial.lista[0]->_vPag, c(70));
  EXPECT_EQ(parcial.lista[1]->_xPag_Opc, QStringLiteral("Dinheiro"));
  EXPECT_EQ(parcial.lista[1]->_vPag, c(30));

  Caso vazio;
  vazio.pagamento.existente = false;
  vazio.tela.pedidosImportados = 1;
  vazio.tela.caixaDoPedido = [] { return QList<LinhaCaixaPedido>{}; };
  // An imported order without rows gives no payment group at all, unlike the tPag 90 of the first
  // case.
  EXPECT_TRUE(vazio.pag().isEmpty());
}
