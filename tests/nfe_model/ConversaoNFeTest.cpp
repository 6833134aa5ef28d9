/*
 * Checks the conversions between NF-e enum values and their texts, numbers and printed
 * descriptions. Parsing functions report success through an ok flag and return a usable enum value
 * even on failure, so the tests look at both. The description functions have no flag and show an
 * unknown code in the text they return.
 */
#include "nfe/model/ConversaoNFe.h"

#include <gtest/gtest.h>

TEST(ConversaoNFe, ModeloEFrete)
{
    bool ok = false;
    EXPECT_EQ(TextoParaModeloDF(ok, QStringLiteral("65")), TpcnModeloDF::moNFCe);
    EXPECT_TRUE(ok);
    // An unknown model falls back to moNFe, which is also a genuine result; only ok tells the two
    // apart.
    EXPECT_EQ(TextoParaModeloDF(ok, QStringLiteral("57")), TpcnModeloDF::moNFe);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TextoParaModalidadeFrete(ok, QStringLiteral("9")), TpcnModalidadeFrete::mfSemFrete);
    EXPECT_TRUE(ok);
    // Same rule: 5 gives the first-looking choice mfContaEmitente with ok false.
    EXPECT_EQ(TextoParaModalidadeFrete(ok, QStringLiteral("5")), TpcnModalidadeFrete::mfContaEmitente);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ModeloDFParaPrefixo(TpcnModeloDF::moNFCe), QStringLiteral("NFCe"));
    EXPECT_EQ(ModeloDFParaPrefixo(TpcnModeloDF::moNFe), QStringLiteral("NFe"));
}

TEST(ConversaoNFe, TextoVazioEhUmaLinha)
{
    bool ok = false;
    // Empty text is a known entry in these two tables, so ok is true and not the failure seen
    // above.
    EXPECT_EQ(TextoParaIndEscala(ok, QString()), TpcnIndEscala::ieNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextoParaIndIntermed(ok, QString()), TindIntermed::iiSemOperacao);
    EXPECT_TRUE(ok);
    EXPECT_EQ(IndIntermedParaTexto(TindIntermed::iiOperacaoComIntermediador), QStringLiteral("1"));
}

TEST(ConversaoNFe, Versoes)
{
    struct Caso {
        double numero;
        // A number between versions goes to the one below: 3.05 gives ve300 and 4.01 gives ve400.
        // 1.0 is raised to ve200, and ok stays true for it too.
        TpcnVersaoDF versao;
    } casos[] = {{3.05, TpcnVersaoDF::ve300}, {1.0, TpcnVersaoDF::ve200}, {4.01, TpcnVersaoDF::ve400},
                 {3.1, TpcnVersaoDF::ve310}, {2.0, TpcnVersaoDF::ve200}};
    for (const Caso &c : casos) {
        bool ok = false;
        EXPECT_EQ(NumeroParaVersaoDF(ok, c.numero), c.versao) << c.numero;
        EXPECT_TRUE(ok);
    }
    // The text keeps two decimals, 3.10, while the number is 3.1.
    EXPECT_EQ(VersaoDFParaTexto(TpcnVersaoDF::ve310), QStringLiteral("3.10"));
    EXPECT_DOUBLE_EQ(VersaoDFParaNumero(TpcnVersaoDF::ve310), 3.1);
}

TEST(ConversaoNFe, ServicosESchemas)
{
    bool ok = false;
    EXPECT_EQ(ServicoParaLayOut(ok, QStringLiteral("recepcaoevento")), TLayOut::LayNFeEventoAN);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ServicoParaLayOut(ok, QStringLiteral("xyz")), TLayOut::LayNfeRecepcao);
    EXPECT_FALSE(ok);
    EXPECT_EQ(SchemaNFeParaTexto(LayOutParaSchema(TLayOut::LayNfeStatusServico)), QStringLiteral("consStatServ"));
    EXPECT_EQ(SchemaNFeParaTexto(TSchemaNFe::schNfe), QStringLiteral("Nfe"));
    // A schema that stands for no single event gives empty text; the cancellation one gives its
    // event code behind an e.
    EXPECT_EQ(SchemaEventoParaTexto(TSchemaNFe::schenvEvento), QString());
    EXPECT_EQ(SchemaEventoParaTexto(TSchemaNFe::schcancNFe), QStringLiteral("e110111"));
    EXPECT_EQ(LayOutParaServico(TLayOut::LayNfeConsulta), QStringLiteral("NfeConsultaProtocolo"));
}

TEST(ConversaoNFe, Eventos)
{
    bool ok = false;
    EXPECT_EQ(TextoParaTipoEvento(ok, QStringLiteral("110111")), TpcnTpEvento::teCancelamento);
    EXPECT_TRUE(ok);
    // The input is not trimmed: one trailing space is enough to make the code unknown.
    EXPECT_EQ(TextoParaTipoEvento(ok, QStringLiteral("110111 ")), TpcnTpEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
    ok = false;
    EXPECT_EQ(TextoParaTipoEventoDoDFe(ok, QStringLiteral("110110"), QStringLiteral("nfe")), TpcnTpEvento::teCCe);
}

TEST(ConversaoNFe, DescricoesDoDanfe)
{
    // The wording for the same freight code depends on the layout version.
    EXPECT_EQ(DescricaoModalidadeFrete(TpcnModalidadeFrete::mfContaDestinatario, TpcnVersaoDF::ve310),
              QStringLiteral("1 - DEST/REM"));
    EXPECT_EQ(DescricaoModalidadeFrete(TpcnModalidadeFrete::mfContaDestinatario, TpcnVersaoDF::ve400),
              QStringLiteral("1 - DESTINATARIO"));
    EXPECT_EQ(DescricaoCorVeiculo(QStringLiteral("1")), QStringLiteral("01-AMARELO"));
    EXPECT_EQ(DescricaoCorVeiculo(QStringLiteral("01")), QStringLiteral("01-AMARELO"));
    // Unknown codes are put directly before the label without a separator; the VIN case below
    // returns the label alone.
    EXPECT_EQ(DescricaoCorVeiculo(QStringLiteral("X")), QStringLiteral("XNÃO DEFINIDA"));
    EXPECT_EQ(DescricaoRestricaoVeiculo(5), QStringLiteral("5NÃO DEFINIDO"));
    EXPECT_EQ(DescricaoTipoVeiculo(26), QStringLiteral("26-MOTOR-CASA"));
    EXPECT_EQ(DescricaoCombustivelVeiculo(QStringLiteral("18")), QStringLiteral("18-GASOLINA/ELÉTRICO"));
    EXPECT_EQ(DescricaoVINVeiculo(QStringLiteral("r")), QStringLiteral("NÃO DEFINIDA"));
}
