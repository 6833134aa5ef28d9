/*
 * Checks how a consultation by key rebuilds the state of a note from the authority's answer, and
 * how three services behave when the transport fails. In most consultation cases autorizar sends
 * the sample note, registrar may add events to it, recarregar loads XML without a protocol into a
 * new collection, and TNFeConsulta has to supply what that XML lacks. The order counts because the
 * double answers from what the same Emissao sent earlier: a note that was not sent is unknown to
 * it. Results are read in three places that must agree: the service's own fields, the loaded note,
 * and the files under the Emissao's folder.
 */
#include "ApoioEventos.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"
#include "https/SampleNotes.h"
#include "https/XmlSecCli.h"
#include "nfe/component/NFeConsulta.h"
#include "nfe/component/NFeEnvEvento.h"
#include "nfe/component/NFeInutilizacao.h"
#include "platform/crypto/SchemaValidator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

namespace {

// Set at static initialisation and shared by the cases. The last of its 44 characters is the check
// digit, so left(43) is the part that digit is computed from.
const QString kChave = QString::fromLatin1(sampleNFeKey());

// The sample note authorised by the authority; its protocol number.
QString autorizar(Emissao &e)
{
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a QString. After a failure the caller goes on with
    // whatever protocol is there.
    EXPECT_TRUE(e.ws.Envia(QStringLiteral("1"), true)) << e.ws.Enviar.Msg.toStdString();
    return e.ws.Enviar.Protocolo;
}

// Registers the events of the sample note (in one batch) and gives their protocols.
QStringList registrar(Emissao &e, const QList<TpcnTpEvento> &tipos, const QString &nProt)
{
    // The answers come back through this object: Executar fills RetInfEvento of each event in
    // place, so lote has to outlive the service that points to it.
    TEventoNFe lote;
    for (const TpcnTpEvento tipo : tipos)
        novoEvento(lote, tipo, kChave).detEvento.nProt = nProt;
    TNFeEnvEvento env(&e.nfe, &lote);
    env.idLote = 9;
    EXPECT_TRUE(env.Executar()) << env.Msg.toStdString();
    QStringList protocolos;
    // Protocols keep the order of tipos. With {teCCe, teCancelamento}, index 1 is the
    // cancellation's protocol, and callers rely on that.
    for (qsizetype i = 0; i < lote.Evento.Count(); ++i)
        protocolos << lote.Evento[i]->RetInfEvento().nProt;
    return protocolos;
}

// The signed note without its protocol, as saved before sending.
QString assinada(Emissao &e)
{
    // Cuts the NFe element out of the nfeProc that the authorisation put around it. The signature
    // lies inside that element and stays; the protNFe lies beside it and is left out.
    return TextoEntreMarcadores(e.notas.Items(0)->XMLOriginal(), QStringLiteral("<NFe xmlns"), QStringLiteral("</NFe>"), true);
}

// The XML loaded into a fresh collection, as after a restart.
std::unique_ptr<TNotasFiscais> recarregar(Emissao &e, const QString &xml)
{
    // The collection is built on a pointer to e.nfe, so callers declare it after the Emissao and
    // it is destroyed first.
    auto notas = std::make_unique<TNotasFiscais>(&e.nfe);
    EXPECT_TRUE(notas->LoadFromString(xml));
    // Guards the premise of the callers: with no protocol in the XML, one found on the note later
    // can only have come from the consultation.
    EXPECT_FALSE(xml.contains(QStringLiteral("<protNFe")));
    return notas;
}

}  // namespace

// The error has to quote the value as it was given, "NFe" prefix and blanks included, although an
// accepted key is stored without them.
TEST(ConsultaNFe, ChaveInvalidaComOTextoComoVeio)
{
    Emissao e;
    TNFeConsulta c(&e.nfe, &e.notas);
    // Changes only the check digit: '0' becomes '1' and any other digit becomes '0', so the result
    // differs from the valid key in every case while length and characters stay plausible.
    const QString errada = kChave.left(43) + QLatin1Char(kChave.at(43) == QLatin1Char('0') ? '1' : '0');
    for (const QString &valor : {QStringLiteral("NFe 123"), QStringLiteral("NFe") + errada}) {
        SCOPED_TRACE(valor.toStdString());
        EXPECT_EQ(mensagemDe([&] { c.SetNFeChave(valor); }), QStringLiteral("Chave \"") + valor + QStringLiteral("\" inválida."));
    }
    // The accepted counterpart: a prefix and a blank after the 20th digit are both dropped, which
    // leaves the plain 44 digits.
    c.SetNFeChave(QStringLiteral("NFe") + kChave.left(20) + QLatin1Char(' ') + kChave.mid(20));
    EXPECT_EQ(c.NFeChave(), kChave);
}

TEST(ConsultaNFe, NotaAutorizadaViraNfeProcComProtocoloEAssinatura)
{
    // Loaded signed (as saved before sending) or unsigned: both end as the authorised document of what was read.
    for (const bool comAssinatura : {true, false}) {
        SCOPED_TRACE(comAssinatura);
        Emissao e(true);
        const QString nProt = autorizar(e);
        QStringList logs;
        // Hooked up after autorizar, so the log lines of the sending stay out of the list.
        e.nfe.OnGerarLog = [&](const QString &l, bool &) { logs << l; };
        auto notas = recarregar(e, comAssinatura ? assinada(e) : QString::fromUtf8(sampleNFe(1)));
        TNFeConsulta c(&e.nfe, notas.get());
        c.SetNFeChave(kChave);
        ASSERT_TRUE(c.Executar()) << c.Msg.toStdString();
        EXPECT_EQ(c.cStat, 100);
        EXPECT_EQ(c.Protocolo, nProt);
        EXPECT_EQ(c.protNFe.nProt, nProt);
        EXPECT_TRUE(c.DhRecbto.isValid());
        EXPECT_EQ(c.procEventoNFe().Count(), 0);
        // The combined document needs both a loaded note and events in the answer. Here the events
        // are missing; where no notes are loaded it stays empty although there are events.
        EXPECT_TRUE(c.RetNFeDFe.isEmpty());

        NotaFiscal &n = *notas->Items(0);
        EXPECT_TRUE(n.Confirmada());
        EXPECT_EQ(n.NFe.procNFe.nProt, nProt);
        const QByteArray proc = n.XMLOriginal().toUtf8();
        EXPECT_TRUE(proc.contains("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe"));
        EXPECT_TRUE(proc.contains(("<nProt>" + nProt + "</nProt>").toUtf8()));
        // The unsigned note has no signature to verify, so the schema and signature checks run
        // only for the signed one. Verifying after the wrapping shows that building the nfeProc
        // left the signed content intact.
        if (comAssinatura) {
            const auto v = quelvar::crypto::validateAgainstSchema(proc, kSchemasNFe + QStringLiteral("procNFe_v4.00.xsd"));
            EXPECT_TRUE(v.valid) << v.errors.toStdString();
            const CliResult assinatura = xmlsecVerify(proc, pki().pki.caPem());
            EXPECT_TRUE(assinatura.ok) << assinatura.output.toStdString();
        }
        // Saved as the receipt query saves it.
        ASSERT_FALSE(n.NomeArq.isEmpty());
        EXPECT_TRUE(lerArquivo(n.NomeArq).contains(("<nProt>" + nProt + "</nProt>").toUtf8())) << n.NomeArq.toStdString();

        const QString log = logs.filter(QStringLiteral("Identificador")).value(0);
        // Anchored at both ends, so an extra or missing line fails too. The digest is escaped
        // because Base64 may contain '+', which a regular expression reads as a quantifier; the
        // time of receipt varies and is matched by its shape only.
        const QString esperado = QStringLiteral("^Versão Layout: 4.00 \r\nIdentificador: %1 \r\nAmbiente: 2 \r\nVersão Aplicativo: "
                                                "SP_NFE_SIMULADA \r\nStatus Código: 100 \r\nStatus Descrição: Autorizado o uso da "
                                                "NF-e \r\nUF: SP \r\nChave Acesso: %1 \r\nRecebimento: \\d\\d/\\d\\d/\\d{4} "
                                                "\\d\\d:\\d\\d:\\d\\d \r\nProtocolo: %2 \r\nDigest Value: %3 \r\n$")
                                     .arg(kChave, nProt, QRegularExpression::escape(c.protNFe.digVal));
        EXPECT_TRUE(QRegularExpression(esperado).match(log).hasMatch()) << log.toStdString();
        // Two requests in all: the sending in autorizar and the consultation. Reloading the note
        // makes none.
        conferirHttps(e, 2);
    }
}

// The cancellation reaches the note only through the events in the answer. AtualizarXMLCancelado
// decides whether the note is merely marked or its XML and files are rewritten as well.
TEST(ConsultaNFe, NotaCanceladaPorEventoFicaMarcadaComOProtocoloDoCancelamento)
{
    for (const bool atualizarXML : {false, true}) {
        SCOPED_TRACE(atualizarXML);
        Emissao e(true);
        const QString nProt = autorizar(e);
        const QStringList protocolos = registrar(e, {TpcnTpEvento::teCCe, TpcnTpEvento::teCancelamento}, nProt);
        ASSERT_EQ(protocolos.size(), 2);
        e.nfe.Configuracoes()->Geral()->AtualizarXMLCancelado = atualizarXML;
        // Changed only after registrar has run, so what the sending of the events saved is not in
        // this folder and whatever turns up there was extracted by the consultation.
        e.nfe.Configuracoes()->Arquivos()->PathEvento = e.dir.filePath(QStringLiteral("extraidos"));
        auto notas = recarregar(e, assinada(e));
        const QString antes = notas->Items(0)->XMLOriginal();

        TNFeConsulta c(&e.nfe, notas.get());
        c.SetNFeChave(kChave);
        c.ExtrairEventos = true;
        ASSERT_TRUE(c.Executar()) << c.Msg.toStdString();
        EXPECT_EQ(c.cStat, 101);
        // Protocol and message are those of the cancellation event, not of the authorisation:
        // protocolos[1] and not nProt.
        EXPECT_EQ(c.Protocolo, protocolos[1]);
        EXPECT_EQ(c.Msg, QStringLiteral("Evento registrado e vinculado a NF-e"));
        ASSERT_EQ(c.procEventoNFe().Count(), 2);
        const TRetEventoNFe &cancelamento = c.procEventoNFe()[1]->RetEventoNFe;
        EXPECT_EQ(cancelamento.InfEvento.tpEvento, TpcnTpEvento::teCancelamento);
        EXPECT_EQ(cancelamento.InfEvento.detEvento.xJust, QStringLiteral("Cliente desistiu da compra"));
        ASSERT_EQ(cancelamento.retEvento.Count(), 1);
        EXPECT_EQ(cancelamento.retEvento[0]->RetInfEvento.cStat, 135);
        EXPECT_EQ(cancelamento.retEvento[0]->RetInfEvento.nProt, protocolos[1]);

        NotaFiscal &n = *notas->Items(0);
        // The mark is set in both rounds: status 101 makes the note cancelled and, with that, no
        // longer confirmed.
        EXPECT_EQ(n.NFe.procNFe.cStat, 101);
        EXPECT_TRUE(n.Cancelada());
        EXPECT_FALSE(n.Confirmada());
        EXPECT_TRUE(c.RetNFeDFe.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"4.00\">")));
        EXPECT_TRUE(c.RetNFeDFe.contains(QStringLiteral("</procNFe><procEventoNFe versao=\"4.00\"><procEventoNFe")));
        // The closing tag appears twice because a procEventoNFe wrapper encloses the event
        // documents, which have the same element name.
        EXPECT_TRUE(c.RetNFeDFe.endsWith(QStringLiteral("</procEventoNFe></procEventoNFe></NFeDFe>")));
        const QStringList extraidos = arquivosEm(e.dir.filePath(QStringLiteral("extraidos")), QStringLiteral("*"));
        const QStringList documentos = arquivosEm(e.dir.path(), QStringLiteral("*-NFeDFe.xml"));
        if (!atualizarXML) {
            // Only marked: the XML, the files and the combined document's note part stay as they were.
            EXPECT_EQ(n.XMLOriginal(), antes);
            EXPECT_TRUE(c.RetNFeDFe.contains(QStringLiteral("<procNFe versao=\"4.00\"></procNFe>")));
            EXPECT_TRUE(extraidos.isEmpty()) << extraidos.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(documentos.isEmpty());
            continue;
        }
        // Only with the XML update does the note's protocol number become the cancellation's.
        EXPECT_EQ(n.NFe.procNFe.nProt, protocolos[1]);
        EXPECT_TRUE(n.XMLOriginal().contains(QStringLiteral("<nfeProc")));
        EXPECT_TRUE(n.XMLOriginal().contains(QStringLiteral("<cStat>101</cStat>")));
        EXPECT_TRUE(n.XMLOriginal().contains(QStringLiteral("<Signature")));
        EXPECT_TRUE(c.RetNFeDFe.contains(QStringLiteral("<procNFe versao=\"4.00\"><nfeProc")));
        ASSERT_EQ(documentos.size(), 1);
        EXPECT_TRUE(documentos[0].endsWith(QLatin1Char('/') + kChave + QStringLiteral("-NFeDFe.xml")));
        EXPECT_EQ(QString::fromUtf8(lerArquivo(documentos[0])), c.RetNFeDFe);
        ASSERT_EQ(extraidos.size(), 2);
        // A name is event type, key and two-digit sequence: 6 + 44 + 2 = 52 digits. The list is
        // expected in name order, so 110110 comes before 110111.
        EXPECT_TRUE(extraidos[0].endsWith(QStringLiteral("/110110") + kChave + QStringLiteral("01-procEventoNFe.xml")));
        EXPECT_TRUE(extraidos[1].endsWith(QStringLiteral("/110111") + kChave + QStringLiteral("01-procEventoNFe.xml")));
    }
}

// With an empty collection there is no note to mark, yet status 101 is still reported and the
// events can be extracted. The three rounds are: no extraction, extraction under the events' own
// ids, and extraction with ids that hold path steps.
TEST(ConsultaNFe, SemNotasCarregadasSalvaSoOsEventosComNomesSeguros)
{
    Emissao e(true);
    const QString nProt = autorizar(e);
    registrar(e, {TpcnTpEvento::teCCe, TpcnTpEvento::teCancelamento}, nProt);
    TNotasFiscais vazia(&e.nfe);

    struct Caso {
        const char *pasta;
        bool extrair;
        QByteArray idTrocado;  // the answer's event ids rewritten to this text
        QStringList nomes;
    };
    const QString fim = kChave + QStringLiteral("01-procEventoNFe.xml");
    const QList<Caso> casos = {
        {"sem", false, {}, {}},
        {"com", true, {}, {QStringLiteral("110110") + fim, QStringLiteral("110111") + fim}},
        {"hostil", true, "ID../../../../fora", {}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.pasta);
        const QString pasta = e.dir.filePath(QLatin1String(caso.pasta));
        e.nfe.Configuracoes()->Arquivos()->PathEvento = pasta;
        // The handler refers to this round's caso, so it is installed again in each round before
        // the consultation.
        e.server->setHandler([&](const HttpsTestServer::Request &p) {
            HttpsTestServer::Response r = e.sefaz.responder(p);
            if (!caso.idTrocado.isEmpty())
                r.body = QString::fromUtf8(r.body)
                             .replace(QRegularExpression(QStringLiteral("Id=\"ID11011[01]")), QString::fromLatin1("Id=\"" + caso.idTrocado))
                             .toUtf8();
            return r;
        });
        TNFeConsulta c(&e.nfe, &vazia);
        c.SetNFeChave(kChave);
        c.ExtrairEventos = caso.extrair;
        ASSERT_TRUE(c.Executar()) << c.Msg.toStdString();
        EXPECT_EQ(c.cStat, 101);
        EXPECT_TRUE(c.RetNFeDFe.isEmpty());
        const QStringList salvos = arquivosEm(pasta, QStringLiteral("*"));
        QStringList nomes;
        for (const QString &s : salvos) {
            nomes << QFileInfo(s).fileName();
            // Each event is a document of its own with the signature it was sent with.
            const QByteArray xml = lerArquivo(s);
            EXPECT_TRUE(xml.contains("<procEventoNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><"));
            // Rewriting the ids changes signed content, so the signature can be verified only in
            // the rounds that leave them alone.
            if (caso.idTrocado.isEmpty()) {
                const CliResult assinatura = xmlsecVerify(xml, pki().pki.caPem(), QStringLiteral("http://www.portalfiscal.inf.br/nfe:infEvento"));
                EXPECT_TRUE(assinatura.ok) << assinatura.output.toStdString();
            }
        }
        if (caso.idTrocado.isEmpty()) {
            EXPECT_EQ(nomes, caso.nomes);
        } else {
            // An id of the answer that is no event id never names a file: the events stay in the folder.
            ASSERT_FALSE(nomes.isEmpty());
            for (const QString &nome : nomes)
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}-procEventoNFe\\.xml$")).match(nome).hasMatch()) << nome.toStdString();
            EXPECT_TRUE(arquivosEm(e.dir.path(), QStringLiteral("fora*")).isEmpty());
        }
    }
    EXPECT_TRUE(arquivosEm(e.dir.path(), QStringLiteral("*-NFeDFe.xml")).isEmpty());
}

// Two consultations share one authority: the first must bring the protocol into the document with
// double quotes although it arrived with single ones, the second must refuse the note over its
// digest.
TEST(ConsultaNFe, ProtocoloComAspasSimplesEDigestQueNaoConfere)
{
    Emissao e(true);
    const QString nProt = autorizar(e);
    e.server->setHandler([&](const HttpsTestServer::Request &p) {
        HttpsTestServer::Response r = e.sefaz.responder(p);
        r.body.replace("<protNFe versao=\"4.00\">", "<protNFe versao='4.00'>");
        return r;
    });
    const QString assinado = assinada(e);
    auto notas = recarregar(e, assinado);
    TNFeConsulta c(&e.nfe, notas.get());
    c.SetNFeChave(kChave);
    ASSERT_TRUE(c.Executar()) << c.Msg.toStdString();
    const QString proc = notas->Items(0)->XMLOriginal();
    EXPECT_TRUE(proc.contains(QStringLiteral("<protNFe versao=\"4.00\">"))) << proc.toStdString();
    EXPECT_FALSE(proc.contains(QLatin1Char('\'')));

    // A note whose digest differs from the authorised one is refused before it is touched.
    e.nfe.Configuracoes()->Geral()->ValidarDigest = true;
    auto outra = recarregar(e, assinado);
    NotaFiscal &n = *outra->Items(0);
    // Only the parsed field is changed, not the XML, so the comparison has to work on this field.
    n.NFe.signature.DigestValue = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    TNFeConsulta d(&e.nfe, outra.get());
    d.SetNFeChave(kChave);
    const QString msg = mensagemDe([&] { d.Executar(); });
    EXPECT_TRUE(msg.endsWith(QStringLiteral("DigestValue do documento ") + kChave + QStringLiteral(" não confere."))) << msg.toStdString();
    // The refusal comes after the answer was read: the service already holds the protocol, while
    // the note still has status 0 and no nfeProc.
    EXPECT_EQ(d.Protocolo, nProt);
    EXPECT_EQ(n.NFe.procNFe.cStat, 0);
    EXPECT_EQ(n.XMLOriginal(), outra->Items(0)->XMLOriginal());
    EXPECT_FALSE(n.XMLOriginal().contains(QStringLiteral("<nfeProc")));
    EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);
}

// Nothing is sent first, so the double does not know the key. An answer of this kind makes
// Executar return false with the reason in Msg; it does not throw as a transport failure does.
TEST(ConsultaNFe, NotaDesconhecidaDaFalsoComOMotivo)
{
    Emissao e(true);
    TNFeConsulta c(&e.nfe, &e.notas);
    c.SetNFeChave(kChave);
    EXPECT_FALSE(c.Executar());
    EXPECT_EQ(c.cStat, 217);
    EXPECT_EQ(c.Msg, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"));
    EXPECT_TRUE(c.Protocolo.isEmpty());
    EXPECT_EQ(e.notas.Items(0)->cStat(), 0);
    EXPECT_FALSE(e.notas.Items(0)->XMLOriginal().contains(QStringLiteral("<nfeProc")));
    EXPECT_TRUE(c.RetNFeDFe.isEmpty());
    conferirHttps(e, 1);
}

TEST(ServicosNFeFalhas, FalhaDeTransporteLevantaErroERestauraOsAjustes)
{
    using F = SefazSimulada::Falha;
    // Each entry builds its service and its data inside the lambda, so nothing carries over
    // between calls and an exception destroys them on the way out.
    const QList<std::pair<const char *, std::function<bool(Emissao &)>>> servicos = {
        {"evento",
         [](Emissao &e) {
             TEventoNFe lote;
             novoEvento(lote, TpcnTpEvento::teCCe, chave(7));
             TNFeEnvEvento s(&e.nfe, &lote);
             const bool r = s.Executar();
             EXPECT_EQ(lote.Evento[0]->RetInfEvento().cStat, 0);
             return r;
         }},
        {"inutilizacao",
         [](Emissao &e) {
             TNFeInutilizacao s(&e.nfe);
             s.SetJustificativa(QStringLiteral("Numeracao pulada por falha"));
             s.CNPJ = QStringLiteral("11222333000181");
             s.Ano = 24;
             s.NumeroInicial = s.NumeroFinal = 3;
             return s.Executar();
         }},
        {"consulta",
         [](Emissao &e) {
             TNFeConsulta s(&e.nfe, &e.notas);
             s.SetNFeChave(kChave);
             const bool r = s.Executar();
             EXPECT_EQ(e.notas.Items(0)->cStat(), 0);
             return r;
         }},
    };
    // Three services times three failures give nine runs, each with its own Emissao, so one
    // failure cannot influence the next.
    for (const auto &[nome, chamar] : servicos) {
        for (const F falha : {F::Http500SoapFault, F::RespostaVazia, F::RespostaTruncada}) {
            SCOPED_TRACE(std::string(nome) + " " + std::to_string(int(falha)));
            Emissao e(true);
            // Chosen before the call so that the check afterwards can tell whether the setting
            // survived the exception.
            e.nfe.SSL()->SSLType = TSSLType::LT_TLSv1_2;
            e.sefaz.falhar(falha);
            EXPECT_THROW(chamar(e), EFxDFeException);
            EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);
            EXPECT_EQ(e.nfe.SSL()->SSLType, TSSLType::LT_TLSv1_2);
            EXPECT_TRUE(arquivosEm(e.dir.path(), QStringLiteral("*proc*.xml")).isEmpty());
            // Exactly one request: a failed call is not repeated on its own.
            conferirHttps(e, 1);
        }
    }
}
