/*
 * Tests TNFeW on whole notes: access key, QR code, signature, protocol, escaping, the older
 * layout, limits and options. A test shapes a note from NotaBase, runs GerarXml and then reads the
 * XML, the alerts, or the fields the writer stores back into the note, such as infNFe.ID, cNF and
 * cDV. Because of that write-back the order of calls matters: the key left by one run is input to
 * the next, and several tests edit the note between runs of a single writer to see whether the key
 * is kept or replaced.
 */
#include "ApoioNFe.h"

#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/FusoHorario.h"
#include "nfe/writer/NFeW.h"

#include <functional>

#include <gtest/gtest.h>

using namespace apoio;

namespace {
// Joins the alerts into one text, so a test can search them all at once or print them when it
// fails.
QString alertas(TNFeW &w) { return w.Gerador().ListaDeAlertas.join(QLatin1Char('\n')); }

class NFeWTest : public ::testing::Test {
protected:
    // Several tests spell out the "-03:00" offset in the dates they expect, so the mode is set
    // again before each of them.
    void SetUp() override { ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN); }
};
} // namespace

TEST_F(NFeWTest, NotaBaseValidaNoSchema)
{
    for (int modelo : {55, 65}) {
        auto nfe = NotaBase(modelo);
        AssinaturaFicticia(*nfe);
        TNFeW w(*nfe);
        EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        const QString xml = w.Gerador().ArquivoFormatoXML;
        EXPECT_EQ(ValidarSchema(xml), QString()) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<dhEmi>2023-06-07T10:15:00-03:00</dhEmi>")));
        // The text begins at the root element, since an XML declaration is not allowed inside
        // another document and the note may later be wrapped with its protocol.
        EXPECT_FALSE(xml.startsWith(QStringLiteral("<?xml")));
    }
}

TEST_F(NFeWTest, NFCeSemDestinatarioNaoTemDest)
{
    auto nfe = NotaBase(65);
    TNFeW w(*nfe);
    w.GerarXml();
    EXPECT_FALSE(w.Gerador().ArquivoFormatoXML.contains(QStringLiteral("<dest>")));
    // The same note without a recipient, turned into model 55, must have a dest group: the empty
    // CNPJ is written as fourteen zeros and an alert reports the lack of a value.
    nfe->Ide.modelo = 55;
    w.GerarXml();
    EXPECT_TRUE(w.Gerador().ArquivoFormatoXML.contains(QStringLiteral("<dest><CNPJ>00000000000000</CNPJ>")));
    EXPECT_TRUE(alertas(w).contains(QStringLiteral("Nenhum valor informado")));
}

TEST_F(NFeWTest, ChaveExistenteEhMantidaEnquantoConcordaComANota)
{
    auto nfe = NotaBase();
    TNFeW w(*nfe);
    w.GerarXml();
    const QString primeira = nfe->infNFe.ID;
    // mid(3) drops the "NFe" prefix of the Id and leaves the 44 digits of the key.
    ASSERT_TRUE(ChaveAcessoValida(primeira.mid(3)));
    // Regenerated unchanged, or with the code cleared, the note keeps its key.
    w.GerarXml();
    EXPECT_EQ(nfe->infNFe.ID, primeira);
    // Zero means that no code is given. As the note already has a valid key, the code is read back
    // from it, not drawn anew, which the check on cNF below confirms.
    nfe->Ide.cNF = 0;
    w.GerarXml();
    EXPECT_EQ(nfe->infNFe.ID, primeira);
    EXPECT_EQ(w.ChaveNFe(), primeira.mid(3));
    EXPECT_EQ(nfe->Ide.cNF, CodigoNumericoDaChave(primeira.mid(3)));
    EXPECT_TRUE(w.Gerador().ArquivoFormatoXML.contains(QStringLiteral("Id=\"") + primeira + QLatin1Char('"')));

    // Any field the key states that changed gives a new key that states it.
    const struct {
        const char *campo;
        std::function<void(TNFe &)> mudar;
        // Position and length of the changed field within the 44 digits, counted from zero. For
        // nNF = 4321, the nine digits from position 25 must read "000004321".
        int inicio, tamanho;
        // Null where the expected text depends on the note's own date; the loop then works it out
        // from dEmi.
        const char *esperado;
    } casos[] = {
        {"nNF", [](TNFe &n) { n.Ide.nNF = 4321; }, 25, 9, "000004321"},
        {"serie", [](TNFe &n) { n.Ide.serie = 7; }, 22, 3, "007"},
        {"tpEmis", [](TNFe &n) { n.Ide.tpEmis = TpcnTipoEmissao::teOffLine; }, 34, 1, "9"},
        {"dEmi", [](TNFe &n) { n.Ide.dEmi = n.Ide.dEmi.addMonths(2); }, 2, 4, nullptr},
        {"cNF", [](TNFe &n) { n.Ide.cNF = 87654321; }, 35, 8, "87654321"},
    };
    for (const auto &c : casos) {
        // A fresh note for each case keeps one change from hiding behind another.
        auto n = NotaBase();
        TNFeW wc(*n);
        wc.GerarXml();
        const QString antes = n->infNFe.ID;
        // The first run has stored a key that matches the old fields, so the second run has to
        // notice the disagreement by itself.
        c.mudar(*n);
        wc.GerarXml();
        const QString chave = wc.ChaveNFe();
        EXPECT_NE(n->infNFe.ID, antes) << c.campo;
        EXPECT_TRUE(ChaveAcessoValida(chave)) << c.campo;
        // NotaBase's date of 2023-06-07 moved on by two months gives "2308", the year and month at
        // positions 2 to 5.
        const QString esperado = c.esperado ? QString::fromLatin1(c.esperado) : n->Ide.dEmi.date().toString(QStringLiteral("yyMM"));
        EXPECT_EQ(chave.mid(c.inicio, c.tamanho), esperado) << c.campo;
        // The check digit depends on the other 43 digits, so the copy in the note must be renewed
        // together with the key.
        EXPECT_EQ(n->Ide.cDV, DigitoDaChave(chave)) << c.campo;
    }

    // An Id that is not a valid key is rebuilt from the fields.
    nfe->infNFe.ID = QStringLiteral("NFe123");
    w.GerarXml();
    EXPECT_NE(nfe->infNFe.ID, QStringLiteral("NFe123"));
    EXPECT_TRUE(ChaveAcessoValida(nfe->infNFe.ID.mid(3)));
}

TEST_F(NFeWTest, CodigoNumericoZeroEhSorteado)
{
    auto nfe = NotaBase();
    // With no earlier key to read the code from, a zero makes the writer draw one. It must be
    // stored in the note too, or the note and its key would disagree at the next run.
    nfe->Ide.cNF = 0;
    TNFeW w(*nfe);
    w.GerarXml();
    const QString chave = w.ChaveNFe();
    EXPECT_GT(nfe->Ide.cNF, 0);
    EXPECT_EQ(chave.mid(35, 8).toInt(), nfe->Ide.cNF);
    EXPECT_EQ(nfe->Ide.cDV, chave.right(1).toInt());
    // The tag holds the code as the key does, padded with zeros to eight digits; a code of 1234
    // would read 00001234.
    EXPECT_TRUE(w.Gerador().ArquivoFormatoXML.contains(QStringLiteral("<cNF>") + chave.mid(35, 8) + QStringLiteral("</cNF>")));
}

TEST_F(NFeWTest, QrCodeEAssinatura)
{
    auto nfe = NotaBase(65);
    nfe->infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") +
                             QString(44, QLatin1Char('1')) + QStringLiteral("|2|2|1|ABCDEF0123456789ABCDEF0123456789ABCDEF01");
    nfe->infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    TNFeW w(*nfe);
    // The note has no signature data here, yet taSempre still writes the Signature block, whose
    // Reference must point at the note's Id.
    w.Opcoes.GerarTagAssinatura = TpcnTagAssinatura::taSempre;
    w.GerarXml();
    QString xml = w.Gerador().ArquivoFormatoXML;
    EXPECT_EQ(ValidarSchema(xml), QString());
    EXPECT_FALSE(xml.contains(QStringLiteral("CDATA")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Reference URI=\"#NFe") + w.ChaveNFe() + QLatin1Char('"')));

    // This text holds "<" and "&", so it has to go in a CDATA section; the plain address above
    // needed none.
    nfe->infNFeSupl.qrCode = QStringLiteral("conteudo <qualquer> & texto") + QString(100, QLatin1Char('x'));
    w.GerarXml();
    EXPECT_TRUE(w.Gerador().ArquivoFormatoXML.contains(QStringLiteral("<qrCode><![CDATA[conteudo <qualquer> & texto")));

    // With this setting the note's lack of signature data leaves the whole block out.
    w.Opcoes.GerarTagAssinatura = TpcnTagAssinatura::taSomenteSeAssinada;
    w.GerarXml();
    EXPECT_FALSE(w.Gerador().ArquivoFormatoXML.contains(QStringLiteral("<Signature")));
    // urlChave is still filled, but without a QR code the infNFeSupl group is dropped altogether.
    nfe->infNFeSupl.qrCode.clear();
    w.GerarXml();
    EXPECT_FALSE(w.Gerador().ArquivoFormatoXML.contains(QStringLiteral("infNFeSupl")));
}

TEST_F(NFeWTest, HomologacaoTrocaNomes)
{
    auto nfe = NotaBase(65);
    nfe->Ide.tpAmb = TpcnTipoAmbiente::taHomologacao;
    // A second item shows that the homologation phrase replaces one name only: it must occur once,
    // while this item keeps its description.
    NovoItem(*nfe);
    TNFeW w(*nfe);
    w.GerarXml();
    const QString xml = w.Gerador().ArquivoFormatoXML;
    EXPECT_EQ(xml.count(QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")), 1);
    EXPECT_TRUE(xml.contains(QStringLiteral("PRODUTO DE TESTE 2")));
}

TEST_F(NFeWTest, ProtocoloDoModeloEscapadoEDaMesmaChave)
{
    auto nfe = NotaBase();
    AssinaturaFicticia(*nfe);
    TNFeW w(*nfe);
    // The first run only serves to create the key that the protocol must name.
    w.GerarXml();
    TProcNFe &p = nfe->procNFe;
    p.chNFe = w.ChaveNFe();
    p.nProt = QStringLiteral("135230000000001");
    p.cStat = 100;
    p.tpAmb = TpcnTipoAmbiente::taHomologacao;
    p.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    p.dhRecbto = QDateTime(QDate(2023, 6, 7), QTime(10, 20, 0));
    p.digVal = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e & <teste>");
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    const QString xml = w.Gerador().ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(QStringLiteral("<xMotivo>Autorizado o uso da NF-e &amp; &lt;teste&gt;</xMotivo>")));
    // The note has no message set, so the optional tag must be missing, not empty.
    EXPECT_FALSE(xml.contains(QStringLiteral("<cMsg>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhRecbto>2023-06-07T10:20:00-03:00</dhRecbto>")));
    // With a protocol present the output is the wrapped document, hence the check against the
    // procNFe schema instead of the default one.
    EXPECT_EQ(ValidarSchema(xml, QStringLiteral("procNFe_v4.00.xsd")), QString()) << xml.toStdString();

    // A protocol for another key makes GerarXml fail and leave no XML behind.
    p.chNFe = QString(44, QLatin1Char('9'));
    EXPECT_FALSE(w.GerarXml());
    EXPECT_TRUE(w.Gerador().ArquivoFormatoXML.isEmpty());
}

TEST_F(NFeWTest, NotaAutorizadaLidaGuardaAChaveDoProtocolo)
{
    // An authorised note read back whose emission form disagrees with its key: written again, it keeps
    // the key its protocol names; a note without a protocol gets the key its fields state.
    auto nfe = NotaBase();
    AssinaturaFicticia(*nfe);
    TNFeW w(*nfe);
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    const QString chave = w.ChaveNFe();
    TProcNFe &p = nfe->procNFe;
    p.chNFe = chave;
    p.nProt = QStringLiteral("135230000000001");
    p.cStat = 100;
    p.tpAmb = TpcnTipoAmbiente::taHomologacao;
    p.dhRecbto = QDateTime(QDate(2023, 6, 7), QTime(10, 20, 0));
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    // The key was built with the earlier emission form, so the fields and position 34 of the key
    // now disagree. The protocol decides in favour of the key.
    nfe->Ide.tpEmis = TpcnTipoEmissao::teContingencia;
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    EXPECT_EQ(w.ChaveNFe(), chave);
    EXPECT_TRUE(w.Gerador().ArquivoFormatoXML.contains(QStringLiteral("<chNFe>") + chave + QStringLiteral("</chNFe>")));
    // Clearing the protocol removes what held the key in place, so the same disagreement now
    // yields a new one.
    p.nProt.clear();
    p.chNFe.clear();
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    EXPECT_NE(w.ChaveNFe(), chave);
    EXPECT_EQ(w.ChaveNFe().mid(34, 1), QStringLiteral("2"));  // the emission form the fields state
}

TEST_F(NFeWTest, ObservacaoEscapaAtributo)
{
    auto nfe = NotaBase();
    AssinaturaFicticia(*nfe);
    TobsContCollectionItem *o = nfe->InfAdic.obsCont.New();
    o->xCampo = QStringLiteral("A\"B&<C>");
    o->xTexto = QStringLiteral("valor & mais");
    TNFeW w(*nfe);
    w.GerarXml();
    const QString xml = w.Gerador().ArquivoFormatoXML;
    // A quote would end the attribute early, so xCampo needs &quot; besides the escapes for "&"
    // and "<".
    EXPECT_TRUE(xml.contains(QStringLiteral("<obsCont xCampo=\"A&quot;B&amp;&lt;C&gt;\"><xTexto>valor &amp; mais</xTexto>")))
        << xml.toStdString();
    EXPECT_EQ(ValidarSchema(xml), QString());
}

TEST_F(NFeWTest, PaisDoEmitenteEInscricoes)
{
    auto nfe = NotaBase();
    nfe->Emit.EnderEmit.cPais = 1600;
    TNFeW w(*nfe);
    w.GerarXml();
    // The note says 1600, yet the writer is expected to put 1058, the code for Brazil.
    EXPECT_TRUE(w.Gerador().ArquivoFormatoXML.contains(QStringLiteral("<cPais>1058</cPais>")));
    EXPECT_FALSE(alertas(w).contains(QStringLiteral("ID:C17/IE")));
    nfe->Emit.IE = QStringLiteral("123");
    w.Opcoes.ValidarInscricoes = true;
    w.GerarXml();
    EXPECT_TRUE(alertas(w).contains(QStringLiteral("ID:C17/IE(Inscrição Estadual) - Conteúdo inválido")));
}

TEST_F(NFeWTest, LeiauteAntigoUsaDataEHora)
{
    auto nfe = NotaBase();
    nfe->infNFe.Versao = 2.0;
    // Only the time counts: 1899-12-30 is the zero day of Delphi-style dates, and it must not
    // reach the XML.
    nfe->Ide.hSaiEnt = QDateTime(QDate(1899, 12, 30), QTime(11, 0, 0));
    nfe->Ide.NFref.New()->refNFe = QStringLiteral("35230612345678000195550010000001231000001236");
    TNFeW w(*nfe);
    w.GerarXml();
    const QString xml = w.Gerador().ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(QStringLiteral("<dEmi>2023-06-07</dEmi><dSaiEnt>2023-06-07</dSaiEnt><hSaiEnt>11:00:00</hSaiEnt>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<cMunFG>3550308</cMunFG><NFref>")));
    // The writer changes the note itself here, so callers see a new indIEDest after generating the
    // older layout.
    EXPECT_EQ(nfe->Dest.indIEDest, TpcnindIEDest::inContribuinte);
    EXPECT_FALSE(xml.contains(QStringLiteral("<pag>")));
}

TEST_F(NFeWTest, QuinhentasEUmaReferenciasSaoRecusadas)
{
    auto nfe = NotaBase();
    // One reference above the limit of 500. The excess must raise a single alert and leave no XML,
    // not a shortened list.
    for (int i = 0; i < 501; ++i)
        nfe->Ide.NFref.New()->refNFe = QStringLiteral("35230612345678000195550010000001231000001236");
    TNFeW w(*nfe);
    EXPECT_FALSE(w.GerarXml());
    EXPECT_EQ(alertas(w).count(QStringLiteral("Máximo 500")), 1);
    EXPECT_TRUE(w.Gerador().ArquivoFormatoXML.isEmpty());
}

TEST_F(NFeWTest, ValoresDaAssinaturaSaoEscapados)
{
    auto nfe = NotaBase();
    AssinaturaFicticia(*nfe);
    // The value tries to close its own tag and open another. Escaped, it stays plain text inside
    // X509Certificate.
    nfe->signature.X509Certificate = QStringLiteral("AAAA</X509Certificate><forjado/>");
    TNFeW w(*nfe);
    w.GerarXml();
    const QString xml = w.Gerador().ArquivoFormatoXML;
    EXPECT_FALSE(xml.contains(QStringLiteral("<forjado/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("AAAA&lt;/X509Certificate&gt;&lt;forjado/&gt;")));
}

// With the option on, a missing municipality code is found by name and a missing name by code.
TEST_F(NFeWTest, NormatizarMunicipiosCompletaCodigoENome)
{
    // The flag also serves as the expected result: both completions must appear with the option on
    // and be absent with it off.
    for (bool normatizar : {false, true}) {
        auto nfe = NotaBase();
        nfe->Emit.EnderEmit.cMun = 0;
        nfe->Emit.EnderEmit.xMun = QStringLiteral("São Paulo");
        nfe->Dest.EnderDest.cMun = 5208707;
        nfe->Dest.EnderDest.xMun.clear();
        nfe->Dest.EnderDest.UF = QStringLiteral("GO");
        AssinaturaFicticia(*nfe);
        TNFeW w(*nfe);
        w.Opcoes.NormatizarMunicipios = normatizar;
        w.GerarXml();
        const QString xml = w.Gerador().ArquivoFormatoXML;
        EXPECT_EQ(xml.contains(QStringLiteral("<cMun>3550308</cMun>")), normatizar) << xml.toStdString();
        EXPECT_EQ(xml.contains(QStringLiteral("<cMun>5208707</cMun><xMun>Goiania</xMun><UF>GO</UF>")), normatizar);
        // With the option off the addresses stay incomplete, so the schema is consulted only for
        // the completed note.
        if (normatizar)
            EXPECT_EQ(ValidarSchema(xml), QString());
    }
}

// The schema takes no empty nFat, whatever the settings: an empty one is left out.
TEST_F(NFeWTest, FaturaSemNumeroNaoEscreveNFat)
{
    for (bool obrigatorios : {true, false}) {
        auto nfe = NotaBase();
        nfe->Cobr.Fat.vOrig = *Currency::fromXml(QStringLiteral("10.00"));
        nfe->Cobr.Fat.vLiq = *Currency::fromXml(QStringLiteral("10.00"));
        AssinaturaFicticia(*nfe);
        TNFeW w(*nfe);
        w.Opcoes.CamposFatObrigatorios = obrigatorios;
        w.GerarXml();
        const QString xml = w.Gerador().ArquivoFormatoXML;
        EXPECT_FALSE(xml.contains(QStringLiteral("<nFat>"))) << obrigatorios;
        // With nFat left out, vOrig must be the first child of fat under both settings.
        EXPECT_TRUE(xml.contains(QStringLiteral("<fat><vOrig>10.00</vOrig>"))) << xml.toStdString();
        EXPECT_EQ(ValidarSchema(xml), QString()) << obrigatorios;
    }
}
