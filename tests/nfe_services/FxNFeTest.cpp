// The component's own operations and its service set, end to end against the authority double over
// loopback HTTPS with the client certificate required.

#include "AmbienteServicos.h"

#include "dfe/util/FxErros.h"
#include "https/SampleNotes.h"
#include "nfe/messages/EventoNFe.h"
#include "nfe/messages/RetEventoNFe.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

namespace {

// Records which notes it printed, in order.
class DanfeDuplo : public TFxDFeDANFeReport {
public:
    // Holds borrowed pointers, so the checks compare addresses; the printed notes must still be
    // alive in their list when this is read.
    QList<const INotaDANFe *> impressas;
    void ImprimirDANFE(const INotaDANFe *nota) override { impressas << nota; }
};

// Notes 1..quantidade of the sample issuer to a consumer, each with its own number and key.
void carregar(TNotasFiscais &notas, int quantidade)
{
    for (int i = 1; i <= quantidade; ++i) {
        // In a void helper a failed ASSERT_TRUE returns from the helper alone; the calling test
        // goes on with the notes loaded so far.
        ASSERT_TRUE(notas.LoadFromString(notaComDestinatario(sampleNFe(1))));
        // Loading appends, so the note just read is the last one in the list.
        NotaFiscal &n = *notas.Items(notas.Count() - 1);
        n.NFe.Ide.nNF = i;
        // The key's own numeric code and check digit, so the writer keeps it.
        n.NFe.Ide.cNF = 12345678;
        // The check digit is the last character of the key, so the number, the code and the digit
        // set here agree with the ID built from the same key.
        n.NFe.Ide.cDV = chave(i).right(1).toInt();
        n.NFe.infNFe.ID = QStringLiteral("NFe") + chave(i);
    }
}

// Adds a cancellation to the component's event batch and returns the stored event itself, so a
// caller can read back what EnviarEvento filled in. Issuer, protocol and sequence stay unset, and
// an empty chNFe leaves the key to be filled as well.
TInfEvento &cancelamento(TFxNFe &nfe, const QString &chNFe)
{
    TInfEvento &inf = nfe.EventoNFe()->New()->InfEvento;
    // Differs from the environment the tests run in: EnviarEvento has to replace it, and
    // CancelamentoCompletadoPelaNotaCarregada expects taHomologacao afterwards.
    inf.tpAmb = TpcnTipoAmbiente::taProducao;
    inf.chNFe = chNFe;
    // One minute back, so the event time is not ahead of the clock when the event is sent.
    inf.dhEvento = QDateTime::currentDateTime().addSecs(-60);
    inf.tpEvento = TpcnTpEvento::teCancelamento;
    inf.detEvento.xJust = QStringLiteral("Cliente desistiu da compra");
    return inf;
}

// Judges by the digest in the note's object, not by its XML text.
bool assinada(const NotaFiscal &n) { return !n.NFe.signature.DigestValue.isEmpty(); }

QByteArray ultimoPedido(const Emissao &e)
{
    const QList<HttpsTestServer::Request> recebidos = e.server->received();
    // With nothing received the result is empty, so a contains() check on it fails instead of
    // last() being called on an empty list.
    return recebidos.isEmpty() ? QByteArray() : recebidos.last().body;
}

}  // namespace

// Each row runs twice on a fresh installation: without a log handler the refusal must come as an
// exception, and with a handler that sets tratado the call must return false instead. In both runs
// no request may arrive and no loaded note may carry a signature, which places these checks ahead
// of signing.
TEST(FxNFe, RecusasAntesDeAssinarOuEnviar)
{
    struct Caso {
        const char *nome;
        std::function<void(EmissaoComponente &)> preparar;
        std::function<bool(TFxNFe &)> operacao;
        QString texto;
    };
    const auto enviar = [](TFxNFe &nfe) { return nfe.Enviar(QStringLiteral("1"), false); };
    const auto eventos = [](TFxNFe &nfe) { return nfe.EnviarEvento(1); };
    // The counts sit one above the limits: 51 notes against 50 and 21 events against 20. The
    // largest accepted batches are sent in LoteDe50NotasAutorizadoSemImprimir and
    // VinteCancelamentosNumLote.
    const QList<Caso> casos = {
        {"lote vazio", [](EmissaoComponente &) {}, enviar, QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote")},
        {"51 notas", [](EmissaoComponente &e) { carregar(e.Notas(), 51); }, enviar,
         QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51")},
        {"nenhum evento", [](EmissaoComponente &) {}, eventos, QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote")},
        {"21 eventos",
         [](EmissaoComponente &e) {
             for (int i = 1; i <= 21; ++i)
                 cancelamento(e.nfe, chave(i));
         },
         eventos, QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21")},
        {"chave não carregada",
         [](EmissaoComponente &e) {
             carregar(e.Notas(), 2);
             // The key goes in as "NFe " plus the digits and the message shows the digits alone,
             // so prefix and blank must be dropped. The event after it names a loaded note, yet
             // the batch is refused as a whole.
             cancelamento(e.nfe, QStringLiteral("NFe ") + chave(9));
             cancelamento(e.nfe, chave(2));
         },
         eventos, QStringLiteral("Não existe NFe com a chave [") + chave(9) + QStringLiteral("] carregada")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        for (const bool tratar : {false, true}) {
            EmissaoComponente e;
            caso.preparar(e);
            QStringList log;
            if (tratar)
                e.nfe.OnGerarLog = [&](const QString &linha, bool &tratado) {
                    log << linha;
                    tratado = true;
                };
            if (tratar) {
                EXPECT_FALSE(caso.operacao(e.nfe));
                // The log puts its own "ERRO: " before the message. A text that already starts
                // that way shows it twice, as in "ERRO: ERRO: Nenhuma NF-e adicionada ao Lote",
                // while the text about the missing key shows it once.
                EXPECT_EQ(log, QStringList{QStringLiteral("ERRO: ") + caso.texto});
            } else {
                try {
                    caso.operacao(e.nfe);
                    // Without this, a call that returned normally would pass unnoticed.
                    ADD_FAILURE() << "esperava a recusa";
                } catch (const EFxDFeException &erro) {
                    EXPECT_EQ(erro.Message(), caso.texto);
                }
            }
            EXPECT_EQ(e.server->received().size(), 0);
            for (qsizetype i = 0; i < e.Notas().Count(); ++i)
                EXPECT_FALSE(assinada(*e.Notas().Items(i)));
        }
    }
}

TEST(FxNFe, LoteDe50NotasAutorizadoSemImprimir)
{
    EmissaoComponente e;
    DanfeDuplo danfe;
    e.nfe.SetDANFE(&danfe);
    carregar(e.Notas(), 50);
    // The arguments are the batch number and the print flag. Synchronous sending is left at its
    // default, so a receipt query follows the batch, which makes the two requests counted at the
    // end.
    ASSERT_TRUE(e.nfe.Enviar(QStringLiteral("7"), false)) << e.Servicos().Retorno.Msg.toStdString();
    EXPECT_EQ(e.sefaz.notas().size(), 50);
    for (qsizetype i = 0; i < e.Notas().Count(); ++i) {
        const NotaFiscal &n = *e.Notas().Items(i);
        EXPECT_TRUE(n.Confirmada()) << i;
        // The note's text has to become the authorised nfeProc; an updated status alone would not
        // do.
        EXPECT_TRUE(n.XMLOriginal().contains(QStringLiteral("<nfeProc"))) << i;
    }
    EXPECT_EQ(e.sefaz.servicosChamados(), (QStringList{QStringLiteral("enviNFe"), QStringLiteral("consReciNFe")}));
    EXPECT_TRUE(e.server->received().first().body.contains("<idLote>7</idLote>"));
    // A printer is linked, so the empty list shows that the false print flag held it back.
    EXPECT_TRUE(danfe.impressas.isEmpty());
    conferirHttps(e, 2);
}

TEST(FxNFe, ImprimeSoAsNotasConfirmadas)
{
    EmissaoComponente e;
    DanfeDuplo danfe;
    e.nfe.SetDANFE(&danfe);
    carregar(e.Notas(), 3);
    // Authorised, rejected, denied: only the first and the last count as confirmed.
    for (const int c : {100, 539, 302})
        e.sefaz.roteirizar(SefazSimulada::Servico::Autorizacao, c);
    // The scripted answers reach the notes in order: 100 the first, 539 the second, 302 the third.
    // One rejected note does not make the send fail, so the result is still true.
    EXPECT_TRUE(e.nfe.Enviar(QStringLiteral("1"), true));
    EXPECT_FALSE(e.Notas().Items(1)->Confirmada());
    EXPECT_EQ(e.Notas().Items(1)->cStat(), 539);
    // The printer must be given the notes' own NotaDANFe objects, in list order and with the
    // rejected one skipped.
    EXPECT_EQ(danfe.impressas,
              (QList<const INotaDANFe *>{&e.Notas().Items(0)->NotaDANFe(), &e.Notas().Items(2)->NotaDANFe()}));

    // Without a linked printer nothing is printed and nothing fails; a synchronous zipped send of an
    // authorised note ends with its first answer.
    EmissaoComponente semDanfe;
    carregar(semDanfe.Notas(), 1);
    // After the batch number come the print, synchronous and zipped flags.
    EXPECT_TRUE(semDanfe.nfe.Enviar(QStringLiteral("1"), true, true, true));
    EXPECT_TRUE(semDanfe.Notas().Items(0)->Confirmada());
    EXPECT_EQ(semDanfe.sefaz.servicosChamados(), QStringList{QStringLiteral("enviNFe")});
    EXPECT_TRUE(ultimoPedido(semDanfe).contains("<nfeDadosMsgZip"));
}

TEST(FxNFe, FalhaAoAssinarPropagaEGuardaAsJaAssinadas)
{
    EmissaoComponente e;
    carregar(e.Notas(), 2);
    // An issuer other than the sample's makes signing fail for this note. Being second, it shows
    // what happens to a note signed before the failure.
    e.Notas().Items(1)->NFe.Emit.CNPJCPF = QStringLiteral("11444777000161");
    EXPECT_THROW(e.nfe.Enviar(QStringLiteral("1"), false), EFxDFeException);
    EXPECT_TRUE(assinada(*e.Notas().Items(0)));
    // The first note keeps its signature in the object and in its text, although the batch it was
    // signed for never went out.
    EXPECT_TRUE(e.Notas().Items(0)->XMLOriginal().contains(QStringLiteral("<SignatureValue>")));
    EXPECT_FALSE(assinada(*e.Notas().Items(1)));
    EXPECT_EQ(e.server->received().size(), 0);
}

TEST(FxNFe, CancelamentoCompletadoPelaNotaCarregada)
{
    EmissaoComponente e;
    carregar(e.Notas(), 1);
    // Sent synchronously, so the protocol is in the note as soon as the call returns.
    ASSERT_TRUE(e.nfe.Enviar(QStringLiteral("1"), false, true));
    const QString nProt = e.Notas().Items(0)->NFe.procNFe.nProt;
    ASSERT_FALSE(nProt.isEmpty());

    // Blank key, issuer, protocol and sequence: all come from the only note loaded.
    TInfEvento &inf = cancelamento(e.nfe, QString());
    // The call completes the event in place, which is why the reference taken above can be checked
    // afterwards.
    ASSERT_TRUE(e.nfe.EnviarEvento(5)) << e.Servicos().EnvEvento.Msg.toStdString();
    EXPECT_EQ(inf.nSeqEvento, 1);
    // cancelamento() had put production here; the component writes its own environment over it.
    EXPECT_EQ(inf.tpAmb, TpcnTipoAmbiente::taHomologacao);
    EXPECT_EQ(inf.CNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(inf.chNFe, chave(1));
    EXPECT_EQ(inf.detEvento.nProt, nProt);
    EXPECT_EQ(e.nfe.EventoNFe()->Evento[0]->RetInfEvento().cStat, 135);
    // Reads the authority's own record: 101 shows that the cancellation took effect there, beyond
    // the 135 the event got as its answer.
    EXPECT_EQ(e.sefaz.notas().first().cStat, 101);
    const QByteArray pedido = ultimoPedido(e);
    EXPECT_TRUE(pedido.contains("<idLote>5</idLote>"));
    EXPECT_TRUE(pedido.contains(("<nProt>" + nProt + "</nProt>").toUtf8()));
    EXPECT_TRUE(pedido.contains("<nSeqEvento>1</nSeqEvento>"));

    // A failed event service raises, or gives false when the log handler takes the error.
    e.sefaz.falhar(SefazSimulada::Falha::Http500SoapFault);
    // The event registered above is still in the batch, so this call and the next have something
    // to send.
    EXPECT_THROW(e.nfe.EnviarEvento(6), EFxDFeException);
    e.sefaz.falhar(SefazSimulada::Falha::Http500SoapFault);
    QStringList log;
    e.nfe.OnGerarLog = [&](const QString &linha, bool &tratado) {
        log << linha;
        // Takes over error lines alone; for other lines tratado becomes false.
        tratado = linha.startsWith(QLatin1String("ERRO: "));
    };
    EXPECT_FALSE(e.nfe.EnviarEvento(7));
    EXPECT_FALSE(log.filter(QStringLiteral("ERRO: ")).isEmpty());
    // Four requests: the note, the registered event and the two failed attempts.
    conferirHttps(e, 4);
}

TEST(FxNFe, CancelamentoSemProtocoloConsultaAAutoridade)
{
    EmissaoComponente e;
    carregar(e.Notas(), 1);
    ASSERT_TRUE(e.nfe.Enviar(QStringLiteral("1"), false, true));
    const QString nProt = e.Notas().Items(0)->NFe.procNFe.nProt;
    // As after a restart: the signed note as it was sent, without its protocol.
    const QString assinado = QString::fromUtf8(e.sefaz.notas().first().xml);
    // The protocol was copied first, because clearing the list destroys the note that held it.
    e.Notas().Clear();
    ASSERT_TRUE(e.Notas().LoadFromString(assinado));
    ASSERT_TRUE(e.Notas().Items(0)->NFe.procNFe.nProt.isEmpty());

    TInfEvento &inf = cancelamento(e.nfe, chave(1));
    ASSERT_TRUE(e.nfe.EnviarEvento(6)) << e.Servicos().EnvEvento.Msg.toStdString();
    EXPECT_EQ(inf.detEvento.nProt, nProt);
    // The consultation sits between the send and the event: the protocol is fetched by key and
    // written into the event before that goes out.
    EXPECT_EQ(e.sefaz.servicosChamados(),
              (QStringList{QStringLiteral("enviNFe"), QStringLiteral("consSitNFe"), QStringLiteral("envEvento")}));
    EXPECT_EQ(e.nfe.EventoNFe()->Evento[0]->RetInfEvento().cStat, 135);

    // A note the authority does not know: its consultation fails and no event goes out.
    EmissaoComponente outra;
    // Loaded here but not sent, so this installation's authority has no record of the key.
    carregar(outra.Notas(), 1);
    cancelamento(outra.nfe, chave(1));
    EXPECT_THROW(outra.nfe.EnviarEvento(1), EFxDFeException);
    EXPECT_EQ(outra.sefaz.servicosChamados(), QStringList{QStringLiteral("consSitNFe")});
}

TEST(FxNFe, VinteCancelamentosNumLote)
{
    EmissaoComponente e;
    carregar(e.Notas(), 20);
    ASSERT_TRUE(e.nfe.Enviar(QStringLiteral("1"), false));
    // Added from 20 down to 1 while the notes lie from 1 to 20, so protocols matched by position
    // instead of by key would land in the wrong events.
    for (int i = 20; i >= 1; --i)
        cancelamento(e.nfe, chave(i));
    ASSERT_TRUE(e.nfe.EnviarEvento(2)) << e.Servicos().EnvEvento.Msg.toStdString();
    // 128 is the status of the batch; each event has its own, 135, checked in the loop.
    EXPECT_EQ(e.Servicos().EnvEvento.cStat, 128);
    const TInfEventoCollection &eventos = e.nfe.EventoNFe()->Evento;
    for (int i = 0; i < 20; ++i) {
        // Event 0 cancels note 20, found at index 19; event 19 cancels note 1, at index 0.
        const NotaFiscal &nota = *e.Notas().Items(19 - i);
        EXPECT_EQ(eventos[i]->InfEvento.detEvento.nProt, nota.NFe.procNFe.nProt) << i;
        EXPECT_EQ(eventos[i]->RetInfEvento().cStat, 135) << i;
    }
    for (const SefazSimulada::Nota &n : e.sefaz.notas())
        EXPECT_EQ(n.cStat, 101) << n.chave.toStdString();
    // Three requests: the batch, its receipt query and one event batch for the twenty
    // cancellations.
    conferirHttps(e, 3);
}

TEST(FxNFe, DistribuicaoPorUltimoNSUEPorChave)
{
    EmissaoComponente e;
    const auto resumo = [](const QString &ch) {
        return ("<resNFe versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>" + ch +
                "</chNFe><CNPJ>11222333000181</CNPJ><xNome>LOJA</xNome><IE>123</IE><dhEmi>2024-01-10T10:00:00-03:00</dhEmi>"
                "<tpNF>1</tpNF><vNF>1.00</vNF><digVal>a=</digVal><dhRecbto>2024-01-10T10:00:00-03:00</dhRecbto>"
                "<nProt>135</nProt><cSitNFe>1</cSitNFe></resNFe>")
            .toUtf8();
    };
    e.sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumo(chave(1)));
    e.sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumo(chave(2)));
    // The calls on e.nfe work through this same service object, so their answers can be read from
    // it, and what one query sets is still there when the next begins.
    TDistribuicaoDFe &dist = e.Servicos().DistribuicaoDFe;

    ASSERT_TRUE(e.nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), QStringLiteral("0")));
    EXPECT_EQ(dist.retDistDFeInt().cStat, 138);
    EXPECT_EQ(dist.retDistDFeInt().docZip.Count(), 2);
    QByteArray pedido = ultimoPedido(e);
    EXPECT_TRUE(pedido.contains("<cUFAutor>35</cUFAutor>"));
    // The "0" passed in goes out padded to fifteen digits.
    EXPECT_TRUE(pedido.contains("<distNSU><ultNSU>000000000000000</ultNSU></distNSU>")) << pedido.toStdString();

    ASSERT_TRUE(e.nfe.DistribuicaoDFePorChaveNFe(35, QStringLiteral("11222333000181"), chave(2)));
    ASSERT_EQ(dist.retDistDFeInt().docZip.Count(), 1);
    // The previous query used an NSU; it has to be gone here, or the request by key could carry a
    // distNSU as well.
    EXPECT_EQ(dist.ultNSU, QString());
    pedido = ultimoPedido(e);
    EXPECT_TRUE(pedido.contains(("<consChNFe><chNFe>" + chave(2) + "</chNFe></consChNFe>").toUtf8())) << pedido.toStdString();
    EXPECT_FALSE(pedido.contains("distNSU"));

    // A refusal of the authority raises with its reason, or gives false when the log handler takes it.
    e.sefaz.roteirizar(SefazSimulada::Servico::Distribuicao, 656);
    try {
        e.nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), QStringLiteral("2"));
        ADD_FAILURE() << "esperava erro";
    } catch (const EFxDFeException &erro) {
        EXPECT_EQ(erro.Message(), dist.Msg);
        EXPECT_FALSE(erro.Message().isEmpty());
    }
    // Scripted again because the previous call used up the first refusal.
    e.sefaz.roteirizar(SefazSimulada::Servico::Distribuicao, 656);
    QStringList log;
    e.nfe.OnGerarLog = [&](const QString &linha, bool &tratado) {
        log << linha;
        tratado = linha.startsWith(QLatin1String("ERRO: "));
    };
    EXPECT_FALSE(e.nfe.DistribuicaoDFePorChaveNFe(35, QStringLiteral("11222333000181"), chave(1)));
    EXPECT_TRUE(log.contains(QStringLiteral("ERRO: ") + dist.Msg));
    // Four requests: two answered with documents and two refused.
    conferirHttps(e, 4);
}

TEST(FxNFe, EnvioEInutilizacaoDoConjuntoDeServicos)
{
    EmissaoComponente e;
    TWebServices &ws = e.Servicos();
    EXPECT_EQ(ws.FxNFe(), &e.nfe);

    // Asynchronous: the receipt is always queried after a received batch.
    carregar(e.Notas(), 1);
    // The service set is called directly here, without the component's Enviar, which would sign
    // the notes itself.
    e.Notas().Assinar();
    ASSERT_TRUE(ws.Envia(QStringLiteral("9"), false));
    // The receipt passes from the send service to the query service, which needs it to ask for the
    // result.
    EXPECT_EQ(ws.Retorno.Recibo, ws.Enviar.Recibo);
    EXPECT_EQ(e.sefaz.servicosChamados(), (QStringList{QStringLiteral("enviNFe"), QStringLiteral("consReciNFe")}));

    // A failed send the log handler took is no success.
    e.nfe.OnGerarLog = [](const QString &linha, bool &tratado) { tratado = linha.startsWith(QLatin1String("ERRO: ")); };
    e.sefaz.roteirizar(SefazSimulada::Servico::Autorizacao, 225);
    EXPECT_FALSE(ws.Envia(QStringLiteral("10"), true));
    // With the handler gone errors raise again, which the try blocks below depend on.
    e.nfe.OnGerarLog = nullptr;

    e.nfe.Configuracoes()->Arquivos()->PathInu = e.dir.filePath(QStringLiteral("inu"));
    // After the CNPJ and the justification come year, model, series, first number and last number.
    // The punctuated CNPJ is stored as digits.
    ws.Inutiliza(QStringLiteral("11.222.333/0001-81"), QStringLiteral("Numeracao pulada no sistema"), 24, 55, 1, 20, 25);
    EXPECT_EQ(ws.Inutilizacao.cStat, 102);
    EXPECT_EQ(ws.Inutilizacao.CNPJ, QStringLiteral("11222333000181"));
    EXPECT_FALSE(ws.Inutilizacao.Protocolo.isEmpty());
    EXPECT_TRUE(QFile::exists(ws.Inutilizacao.NomeArquivo));
    // The same range again is refused by the authority.
    try {
        ws.Inutiliza(QStringLiteral("11222333000181"), QStringLiteral("Numeracao pulada no sistema"), 24, 55, 1, 20, 25);
        ADD_FAILURE() << "esperava erro";
    } catch (const EFxDFeException &erro) {
        EXPECT_EQ(ws.Inutilizacao.cStat, 563);
        EXPECT_EQ(erro.Message(), ws.Inutilizacao.Msg);
    }
    // Counted before the invalid CNPJ is tried: the number must not change, since that refusal
    // happens without a request.
    const int pedidos = int(e.server->received().size());
    try {
        // The same CNPJ with its check digits changed from 81 to 00. The message shows it as
        // digits, so the punctuation is removed before the check.
        ws.Inutiliza(QStringLiteral("11.222.333/0001-00"), QStringLiteral("Numeracao pulada no sistema"), 24, 55, 1, 30, 31);
        ADD_FAILURE() << "esperava erro";
    } catch (const EFxNFeException &erro) {
        EXPECT_EQ(erro.Message(), QStringLiteral("CNPJ: 11222333000100, inválido."));
    }
    EXPECT_EQ(e.server->received().size(), pedidos);
    conferirHttps(e, pedidos);
}

// A note is read from whatever holds it whole: the SOAP request the component sent (as a program's
// log keeps it), its batch, the authorised nfeProc. Each gives the note of its key, and nothing else.
TEST(FxNFe, NotaLidaDaMensagemQueALeva)
{
    EmissaoComponente e;
    carregar(e.Notas(), 2);
    ASSERT_TRUE(e.nfe.Enviar(QStringLiteral("3"), false)) << e.Servicos().Retorno.Msg.toStdString();
    // The first request is the batch with both notes; the receipt query comes after it.
    const QString soap = QString::fromUtf8(e.server->received().first().body);
    ASSERT_TRUE(soap.contains(QStringLiteral("<enviNFe")));
    // The 10 is the length of the closing tag, so the cut includes it: with the opening tag at 100
    // and the closing one at 500, the length is 500 + 10 - 100 = 410.
    const QString lote = soap.mid(soap.indexOf(QStringLiteral("<enviNFe")),
                                  soap.indexOf(QStringLiteral("</enviNFe>")) + 10 - soap.indexOf(QStringLiteral("<enviNFe")));
    const QString proc = e.Notas().Items(1)->XMLOriginal();
    const struct {
        const char *nome;
        QString texto;
        QStringList chaves;
    } casos[] = {
        {"pedido SOAP", soap, {chave(1), chave(2)}},
        {"pedido SOAP com declaração", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + soap, {chave(1), chave(2)}},
        {"lote enviNFe", lote, {chave(1), chave(2)}},
        {"nfeProc", proc, {chave(2)}},
    };
    for (const auto &c : casos) {
        EmissaoComponente leitor;
        try {
            ASSERT_TRUE(leitor.Notas().LoadFromString(c.texto, false)) << c.nome;
        } catch (const EFxException &ex) {
            // An exception is noted and the next form is still tried, whereas a false result ends
            // the test through ASSERT_TRUE.
            ADD_FAILURE() << c.nome << ": " << ex.Message().toStdString();
            continue;
        }
        QStringList lidas;
        for (qsizetype i = 0; i < leitor.Notas().Count(); ++i)
            lidas << leitor.Notas().Items(i)->NFe.infNFe.ID.mid(3);
        // The index used below, i + 2 - lidas.size(), pairs each note read with the one sent: it
        // adds 0 when both were read, and 1 for the nfeProc, which holds the second note alone.
        EXPECT_EQ(lidas, c.chaves) << c.nome;
        // Each note as it was signed, so that it can be printed or sent again.
        for (qsizetype i = 0; i < leitor.Notas().Count(); ++i)
            EXPECT_EQ(leitor.Notas().Items(i)->NFe.signature.DigestValue, e.Notas().Items(i + 2 - lidas.size())->NFe.signature.DigestValue)
                << c.nome;
    }
}
