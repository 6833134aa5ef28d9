/*
 * Pins the Portuguese descriptions given for NFS-e codes and the lookup of service texts from two
 * sources: a list that answers by item number, and the file TabServicos.txt in the program's
 * folder. The first three tests need no preparation. Those on the file run in a fixture that
 * points QUELVAR_HOME at a temporary folder first, then write the file there and look codes up in
 * it.
 */
#include "nfse/conversao/DescricoesNFSe.h"

#include "dfe/util/FxArquivos.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace quelvar::nfse;
using N = TnfseNaturezaOperacao;
using P = TnfseProvedor;

namespace {

TEST(DescricoesNFSe, NaturezaPorProvedor)
{
    // The provider can change the wording of the same value: proThema swaps "com" and "sem"
    // between 6.3 and 6.4 compared with the other providers tried here.
    EXPECT_EQ(DescricaoNfseNaturezaOperacao(N::no63, P::proGINFES), "6.3 - Tributação fora do municipio com retenção de ISS");
    EXPECT_EQ(DescricaoNfseNaturezaOperacao(N::no63, P::proThema), "6.3 - Tributação fora do municipio sem retenção de ISS");
    EXPECT_EQ(DescricaoNfseNaturezaOperacao(N::no64, P::proNenhum), "6.4 - Tributacao fora do municipio sem retenção de ISS");
    EXPECT_EQ(DescricaoNfseNaturezaOperacao(N::no64, P::proThema), "6.4 - Tributacao fora do municipio com retenção de ISS");
    EXPECT_EQ(DescricaoNfseNaturezaOperacao(N::no511, P::proPublica), "511 - ISS devido para outro município (Simples Nacional)");
    EXPECT_EQ(DescricaoNfseNaturezaOperacao(N::no511, P::proThema),
              "511 - Prestação de serviço no município - iss mensal sem retenção na fonte");
    // The number inside a description is not always the value's code: no52 is written as "52"
    // elsewhere, yet its description starts with "9 - ". Do not derive one from the other.
    EXPECT_TRUE(DescricaoNfseNaturezaOperacao(N::no114, P::proNenhum).startsWith("104 - "));
    EXPECT_TRUE(DescricaoNfseNaturezaOperacao(N::no52, P::proNenhum).startsWith("9 - "));
    EXPECT_EQ(DescricaoNfseNaturezaOperacao(N::no952, P::proNenhum),
              "952 - ISS retido ou sujeito à substituição tributária, devido para outro município (prestador optante pelo Simples");
    EXPECT_EQ(DescricaoNfseNaturezaOperacao(N::no0, P::proNenhum), "");
    int vazias = 0;
    // Counts the ordinals with no description under proNenhum, each empty text adding 1.
    // Describing one of them, or adding a value without a text, changes the 33.
    for (int v = 0; v < kQuantidadeNaturezas; ++v)
        vazias += DescricaoNfseNaturezaOperacao(static_cast<N>(v), P::proNenhum).isEmpty();
    EXPECT_EQ(vazias, 33);
}

TEST(DescricoesNFSe, RegimeIssESimNao)
{
    EXPECT_EQ(DescricaoNfseRegimeEspecialTributacao(TnfseRegimeEspecialTributacao::retNenhum), "0 - Nenhum");
    EXPECT_EQ(DescricaoNfseRegimeEspecialTributacao(TnfseRegimeEspecialTributacao::retOutros), "14 - Outros/Sem Vinculo");
    EXPECT_EQ(DescricaoNfseIssRetido(TnfseSituacaoTributaria::stNormal), "2 - Não");
    EXPECT_EQ(DescricaoNfseIssRetido(TnfseSituacaoTributaria::stSubstituicao), "3 - Substituição");
    EXPECT_EQ(DescricaoNfseSimNao(TnfseSimNao::snNao), "Não");
    // An ordinal outside yes and no yields empty text.
    EXPECT_EQ(DescricaoNfseSimNao(static_cast<TnfseSimNao>(5)), "");
}

TEST(DescricoesNFSe, ListaDeServicosEmbutida)
{
    // Keys are the group and the two-digit item without the dot, so item 11.05 is looked up as
    // "1105".
    const char *const chaves[] = {
        "101", "109", "201", "301", "303", "606", "709", "714", "715", "1102", "1301", "1414", "1520", "1602",
        "1707", "1725", "2505", "2798", "4001", "4030", "6491"};
    for (const char *c : chaves)
        EXPECT_FALSE(DescricaoItemListaServico(QString::fromLatin1(c)).isEmpty()) << c;
    // A leading zero is optional, so "0101" and "101" find the same entry, but the dotted form
    // "1.01" finds nothing.
    EXPECT_EQ(DescricaoItemListaServico("0101"), "Analise e desenvolvimento de sistemas.");
    EXPECT_EQ(DescricaoItemListaServico("101"), "Analise e desenvolvimento de sistemas.");
    EXPECT_EQ(DescricaoItemListaServico("102"), "Programacao.");
    EXPECT_EQ(DescricaoItemListaServico("201"), "Servicos de pesquisas e desenvolvimento de qualquer natureza.");
    EXPECT_EQ(DescricaoItemListaServico("1.01"), "");
    EXPECT_EQ(DescricaoItemListaServico("9999"), "");
    EXPECT_EQ(DescricaoItemListaServico("1519"), "");
    EXPECT_EQ(DescricaoItemListaServico(""), "");
    EXPECT_EQ(DescricaoItemListaServico("1520"), "Engenharia, agronomia, arquitetura, urbanismo e congêneres.");
    EXPECT_EQ(DescricaoItemListaServico("301"), "(VETADO)");
    EXPECT_EQ(DescricaoItemListaServico("1102"), "Vigilancia, seguranca ou monitoramento de bens, pessoas e semoventes");
    EXPECT_EQ(DescricaoItemListaServico("4030"), "Medicina e biomedicina");
    EXPECT_TRUE(DescricaoItemListaServico("303").contains("stands,quadras"));
    EXPECT_TRUE(DescricaoItemListaServico("709").endsWith("Quaisquer. a) reciclagem b) demais casos."));
    // These entries share their wording in pairs, so a change to one must be made to the other.
    EXPECT_EQ(DescricaoItemListaServico("504"), DescricaoItemListaServico("418"));
    EXPECT_EQ(DescricaoItemListaServico("506"), DescricaoItemListaServico("420"));
    // 11.05 is not in the list's wording the table follows.
    EXPECT_EQ(DescricaoItemListaServico("1105"), "");
    // Sweeps the keys 100 to 6999, so an entry added or lost in that range changes the total of
    // 208.
    int descritas = 0;
    for (int chave = 100; chave < 7000; ++chave) {
        // Counted before the skip below, so the three accented entries are part of the total too.
        descritas += DescricaoItemListaServico(QString::number(chave)).isEmpty() ? 0 : 1;
        if (chave == 1520 || chave == 2798 || chave == 6491)
            continue; // kept with their accents
        for (QChar ch : DescricaoItemListaServico(QString::number(chave)))
            EXPECT_LT(ch.unicode(), 128) << chave;
    }
    EXPECT_EQ(descritas, 208);
}

// The program's folder is a temporary one of the test's own.
class TabServicos : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        // The old value has to be saved before the next line overwrites it.
        anterior = qgetenv("QUELVAR_HOME");
        qputenv("QUELVAR_HOME", pasta.path().toLocal8Bit());
    }
    // The environment belongs to the whole process, so without this later tests would look in a
    // folder that is already deleted.
    void TearDown() override { qputenv("QUELVAR_HOME", anterior); }
    QTemporaryDir pasta;
    QByteArray anterior;
    // The name is appended without a separator, so the folder must come back ending in one.
    static QString caminho() { return PastaDoAplicativo() + QStringLiteral("TabServicos.txt"); }
    static void gravar(const QByteArray &conteudo)
    {
        // Truncation makes each call replace the earlier content, and the file is closed on
        // return, before any lookup. A failed open ends only this helper, not the calling test.
        QFile f(caminho());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }
};

TEST_F(TabServicos, SemArquivoOuSemCodigo)
{
    QFile::remove(caminho());
    EXPECT_EQ(DescricaoServicoTabServicos("101"), "");
    gravar("101 Sistemas\n");
    // Empty text is contained in any line, so a search by containment has to treat an empty code
    // as not found.
    EXPECT_EQ(DescricaoServicoTabServicos(""), "");
    EXPECT_EQ(DescricaoServicoTabServicos("999"), "");
}

TEST_F(TabServicos, PrimeiraLinhaQueContemOCodigo)
{
    // The code matches anywhere in a line and the first match wins: "101" is found inside "1010",
    // and taking it out leaves "0 Outro servico".
    gravar("1010 Outro servico\r\n101 Sistemas\r\n");
    EXPECT_EQ(DescricaoServicoTabServicos("101"), "0 Outro servico");
    // A line with nothing besides the code and blanks is passed over, so the second line answers
    // and the third is not reached.
    gravar("  1401  \t\n1401 - Lubrificacao\n1401 segunda\n");
    EXPECT_EQ(DescricaoServicoTabServicos("1401"), "- Lubrificacao");
    // The code may also follow the text; the control character after it is trimmed along with the
    // blanks.
    gravar("Manutencao 1401\x01\n");
    EXPECT_EQ(DescricaoServicoTabServicos("1401"), "Manutencao");
    gravar("702 Constru\xe7\xe3o civil\n"); // a file saved by a Windows editor
    EXPECT_EQ(DescricaoServicoTabServicos("702"), "Construção civil");
}

} // namespace
