// The CONAM note read into the model: its record in any case of tags, the retention decided by the
// withheld ISS, the tax records, the dates, and a document without the note.

#include "dfe/util/FxErros.h"
#include "tests/nfse_reader/LeitoresTeste.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Builds one CONAM note with two slots: retido becomes the text of VlIssRet, and extra lands just
// before Reg20Item closes, which is where the tax records go. The two-argument arg fills both
// slots in one pass, so a percent sign inside extra is never taken for a slot. Amounts use a
// decimal comma and dates are day first. ReadingCases replaces whole elements of this text by
// exact match, so changing a date element here means changing it there too.
QString nota(const QString &retido, const QString &extra = {})
{
    return QStringLiteral(
               "<Sdt_consultanotasprotocoloout><XML_Notas><Reg20><Reg20Item><NumNf>321</NumNf><SerNf>E</SerNf>"
               "<dtemi>05/03/2024</dtemi><DtEmiRps>04/03/2024</DtEmiRps><DtHrGerNf>05/03/2024 10:20:30</DtHrGerNf>"
               "<NumRps>RPS-15</NumRps><SerRps>A</SerRps><CodVernf>AB12</CodVernf><TipoTribPre>SN</TipoTribPre>"
               "<DtAdeSN>01/01/2020</DtAdeSN><RazSocPre>Prestadora</RazSocPre><CpfCnpjPre>11222333000181</CpfCnpjPre>"
               "<IEPr>ISENTO</IEPr><CodCadBic>12345</CodCadBic><LogPre>Rua B</LogPre><MunPre>Santa Barbara</MunPre>"
               "<SiglaUFPre>SP</SiglaUFPre><VLNFS>250,00</VLNFS><AlqIss>5,00</AlqIss><VlIss>12,50</VlIss>"
               "<VlBasCalc>250,00</VlBasCalc><VlDed>0,00</VlDed><VlIssRet>%1</VlIssRet><RazSocTom>Cliente</RazSocTom>"
               "<CpfCnpjTom>12345678901</CpfCnpjTom><MunTom>SAO PAULO</MunTom><CepTom>01001000</CepTom>"
               "<CodSrv>01.07</CodSrv><DiscrSrv>Suporte</DiscrSrv><SitNf>2</SitNf><MotivoCncNf>Erro</MotivoCncNf>%2"
               "</Reg20Item></Reg20></XML_Notas></Sdt_consultanotasprotocoloout>")
        .arg(retido, extra);
}

} // namespace

// Runs the branch with nothing withheld: VlIssRet is 0,00, so the ISS stays in ValorIss and the
// net amount stays the full 250.
TEST(NFSeCONAM, Reg20ItemIsRead)
{
    TNFSe n;
    // The extra text adds three tax records under a lower-case reg30. IR and PIS are codes with a
    // place in the model. XX has none and sits between them, which shows that an unknown code is
    // passed over without stopping the records after it.
    ASSERT_TRUE(LerTexto(n, nota(QStringLiteral("0,00"),
                                 QStringLiteral("<reg30><Reg30Item><TributoSigla>IR</TributoSigla><TributoAliquota>1,50"
                                                "</TributoAliquota><TributoValor>3,75</TributoValor></Reg30Item><Reg30Item>"
                                                "<TributoSigla>XX</TributoSigla><TributoAliquota>9</TributoAliquota>"
                                                "</Reg30Item><Reg30Item><TributoSigla>PIS</TributoSigla><TributoAliquota>"
                                                "0,65</TributoAliquota><TributoValor>1,63</TributoValor></Reg30Item></reg30>")),
                         P::proCONAM));
    EXPECT_EQ(n.Numero, "321");
    EXPECT_EQ(n.SeriePrestacao, "E");
    EXPECT_EQ(n.DataEmissao.date(), QDate(2024, 3, 5));
    // The month comes back as MM/yyyy. The emission, RPS and generation dates of the sample all
    // fall in March 2024, so this check doesn't tell which of them it is taken from.
    EXPECT_EQ(n.Competencia, "03/2024");
    EXPECT_EQ(n.DataEmissaoRps.date(), QDate(2024, 3, 4));
    // DtHrGerNf is the one date in the sample that carries a time, so it is compared whole, while
    // the others are compared by day.
    EXPECT_EQ(n.dhRecebimento, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    EXPECT_EQ(n.IdentificacaoRps.Numero, "RPS-15");
    // The id joins the RPS number without its "RPS-" prefix to the series: RPS-15 and A give 15A.
    // IdentificacaoRps.Numero above keeps the text as it came.
    EXPECT_EQ(n.InfID.ID, "15A");
    EXPECT_EQ(n.CodigoVerificacao, "AB12");
    EXPECT_EQ(n.OptanteSimplesNacional, TnfseSimNao::snSim);
    EXPECT_EQ(n.DataOptanteSimplesNacional.date(), QDate(2020, 1, 1));
    // The municipal registration comes from CodCadBic. The sample also has IEPr with ISENTO, which
    // must not end up here.
    EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal, "12345");
    EXPECT_EQ(n.PrestadorServico.Endereco.xMunicipio, "Santa Barbara");
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "12345678901");
    EXPECT_EQ(n.Tomador.Endereco.xMunicipio, "SAO PAULO");
    EXPECT_EQ(n.Servico.ItemListaServico, "01.07");
    // Only the presence of a description is required, so its wording can change without touching
    // this test.
    EXPECT_FALSE(n.Servico.xItemListaServico.isEmpty());
    EXPECT_EQ(n.Situacao, "2");
    EXPECT_EQ(n.MotivoCancelamento, "Erro");
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(v.IssRetido, TnfseSituacaoTributaria::stNormal);
    EXPECT_EQ(v.ValorIss, Currency::fromDouble(12.5));
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromInt(250));
    // The net amount is kept in two places of the model, and both have to agree.
    EXPECT_EQ(n.ValoresNfse.ValorLiquidoNfse, Currency::fromInt(250));
    EXPECT_EQ(v.AliquotaIr, Currency::fromDouble(1.5));
    EXPECT_EQ(v.ValorIr, Currency::fromDouble(3.75));
    EXPECT_EQ(v.ValorPis, Currency::fromDouble(1.63));
    // The XX record had a rate of 9 and no value. This field still holding its default shows that
    // the rate didn't spill into it.
    EXPECT_EQ(v.AliquotaCsll, Currency());
}

TEST(NFSeCONAM, ReadingCases)
{
    // With 12,50 withheld, the same VlIss of 12,50 is no longer reported as ValorIss: the amount
    // moves to ValorIssRetido, and the net becomes 250 - 12.5 = 237.5.
    TNFSe retida;
    ASSERT_TRUE(LerTexto(retida, nota(QStringLiteral("12,50")), P::proCONAM));
    EXPECT_EQ(retida.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stRetencao);
    EXPECT_EQ(retida.Servico.Valores.ValorIssRetido, Currency::fromDouble(12.5));
    EXPECT_EQ(retida.Servico.Valores.ValorIss, Currency());
    EXPECT_EQ(retida.Servico.Valores.ValorLiquidoNfse, Currency::fromDouble(237.5));
    EXPECT_EQ(retida.ValoresNfse.ValorLiquidoNfse, Currency::fromDouble(237.5));

    // The emission date from DtEmiNf when DtEmi is empty; an unset adhesion date is left.
    QString xml = nota(QStringLiteral("0,00")).replace(QStringLiteral("<dtemi>05/03/2024</dtemi>"),
                                                       QStringLiteral("<DtEmi></DtEmi><DtEmiNf>06/03/2024</DtEmiNf>"));
    // A date mask with no digits counts as no date. The read must succeed and leave the field
    // invalid, not fail on the conversion.
    xml.replace(QStringLiteral("<DtAdeSN>01/01/2020</DtAdeSN>"), QStringLiteral("<DtAdeSN>/  /</DtAdeSN>"));
    TNFSe n;
    ASSERT_TRUE(LerTexto(n, xml, P::proCONAM));
    EXPECT_EQ(n.DataEmissao.date(), QDate(2024, 3, 6));
    EXPECT_FALSE(n.DataOptanteSimplesNacional.isValid());

    // The RPS's date is optional: empty or left out, the note is read without it; malformed, it is refused.
    for (const char *vazia : {"<DtEmiRps></DtEmiRps>", "<DtEmiRps> </DtEmiRps>", ""}) {
        SCOPED_TRACE(vazia);
        // A new model for each pass keeps a date read in one case from hiding a failure in the
        // next.
        TNFSe m;
        ASSERT_TRUE(LerTexto(m, nota(QStringLiteral("0,00")).replace(QStringLiteral("<DtEmiRps>04/03/2024</DtEmiRps>"),
                                                                       QString::fromLatin1(vazia)),
                             P::proCONAM));
        EXPECT_FALSE(m.DataEmissaoRps.isValid());
        EXPECT_EQ(m.Numero, "321");
        EXPECT_EQ(m.DataEmissao.date(), QDate(2024, 3, 5));
    }
    // One date has the wrong layout, year first with dashes; the other has the right layout but
    // names a day that doesn't exist. Both leave LerTexto as an EFxErroConversao, not as a false
    // return.
    for (const char *ruim : {"<DtEmiRps>2024-03-04</DtEmiRps>", "<DtEmiRps>31/02/2024</DtEmiRps>"}) {
        SCOPED_TRACE(ruim);
        TNFSe m;
        const QString errado = nota(QStringLiteral("0,00")).replace(QStringLiteral("<DtEmiRps>04/03/2024</DtEmiRps>"),
                                                                    QString::fromLatin1(ruim));
        EXPECT_THROW(LerTexto(m, errado, P::proCONAM), EFxErroConversao);
    }

    // A document without the note still returns true for CONAM, so the result alone doesn't tell
    // that something was read. The two texts set beforehand show that the model isn't cleared or
    // overwritten in that case.
    TNFSe intocada;
    intocada.Tomador.RazaoSocial = intocada.Servico.Discriminacao = QStringLiteral("antes");
    EXPECT_TRUE(LerTexto(intocada, QStringLiteral("<Nfse><Outra>1</Outra></Nfse>"), P::proCONAM));
    EXPECT_EQ(intocada.Tomador.RazaoSocial, "antes");
    EXPECT_EQ(intocada.Servico.Discriminacao, "antes");
}
