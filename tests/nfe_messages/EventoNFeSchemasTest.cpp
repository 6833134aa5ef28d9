/*
 * Writes one event request for each entry of a table of event types and validates it twice: the
 * whole batch against its batch schema, and the detEvento block alone against the schema of its
 * type. Each entry carries a function that fills the fields its layout needs; pedido surrounds
 * them with the common fields, adds the placeholder signature and writes the XML, and detalhe cuts
 * the block out. ErrosSchema gives an empty string for a valid document, so success is a
 * comparison with an empty std::string. Two more tests fix how text is escaped and what the schema
 * refuses.
 */
#include "AuxiliaresMensagens.h"

#include "nfe/messages/EventoNFe.h"
#include "nfe/messages/MensagensNFe.h"

#include <gtest/gtest.h>

#include <functional>

using namespace auxmsg;

namespace {

// The offset setting is shared by the process, so it is selected on each call, before a date that
// has no offset of its own is handed to the writer.
QDateTime momento()
{
    UsarFusoDasUFs();
    return QDateTime(QDate(2024, 5, 10), QTime(14, 30, 0));
}

// The schemas want a protocol of exactly fifteen digits and a justification of at least fifteen
// characters, so shorter samples would make the cases fail.
const QString kProt = QStringLiteral("135240000000001");
const QString kJust = QStringLiteral("Justificativa com mais de quinze letras");

// Fills the author fields for the layouts that ask for them. The 35 agrees with the state code
// that opens each key built in these tests.
void autor(TDetEvento &d)
{
    d.cOrgaoAutor = 35;
    d.tpAutor = TpcnTipoAutor::taEmpresaEmitente;
    d.verAplic = QStringLiteral("Quelvar 1.0");
}

// The request of one event of the type, filled as its layout asks, with a placeholder signature.
QString pedido(TpcnTpEvento tipo, int modelo, const std::function<void(TDetEvento &)> &preencher, bool &semAlertas)
{
    TEventoNFe ev;
    ev.idLote = 42;
    ev.Versao = QStringLiteral("1.00");
    // The item lives inside ev, and the references only point at it, so whatever the filler and
    // the signature put there is what GerarXML writes.
    TInfEventoCollectionItem &item = *ev.New();
    TInfEvento &inf = item.InfEvento;
    inf.tpAmb = TpcnTipoAmbiente::taHomologacao;
    inf.chNFe = Chave(35, kCNPJ, modelo, 1, 77);
    inf.dhEvento = momento();
    inf.tpEvento = tipo;
    inf.nSeqEvento = 1;
    // Types that need no detail fields pass nullptr, and calling an empty std::function would
    // throw.
    if (preencher)
        preencher(inf.detEvento);
    // The signature has to be in place before GerarXML, since the text is produced there and the
    // batch schemas require one.
    AssinarFicticio(item);
    // The result goes out through the reference, while ADD_FAILURE records the alerts without
    // leaving the function, so the caller still gets the XML to validate.
    semAlertas = ev.GerarXML();
    if (!semAlertas)
        ADD_FAILURE() << ev.Gerador.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    return ev.Gerador.ArquivoFormatoXML;
}

// The detail block on its own, as the authority checks it against the type's schema.
QString detalhe(const QString &xml)
{
    // The first block is the one taken, so the batch must hold a single event. The blank after the
    // name matches the opening tag together with its attributes.
    const qsizetype ini = xml.indexOf(QLatin1String("<detEvento "));
    const qsizetype fim = xml.indexOf(QLatin1String("</detEvento>"));
    // Twelve is the length of the closing tag, which indexOf leaves out because it answers where
    // the tag starts.
    QString d = xml.mid(ini, fim + 12 - ini);
    // Inside the batch the block inherits its namespace from an outer element; cut out, it must
    // declare it itself or the schema would not recognise it. Position 10 is just after
    // "<detEvento", before the blank and the other attributes.
    return d.insert(10, QLatin1Char(' ') + AtributoNamespaceNFe());
}

}  // namespace

TEST(EventoNFeSchemas, CadaTipoValidaNoLoteENoDetalhe)
{
    // modelo goes into the note's key, lote and det name the two schema files, and preencher may
    // be empty.
    struct Caso {
        TpcnTpEvento tipo;
        int modelo;
        const char *lote;
        const char *det;
        std::function<void(TDetEvento &)> preencher;
    };
    // The first correction text carries an ampersand and angle brackets on purpose: written raw,
    // they would leave the batch malformed.
    const Caso casos[] = {
        {TpcnTpEvento::teCCe, 55, "envCCe_v1.00.xsd", "e110110_v1.00.xsd",
         [](TDetEvento &d) { d.xCorrecao = QStringLiteral("Correcao do endereco & numero <12>"); }},
        {TpcnTpEvento::teCancelamento, 55, "envEventoCancNFe_v1.00.xsd", "e110111_v1.00.xsd",
         [](TDetEvento &d) {
             d.nProt = kProt;
             d.xJust = kJust;
         }},
        {TpcnTpEvento::teManifDestConfirmacao, 55, "envConfRecebto_v1.00.xsd", "e210200_v1.00.xsd", nullptr},
        {TpcnTpEvento::teManifDestCiencia, 55, "envConfRecebto_v1.00.xsd", "e210210_v1.00.xsd", nullptr},
        {TpcnTpEvento::teManifDestDesconhecimento, 55, "envConfRecebto_v1.00.xsd", "e210220_v1.00.xsd", nullptr},
        {TpcnTpEvento::teManifDestOperNaoRealizada, 55, "envConfRecebto_v1.00.xsd", "e210240_v1.00.xsd",
         [](TDetEvento &d) { d.xJust = kJust; }},
        {TpcnTpEvento::teEPECNFe, 55, "envEPEC_v1.00.xsd", "e110140_v1.00.xsd",
         [](TDetEvento &d) {
             autor(d);
             d.dhEmi = momento();
             d.tpNF = TpcnTipoNFe::tnSaida;
             d.IE = QStringLiteral("123456789012");
             d.dest.UF = QStringLiteral("RJ");
             // The document is given with its punctuation, which the schema does not accept, so
             // the case passes only when the writer keeps just the digits.
             d.dest.CNPJCPF = QStringLiteral("11.444.777/0001-61");
             d.dest.IE = QStringLiteral("12345678");
             d.vNF = Currency::fromDouble(1500.75);
             d.vICMS = Currency::fromDouble(270.14);
             d.vST = Currency::fromDouble(0);
         }},
        {TpcnTpEvento::tePedProrrog1, 55, "envEvento_v1.00.xsd", "e111500_v1.00.xsd",
         [](TDetEvento &d) {
             d.nProt = kProt;
             // Two items show the group repeating, with a one-digit and a two-digit number; the
             // quantities come to 2.5 and 30.
             for (int n : {1, 12}) {
                 TitemPedidoCollectionItem &it = *d.itemPedido.New();
                 it.numItem = n;
                 it.qtdeItem = Currency::fromDouble(2.5 * n);
             }
         }},
        {TpcnTpEvento::tePedProrrog2, 55, "envEvento_v1.00.xsd", "e111501_v1.00.xsd",
         [](TDetEvento &d) {
             d.nProt = kProt;
             TitemPedidoCollectionItem &it = *d.itemPedido.New();
             it.numItem = 3;
             it.qtdeItem = Currency::fromDouble(1);
         }},
        {TpcnTpEvento::teCanPedProrrog1, 55, "envEvento_v1.00.xsd", "e111502_v1.00.xsd",
         [](TDetEvento &d) {
             // The request being cancelled is named by its event id: "ID", the type code 111500,
             // the 44-digit key and the sequence 01, 54 characters in all. The key is the same one
             // pedido builds.
             d.idPedidoCancelado = QStringLiteral("ID111500") + Chave(35, kCNPJ, 55, 1, 77) + QStringLiteral("01");
             d.nProt = kProt;
         }},
        {TpcnTpEvento::teCanPedProrrog2, 55, "envEvento_v1.00.xsd", "e111503_v1.00.xsd",
         [](TDetEvento &d) {
             // The second cancellation must point at an event of the second request type, hence
             // 111501 here.
             d.idPedidoCancelado = QStringLiteral("ID111501") + Chave(35, kCNPJ, 55, 1, 77) + QStringLiteral("01");
             d.nProt = kProt;
         }},
        {TpcnTpEvento::teCancSubst, 65, "envEventoCancSubst_v1.00.xsd", "e110112_v1.00.xsd",
         [](TDetEvento &d) {
             // This call has to come before the next line, as it sets tpAutor too and would
             // overwrite the value under test.
             autor(d);
             d.tpAutor = TpcnTipoAutor::taFisco;  // written as 1 whatever is set
             d.nProt = kProt;
             d.xJust = kJust;
             // The substitute is another note of model 65, number 78, while the one being
             // cancelled is number 77.
             d.chNFeRef = Chave(35, kCNPJ, 65, 1, 78);
         }},
        {TpcnTpEvento::teComprEntregaNFe, 55, "envEventoEntregaNFe_v1.00.xsd", "e110130_v1.00.xsd",
         [](TDetEvento &d) {
             autor(d);
             d.dhEntrega = momento();
             d.nDoc = QStringLiteral("12345678");
             d.xNome = QStringLiteral("Recebedor da Silva");
             d.latGPS = -23.550520;
             d.longGPS = -46.633308;
             d.hashComprovante = DigestFicticio();
             d.dhHashComprovante = momento();
         }},
        {TpcnTpEvento::teCancComprEntregaNFe, 55, "envEventoCancEntregaNFe_v1.00.xsd", "e110131_v1.00.xsd",
         [](TDetEvento &d) {
             autor(d);
             d.nProtEvento = kProt;
         }},
        {TpcnTpEvento::teAtorInteressadoNFe, 55, "envEventoAtorInteressado_v1.00.xsd", "e110150_v1.00.xsd",
         [](TDetEvento &d) {
             autor(d);
             // One party only, because the schema takes no more; the last test covers two.
             d.autXML.New()->CNPJCPF = kCPF;
             d.tpAutorizacao = TAutorizacao::taPermite;
         }},
    };
    for (const Caso &c : casos) {
        // All types share one test, so the trace puts the event code on each failure, including
        // those recorded inside pedido.
        SCOPED_TRACE(TipoEventoParaCodigo(c.tipo).toStdString());
        bool semAlertas = false;
        const QString xml = pedido(c.tipo, c.modelo, c.preencher, semAlertas);
        EXPECT_TRUE(semAlertas);
        EXPECT_EQ(ErrosSchema(xml, QString::fromLatin1(c.lote)), std::string()) << xml.toStdString();
        EXPECT_EQ(ErrosSchema(detalhe(xml), QString::fromLatin1(c.det)), std::string()) << detalhe(xml).toStdString();
    }
}

TEST(EventoNFeSchemas, TextosDoEventoEscapadosUmaVez)
{
    // The sample has an ampersand, both angle brackets and quotes. Escaping twice would turn &amp;
    // into &amp;amp; and the exact match would fail.
    bool semAlertas = false;
    const QString xml = pedido(TpcnTpEvento::teCCe, 55,
                               [](TDetEvento &d) { d.xCorrecao = QStringLiteral("Rua A & B <fundos> \"casa\""); },
                               semAlertas);
    EXPECT_TRUE(xml.contains(QStringLiteral("<xCorrecao>Rua A &amp; B &lt;fundos&gt; &quot;casa&quot;</xCorrecao>")));
}

// The layout repeats autXML; the official schema takes one. The writer keeps the layout, and the
// schema check that runs before sending refuses the batch, naming the element.
TEST(EventoNFeSchemas, AtorInteressadoComVariosAutorizadosRecusadoPeloSchema)
{
    bool semAlertas = false;
    const QString xml = pedido(TpcnTpEvento::teAtorInteressadoNFe, 55,
                               [](TDetEvento &d) {
                                   autor(d);
                                   d.autXML.New()->CNPJCPF = kCPF;
                                   d.autXML.New()->CNPJCPF = kCNPJ;
                               },
                               semAlertas);
    EXPECT_TRUE(semAlertas);
    // Both groups must be in the text; if the writer dropped one, the refusal below would prove
    // nothing about the second.
    EXPECT_EQ(xml.count(QStringLiteral("<autXML>")), 2);
    const std::string erros = ErrosSchema(xml, QStringLiteral("envEventoAtorInteressado_v1.00.xsd"));
    // Looking for the element's name makes sure the batch is refused for the repetition and not
    // for some other mistake in the sample.
    EXPECT_NE(erros.find("autXML"), std::string::npos) << erros;
    EXPECT_NE(ErrosSchema(detalhe(xml), QStringLiteral("e110150_v1.00.xsd")), std::string());
}
