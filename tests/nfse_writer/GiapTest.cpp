// The Giap RPS: the four groups in their order, the optional identification, the taker's city and kind,
// and amounts that no longer alert for their width.

#include "tests/nfse_writer/CasosTrechos.h"
#include "tests/nfse_writer/NotasOutrosLayouts.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

// The plain note, without a number or verification code of its own: dadosPrestador closes right
// after numeroRps, and the first case of the next test shows what is added there.
TEST(NFSeGiap, NotaFiscalGroups)
{
    const RpsEscrito r = EscreverRpsDaFamilia(TLayOutXML::loGiap, P::proGiap, notaGiap);
    EXPECT_TRUE(r.ok) << r.alertas.join('\n').toStdString();
    // The id is 15A although numeroRps holds the bare 15.
    EXPECT_EQ(r.id, "15A");
    EXPECT_TRUE(r.xml.startsWith("<notaFiscal><dadosPrestador><dataEmissao>04/03/2026</dataEmissao><im>12345</im>"
                                 "<numeroRps>15</numeroRps></dadosPrestador><dadosServico><bairro>Centro</bairro>"
                                 "<cep>76870000</cep><cidade>Ariquemes</cidade>"))
        << r.xml.toStdString();
    // An issRetido of 1234.50 must raise no alert, since r.ok is required above. The taker's city
    // carries its state after a slash, and an eleven-digit document gives tipoDoc F, where the
    // CNPJ case below gives J.
    for (const char *t : {"<dadosTomador><bairro>Centro</bairro><cep>01001000</cep><cidade>Sao Paulo/SP</cidade>",
                          "<documento>12345678901</documento>", "<ie>123456</ie>", "<tipoDoc>F</tipoDoc>",
                          "<issRetido>1234.50</issRetido><item><aliquota>5.00</aliquota><cnae>6201501</cnae>"
                          "<codigo>0107</codigo><descricao>Desenvolvimento;Suporte</descricao><valor>100.00</valor></item>"
                          "<obs>Contrato 12</obs><pisPasep>0.00</pisPasep></detalheServico></notaFiscal>"})
        EXPECT_TRUE(r.xml.contains(QString::fromUtf8(t))) << t << "\n" << r.xml.toStdString();
}

TEST(NFSeGiap, EdgeCases)
{
    // The cases start from notaGiap and change one matter at a time. Setting the code 1100023
    // alone is enough for the city to read Ariquemes/RO.
    ConferirTrechos(TLayOutXML::loGiap, P::proGiap, notaGiap, {
        {"identificacao da nota",
         [](TNFSe &n) {
             // The number and the code follow numeroRps in this order, and numeroRps keeps the 15
             // of the RPS beside the 321 of the note.
             n.Numero = QStringLiteral("321");
             n.CodigoVerificacao = QStringLiteral("AB12");
         },
         true, {"<numeroRps>15</numeroRps><numeroNota>321</numeroNota><codigoVerificacao>AB12</codigoVerificacao>"}, {"<link>"}},
        {"CNPJ", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11.222.333/0001-81"); }, true,
         {"<tipoDoc>J</tipoDoc>"}, {}},
        {"tomador no exterior",
         [](TNFSe &n) {
             // A taker abroad gets the city name as it stands on the note, with no slash and state
             // after it.
             n.Tomador.Endereco.CodigoMunicipio = QStringLiteral("9999999");
             n.Tomador.Endereco.xMunicipio = QStringLiteral("Lisboa");
         },
         true, {"<cidade>Lisboa</cidade>"}, {}},
        {"municipio da tabela", [](TNFSe &n) { n.Tomador.Endereco.CodigoMunicipio = QStringLiteral("1100023"); }, true,
         {"<cidade>Ariquemes/RO</cidade>"}, {}},
        {"quebra de linha", [](TNFSe &n) { n.Servico.Discriminacao = QStringLiteral("A;B"); }, true, {"<descricao>A;B</descricao>"}, {}},
    });
    Configuracao cfg;
    // In the source this is an escaped backslash, so the setting holds two characters, a backslash
    // and an n, and not a line feed. It replaces the semicolon of the description; without the
    // setting the semicolon stays, as in the last case above.
    cfg.quebra = QStringLiteral("\\n");
    EXPECT_TRUE(EscreverRpsDaFamilia(TLayOutXML::loGiap, P::proGiap, notaGiap, {}, cfg)
                    .xml.contains(QStringLiteral("<descricao>Desenvolvimento\\nSuporte</descricao>")));
}
