/*
 * Checks the ICMS group that TNFeW writes for a note's first item. Two parameterised suites run
 * the listed CST and CSOSN codes, each with the tax data filled and blank, and compare the group
 * name and the schema's verdict; the plain tests pin decimals, omitted tags and refusals. They
 * edit the TICMS inside the note after the writer is built, so they rely on GerarXml reading the
 * note afresh at each call.
 */
#include "ApoioNFe.h"

#include "dfe/validators/FusoHorario.h"
#include "nfe/writer/NFeW.h"

#include <functional>

#include <gtest/gtest.h>

using namespace apoio;

namespace {
// The parse result is dereferenced directly, so the literal must be one that fromXml accepts, such
// as "33.3333".
Currency c(const char *t) { return *Currency::fromXml(QString::fromLatin1(t)); }

// Pass the same note that w was built on: the signature data has to be there before GerarXml
// writes the XML. The return value of GerarXml is dropped, so a refusal shows up only when the
// caller's checks on the text fail.
QString gerar(TNFe &nfe, TNFeW &w)
{
    AssinaturaFicticia(nfe);
    w.GerarXml();
    return w.Gerador().ArquivoFormatoXML;
}

struct CasoCST {
    TpcnCSTIcms cst;
    const char *grupo;
};
} // namespace

class IcmsCST : public ::testing::TestWithParam<CasoCST> {};

TEST_P(IcmsCST, GrupoCompletoValidaNoSchema)
{
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    for (bool cheio : {true, false}) {
        auto nfe = NotaBase();
        TICMS &x = nfe->Det[0]->Imposto.ICMS;
        // Wipes the tax data NotaBase filled in, so that the pass with cheio false really tests a
        // blank group.
        x = TICMS();
        if (cheio)
            IcmsCompleto(x);
        x.CST = GetParam().cst;
        // The ICMSPart group of the NF-e schema requires UFST and pBCOp, so these two codes get
        // both even in the blank pass.
        if (x.CST == TpcnCSTIcms::cstPart10 || x.CST == TpcnCSTIcms::cstPart90) {
            x.UFST = QStringLiteral("RJ");
            x.pBCOp = c("100");
        }
        TNFeW w(*nfe);
        const QString xml = gerar(*nfe, w);
        // Pins the group as the first child of ICMS and orig as its first element: cst41 must give
        // "<ICMS><ICMS40><orig>".
        EXPECT_TRUE(xml.contains(QStringLiteral("<ICMS><") + QLatin1String(GetParam().grupo) + QStringLiteral("><orig>")))
            << GetParam().grupo;
        EXPECT_EQ(ValidarSchema(xml), QString()) << GetParam().grupo << " cheio=" << cheio;
    }
}

// Codes may share a group: 40, 41 and 50 all go to ICMS40. cst45 is left out because
// SituacoesSemGrupoSaoRecusadas expects it to be refused.
INSTANTIATE_TEST_SUITE_P(
    TodosOsCST, IcmsCST,
    ::testing::Values(CasoCST{TpcnCSTIcms::cst00, "ICMS00"}, CasoCST{TpcnCSTIcms::cst10, "ICMS10"},
                      CasoCST{TpcnCSTIcms::cst20, "ICMS20"}, CasoCST{TpcnCSTIcms::cst30, "ICMS30"},
                      CasoCST{TpcnCSTIcms::cst40, "ICMS40"}, CasoCST{TpcnCSTIcms::cst41, "ICMS40"},
                      CasoCST{TpcnCSTIcms::cst50, "ICMS40"}, CasoCST{TpcnCSTIcms::cst51, "ICMS51"},
                      CasoCST{TpcnCSTIcms::cst60, "ICMS60"}, CasoCST{TpcnCSTIcms::cst70, "ICMS70"},
                      CasoCST{TpcnCSTIcms::cst90, "ICMS90"}, CasoCST{TpcnCSTIcms::cstPart10, "ICMSPart"},
                      CasoCST{TpcnCSTIcms::cstPart90, "ICMSPart"}, CasoCST{TpcnCSTIcms::cstRep41, "ICMSST"},
                      CasoCST{TpcnCSTIcms::cstRep60, "ICMSST"}));

namespace {
struct CasoCSOSN {
    TpcnCSOSNIcms csosn;
    const char *grupo;
};
} // namespace

class IcmsCSOSN : public ::testing::TestWithParam<CasoCSOSN> {};

TEST_P(IcmsCSOSN, GrupoDoSimplesValidaNoSchema)
{
    for (bool cheio : {true, false}) {
        auto nfe = NotaBase();
        // The issuer's CRT makes the writer go by CSOSN. The cst45 set below would be refused
        // under the normal regime, so a valid result shows that CST played no part.
        nfe->Emit.CRT = TpcnCRT::crtSimplesNacional;
        TICMS &x = nfe->Det[0]->Imposto.ICMS;
        x = TICMS();
        if (cheio)
            IcmsCompleto(x);
        x.CST = TpcnCSTIcms::cst45; // ignored on this path
        x.CSOSN = GetParam().csosn;
        TNFeW w(*nfe);
        const QString xml = gerar(*nfe, w);
        EXPECT_TRUE(xml.contains(QStringLiteral("<") + QLatin1String(GetParam().grupo) + QStringLiteral("><orig>")));
        EXPECT_EQ(ValidarSchema(xml), QString()) << GetParam().grupo << " cheio=" << cheio;
    }
}

INSTANTIATE_TEST_SUITE_P(
    TodosOsCSOSN, IcmsCSOSN,
    ::testing::Values(CasoCSOSN{TpcnCSOSNIcms::csosn101, "ICMSSN101"}, CasoCSOSN{TpcnCSOSNIcms::csosn102, "ICMSSN102"},
                      CasoCSOSN{TpcnCSOSNIcms::csosn103, "ICMSSN102"}, CasoCSOSN{TpcnCSOSNIcms::csosn300, "ICMSSN102"},
                      CasoCSOSN{TpcnCSOSNIcms::csosn400, "ICMSSN102"}, CasoCSOSN{TpcnCSOSNIcms::csosn201, "ICMSSN201"},
                      CasoCSOSN{TpcnCSOSNIcms::csosn202, "ICMSSN202"}, CasoCSOSN{TpcnCSOSNIcms::csosn203, "ICMSSN202"},
                      CasoCSOSN{TpcnCSOSNIcms::csosn500, "ICMSSN500"}, CasoCSOSN{TpcnCSOSNIcms::csosn900, "ICMSSN900"}));

TEST(IcmsRegras, DecimaisEOcorrencias)
{
    auto nfe = NotaBase();
    TICMS &x = nfe->Det[0]->Imposto.ICMS;
    x.pFCP = c("2");
    TNFeW w(*nfe);
    QString xml = gerar(*nfe, w);
    // Percentages carry four decimals and amounts two. Setting pFCP alone also brings out vFCP, as
    // 0.00.
    EXPECT_TRUE(xml.contains(QStringLiteral("<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><pFCP>2.0000</pFCP><vFCP>0.00</vFCP>")));

    x = TICMS();
    x.CST = TpcnCSTIcms::cst20;
    x.pRedBC = c("33.3333");
    xml = gerar(*nfe, w);
    EXPECT_TRUE(xml.contains(QStringLiteral("<pRedBC>33.3333</pRedBC>")));

    x = TICMS();
    x.CST = TpcnCSTIcms::cst90;
    xml = gerar(*nfe, w);
    // A blank CST 90 shrinks to orig and CST; its zero amounts are omitted.
    EXPECT_TRUE(xml.contains(QStringLiteral("<ICMS90><orig>0</orig><CST>90</CST></ICMS90>")));

    x = TICMS();
    x.CST = TpcnCSTIcms::cst51;
    x.modBC = TpcnDeterminacaoBaseIcms::dbiNenhum;
    xml = gerar(*nfe, w);
    // Unlike CST 90, CST 51 writes its zero pRedBC and vBC, while a modBC of dbiNenhum leaves no
    // tag between CST and pRedBC.
    EXPECT_TRUE(xml.contains(QStringLiteral("<CST>51</CST><pRedBC>0.0000</pRedBC><vBC>0.00</vBC>")));

    x = TICMS();
    x.CST = TpcnCSTIcms::cst60;
    xml = gerar(*nfe, w);
    EXPECT_TRUE(xml.contains(QStringLiteral("<ICMS60><orig>0</orig><CST>60</CST></ICMS60>")));
    // The tax data stays as it was; only the option changes, and the omitted retention tags now
    // appear as zeros.
    w.Opcoes.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
    xml = gerar(*nfe, w);
    EXPECT_TRUE(xml.contains(QStringLiteral("<vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST><vICMSSubstituto>0.00"
                                            "</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet>")));
    EXPECT_EQ(ValidarSchema(xml), QString());
}

TEST(IcmsRegras, SituacoesSemGrupoSaoRecusadas)
{
    // The normal-regime rows carry a usable CSOSN and the Simples row a usable CST, so the code of
    // the other regime must not rescue the note.
    struct Caso {
        TpcnCRT crt;
        TpcnCSTIcms cst;
        TpcnCSOSNIcms csosn;
    } casos[] = {{TpcnCRT::crtRegimeNormal, TpcnCSTIcms::cst45, TpcnCSOSNIcms::csosn102},
                 {TpcnCRT::crtRegimeNormal, TpcnCSTIcms::cstVazio, TpcnCSOSNIcms::csosn102},
                 {TpcnCRT::crtRegimeNormal, TpcnCSTIcms::cstICMSOutraUF, TpcnCSOSNIcms::csosn102},
                 {TpcnCRT::crtRegimeNormal, TpcnCSTIcms::cstICMSSN, TpcnCSOSNIcms::csosn102},
                 {TpcnCRT::crtSimplesNacional, TpcnCSTIcms::cst00, TpcnCSOSNIcms::csosnVazio}};
    for (const Caso &k : casos) {
        auto nfe = NotaBase();
        nfe->Emit.CRT = k.crt;
        nfe->Det[0]->Imposto.ICMS.CST = k.cst;
        nfe->Det[0]->Imposto.ICMS.CSOSN = k.csosn;
        TNFeW w(*nfe);
        EXPECT_FALSE(w.GerarXml());
        EXPECT_TRUE(w.Rejeitado());
        EXPECT_TRUE(w.Gerador().ArquivoFormatoXML.isEmpty());
        EXPECT_TRUE(w.Gerador().ListaDeAlertas.join(QString()).contains(QStringLiteral("Rejeitado:")));
    }
}

// A UFST belongs to the shared-tax codes, so a plain cst10 that has one is refused instead of
// being written as ICMS10 without it.
TEST(IcmsRegras, PartilhaNoIcms10EhRecusada)
{
    auto nfe = NotaBase();
    TICMS &x = nfe->Det[0]->Imposto.ICMS;
    x.CST = TpcnCSTIcms::cst10;
    x.UFST = QStringLiteral("RJ");
    TNFeW w(*nfe);
    EXPECT_FALSE(w.GerarXml());
    EXPECT_TRUE(w.Rejeitado());
}
