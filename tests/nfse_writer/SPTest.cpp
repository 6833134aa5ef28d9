// The RPS of the SP layout (Sao Paulo and Blumenau): the rate scale, decimal suppression, the taker's
// and intermediary's document groups and the provision municipality.

#include "tests/nfse_writer/EscritaTeste.h"

#include "nfse/writer/NFSeW_SP.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Writes an RPS from the shared model with the values these tests rely on. The caller's change
// runs last and can therefore override the number, the signature or the taker's document; an empty
// one is skipped.
RpsEscrito sp(P provedor, const AjusteModelo &ajuste)
{
    return EscreverRps(TLayOutXML::loSP, provedor, [&ajuste](TNFSe &n) {
        n.IdentificacaoRps.Numero = QStringLiteral("15");
        n.Assinatura = QStringLiteral("QUJD");
        // The punctuation is deliberate input: the CodesAndGroups test expects the same CPF back
        // as the bare digits 11144477735.
        n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("111.444.777-35");
        if (ajuste)
            ajuste(n);
    });
}

// A plain substring search. A fragment spanning several elements therefore also fixes their order
// and that nothing stands between them.
bool tem(const RpsEscrito &r, const char *trecho) { return r.xml.contains(QString::fromUtf8(trecho)); }

} // namespace

// Both the conversion function and the written AliquotaServicos element are checked for a rate, so
// a writer that stopped using the function would be noticed.
TEST(NFSeWSP, AliquotaServicosByProvider)
{
    // For proSP the percentage becomes a fraction with at most four decimals and no trailing
    // zeros: 5 gives 0.05, and 2.125 gives 0.02125, rounded to 0.0213. For proNotaBlu it stays a
    // percentage with two decimals, so 5 gives 5.00. Zero is written as a bare 0 for both
    // providers, and so is the negative rate for proSP.
    const struct {
        double aliquota;
        P provedor;
        const char *texto;
    } casos[] = {
        {5, P::proSP, "0.05"}, {2.5, P::proSP, "0.025"}, {2.125, P::proSP, "0.0213"}, {5, P::proNotaBlu, "5.00"},
        {2.5, P::proNotaBlu, "2.50"}, {0, P::proSP, "0"}, {0, P::proNotaBlu, "0"}, {-1, P::proSP, "0"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        // Turning the result into a std::string makes this a comparison of contents with the
        // expected text, not of pointers.
        EXPECT_EQ(AliquotaServicosSP(c.aliquota, c.provedor).toStdString(), c.texto);
        const RpsEscrito r = sp(c.provedor, [&c](TNFSe &n) { n.Servico.Valores.Aliquota = c.aliquota; });
        EXPECT_TRUE(r.xml.contains(QStringLiteral("<AliquotaServicos>%1</AliquotaServicos>").arg(QString::fromLatin1(c.texto))));
    }
}

TEST(NFSeWSP, DecimalsWithoutFractionAreIntegers)
{
    // A whole amount and a fractional one go into the same document: 1500 must lose its decimals
    // while 1500.5 keeps two, as 1500.50.
    RpsEscrito r = sp(P::proSP, [](TNFSe &n) {
        n.Servico.Valores.ValorServicos = Currency::fromInt(1500);
        n.Servico.Valores.ValorPis = Currency::fromDouble(1500.5);
        n.Servico.PercentualCargaTributaria = Currency::fromInt(12);
    });
    EXPECT_TRUE(tem(r, "<ValorServicos>1500</ValorServicos><ValorDeducoes>0</ValorDeducoes><ValorPIS>1500.50</ValorPIS>"))
        << r.xml.toStdString();
    // Zero is treated in two ways: ValorDeducoes is required and appears as 0, whereas a zero
    // COFINS is left out altogether.
    EXPECT_FALSE(tem(r, "<ValorCOFINS>"));
    EXPECT_TRUE(tem(r, "<PercentualCargaTributaria>12</PercentualCargaTributaria>"));
    EXPECT_TRUE(r.ok) << r.alertas.join(QLatin1Char('\n')).toStdString();

    // With a fraction the percentage is written with four decimals, 12.5000, and that text is long
    // enough to raise the length alert. The value is still written in full. The whole 12 above
    // passes without an alert.
    r = sp(P::proSP, [](TNFSe &n) { n.Servico.PercentualCargaTributaria = Currency::fromDouble(12.5); });
    EXPECT_TRUE(tem(r, "<PercentualCargaTributaria>12.5000</PercentualCargaTributaria>"));
    EXPECT_EQ(r.alertas.filter(QStringLiteral("Tamanho maior que o máximo permitido")).size(), 1);

    // The suppression lasts for the generation only.
    TNFSe n;
    PreencherModelo(n);
    TNFSeW w(&n);
    w.SetLayOutXML(TLayOutXML::loSP);
    w.NFSeWClass().Provedor = P::proSP;
    // The return value is not looked at, since only the state of the option after the run matters
    // here.
    w.GerarXml();
    EXPECT_FALSE(w.NFSeWClass().Gerador.Opcoes.SuprimirDecimais);
}

TEST(NFSeWSP, CodesAndGroups)
{
    // A type with no code still leaves an empty TipoRPS element, together with exactly one alert
    // about the missing value.
    RpsEscrito r = sp(P::proSP, [](TNFSe &n) { n.IdentificacaoRps.Tipo = TnfseTipoRPS::trNone; });
    EXPECT_TRUE(tem(r, "<TipoRPS/>"));
    EXPECT_EQ(r.alertas.filter(QStringLiteral("Nenhum valor informado")).size(), 1);

    // This layout has no text for stSubstituicao: the element stays empty and the generation
    // fails. SMARAPD writes false for the same value.
    r = sp(P::proSP, [](TNFSe &n) { n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stSubstituicao; });
    EXPECT_TRUE(tem(r, "<ISSRetido/>"));
    EXPECT_FALSE(r.ok);

    r = sp(P::proSP, [](TNFSe &n) {
        n.Status = TnfseStatusRPS::srCancelado;
        n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
    });
    EXPECT_TRUE(tem(r, "<StatusRPS>C</StatusRPS>"));
    EXPECT_TRUE(tem(r, "<ISSRetido>true</ISSRetido>"));
    EXPECT_TRUE(tem(r, "<CPFCNPJTomador><CPF>11144477735</CPF></CPFCNPJTomador>"));
    EXPECT_TRUE(tem(r, "<DataEmissao>2026-03-04</DataEmissao>"));
    EXPECT_TRUE(tem(r, "<Cidade>3550308</Cidade>"));

    // Twelve digits make a CNPJ filled to fourteen; no digits, no group, but the address still.
    r = sp(P::proSP, [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("112223330001"); });
    EXPECT_TRUE(tem(r, "<CPFCNPJTomador><CNPJ>00112223330001</CNPJ></CPFCNPJTomador>"));
    r = sp(P::proSP, [](TNFSe &n) {
        n.Tomador.IdentificacaoTomador.CpfCnpj.clear();
        // A default-built address takes away the model's values, so that what remains is the bare
        // wrapper. Either spelling of an empty element is accepted below.
        n.Tomador.Endereco = TEndereco();
    });
    EXPECT_FALSE(tem(r, "CPFCNPJTomador"));
    EXPECT_TRUE(tem(r, "<EnderecoTomador></EnderecoTomador>") || tem(r, "<EnderecoTomador/>")) << r.xml.toStdString();

    // An intermediary without digits writes none of its rows.
    r = sp(P::proSP, [](TNFSe &n) {
        n.IntermediarioServico.InscricaoMunicipal = QStringLiteral("123");
        n.IntermediarioServico.EMail = QStringLiteral("a@b.c");
    });
    EXPECT_FALSE(tem(r, "Intermediario"));
    r = sp(P::proSP, [](TNFSe &n) {
        n.IntermediarioServico.CpfCnpj = QStringLiteral("11.222.333/0001-81");
        n.IntermediarioServico.IssRetido = TnfseSituacaoTributaria::stNormal;
    });
    EXPECT_TRUE(tem(r, "<CPFCNPJIntermediario><CNPJ>11222333000181</CNPJ></CPFCNPJIntermediario>"
                       "<ISSRetidoIntermediario>false</ISSRetidoIntermediario>"));
}

TEST(NFSeWSP, ProvisionMunicipalityOnlyForSaoPauloOutsideIt)
{
    // The first row shows that the taxation, not the code, decides: a municipality of 0 is still
    // written. The last three rows keep a real code, so the absence can only come from the
    // taxation or from the provider.
    const struct {
        P provedor;
        TnfseTTributacaoRPS tributacao;
        int municipio;
        const char *esperado;  // empty: not written
    } casos[] = {
        {P::proSP, TnfseTTributacaoRPS::ttTribforaMun, 0, "<MunicipioPrestacao>0</MunicipioPrestacao>"},
        {P::proSP, TnfseTTributacaoRPS::ttTribforaMun, 3304557, "<MunicipioPrestacao>3304557</MunicipioPrestacao>"},
        {P::proSP, TnfseTTributacaoRPS::ttTribnoMun, 3304557, ""},
        {P::proSP, TnfseTTributacaoRPS::ttTribnoMunIsento, 3304557, ""},
        {P::proNotaBlu, TnfseTTributacaoRPS::ttTribforaMun, 3304557, ""},
    };
    for (const auto &c : casos) {
        const RpsEscrito r = sp(c.provedor, [&c](TNFSe &n) {
            n.TipoTributacaoRPS = c.tributacao;
            n.Servico.MunicipioIncidencia = c.municipio;
        });
        // The first character of an empty text is the terminator, which selects the absence check.
        // That check looks for the bare element name and so rejects the empty form as well.
        if (*c.esperado)
            EXPECT_TRUE(tem(r, c.esperado)) << r.xml.toStdString();
        else
            EXPECT_FALSE(tem(r, "MunicipioPrestacao"));
    }
}
