// The AssessorPublico note document read into the model through the RPS dispatch.

#include "tests/nfse_reader/LeitoresTeste.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;
using ST = TnfseSituacaoTributaria;

TEST(NFSeAssessorPublico, NotaDocumentIsRead)
{
    TNFSe n;
    // Fatal on failure, since every check below depends on a note that was really read.
    ASSERT_TRUE(LerTexto(n, Resposta("AssessorPublico_NOTA.xml"), P::proAssessorPublico));
    EXPECT_EQ(n.Link, "https://nfse.exemplo/nota?c=99");
    EXPECT_EQ(n.NumeroLote, "7");
    EXPECT_EQ(n.Numero, "321");
    EXPECT_EQ(n.IdentificacaoRps.Numero, "15");
    // For this provider the verification code equals the RPS number, 15, and not the note number,
    // 321.
    EXPECT_EQ(n.CodigoVerificacao, "15");
    EXPECT_EQ(n.IdentificacaoRps.Serie, "A");
    EXPECT_EQ(n.Competencia, "03/2024");
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0)));
    EXPECT_EQ(n.Servico.ItemListaServico, "0107");
    EXPECT_EQ(n.Servico.xItemListaServico, "Suporte tecnico");
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(v.IssRetido, ST::stNormal);
    EXPECT_EQ(v.ValorServicos, Currency::fromInt(40));
    EXPECT_EQ(v.ValorIss, Currency::fromInt(2));
    // Despite the similar names, valorOutrasRetencoes (0.5) and OutrasRetencoes (3) are separate
    // fields; the different amounts would expose a mix-up.
    EXPECT_EQ(v.valorOutrasRetencoes, Currency::fromDouble(0.5));
    EXPECT_EQ(v.ValorPis, Currency::fromDouble(0.26));
    EXPECT_EQ(v.ValorIr, Currency::fromDouble(0.6));
    EXPECT_EQ(v.OutrasRetencoes, Currency::fromInt(3));
    // The rate is consistent with the amounts above: 5% of 40 is 2.
    EXPECT_DOUBLE_EQ(v.Aliquota, 5.0);
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromInt(39));
    EXPECT_EQ(n.Servico.MunicipioIncidencia, 3550308);
    EXPECT_EQ(n.Prestador.Cnpj, "11222333000181");
    EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal, "12345");
    EXPECT_EQ(n.PrestadorServico.NomeFantasia, "Prestadora Ltda");
    // Street and number arrive together in this one field.
    EXPECT_EQ(n.PrestadorServico.Endereco.Endereco, "RUA B, 20");
    EXPECT_EQ(n.OptanteSimplesNacional, TnfseSimNao::snSim);
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "12345678901");
    EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, "3550308");
    EXPECT_EQ(n.Tomador.Endereco.CEP, "01002000");
    // Stops the test before Items(1), which throws when the list has fewer than two items.
    ASSERT_EQ(n.Servico.ItemServico.Count(), 2);
    EXPECT_EQ(n.Servico.ItemServico.Items(1)->Descricao, "Visita");
    EXPECT_EQ(n.Servico.ItemServico.Items(1)->ValorTotal, Currency::fromInt(20));
    EXPECT_EQ(n.Servico.ItemServico.Items(1)->DescontoIncondicionado, Currency::fromInt(1));

    // A second read replaces the items and sums from zero; "S" is a withheld note.
    ASSERT_TRUE(LerTexto(n, Resposta("AssessorPublico_NOTA.xml").replace("<RETIDO>N</RETIDO>", "<RETIDO>S</RETIDO>"),
                         P::proAssessorPublico));
    // The same note is read into twice. Appending would give 4 items here, and adding to the old
    // sum would turn the 3 below into 6.
    EXPECT_EQ(n.Servico.ItemServico.Count(), 2);
    // The change from stNormal also proves that the replacement found its tag; had it not matched,
    // the note would have been read unchanged.
    EXPECT_EQ(n.Servico.Valores.IssRetido, ST::stRetencao);
    EXPECT_EQ(n.Servico.Valores.OutrasRetencoes, Currency::fromInt(3));
}

TEST(NFSeAssessorPublico, TagsMatchWhateverTheirCase)
{
    // The file is read once as it stands and once with the case of its tags changed, into separate
    // notes. Comparing the two keeps the test free of literals; the actual values are pinned by
    // the test above.
    TNFSe normal, trocada;
    ASSERT_TRUE(LerTexto(normal, Resposta("AssessorPublico_NOTA.xml"), P::proAssessorPublico));
    ASSERT_TRUE(LerTexto(trocada, TrocarCaixaDasTags(Resposta("AssessorPublico_NOTA.xml"), {QStringLiteral("NOTA"), QStringLiteral("RPS")}),
                         P::proAssessorPublico));
    EXPECT_EQ(trocada.Numero, normal.Numero);
    EXPECT_EQ(trocada.Competencia, normal.Competencia);
    EXPECT_EQ(trocada.DataEmissao, normal.DataEmissao);
    EXPECT_EQ(trocada.Servico.Valores.ValorServicos, normal.Servico.Valores.ValorServicos);
    EXPECT_EQ(trocada.Servico.Valores.ValorLiquidoNfse, normal.Servico.Valores.ValorLiquidoNfse);
    // The counts are compared because a missed item tag would lose whole items without making the
    // read fail.
    EXPECT_EQ(trocada.Servico.ItemServico.Count(), normal.Servico.ItemServico.Count());
    EXPECT_EQ(trocada.PrestadorServico.Endereco.Endereco, normal.PrestadorServico.Endereco.Endereco);
    EXPECT_EQ(trocada.Tomador.IdentificacaoTomador.CpfCnpj, normal.Tomador.IdentificacaoTomador.CpfCnpj);
}
