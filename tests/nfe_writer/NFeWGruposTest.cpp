/*
 * Runs the writer over the shared cases and over its own rules. Shared cases must be accepted,
 * hold their fragment and pass the schema; separate tests cover the CSRT hash, IPI and NFC-e PIS;
 * a last table lists notes the writer must refuse. The writer works on the caller's note, so tests
 * change the note between runs and write again with the same object.
 */
#include "ApoioNFe.h"
#include "CasosNFe.h"

#include "nfe/writer/NFeW.h"

#include <functional>

#include <gtest/gtest.h>

using namespace apoio;

namespace {
Currency c(const char *t) { return *Currency::fromXml(QString::fromLatin1(t)); }

struct Caso {
    const char *nome;
    std::function<void(TNFe &)> montar;
    const char *esperado; // a piece the XML must hold
};

// Fills the signature first, then writes. It can be called again with the same writer: the result
// is that of the latest run.
QString gerar(TNFe &nfe, TNFeW &w)
{
    AssinaturaFicticia(nfe);
    w.GerarXml();
    return w.Gerador().ArquivoFormatoXML;
}

TProd &prod(TNFe &n) { return n.Det[0]->Prod; }
} // namespace

// The parameter is an index into CasosDeGrupos, so failures print the case name themselves.
class GruposNFe : public ::testing::TestWithParam<size_t> {};

TEST_P(GruposNFe, ValidaNoSchema)
{
    const CasoNFe &k = CasosDeGrupos()[GetParam()];
    auto nfe = NotaBase();
    k.montar(*nfe);
    TNFeW w(*nfe);
    // Set for every case, though only one of them fills infRespTec.
    w.IdCSRT = 1;
    w.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    const QString xml = gerar(*nfe, w);
    EXPECT_FALSE(w.Rejeitado()) << k.nome << w.Gerador().ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(xml.contains(QString::fromUtf8(k.esperado))) << k.nome << "\n" << xml.toStdString();
    // An empty string means valid; otherwise the comparison prints the validator's messages.
    EXPECT_EQ(ValidarSchema(xml), QString()) << k.nome;
}

// The end of the range is exclusive, so indexes run from 0 to size minus 1 and new cases join by
// themselves.
INSTANTIATE_TEST_SUITE_P(Casos, GruposNFe, ::testing::Range<size_t>(0, CasosDeGrupos().size()));

TEST(GruposNFeRegras, CSRTGeraHash)
{
    auto nfe = NotaBase();
    nfe->infRespTec.CNPJ = QStringLiteral("12345678000195");
    nfe->infRespTec.xContato = QStringLiteral("SUPORTE");
    nfe->infRespTec.email = QStringLiteral("suporte@example.com");
    nfe->infRespTec.fone = QStringLiteral("1133334444");
    TNFeW w(*nfe);
    QString xml = gerar(*nfe, w);
    // The contact alone brings no hash; that takes the CSRT given below.
    EXPECT_FALSE(xml.contains(QStringLiteral("hashCSRT")));
    w.IdCSRT = 1;
    w.CSRT = QStringLiteral("SEGREDO");
    // The key reads 35, 2306, the CNPJ, 55, 001, 000000123, 1, this code and the check digit 1.
    // The hash covers the key, so changing any of those base values changes the expected hash.
    nfe->Ide.cNF = 87654321;  // a code the writer keeps, so the key is known
    xml = gerar(*nfe, w);
    // Base64 of SHA-1 of "SEGREDO" and the note's key, as openssl gives it for that text.
    ASSERT_TRUE(xml.contains(QStringLiteral("Id=\"NFe35230612345678000195550010000001231876543211\""))) << xml.left(400).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<hashCSRT>XGsjkEE5aF6oYO8RJUg50gINriU=</hashCSRT>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<idCSRT>01</idCSRT>")));
}

TEST(GruposNFeRegras, IpiCenarios)
{
    auto nfe = NotaBase();
    TNFeW w(*nfe);
    // The base item has no IPI data, so the group must be left out.
    EXPECT_FALSE(gerar(*nfe, w).contains(QStringLiteral("<IPI>")));
    TIPI &ipi = nfe->Det[0]->Imposto.IPI;
    ipi.CST = TpcnCstIpi::ipi50;
    ipi.pIPI = c("10");
    ipi.vBC = c("100");
    // Rate and quantity are now both filled. The writer goes by quantity, writing 5.0000, and
    // reports the conflict as an alert.
    ipi.qUnid = c("5");
    const QString xml = gerar(*nfe, w);
    EXPECT_TRUE(xml.contains(QStringLiteral("<IPITrib><CST>50</CST><qUnid>5.0000</qUnid>")));
    EXPECT_TRUE(w.Gerador().ListaDeAlertas.join(QString()).contains(QStringLiteral("ID:O07/IPITrib(IPI Tributável)")));
    // The test never sets cEnq, yet the note itself holds the value after writing.
    EXPECT_EQ(ipi.cEnq, QStringLiteral("999"));
    // The IPI data stays in the note; only the model changes, and NFC-e leaves the group out.
    nfe->Ide.modelo = 65;
    EXPECT_FALSE(gerar(*nfe, w).contains(QStringLiteral("<IPI>")));
}

TEST(GruposNFeRegras, PisDaNFCe)
{
    auto nfe = NotaBase(65);
    TPIS &pis = nfe->Det[0]->Imposto.PIS;
    // pis refers into the note, so this clears the item's PIS and the CST set later reaches the
    // writer.
    pis = TPIS();
    nfe->Det[0]->Imposto.COFINS = TCOFINS();
    TNFeW w(*nfe);
    EXPECT_FALSE(gerar(*nfe, w).contains(QStringLiteral("<PIS>")));
    // Once a CST is chosen the group returns, and code 07 carries nothing but the code.
    pis.CST = TpcnCstPis::pis07;
    EXPECT_TRUE(gerar(*nfe, w).contains(QStringLiteral("<PIS><PISNT><CST>07</CST></PISNT></PIS>")));
}

// Each entry breaks one rule on an otherwise good note. The counted ones go one past the limit: 6
// trailers for 5, 11 notes or authorised parties for 10, 21 characters for 20, 121 instalments for
// 120.
TEST(GruposNFeRegras, CombinacoesForaDoSchemaSaoRecusadas)
{
    const Caso recusas[] = {
        {"dois PISST",
         [](TNFe &n) {
             // Base by value and by quantity exclude each other.
             TPISST &p = n.Det[0]->Imposto.PISST;
             p.vBc = c("1");
             p.qBCProd = c("1");
         },
         ""},
        {"dois COFINSST",
         [](TNFe &n) {
             TCOFINSST &p = n.Det[0]->Imposto.COFINSST;
             p.pCOFINS = c("1");
             p.vAliqProd = c("1");
         },
         ""},
        {"pag sem detPag", [](TNFe &n) { n.pag.Clear(); }, ""},
        {"veiculo e medicamento",
         [](TNFe &n) {
             // An item may carry one specific product group, not two.
             prod(n).veicProd.chassi = QStringLiteral("9BWZZZ377VT004251");
             prod(n).med.New();
         },
         ""},
        {"dois medicamentos",
         [](TNFe &n) {
             prod(n).med.New();
             prod(n).med.New();
         },
         ""},
        {"referencia vazia", [](TNFe &n) { n.Ide.NFref.New(); }, ""},
        {"referencia dupla",
         [](TNFe &n) {
             TNFrefCollectionItem *r = n.Ide.NFref.New();
             r->refNFe = QStringLiteral("35230612345678000195550010000001231000001236");
             // One entry may point to a single document.
             r->refCTe = r->refNFe;
         },
         ""},
        {"vagao e balsa",
         [](TNFe &n) {
             n.Transp.vagao = QStringLiteral("V");
             n.Transp.balsa = QStringLiteral("B");
         },
         ""},
        {"seis reboques",
         [](TNFe &n) {
             for (int i = 0; i < 6; ++i)
                 n.Transp.Reboque.New()->placa = QStringLiteral("ABC1234");
         },
         ""},
        {"onze observacoes",
         [](TNFe &n) {
             for (int i = 0; i < 11; ++i) {
                 TobsContCollectionItem *o = n.InfAdic.obsCont.New();
                 o->xCampo = QStringLiteral("C");
                 o->xTexto = QStringLiteral("T");
             }
         },
         ""},
        {"xCampo longo",
         [](TNFe &n) {
             TobsContCollectionItem *o = n.InfAdic.obsCont.New();
             o->xCampo = QString(21, QLatin1Char('x'));
             o->xTexto = QStringLiteral("T");
         },
         ""},
        {"DI sem adicao", [](TNFe &n) { prod(n).DI.New(); }, ""},
        {"121 duplicatas",
         [](TNFe &n) {
             for (int i = 0; i < 121; ++i)
                 n.Cobr.Dup.New()->vDup = c("1");
         },
         ""},
        {"onze autorizados",
         [](TNFe &n) {
             for (int i = 0; i < 11; ++i)
                 n.autXML.New()->CNPJCPF = QStringLiteral("11144477735");
         },
         ""},
    };
    for (const Caso &k : recusas) {
        auto nfe = NotaBase();
        k.montar(*nfe);
        TNFeW w(*nfe);
        // Filled here too, so a missing signature cannot be the reason for the refusal.
        AssinaturaFicticia(*nfe);
        // A refusal must show in four places: the return value, the flag, an empty XML and a
        // "Rejeitado:" alert.
        EXPECT_FALSE(w.GerarXml()) << k.nome;
        EXPECT_TRUE(w.Rejeitado()) << k.nome;
        EXPECT_TRUE(w.Gerador().ArquivoFormatoXML.isEmpty()) << k.nome;
        EXPECT_TRUE(w.Gerador().ListaDeAlertas.join(QString()).contains(QStringLiteral("Rejeitado:"))) << k.nome;
    }
}
