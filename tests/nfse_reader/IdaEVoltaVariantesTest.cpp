// RPS of the second layout's variant groups written and read back: the fields the reader reads survive.

#include "nfse/reader/TNFSeR.h"
#include "tests/nfse_writer/EscritaTeste.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

void lerDeVolta(TNFSe &n, const QString &xml, P provedor)
{
    TNFSeR r(&n);
    r.Leitor.Arquivo = xml;
    r.Provedor = provedor;
    ASSERT_TRUE(r.LerXml()) << xml.toStdString();
}

void comum(TNFSe &n)
{
    TresItens(n);
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
    n.Servico.Valores.ValorPis = Currency::fromInt(1);
    n.Servico.Valores.DescontoIncondicionado = Currency::fromInt(2);
    n.Prestador.Cnpj = QStringLiteral("11222333000181");
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("12345678901");
}

} // namespace

TEST(NFSeIdaEVoltaABRASF, VariantGroupsOfTheSecondLayout)
{
    for (P p : {P::ProTecnos, P::proElotech, P::proMegaSoft, P::proSigep, P::proVirtual}) {
        SCOPED_TRACE(NfseProvedorParaTexto(p).toStdString());
        TNFSe original;
        PreencherModelo(original);
        comum(original);
        const RpsEscrito r = EscreverModelo(original, TLayOutXML::loABRASFv2, p);
        TNFSe lido;
        lerDeVolta(lido, r.xml, p);
        const TValores &v = lido.Servico.Valores;
        EXPECT_EQ(lido.IdentificacaoRps.Numero, QStringLiteral("15"));
        EXPECT_EQ(v.ValorServicos, Currency::fromInt(100));
        EXPECT_EQ(v.ValorPis, Currency::fromInt(1));
        EXPECT_EQ(v.DescontoIncondicionado, Currency::fromInt(2));
        EXPECT_DOUBLE_EQ(v.Aliquota, 5);
        // Net value derived from the text: 100 - 2 - 1, less the withheld amount the provider states.
        EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromInt(97) - v.ValorIssRetido);
        EXPECT_EQ(v.BaseCalculo, Currency::fromInt(98));
        EXPECT_EQ(lido.Servico.CodigoMunicipio, QStringLiteral("3550308"));
        EXPECT_EQ(lido.Servico.Discriminacao, original.Servico.Discriminacao);
        EXPECT_EQ(lido.Tomador.RazaoSocial, QStringLiteral("Cliente Exemplo"));
        EXPECT_EQ(lido.Tomador.IdentificacaoTomador.CpfCnpj, QStringLiteral("12345678901"));
        EXPECT_EQ(lido.Tomador.Endereco.Bairro, QStringLiteral("Centro"));
        if (p == P::ProTecnos) {  // its competence comes back as the pt-BR date and time, whatever the locale
            EXPECT_EQ(lido.Competencia, QStringLiteral("04/03/2026 10:20:30"));
        }
    }
}

TEST(NFSeIdaEVoltaABRASF, ItemListAndValueSummaryOfFintelIss)
{
    TNFSe original;
    PreencherModelo(original);
    comum(original);
    const RpsEscrito r = EscreverModelo(original, TLayOutXML::loABRASFv2, P::profintelISS);
    TNFSe lido;
    lerDeVolta(lido, r.xml, P::profintelISS);
    lerDeVolta(lido, r.xml, P::profintelISS);  // a second read replaces the items
    ASSERT_EQ(lido.Servico.ItemServico.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto *item = lido.Servico.ItemServico[i];
        EXPECT_EQ(item->Descricao, QStringLiteral("Servico %1").arg(i + 1));
        EXPECT_EQ(item->ValorServicos, Currency::fromInt(10 * (i + 1)));
        EXPECT_EQ(item->ValorIss, Currency::fromInt(i + 1));
        EXPECT_EQ(item->BaseCalculo, Currency::fromInt(10 * (i + 1)));
        EXPECT_DOUBLE_EQ(item->Aliquota, 5);
    }
    EXPECT_EQ(lido.Servico.Valores.ValorServicos, Currency::fromInt(100));
    EXPECT_EQ(lido.Servico.Valores.ValorIss, Currency::fromInt(5));
    EXPECT_EQ(lido.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stRetencao);
    EXPECT_EQ(lido.Servico.CodigoMunicipio, QStringLiteral("3550308"));
}

TEST(NFSeRABRASFv2, ReceiptWithoutDeclarationKeepsItsSummaryAndItems)
{
    const QString xml = QStringLiteral(
        "<Rps><ValoresServico><ValorServicos>30.00</ValorServicos><ValorIss>1.50</ValorIss></ValoresServico>"
        "<ListaServicos><Servico><Valores><ValorServicos>10.00</ValorServicos></Valores>"
        "<Discriminacao>A</Discriminacao></Servico><Servico><Valores><ValorServicos>20.00</ValorServicos></Valores>"
        "<Discriminacao>B</Discriminacao></Servico></ListaServicos></Rps>");
    TNFSe lido;
    lido.Tomador.RazaoSocial = QStringLiteral("Mantido");
    lerDeVolta(lido, xml, P::profintelISS);
    EXPECT_EQ(lido.Servico.Valores.ValorServicos, Currency::fromInt(30));
    EXPECT_EQ(lido.Servico.Valores.ValorIss, Currency::fromDouble(1.5));
    ASSERT_EQ(lido.Servico.ItemServico.Count(), 2);
    EXPECT_EQ(lido.Servico.ItemServico[1]->Descricao, QStringLiteral("B"));
    EXPECT_EQ(lido.Servico.ItemServico[1]->ValorServicos, Currency::fromInt(20));
    EXPECT_EQ(lido.Tomador.RazaoSocial, QStringLiteral("Mantido"));
}

// Betha's GerarNfse declaration without the RPS identification: read back, it is written again without
// it, not with empty required elements.
TEST(NFSeIdaEVoltaABRASF, DeclarationWithoutRpsIdentificationStaysWithout)
{
    TNFSe original;
    PreencherModelo(original);
    comum(original);
    original.IdentificacaoRps.Tipo = TnfseTipoRPS::trNone;
    const RpsEscrito r = EscreverModelo(original, TLayOutXML::loABRASFv2, P::proBethav2);
    ASSERT_FALSE(r.xml.contains(QStringLiteral("IdentificacaoRps"))) << r.xml.toStdString();
    TNFSe lido;
    lerDeVolta(lido, r.xml, P::proBethav2);
    EXPECT_EQ(lido.IdentificacaoRps.Tipo, TnfseTipoRPS::trNone);
    // The number lives only in the declaration's id, which the reader does not take back.
    EXPECT_EQ(EscreverModelo(lido, TLayOutXML::loABRASFv2, P::proBethav2).xml.toStdString(),
              QString(r.xml).replace(QStringLiteral("Id=\"rps15\""), QStringLiteral("Id=\"rps\"")).toStdString());
}

// Every provider of the two ABRASF layouts writes again what it read of its own RPS, provider and taker
// included. The providers left out read a field in a form the writer does not take back.
TEST(NFSeIdaEVoltaABRASF, EveryProviderWritesWhatItReadAgain)
{
    const QList<P> outraForma = {
        P::proAbaco, P::proRJ, P::proBHISS,                // the service item in the provider's own form
        P::proSigCorp, P::proSimplISSv2, P::proAdm,         // the competence as a pt-BR text
        P::ProTecnos,                                       // the competence as a pt-BR date and time
        P::profintelISS, P::proSystemPro, P::proElotech,    // the service item list
        P::proNFSeBrasil,                                   // the taker's loose e-mail
    };
    int conferidos = 0;
    for (int i = 1; i < kQuantidadeProvedores; ++i) {
        const auto p = static_cast<P>(i);
        const TLayOutXML layout = NfseProvedorParaLayOutXML(p);
        if ((layout != TLayOutXML::loABRASFv1 && layout != TLayOutXML::loABRASFv2) || outraForma.contains(p))
            continue;
        SCOPED_TRACE(NfseProvedorParaTexto(p).toStdString());
        TNFSe original;
        PreencherModelo(original);
        comum(original);
        const RpsEscrito r = EscreverModelo(original, layout, p);
        TNFSe lido;
        lerDeVolta(lido, r.xml, p);
        EXPECT_EQ(EscreverModelo(lido, layout, p).xml.toStdString(), r.xml.toStdString());
        ++conferidos;
    }
    EXPECT_GT(conferidos, 80);
}
