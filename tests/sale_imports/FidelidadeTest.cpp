// The loyalty prize of the sale: the "%" prize against the discount typed, the product prize on the
// NF-e tab without a CFOP, and the sale that has no member.
#include <gtest/gtest.h>

#include "domain/model/DOMPessoa.h"
#include "domain/model/DOMPremio.h"
#include "domain/model/DOMProduto.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/totals/FidelidadeVenda.h"

namespace {

// Stands in for the sale's window: texts are kept by field name, and calls that would change the
// screen are recorded for the test to read. The reading and adding of products always succeed.
class TelaDuble : public TelaFidelidade {
 public:
  bool abaNFC() const override { return balcao; }
  int natureza() const override { return nat; }
  bool isNotaDeVenda() override { return venda; }
  bool cnpjNaRegra() const override { return false; }
  bool lerProduto(const QString& c) override {
    lidos << c;
    return true;
  }
  QString texto(const QString& campo) const override { return campos.value(campo); }
  void definirTexto(const QString& campo, const QString& t) override { campos[campo] = t; }
  void travar(const QString& campo) override { travados << campo; }
  void focar(const QString& campo, bool) override { foco = campo; }
  bool adicionarItemNFe(const QString& c) override {
    adicionados << c;
    return true;
  }
  void aplicarPercentualNota(double p) override { percentual = p; }
  // The defaults are the NF-e tab with a note that is a sale; a test changes them before calling
  // fidelidadeCliente.
  bool balcao = false, venda = true;
  int nat = 0;
  QHash<QString, QString> campos;
  QStringList travados, lidos, adicionados;
  QString foco;
  // Starts at -1 so that a percentage of 0 could be told from no call at all.
  double percentual = -1;
};

// Ignores the code asked for. The loyalty date and factor set here are what the bare TCliente of
// the last test lacks.
std::unique_ptr<TCliente> membro(int) {
  auto c = std::make_unique<TCliente>();
  c->dtFidelizacao = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
  c->fator = std::make_unique<TFator>();
  return c;
}

// The product is created only for a nonzero code, so a "%" prize has a null produto.
std::unique_ptr<TPremio> premio(const char* tipo, const char* valor, int produto = 0) {
  auto p = std::make_unique<TPremio>();
  p->tipo = std::make_unique<TTipoPremio>();
  p->tipo->dsTipo = QString::fromLatin1(tipo);
  p->vlValor = Currency::fromString(QString::fromLatin1(valor)).value();
  if (produto) {
    p->produto = TDOMProduto::novo();
    p->produto->cdProduto = produto;
  }
  return p;
}

// A sale with a recipient and one item. It is declared before the FidelidadeVenda that works on
// it, and so outlives it.
struct Venda {
  EstadoPrincipal e;
  TelaDuble tela;
  Venda() {
    e.dest = std::make_unique<TDestinatario2G>();
    e.dest->_CODIGO = "15";
    TListasVenda::garantir(e.listas.listaDeItensNF).push_back(TItemNF::novo());
  }
};

TEST(Fidelidade, PremioPercentualContraODescontoDigitado) {
  ui::testing::ScriptedMessageService m;
  Venda v;
  // 12 typed against a prize of 10: the larger discount stays, the customer is told, and no prize
  // is kept or field locked.
  v.tela.campos["EdtDesconto"] = "12,00";
  FidelidadeVenda f(v.e, v.tela, membro, [](const TCliente&) { return premio("%", "10"); });
  m.expectMessage(ui::Button::Ok)
      .text("A premiação ficará para outra oportunidade.")
      .caption("Desconto do prêmio menor que o desconto do lançamento.")
      .icon(ui::Icon::Information);
  f.fidelidadeCliente();
  EXPECT_FALSE(v.e.premioFidelidade);
  EXPECT_TRUE(v.tela.travados.isEmpty());
  EXPECT_EQ(m.pending(), 0);

  Venda w;
  // 5 typed against 10: the prize wins, so the field becomes "10,00" and is locked, and the
  // percentage reaches both the totals and the window.
  w.tela.campos["EdtDesconto"] = "5,00";
  w.e.totaisNF = std::make_unique<TImpostosNF>();
  FidelidadeVenda g(w.e, w.tela, membro, [](const TCliente&) { return premio("%", "10"); });
  g.fidelidadeCliente();
  EXPECT_EQ(w.tela.campos["EdtDesconto"], "10,00");
  EXPECT_EQ(w.tela.travados, QStringList{"EdtDesconto"});
  EXPECT_DOUBLE_EQ(w.e.totaisNF->_pDesconto, 10);
  EXPECT_DOUBLE_EQ(w.tela.percentual, 10);
  EXPECT_TRUE(w.e.jaUsouDescontoFidelidade) << "the sale's confirmation must not add the prize again";
  EXPECT_EQ(w.tela.foco, "EdtCodigo");
  g.fidelidadeCliente();  // confirmed again: no second prize
  EXPECT_EQ(w.tela.travados.size(), 1);
}

// A product prize needs a CFOP before it can become an item. Without one the code is only filled
// in and the focus moves to the CFOP; with one, product 77 is added at once.
TEST(Fidelidade, ProdutoNaNFeSemCfopVaiParaOCodigoEOFocoParaOCfop) {
  Venda v;
  FidelidadeVenda f(v.e, v.tela, membro, [](const TCliente&) { return premio("R$", "0", 77); });
  f.fidelidadeCliente();
  EXPECT_EQ(v.tela.campos["EdtCodigo"], "77");
  EXPECT_EQ(v.tela.foco, "EdtCFOP");
  EXPECT_TRUE(v.tela.adicionados.isEmpty());
  Venda w;
  w.tela.campos["EdtCFOP"] = "5102";
  FidelidadeVenda g(w.e, w.tela, membro, [](const TCliente&) { return premio("R$", "0", 77); });
  g.fidelidadeCliente();
  EXPECT_EQ(w.tela.adicionados, QStringList{"77"});
  auto item = TItemNF::novo();
  // The prize's value comes from the item carrying this flag, and is returned with a dot and two
  // decimals: 7,5 gives "7.50".
  item->_itemFidelidade = true;
  item->_precoTotal = Currency::fromString("7,5").value();
  w.e.listas.listaDeItensNF->push_back(std::move(item));
  EXPECT_EQ(g.getValorProdutoFidelizado(), "7.50");
  // The flagged item is still in the list, but a percentage prize has no product value, so the
  // answer is "0.00".
  w.e.premioFidelidade->tipo->dsTipo = "%";
  EXPECT_EQ(g.getValorProdutoFidelizado(), "0.00");
}

// One counter serves both cases, so a final zero proves that the prize chooser ran in neither:
// first a customer without loyalty data, then a note that is no sale.
TEST(Fidelidade, SemMembroOuNotaQueNaoEhVendaNadaAcontece) {
  Venda v;
  int escolhas = 0;
  FidelidadeVenda f(v.e, v.tela, [](int) { return std::make_unique<TCliente>(); },
                    [&](const TCliente&) { ++escolhas; return premio("%", "10"); });
  f.fidelidadeCliente();
  EXPECT_FALSE(v.e.clienteSelecionado);
  Venda w;
  w.tela.venda = false;
  w.tela.nat = 6;
  FidelidadeVenda g(w.e, w.tela, membro, [&](const TCliente&) { ++escolhas; return premio("%", "10"); });
  g.fidelidadeCliente();
  EXPECT_EQ(escolhas, 0) << "other exits ask for a prize only for the issuer configured for it";
}

}  // namespace
