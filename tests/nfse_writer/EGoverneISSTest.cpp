// The EGoverneISS RPS: the flat NotaFiscal record under its three fixed prefixes, the taker's document
// and phone split, and the flags it derives from the note.

#include "tests/nfse_writer/CasosTrechos.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Checks the EGoverneISS record built from the example note plus the fields set here. The egoverne
// wrapper fixes layout, provider and family, leaving a test to supply only a change or a
// configuration. One test compares the full text and the id; the other runs a table of single
// changes through ConferirTrechos, then calls the wrapper directly to look at the alert list,
// which the table does not compare.
void notaEGoverne(TNFSe &n)
{
    // The letters and hyphen are there on purpose: the expected id is 15A, with nothing left of
    // the RPS- part.
    n.IdentificacaoRps.Numero = QStringLiteral("RPS-15");
    n.Prestador.ChaveAcesso = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    // Taken by reference so that the assignments reach the note. This address feeds the four
    // PrestacaoServico elements: CEP, city, street and state.
    TEndereco &p = n.PrestadorServico.Endereco;
    p.CEP = QStringLiteral("96010000");
    p.xMunicipio = QStringLiteral("Pelotas");
    p.Endereco = QStringLiteral("Rua B");
    p.UF = QStringLiteral("RS");
    // Fourteen digits go to the CNPJ element and leave CPF as an empty tag; the eleven-digit case
    // does the reverse.
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11222333000181");
    n.Tomador.Endereco.xMunicipio = QStringLiteral("Sao Paulo");
    // The capitals matter: the edge case with Brasil in mixed case expects TomadorEstrangeiro to
    // be true.
    n.Tomador.Endereco.xPais = QStringLiteral("BRASIL");
    // The last eight digits become Telefone and whatever precedes them DDD, so 01155551234 splits
    // into 011 and 55551234. With only eight digits DDD is an empty tag.
    n.Tomador.Contato.Telefone = QStringLiteral("(011) 5555-1234");
    // Makes ValorCSLL appear. The other taxes stay at zero and have no element in the expected
    // record, unlike ValorDeducao, which is written as 0.00.
    n.Servico.Valores.ValorCsll = Currency::fromDouble(1.5);
}

RpsEscrito egoverne(const AjusteModelo &ajuste = {}, const Configuracao &cfg = {})
{
    return EscreverRpsDaFamilia(TLayOutXML::loEGoverneISS, P::proEgoverneISS, notaEGoverne, ajuste, cfg);
}

} // namespace

TEST(NFSeWEGoverneISS, FlatRecordUnderItsOwnPrefixes)
{
    // The provider's prefix and namespace settings have no effect.
    Configuracao cfg;
    cfg.prefixo = QStringLiteral("ns4:");
    cfg.url = QStringLiteral("http://ignorado");
    const RpsEscrito r = egoverne({}, cfg);
    EXPECT_TRUE(r.ok) << r.alertas.join('\n').toStdString();
    EXPECT_EQ(r.id, "15A");
    // The root uses rgm, its fields rgm1 and everything inside Tomador rgm2. The ns4 prefix set
    // above must not show up anywhere, and the full comparison proves it.
    EXPECT_EQ(r.xml,
              "<rgm:NotaFiscal><rgm1:Aliquota>5.0000</rgm1:Aliquota><rgm1:Atividade>0101</rgm1:Atividade>"
              "<rgm1:CEPPrestacaoServico>96010000</rgm1:CEPPrestacaoServico>"
              "<rgm1:ChaveAutenticacao>0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0</rgm1:ChaveAutenticacao>"
              "<rgm1:CidadePrestacaoServico>Pelotas</rgm1:CidadePrestacaoServico>"
              "<rgm1:EnderecoPrestacaoServico>Rua B</rgm1:EnderecoPrestacaoServico>"
              "<rgm1:EstadoPrestacaoServico>RS</rgm1:EstadoPrestacaoServico><rgm1:Homologacao>false</rgm1:Homologacao>"
              "<rgm1:NotificarTomadorPorEmail>true</rgm1:NotificarTomadorPorEmail>"
              "<rgm1:SubstituicaoTributaria>false</rgm1:SubstituicaoTributaria><rgm1:Tomador>"
              "<rgm2:CNPJ>11222333000181</rgm2:CNPJ><rgm2:CPF/><rgm2:DDD>011</rgm2:DDD>"
              "<rgm2:Email>cliente@example.com</rgm2:Email><rgm2:Endereco><rgm2:Bairro>Centro</rgm2:Bairro>"
              "<rgm2:CEP>01001000</rgm2:CEP><rgm2:Cidade>Sao Paulo</rgm2:Cidade><rgm2:Estado>SP</rgm2:Estado>"
              "<rgm2:Logradouro>Rua A</rgm2:Logradouro><rgm2:Numero>10</rgm2:Numero><rgm2:Pais>BRASIL</rgm2:Pais>"
              "<rgm2:TipoLogradouro/></rgm2:Endereco><rgm2:Nome>Cliente Exemplo</rgm2:Nome>"
              "<rgm2:Telefone>55551234</rgm2:Telefone></rgm1:Tomador><rgm1:TomadorEstrangeiro>false</rgm1:TomadorEstrangeiro>"
              "<rgm1:Valor>100.00</rgm1:Valor><rgm1:ValorCSLL>1.50</rgm1:ValorCSLL><rgm1:ValorDeducao>0.00</rgm1:ValorDeducao>"
              "</rgm:NotaFiscal>")
        << r.xml.toStdString();
    EXPECT_EQ(CredenciaisNoRps(P::proEgoverneISS, TNFSe()), QStringList());
}

TEST(NFSeWEGoverneISS, EdgeCases)
{
    // In the first case the forbidden text is Tomador> with its bracket, because
    // NotificarTomadorPorEmail and TomadorEstrangeiro remain in the record and would match the
    // bare word. A blank country or a missing e-mail still yields a false flag, but the run
    // reports failure.
    ConferirTrechos(TLayOutXML::loEGoverneISS, P::proEgoverneISS, notaEGoverne, {
        {"sem documento do tomador", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj.clear(); }, true,
         {"</rgm1:SubstituicaoTributaria><rgm1:TomadorEstrangeiro>false"}, {"Tomador>"}},
        // The document that does not apply is an empty tag, and no missing value.
        {"CPF", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("12345678901"); }, true,
         {"<rgm2:CNPJ/><rgm2:CPF>12345678901</rgm2:CPF>", "</rgm:NotaFiscal>"}, {}},
        {"CPF pontuado", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("123.456.789-01"); }, true,
         {"<rgm2:CNPJ/><rgm2:CPF>123.456.789-01</rgm2:CPF>"}, {}},
        {"telefone de 10 digitos", [](TNFSe &n) { n.Tomador.Contato.Telefone = QStringLiteral("(11) 5555-1234"); }, true,
         {"<rgm2:DDD>11</rgm2:DDD>", "<rgm2:Telefone>55551234</rgm2:Telefone>"}, {}},
        {"telefone de 8 digitos", [](TNFSe &n) { n.Tomador.Contato.Telefone = QStringLiteral("5555-1234"); }, true,
         {"<rgm2:DDD/>", "<rgm2:Telefone>55551234</rgm2:Telefone>"}, {}},
        {"Brasil em outra caixa", [](TNFSe &n) { n.Tomador.Endereco.xPais = QStringLiteral("Brasil"); }, true,
         {"<rgm1:TomadorEstrangeiro>true</rgm1:TomadorEstrangeiro>"}, {}},
        {"sem pais", [](TNFSe &n) { n.Tomador.Endereco.xPais = QStringLiteral(" "); }, false,
         {"<rgm1:TomadorEstrangeiro>false</rgm1:TomadorEstrangeiro>"}, {}},
        {"homologacao", [](TNFSe &n) { n.Producao = TnfseSimNao::snNao; }, true, {"<rgm1:Homologacao>true</rgm1:Homologacao>"}, {}},
        {"sem email", [](TNFSe &n) { n.Tomador.Contato.Email.clear(); }, false,
         {"<rgm1:NotificarTomadorPorEmail>false</rgm1:NotificarTomadorPorEmail>", "<rgm2:Email/>"}, {}},
        {"informacoes e retencoes",
         [](TNFSe &n) {
             // None of these three elements is in the base record; each appears once its field is
             // filled. OutrasRetencoes comes out as ValorOutrosImpostos, directly before
             // ValorPisPasep.
             n.OutrasInformacoes = QStringLiteral("Contrato 12");
             n.Servico.Valores.OutrasRetencoes = Currency::fromInt(2);
             n.Servico.Valores.ValorPis = Currency::fromDouble(0.65);
         },
         true,
         {"<rgm1:InformacoesAdicionais>Contrato 12</rgm1:InformacoesAdicionais>",
          "<rgm1:ValorOutrosImpostos>2.00</rgm1:ValorOutrosImpostos><rgm1:ValorPisPasep>0.65</rgm1:ValorPisPasep>"},
         {}},
    });
    // A document too long for its element keeps its alert.
    const RpsEscrito longo = egoverne([](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11.222.333/0001-81"); });
    // Punctuation counts towards the length: this CNPJ has 18 characters instead of 14, whereas
    // the punctuated CPF in the table has exactly 14 and passes. ASSERT stops the test here if the
    // list is empty, since at(0) below needs an entry.
    ASSERT_EQ(longo.alertas.size(), 1) << longo.alertas.join('\n').toStdString();
    EXPECT_TRUE(longo.alertas.at(0).contains("CNPJ")) << longo.alertas.at(0).toStdString();
}
