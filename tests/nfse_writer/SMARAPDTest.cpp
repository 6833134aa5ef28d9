// The SMARAPD RPS: the flat nfd record, the taker's kind and city, the instalment and service groups,
// the retention flag, the municipality comparison and the optional generating fact.

#include "tests/nfse_writer/CasosTrechos.h"
#include "tests/nfse_writer/NotasOutrosLayouts.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

// The whole document is compared as one string, so an element that moves, vanishes or changes its
// number format fails here, while the edge cases below look only at fragments. Elements without a
// value are still expected in their place, as faxtomador, quantidade and especie show, and the two
// weights are written as a plain 0.
TEST(NFSeSMARAPD, NfdRecord)
{
    const RpsEscrito r = EscreverRpsDaFamilia(TLayOutXML::loSMARAPD, P::proSMARAPD, notaSMARAPD);
    EXPECT_TRUE(r.ok) << r.alertas.join('\n').toStdString();
    // The id is the number followed by the series with nothing between them: 15 and A give 15A.
    EXPECT_EQ(r.id, "15A");
    // Decimals take a comma and no thousands separator, so 1500.50 is written 1500,50. Dates run
    // day first, and the generating fact keeps just month and year: 04/03/2026 becomes 03/2026.
    EXPECT_EQ(r.xml, QStringLiteral(
        "<tbnfd><nfd><numeronfd>0</numeronfd><codseriedocumento>A</codseriedocumento><codnaturezaoperacao>1"
        "</codnaturezaoperacao><codigocidade>3</codigocidade><inscricaomunicipalemissor>12345</inscricaomunicipalemissor>"
        "<dataemissao>04/03/2026</dataemissao><razaotomador>Cliente Exemplo</razaotomador><tppessoa>F</tppessoa>"
        "<nomefantasiatomador>Cliente Exemplo</nomefantasiatomador><enderecotomador>Rua A</enderecotomador>"
        "<numeroendereco>10</numeroendereco><cidadetomador>Sao Paulo/SP</cidadetomador><estadotomador>SP</estadotomador>"
        "<paistomador>Brasil</paistomador><fonetomador>(11) 3222-1234</fonetomador><faxtomador/><ceptomador>01001000"
        "</ceptomador><bairrotomador>Centro</bairrotomador><emailtomador>cliente@example.com</emailtomador>"
        "<cpfcnpjtomador>12345678901</cpfcnpjtomador><inscricaoestadualtomador>123456</inscricaoestadualtomador>"
        "<inscricaomunicipaltomador>998877</inscricaomunicipaltomador><observacao>Contrato 12</observacao><tbfatura>"
        "<fatura><numfatura>1</numfatura><vencimentofatura>04/04/2026</vencimentofatura><valorfatura>1500,50</valorfatura>"
        "</fatura></tbfatura><tbservico><servico><quantidade>2,00</quantidade><descricao>Suporte</descricao>"
        "<codatividade>0107</codatividade><valorunitario>50,00</valorunitario><aliquota>5,00</aliquota>"
        "<impostoretido>false</impostoretido></servico></tbservico><razaotransportadora>Transportes</razaotransportadora>"
        "<cpfcnpjtransportadora>11222333000181</cpfcnpjtransportadora><enderecotransportadora>Rua C</enderecotransportadora>"
        "<tipofrete>2</tipofrete><quantidade/><especie/><pesoliquido>0</pesoliquido><pesobruto>0</pesobruto>"
        "<pis>1,50</pis><cofins>0,00</cofins><csll>0,00</csll><irrf>0,00</irrf><inss>0,00</inss><descdeducoesconstrucao>"
        "Material</descdeducoesconstrucao><totaldeducoesconstrucao>10,00</totaldeducoesconstrucao><tributadonomunicipio>"
        "true</tributadonomunicipio><numerort>15</numerort><codigoseriert>17</codigoseriert><dataemissaort>04/03/2026"
        "</dataemissaort><fatorgerador>03/2026</fatorgerador></nfd></tbnfd>"));
}

TEST(NFSeSMARAPD, EdgeCases)
{
    // A row names a case, changes the prepared note and lists the fragments that must and must not
    // appear. The two retention rows belong together: stRetencao gives true, while stSubstituicao
    // gives false, as the unchanged note does. The space added to the municipality code shows that
    // codes are compared as raw text, since one trailing blank turns tributadonomunicipio to
    // false.
    ConferirTrechos(TLayOutXML::loSMARAPD, P::proSMARAPD, notaSMARAPD, {
        {"estrangeiro",
         [](TNFSe &n) {
             // The taker keeps its CPF here, so the O cannot come from the document and has to
             // come from the foreign place. The city also loses the state suffix: Lisboa, not
             // Lisboa/SP.
             n.Tomador.Endereco.CodigoMunicipio = QStringLiteral("9999999");
             n.Tomador.Endereco.xMunicipio = QStringLiteral("Lisboa");
         },
         true, {"<tppessoa>O</tppessoa>", "<cidadetomador>Lisboa</cidadetomador>", "<tributadonomunicipio>false"}, {}},
        {"CNPJ", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11.222.333/0001-81"); }, true,
         {"<tppessoa>J</tppessoa>"}, {}},
        {"sem municipio", [](TNFSe &n) { n.Tomador.Endereco.CodigoMunicipio.clear(); }, true,
         {"<cidadetomador>Guarapari/ES</cidadetomador>"}, {}},
        {"grupos vazios",
         [](TNFSe &n) {
             // Emptied lists still leave their wrappers, written as an opening and closing pair
             // rather than the short form used for faxtomador.
             n.Servico.ItemServico.Clear();
             n.CondicaoPagamento.Parcelas.Clear();
         },
         true, {"<tbfatura></tbfatura><tbservico></tbservico>"}, {}},
        {"retido", [](TNFSe &n) { n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao; }, true,
         {"<impostoretido>true</impostoretido>"}, {}},
        {"substituicao", [](TNFSe &n) { n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stSubstituicao; }, true,
         {"<impostoretido>false</impostoretido>"}, {}},
        {"codigo com espaco", [](TNFSe &n) { n.Tomador.Endereco.CodigoMunicipio += QLatin1Char(' '); }, true,
         {"<tributadonomunicipio>false</tributadonomunicipio>"}, {}},
        {"sem competencia", [](TNFSe &n) { n.Competencia.clear(); }, true, {"</dataemissaort></nfd>"}, {"<fatorgerador>"}},
    });
    // One writer twice: the same document and the same alerts.
    TNFSe n;
    PreencherModelo(n);
    notaSMARAPD(n);
    // This comes after both fillers so that neither can put the name back. The missing name makes
    // GerarXml return false, which gives the comparison below a failing run to repeat.
    n.Tomador.RazaoSocial.clear();
    // The writer receives the address of the note, so n is declared first and outlives it.
    TNFSeW w(&n);
    w.SetLayOutXML(TLayOutXML::loSMARAPD);
    w.NFSeWClass().Provedor = P::proSMARAPD;
    EXPECT_FALSE(w.GerarXml());
    // Alerts and XML are copied into locals before the second run, because that run works on the
    // same Gerador and the first result could not be read afterwards.
    const QStringList alertas = w.NFSeWClass().Gerador.ListaDeAlertas;
    const QString xml = w.NFSeWClass().Gerador.ArquivoFormatoXML;
    // If the second run added to the alerts or the text of the first instead of starting again,
    // both lists and documents would grow and the two comparisons would fail.
    EXPECT_FALSE(w.GerarXml());
    EXPECT_EQ(w.NFSeWClass().Gerador.ListaDeAlertas, alertas);
    EXPECT_EQ(w.NFSeWClass().Gerador.ArquivoFormatoXML, xml);
}
