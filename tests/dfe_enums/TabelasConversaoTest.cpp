// Every converter pair over its whole table: each layout text reads as its
// value (in any letter case), each value writes its text, and a text outside
// the table reads as the table's first value with ok = false.

#include "dfe/enums/Conversao.h"
#include "dfe/enums/ConversaoImpostos.h"
#include "dfe/enums/ConversaoPagamento.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One row of a conversion table. Reading and writing are kept apart because they are not always
// inverse: the CRT row {"", 2, "3"} says that empty text reads as ordinal 2, while ordinal 2 is
// written as "3". Rows that leave out the last member keep escritoRelido at true.
struct Linha {
    QString lido;    // text that reads as the value
    int ordinal;
    QString escrito; // text the value is written as
    bool escritoRelido = true; // false where the written text reads as nothing
};

// Hides the enumeration type behind int ordinals, so that one test loop can run over converters of
// unrelated enumerations. The member order matters because PAR fills the first three by position.
// numValores counts enumeration values, not rows: CRT has 3 values but 4 rows. ordinalDesconhecido
// is the ordinal expected for a text outside the table, and it is not 0 for all of them: CRT
// expects 2 and RegTribISSQN expects 6.
struct Conversor {
    const char *nome;
    std::function<int(bool &, const QString &)> deTexto;
    std::function<QString(int)> paraTexto; // empty for read-only enumerations
    int numValores;
    int ordinalDesconhecido;
    std::vector<Linha> linhas;
};

// Rows of a plain table: texts in declaration order, each written as read.
std::vector<Linha> Plano(std::initializer_list<const char *> textos)
{
    // The ordinal is simply the position in the list, so the texts must follow the declaration
    // order of the enumeration and skip no value. For IndIEDest, "1", "2", "9" gives "9" the
    // ordinal 2, not 9.
    std::vector<Linha> r;
    int i = 0;
    for (const char *t : textos) {
        r.push_back({QString::fromLatin1(t), i, QString::fromLatin1(t)});
        ++i;
    }
    return r;
}

// Builds the function name by token pasting, so DE_TEXTO(CRT, TpcnCRT) calls TextoParaCRT. The
// cast to int makes the result comparable with Linha::ordinal.
#define DE_TEXTO(Nome, Tipo) [](bool &ok, const QString &t) { return static_cast<int>(TextoPara##Nome(ok, t)); }
// The reverse direction: the ordinal is cast back to the enumeration, so a row must carry the
// ordinal of a declared value for the call to mean anything.
#define PARA_TEXTO(Nome, Tipo) [](int v) { return Nome##ParaTexto(static_cast<Tipo>(v)); }
// Expands to three initialisers separated by commas, in the order nome, deTexto, paraTexto.
// Reordering those members of Conversor breaks each entry that uses it.
#define PAR(Nome, Tipo) #Nome, DE_TEXTO(Nome, Tipo), PARA_TEXTO(Nome, Tipo)
// Expands the text list twice, once to count it and once to build the rows, so the number of
// values equals the number of texts. That fits only enumerations with one text per value and with
// ordinal 0 as the result for unknown text; others need a Conversor written out by hand.
#define PLANO(Nome, Tipo, ...)                                                                                 \
    Conversor { PAR(Nome, Tipo), static_cast<int>(std::size({__VA_ARGS__})), 0, Plano({__VA_ARGS__}) }

// Builds the full list of converters that TodasAsTabelasIdaEVolta walks through. A new enumeration
// is covered by adding one entry here, without touching the test.
std::vector<Conversor> Conversores()
{
    // An empty text in a plain list is a real row: for ECFModRef it reads as ordinal 0 with ok =
    // true, whereas unknown text gives the same ordinal with ok = false. The entries written out
    // by hand cover the irregular cases. In CSTIcms both "10" (ordinal 1) and "10part" (ordinal
    // 14) are written as "10". In CSOSNIcms ordinal 0 is written as "0", which does not read back,
    // hence the false. SituacaoDFe and Modal pass {} for paraTexto because they are only read.
    std::vector<Conversor> c = {
        PLANO(TipoEmissao, TpcnTipoEmissao, "1", "2", "3", "4", "5", "6", "7", "8", "9"),
        PLANO(TipoAmbiente, TpcnTipoAmbiente, "1", "2"),
        PLANO(ProcessoEmissao, TpcnProcessoEmissao, "0", "1", "2", "3"),
        PLANO(TipoImpressao, TpcnTipoImpressao, "0", "1", "2", "3", "4", "5"),
        PLANO(IndicadorPagamento, TpcnIndicadorPagamento, "0", "1", "2", ""),
        PLANO(TipoNFe, TpcnTipoNFe, "0", "1"),
        PLANO(DestinoOperacao, TpcnDestinoOperacao, "1", "2", "3"),
        PLANO(ConsumidorFinal, TpcnConsumidorFinal, "0", "1"),
        PLANO(PresencaComprador, TpcnPresencaComprador, "0", "1", "2", "3", "4", "5", "9"),
        PLANO(ECFModRef, TpcnECFModRef, "", "2B", "2C", "2D"),
        PLANO(IndIEDest, TpcnindIEDest, "1", "2", "9"),
        PLANO(OrigemMercadoria, TpcnOrigemMercadoria, "0", "1", "2", "3", "4", "5", "6", "7", "8"),
        PLANO(DeterminacaoBaseIcms, TpcnDeterminacaoBaseIcms, "0", "1", "2", "3", ""),
        PLANO(DeterminacaoBaseIcmsST, TpcnDeterminacaoBaseIcmsST, "0", "1", "2", "3", "4", "5", "6"),
        PLANO(MotivoDesoneracaoICMS, TpcnMotivoDesoneracaoICMS, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
              "11", "12", "16", "90"),
        PLANO(CstIpi, TpcnCstIpi, "00", "49", "50", "99", "01", "02", "03", "04", "05", "51", "52", "53", "54",
              "55"),
        PLANO(CstPis, TpcnCstPis, "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52",
              "53", "54", "55", "56", "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74",
              "75", "98", "99"),
        PLANO(CstCofins, TpcnCstCofins, "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51",
              "52", "53", "54", "55", "56", "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73",
              "74", "75", "98", "99"),
        PLANO(IndSomaPISST, TIndSomaPISST, "", "0", "1"),
        PLANO(IndSomaCOFINSST, TIndSomaCOFINSST, "", "0", "1"),
        PLANO(ISSQNcSitTrib, TpcnISSQNcSitTrib, "", "N", "R", "S", "I"),
        PLANO(IndISS, TpcnindISS, "1", "2", "3", "4", "5", "6", "7"),
        PLANO(IndIncentivo, TpcnindIncentivo, "1", "2"),
        PLANO(TipoViaTransp, TpcnTipoViaTransp, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
              "13"),
        PLANO(TipoIntermedio, TpcnTipoIntermedio, "1", "2", "3"),
        PLANO(TpIntegra, TtpIntegra, "", "1", "2"),
        PLANO(TipoAutor, TpcnTipoAutor, "1", "2", "3", "5", "6", "9"),
        PLANO(IndOperacao, TpcnIndOperacao, "1", "2", "3"),
        PLANO(IndicadorProcesso, TpcnIndicadorProcesso, "0", "1", "2", "3", "9"),
        PLANO(FormaPagamento, TpcnFormaPagamento, "01", "02", "03", "04", "05", "10", "11", "12", "13", "14",
              "15", "16", "17", "18", "19", "90", "98", "99"),
        PLANO(BandeiraCartao, TpcnBandeiraCartao, "01", "02", "03", "04", "05", "06", "07", "08", "09", "10",
              "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26",
              "27", "99"),
        // Tables whose order or texts depart from the declaration.
        Conversor{PAR(CRT, TpcnCRT), 3, 2,
                  {{"1", 0, "1"}, {"2", 1, "2"}, {"3", 2, "3"}, {"", 2, "3"}}},
        Conversor{PAR(RegTribISSQN, TpcnRegTribISSQN), 7, 6,
                  {{"1", 0, "1"}, {"2", 1, "2"}, {"3", 2, "3"}, {"4", 3, "4"}, {"5", 4, "5"}, {"6", 5, "6"},
                   {"0", 6, "0"}}},
        Conversor{PAR(IndicadorTotal, TpcnIndicadorTotal), 2, 1, {{"1", 0, "1"}, {"0", 1, "0"}}},
        Conversor{PAR(CSTIcms, TpcnCSTIcms), 21, 17,
                  {{"00", 0, "00"}, {"10", 1, "10"}, {"20", 2, "20"}, {"30", 3, "30"}, {"40", 4, "40"},
                   {"41", 5, "41"}, {"45", 6, "45"}, {"50", 7, "50"}, {"51", 8, "51"}, {"60", 9, "60"},
                   {"70", 10, "70"}, {"80", 11, "80"}, {"81", 12, "81"}, {"90", 13, "90"},
                   {"10part", 14, "10"}, {"90part", 15, "90"}, {"41rep", 16, "41"}, {"", 17, ""},
                   {"91", 18, "90"}, {"SN", 19, "SN"}, {"60rep", 20, "60"}}},
        Conversor{PAR(CSOSNIcms, TpcnCSOSNIcms), 11, 0,
                  {{"", 0, "0", false}, {"101", 1, "101"}, {"102", 2, "102"}, {"103", 3, "103"}, {"201", 4, "201"},
                   {"202", 5, "202"}, {"203", 6, "203"}, {"300", 7, "300"}, {"400", 8, "400"},
                   {"500", 9, "500"}, {"900", 10, "900"}}},
        Conversor{"SituacaoDFe", DE_TEXTO(SituacaoDFe, TSituacaoDFe), {}, 4, 0, Plano({"1", "2", "3", "4"})},
        Conversor{"Modal", DE_TEXTO(Modal, TpcteModal), {}, 6, 0,
                  Plano({"01", "02", "03", "04", "05", "06"})},
    };
    return c;
}

TEST(TabelasConversao, TodasAsTabelasIdaEVolta)
{
    for (const Conversor &conv : Conversores()) {
        // Adds the converter's name to the failure messages below, which would otherwise show only
        // ordinals and texts from a shared loop.
        SCOPED_TRACE(conv.nome);
        // One flag per enumeration value, set as rows are visited. It catches a value that was
        // counted in numValores but has no row.
        std::vector<bool> coberto(static_cast<std::size_t>(conv.numValores), false);
        for (const Linha &l : conv.linhas) {
            SCOPED_TRACE(l.lido.toStdString());
            // For "10part" this tries "10part" and "10PART"; for texts made of digits the three
            // variants are the same.
            for (const QString &variante : {l.lido, l.lido.toLower(), l.lido.toUpper()}) {
                // Starts at false so that the expectation passes only if the converter sets the
                // flag itself.
                bool ok = false;
                EXPECT_EQ(conv.deTexto(ok, variante), l.ordinal);
                EXPECT_TRUE(ok);
            }
            // An empty std::function converts to false, which skips the writing half for the
            // read-only enumerations.
            if (conv.paraTexto) {
                const QString escrito = conv.paraTexto(l.ordinal);
                EXPECT_EQ(escrito, l.escrito);
                // The written text reads back as a value written the same way.
                bool ok = false;
                // Compares the texts and not the ordinals, because several values can share one
                // written text. Ordinal 14 of CSTIcms writes "10", which reads back as ordinal 1,
                // and ordinal 1 again writes "10".
                const int relido = conv.deTexto(ok, escrito);
                EXPECT_EQ(ok, l.escritoRelido);
                if (l.escritoRelido)
                    EXPECT_EQ(conv.paraTexto(relido), escrito);
            }
            // An ASSERT, not an EXPECT, because the next line uses the ordinal as an index into
            // coberto. A row beyond numValores ends the test here.
            ASSERT_LT(l.ordinal, conv.numValores);
            coberto[static_cast<std::size_t>(l.ordinal)] = true;
        }
        for (int v = 0; v < conv.numValores; ++v)
            EXPECT_TRUE(coberto[static_cast<std::size_t>(v)]) << "valor sem linha: " << v;

        // None of these is a text in the tables. " 1" and "1 " show that blanks are not trimmed,
        // and "100" that a matching beginning is not enough. The flag starts at true so that a
        // converter which leaves it untouched fails.
        for (const char *estranho : {"zz", " 1", "1 ", "100"}) {
            bool ok = true;
            EXPECT_EQ(conv.deTexto(ok, QString::fromLatin1(estranho)), conv.ordinalDesconhecido) << estranho;
            EXPECT_FALSE(ok) << estranho;
        }
    }
}

TEST(TabelasConversao, CasosDaIdentificacao)
{
    bool ok = false;
    EXPECT_EQ(TextoParaTipoEmissao(ok, QStringLiteral("9")), TpcnTipoEmissao::teOffLine);
    EXPECT_TRUE(ok);
    // The neighbours just outside the range "1" to "9". The result equals that of a valid "1", so
    // ok is the only way to tell them apart.
    for (const char *t : {"0", "10"}) {
        EXPECT_EQ(TextoParaTipoEmissao(ok, QString::fromLatin1(t)), TpcnTipoEmissao::teNormal);
        EXPECT_FALSE(ok);
    }
    // A null QString compares equal to an empty one, so it matches the empty row of this table and
    // counts as a valid reading.
    EXPECT_EQ(TextoParaIndicadorPagamento(ok, QString()), TpcnIndicadorPagamento::ipNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextoParaECFModRef(ok, QStringLiteral("2b")), TpcnECFModRef::ECFModRef2B);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ECFModRefParaTexto(TpcnECFModRef::ECFModRef2B), QStringLiteral("2B"));
    // "6" and "7" lie in the gap between "5" and "9". They must fail even though ordinal 6 exists,
    // where it stands for "9".
    for (const char *t : {"6", "7"}) {
        EXPECT_EQ(TextoParaPresencaComprador(ok, QString::fromLatin1(t)), TpcnPresencaComprador::pcNao);
        EXPECT_FALSE(ok);
    }
    EXPECT_EQ(CodigoIBGEParaSiglaUF(35), QStringLiteral("SP"));
    EXPECT_EQ(CodigoIBGEParaSiglaUF(53), QStringLiteral("DF"));
    // Codes that belong to no state give an empty text. -35 shows that the sign is not dropped,
    // since 35 is SP.
    for (int c : {0, 90, 91, -35, 99})
        EXPECT_TRUE(CodigoIBGEParaSiglaUF(c).isEmpty()) << c;
}

TEST(TabelasConversao, CodigosIBGEDasUFs)
{
    // The 26 states and the Federal District. The first digit of an IBGE code is the region, so 35
    // (SP) and 33 (RJ) share the 3 of the Southeast.
    const std::pair<int, const char *> ufs[] = {
        {12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"}, {53, "DF"}, {32, "ES"}, {52, "GO"},
        {21, "MA"}, {51, "MT"}, {50, "MS"}, {31, "MG"}, {15, "PA"}, {25, "PB"}, {41, "PR"}, {26, "PE"}, {22, "PI"},
        {33, "RJ"}, {24, "RN"}, {43, "RS"}, {11, "RO"}, {14, "RR"}, {42, "SC"}, {35, "SP"}, {28, "SE"}, {17, "TO"}};
    for (const auto &[codigo, sigla] : ufs)
        EXPECT_EQ(CodigoIBGEParaSiglaUF(codigo), QString::fromLatin1(sigla));
}

TEST(TabelasConversao, CasosDosImpostos)
{
    bool ok = false;
    // Unknown text gives the same value as a valid "3" or an empty text, so a caller that ignores
    // ok cannot notice the error.
    EXPECT_EQ(TextoParaCRT(ok, QStringLiteral("4")), TpcnCRT::crtRegimeNormal);
    EXPECT_FALSE(ok);
    // Mixed case is neither the lower nor the upper variant tried by the table test, so the
    // comparison itself has to ignore case.
    EXPECT_EQ(TextoParaCSTIcms(ok, QStringLiteral("10PaRt")), TpcnCSTIcms::cstPart10);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextoParaCSTIcms(ok, QStringLiteral("sn")), TpcnCSTIcms::cstICMSSN);
    EXPECT_TRUE(ok);
    // cstVazio is also what an empty text reads as, but with ok = true. Here the text is unknown,
    // and ok must be false.
    EXPECT_EQ(TextoParaCSTIcms(ok, QStringLiteral("99")), TpcnCSTIcms::cstVazio);
    EXPECT_FALSE(ok);
    // "0" is what csosnVazio is written as, yet it is not accepted when read; only the empty text
    // reads as csosnVazio successfully.
    EXPECT_EQ(TextoParaCSOSNIcms(ok, QStringLiteral("0")), TpcnCSOSNIcms::csosnVazio);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TextoParaMotivoDesoneracaoICMS(ok, QStringLiteral("13")), TpcnMotivoDesoneracaoICMS::mdiTaxi);
    EXPECT_FALSE(ok);
    // The ordinals of this enumeration do not follow the numeric codes: "00", "49", "50" and "99"
    // are declared first, so ordinal 3 is "99" and "01" is ordinal 4.
    EXPECT_EQ(CstIpiParaTexto(static_cast<TpcnCstIpi>(3)), QStringLiteral("99"));
    EXPECT_EQ(TextoParaISSQNcSitTrib(ok, QStringLiteral("r")), TpcnISSQNcSitTrib::ISSQNcSitTribRETIDA);
}

TEST(TabelasConversao, GrupoDoIcms)
{
    using C = TpcnCSTIcms;
    // Lists the 21 values counted for CSTIcms in Conversores. Several values can share one layout
    // id, as cst40, cst41 and cst50 share "06", and values without an id give an empty text.
    const std::pair<C, const char *> ids[] = {
        {C::cstVazio, ""}, {C::cst00, "02"}, {C::cst10, "03"}, {C::cst20, "04"}, {C::cst30, "05"},
        {C::cst40, "06"}, {C::cst41, "06"}, {C::cst45, ""}, {C::cst50, "06"}, {C::cst51, "07"}, {C::cst60, "08"},
        {C::cst70, "09"}, {C::cst80, "10"}, {C::cst81, "11"}, {C::cst90, "12"}, {C::cstICMSOutraUF, ""},
        {C::cstICMSSN, ""}, {C::cstPart10, "10a"}, {C::cstPart90, "10a"}, {C::cstRep41, "10b"},
        {C::cstRep60, "10b"}};
    for (const auto &[v, id] : ids)
        EXPECT_EQ(CSTIcmsParaIdLayout(v), QString::fromLatin1(id)) << static_cast<int>(v);

    using S = TpcnCSOSNIcms;
    // Each value with its group and layout id. Values that share a group also share the id: 102,
    // 103, 300 and 400 all go to group "102" with id "10d", while 202 and 203 go to "202" with
    // "10f".
    const std::tuple<S, const char *, const char *> grupos[] = {
        {S::csosnVazio, "", ""}, {S::csosn101, "101", "10c"}, {S::csosn102, "102", "10d"},
        {S::csosn103, "102", "10d"}, {S::csosn201, "201", "10e"}, {S::csosn202, "202", "10f"},
        {S::csosn203, "202", "10f"}, {S::csosn300, "102", "10d"}, {S::csosn400, "102", "10d"},
        {S::csosn500, "500", "10g"}, {S::csosn900, "900", "10h"}};
    for (const auto &[v, grupo, id] : grupos) {
        EXPECT_EQ(CSOSNIcmsParaGrupoICMSSN(v), QString::fromLatin1(grupo)) << static_cast<int>(v);
        EXPECT_EQ(CSOSNIcmsParaIdLayout(v), QString::fromLatin1(id)) << static_cast<int>(v);
    }
}

TEST(TabelasConversao, DescricoesDePagamento)
{
    using F = TpcnFormaPagamento;
    // In ordinal order, because the loop below casts the index to the enumeration. The position is
    // not the code: index 5, "Vale Alimentação", belongs to code "10".
    const char *const descricoes[] = {
        "Dinheiro", "Cheque", "Cartão de Crédito", "Cartão de Débito", "Crédito Loja", "Vale Alimentação",
        "Vale Refeição", "Vale Presente", "Vale Combustível", "Duplicata Mercantil", "Boleto Bancário",
        "Deposito Bancário", "Pagamento Instantâneo (PIX)", "Transferência Bancária", "Programa Fidelidade",
        "Sem Pagamento", "Regime Especial NFF", "Outro"};
    // The bound must equal the length of the array above, so a new form of payment needs both
    // changed. Texts with accents are decoded as UTF-8; Latin-1 would garble them.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(FormaPagamentoParaDescricao(static_cast<F>(i), QString()), QString::fromUtf8(descricoes[i]));
    // The second argument counts only for fpOutro. It is ignored for PIX, replaces the text for
    // fpOutro when given, and leaves the fixed "Outro" when empty, as the last round of the loop
    // above shows.
    EXPECT_EQ(FormaPagamentoParaDescricao(F::fpPagamentoInstantaneo, QStringLiteral("outra coisa")),
              QString::fromUtf8("Pagamento Instantâneo (PIX)"));
    EXPECT_EQ(FormaPagamentoParaDescricao(F::fpOutro, QStringLiteral("Permuta")), QStringLiteral("Permuta"));

    const char *const bandeiras[] = {
        "Visa", "MasterCard", "AmericanExpress", "Sorocred", "Diners Club", "Elo", "Hipercard", "Aura", "Cabal",
        "Alelo", "BanesCard", "CalCard", "Credz", "Discover", "GoodCard", "GreenCard", "Hiper", "JcB", "Mais",
        "MaxVan", "Policard", "RedeCompras", "Sodexo", "ValeCard", "Verocheque", "VR", "Ticket", "Outros"};
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(BandeiraCartaoParaDescricao(static_cast<TpcnBandeiraCartao>(i)), QString::fromLatin1(bandeiras[i]));

    const char *const processos[] = {"SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL", "SECEX / RFB", "OUTROS"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(IndicadorProcessoParaDescricao(static_cast<TpcnIndicadorProcesso>(i)),
                  QString::fromUtf8(processos[i]));

    bool ok = true;
    // "28" is one past the last consecutive code "27"; the table then jumps to "99".
    EXPECT_EQ(TextoParaBandeiraCartao(ok, QStringLiteral("28")), TpcnBandeiraCartao::bcVisa);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TextoParaFormaPagamento(ok, QStringLiteral("06")), F::fpDinheiro);
    EXPECT_FALSE(ok);
    // Texts are compared as strings, not as numbers: "1" without its leading zero is not "01",
    // although the fallback happens to be the same value.
    EXPECT_EQ(TextoParaModal(ok, QStringLiteral("1")), TpcteModal::mdRodoviario);
    EXPECT_FALSE(ok);
    // The fallback here is the second declared value, ordinal 1, which a valid "0" also gives.
    EXPECT_EQ(TextoParaIndicadorTotal(ok, QStringLiteral("2")), TpcnIndicadorTotal::itNaoSomaTotalNFe);
    EXPECT_FALSE(ok);
}

} // namespace
