/*
 * Checks what TEventoNFe writes in particular situations: ids, author document, offsets, optional
 * groups and alerts. novoEvento adds an event with the common fields, each test fills the detail,
 * and GerarXML then sets the event's id and leaves the text in Gerador.ArquivoFormatoXML and its
 * complaints in ListaDeAlertas. Tests that leave events incomplete ignore its answer and look only
 * at the text or the ids. The offset setting is shared by the process: momento selects the one
 * most tests rely on, and the test that changes it puts it back.
 */
#include "AuxiliaresMensagens.h"

#include "dfe/validators/FusoHorario.h"
#include "nfe/messages/EventoNFe.h"

#include <gtest/gtest.h>

using namespace auxmsg;

namespace {

// The time has no offset of its own; with the setting selected here, the tests expect it to be
// written as 14:30 at -03:00 for keys of state 35.
QDateTime momento()
{
    UsarFusoDasUFs();
    return QDateTime(QDate(2024, 5, 10), QTime(14, 30, 0));
}

// Fills only what events have in common: the batch's version and number, the detail and the
// signature are left to the caller. The reference points into ev and is valid only while ev keeps
// the item. Calling this also resets the shared offset setting, through momento.
TInfEventoCollectionItem &novoEvento(TEventoNFe &ev, TpcnTpEvento tipo, const QString &chave, int seq = 1)
{
    TInfEventoCollectionItem &item = *ev.New();
    item.InfEvento.tpAmb = TpcnTipoAmbiente::taHomologacao;
    item.InfEvento.chNFe = chave;
    item.InfEvento.dhEvento = momento();
    item.InfEvento.tpEvento = tipo;
    item.InfEvento.nSeqEvento = seq;
    return item;
}

}  // namespace

TEST(EventoNFe, CartaDeCorrecaoComAutorDaChaveEValidaNoSchema)
{
    const QString chave = Chave(35, kCNPJ, 55, 1, 123);
    TEventoNFe ev;
    ev.idLote = 1;
    ev.Versao = QStringLiteral("1.00");
    TInfEventoCollectionItem &item = novoEvento(ev, TpcnTpEvento::teCCe, chave);
    item.InfEvento.detEvento.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
    // No text is given, yet the expected XML below holds the full standard conditions.
    item.InfEvento.detEvento.setXCondUso(QString());
    AssinarFicticio(item);

    EXPECT_TRUE(ev.GerarXML()) << ev.Gerador.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    const QString xml = ev.Gerador.ArquivoFormatoXML;
    // The test never sets the id; GerarXML builds it, so it can be checked only afterwards. "ID",
    // six digits of type, 44 of key and two of sequence make 54.
    EXPECT_EQ(item.InfEvento.id, QStringLiteral("ID110110") + chave + QStringLiteral("01"));
    EXPECT_EQ(item.InfEvento.id.size(), 54);
    // No author document was set on the event, so this one can only come from the key.
    EXPECT_TRUE(xml.contains(QStringLiteral("<CNPJ>") + kCNPJ + QStringLiteral("</CNPJ>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhEvento>2024-05-10T14:30:00-03:00</dhEvento>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<xCondUso>") + TDetEvento::CondicoesCartaCorrecao() + QStringLiteral("</xCondUso>")));
    // The check above compares the text with its own source and would accept a changed wording;
    // the fixed length catches characters lost or added.
    EXPECT_EQ(TDetEvento::CondicoesCartaCorrecao().size(), 525);
    EXPECT_EQ(ErrosSchema(xml, QStringLiteral("envCCe_v1.00.xsd")), std::string());
}

// The state's clock given with its offset is written as that instant, whatever the machine's zone or
// the offset setting (a machine on UTC once wrote it three hours early).
TEST(EventoNFe, ADateTimeWithItsOffsetKeepsItsInstant)
{
    for (const TTimeZoneModoDeteccao modo : {TTimeZoneModoDeteccao::tzSistema, TTimeZoneModoDeteccao::tzPCN}) {
        TEventoNFe ev;
        ev.idLote = 1;
        ev.Versao = QStringLiteral("1.00");
        TInfEventoCollectionItem &item = novoEvento(ev, TpcnTpEvento::teCCe, Chave(35, kCNPJ, 55, 1, 124));
        // Must follow novoEvento, which goes through momento and would put the states' setting
        // back, leaving both rounds testing the same mode.
        ConfiguracaoFusoHorario().SetModoDeteccao(modo);
        // The offset is -4 hours, unlike the -03:00 the other tests get for a key of state 35, so
        // a writer that ignored the value's own offset would be noticed.
        item.InfEvento.dhEvento = QDateTime(QDate(2024, 5, 10), QTime(14, 30, 0), Qt::OffsetFromUTC, -4 * 3600);
        item.InfEvento.detEvento.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
        AssinarFicticio(item);
        EXPECT_TRUE(ev.GerarXML());
        EXPECT_TRUE(ev.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<dhEvento>2024-05-10T14:30:00-04:00</dhEvento>")))
            << ev.Gerador.ArquivoFormatoXML.toStdString();
    }
    // Restores the shared setting for the tests that run later. A failed EXPECT does not leave the
    // function, so this line is still reached.
    UsarFusoDasUFs();
}

TEST(EventoNFe, CancelamentoValidaNoSchema)
{
    TEventoNFe ev;
    ev.idLote = 7;
    ev.Versao = QStringLiteral("1.00");
    TInfEventoCollectionItem &item = novoEvento(ev, TpcnTpEvento::teCancelamento, Chave(35, kCNPJ, 55, 1, 5));
    item.InfEvento.detEvento.nProt = QStringLiteral("135240000000001");
    // The cancellation schema asks for at least 15 characters; this reason has 26.
    item.InfEvento.detEvento.xJust = QStringLiteral("Cliente desistiu da compra");
    AssinarFicticio(item);
    EXPECT_TRUE(ev.GerarXML());
    EXPECT_EQ(ErrosSchema(ev.Gerador.ArquivoFormatoXML, QStringLiteral("envEventoCancNFe_v1.00.xsd")), std::string());
}

TEST(EventoNFe, AutorPessoaFisicaNasSeriesReservadas)
{
    const QString doc14 = QStringLiteral("000") + kCPF;
    // The key has 14 places for the issuer's document, so an 11-digit CPF is padded with three
    // zeros. Series 920 lies in the range reserved for issuers who are natural persons, which
    // tells such a key from one with a CNPJ.
    const QString chave = Chave(35, doc14, 55, 920, 9);
    // The correction and the cancellation, made by the issuer, must turn the padded document into
    // a CPF; the recipient's manifestations must keep all 14 digits as a CNPJ, even with the same
    // key.
    struct Caso {
        TpcnTpEvento tipo;
        QString esperado;
    } casos[] = {
        {TpcnTpEvento::teCCe, QStringLiteral("<CPF>") + kCPF + QStringLiteral("</CPF>")},
        {TpcnTpEvento::teCancelamento, QStringLiteral("<CPF>") + kCPF + QStringLiteral("</CPF>")},
        {TpcnTpEvento::teManifDestCiencia, QStringLiteral("<CNPJ>") + doc14 + QStringLiteral("</CNPJ>")},
        {TpcnTpEvento::teManifDestOperNaoRealizada, QStringLiteral("<CNPJ>") + doc14 + QStringLiteral("</CNPJ>")},
    };
    for (const Caso &c : casos) {
        TEventoNFe ev;
        ev.Versao = QStringLiteral("1.00");
        TInfEventoCollectionItem &item = novoEvento(ev, c.tipo, chave);
        item.InfEvento.CNPJ = doc14;
        // These events have no detail or signature, so the answer is left aside and only the
        // author's tag is checked.
        ev.GerarXML();
        EXPECT_TRUE(ev.Gerador.ArquivoFormatoXML.contains(c.esperado)) << int(c.tipo);
    }
    // Without an author document the key's CPF is used.
    TEventoNFe ev;
    ev.Versao = QStringLiteral("1.00");
    novoEvento(ev, TpcnTpEvento::teCCe, chave);
    ev.GerarXML();
    EXPECT_TRUE(ev.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<CPF>") + kCPF + QStringLiteral("</CPF>")));
}

TEST(EventoNFe, SequenciaEIdCurto)
{
    const QString chave = Chave(35, kCNPJ, 55, 1, 1);
    TEventoNFe ev;
    ev.Versao = QStringLiteral("1.00");
    // This reference is used after the next event is added, so the collection must not move its
    // items when it grows.
    TInfEventoCollectionItem &a = novoEvento(ev, TpcnTpEvento::teCCe, chave, 10);
    TInfEventoCollectionItem &b = novoEvento(ev, TpcnTpEvento::teCCe, chave, 100);
    a.InfEvento.detEvento.xCorrecao = b.InfEvento.detEvento.xCorrecao = QStringLiteral("Texto da correcao longo");
    ev.GerarXML();
    EXPECT_TRUE(a.InfEvento.id.endsWith(QStringLiteral("10")));
    // A sequence of 100 takes three digits, giving 2 + 6 + 44 + 3 = 55 characters, one more than
    // usual.
    EXPECT_EQ(b.InfEvento.id.size(), 55);
    // Both lengths, 54 and 55, must pass as ids. The search is for that one message because
    // unrelated alerts do not matter here.
    for (const QString &alerta : ev.Gerador.ListaDeAlertas)
        EXPECT_FALSE(alerta.contains(QStringLiteral("ID de Evento inválido")));

    TEventoNFe curto;
    curto.Versao = QStringLiteral("1.00");
    // Four digits short, the key makes an id of 2 + 6 + 40 + 2 = 50 characters, so both the key
    // and the id must be reported.
    novoEvento(curto, TpcnTpEvento::teCCe, chave.left(40));
    EXPECT_FALSE(curto.GerarXML());
    EXPECT_TRUE(curto.Gerador.ListaDeAlertas.join(QString()).contains(QStringLiteral("ID de Evento inválido")));
    EXPECT_TRUE(curto.Gerador.ListaDeAlertas.join(QString()).contains(QStringLiteral("Chave de NFe inválida")));
}

TEST(EventoNFe, AtorInteressadoComTresAutorizados)
{
    TEventoNFe ev;
    ev.Versao = QStringLiteral("1.00");
    TInfEventoCollectionItem &item = novoEvento(ev, TpcnTpEvento::teAtorInteressadoNFe, Chave(35, kCNPJ, 55, 1, 2));
    TDetEvento &d = item.InfEvento.detEvento;
    d.cOrgaoAutor = 35;
    d.verAplic = QStringLiteral("Quelvar 1.0");
    d.tpAutorizacao = TAutorizacao::taPermite;
    // Lengths of 14, 11 and 14 digits make the writer choose between the CNPJ and CPF tags item by
    // item.
    for (const QString &doc : {kCNPJ, kCPF, QStringLiteral("11444777000161")})
        d.autXML.New()->CNPJCPF = doc;
    AssinarFicticio(item);
    EXPECT_TRUE(ev.GerarXML()) << ev.Gerador.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    const QString xml = ev.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(xml.count(QStringLiteral("<autXML>")), 3);
    // The search starts at the first autXML because the same CNPJ already appears earlier, as the
    // author and within the key. The order written must be the order added.
    EXPECT_LT(xml.indexOf(kCNPJ, xml.indexOf(QStringLiteral("<autXML>"))), xml.indexOf(QStringLiteral("<CPF>") + kCPF));
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpAutorizacao>1</tpAutorizacao><xCondUso>O emitente")));
    // The layout takes one authorised party per event.
    d.autXML.Delete(2);
    // The higher index goes first: removing item 1 earlier would shift the last one into its place
    // and leave index 2 out of range. The first CNPJ remains.
    d.autXML.Delete(1);
    // Writing again on the same object has to start the text afresh; leftovers of the first batch
    // would fail the schema.
    ev.GerarXML();
    EXPECT_EQ(ErrosSchema(ev.Gerador.ArquivoFormatoXML, QStringLiteral("envEventoAtorInteressado_v1.00.xsd")),
              std::string());
}

TEST(EventoNFe, EpecPorModelo)
{
    // Builds the same event for either model and returns only its text. An empty uf also leaves
    // the recipient's document empty, which stands for a sale with no identified recipient.
    const auto gerar = [](int modelo, const QString &uf) {
        TEventoNFe ev;
        ev.Versao = QStringLiteral("1.00");
        TInfEventoCollectionItem &item = novoEvento(ev, TpcnTpEvento::teEPECNFe, Chave(35, kCNPJ, modelo, 1, 3));
        TDetEvento &d = item.InfEvento.detEvento;
        d.cOrgaoAutor = 35;
        d.verAplic = QStringLiteral("1.0");
        d.dhEmi = momento();
        d.tpNF = TpcnTipoNFe::tnSaida;
        d.IE = QStringLiteral("123456789012");
        d.dest.UF = uf;
        d.dest.CNPJCPF = uf.isEmpty() ? QString() : kCPF;
        d.vNF = Currency::fromDouble(100.5);
        d.vICMS = Currency::fromDouble(18);
        d.vST = Currency::fromDouble(1);
        AssinarFicticio(item);
        ev.GerarXML();
        return ev.Gerador.ArquivoFormatoXML;
    };
    const QString nfe = gerar(55, QStringLiteral("SP"));
    // In model 55 the three amounts sit inside dest, and 100.5 is written with two decimals.
    EXPECT_TRUE(nfe.contains(QStringLiteral("<dest><UF>SP</UF><CPF>") + kCPF +
                             QStringLiteral("</CPF><vNF>100.50</vNF><vICMS>18.00</vICMS><vST>1.00</vST></dest>")));
    EXPECT_EQ(ErrosSchema(nfe, QStringLiteral("envEPEC_v1.00.xsd")), std::string());
    // In model 65 the amounts follow dest instead of closing it, and vST is left out although it
    // was set to 1. Without recipient data the whole dest group disappears.
    const QString nfce = gerar(65, QStringLiteral("SP"));
    EXPECT_TRUE(nfce.contains(QStringLiteral("</dest><vNF>100.50</vNF><vICMS>18.00</vICMS></detEvento>")));
    EXPECT_FALSE(nfce.contains(QStringLiteral("<vST>")));
    EXPECT_FALSE(gerar(65, QString()).contains(QStringLiteral("<dest>")));
}

TEST(EventoNFe, SemAssinaturaEGpsZeradoOmitidos)
{
    TEventoNFe ev;
    ev.Versao = QStringLiteral("1.00");
    TInfEventoCollectionItem &item = novoEvento(ev, TpcnTpEvento::teComprEntregaNFe, Chave(35, kCNPJ, 55, 1, 4));
    TDetEvento &d = item.InfEvento.detEvento;
    d.cOrgaoAutor = 35;
    d.verAplic = QStringLiteral("1.0");
    d.dhEntrega = momento();
    d.nDoc = QStringLiteral("123456");
    d.xNome = QStringLiteral("Recebedor");
    d.hashComprovante = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    d.dhHashComprovante = momento();
    // The event is not signed and its coordinates are not set, and neither may raise an alert.
    EXPECT_TRUE(ev.GerarXML()) << ev.Gerador.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    const QString xml = ev.Gerador.ArquivoFormatoXML;
    // The tag is left open in the search so that a Signature with attributes would be found too.
    EXPECT_FALSE(xml.contains(QStringLiteral("<Signature")));
    EXPECT_FALSE(xml.contains(QStringLiteral("latGPS")));
    EXPECT_FALSE(xml.contains(QStringLiteral("longGPS")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhEntrega>2024-05-10T14:30:00-03:00</dhEntrega>")));
}

TEST(EventoNFe, OrgaoCaiParaUFDaChave)
{
    TInfEvento inf;
    // Until an organ is set, it is read from the first two characters of the key: "41xx" gives 41,
    // and "ab", not being a number, gives 0.
    inf.chNFe = QStringLiteral("41xx");
    EXPECT_EQ(inf.cOrgao(), 41);
    inf.chNFe = QStringLiteral("ab");
    EXPECT_EQ(inf.cOrgao(), 0);
    // A value set explicitly wins over the key, which still holds "ab" here.
    inf.setCOrgao(91);
    EXPECT_EQ(inf.cOrgao(), 91);
    inf.tpEvento = TpcnTpEvento::teEncerramento;
    EXPECT_EQ(inf.DescEvento(), QStringLiteral("Encerramento"));
    // A type with no description here answers an empty string rather than failing.
    inf.tpEvento = TpcnTpEvento::teGTV;
    EXPECT_EQ(inf.DescEvento(), QString());
}
