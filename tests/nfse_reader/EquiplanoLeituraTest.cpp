// Equiplano documents read into the model: this program's RPS read back, the service code read from
// item and subitem, and the issued note in both forms.

#include "tests/nfse_reader/LeitoresTeste.h"
#include "tests/nfse_writer/ModeloExemplo.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

// Writes a filled model as an Equiplano RPS and reads it into a new one. Some values are expected
// back in a normalized form and not as they were set, so those are compared with literals instead
// of the source model.
TEST(NFSeEquiplano, RpsReadBack)
{
    TNFSe escrita;
    PreencherModelo(escrita);
    // The prefix and the leading zeros are there to be dropped: RPS-00123 comes back as 123. With
    // series A the id becomes 123A, without the zero padding that the EL layout uses.
    escrita.IdentificacaoRps.Numero = QStringLiteral("RPS-00123");
    escrita.NaturezaOperacao = TnfseNaturezaOperacao::no2;
    escrita.Servico.ItemListaServico = QStringLiteral("14.01");
    escrita.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
    escrita.Servico.Valores.ValorDeducoes = Currency::fromInt(10);
    escrita.Servico.Valores.JustificativaDeducao = QStringLiteral("Material");
    escrita.Servico.Valores.ValorPis = Currency::fromDouble(1.5);
    escrita.Servico.Valores.AliquotaPis = Currency::fromDouble(0.65);
    escrita.Tomador.Endereco.xPais = QStringLiteral("Brasil");
    const QString xml = EscreverTexto(escrita, P::proEquiplano);
    TNFSe lida;
    ASSERT_TRUE(LerTexto(lida, xml, P::proEquiplano)) << xml.toStdString();
    EXPECT_EQ(lida.IdentificacaoRps.Numero, "123");
    EXPECT_EQ(lida.IdentificacaoRps.Serie, "A");
    EXPECT_EQ(lida.InfID.ID, "123A");
    EXPECT_EQ(lida.DataEmissao, escrita.DataEmissao);
    // The emission date fills two fields. The first is compared with its time, this one by day
    // only.
    EXPECT_EQ(lida.DataEmissaoRps.date(), escrita.DataEmissao.date());
    EXPECT_EQ(lida.NaturezaOperacao, TnfseNaturezaOperacao::no2);
    const TValores &v = lida.Servico.Valores;
    EXPECT_EQ(v.IssRetido, TnfseSituacaoTributaria::stRetencao);
    EXPECT_EQ(lida.Servico.ItemListaServico, "14.01");
    EXPECT_EQ(lida.Servico.Discriminacao, escrita.Servico.Discriminacao);
    EXPECT_EQ(v.ValorServicos, escrita.Servico.Valores.ValorServicos);
    EXPECT_DOUBLE_EQ(v.Aliquota, 5);
    EXPECT_EQ(v.ValorDeducoes, Currency::fromInt(10));
    EXPECT_EQ(v.JustificativaDeducao, "Material");
    EXPECT_EQ(v.ValorPis, Currency::fromDouble(1.5));
    EXPECT_EQ(v.AliquotaPis, Currency::fromDouble(0.65));
    EXPECT_EQ(lida.Tomador.IdentificacaoTomador.CpfCnpj, "12345678901");
    EXPECT_EQ(lida.Tomador.RazaoSocial, escrita.Tomador.RazaoSocial);
    EXPECT_EQ(lida.Tomador.Endereco.CodigoMunicipio, "3550308");
    EXPECT_EQ(lida.Tomador.Endereco.xPais, "Brasil");
}

TEST(NFSeEquiplano, ServiceCodeFromItemAndSubitem)
{
    // The code is put together as two digits, a dot and two digits: item 1 with subitem 7 gives
    // 01.07, and item 7 without a subitem gives 07.00. A subitem 7 without an item is expected as
    // 07.01, not 00.07. The last row spells the tags in other cases, which must not matter.
    const struct {
        const char *servico, *codigo;
    } casos[] = {
        {"<nrServicoItem>1</nrServicoItem><nrServicoSubItem>7</nrServicoSubItem>", "01.07"},
        {"<nrServicoItem>7</nrServicoItem>", "07.00"},
        {"<nrServicoSubItem>7</nrServicoSubItem>", "07.01"},
        {"<NRSERVICOITEM>14</NRSERVICOITEM><NrServicoSubItem>1</NrServicoSubItem>", "14.01"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.servico);
        TNFSe n;
        // An RPS with just a number and one service is enough for a successful read; the elements
        // left out are no error.
        ASSERT_TRUE(LerTexto(n, QStringLiteral("<rps><nrRps>5</nrRps><listaServicos><servico>%1</servico></listaServicos></rps>")
                                    .arg(QString::fromLatin1(c.servico)),
                             P::proEquiplano));
        EXPECT_EQ(n.Servico.ItemListaServico, c.codigo);
        EXPECT_EQ(n.IdentificacaoRps.Numero, "5");
    }
}

// The note comes in a short form under nfse, with number, code, dates and cancellation, and in a
// full form under nfs, with the parties and amounts. The number tag differs too: nrNfse in the
// first and nrNfs in the second.
TEST(NFSeEquiplano, IssuedNoteBothForms)
{
    TNFSe curta;
    ASSERT_TRUE(LerTexto(curta, QStringLiteral(
        "<nfse><nrNfse>77</nrNfse><cdAutenticacao>AB12</cdAutenticacao><dtEmissaoNfs>2024-03-05T10:20:30</dtEmissaoNfs>"
        "<nrRps>15</nrRps><cancelamento><dtCancelamento>2024-03-06T08:00:00</dtCancelamento><dsCancelamento>Erro"
        "</dsCancelamento></cancelamento></nfse>"), P::proEquiplano));
    EXPECT_EQ(curta.Numero, "77");
    EXPECT_EQ(curta.CodigoVerificacao, "AB12");
    EXPECT_EQ(curta.DataEmissao, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    // The cancelamento group sets both the status and the flag, and its description becomes the
    // reason. The full form below has no cancellation date and still counts as cancelled, so the
    // date isn't required.
    EXPECT_EQ(curta.Status, TnfseStatusRPS::srCancelado);
    EXPECT_EQ(curta.Cancelada, TnfseSimNao::snSim);
    EXPECT_EQ(curta.MotivoCancelamento, "Erro");

    TNFSe completa;
    ASSERT_TRUE(LerTexto(completa, QStringLiteral(
        "<nfs><nrNfs>78</nrNfs><dtEmissaoNfs>2024-03-05T10:20:30</dtEmissaoNfs><nrRps>16</nrRps>"
        "<prestadorServico><nmPrestador>Prestadora</nmPrestador><nrDocumento>11222333000181</nrDocumento>"
        "<nrCEP>85800000</nrCEP><nmCidade>Cascavel</nmCidade></prestadorServico><tomadorServico><nmTomador>Cliente</nmTomador>"
        "<nrDocumento>12345678901</nrDocumento><cdIbge>4104808</cdIbge></tomadorServico><dsDiscriminacaoServico>Suporte"
        "</dsDiscriminacaoServico><vlServico>250.00</vlServico><vlAliquota>5.00</vlAliquota><vlImposto>12.50</vlImposto>"
        "<isIssRetido>Sim</isIssRetido><vlAliquotaIrpj>3.75</vlAliquotaIrpj><cancelamento><dsCancelamento>Duplicada"
        "</dsCancelamento></cancelamento></nfs>"), P::proEquiplano));
    EXPECT_EQ(completa.Numero, "78");
    // The provider's name goes to NomeFantasia, while the customer's goes to RazaoSocial.
    EXPECT_EQ(completa.PrestadorServico.NomeFantasia, "Prestadora");
    EXPECT_EQ(completa.PrestadorServico.Endereco.CEP, "85800000");
    EXPECT_EQ(completa.Tomador.RazaoSocial, "Cliente");
    EXPECT_EQ(completa.Tomador.IdentificacaoTomador.CpfCnpj, "12345678901");
    EXPECT_EQ(completa.Tomador.Endereco.CodigoMunicipio, "4104808");
    // The document has no separate withheld amount: with isIssRetido as Sim, the 12.50 of
    // vlImposto is the ISS withheld.
    EXPECT_EQ(completa.Servico.Valores.ValorIssRetido, Currency::fromDouble(12.5));
    // Despite its name, vlAliquotaIrpj is read as an amount, so 3.75 goes to ValorIr.
    EXPECT_EQ(completa.Servico.Valores.ValorIr, Currency::fromDouble(3.75));
    EXPECT_EQ(completa.Status, TnfseStatusRPS::srCancelado);
    EXPECT_EQ(completa.Cancelada, TnfseSimNao::snSim);

    // A note with the tags of another layout is refused with false, where CONAM returns true for a
    // document without its note.
    TNFSe outra;
    EXPECT_FALSE(LerTexto(outra, QStringLiteral("<Nfse><Numero>1</Numero></Nfse>"), P::proEquiplano));
}
