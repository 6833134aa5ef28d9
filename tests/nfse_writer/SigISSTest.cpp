// The SigISS GerarNota body: the issuer's elements inside or outside the description by municipality,
// the taker kind rule, ids and decimals with a comma.

#include "tests/nfse_writer/CasosTrechos.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Prepares the model for this layout. Issuer and taker share municipality 4113700, which the taker
// kind depends on: with a CNPJ the result is 3 here and 4 once the taker moves to another
// municipality.
void notaSigISS(TNFSe &n)
{
    n.IdentificacaoRps.Numero = QStringLiteral("123");
    // Both dates are made equal, so rps_dia, rps_mes and rps_ano come out as 04, 03 and 2026 from
    // either one.
    n.DataEmissaoRps = n.DataEmissao;
    n.Situacao = QStringLiteral("tp");
    n.Prestador.Usuario = 4321;
    n.Prestador.Senha = QStringLiteral("s3nha");
    n.Prestador.Endereco.CodigoMunicipio = QStringLiteral("4113700");
    // The line break in the text is what lets the tests see how breaks are written in descricaoNF.
    n.Servico.Discriminacao = QStringLiteral("Desenvolvimento\nSuporte");
    n.Tomador.Endereco.CodigoMunicipio = QStringLiteral("4113700");
}

RpsEscrito sigiss(const AjusteModelo &ajuste = {})
{
    Configuracao cfg;
    // A visible mark stands for the line break, so that Desenvolvimento and Suporte come out
    // joined by it and the replacement shows in the compared text.
    cfg.quebra = QStringLiteral("|");
    return EscreverRpsDaFamilia(TLayOutXML::loSigIss, P::proSigIss, notaSigISS, ajuste, cfg);
}

} // namespace

TEST(NFSeSigISS, IssuerGroupThenDescription)
{
    const RpsEscrito r = sigiss();
    EXPECT_TRUE(r.ok) << r.alertas.join('\n').toStdString();
    // The id pads the number with zeros to fourteen digits and adds the series: 123 and A give
    // 00000000000123A. The rps_num element keeps the number unpadded.
    EXPECT_EQ(r.id, "00000000000123A");
    // Amounts carry four decimals after a comma, so 100 is written 100,0000. The service code is
    // expected without its dot, and the eleven-digit document gives tomador_tipo 2.
    EXPECT_EQ(r.xml,
              "<GerarNota><DadosPrestador><ccm>4321</ccm><cnpj>11222333000181</cnpj><senha>s3nha</senha></DadosPrestador>"
              "<DescricaoRps><servico>0101</servico><situacao>tp</situacao><valor>100,0000</valor><base>100,0000</base>"
              "<descricaoNF>Desenvolvimento|Suporte</descricaoNF><tomador_tipo>2</tomador_tipo>"
              "<tomador_cnpj>12345678901</tomador_cnpj><tomador_email>cliente@example.com</tomador_email>"
              "<tomador_razao>Cliente Exemplo</tomador_razao><tomador_endereco>Rua A</tomador_endereco>"
              "<tomador_numero>10</tomador_numero><tomador_bairro>Centro</tomador_bairro><tomador_CEP>01001000</tomador_CEP>"
              "<tomador_cod_cidade>4113700</tomador_cod_cidade><rps_num>123</rps_num><rps_serie>A</rps_serie>"
              "<rps_dia>04</rps_dia><rps_mes>03</rps_mes><rps_ano>2026</rps_ano></DescricaoRps></GerarNota>")
        << r.xml.toStdString();
    // A default-built note has no user or password filled in, and the list for this provider must
    // still be empty.
    EXPECT_EQ(CredenciaisNoRps(P::proSigIss, TNFSe()), QStringList());
}

TEST(NFSeSigISS, EdgeCases)
{
    // The taker kind follows from the document unless Tipo is given, which wins as it stands: no
    // document gives 1, eleven digits 2, and fourteen digits 3 or 4 by municipality. Digits are
    // counted after the punctuation is removed, so 123.456.789-01 still gives 2. A document of
    // another length, such as 123, leaves the kind empty but is itself written.
    ConferirTrechos(TLayOutXML::loSigIss, P::proSigIss, notaSigISS, {
        {"3127701", [](TNFSe &n) { n.Prestador.Endereco.CodigoMunicipio = QStringLiteral("3127701"); }, true,
         {"<GerarNota><DescricaoRps><ccm>4321</ccm><cnpj>", "<descricaoNF>Desenvolvimento\r\nSuporte</descricaoNF>"},
         {"DadosPrestador"}},
        {"tipo informado", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.Tipo = QStringLiteral("5"); }, true,
         {"<tomador_tipo>5</tomador_tipo>"}, {}},
        {"sem documento", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj.clear(); }, false,
         {"<tomador_tipo>1</tomador_tipo><tomador_cnpj/>"}, {}},
        {"CNPJ do municipio", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11222333000181"); }, true,
         {"<tomador_tipo>3</tomador_tipo>"}, {}},
        {"CNPJ de fora",
         [](TNFSe &n) {
             n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11222333000181");
             // Only the taker moves away; the issuer stays in 4113700. The same CNPJ that gave 3
             // in the row above now gives 4.
             n.Tomador.Endereco.CodigoMunicipio = QStringLiteral("3550308");
         },
         true, {"<tomador_tipo>4</tomador_tipo>"}, {}},
        {"CNPJ pontuado", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11.222.333/0001-81"); }, true,
         {"<tomador_tipo>3</tomador_tipo><tomador_cnpj>11222333000181</tomador_cnpj>"}, {}},
        {"CPF pontuado", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("123.456.789-01"); }, true,
         {"<tomador_tipo>2</tomador_tipo>"}, {}},
        {"documento de outro tamanho", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("123"); }, false,
         {"<tomador_tipo/><tomador_cnpj>123</tomador_cnpj>"}, {}},
        {"retencoes e legado",
         [](TNFSe &n) {
             // The optional elements have fixed places: crc and aliquota_simples close the issuer
             // group, id_sis_legado opens the description and valor_ir follows the date. The rate
             // has two decimals, 2,50, and the amount four, 1,5000. The INSS amount is not set, so
             // its element must be missing.
             n.id_sis_legado = 77;
             n.Servico.Valores.ValorIr = Currency::fromDouble(1.5);
             n.Servico.Valores.AliquotaSN = Currency::fromDouble(2.5);
             n.Prestador.crc = QStringLiteral("CRC1");
         },
         true,
         {"<crc>CRC1</crc><aliquota_simples>2,50</aliquota_simples></DadosPrestador><DescricaoRps><id_sis_legado>77</id_sis_legado>",
          "</rps_ano><valor_ir>1,5000</valor_ir></DescricaoRps>"},
         {"<valor_inss>"}},
    });
    // Alerts name the layout id.
    const RpsEscrito semRazao = sigiss([](TNFSe &n) { n.Tomador.RazaoSocial.clear(); });
    // ASSERT ends the test when the count is wrong, because at(0) on an empty list would be out of
    // range.
    ASSERT_EQ(semRazao.alertas.size(), 1);
    EXPECT_TRUE(semRazao.alertas.at(0).contains(QStringLiteral("ID:#11/tomador_razao"))) << semRazao.alertas.at(0).toStdString();
}
