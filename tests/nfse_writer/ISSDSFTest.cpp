// The RPS of the ISSDSF family (DSF, CTA) and of Siat: the fingerprint against digests computed outside
// this code, the phone split, Siat's four differences and the layout's edge cases.

#include "tests/nfse_writer/EscritaTeste.h"

#include "nfse/writer/AssinaturaISSDSF.h"
#include "nfse/writer/NFSeW_ISSDSF.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Fills a complete note, starting from PreencherModelo, so it serves on a bare TNFSe as well as
// inside an ajuste. Changes of a test come after this call, since it sets the series-independent
// fields of the fingerprint anew.
void notaDSF(TNFSe &n)
{
    PreencherModelo(n);
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    // The time is set too, but the fingerprint takes the date alone: 20260304.
    n.DataEmissaoRps = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30));
    n.Servico.Tributacao = TTributacao::ttTributavel;
    // The fingerprint uses the digits of the code: 6201-5/01 becomes 6201501 and fills ten places
    // as 0006201501.
    n.Servico.CodigoCnae = QStringLiteral("6201-5/01");
    n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stNormal;
}

// One row of the fingerprint table: a change applied on top of notaDSF, the text expected before
// hashing and the digest of that text. An empty ajuste leaves the note as notaDSF makes it.
struct CasoAssinatura {
    const char *nome;
    std::function<void(TNFSe &)> ajuste;
    // Compared with toStdString(), which gives UTF-8, so accents appear here as UTF-8 even though
    // the digest is taken in a code page.
    const char *texto;
    // The digest in lower-case hexadecimal, in the same form in which it goes into the Assinatura
    // element.
    const char *sha1;
};

} // namespace

// The widths are 11 for the registration, 5 for the series, 12 for the number, 8 for the date, 2
// for the taxation, 1 for the status, 1 for the withholding, 15 for the net value, 15 for the
// deductions, 10 for the activity code and 14 for the taker's document, 94 in all. Numbers are
// filled with zeros on the left, the series with blanks on the right, and amounts are in cents:
// 100.00 is 000000000010000.
TEST(NFSeWISSDSF, FingerprintOfElevenFieldsAtTheirWidths)
{
    // The net value is the service value less the deductions, without its sign: 100 less 150 gives
    // 5000 cents beside deductions of 15000. Substitution has no letter, so what follows moves one
    // place to the left. The raw value 15000040 has four decimals, 1500.004, and gives the same
    // text and digest as 1500.00. A character outside the code page stays in the text and turns
    // into ? for the digest alone.
    const CasoAssinatura casos[] = {
        {"ordinary", {}, "00000012345A    00000000001520260304T NN000000000010000000000000000000000620150100012345678901",
         "d8553f46255427c29d03311d599ff457e4a902d7"},
        {"cancelled", [](TNFSe &n) {
             // Cancelling changes the status letter from N to C and nothing else; the reason set
             // below does not enter the text.
             n.Status = TnfseStatusRPS::srCancelado;
             n.MotivoCancelamento = QStringLiteral("Erro de digitacao");
         }, "00000012345A    00000000001520260304T CN000000000010000000000000000000000620150100012345678901",
         "6b39d8cff26c1e643fd9af7694f2d55a9db957db"},
        {"withheld", [](TNFSe &n) { n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao; },
         "00000012345A    00000000001520260304T NS000000000010000000000000000000000620150100012345678901",
         "659a695062f801d1e29dc8a3cbe79ab482351350"},
        {"substitution is one character shorter",
         [](TNFSe &n) { n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stSubstituicao; },
         "00000012345A    00000000001520260304T N000000000010000000000000000000000620150100012345678901",
         "083dc7fe396e010e6570dbbd7a3898bde77ab9bd"},
        {"empty series as five blanks", [](TNFSe &n) { n.IdentificacaoRps.Serie.clear(); },
         "00000012345     00000000001520260304T NN000000000010000000000000000000000620150100012345678901",
         "1733999a2971803cfb0ea38982567852bf94ac57"},
        {"series and registration cut", [](TNFSe &n) {
             // Values that are too long are cut at the right: the registration keeps its first 11
             // characters and the series its first 5, ABCDE.
             n.IdentificacaoRps.Serie = QStringLiteral("ABCDEFG");
             n.Prestador.InscricaoMunicipal = QStringLiteral("123456789012345");
         }, "12345678901ABCDE00000000001520260304T NN000000000010000000000000000000000620150100012345678901",
         "8e7f8f4c7ced0abe71365388ed58306f0abfdaeb"},
        {"deductions above the service value", [](TNFSe &n) { n.Servico.Valores.ValorDeducoes = Currency::fromInt(150); },
         "00000012345A    00000000001520260304T NN000000000005000000000000015000000620150100012345678901",
         "b0ee08c06ab3bcb57a7b55451dc1165b99018934"},
        {"1500.00", [](TNFSe &n) { n.Servico.Valores.ValorServicos = Currency::fromInt(1500); },
         "00000012345A    00000000001520260304T NN000000000150000000000000000000000620150100012345678901",
         "82248d9f5b9e97a06ce86c694bfa4bdab9a7a6f9"},
        {"1500.004 rounds to cents", [](TNFSe &n) { n.Servico.Valores.ValorServicos = Currency::fromRaw(15000040); },
         "00000012345A    00000000001520260304T NN000000000150000000000000000000000620150100012345678901",
         "82248d9f5b9e97a06ce86c694bfa4bdab9a7a6f9"},
        {"accented series", [](TNFSe &n) { n.IdentificacaoRps.Serie = QStringLiteral("SÉR"); },
         "00000012345SÉR  00000000001520260304T NN000000000010000000000000000000000620150100012345678901",
         "8ad5a5fa65f62dda4adbd69cd1bcd1c91fbbc96a"},
        {"a character outside the code page counts as ?", [](TNFSe &n) { n.IdentificacaoRps.Serie = QStringLiteral("A\u0100"); },
         "00000012345A\u0100   00000000001520260304T NN000000000010000000000000000000000620150100012345678901",
         "bf7644c03905759cad8130348fc3a9366e3f3e8f"},
    };
    for (const CasoAssinatura &c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh note for each row, so a change made by one case cannot reach the next.
        TNFSe n;
        notaDSF(n);
        if (c.ajuste)
            c.ajuste(n);
        // The text is checked before the digest: when both fail, the text shows which field moved,
        // which a digest cannot tell.
        EXPECT_EQ(TextoAssinaturaISSDSF(n).toStdString(), c.texto);
        EXPECT_EQ(AssinaturaISSDSF(n).toStdString(), c.sha1);
        // The writer must put the same digest into the RPS, so the function and the layout are
        // held together.
        const RpsEscrito r = EscreverModelo(n, TLayOutXML::loISSDSF, P::proIssDSF);
        EXPECT_TRUE(r.xml.contains(QStringLiteral("<Assinatura>%1</Assinatura>").arg(QString::fromLatin1(c.sha1))));
    }
}

// The number is made of the last eight digits, or fewer if there are no more. With ten or eleven
// digits the rest is the area code, so 11955551234 gives 119 and 55551234; with nine or thirteen
// digits the area code stays empty and the extra digits are dropped.
TEST(NFSeWISSDSF, PhoneSplitByDigits)
{
    const struct {
        const char *telefone, *ddd, *numero;
    } casos[] = {
        {"1155551234", "11", "55551234"},   {"(11) 5555-1234", "11", "55551234"}, {"11955551234", "119", "55551234"},
        {"955551234", "", "55551234"},      {"5551234", "", "5551234"},          {"", "", ""},
        {"+55 11 95555-1234", "", "55551234"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.telefone);
        const auto [ddd, numero] = DividirTelefone(QString::fromLatin1(c.telefone));
        EXPECT_EQ(ddd, QString::fromLatin1(c.ddd));
        EXPECT_EQ(numero, QString::fromLatin1(c.numero));
    }
    // The same split seen through the writer: the missing area code is still written, as an empty
    // element ahead of the number.
    const RpsEscrito r = EscreverRps(TLayOutXML::loISSDSF, P::proIssDSF,
                                     [](TNFSe &n) { n.Tomador.Contato.Telefone = QStringLiteral("955551234"); });
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<DDDTomador/><TelefoneTomador>55551234</TelefoneTomador>")))
        << r.xml.toStdString();
}

TEST(NFSeWISSDSF, SiatDiffersInFourRows)
{
    // One note for all four calls, so any difference in the XML comes from the layout or the
    // provider.
    const auto ajuste = [](TNFSe &n) {
        notaDSF(n);
        n.Prestador.RazaoSocial = QStringLiteral("Prestador Cadastro");
        n.Tomador.IdentificacaoTomador.DocTomadorEstrangeiro = QStringLiteral("X-9");
        // Written without the leading zero here; CTA's CodigoServico is expected as 0107, with the
        // zero added and the point removed.
        n.Servico.ItemListaServico = QStringLiteral("1.07");
        auto *item = n.Servico.ItemServico.New();
        item->Descricao = QStringLiteral("Horas");
        item->Quantidade = Currency::fromInt(2);
        item->ValorUnitario = Currency::fromInt(50);
        item->ValorTotal = Currency::fromInt(100);
    };
    const RpsEscrito dsf = EscreverRps(TLayOutXML::loISSDSF, P::proIssDSF, ajuste);
    const RpsEscrito cta = EscreverRps(TLayOutXML::loISSDSF, P::proCTA, ajuste);
    const RpsEscrito siat = EscreverRps(TLayOutXML::loSiat, P::proSiat, ajuste);
    // CTA through the Siat writer still follows Siat's rows.
    const RpsEscrito ctaNoSiat = EscreverRps(TLayOutXML::loSiat, P::proCTA, ajuste);

    EXPECT_TRUE(dsf.xml.contains(QStringLiteral("<RazaoSocialPrestador>Prestador Cadastro</RazaoSocialPrestador>")));
    // The note does carry the provider's name, yet Siat leaves the element empty, and the writing
    // ends with ok false.
    EXPECT_TRUE(siat.xml.contains(QStringLiteral("<RazaoSocialPrestador/>")));
    EXPECT_FALSE(siat.ok);
    EXPECT_TRUE(dsf.xml.contains(QStringLiteral("<DocTomadorEstrangeiro>X-9</DocTomadorEstrangeiro>")));
    // Of the three regular pairings, CTA is the one that leaves the foreign document out.
    EXPECT_FALSE(cta.xml.contains(QStringLiteral("DocTomadorEstrangeiro")));
    EXPECT_TRUE(siat.xml.contains(QStringLiteral("<DocTomadorEstrangeiro>X-9</DocTomadorEstrangeiro>")));
    EXPECT_TRUE(cta.xml.contains(QStringLiteral("<CodigoServico>0107</CodigoServico>")));
    EXPECT_FALSE(dsf.xml.contains(QStringLiteral("CodigoServico")));
    EXPECT_FALSE(ctaNoSiat.xml.contains(QStringLiteral("CodigoServico")));
    // The same price of 50 has two decimals for DSF and four for Siat.
    EXPECT_TRUE(dsf.xml.contains(QStringLiteral("<ValorUnitario>50.00</ValorUnitario>")));
    EXPECT_TRUE(siat.xml.contains(QStringLiteral("<ValorUnitario>50.0000</ValorUnitario>")));
    // The id handed back is the bare number, while the attribute in the XML has rps: in front of
    // it.
    EXPECT_EQ(dsf.id, QStringLiteral("15"));
    EXPECT_TRUE(dsf.xml.startsWith(QStringLiteral("<RPS Id=\"rps:15\"><Assinatura>")));
}

TEST(NFSeWISSDSF, EdgeCasesOfTheLayout)
{
    // No deductions and no items: neither list is written.
    RpsEscrito r = EscreverRps(TLayOutXML::loISSDSF, P::proIssDSF, notaDSF);
    EXPECT_FALSE(r.xml.contains(QStringLiteral("<Deducoes>")));
    EXPECT_FALSE(r.xml.contains(QStringLiteral("<Itens>")));
    EXPECT_FALSE(r.xml.contains(QStringLiteral("MotCancelamento")));
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<SerieRPS>A</SerieRPS>")));
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<SeriePrestacao>99</SeriePrestacao>")));
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<CidadeTomador>7107</CidadeTomador>")));
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<CidadeTomadorDescricao>Sao Paulo/SP</CidadeTomadorDescricao>")));
    // The element has A for a normal note, where the fingerprint has N for the same field; the two
    // codes are not interchangeable.
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<TipoRecolhimento>A</TipoRecolhimento>")));

    // Cancelled without a reason: an empty MotCancelamento and an alert.
    r = EscreverRps(TLayOutXML::loISSDSF, P::proIssDSF, [](TNFSe &n) {
        // notaDSF sets no reason for cancelling, so changing the status is enough to reach this
        // case.
        notaDSF(n);
        n.Status = TnfseStatusRPS::srCancelado;
    });
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<SituacaoRPS>C</SituacaoRPS>")));
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<MotCancelamento/>")));
    EXPECT_FALSE(r.ok);

    // Substitution: an empty TipoRecolhimento with an alert.
    r = EscreverRps(TLayOutXML::loISSDSF, P::proIssDSF, [](TNFSe &n) {
        notaDSF(n);
        // Substitution has no letter in this element, just as it has none in the fingerprint.
        n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stSubstituicao;
    });
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<TipoRecolhimento/>")));
    EXPECT_FALSE(r.ok);

    // Empty series as NF; the model's municipality name wins over the table's.
    r = EscreverRps(TLayOutXML::loISSDSF, P::proIssDSF, [](TNFSe &n) {
        notaDSF(n);
        // The empty series is NF in the element but five blanks in the fingerprint, so the two
        // must not be filled from one shared value.
        n.IdentificacaoRps.Serie.clear();
        n.Tomador.Endereco.xMunicipio = QStringLiteral("Sampa");
    });
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<SerieRPS>NF</SerieRPS>")));
    // A name from the note is written as it stands, without the state that the table's Sao
    // Paulo/SP carries.
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<CidadeTomadorDescricao>Sampa</CidadeTomadorDescricao>")));
}

TEST(NFSeWISSDSF, ReplacedRpsWritesTheReplacedNoteWhenKnown)
{
    // The series of the replaced RPS is not set and is written as NF, like an empty series of the
    // RPS itself. The note's own number 98 and the RPS number 12 go into separate elements.
    RpsEscrito r = EscreverRps(TLayOutXML::loISSDSF, P::proIssDSF, [](TNFSe &n) {
        notaDSF(n);
        n.RpsSubstituido.Numero = QStringLiteral("12");
        n.NfseSubstituida = QStringLiteral("98");
    });
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<SerieRPSSubstituido>NF</SerieRPSSubstituido>"
                                              "<NumeroNFSeSubstituida>98</NumeroNFSeSubstituida>"
                                              "<NumeroRPSSubstituido>12</NumeroRPSSubstituido>")))
        << r.xml.toStdString();
    r = EscreverRps(TLayOutXML::loISSDSF, P::proIssDSF, [](TNFSe &n) {
        notaDSF(n);
        // Without the number of the replaced note, the number of the replaced RPS stands in its
        // element too. At three characters it raises the length alert, and two such alerts are
        // expected; the two-character numbers above are not checked for it.
        n.RpsSubstituido.Numero = QStringLiteral("123");
    });
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<NumeroNFSeSubstituida>123</NumeroNFSeSubstituida>")));
    EXPECT_EQ(r.alertas.filter(QStringLiteral("Tamanho maior que o máximo permitido")).size(), 2);
}

TEST(NFSeWISSDSF, BadMunicipalityCodeIsAnAlertNotAnError)
{
    // Neither text can be read as a number, the empty one included.
    for (const char *codigo : {"", "abc"}) {
        SCOPED_TRACE(codigo);
        // The provider stays the same and the layout alone changes, so both writers are put to the
        // same test.
        for (TLayOutXML layout : {TLayOutXML::loISSDSF, TLayOutXML::loSiat}) {
            // Declared outside the macro, because EXPECT_NO_THROW runs its statement in a block of
            // its own and the result is needed afterwards.
            RpsEscrito r;
            EXPECT_NO_THROW(r = EscreverRps(layout, P::proIssDSF, [codigo](TNFSe &n) {
                notaDSF(n);
                n.Tomador.Endereco.CodigoMunicipio = QString::fromLatin1(codigo);
                n.Servico.CodigoMunicipio = QString::fromLatin1(codigo);
            }));
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.xml.contains(QStringLiteral("<CidadeTomador/>")));
            EXPECT_TRUE(r.xml.contains(QStringLiteral("<MunicipioPrestacao/>")));
            // One alert for the taker's municipality and one for that of the service, matching the
            // two codes set above.
            EXPECT_EQ(r.alertas.filter(QStringLiteral("Código IBGE inválido")).size(), 2);
        }
    }
}
