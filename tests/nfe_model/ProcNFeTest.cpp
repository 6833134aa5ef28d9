/*
 * Checks how TProcNFe joins a note and its protocol into one nfeProc text. A test gives the note
 * as text or as a file, and the protocol as text, as single fields or as a saved service answer,
 * then sets Versao and calls GerarXML. The result is read from Gerador().ArquivoFormatoXML and the
 * reasons of a failure from ListaDeAlertas. Which protocol belongs to the note is decided by the
 * access key, so most fixtures carry a second key that must not be chosen.
 */
#include "nfe/model/ProcNFe.h"

#include "dfe/validators/FusoHorario.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both keys have 44 digits and share the first 31, so they differ only near the end and a
// comparison of the beginning would not tell them apart.
const QString chave = QStringLiteral("35230612345678000195550010000001231000001236");
const QString outra = QStringLiteral("35230612345678000195550010000009991000009990");

// The key stands only in the Id, after the letters NFe, so a test that gives no other key shows
// that it is taken from there.
QString nota(const QString &k = chave)
{
    return QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\">"
                          "<ide><cUF>35</cUF></ide></infNFe></NFe>")
        .arg(k);
}

// The tests tell protocols apart by nProt, which is why the number is a parameter next to the key.
// Passing both values to one arg call replaces them in a single pass, so nothing inside the key
// can be mistaken for the second marker.
QString protocolo(const QString &k, const QString &n)
{
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_1</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>2023-06-07T10:00:00-03:00</dhRecbto><nProt>%2</nProt>"
                          "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                          "</infProt></protNFe>")
        .arg(k, n);
}

// ASSERT_TRUE needs a function that returns void. The file is closed when f goes out of scope, so
// the text is on disk before the caller hands the path to GerarXML.
void gravar(const QString &caminho, const QString &texto)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

} // namespace

TEST(ProcNFe, TextosFormamONfeProc)
{
    TProcNFe p;
    p.XML_NFe = nota();
    p.XML_prot = protocolo(chave, QStringLiteral("135230000000001"));
    p.Versao = QStringLiteral("4.00");
    ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    // The whole text is compared, so the order of the attributes and the absence of anything
    // between note and protocol are fixed as well.
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML,
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                             "xmlns=\"http://www.portalfiscal.inf.br/nfe\">") +
                  nota() + protocolo(chave, QStringLiteral("135230000000001")) + QStringLiteral("</nfeProc>"));
}

TEST(ProcNFe, EntradaVaziaFalhaSemEscrever)
{
    TProcNFe p;
    // Text left from an earlier run: a failure has to keep it and give its reason in the alerts.
    p.Gerador().ArquivoFormatoXML = QStringLiteral("anterior");
    p.XML_NFe = nota();
    EXPECT_FALSE(p.GerarXML());
    EXPECT_FALSE(p.Gerador().ListaDeAlertas.isEmpty());
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML, QStringLiteral("anterior"));

    // The opposite gap, a protocol without a note, must fail as well.
    TProcNFe q;
    q.XML_prot = protocolo(chave, QStringLiteral("1"));
    EXPECT_FALSE(q.GerarXML());
}

TEST(ProcNFe, ProtocoloEscolhidoPelaChave)
{
    TProcNFe p;
    p.XML_NFe = nota();
    p.Versao = QStringLiteral("4.00");
    // The protocol of the other note comes first, so taking the first group would give 111. No
    // chNFe is set, which leaves the note's Id as the source of the key.
    p.XML_prot = protocolo(outra, QStringLiteral("111")) + protocolo(chave, QStringLiteral("222"));
    ASSERT_TRUE(p.GerarXML());
    EXPECT_TRUE(p.Gerador().ArquivoFormatoXML.contains(QStringLiteral("<nProt>222</nProt>")));
    EXPECT_FALSE(p.Gerador().ArquivoFormatoXML.contains(QStringLiteral("<nProt>111</nProt>")));

    TProcNFe q;
    q.XML_NFe = nota();
    // A lone protocol is not accepted for want of a better one: with the wrong key GerarXML fails
    // and writes nothing.
    q.XML_prot = protocolo(outra, QStringLiteral("111"));
    EXPECT_FALSE(q.GerarXML());
    EXPECT_TRUE(q.Gerador().ArquivoFormatoXML.isEmpty());
}

TEST(ProcNFe, CamposSaoEscapados)
{
    TProcNFe p;
    p.chNFe = chave;
    p.nProt = QStringLiteral("135");
    p.Versao = QStringLiteral("4.00");
    p.xMotivo = QStringLiteral("A & B <c>");
    // Unescaped, this text would close xMsg early and open a new element inside the protocol.
    p.xMsg = QStringLiteral("</xMsg><forjado>");
    const QString prot = p.MontarProtocolo(QStringLiteral("SP"));
    EXPECT_TRUE(prot.contains(QStringLiteral("<xMotivo>A &amp; B &lt;c&gt;</xMotivo>")));
    EXPECT_TRUE(prot.contains(QStringLiteral("<xMsg>&lt;/xMsg&gt;&lt;forjado&gt;</xMsg>")));
    // cMsg was not set, yet it is written as 0 because xMsg has text; the two go together.
    EXPECT_TRUE(prot.contains(QStringLiteral("<cMsg>0</cMsg>")));
}

TEST(ProcNFe, ArquivoEProtocoloDosCampos)
{
    // The time below is given without an offset while the 4.00 text must end in -03:00, so the
    // mode is fixed here and not left to what an earlier test chose.
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("nfe.xml"));
    gravar(arq, nota());
    // The version decides the form of the time: 4.00 writes it with the offset, 2.00 without.
    struct Caso {
        const char *versao;
        const char *dh;
    } casos[] = {{"4.00", "<dhRecbto>2023-06-07T10:00:00-03:00</dhRecbto>"},
                 {"2.00", "<dhRecbto>2023-06-07T10:00:00</dhRecbto>"}};
    for (const Caso &c : casos) {
        TProcNFe p;
        p.PathNFe = arq;
        p.chNFe = outra; // replaced by the key of the file
        p.nProt = QStringLiteral("135230000000001");
        p.Versao = QString::fromLatin1(c.versao);
        p.dhRecbto = QDateTime(QDate(2023, 6, 7), QTime(10, 0));
        ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
        // The key found in the file wins over the one set by hand, and the field itself is
        // updated, not just the XML.
        EXPECT_EQ(p.chNFe, chave);
        // The Id is the protocol number with ID in front, and the built protocol stays readable in
        // XML_prot after the call.
        EXPECT_TRUE(p.XML_prot.contains(QStringLiteral("Id=\"ID135230000000001\"")));
        EXPECT_TRUE(p.XML_prot.contains(QString::fromLatin1(c.dh))) << p.XML_prot.toStdString();
    }
    TProcNFe p;
    p.PathNFe = arq;
    // A number that already starts with ID is taken as it is: the Id becomes ID999, not IDID999.
    p.nProt = QStringLiteral("ID999");
    p.Versao = QStringLiteral("4.00");
    ASSERT_TRUE(p.GerarXML());
    EXPECT_TRUE(p.XML_prot.contains(QStringLiteral("Id=\"ID999\"")));
}

TEST(ProcNFe, RespostaDoReciboPelaChave)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("nfe.xml"));
    const QString rec = dir.filePath(QStringLiteral("rec.xml"));
    gravar(arq, nota());
    // An answer about two notes, with the other note's protocol first, so position and key lead to
    // different results.
    gravar(rec, QStringLiteral("<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">") +
                    protocolo(outra, QStringLiteral("111")) + protocolo(chave, QStringLiteral("222")) +
                    QStringLiteral("</retConsReciNFe>"));
    TProcNFe p;
    p.PathNFe = arq;
    p.PathRetConsReciNFe = rec;
    p.nProt = QStringLiteral("999"); // a protocol set beforehand does not pick the first group
    p.Versao = QStringLiteral("4.00");
    ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.nProt, QStringLiteral("222"));
    EXPECT_TRUE(p.Gerador().ListaDeAlertas.isEmpty());
    // The group reaches the result exactly as the answer had it, although the namespace was
    // declared on the answer's root.
    EXPECT_TRUE(p.Gerador().ArquivoFormatoXML.contains(protocolo(chave, QStringLiteral("222"))));

    // The answer file is present and readable, so the alert can only be about the missing note.
    TProcNFe semNota;
    semNota.PathNFe = dir.filePath(QStringLiteral("falta.xml"));
    semNota.PathRetConsReciNFe = rec;
    EXPECT_FALSE(semNota.GerarXML());
    EXPECT_TRUE(semNota.Gerador().ListaDeAlertas.first().contains(QStringLiteral("Arquivo não encontrado")));
}

TEST(ProcNFe, RespostaDaSituacaoCancelada)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("nfe.xml"));
    const QString sit = dir.filePath(QStringLiteral("sit.xml"));
    gravar(arq, nota());
    // The answer carries two receipts, number 1 with A in protNFe and number 2 with B in the
    // cancellation. With cStat 101 the protocol must be built from the second. A and B are not
    // dates, so finding B in the result shows that the time is carried over as text.
    gravar(sit, QStringLiteral("<retConsSitNFe><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>101</cStat>"
                               "<xMotivo>Cancelamento homologado</xMotivo><chNFe>%1</chNFe>"
                               "<protNFe><infProt><dhRecbto>A</dhRecbto><nProt>1</nProt></infProt></protNFe>"
                               "<retCancNFe><infCanc><dhRecbto>B</dhRecbto><nProt>2</nProt></infCanc></retCancNFe>"
                               "</retConsSitNFe>")
                    .arg(chave));
    TProcNFe p;
    p.PathNFe = arq;
    p.PathRetConsSitNFe = sit;
    p.Versao = QStringLiteral("4.00");
    ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(p.XML_prot.contains(QStringLiteral("Id=\"ID2\"")));
    EXPECT_TRUE(p.XML_prot.contains(QStringLiteral("<dhRecbto>B</dhRecbto>")));
    // The answer has no message: no empty pair is written.
    EXPECT_FALSE(p.XML_prot.contains(QStringLiteral("<cMsg>")));
    EXPECT_FALSE(p.XML_prot.contains(QStringLiteral("<xMsg>")));
}

// The message pair is written only where the note's schema has it, and never empty.
TEST(ProcNFe, MensagemSoOndeOLeiauteATem)
{
    // Only 4.00 together with a text writes the pair. cMsg is 7 in each case, so a code without a
    // text does not bring it out.
    const struct {
        const char *versao, *xMsg;
        bool escrita;
    } casos[] = {{"4.00", "", false}, {"4.00", "Aviso", true}, {"3.10", "Aviso", false}, {"3.10", "", false}};
    for (const auto &c : casos) {
        TProcNFe p;
        p.chNFe = chave;
        p.nProt = QStringLiteral("135");
        p.Versao = QString::fromLatin1(c.versao);
        p.cMsg = 7;
        p.xMsg = QString::fromLatin1(c.xMsg);
        const QString prot = p.MontarProtocolo(QStringLiteral("SP"));
        EXPECT_EQ(prot.contains(QStringLiteral("<cMsg>7</cMsg><xMsg>Aviso</xMsg>")), c.escrita) << c.versao << c.xMsg;
        // The ending Msg> is common to both tags, so this also catches one half of the pair
        // written alone.
        EXPECT_EQ(prot.contains(QStringLiteral("Msg>")), c.escrita) << c.versao << c.xMsg;
    }
}

// Files of other programs often leave the namespace of the NFe to the enclosing nfeProc.
TEST(ProcNFe, NFeQueHerdaONamespaceDoNfeProc)
{
    const QString semNamespace = QString(nota()).replace(QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\""), QString());
    // Guards the fixture: had the replacement found nothing, the note would still carry its own
    // namespace and the test would prove nothing.
    ASSERT_TRUE(semNamespace.startsWith(QStringLiteral("<NFe><infNFe")));
    TProcNFe p;
    // The input is a complete nfeProc with an older protocol, 111. Only its NFe may be used; the
    // protocol has to come from XML_prot.
    p.XML_NFe = QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + semNamespace +
                protocolo(chave, QStringLiteral("111")) + QStringLiteral("</nfeProc>");
    p.XML_prot = protocolo(chave, QStringLiteral("222"));
    p.Versao = QStringLiteral("4.00");
    ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    // The expected note is nota() with its xmlns: the inherited namespace is written onto the NFe
    // itself, and 111 is gone.
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML,
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                             "xmlns=\"http://www.portalfiscal.inf.br/nfe\">") +
                  nota() + protocolo(chave, QStringLiteral("222")) + QStringLiteral("</nfeProc>"));
}

TEST(ProcNFe, ProtocoloComTextoEscapado)
{
    TProcNFe p;
    p.XML_NFe = nota();
    // The protocol text is XML already, so its entity must pass unchanged, neither escaped twice
    // into &amp;amp; nor decoded to a bare ampersand.
    p.XML_prot = QString(protocolo(chave, QStringLiteral("222"))).replace(QStringLiteral("Autorizado o uso da NF-e"),
                                                                           QStringLiteral("Autorizado &amp; conferido"));
    p.Versao = QStringLiteral("4.00");
    ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(p.Gerador().ArquivoFormatoXML.contains(QStringLiteral("<xMotivo>Autorizado &amp; conferido</xMotivo>")));
}
