/*
 * Checks the conversions between the NFS-e enumerations and their text codes, along with the
 * schema, version number and invoice key derived from them. Two table-driven tests carry most of
 * the weight: small adapters turn each typed converter into a function over plain ordinals, so
 * rows for unrelated enumerations share one array and one loop. The first table pins what each
 * reader returns for accepted and refused text; the second writes ordinals and reads them back.
 * The later tests call the converters directly and pin exact texts, which a round trip alone
 * cannot do.
 */
#include "nfse/conversao/ConversaoNFSe.h"
#include "nfse/conversao/OperacoesNFSe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace quelvar::nfse;

namespace {

// A from-code converter seen through ordinals, so one table holds every enumeration.
using Leitor = std::function<int(bool &, const QString &)>;
using Escritor = std::function<QString(int)>;

// E is deduced from the converter's return type, so a table row names just the function. The flag
// travels by reference, so the loop sees exactly what the converter wrote to it.
template <typename E>
Leitor leitor(E (*f)(bool &, const QString &))
{
    return [f](bool &ok, const QString &s) { return static_cast<int>(f(ok, s)); };
}
template <typename E>
Escritor escritor(QString (*f)(E))
{
    // The cast accepts any int without a range check, so the caller must stay within the
    // enumeration's ordinals.
    return [f](int v) { return f(static_cast<E>(v)); };
}
// The ISS readers take the provider as a third argument and so do not fit the template above.
// Capturing it gives each row its own rules: "3" reads as stSubstituicao under proGINFES but is
// refused under proCenti.
Leitor leitorIss(TnfseProvedor p)
{
    return [p](bool &ok, const QString &s) { return static_cast<int>(TextoParaNfseSituacaoTributaria(ok, s, p)); };
}
Escritor escritorIss(TnfseProvedor p)
{
    return [p](int v) { return NfseSituacaoTributariaParaTexto(static_cast<TnfseSituacaoTributaria>(v), p); };
}

// One reading: the text goes through ler, which must return the ordinal in esperado and set its
// flag to ok. For refused text, esperado is the fallback value that the converter hands back.
struct Leitura {
    const char *nome;
    Leitor ler;
    const char *texto;
    int esperado;
    bool ok;
};

// Casts the same way as the adapters, so expected and returned values compare as plain ints.
template <typename E>
int o(E e) { return static_cast<int>(e); }

TEST(ConversaoNFSe, LeituraDeCodigos)
{
    using P = TnfseProvedor;
    // The fallback for refused text differs by converter and must be checked through the flag: "X"
    // as a letter gives snNao, while the empty text as a number gives snSim. Empty text is not
    // refused everywhere, since the withholding reader accepts it as rtPrestador. Blanks are not
    // trimmed (" 1" fails), but lower case is accepted where rows show it, such as "a_vista" and
    // "nfsegerar".
    const Leitura casos[] = {
        {"status com branco", leitor(TextoParaNfseStatusRPS), " 1", o(TnfseStatusRPS::srNormal), false},
        {"status fora da lista", leitor(TextoParaNfseStatusRPS), "9", o(TnfseStatusRPS::srNormal), false},
        {"status cancelado", leitor(TextoParaNfseStatusRPS), "2", o(TnfseStatusRPS::srCancelado), true},
        {"natureza 16 nao existe", leitor(TextoParaNfseNaturezaOperacao), "16", o(TnfseNaturezaOperacao::no0), false},
        {"natureza 17", leitor(TextoParaNfseNaturezaOperacao), "17", o(TnfseNaturezaOperacao::no17), true},
        {"natureza 991", leitor(TextoParaNfseNaturezaOperacao), "991", o(TnfseNaturezaOperacao::no991), true},
        {"letra minuscula", leitor(LetraParaNfseSimNao), "s", o(TnfseSimNao::snSim), true},
        {"letra desconhecida", leitor(LetraParaNfseSimNao), "X", o(TnfseSimNao::snNao), false},
        {"sim/nao desconhecido", leitor(TextoParaNfseSimNao), "", o(TnfseSimNao::snSim), false},
        {"condicao minuscula", leitor(TextoParaNfseCondicaoPagamento), "a_vista", o(TnfseCondicaoPagamento::cpAVista), true},
        {"tipo RPS zero", leitor(TextoParaNfseTipoRPS), "0", o(TnfseTipoRPS::trNone), true},
        {"responsavel vazio", leitor(TextoParaNfseResponsavelRetencao), "", o(TnfseResponsavelRetencao::rtPrestador), true},
        {"responsavel 3", leitor(TextoParaNfseResponsavelRetencao), "3", o(TnfseResponsavelRetencao::ptTomador), false},
        {"exigibilidade vazia", leitor(TextoParaNfseExigibilidadeISS), "", o(TnfseExigibilidadeISS::exiExigivel), false},
        {"regime 14", leitor(TextoParaNfseRegimeEspecialTributacao), "14", o(TnfseRegimeEspecialTributacao::retOutros), true},
        {"tributacao RPS desconhecida", leitor(TextoParaNfseTTributacaoRPS), "Z", o(TnfseTTributacaoRPS::ttTribnoMun), false},
        {"operacao desconhecida", leitor(TextoParaNfseOperacao), "Z", o(TOperacao::toSemDeducao), false},
        {"tributacao minuscula", leitor(TextoParaNfseTributacao), "m", o(TTributacao::ttMEI), true},
        {"unidade vazia", leitor(TextoParaNfseUnidade), "", o(TUnidade::tuHora), false},
        {"lote 4", leitor(TextoParaNfseSituacaoLote), "4", o(TnfseSituacaoLote::slProcessadoComSucesso), true},
        {"lote vazio", leitor(TextoParaNfseSituacaoLote), "", o(TnfseSituacaoLote::slNaoRecebido), false},
        {"versao 2.0", leitor(TextoParaVersaoNFSe), "2.0", o(TVersaoNFSe::ve100), false},
        {"versao 1.10", leitor(TextoParaVersaoNFSe), "1.10", o(TVersaoNFSe::ve110), true},
        {"servico minusculo", leitor(ServicoParaLayOutNFSe), "nfsegerar", o(TLayOutNFSe::LayNfseGerar), true},
        {"servico da URL", leitor(ServicoParaLayOutNFSe), "NfseConsultaURL", o(TLayOutNFSe::LayNfseRecepcaoLote), false},
        {"ISS comum desconhecido", leitorIss(P::proNenhum), "0", o(TnfseSituacaoTributaria::stRetencao), false},
        {"ISS comum 3", leitorIss(P::proGINFES), "3", o(TnfseSituacaoTributaria::stSubstituicao), true},
        {"ISS Adm 1", leitorIss(P::proAdm), "1", o(TnfseSituacaoTributaria::stRetencao), true},
        {"ISS Adm 0", leitorIss(P::proAdm), "0", o(TnfseSituacaoTributaria::stNormal), true},
        {"ISS Adm 2", leitorIss(P::proAdm), "2", o(TnfseSituacaoTributaria::stNormal), false},
        {"ISS Centi 2", leitorIss(P::proCenti), "2", o(TnfseSituacaoTributaria::stSubstituicao), true},
        {"ISS Centi 3", leitorIss(P::proCenti), "3", o(TnfseSituacaoTributaria::stNormal), false},
    };
    for (const Leitura &c : casos) {
        // The flag starts as the opposite of the expected one, so a converter that never writes to
        // it fails the row.
        bool ok = !c.ok;
        EXPECT_EQ(c.ler(ok, QString::fromUtf8(c.texto)), c.esperado) << c.nome;
        EXPECT_EQ(ok, c.ok) << c.nome;
    }
}

// A writer and its reader, tried together on ordinals 0 to quantidade - 1. The count is given by
// hand, so a value appended to an enumeration goes untested until its row is raised.
struct Par {
    const char *nome;
    Escritor escrever;
    Leitor ler;
    int quantidade;
    std::vector<int> semCodigo; // values written as the empty text or as another value's code
};

TEST(ConversaoNFSe, CadaValorVoltaPeloSeuCodigo)
{
    using P = TnfseProvedor;
    // The 95 in the natureza row covers ordinals 0 to 94. The three ISS rows walk the same
    // enumeration under different providers, and proAdm alone needs an exception: it writes
    // stSubstituicao as "0", which reads back as stNormal.
    const Par pares[] = {
        {"status", escritor(NfseStatusRPSParaTexto), leitor(TextoParaNfseStatusRPS), 2, {}},
        {"natureza", escritor(NfseNaturezaOperacaoParaTexto), leitor(TextoParaNfseNaturezaOperacao), 95, {}},
        {"exigibilidade", escritor(NfseExigibilidadeISSParaTexto), leitor(TextoParaNfseExigibilidadeISS), 8, {}},
        {"regime", escritor(NfseRegimeEspecialTributacaoParaTexto), leitor(TextoParaNfseRegimeEspecialTributacao), 15, {}},
        {"sim/nao", escritor(NfseSimNaoParaTexto), leitor(TextoParaNfseSimNao), 2, {}},
        {"letra", escritor(NfseSimNaoParaLetra), leitor(LetraParaNfseSimNao), 2, {}},
        {"tipo RPS", escritor(NfseTipoRPSParaTexto), leitor(TextoParaNfseTipoRPS), 4, {}},
        {"condicao", escritor(NfseCondicaoPagamentoParaTexto), leitor(TextoParaNfseCondicaoPagamento), 5, {}},
        {"responsavel", escritor(NfseResponsavelRetencaoParaTexto), leitor(TextoParaNfseResponsavelRetencao), 3,
         {o(TnfseResponsavelRetencao::rtIntermediario)}},
        {"tributacao RPS", escritor(NfseTTributacaoRPSParaTexto), leitor(TextoParaNfseTTributacaoRPS), 9, {}},
        {"operacao", escritor(NfseOperacaoParaTexto), leitor(TextoParaNfseOperacao), 5, {}},
        {"tributacao", escritor(NfseTributacaoParaTexto), leitor(TextoParaNfseTributacao), 9, {}},
        {"unidade", escritor(NfseUnidadeParaTexto), leitor(TextoParaNfseUnidade), 2, {}},
        {"versao", escritor(VersaoNFSeParaTexto), leitor(TextoParaVersaoNFSe), 3, {}},
        {"servico", escritor(LayOutNFSeParaServico), leitor(ServicoParaLayOutNFSe), 12,
         {o(TLayOutNFSe::LayNfseConsultaURL)}},
        {"ISS comum", escritorIss(P::proGINFES), leitorIss(P::proGINFES), 3, {}},
        {"ISS Adm", escritorIss(P::proAdm), leitorIss(P::proAdm), 3, {o(TnfseSituacaoTributaria::stSubstituicao)}},
        {"ISS Centi", escritorIss(P::proCenti), leitorIss(P::proCenti), 3, {}},
    };
    for (const Par &par : pares) {
        for (int v = 0; v < par.quantidade; ++v) {
            const QString codigo = par.escrever(v);
            bool ok = false;
            const int lido = par.ler(ok, codigo);
            // A listed value must fail to come back, so giving it a code of its own breaks the
            // test until it leaves the list. The flag is not checked here because the reading may
            // well be accepted, as "0" is under proAdm.
            if (std::find(par.semCodigo.begin(), par.semCodigo.end(), v) != par.semCodigo.end()) {
                EXPECT_NE(lido, v) << par.nome << " " << v;
                continue;
            }
            // Needed besides the next two checks: the withholding reader accepts empty text as
            // rtPrestador, so a writer that returned nothing for that value would still
            // round-trip.
            EXPECT_FALSE(codigo.isEmpty()) << par.nome << " " << v;
            EXPECT_TRUE(ok) << par.nome << " " << v;
            EXPECT_EQ(lido, v) << par.nome << " " << v << " " << codigo.toStdString();
        }
    }
    // The loop proves only that this value does not return; this line pins the code it shares with
    // stNormal.
    EXPECT_EQ(escritorIss(P::proAdm)(o(TnfseSituacaoTributaria::stSubstituicao)), "0");
}

TEST(ConversaoNFSe, CodigosSomenteDeEscrita)
{
    // Exact texts are pinned because a round trip would still pass if writer and reader swapped
    // two codes alike. The payment condition has two written forms: the word that its reader takes
    // back, and a separate number.
    EXPECT_EQ(NfseCondicaoPagamentoParaTexto(TnfseCondicaoPagamento::cpCartaoCredito), "CARTAO_CREDITO");
    EXPECT_EQ(NfseCondicaoPagamentoParaCodigo(TnfseCondicaoPagamento::cpCartaoCredito), "5");
    EXPECT_EQ(NfseCondicaoPagamentoParaCodigo(TnfseCondicaoPagamento::cpCartaoDebito), "4");
    EXPECT_EQ(NfseCondicaoPagamentoParaCodigo(TnfseCondicaoPagamento::cpAPrazo), "3");
    EXPECT_EQ(NfseTipoRPSParaTexto(TnfseTipoRPS::trNone), "0");
    EXPECT_EQ(NfseRegimeEspecialTributacaoParaTexto(TnfseRegimeEspecialTributacao::retOutros), "14");
    EXPECT_EQ(NfseExigibilidadeISSParaTexto(TnfseExigibilidadeISS::exiISSFixo), "8");
    EXPECT_EQ(NfseNaturezaOperacaoParaTexto(TnfseNaturezaOperacao::no52), "52");
    EXPECT_EQ(NfseTEmissaoParaTexto(TnfseTEmissao::teContigenciaNFSe), "C");
    EXPECT_EQ(NfseTEmpreitadaGlobalParaTexto(TnfseTEmpreitadaGlobal::EgOutros), "2");
    EXPECT_EQ(NfseFreteParaTexto(TnfseFrete::tfTomador), "1");
    EXPECT_EQ(NfseCanhotoParaTexto(TnfseCanhoto::tcRodape), "2");
    // The value for none is written as empty text, whereas frmFixoMensal below keeps its leading
    // zero as "07".
    EXPECT_EQ(NfseRegRecParaTexto(TnfseRegRec::regNenhum), "");
    EXPECT_EQ(NfseRegRecParaTexto(TnfseRegRec::regMEI), "12");
    EXPECT_EQ(NfseFrmRecParaTexto(TnfseFrmRec::frmNenhum), "");
    EXPECT_EQ(NfseFrmRecParaTexto(TnfseFrmRec::frmFixoMensal), "07");
    // Ordinals 1 to 9 need only have some text, and the next loop asks the same of 1 to 7. Both
    // bounds are literals and have to be moved by hand if the enumerations grow.
    for (int v = 1; v < 10; ++v)
        EXPECT_FALSE(NfseRegRecParaTexto(static_cast<TnfseRegRec>(v)).isEmpty()) << v;
    for (int v = 1; v < 8; ++v)
        EXPECT_FALSE(NfseFrmRecParaTexto(static_cast<TnfseFrmRec>(v)).isEmpty()) << v;
}

TEST(ConversaoNFSe, OperacoesEsquemasEVersoes)
{
    using LN = TLayOutNFSe;
    // Different operations may share one schema, so the operation cannot be recovered from the
    // schema.
    EXPECT_EQ(LayOutNFSeParaSchema(LN::LayNfseGerar), TSchemaNFSe::schNFSe);
    EXPECT_EQ(LayOutNFSeParaSchema(LN::LayNfseRecepcaoLoteSincrono), TSchemaNFSe::schNFSe);
    // The URL query has no schema, description or service name of its own: it gets schErro and two
    // empty texts. That is why the round-trip table lists it as an exception.
    EXPECT_EQ(LayOutNFSeParaSchema(LN::LayNfseConsultaURL), TSchemaNFSe::schErro);
    EXPECT_EQ(SchemaNFSeParaTexto(LayOutNFSeParaSchema(LN::LayNfseConsultaURL)), "Erro");
    EXPECT_EQ(SchemaNFSeParaTexto(TSchemaNFSe::schFecharSessao), "FecharSessao");
    EXPECT_EQ(LayOutNFSeParaDescricao(LN::LayNfseRecepcaoLoteSincrono), "Enviar Lote - Síncrono");
    EXPECT_EQ(LayOutNFSeParaDescricao(LN::LayNfseConsultaURL), "");
    EXPECT_EQ(LayOutNFSeParaServico(LN::LayNfseConsultaURL), "");
    EXPECT_DOUBLE_EQ(VersaoNFSeParaNumero(TVersaoNFSe::ve110), 1.1);
    // Ordinal 7 lies beyond the three versions walked in the round-trip table, and the answer must
    // be 0.0.
    EXPECT_DOUBLE_EQ(VersaoNFSeParaNumero(static_cast<TVersaoNFSe>(7)), 0.0);
}

TEST(ConversaoNFSe, ChaveDaNFSe)
{
    const QString cnpj = QStringLiteral("11222333000181");
    const QDateTime marco(QDate(2021, 3, 15), QTime(10, 0));
    // The key joins the first argument, the year and month as yyMM, the CNPJ, the fourth part 56
    // and the number padded to 15 digits. March 2021 gives "2103"; the day and the time leave no
    // trace.
    const QString chave = GerarChaveNFSe(28, cnpj, 56, 123, marco);
    EXPECT_EQ(chave, "28" "2103" "11222333000181" "56" "000000000000123");
    // The widths add up as 2 + 4 + 14 + 2 + 15 = 37.
    EXPECT_EQ(chave.size(), 37);
    // A one-digit first argument is padded to "05", which keeps the later parts at their fixed
    // positions.
    EXPECT_TRUE(GerarChaveNFSe(5, cnpj, 56, 123, marco).startsWith("05"));
}

} // namespace
