// The CONAM record: every element in its order, the taker's city for a consumer, the telephone's last
// eight digits, further e-mails numbered from 2, and the tax records with their counters.

#include "nfse/writer/NFSeW_CONAM.h"
#include "tests/nfse_writer/CasosTrechos.h"
#include "tests/nfse_writer/NotasOutrosLayouts.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

// Checks the CONAM record in three ways: the full text for the family's note, fragments for single
// changes, and the tax counters that the writer object keeps between runs. The first two go
// through the shared helpers, which return only the result of one run. The last test drives the
// writer itself, because it must change one note step by step and read the counters after each
// generation.
TEST(NFSeCONAM, Reg20ItemRecord)
{
    const RpsEscrito r = EscreverRpsDaFamilia(TLayOutXML::loCONAM, P::proCONAM, notaCONAM);
    EXPECT_TRUE(r.ok) << r.alertas.join('\n').toStdString();
    // Amounts use a decimal comma here, the city comes out in capitals and the CEP as bare digits.
    // ComplEndTom and Reg30 are absent because this note has neither a complement nor taxes.
    EXPECT_EQ(r.xml, QStringLiteral(
        "<Reg20Item><TipoNFS>RPS</TipoNFS><NumRps>15</NumRps><SerRps>A</SerRps><DtEmi>04/03/2026</DtEmi>"
        "<RetFonte>NAO</RetFonte><CodSrv>01.01</CodSrv><DiscrSrv>Desenvolvimento;Suporte</DiscrSrv>"
        "<VlNFS>100,00</VlNFS><VlDed>0,00</VlDed><DiscrDed>Material;Frete</DiscrDed><VlBasCalc>100,00</VlBasCalc>"
        "<AlqIss>5,00</AlqIss><VlIss>5,00</VlIss><VlIssRet>0,00</VlIssRet><CpfCnpTom>12345678901</CpfCnpTom>"
        "<RazSocTom>Cliente Exemplo</RazSocTom><TipoLogtom>Rua</TipoLogtom><LogTom>Rua A</LogTom>"
        "<NumEndTom>10</NumEndTom><BairroTom>Centro</BairroTom><MunTom>SAO PAULO</MunTom><SiglaUFTom>SP</SiglaUFTom>"
        "<CepTom>01001000</CepTom><Telefone>32221234</Telefone><InscricaoMunicipal>998877</InscricaoMunicipal>"
        "<Email1>cliente@example.com</Email1></Reg20Item>"));
}

TEST(NFSeCONAM, EdgeCases)
{
    ConferirTrechos(TLayOutXML::loCONAM, P::proCONAM, notaCONAM, {
        {"consumidor", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("Consu.mi-dor/"); }, true,
         {"<CpfCnpTom>CONSUMIDOR</CpfCnpTom>", "<MunTom>SANTA BARBARA D OESTE</MunTom><SiglaUFTom>SP</SiglaUFTom>"}, {}},
        {"apostrofo", [](TNFSe &n) { n.Tomador.Endereco.xMunicipio = QStringLiteral("Olho d'Agua"); }, true,
         {"<MunTom>OLHO D AGUA</MunTom>"}, {}},
        {"telefone curto", [](TNFSe &n) { n.Tomador.Contato.Telefone = QStringLiteral("555-12"); }, true,
         {"<Telefone>55512</Telefone>"}, {}},
        {"valores zerados e sem complemento",
         [](TNFSe &n) {
             // Zero and empty are treated differently: a zero service value still writes VlNFS as
             // 0,00, while an empty complement leaves its element out.
             n.Servico.Valores.ValorServicos = Currency();
             n.Tomador.Endereco.Complemento.clear();
         },
         true, {"<VlNFS>0,00</VlNFS>"}, {"<ComplEndTom>"}},
        {"complemento", [](TNFSe &n) { n.Tomador.Endereco.Complemento = QStringLiteral("Sala 2"); }, true,
         {"<NumEndTom>10</NumEndTom><ComplEndTom>Sala 2</ComplEndTom><BairroTom>"}, {}},
        {"retido, outro tipo, sem serie",
         [](TNFSe &n) {
             // Three independent changes share one case: the coupon type gives RPC, the withheld
             // ISS gives SIM, and an empty series falls back to 001.
             n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
             n.IdentificacaoRps.Tipo = TnfseTipoRPS::trCupom;
             n.IdentificacaoRps.Serie.clear();
         },
         true, {"<TipoNFS>RPC</TipoNFS>", "<SerRps>001</SerRps>", "<RetFonte>SIM</RetFonte>"}, {}},
        {"local no prestador",
         [](TNFSe &n) { n.LogradouLocalPrestacaoServico = TnfseLogradouroLocalPrestacaoServico::llpPrestador; }, true,
         {"<InscricaoMunicipal>998877</InscricaoMunicipal><TipoLogLocPre>Av</TipoLogLocPre><LogLocPre>Avenida B</LogLocPre>"
          "<NumEndLocPre>20</NumEndLocPre><BairroLocPre>Jardim</BairroLocPre><MunLocPre>SANTA BARBARA D OESTE</MunLocPre>"
          "<SiglaUFLocpre>SP</SiglaUFLocpre><CepLocPre>13450000</CepLocPre><Email1>"},
         {"<ComplEndLocPre>"}},
        {"dois e-mails",
         [](TNFSe &n) {
             // The taker's own address already takes Email1, so the first copy address becomes
             // Email2 and the second Email3.
             n.email().New()->emailCC = QStringLiteral("a@example.com");
             n.email().New()->emailCC = QStringLiteral("b@example.com");
         },
         true, {"</Email1><Email2>a@example.com</Email2><Email3>b@example.com</Email3></Reg20Item>"}, {"<Reg30>"}},
        {"sem numero", [](TNFSe &n) { n.IdentificacaoRps.Numero.clear(); }, false, {"<NumRps/>"}, {}},
    });
}

TEST(NFSeCONAM, Reg30CountsItsRecords)
{
    TNFSe n;
    // Same order as in the helpers: the example note first, then the family's fields, which may
    // overwrite it.
    PreencherModelo(n);
    notaCONAM(n);
    // The writer gets the note's address, so the later changes to n reach the next GerarXml
    // without a new writer; n must outlive it.
    TNFSeW w(&n);
    // The layout is set before the cast, which needs the CONAM writer: a dynamic_cast to a
    // reference throws std::bad_cast for any other type.
    w.SetLayOutXML(TLayOutXML::loCONAM);
    auto &c = dynamic_cast<TNFSeW_CONAM &>(w.NFSeWClass());
    c.Provedor = P::proCONAM;
    EXPECT_TRUE(w.GerarXml());
    EXPECT_EQ(c.QtdReg30(), 0);

    n.Servico.Valores.AliquotaIr = Currency::fromDouble(1.5);
    n.Servico.Valores.ValorIr = Currency::fromDouble(1.5);
    EXPECT_TRUE(w.GerarXml());
    // Matching the end of the text places Reg30 last, right before the record closes.
    EXPECT_TRUE(c.Gerador.ArquivoFormatoXML.endsWith(QStringLiteral(
        "<Reg30><Reg30Item><TributoSigla>IR</TributoSigla><TributoAliquota>1,50</TributoAliquota>"
        "<TributoValor>1,50</TributoValor></Reg30Item></Reg30></Reg20Item>")))
        << c.Gerador.ArquivoFormatoXML.toStdString();
    EXPECT_EQ(c.QtdReg30(), 1);
    EXPECT_DOUBLE_EQ(c.ValReg30(), 1.5);

    // PIS is set after IR but expected before it, so the order of the records does not follow the
    // order of assignment here.
    n.Servico.Valores.AliquotaPis = Currency::fromDouble(0.65);
    n.Servico.Valores.ValorPis = Currency::fromDouble(0.65);
    EXPECT_TRUE(w.GerarXml());
    EXPECT_TRUE(c.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<TributoSigla>PIS</TributoSigla><TributoAliquota>0,65"
                                                                    "</TributoAliquota><TributoValor>0,65</TributoValor>"
                                                                    "</Reg30Item><Reg30Item><TributoSigla>IR</TributoSigla>")));
    // The counters start afresh when taxes are written: two records and 0.65 + 1.50 = 2.15, not
    // three records with the earlier IR added again.
    EXPECT_EQ(c.QtdReg30(), 2);
    EXPECT_DOUBLE_EQ(c.ValReg30(), 2.15);

    // A note without taxes keeps the counters of the last one that had them.
    n.Servico.Valores.AliquotaIr = n.Servico.Valores.AliquotaPis = Currency();
    // Only the rates went back to zero; ValorIr and ValorPis still hold 1.5 and 0.65. The count of
    // 2 is the one from the previous run.
    EXPECT_TRUE(w.GerarXml());
    EXPECT_EQ(c.QtdReg30(), 2);
}
