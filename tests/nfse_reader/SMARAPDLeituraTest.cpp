// A SMARAPD RPS read back: this program's record, the items summed into the totals, the deduction kept
// by a service group without one, and an instalment number that is not a number.

#include "dfe/util/FxErros.h"
#include "tests/nfse_reader/LeitoresTeste.h"
#include "tests/nfse_writer/ModeloExemplo.h"
#include "tests/nfse_writer/NotasOutrosLayouts.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

TEST(NFSeSMARAPD, RpsReadBack)
{
    TNFSe escrita;
    PreencherModelo(escrita);
    notaSMARAPD(escrita);
    const QString xml = EscreverTexto(escrita, P::proSMARAPD);
    TNFSe lida;
    ASSERT_TRUE(LerTexto(lida, xml, P::proSMARAPD)) << xml.toStdString();
    EXPECT_EQ(lida.IdentificacaoRps.Numero, "15");
    EXPECT_EQ(lida.IdentificacaoRps.Serie, "A");
    EXPECT_EQ(lida.InfID.ID, "15A");
    EXPECT_EQ(lida.DataEmissao.date(), escrita.DataEmissao.date());
    EXPECT_EQ(lida.DataEmissaoRps.date(), escrita.DataEmissao.date());
    EXPECT_EQ(lida.Competencia, "03/2026");
    EXPECT_EQ(lida.OutrasInformacoes, "Contrato 12");
    EXPECT_EQ(lida.Prestador.InscricaoMunicipal, "12345");
    EXPECT_EQ(lida.Tomador.IdentificacaoTomador.CpfCnpj, "12345678901");
    EXPECT_EQ(lida.Tomador.Endereco.xMunicipio, "Sao Paulo/SP");
    EXPECT_EQ(lida.Transportadora.xNomeTrans, "Transportes");
    const TValores &v = lida.Servico.Valores;
    EXPECT_EQ(v.ValorPis, Currency::fromDouble(1.5));
    EXPECT_EQ(v.JustificativaDeducao, "Material");
    EXPECT_EQ(v.ValorDeducoes, Currency::fromInt(10));
    ASSERT_EQ(lida.Servico.ItemServico.Count(), 1);
    EXPECT_EQ(lida.Servico.ItemServico.Items(0)->ValorTotal, Currency::fromInt(100));
    EXPECT_EQ(v.ValorServicos, Currency::fromInt(100));
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromInt(90));
    ASSERT_EQ(lida.CondicaoPagamento.Parcelas.Count(), 1);
    EXPECT_EQ(lida.CondicaoPagamento.Parcelas.Items(0)->Valor, Currency::fromDouble(1500.5));
    EXPECT_EQ(lida.CondicaoPagamento.Parcelas.Items(0)->DataVencimento.date(), QDate(2026, 4, 4));
}

TEST(NFSeSMARAPD, ItemsDeductionAndInstalments)
{
    const QString xml = QStringLiteral(
        "<tbnfd><nfd><numerort>7</numerort><descdeducoesconstrucao>Obra</descdeducoesconstrucao>"
        "<totaldeducoesconstrucao>5,00</totaldeducoesconstrucao><tbservico><servico><quantidade>1,00</quantidade>"
        "<descricao>A</descricao><valorunitario>10,00</valorunitario><impostoretido>false</impostoretido></servico>"
        "<servico><quantidade>2,00</quantidade><descricao>B</descricao><valorunitario>20,00</valorunitario>"
        "<impostoretido>true</impostoretido></servico></tbservico>%1</nfd></tbnfd>");
    TNFSe n;
    ASSERT_TRUE(LerTexto(n, xml.arg(QString()), P::proSMARAPD));
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(n.Servico.ItemServico.Count(), 2);
    EXPECT_EQ(v.ValorServicos, Currency::fromInt(50));
    EXPECT_EQ(n.Servico.Discriminacao, "A");
    EXPECT_EQ(v.JustificativaDeducao, "Obra");
    EXPECT_EQ(v.ValorDeducoes, Currency::fromInt(5));
    EXPECT_EQ(v.IssRetido, TnfseSituacaoTributaria::stRetencao);
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromInt(45));
    EXPECT_EQ(v.BaseCalculo, Currency::fromInt(45));

    TNFSe ruim;
    EXPECT_THROW(LerTexto(ruim, xml.arg(QStringLiteral("<tbfatura><fatura><numfatura>um</numfatura></fatura></tbfatura>")),
                          P::proSMARAPD),
                 EFxErroConversao);
}
