/*
 * Checks the defaults and small behaviours of the note model, with no XML involved. Each test
 * builds its own objects, so no state passes from one to the next. Lists are filled through New(),
 * which adds an item and returns a pointer to it. The move and copy tests follow such items
 * through nested lists into a target that already holds some.
 */
#include "nfe/model/TNFe.h"

#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

TEST(ModeloNFe, VersaoEAtributo)
{
    TNFe nfe;
    EXPECT_DOUBLE_EQ(nfe.infNFe.ObterVersao(), 2.0);
    // The version text has two decimals whatever the number: 4 gives 4.00 and 3.1 gives 3.10.
    EXPECT_EQ(nfe.infNFe.VersaoStr(), QStringLiteral("versao=\"2.00\""));
    nfe.infNFe.Versao = 4;
    EXPECT_EQ(nfe.infNFe.VersaoStr(), QStringLiteral("versao=\"4.00\""));
    nfe.infNFe.Versao = 3.1;
    EXPECT_EQ(nfe.infNFe.VersaoStr(), QStringLiteral("versao=\"3.10\""));
}

TEST(ModeloNFe, Padroes)
{
    TNFe nfe;
    EXPECT_EQ(nfe.Emit.CRT, TpcnCRT::crtRegimeNormal);
    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Dest.EnderDest.xPais, QStringLiteral("BRASIL"));
    EXPECT_EQ(nfe.Retirada.cPais, 0);
    TpagCollectionItem *p = nfe.pag.New();
    EXPECT_EQ(p->indPag, TpcnIndicadorPagamento::ipNenhum);
    // The number behind the enumerator is checked, not just its name.
    EXPECT_EQ(static_cast<int>(p->tBand), 255);
    EXPECT_EQ(nfe.Det.New()->Prod.indEscala, TpcnIndEscala::ieNenhum);
    EXPECT_EQ(nfe.pag.vTroco, Currency());
}

TEST(ModeloNFe, CombDescricao)
{
    TveicProd v;
    // A code matches with or without its leading zero, so 2 and 02 give the same text, while 99
    // and XY come back as they are.
    struct Caso {
        const char *codigo, *descricao;
    } casos[] = {{"02", "02 - GASOLINA"}, {"2", "02 - GASOLINA"}, {"99", "99"}, {"XY", "XY"},
                 {"18", "18 - GASOLINA/ELETRICO"}};
    for (const Caso &c : casos) {
        v.tpComb = QString::fromLatin1(c.codigo);
        EXPECT_EQ(v.CombDescricao(), QString::fromLatin1(c.descricao)) << c.codigo;
    }
}

TEST(ModeloNFe, ItemsForaDaListaLevanta)
{
    TNFe nfe;
    TDetCollectionItem *d = nfe.Det.New();
    EXPECT_EQ(nfe.Det.Items(nfe.Det.Count() - 1), d);
    // Count() is one past the last valid index, here 1 for a single item, and must throw rather
    // than return a pointer.
    EXPECT_THROW(nfe.Det.Items(nfe.Det.Count()), EFxErroIndice);
}

TEST(ModeloNFe, MoverLevaGruposEListas)
{
    TNFe origem;
    TDICollectionItem *di = origem.Det.New()->Prod.DI.New();
    di->adi.New()->nAdicao = 3;
    origem.Transp.Vol.New()->Lacres.New()->nLacre = QStringLiteral("L1");
    origem.pag.vTroco = Currency::fromInt(5);
    TNFe destino;
    // Two items beforehand: a count of 1 afterwards shows that the move replaces the list instead
    // of appending to it.
    destino.Det.New();
    destino.Det.New();
    destino = std::move(origem);
    ASSERT_EQ(destino.Det.Count(), 1);
    EXPECT_EQ(destino.Det[0]->Prod.DI[0]->adi[0]->nAdicao, 3);
    EXPECT_EQ(destino.Transp.Vol[0]->Lacres[0]->nLacre, QStringLiteral("L1"));
    EXPECT_EQ(destino.pag.vTroco, Currency::fromInt(5));
}

TEST(ModeloNFe, AssignDosPagamentos)
{
    TpagCollection a, b;
    a.vTroco = Currency::fromInt(2);
    TpagCollectionItem *p = a.New();
    p->tPag = TpcnFormaPagamento::fpCartaoCredito;
    p->cAut = QStringLiteral("123");
    b.New();
    b.New();
    b.Assign(a);
    ASSERT_EQ(b.Count(), 1);
    EXPECT_EQ(b[0]->tPag, TpcnFormaPagamento::fpCartaoCredito);
    EXPECT_EQ(b[0]->cAut, QStringLiteral("123"));
    // Different pointers show that the items are copied, not shared; vTroco belongs to the list
    // itself and must be copied too.
    EXPECT_NE(b[0], a[0]);
    EXPECT_EQ(b.vTroco, Currency::fromInt(2));
}
