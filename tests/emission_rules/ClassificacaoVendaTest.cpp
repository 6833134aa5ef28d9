// Status letter, cost centre, kind-of-emission text, receivables and instalments of the sale on screen.
#include <gtest/gtest.h>

#include "emission/classification/ClassificacaoVenda.h"
#include "tests/emission_rules/PagamentoFixo.h"

namespace {

// Leaves gerarFinanceiro at its default, so a test about receivables must set it itself.
TelaClassificacao nfe(int tipo, int natureza) {
  TelaClassificacao t;
  t.janelaDestinatario = true;
  t.tipo = tipo;
  t.natureza = natureza;
  return t;
}

// One row of the table below: a screen and the three answers it must give. The name becomes part
// of the test's name, so it must be unique and hold only letters, digits or underscores. The kind
// of emission is UTF-16 because its texts have accents, while the letter is plain Latin-1.
struct CasoClassificacao {
  const char* nome;
  TelaClassificacao tela;
  const char* letra;
  int centro;
  const char16_t* tipoEmissao;
};

TelaClassificacao nfc() {
  TelaClassificacao t;
  t.isNFC = true;
  return t;
}

// The table's cases run under the suite Tabela/Classificacao, so the plain tests further down can
// use the bare name without clashing with this parameterised fixture.
class Classificacao : public ::testing::TestWithParam<CasoClassificacao> {};

TEST_P(Classificacao, LetraCentroETipo) {
  const auto& c = GetParam();
  const ClassificacaoVenda v(c.tela);
  EXPECT_EQ(v.getStatusLancto(), QString::fromLatin1(c.letra));
  EXPECT_EQ(v.getCentroDeCusto(), c.centro);
  EXPECT_EQ(v.getTipoEmissaoVenda(), QString::fromUtf16(c.tipoEmissao));
}

using namespace tipo_nota;
using namespace natureza_nota;

// The nature of the operation counts when the type is Natureza; the first four rows are settled by
// the NFC-e flag or by the type. Complementary, adjustment and credit notes share letter Y and
// centre 3 and differ only in the text. With no nature or no type the letter and the text are
// empty, yet the centre is still 3.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Classificacao,
    ::testing::Values(
        CasoClassificacao{"nfce", nfc(), "E", 3, u"03 - venda"},
        CasoClassificacao{"nfeDeNfce", nfe(NFeDeNFCe, Venda), "X", 3, u"03 - venda"},
        CasoClassificacao{"servicoF11", nfe(Servico, Servicos), "E", 3, u"13 - nota de serviço"},
        CasoClassificacao{"pedidoF6", nfe(PedidoProdutos, Venda), "E", 3, u"03 - venda"},
        CasoClassificacao{"devolucaoCliente", nfe(Natureza, DevolucaoCliente), "G", 14, u"04 - devolução de cliente"},
        CasoClassificacao{"devolucaoFornecedor", nfe(Natureza, DevolucaoFornecedor), "M", 12,
                          u"05 - devolução p fornecedor"},
        CasoClassificacao{"remessa", nfe(Natureza, SimplesRemessa), "3", 26, u"06 - saída simples remessa"},
        CasoClassificacao{"conserto", nfe(Natureza, Conserto), "I", 8, u"07 - saída conserto"},
        CasoClassificacao{"demonstracao", nfe(Natureza, Demonstracao), "J", 9, u"08 - saída demostração"},
        CasoClassificacao{"outras", nfe(Natureza, OutrasSaidas), "H", 7, u"09 - outras saídas"},
        CasoClassificacao{"transferencia", nfe(Natureza, Transferencia), "L", 20, u"10 - saída transferencia"},
        CasoClassificacao{"complementar", nfe(Natureza, Complementar), "Y", 3, u"11 - nota de complemento"},
        CasoClassificacao{"entrada", nfe(Natureza, Entrada), "C", 16, u"12 - nota de entrada"},
        CasoClassificacao{"ajuste", nfe(Natureza, Ajuste), "Y", 3, u"14 - nota de ajuste"},
        CasoClassificacao{"credito", nfe(Natureza, CreditoIcms), "Y", 3, u"15 - nota de Crédito Icms"},
        CasoClassificacao{"semNatureza", nfe(Natureza, -1), "", 3, u""},
        CasoClassificacao{"semTipo", nfe(-1, -1), "", 3, u""}),
    [](const auto& i) { return std::string(i.param.nome); });

// Precedence runs from imported order to imported coupon to nature. This screen alone would give
// "12 - nota de entrada"; the coupon overrides that, and the order overrides the coupon although
// both flags are set.
TEST(Classificacao, PedidoECupomImportadosDecidemOTipoDeEmissao) {
  TelaClassificacao t = nfe(Natureza, Entrada);
  t.cupomImportado = true;
  EXPECT_EQ(ClassificacaoVenda(t).getTipoEmissaoVenda(), QStringLiteral("02 - emissao com cupom"));
  t.pedidoImportado = true;
  EXPECT_EQ(ClassificacaoVenda(t).getTipoEmissaoVenda(), QStringLiteral("01 - emissao com pedido"));
}

TEST(Classificacao, LancamentoSemFinanceiro) {
  TelaClassificacao t = nfc();
  EXPECT_FALSE(ClassificacaoVenda(t).lancamentoSemFinanceiro());
  t.pedidoImportado = true;
  EXPECT_TRUE(ClassificacaoVenda(t).lancamentoSemFinanceiro());

  // A default screen is neither an NFC-e nor has the recipient window open, and such a sale makes
  // no receivables.
  TelaClassificacao semJanela;
  EXPECT_TRUE(ClassificacaoVenda(semJanela).lancamentoSemFinanceiro());
  // These types make no receivables even when the screen asks for them, so the flag is set on
  // purpose here.
  for (int tipo : {NFeDeNFCe, PedidoProdutos, PedidoServicos}) {
    TelaClassificacao f = nfe(tipo, Venda);
    f.gerarFinanceiro = true;
    EXPECT_TRUE(ClassificacaoVenda(f).lancamentoSemFinanceiro()) << tipo;
  }
  // A customer return follows the flag until the note is a restored one, which then wins over the
  // flag.
  TelaClassificacao f7 = nfe(Natureza, DevolucaoCliente);
  f7.gerarFinanceiro = true;
  EXPECT_FALSE(ClassificacaoVenda(f7).lancamentoSemFinanceiro());
  f7.notaRestaurada = true;
  EXPECT_TRUE(ClassificacaoVenda(f7).lancamentoSemFinanceiro());
  // For an ordinary sale by nature the flag alone decides: off gives no receivables, on gives
  // them.
  TelaClassificacao venda = nfe(Natureza, Venda);
  EXPECT_TRUE(ClassificacaoVenda(venda).lancamentoSemFinanceiro());
  venda.gerarFinanceiro = true;
  EXPECT_FALSE(ClassificacaoVenda(venda).lancamentoSemFinanceiro());
}

TEST(Classificacao, QuantidadeDeParcelas) {
  PagamentoFixo p;
  // Cash counts as one instalment and each crediário entry as another: 1 + 3 = 4.
  p.dinheiro = Currency::fromInt(10);
  p.crediario = {Currency::fromInt(30), Currency::fromInt(30), Currency::fromInt(30)};
  TelaClassificacao t = nfe(Natureza, Venda);
  t.gerarFinanceiro = true;
  // The screen holds only a pointer to the payment, so the payment object must outlive each query
  // made through it.
  t.pagamento = &p;
  EXPECT_EQ(ClassificacaoVenda(t).getQtdParcelas(), 4) << "one at once and three instalments";

  PagamentoFixo cartao;
  CartaoEmissao c;
  c.valor = Currency::fromInt(90);
  // The card counts by its own number of instalments, not as one entry, so a single card of 90 in
  // two gives 2.
  c.numeroParcelas = 2;
  cartao.listaCartoes = {c};
  t.pagamento = &cartao;
  EXPECT_EQ(ClassificacaoVenda(t).getQtdParcelas(), 2);

  t.pagamento = nullptr;
  EXPECT_EQ(ClassificacaoVenda(t).getQtdParcelas(), 1) << "receivables without payment: one";
  // With no payment attached, the flag separates one instalment from none.
  t.gerarFinanceiro = false;
  EXPECT_EQ(ClassificacaoVenda(t).getQtdParcelas(), 0);

  // The same payment that gave 4 above gives 0 here, because an imported order makes no
  // receivables and that is decided before any counting matters.
  TelaClassificacao pedido = nfc();
  pedido.pedidoImportado = true;
  pedido.pagamento = &p;
  EXPECT_EQ(ClassificacaoVenda(pedido).getQtdParcelas(), 0);
  TelaClassificacao regra = nfc();
  regra.pagamento = &p;
  // This rule switches receivables off for an NFC-e that would otherwise have them.
  regra.regraSemFinanceiroNFCe = true;
  EXPECT_EQ(ClassificacaoVenda(regra).getQtdParcelas(), 0);
}

// A long number loses its leading digits so that the result fits ten characters in these rows.
// With "/10" five digits remain (23456-2/10), with "/3" six remain (567890-1/3). Shorter numbers
// are kept whole and are not padded.
TEST(Classificacao, NumeroDoDocumentoDaParcela) {
  struct {
    const char* lancamento;
    int qtd, parcela;
    const char* esperado;
  } casos[] = {{"123", 12, 3, "123-3/12"},
               {"12345", 10, 2, "12345-2/10"},
               {"123456", 10, 2, "23456-2/10"},
               {"1234567890", 3, 1, "567890-1/3"}};
  for (const auto& c : casos)
    EXPECT_EQ(formatarNumeroDocumento(QString::fromLatin1(c.lancamento), c.qtd, c.parcela),
              QString::fromLatin1(c.esperado));
}

}  // namespace
