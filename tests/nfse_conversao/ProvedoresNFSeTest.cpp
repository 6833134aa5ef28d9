/*
 * Checks the provider list from three sides: names to values and back, names that differ from the
 * enumerator, and the XML layout family and version assigned to each provider. The first and last
 * tests walk the ordinals from 0 to kQuantidadeProvedores - 1, so they rely on the enumeration
 * having no gaps and on that constant matching it.
 */
#include "nfse/conversao/ProvedoresNFSe.h"

#include <gtest/gtest.h>

#include <map>

using namespace quelvar::nfse;
using P = TnfseProvedor;

namespace {

TnfseProvedor ler(const char *nome, bool &ok) { return TextoParaNfseProvedor(ok, QString::fromUtf8(nome)); }

TEST(ProvedoresNFSe, CadaNomeVoltaAoSeuProvedor)
{
    for (int i = 0; i < kQuantidadeProvedores; ++i) {
        const auto p = static_cast<P>(i);
        const QString nome = NfseProvedorParaTexto(p);
        bool ok = false;
        EXPECT_EQ(TextoParaNfseProvedor(ok, nome), p) << nome.toStdString();
        EXPECT_TRUE(ok) << nome.toStdString();
        // Upper-casing the written name must still find the provider, so no two names may differ
        // by case alone.
        EXPECT_EQ(TextoParaNfseProvedor(ok, nome.toUpper()), p) << nome.toStdString();
    }
}

TEST(ProvedoresNFSe, NomesDiferentesDoValor)
{
    struct Caso {
        const char *nome;
        P esperado;
        bool ok;
    };
    // The accepted text is the written name, not the enumerator: "Infisc-v11" is read, "Infiscv11"
    // is refused. Since proNenhum is both the value of "Nenhum" and the fallback, only the flag
    // tells them apart.
    const Caso casos[] = {
        {"Ginfes", P::proGINFES, true},       {"ginfes", P::proGINFES, true},     {"GINFES", P::proGINFES, true},
        {"ISSCuritiba", P::proIssCuritiba, true}, {"Infisc-v11", P::proInfiscv11, true},
        {"iNFISC-V11", P::proInfiscv11, true}, {"Infiscv11", P::proNenhum, false}, {"Smarapd", P::proSMARAPD, true},
        {"WEBFISCO", P::proWebFisco, true},   {"Tecnos", P::ProTecnos, true},     {"fintelISS", P::profintelISS, true},
        {"geNFe", P::progeNFe, true},         {"4R", P::pro4R, true},             {"", P::proNenhum, false},
        {"Nenhum", P::proNenhum, true},       {" Ginfes", P::proNenhum, false},   {"ISSFortaleza", P::proNenhum, false},
    };
    for (const Caso &c : casos) {
        bool ok = !c.ok;
        EXPECT_EQ(ler(c.nome, ok), c.esperado) << c.nome;
        EXPECT_EQ(ok, c.ok) << c.nome;
    }
}

TEST(ProvedoresNFSe, FamiliasEVersoes)
{
    std::map<TLayOutXML, int> familias;
    std::map<TVersaoNFSe, int> versoes;
    for (int i = 0; i < kQuantidadeProvedores; ++i) {
        // Indexing a map creates a missing entry at zero, so counting needs no setup and loElotech
        // below reads as 0.
        ++familias[NfseProvedorParaLayOutXML(static_cast<P>(i))];
        ++versoes[NfseProvedorParaVersaoNFSe(static_cast<P>(i))];
    }
    // Moving a provider to another family alters two totals. The families listed add up to 111 and
    // the versions to 124, so at least 13 providers belong to families without a total here.
    EXPECT_EQ(familias[TLayOutXML::loNone], 4);
    EXPECT_EQ(familias[TLayOutXML::loABRASFv1], 34);
    EXPECT_EQ(familias[TLayOutXML::loABRASFv2], 64);
    EXPECT_EQ(familias[TLayOutXML::loISSDSF], 2);
    EXPECT_EQ(familias[TLayOutXML::loSP], 2);
    EXPECT_EQ(familias[TLayOutXML::loAgili], 2);
    EXPECT_EQ(familias[TLayOutXML::loInfisc], 2);
    EXPECT_EQ(familias[TLayOutXML::loGeisWeb], 1);
    EXPECT_EQ(familias[TLayOutXML::loElotech], 0);
    EXPECT_EQ(versoes[TVersaoNFSe::ve100], 56);
    EXPECT_EQ(versoes[TVersaoNFSe::ve110], 2);
    EXPECT_EQ(versoes[TVersaoNFSe::ve200], 66);

    for (P p : {P::proNenhum, P::proProdam, P::proBetim, P::proFreire})
        EXPECT_EQ(NfseProvedorParaLayOutXML(p), TLayOutXML::loNone);
    // The name does not decide the family: proElotech uses loABRASFv2, not loElotech. Nor does the
    // family decide the version, as proNFSeBrasil pairs loABRASFv1 with ve200.
    EXPECT_EQ(NfseProvedorParaLayOutXML(P::proElotech), TLayOutXML::loABRASFv2);
    EXPECT_EQ(NfseProvedorParaLayOutXML(P::proNFSeBrasil), TLayOutXML::loABRASFv1);
    EXPECT_EQ(NfseProvedorParaVersaoNFSe(P::proNFSeBrasil), TVersaoNFSe::ve200);
    EXPECT_EQ(NfseProvedorParaLayOutXML(P::proiiBrasilv2), TLayOutXML::loABRASFv2);
    EXPECT_EQ(NfseProvedorParaVersaoNFSe(P::proiiBrasilv2), TVersaoNFSe::ve100);
    EXPECT_EQ(NfseProvedorParaVersaoNFSe(P::proLencois), TVersaoNFSe::ve110);
    EXPECT_EQ(NfseProvedorParaVersaoNFSe(P::proAgili), TVersaoNFSe::ve100);
    EXPECT_EQ(NfseProvedorParaVersaoNFSe(P::proAgiliv2), TVersaoNFSe::ve200);
    EXPECT_EQ(NfseProvedorParaVersaoNFSe(P::proGiap), TVersaoNFSe::ve200);
    // For ordinal 200 the lookups must answer with loNone and ve100.
    EXPECT_EQ(NfseProvedorParaLayOutXML(static_cast<P>(200)), TLayOutXML::loNone);
    EXPECT_EQ(NfseProvedorParaVersaoNFSe(static_cast<P>(200)), TVersaoNFSe::ve100);
}

} // namespace
