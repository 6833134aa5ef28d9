/*
 * Checks that reading loses nothing the writer puts out: a note is written, read into an empty
 * model and written again, and the two texts must be equal. The helper idaEVolta does this and
 * also validates the first text against the schema, while the tests supply notes that cover tax
 * codes, groups, payments, transport and the protocol. The last test does the steps by hand,
 * because it has to change the text between writing and reading and repeat this in several machine
 * time zones.
 */
#include "nfe_writer/ApoioNFe.h"
#include "nfe_writer/CasosNFe.h"

#include "dfe/validators/FusoHorario.h"
#include "nfe/reader/NFeR.h"
#include "nfe/writer/NFeW.h"

#include <gtest/gtest.h>

#include <time.h>

using namespace apoio;

namespace {
// The result is dereferenced unchecked, so t must be an amount that fromXml can read, such as
// 10.00.
Currency c(const char *t) { return *Currency::fromXml(QString::fromLatin1(t)); }

// Writes the note, reads the XML into a new model and writes that again.
void idaEVolta(TNFe &nfe, const char *nome, bool comCSRT = false)
{
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    // This changes the caller's note: it gets signature data, so that group takes part in the
    // round trip too.
    AssinaturaFicticia(nfe);
    TNFeW w1(nfe);
    if (comCSRT) {
        w1.IdCSRT = 1;
        w1.CSRT = QStringLiteral("SEGREDO");
    }
    w1.GerarXml();
    const QString primeiro = w1.Gerador().ArquivoFormatoXML;
    // Stops here when nothing was written, as the writer's alerts explain more than a later
    // reading error would.
    ASSERT_FALSE(primeiro.isEmpty()) << nome << w1.Gerador().ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    // A note with a protocol number is written as nfeProc and needs the schema of that wrapper.
    EXPECT_EQ(ValidarSchema(primeiro, nfe.procNFe.nProt.isEmpty() ? QStringLiteral("nfe_v4.00.xsd")
                                                                  : QStringLiteral("procNFe_v4.00.xsd")),
              QString())
        << nome;

    TNFe lida;
    TNFeR r(lida);
    r.Arquivo = primeiro;
    ASSERT_TRUE(r.LerXml()) << nome;
    TNFeW w2(lida);
    // These two belong to the writer, not to the model, so the reader cannot bring them back;
    // without the copy the second text could differ for that reason alone.
    w2.IdCSRT = w1.IdCSRT;
    w2.CSRT = w1.CSRT;
    w2.GerarXml();
    // Comparing the texts covers each field the first writing put out without naming any. A field
    // left out of the first text would go unnoticed, which is why the notes are filled as fully as
    // they can be.
    EXPECT_EQ(w2.Gerador().ArquivoFormatoXML, primeiro) << nome;
}

} // namespace

TEST(IdaEVolta, NotasBase)
{
    idaEVolta(*NotaBase(55), "NF-e");
    auto nfce = NotaBase(65);
    // The key part of the QR text is built as 44 digits, the length of an access key.
    nfce->infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") +
                              QString(44, QLatin1Char('1')) + QStringLiteral("|2|2|1|ABCDEF0123456789ABCDEF0123456789ABCDEF01");
    nfce->infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    idaEVolta(*nfce, "NFC-e");
}

TEST(IdaEVolta, TodosOsCSTECSOSN)
{
    using C = TpcnCSTIcms;
    for (C cst : {C::cst00, C::cst10, C::cst20, C::cst30, C::cst40, C::cst41, C::cst50, C::cst51, C::cst60, C::cst70,
                  C::cst90, C::cstPart10, C::cstPart90, C::cstRep41, C::cstRep60}) {
        auto nfe = NotaBase();
        TICMS &x = nfe->Det[0]->Imposto.ICMS;
        // Emptied first so nothing of the base note's tax remains. The code is set after
        // IcmsCompleto, so the filling cannot overwrite it.
        x = TICMS();
        IcmsCompleto(x);
        x.CST = cst;
        // The two shared-tax codes have a group of their own, with the state and the percentage of
        // the operation in it.
        if (cst == C::cstPart10 || cst == C::cstPart90) {
            x.UFST = QStringLiteral("RJ");
            x.pBCOp = c("100");
        }
        // The enumerator's number is added to the label so that codes with the same text, such as
        // a plain one and its Part or Rep variant, can be told apart.
        idaEVolta(*nfe, qPrintable(CSTIcmsParaTexto(cst) + QString::number(int(cst))));
    }
    using N = TpcnCSOSNIcms;
    for (N csosn : {N::csosn101, N::csosn102, N::csosn103, N::csosn201, N::csosn202, N::csosn203, N::csosn300,
                    N::csosn400, N::csosn500, N::csosn900}) {
        auto nfe = NotaBase();
        // CSOSN codes belong to the simplified regime, so the issuer's regime has to be changed
        // along with the code.
        nfe->Emit.CRT = TpcnCRT::crtSimplesNacional;
        TICMS &x = nfe->Det[0]->Imposto.ICMS;
        x = TICMS();
        IcmsCompleto(x);
        x.CSOSN = csosn;
        idaEVolta(*nfe, qPrintable(CSOSNIcmsParaTexto(csosn)));
    }
}

TEST(IdaEVolta, GruposPagamentosETransportes)
{
    for (const CasoNFe &k : CasosDeGrupos()) {
        auto nfe = NotaBase();
        k.montar(*nfe);
        // The last argument turns on IdCSRT and CSRT, so these notes are also written with those
        // writer settings.
        idaEVolta(*nfe, k.nome, true);
    }
}

TEST(IdaEVolta, NotaAutorizadaComProtocolo)
{
    auto nfe = NotaBase();
    // A first writing just to obtain the key, which the protocol must repeat. Filling nProt then
    // makes idaEVolta expect an nfeProc.
    TNFeW w(*nfe);
    w.GerarXml();
    TProcNFe &p = nfe->procNFe;
    p.chNFe = w.ChaveNFe();
    p.nProt = QStringLiteral("135230000000001");
    p.cStat = 100;
    p.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    p.dhRecbto = QDateTime(QDate(2023, 6, 7), QTime(10, 20, 0));
    p.digVal = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    p.cMsg = 1;
    p.xMsg = QStringLiteral("Mensagem & aviso");
    idaEVolta(*nfe, "nfeProc");
}

// A date is a calendar date and a date-time keeps the instant and the offset it was read with, whatever
// the machine's zone (Sao Paulo had its clocks jump at midnight of 2018-11-04).
TEST(IdaEVolta, DatasEFusosLidosSaoMantidos)
{
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    // Saved because the loop changes the zone of the whole process, which later tests share.
    const QByteArray zonaAntes = qgetenv("TZ");
    for (const char *zona : {"America/Sao_Paulo", "UTC", "America/Manaus"}) {
        qputenv("TZ", zona);
        // The C library reads TZ again only when told to, so the new value is followed by tzset.
        tzset();
        auto nfe = NotaBase(55);
        nfe->Cobr.Fat.nFat = QStringLiteral("1");
        TDupCollectionItem *d = nfe->Cobr.Dup.New();
        d->nDup = QStringLiteral("001");
        d->dVenc = QDate(2018, 11, 5).startOfDay();
        d->vDup = c("10.00");
        nfe->Ide.dSaiEnt = QDateTime(QDate(2023, 6, 8), QTime(8, 0, 0));
        AssinaturaFicticia(*nfe);
        TNFeW w1(*nfe);
        w1.GerarXml();
        const QString escrito = w1.Gerador().ArquivoFormatoXML;
        // The same -03:00 is expected in each zone, so the offset cannot come from the machine.
        // The replacement below also relies on this exact text.
        ASSERT_TRUE(escrito.contains(QStringLiteral("<dhEmi>2023-06-07T10:15:00-03:00</dhEmi>"))) << zona;
        // As another program wrote it: issued in Manaus, leaving in UTC, due on the day of the jump.
        const QString outro = QString(escrito)
                                  .replace(QStringLiteral("<dhEmi>2023-06-07T10:15:00-03:00"), QStringLiteral("<dhEmi>2023-06-07T10:15:00-04:00"))
                                  .replace(QStringLiteral("<dhSaiEnt>2023-06-08T08:00:00-03:00"), QStringLiteral("<dhSaiEnt>2023-06-08T11:00:00+00:00"))
                                  .replace(QStringLiteral("<dVenc>2018-11-05"), QStringLiteral("<dVenc>2018-11-04"));
        // Makes sure that at least one replacement took hold; otherwise the rest would only repeat
        // the plain round trip.
        ASSERT_NE(outro, escrito);
        TNFe lida;
        TNFeR r(lida);
        r.Arquivo = outro;
        ASSERT_TRUE(r.LerXml()) << zona;
        // In Sao Paulo that day had no midnight. A date turned into local midnight and moved back
        // by an hour would read as the 3rd.
        EXPECT_EQ(lida.Cobr.Dup[0]->dVenc.date(), QDate(2018, 11, 4)) << zona;
        // 10:15 at -04:00 is 14:15 in UTC.
        EXPECT_EQ(lida.Ide.dEmi.toUTC(), QDateTime(QDate(2023, 6, 7), QTime(14, 15), Qt::UTC)) << zona;
        TNFeW w2(lida);
        w2.GerarXml();
        // The offsets -04:00 and +00:00 must come out as read, not converted to the -03:00 the
        // writer gives its own times.
        EXPECT_EQ(w2.Gerador().ArquivoFormatoXML, outro) << zona;
    }
    // An empty saved value is treated as TZ not having been set, so the variable is removed
    // instead of being set to nothing.
    if (zonaAntes.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zonaAntes);
    tzset();
}
