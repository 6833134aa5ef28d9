// The Giap notaFiscal read into the model: groups, derived values, a document without the note, and an
// RPS written by this program read back.

#include "tests/nfse_reader/LeitoresTeste.h"
#include "tests/nfse_writer/ModeloExemplo.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

TEST(NFSeGiap, NotaFiscalIsReadWithDerivedValues)
{
    const QString xml = QStringLiteral(
        "<notaFiscal><dadosPrestador><dataEmissao>05/03/2024</dataEmissao><im>12345</im><numeroRps>15</numeroRps>"
        "<numeroNota>321</numeroNota><codigoVerificacao>AB12</codigoVerificacao></dadosPrestador><dadosServico>"
        "<bairro>Centro</bairro><cep>76870000</cep><cidade>Ariquemes</cidade><logradouro>Rua B</logradouro>"
        "<numero>20</numero><pais>Brasil</pais><uf>RO</uf></dadosServico><dadosTomador><documento>12345678901</documento>"
        "<nomeTomador>Cliente</nomeTomador><cidade>Sao Paulo/SP</cidade><uf>SP</uf><email>c@example.com</email>"
        "</dadosTomador><detalheServico><issRetido>25.00</issRetido><item><aliquota>2.5</aliquota><codigo>0107</codigo>"
        "<descricao>Suporte</descricao><valor>1000.00</valor></item><obs>Contrato</obs></detalheServico></notaFiscal>");
    TNFSe n;
    // A failed read ends the test here, since the checks below would only compare an unfilled
    // model.
    ASSERT_TRUE(LerTexto(n, xml, P::proGiap));
    EXPECT_EQ(n.DataEmissao.date(), QDate(2024, 3, 5));
    EXPECT_EQ(n.Competencia, "03/2024");
    EXPECT_EQ(n.Numero, "321");
    EXPECT_EQ(n.InfID.ID, "321");
    EXPECT_EQ(n.CodigoVerificacao, "AB12");
    EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal, "12345");
    EXPECT_EQ(n.PrestadorServico.Endereco.xMunicipio, "Ariquemes");
    // The taker's city comes as text with no code beside it, so the code is "0" and the name keeps
    // its "/SP" suffix.
    EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, "0");
    EXPECT_EQ(n.Tomador.Endereco.xMunicipio, "Sao Paulo/SP");
    const TValores &v = n.Servico.Valores;
    // The single issRetido of 25.00 shows up twice, as the ISS amount and as the retention flag.
    // The net value is then 1000 - 25 = 975, and the calculation base takes that same figure, not
    // the gross 1000.
    EXPECT_EQ(v.ValorIss, Currency::fromInt(25));
    EXPECT_EQ(v.IssRetido, TnfseSituacaoTributaria::stRetencao);
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromInt(975));
    EXPECT_EQ(v.BaseCalculo, Currency::fromInt(975));
    EXPECT_EQ(n.OutrasInformacoes, "Contrato");

    // The number is set beforehand so that a refused text can be told from one that clears the
    // model. The root merely starts with "notaFiscal", so a match by prefix would wrongly accept
    // it.
    TNFSe intocada;
    intocada.Numero = QStringLiteral("antes");
    EXPECT_FALSE(LerTexto(intocada, QStringLiteral("<notaFiscalX><nota>1</nota></notaFiscalX>"), P::proGiap));
    EXPECT_EQ(intocada.Numero, "antes");
}

// Writes the sample model with the Giap layout and reads the text into a fresh model, so writer
// and reader must agree on the tags.
TEST(NFSeGiap, RpsReadBack)
{
    TNFSe escrita;
    PreencherModelo(escrita);
    escrita.IdentificacaoRps.Numero = QStringLiteral("15");
    escrita.DataEmissaoRps = escrita.DataEmissao;
    escrita.Servico.CodigoCnae = QStringLiteral("6201501");
    escrita.OutrasInformacoes = QStringLiteral("Contrato 12");
    const QString xml = EscreverTexto(escrita, P::proGiap);
    TNFSe lida;
    ASSERT_TRUE(LerTexto(lida, xml, P::proGiap)) << xml.toStdString();
    EXPECT_EQ(lida.IdentificacaoRps.Numero, "15");
    // Compares the day alone; the time of the RPS is not part of this check.
    EXPECT_EQ(lida.DataEmissaoRps.date(), escrita.DataEmissao.date());
    EXPECT_EQ(lida.Tomador.IdentificacaoTomador.CpfCnpj, "12345678901");
    EXPECT_EQ(lida.Tomador.RazaoSocial, escrita.Tomador.RazaoSocial);
    EXPECT_EQ(lida.Servico.CodigoCnae, "6201501");
    EXPECT_EQ(lida.Servico.ItemListaServico, "0101");
    EXPECT_EQ(lida.Servico.Valores.ValorServicos, escrita.Servico.Valores.ValorServicos);
    EXPECT_DOUBLE_EQ(lida.Servico.Valores.Aliquota, escrita.Servico.Valores.Aliquota);
    EXPECT_EQ(lida.OutrasInformacoes, "Contrato 12");
}
