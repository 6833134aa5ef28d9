// The texts the A4 layouts print under the items and in the additional data.
#include "layouts/FxNFeDANFEClass.h"
#include "layouts/NotasDeTeste.h"

#include <gtest/gtest.h>

#include <ostream>
// GoogleTest finds this through the argument's namespace, so failures show readable text. It must
// stay in the global namespace beside QString; inside the unnamed one the lookup would miss it.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << texto.toStdString(); }

namespace {

const QString kCrLf = QStringLiteral("\r\n");

TEST(TextosDANFe, documentosReferenciadosAgrupamRotulos) {
  auto n = notas::autorizada(1);
  const QString k1 = notas::chave(1), k2 = notas::chave(2);
  QString nfce = notas::chave(3);
  // Digits 21 and 22 of an access key hold the document model; 65 turns this key into an NFC-e,
  // which must get its own label while the two NF-e keys share one.
  nfce.replace(20, 2, QStringLiteral("65"));
  for (const QString& k : {k1, k2, nfce}) n->Ide.NFref.New()->refNFe = k;
  TFxNFeDANFEClass d;
  auto blocos = [](const QString& k) {
    QStringList p;
    for (int i = 0; i < k.size(); i += 4) p << k.mid(i, 4);
    return p.join(u' ');
  };
  EXPECT_EQ(d.ManterDocreferenciados(*n), QStringLiteral("NFe Ref.:(") + blocos(k1) + QStringLiteral("), (") + blocos(k2) +
                                              QStringLiteral("), NFCe Ref.:(") + blocos(nfce) + QStringLiteral(")") + kCrLf);
  // Switched off, the text is empty though the three references are still on the note.
  d.ExibeDadosDocReferenciados = false;
  EXPECT_TRUE(d.ManterDocreferenciados(*n).isEmpty());
}

TEST(TextosDANFe, detalhesDoItemPorGrupo) {
  auto n = notas::autorizada(1);
  TProd& p = n->Det.Items(0)->Prod;
  TFxNFeDANFEClass d;
  // With line breaks off, semicolons and field ends become dashes, so each group reads as one
  // line.
  d.QuebraLinhaEmDetalhamentos = false;
  n->Det.Items(0)->infAdProd = QStringLiteral("LOTE A;LOTE B");
  EXPECT_EQ(d.ManterinfAdProd(*n, 0), QStringLiteral(" - LOTE A - LOTE B"));
  // Vehicle details need a chassis; fuel details need an ANP code, pump meter included.
  p.veicProd.xCor = QStringLiteral("AZUL");
  p.comb.encerrante.nBico = 3;
  n->Det.Items(0)->infAdProd.clear();
  EXPECT_TRUE(d.ManterVeiculos(*n, 0).isEmpty());
  EXPECT_TRUE(d.ManterCombustivel(*n, 0).isEmpty());
  p.veicProd.chassi = QStringLiteral("9BWZZZ377VT004251");
  p.veicProd.anoMod = 2020;
  // Once the chassis is there, fields left empty still print their captions, and the text ends in
  // a separator.
  EXPECT_EQ(d.ManterVeiculos(*n, 0), QStringLiteral(" - CHASSI: 9BWZZZ377VT004251 - NOME DA COR: AZUL - NÚMERO DE SÉRIE:  - "
                                                    "COMBUSTÍVEL: NÃO DEFINIDO - NÚMERO DO MOTOR:  - ANO DO MODELO: 2020 - ANO DE "
                                                    "FABRICAÇÃO: 0 - "));
  p.comb.cProdANP = 210203001;
  p.comb.UFcons = QStringLiteral("SP");
  EXPECT_EQ(d.ManterCombustivel(*n, 0), QStringLiteral(" - CÓD. PRODUTO ANP: 210203001 - UF DE CONSUMO: SP - ENCERRANTE - "
                                                       "BICO: 3 - TANQUE: 0 - NO INÍCIO: 0,000 - NO FINAL: 0,000 - "));
  // Out-of-range items give empty texts.
  for (int item : {-1, 1}) {
    // The note has one item, index 0, so -1 and 1 are the nearest indexes outside it on each side.
    EXPECT_TRUE(d.ManterinfAdProd(*n, item).isEmpty());
    EXPECT_TRUE(d.ManterXProd(*n, item).isEmpty());
  }
}

TEST(TextosDANFe, tributosAproximadosDoItem) {
  auto n = notas::autorizada(1);
  TDetCollectionItem& i = *n->Det.Items(0);
  TFxNFeDANFEClass d;
  d.ExibeTotalTributosItem = true;
  EXPECT_TRUE(d.ManterValAprox(*n, 0).isEmpty());
  i.Imposto.vTotTrib = Currency::fromDouble(2.5);
  // 2,50 of tax over the item's 10,00 is 25%.
  EXPECT_EQ(d.ManterValAprox(*n, 0), QStringLiteral("\r\nVal Aprox Tributos: 2,50 (25,00%)"));
  // A zero product value leaves nothing to divide by: the amount prints without its percentage.
  i.Prod.vProd = Currency();
  EXPECT_EQ(d.ManterValAprox(*n, 0), QStringLiteral("\r\nVal Aprox Tributos: 2,50"));
}

TEST(TextosDANFe, dadosAdicionaisQuebramNoPontoEVirgula) {
  auto n = notas::autorizada(1);
  n->InfAdic.infCpl = QStringLiteral("PEDIDO 55;ENTREGA NA DOCA 2");
  TFxNFeDANFEClass d;
  EXPECT_EQ(d.ManterInformacoesDadosAdicionais(*n), QStringLiteral("PEDIDO 55") + kCrLf + QStringLiteral("ENTREGA NA DOCA 2"));
  // A normal note's protocol has its own field; an FS-DA one is repeated in the additional data.
  EXPECT_TRUE(d.ManterProtocolo(*n).isEmpty());
  n->Ide.tpEmis = TpcnTipoEmissao::teFSDA;
  EXPECT_EQ(d.ManterProtocolo(*n), QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: 135230000012345 07/06/2023 10:20:30;"));
  // In contingency the notice is added as the last line, with its own line end, which the plain
  // text checked above does not have.
  EXPECT_TRUE(d.ManterInformacoesDadosAdicionais(*n).endsWith(
      QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS") + kCrLf));
}

TEST(TextosDANFe, pagamentosDescontoEPercentuais) {
  auto n = notas::autorizada(1);
  // A second payment; the note already has one of 10,00, and both must be listed in that order.
  TpagCollectionItem* cartao = n->pag.New();
  cartao->tPag = TpcnFormaPagamento::fpCartaoCredito;
  cartao->vPag = Currency::fromInt(5);
  TFxNFeDANFEClass d;
  EXPECT_TRUE(d.ManterPagamentos(*n).isEmpty());
  d.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipAdicionais;
  const QString texto = d.ManterPagamentos(*n);
  EXPECT_TRUE(texto.startsWith(QStringLiteral("Pagamento(s): (")));
  EXPECT_TRUE(texto.contains(QStringLiteral(" R$10,00, "))) << texto.toStdString();
  EXPECT_TRUE(texto.endsWith(QStringLiteral(" R$5,00)\r\n"))) << texto.toStdString();
  // By default the discount, 1, comes back as an amount. As a percentage it is taken over 2 x 5 =
  // 10, which gives 10; a zero product gives 0.
  EXPECT_DOUBLE_EQ(d.ManterVDesc(2, 5, Currency::fromInt(1)), 1);
  d.ImprimeDescPorPercentual = true;
  EXPECT_DOUBLE_EQ(d.ManterVDesc(2, 5, Currency::fromInt(1)), 10);
  EXPECT_DOUBLE_EQ(d.ManterVDesc(0, 5, Currency::fromInt(1)), 0);
  EXPECT_DOUBLE_EQ(d.ManterVTribPerc(200, 100, 10), 10);
  // A custom percentage is kept only in ptPersonalizado mode, so the mode must be set first: the 7
  // given here is dropped. Switching to ptValorNF clears the value again.
  d.SetTributosPercentualPersonalizado(7);
  EXPECT_DOUBLE_EQ(d.TributosPercentualPersonalizado(), 0);
  d.SetTributosPercentual(TpcnPercentualTributos::ptPersonalizado);
  d.SetTributosPercentualPersonalizado(7);
  EXPECT_DOUBLE_EQ(d.ManterVTribPerc(200, 100, 10), 7);
  d.SetTributosPercentual(TpcnPercentualTributos::ptValorNF);
  EXPECT_DOUBLE_EQ(d.TributosPercentualPersonalizado(), 0);
  // ptValorNF takes the 10 of tax over 200, giving 5; the default above took it over 100, giving
  // 10.
  EXPECT_DOUBLE_EQ(d.ManterVTribPerc(200, 100, 10), 5);
  struct Caso {
    TpcnImprimeDescAcrescItem opcao;
    double desconto;
    bool coluna;
  };
  // With idaiComValor the column depends on the discount, 0 or 5; idaiNunca hides it even at 5 and
  // idaiSempre shows it even at 0.
  for (const Caso& c : {Caso{TpcnImprimeDescAcrescItem::idaiNunca, 5, false}, Caso{TpcnImprimeDescAcrescItem::idaiComValor, 0, false},
                        Caso{TpcnImprimeDescAcrescItem::idaiComValor, 5, true}, Caso{TpcnImprimeDescAcrescItem::idaiSempre, 0, true}}) {
    d.ImprimeDescAcrescItem = c.opcao;
    EXPECT_EQ(d.ManterColunaDesconto(c.desconto), c.coluna);
  }
}

}  // namespace
