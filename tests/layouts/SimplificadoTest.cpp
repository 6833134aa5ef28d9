// The simplified DANFE: the status line's precedence, every instalment, the tax line, one page as
// long as its content.
#include "layouts/ApoioPaginas.h"
#include "layouts/FxNFeDANFeRL.h"
#include "layouts/NotasDeTeste.h"

#include <gtest/gtest.h>

namespace {

using paginas::texto;

std::vector<relatorio::Pagina> preparar(TFxNFeDANFeRL& d, const TNFe& n) { return d.PrepararPaginas({&n}); }

// A cancelled note in homologation shows the cancellation, and FS-DA contingency in homologation
// shows the contingency; homologation shows when neither applies. A normal note in production with
// 100 or 150 has no message.
TEST(Simplificado, precedenciaDaLinhaDeStatus) {
  struct Caso {
    int cStat;
    TpcnTipoAmbiente ambiente;
    TpcnTipoEmissao emissao;
    const char* status;
  };
  const auto prod = TpcnTipoAmbiente::taProducao, homo = TpcnTipoAmbiente::taHomologacao;
  const auto normal = TpcnTipoEmissao::teNormal;
  const Caso casos[] = {
      {100, prod, normal, "<ausente>"},
      {150, prod, normal, "<ausente>"},
      {100, homo, normal, "HOMOLOGAÇÂO - SEM VALOR FISCAL"},
      {101, homo, normal, "NF-e CANCELADA"},
      {110, prod, normal, "NF-e DENEGADA"},
      {539, prod, normal, "Rejeição: duplicidade"},
      {100, homo, TpcnTipoEmissao::teFSDA, "DANFE em Contingencia - impresso em decorrencia de problemas tecnicos"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    auto n = notas::autorizada(2);
    n->procNFe.cStat = c.cStat;
    // Set in every case, though only 539 should print it: the other statuses have texts of their
    // own or none.
    n->procNFe.xMotivo = QStringLiteral("Rejeição: duplicidade");
    n->Ide.tpAmb = c.ambiente;
    n->Ide.tpEmis = c.emissao;
    TFxNFeDANFeRL d;
    d.SetTipoDANFE(TpcnTipoImpressao::tiSimplificado);
    const auto p = preparar(d, *n);
    ASSERT_EQ(p.size(), 1u);
    // A long message comes back with a newline where it wraps; spaces in their place let it match
    // the single-line text in the table.
    EXPECT_EQ(texto(p[0], QStringLiteral("rllMsgTeste")).replace(u'\n', u' '), QString::fromUtf8(c.status));
  }
}

TEST(Simplificado, todasAsDuplicatasEUmaPaginaDoTamanhoDoConteudo) {
  auto n = notas::autorizada(40);
  for (int i = 1; i <= 20; ++i) {
    TDupCollectionItem* dup = n->Cobr.Dup.New();
    dup->nDup = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    // The value equals the number, so a label filled from the wrong instalment shows: the
    // twentieth must read 20,00.
    dup->vDup = Currency::fromInt(i);
  }
  // With a zero note total the tax line must still print a percentage, 0,00%.
  n->Total.ICMSTot.vNF = Currency();
  n->Det.Items(0)->infAdProd = QStringLiteral("COR AZUL");
  TFxNFeDANFeRL d;
  d.SetTipoDANFE(TpcnTipoImpressao::tiSimplificado);
  const auto p = preparar(d, *n);
  ASSERT_EQ(p.size(), 1u);
  // Forty items and twenty instalments push the page past 280 mm; it grows instead of breaking
  // into a second one.
  EXPECT_GT(p[0].tamanho.height(), 280 * relatorio::kPixelsPorMm);
  EXPECT_EQ(texto(p[0], QStringLiteral("rllDupNumero20")), QStringLiteral("020"));
  EXPECT_EQ(texto(p[0], QStringLiteral("rllDupValor20")), QStringLiteral("20,00"));
  EXPECT_EQ(texto(p[0], QStringLiteral("rllTributos")), QStringLiteral("Valor aprox. dos tributos: 0,00(0,00%)(Fonte: IBPT)"));
  const QStringList item = p[0].elemento(QStringLiteral("rlmDescricao"))->linhas;
  EXPECT_TRUE(item.first().startsWith(QStringLiteral("001  PRD0001  PRODUTO 1")));
  // The item's additional text closes the description, after one blank line.
  EXPECT_EQ(item.mid(item.size() - 2), (QStringList{QString(), QStringLiteral("InfAd: COR AZUL")}));
  for (const relatorio::Colocado& c : p[0].elementos) EXPECT_LE(c.ret.bottom(), p[0].tamanho.height());
}

}  // namespace
