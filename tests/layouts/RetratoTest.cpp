// The portrait DANFE's prepared pages: page flow of many items, the status marks, contingency,
// homologation, instalments and payments past the old limits, and the additional data continued.
#include "layouts/ApoioPaginas.h"
#include "layouts/FxNFeDANFeRL.h"
#include "layouts/NotasDeTeste.h"
#include "nfe/component/RegrasNFe.h"
#include "platform/report/Codigos.h"

#include <gtest/gtest.h>

namespace {

using paginas::temBanda;
using paginas::texto;

// Pages of a single note. The caller sets its options on d first, and can change them and call
// again to compare.
std::vector<relatorio::Pagina> preparar(TFxNFeDANFeRL& d, const TNFe& n) { return d.PrepararPaginas({&n}); }

// One counter runs over all the pages, so an item lost, repeated or out of order at a page break
// no longer matches the code expected next.
TEST(Retrato, itensCorremPelasPaginasSobOCabecalho) {
  auto n = notas::autorizada(80);
  TFxNFeDANFeRL d;
  const auto p = preparar(d, *n);
  ASSERT_GE(p.size(), 2u);
  int proximo = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(p[i].texto().contains(QStringLiteral("IDENTIFICAÇÃO DO EMITENTE")));
    EXPECT_EQ(texto(p[i], QStringLiteral("rllPageNumber")), QStringLiteral("fl. %1/%2").arg(i + 1).arg(p.size()));
    EXPECT_TRUE(temBanda(p[i], QStringLiteral("rlbEmitente")));
    const bool primeira = i == 0;
    // Comparing with primeira tests both ways: the block must stand on page one and must be
    // missing from the pages after it.
    for (const char* b : {"rlbReciboHeader", "rlbDestinatario", "rlbImposto", "rlbTransp", "rlbDadosAdicionais"})
      EXPECT_EQ(temBanda(p[i], QString::fromLatin1(b)), primeira) << b;
    EXPECT_EQ(texto(p[i], QStringLiteral("rllTituloItens")),
              primeira ? QStringLiteral("DADOS DO PRODUTO / SERVIÇOS") : QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"));
    for (const relatorio::Colocado& c : p[i].elementos) {
      if (c.nome != QLatin1String("txtCodigo")) continue;
      EXPECT_EQ(c.texto(), notas::codigoItem(proximo));
      ++proximo;
      EXPECT_LE(c.ret.bottom(), p[i].tamanho.height());
    }
  }
  // The loop checks just the codes it meets; this total catches items missing from the end.
  EXPECT_EQ(proximo, 80);
  // A three-line description makes its line three lines high, column lines included.
  const relatorio::Colocado* desc = nullptr;
  // The space after the 3 keeps PRODUTO 30 to 39 out of the match.
  for (const relatorio::Colocado& c : p[0].elementos)
    if (c.nome == QLatin1String("txtDescricao") && c.texto().startsWith(QLatin1String("PRODUTO 3 "))) desc = &c;
  ASSERT_NE(desc, nullptr);
  EXPECT_GE(desc->linhas.size(), 3);
}

// Each case changes only cStat on a note that already carries a protocol. With 0 the protocol
// field must still be empty, so the status decides whether it prints. Cancelled (101) gets the
// status text alone, denied (110) the text and the band.
TEST(Retrato, marcasPeloStatusDoProtocolo) {
  struct Caso {
    int cStat;
    const char* status;
    bool faixa;
    bool protocolo;
  };
  const Caso casos[] = {{0, "NF-E NÃO ENVIADA PARA SEFAZ", false, false},
                        {100, "", false, true},
                        {150, "", false, true},
                        {101, "NF-e CANCELADA", false, true},
                        {110, "NF-e DENEGADA", true, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    auto n = notas::autorizada(2);
    n->procNFe.cStat = c.cStat;
    TFxNFeDANFeRL d;
    const auto p = preparar(d, *n);
    EXPECT_EQ(texto(p[0], QStringLiteral("rllStatus")), QString::fromUtf8(c.status));
    EXPECT_EQ(temBanda(p[0], QStringLiteral("rlbCanceladaDenegada")), c.faixa);
    EXPECT_EQ(texto(p[0], QStringLiteral("rllProtocolo")),
              c.protocolo ? QStringLiteral("135230000012345 07/06/2023 10:20:30") : QString());
  }
}

// In FS-DA contingency the note gets a second key of 36 digits with its own bar code, and the
// protocol field shows that key, in blocks of four, in place of the protocol. Homologation is set
// too, so both notices must print together.
TEST(Retrato, contingenciaFsdaEHomologacao) {
  auto n = notas::autorizada(2);
  n->Ide.tpEmis = TpcnTipoEmissao::teFSDA;
  n->Ide.tpAmb = TpcnTipoAmbiente::taHomologacao;
  n->Ide.dhCont = QDateTime(QDate(2023, 6, 7), QTime(9, 0));
  n->Ide.xJust = QStringLiteral("SEFAZ FORA DO AR POR MANUTENCAO");
  TFxNFeDANFeRL d;
  const auto p = preparar(d, *n);
  const QString chave = TRegrasNFe::GerarChaveContingencia(*n);
  ASSERT_EQ(chave.size(), 36);
  const relatorio::Colocado* segunda = p[0].elemento(QStringLiteral("imgBarrasContingencia"));
  ASSERT_NE(segunda, nullptr);
  // Compares the bars themselves with the encoding of the contingency key, so bars drawn from
  // another key would fail.
  EXPECT_EQ(segunda->modulos, relatorio::modulosBarras(chave));
  EXPECT_TRUE(p[0].texto().contains(QStringLiteral("DADOS DA NF-E")));
  EXPECT_TRUE(texto(p[0], QStringLiteral("rllProtocolo")).startsWith(chave.left(4) + u' '));
  EXPECT_EQ(texto(p[0], QStringLiteral("rllContingencia")),
            QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos"));
  EXPECT_TRUE(texto(p[0], QStringLiteral("rllDadosContingencia")).endsWith(n->Ide.xJust));
  EXPECT_EQ(texto(p[0], QStringLiteral("rllHomologacao")), QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"));
}

TEST(Retrato, duplicatasEPagamentosCrescemAteImprimirTodos) {
  auto n = notas::autorizada(2);
  for (int i = 1; i <= 61; ++i) {
    TDupCollectionItem* dup = n->Cobr.Dup.New();
    dup->nDup = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    // Due dates step by one month from 7 July 2023; number 61 is 60 months on, 07/07/2028, the
    // date checked below.
    dup->dVenc = QDateTime(QDate(2023, 7, 7).addMonths(i - 1), QTime());
    dup->vDup = Currency::fromInt(10);
  }
  // The note starts with one payment of its own, so sixteen more make the seventeenth read below.
  for (int i = 1; i < 17; ++i) n->pag.New()->vPag = Currency::fromInt(1);
  TFxNFeDANFeRL d;
  d.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipQuadro;
  const auto p = preparar(d, *n);
  EXPECT_EQ(texto(p[0], QStringLiteral("rllDup61a")), QStringLiteral("061"));
  EXPECT_EQ(texto(p[0], QStringLiteral("rllDup61b")), QStringLiteral("07/07/2028"));
  EXPECT_EQ(texto(p[0], QStringLiteral("rllPag17c")), QStringLiteral("1,00"));
  const auto fatura = p[0].daBanda(QStringLiteral("rlbFatura"));
  double fundo = 0, topo = 1e9;
  for (const auto* c : fatura) {
    fundo = std::max(fundo, c->ret.bottom());
    topo = std::min(topo, c->ret.top());
  }
  // 61 instalments in rows of four fill 15 rows and open a sixteenth, so 15 steps of 13 are added
  // to the height of a single row: 10 + 27 + 195 - 1 = 231.
  EXPECT_DOUBLE_EQ(fundo - topo, 10 + 27 + 13.0 * 15 - 1);  // 16 rows of four
}

TEST(Retrato, dadosAdicionaisLongosContinuamAposOsItens) {
  auto n = notas::autorizada(3);
  QStringList linhas;
  for (int i = 1; i <= 25; ++i) linhas << QStringLiteral("OBSERVACAO NUMERO %1 DA NOTA").arg(i);
  n->InfAdic.infCpl = linhas.join(u';');
  TFxNFeDANFeRL d;
  const auto p = preparar(d, *n);
  ASSERT_EQ(p.size(), 2u);
  const QString primeira = texto(p[0], QStringLiteral("rmmDadosAdicionais"));
  const QString resto = texto(p[1], QStringLiteral("rlmContinuacaoDadosAdicionais"));
  EXPECT_TRUE(primeira.startsWith(QStringLiteral("OBSERVACAO NUMERO 1 DA NOTA")));
  EXPECT_TRUE(resto.endsWith(QStringLiteral("OBSERVACAO NUMERO 25 DA NOTA")));
  EXPECT_FALSE(temBanda(p[0], QStringLiteral("rlbContinuacaoInformacoesComplementares")));
  EXPECT_FALSE(temBanda(p[1], QStringLiteral("rlbCabecalhoItens")));
  // Joining both parts gives back the 25 lines in order: none is lost, repeated or cut where the
  // text leaves page one.
  EXPECT_EQ((primeira + u'\n' + resto).split(u'\n'), linhas);
  // The same note fits on one page once the continuation may be printed on the first.
  d.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = true;
  EXPECT_EQ(preparar(d, *n).size(), 1u);
}

}  // namespace
