// The note discount by net value, opened by its sale command on a rung-up sale: the percentage,
// the release table (within or above the limit, own right or a supervisor's, refused), the audit
// rows kept with the sale, and the items' discounts adding up to the note's to the cent.
#include <QLineEdit>
#include <QPushButton>

#include <random>

#include "platform/core/Arredondamento.h"
#include "sale/dialogs/ComandosJanelasVenda.h"
#include "sale/dialogs/DescontoNota.h"
#include "sale/dialogs/TFormDescontoNF.h"
#include "sale_dialogs/JanelasFixture.h"

namespace saledialogstest {
namespace {

// Stands in for the sale's rights through plain fields that a test sets before opening the window.
// By default the operator owns no right, nobody releases, the limit is 20 % and the note counts as
// a sales note.
class DireitosDuble : public DireitosNota {
 public:
  bool temPermissao(int tag) override { return tags.contains(tag); }
  // Keeps each request as "tag title" before answering, so a test can check that a release was
  // asked, for which right and with which text. An empty liberador is a refusal; a number is the
  // user who released.
  std::optional<int> liberar(int tag, const QString& titulo) override {
    pedidos << QStringLiteral("%1 %2").arg(tag).arg(titulo);
    return liberador;
  }
  double percentualMaximoDesconto() override { return limite; }
  bool notaDeVenda() override { return venda; }
  QList<int> tags;
  QStringList pedidos;
  std::optional<int> liberador;
  double limite = 20;
  bool venda = true;
};

// Takes the place of the handler that ComandosJanelasVenda is built over. It does nothing, since
// this suite runs DescontoEmValor alone.
class SemComandos : public ComandosVenda {
 public:
  void executar(ComandoVenda, EstadoPrincipal&) override {}
  void excluirArquivosEspelho() override {}
};

// Rings up two items in SetUp, so each case starts from a note of 36,39, and adds helpers that
// drive the discount window and read back the items and audit rows.
class TFormDescontoNF_ : public Janelas {
 protected:
  void SetUp() override {
    Janelas::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so without this
    // check the lines below would still run on a sale that was not set up.
    if (IsSkipped() || HasFatalFailure()) return;
    // The environment keeps a bare pointer to this double, so a test can change its fields at any
    // point before the command runs.
    ambiente().direitos = &direitos;
    comandos.usar(&ambiente());
    digitar("1");  // 27,90
    digitar("2");  // 8,49
  }
  // Opens the window by its command, types the net value and confirms with F2.
  void descontar(const QString& liquido, bool ficaAberta = false) {
    // The window runs inside executar below, so its script has to be queued first. The lambda then
    // acts as the user while the window is open.
    m.expectModal(janela<TFormDescontoNF>([&](TFormDescontoNF& f) {
      EXPECT_EQ(f.edtValorLiquido->text(), "36,39") << "the note total to start from";
      f.edtValorLiquido->selectAll();
      QTest::keyClicks(f.edtValorLiquido, liquido);
      QTest::keyClick(&f, Qt::Key_F2);
      // An accepted value closes the window on F2; a refused release leaves it open, which the
      // caller announces with ficaAberta.
      EXPECT_EQ(f.isVisible(), ficaAberta);
    }));
    comandos.executar(ComandoVenda::DescontoEmValor, principal->estado);
  }
  // Each share is a double that may carry fractions of a cent, so it is rounded to the cent before
  // adding. Summing in Currency then allows an exact comparison with the note's discount.
  Currency somaDescontosItens() {
    Currency s;
    for (const auto& i : *principal->estado.listas.listaDeItensNF) s += Currency::fromDouble(std::round(i->_vDesconto * 100) / 100);
    return s;
  }
  // A list pointer that is still null counts as no audit rows.
  int auditorias() const {
    const auto& l = principal->estado.listas.listaDeLogEventos;
    return l ? static_cast<int>(l->size()) : 0;
  }
  // Needs at least one audit row, so callers first stop the test with ASSERT_EQ on auditorias().
  const TLogEvento& ultima() const { return *principal->estado.listas.listaDeLogEventos->back(); }
  ScriptedMessageService m;
  DireitosDuble direitos;
  SemComandos outros;
  // Must stay declared after outros: members are built in declaration order and this one is given
  // a reference to it.
  ComandosJanelasVenda comandos{outros};
};

// From 36,39 down to 30,00 the discount is 6,39, and 6,39 / 36,39 is 17,5598 %. That is under the
// default limit of 20, so right 613, which the operator owns here, is enough and no supervisor is
// asked.
TEST_P(TFormDescontoNF_, DentroDoLimiteComDireitoAplicaEAsParcelasSomamODesconto) {
  direitos.tags = {613};
  descontar("30,00");
  TImpostosNF& t = *principal->estado.totaisNF;
  EXPECT_NEAR(t._pDesconto, 6.39 / 36.39 * 100, 1e-9);
  EXPECT_EQ(t._vDesconto, Currency::fromDouble(6.39)) << "the note meets the typed value";
  EXPECT_EQ(somaDescontosItens(), t._vDesconto) << "the items' discounts add up to the note's";
  EXPECT_TRUE(principal->estado.listas.listaDeItensNF->front()->_temDesconto);
  // The prefix stops at three decimals, so the check does not depend on how the field rounds the
  // fourth.
  EXPECT_TRUE(principal->EdtDesconto->text().startsWith("17,559")) << principal->EdtDesconto->text().toStdString();
  ASSERT_EQ(auditorias(), 1);
  EXPECT_EQ(ultima().dsEvento, "Deu um desconto de 17,5598 %, (DENTRO do limite)");
  EXPECT_EQ(ultima().cdOpcao, "18");
  EXPECT_EQ(ultima().cdUsuario, principal->estado.vCodigoOperador);
  EXPECT_TRUE(direitos.pedidos.isEmpty());
  EXPECT_EQ(m.pending(), 0);
}

// With the limit at 5 the same 17,5598 % needs right 615, and owning 613 does not cover it. The
// first round is refused by the empty liberador, the second is released by user 7.
TEST_P(TFormDescontoNF_, AcimaDoLimiteSemDireitoPedeSupervisorERecusaDeixaTudo) {
  direitos.limite = 5;
  direitos.tags = {613};
  descontar("30,00", true);
  EXPECT_EQ(direitos.pedidos, QStringList{"615 O desconto de 17,5598 %, está ACIMA do limite permitido."});
  EXPECT_DOUBLE_EQ(principal->estado.totaisNF->_pDesconto, 0) << "a refused release changes nothing";
  EXPECT_EQ(principal->estado.totaisNF->_vDesconto, Currency());
  EXPECT_EQ(auditorias(), 0);
  m.verify();

  // The refusal left the total alone, so the second window starts from 36,39 again. The audit row
  // must then name user 7, who released it, and not the operator.
  direitos.liberador = 7;
  descontar("30,00");
  ASSERT_EQ(auditorias(), 1);
  EXPECT_EQ(ultima().dsEvento, "Autorizou desconto de 17,5598 %, (ACIMA do limite)");
  EXPECT_EQ(ultima().cdUsuario, 7);
  EXPECT_EQ(principal->estado.totaisNF->_vDesconto, Currency::fromDouble(6.39));
}

// Walks the edges of the typed value: zero is refused with a message, the full total gives 0 %,
// and a value above the total gives a negative percentage.
TEST_P(TFormDescontoNF_, ValorZeroRecusadoIgualAoTotalZeraEAcrescimoNaoPede) {
  m.expectModal(janela<TFormDescontoNF>([&](TFormDescontoNF& f) {
    f.edtValorLiquido->selectAll();
    QTest::keyClicks(f.edtValorLiquido, "0");
    // Queued before the click because the message box opens, and is answered, inside it.
    m.expectMessage(ui::Button::Ok).text("O valor líquido deve ser maior que zero.").caption("Valor inválido");
    QTest::mouseClick(f.btnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    // F4 leaves without confirming, so the next call still finds 36,39 in the field.
    QTest::keyClick(&f, Qt::Key_F4);
  }));
  comandos.executar(ComandoVenda::DescontoEmValor, principal->estado);
  descontar("36,39");
  EXPECT_DOUBLE_EQ(principal->estado.totaisNF->_pDesconto, 0);
  EXPECT_FALSE(principal->estado.listas.listaDeItensNF->front()->_temDesconto);
  // 36,39 to 40,00 is a discount of -3,61, about -9,92 %, which falls in the free branch of the
  // release table.
  descontar("40,00");  // a surcharge: no release asked, the note discount left alone
  EXPECT_FALSE(principal->estado.listas.listaDeItensNF->front()->_temDesconto);
  EXPECT_EQ(principal->estado.totaisNF->_vDesconto, Currency());
  EXPECT_EQ(auditorias(), 0);
  EXPECT_TRUE(direitos.pedidos.isEmpty());
}

// Calls the release table directly, without a window or a database. Zero, negative and non-sales
// cases are free; up to and including the limit asks for 613, anything above it for 615.
TEST(TFormDescontoNF, TabelaDeLiberacaoEProdutosZerados) {
  EXPECT_TRUE(descontonota::decidir(0, 10, true).livre);
  EXPECT_TRUE(descontonota::decidir(-3, 10, true).livre);
  EXPECT_TRUE(descontonota::decidir(50, 10, false).livre) << "not a sales note";
  const auto dentro = descontonota::decidir(10, 10, true);
  EXPECT_EQ(dentro.direito, 613) << "at the limit: within";
  EXPECT_EQ(dentro.dialogo, "O desconto de 10,0000 %, está DENTRO do limite permitido.");
  // 10.00001 would print as 10,0000 with four decimals, so this shows that the limit is compared
  // with the unrounded percentage.
  const auto acima = descontonota::decidir(10.00001, 10, true);
  EXPECT_EQ(acima.direito, 615);
  // A note total of zero has no percentage, and the empty result takes the place of a division by
  // zero.
  EXPECT_EQ(descontonota::percentual(Currency(), Currency::fromDouble(5)), std::nullopt);
}

// Builds 500 notes of 1 to 12 items, each priced from 0,01 to 1.000,00, with discounts from 0 to
// 89,99 %, and checks that the settled item discounts meet the note's exactly.
TEST(TFormDescontoNF, PropriedadeOsDescontosDosItensSomamODaNota) {
  // The fixed seed repeats the same notes on each run, so the case number in a failure is enough
  // to find it again.
  std::mt19937 g(20261217);
  for (int caso = 0; caso < 500; ++caso) {
    Lista<TItemNF> itens;
    const int n = 1 + static_cast<int>(g() % 12);
    double bruto = 0;
    for (int k = 0; k < n; ++k) {
      auto i = std::make_unique<TItemNF>();
      i->_precoTotal = Currency::fromDouble((1 + g() % 100000) / 100.0);
      bruto += i->_precoTotal.toDouble();
      itens.push_back(std::move(i));
    }
    const double p = (g() % 9000) / 100.0;
    for (auto& i : itens) {
      i->_vDesconto = i->_precoTotal.toDouble() * p / 100;  // the shares as the percentage gives them
      i->_precoTotal = i->_precoTotal - Currency::fromDouble(std::round(i->_vDesconto * 100) / 100);
    }
    // bruto * p is already the discount in cents: 36,39 at 10 % gives 363,9, rounded to 364, which
    // is 3,64.
    const Currency nota = Currency::fromDouble(std::round(bruto * p) / 100);
    // Rounding item by item can drift from the note. Three items of 0,04 at 10 % round to 0,00
    // each, while the note's 0,12 gives 0,01; this call has to place that missing cent.
    descontonota::acertarCentavos(itens, nota);
    Currency soma;
    for (const auto& i : itens) soma += Currency::fromDouble(ArredondarMoeda(i->_vDesconto));  // as money is rounded
    ASSERT_EQ(soma, nota) << "case " << caso;
  }
}

INSTANTIATE_TEST_SUITE_P(Bancos, TFormDescontoNF_, ::testing::Values(db::Driver::SQLite),
                         [](const auto&) { return "SQLite"; });

}  // namespace
}  // namespace saledialogstest
