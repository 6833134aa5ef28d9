/*
 * Runs the component's service classes against the simulated authority, through a local HTTPS
 * server or with the double attached by ligarSefaz(). A test configures a TFxNFe, fills in a
 * service object, calls Executar() or Envia() and then compares three sides: the codes in the
 * service object, the notes or files it updated, and what the double received or stored. Refusals
 * reach the caller in two ways, as a false result or as an EFxDFeException, and the tests fix
 * which one applies. Authorisation has to come before a cancellation or consultation of the same
 * note.
 */
#include "sefaz/SefazSimulada.h"

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxErros.h"
#include "dfe/validators/ChaveAcesso.h"
#include "https/HttpsTestServer.h"
#include "https/TestPki.h"
#include "nfe/component/DistribuicaoDFe.h"
#include "nfe/component/NFeConsultaCadastro.h"
#include "nfe/component/NFeConsulta.h"
#include "nfe/component/NFeEnvEvento.h"
#include "dfe/validators/FusoHorario.h"
#include "nfe/component/NFeInutilizacao.h"
#include "nfe/component/WebServicesNFe.h"
#include "https/SampleNotes.h"
#include "nfe/component/NFeStatusServico.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include "AmbienteServicos.h"

using namespace quelvar::testsupport;


// A status request over real HTTPS with the client's certificate. The server plays back a queued
// answer, so that answer is made beforehand from a model request, and the request that really
// arrived is given to a second double afterwards.
TEST(ServicosNFe, StatusPorHttpsComCertificadoDoCliente)
{
    HttpsTestServer server(servidor());
    QTemporaryDir dir;
    TFxNFe nfe;
    configurar(nfe, dir.path(), server.url());
    SefazSimulada sefaz(opcoes());
    // The answer the authority gives to a status request, then checked against what really arrived.
    HttpsTestServer::Request modelo;
    modelo.body = "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg>"
                  "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
                  "<xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>";
    server.enqueue(sefaz.responder(modelo));
    // With this switch on, the status answer adjusts the wait between receipt queries, which is
    // expected to be 1000 afterwards.
    nfe.Configuracoes()->WebServices()->AjustaAguardaConsultaRet = true;
    QList<TStatusFxNFe> estados;
    // Records the state at each change, so the later comparison proves both the order and that the
    // component returns to idle.
    nfe.OnStatusChange = [&] { estados << nfe.Status(); };

    TNFeStatusServico st(&nfe);
    ASSERT_TRUE(st.Executar()) << st.Msg.toStdString();
    EXPECT_EQ(st.cStat, 107);
    EXPECT_EQ(st.cUF, 35);
    EXPECT_EQ(nfe.Configuracoes()->WebServices()->AguardarConsultaRet, 1000u);
    EXPECT_EQ(estados, (QList<TStatusFxNFe>{TStatusFxNFe::stNFeStatusServico, TStatusFxNFe::stIdle}));
    // The service still names a header element, yet the body that arrived has none: the name is
    // kept but the header is not sent.
    EXPECT_EQ(st.HeaderElement, QStringLiteral("nfeCabecMsg"));

    ASSERT_EQ(server.received().size(), 1);
    const HttpsTestServer::Request recebido = server.received().first();
    // The subject read by the server shows that the client presented its certificate during the
    // TLS handshake.
    EXPECT_TRUE(recebido.clientSubject.contains(QStringLiteral("EMPRESA TESTE LTDA")));
    EXPECT_FALSE(recebido.body.contains("nfeCabecMsg"));
    SefazSimulada conferencia(opcoes());
    EXPECT_TRUE(conferencia.responder(recebido).body.contains("<cStat>107</cStat>")) << recebido.body.toStdString();
}

// After a SOAP fault with HTTP 500 the call throws, and the TLS version, the header name and the
// idle state must be as they were before it.
TEST(ServicosNFe, StatusComFalhaDoServidorRestauraOsAjustes)
{
    HttpsTestServer server(servidor());
    QTemporaryDir dir;
    TFxNFe nfe;
    configurar(nfe, dir.path(), server.url());
    SefazSimulada sefaz(opcoes());
    sefaz.falhar(SefazSimulada::Falha::Http500SoapFault);
    HttpsTestServer::Request qualquer;
    qualquer.body = "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><nfeDadosMsg>"
                    "<consStatServ/></nfeDadosMsg></soap12:Envelope>";
    server.enqueue(sefaz.responder(qualquer));
    nfe.SSL()->SSLType = TSSLType::LT_TLSv1_2;
    TNFeStatusServico st(&nfe);
    // A try block is used and not EXPECT_THROW because the start of the message is checked too; it
    // has to name the service that failed.
    try {
        st.Executar();
        FAIL() << "esperava erro";
    } catch (const EFxDFeException &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("WebService Consulta Status serviço:"))) << e.what();
    }
    EXPECT_EQ(nfe.SSL()->SSLType, TSSLType::LT_TLSv1_2);
    EXPECT_EQ(st.HeaderElement, QStringLiteral("nfeCabecMsg"));
    EXPECT_EQ(nfe.Status(), TStatusFxNFe::stIdle);
}

// Names and keys from distributed documents become folders and file names, so they are tested with
// path characters. Four documents arrive, but only the two with a proper key and a known schema
// are written.
TEST(ServicosNFe, DistribuicaoSalvaSoNomesValidados)
{
    QTemporaryDir dir;
    TFxNFe nfe;
    configurar(nfe, dir.path(), QStringLiteral("https://127.0.0.1:1/ws"));
    nfe.Configuracoes()->Arquivos()->DownloadDFe.PathDownload = dir.filePath(QStringLiteral("down"));
    nfe.Configuracoes()->Arquivos()->DownloadDFe.SepararPorNome = true;
    SefazSimulada sefaz(opcoes());
    // From here the double answers the component's requests in place of the configured address.
    ligarSefaz(nfe, sefaz);
    const auto resumo = [](const QString &ch, const QString &nome) {
        return ("<resNFe versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>" + ch +
                "</chNFe><CNPJ>11222333000181</CNPJ><xNome>" + nome +
                "</xNome><IE>123</IE><dhEmi>2024-01-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>1.00</vNF>"
                "<digVal>a=</digVal><dhRecbto>2024-01-10T10:00:00-03:00</dhRecbto><nProt>135</nProt>"
                "<cSitNFe>1</cSitNFe></resNFe>")
            .toUtf8();
    };
    // The four cases in order: a name with dots and slashes, a key that is a path, a name with a
    // slash, and a schema the reader does not know.
    sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumo(chave(1), QStringLiteral("LOJA ../../ A")));
    sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumo(QStringLiteral("../../../../tmp/x"), QStringLiteral("B")));
    sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumo(chave(2), QStringLiteral("C/D")));
    sefaz.publicarDocumento(QStringLiteral("resNovo_v1.00.xsd"), resumo(chave(4), QStringLiteral("NOVO")));
    sefaz.setDeflateNaDistribuicao(true);

    TDistribuicaoDFe dist(&nfe);
    dist.cUFAutor = 35;
    dist.CNPJCPF = QStringLiteral("11222333000181");
    dist.ultNSU = QStringLiteral("0");
    ASSERT_TRUE(dist.Executar()) << dist.Msg.toStdString();
    EXPECT_EQ(dist.retDistDFeInt().cStat, 138);
    ASSERT_EQ(dist.retDistDFeInt().docZip.Count(), 4);
    EXPECT_EQ(dist.ListaArqs, (QStringList{chave(1) + QStringLiteral("-resNFe.xml"), chave(2) + QStringLiteral("-resNFe.xml")}));
    // The document with a path as its key is still delivered in docZip, but gets no file name and
    // so is not saved.
    EXPECT_EQ(dist.retDistDFeInt().docZip[1]->NomeArq, QString());
    // An unknown schema is no error: the content is unpacked and kept for the caller, and just the
    // saving is left out.
    const TdocZipCollectionItem &novo = *dist.retDistDFeInt().docZip[3];
    EXPECT_EQ(novo.schema, TSchemaDFe::schDesconhecido);
    EXPECT_TRUE(novo.XML.contains(QLatin1String("<xNome>NOVO</xNome>")));
    EXPECT_EQ(novo.NomeArq, QString());

    QStringList salvos;
    for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString f = it.next();
        if (f.endsWith(QLatin1String("-resNFe.xml")))
            salvos << QDir(dir.path()).relativeFilePath(f);
    }
    // Directory iteration has no fixed order, so the list is sorted before it is compared. The
    // folders show the cleaning of the names: "LOJA ../../ A" becomes LOJAA and "C/D" becomes CD,
    // both still below the download folder.
    salvos.sort();
    EXPECT_EQ(salvos, (QStringList{QStringLiteral("down/CD/") + chave(2) + QStringLiteral("-resNFe.xml"),
                                   QStringLiteral("down/LOJAA/") + chave(1) + QStringLiteral("-resNFe.xml")}));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/x-resNFe.xml")));
    EXPECT_FALSE(QDirIterator(dir.path(), {QStringLiteral("*") + chave(4) + QStringLiteral("*")}, QDir::Files,
                              QDirIterator::Subdirectories)
                     .hasNext());

    // A second query starts from the last position of the first. Finding nothing new gives 137,
    // and Executar still returns true, so callers must look at the code to tell an empty answer
    // from documents.
    TDistribuicaoDFe fim(&nfe);
    fim.CNPJCPF = QStringLiteral("11222333000181");
    fim.ultNSU = dist.retDistDFeInt().ultNSU;
    ASSERT_TRUE(fim.Executar());
    EXPECT_EQ(fim.retDistDFeInt().cStat, 137);
    EXPECT_TRUE(fim.ListaArqs.isEmpty());
}

// A file name is event type, key and two-digit sequence. A resEvento supplies them as separate
// fields, so type 210210 and sequence 1 give 210210, the key and 01; a procEvento has them in its
// Id, from which the leading "ID" is dropped. An Id with path characters gives an empty name.
TEST(ServicosNFe, NomesDeEventosDistribuidos)
{
    TdocZipCollectionItem ev;
    ev.schema = TSchemaDFe::schresEvento;
    ev.resEvento.chDFe = chave(3);
    ev.resEvento.tpEvento = TpcnTpEvento::teManifDestCiencia;
    ev.resEvento.nSeqEvento = 1;
    EXPECT_EQ(TDistribuicaoDFe::NomeArquivoDocumento(ev), QStringLiteral("210210") + chave(3) + QStringLiteral("01-resEventoNFe.xml"));
    TdocZipCollectionItem proc;
    proc.schema = TSchemaDFe::schprocEventoNFe;
    proc.procEvento.Id = QStringLiteral("ID110111") + chave(3) + QStringLiteral("01");
    EXPECT_EQ(TDistribuicaoDFe::NomeArquivoDocumento(proc), QStringLiteral("110111") + chave(3) + QStringLiteral("01-procEventoNFe.xml"));
    proc.procEvento.Id = QStringLiteral("ID110111/../") + chave(3);
    EXPECT_EQ(TDistribuicaoDFe::NomeArquivoDocumento(proc), QString());
}

TEST(ServicosNFe, ConsultaCadastroComUmaEVariasOcorrencias)
{
    QTemporaryDir dir;
    TFxNFe nfe;
    configurar(nfe, dir.path(), QStringLiteral("https://127.0.0.1:1/ws"));
    SefazSimulada sefaz(opcoes());
    sefaz.cadastrar(QStringLiteral("SP"), QStringLiteral("11222333000181"), QStringLiteral("110042490114"), QStringLiteral("MATRIZ"));
    sefaz.cadastrar(QStringLiteral("SP"), QStringLiteral("11222333000181"), QStringLiteral("110042490115"), QStringLiteral("FILIAL"));
    ligarSefaz(nfe, sefaz);
    TNFeConsultaCadastro cad(&nfe);
    cad.SetCNPJ(QStringLiteral("11222333000181"));
    ASSERT_TRUE(cad.Executar()) << cad.Msg.toStdString();
    EXPECT_EQ(cad.cStat, 112);
    EXPECT_EQ(cad.RetConsCad().InfCad.Count(), 2);
    EXPECT_EQ(cad.UF, QStringLiteral("SP"));
    // One search field replaces the other: setting the state registration clears the CNPJ, so the
    // next query finds the single registration and not both.
    cad.SetIE(QStringLiteral("110042490115"));
    EXPECT_EQ(cad.CNPJ(), QString());
    ASSERT_TRUE(cad.Executar());
    EXPECT_EQ(cad.cStat, 111);
    EXPECT_EQ(cad.RetConsCad().InfCad[0]->xNome, QStringLiteral("FILIAL"));
    cad.SetCPF(QStringLiteral("11144477735"));
    // No registration found makes Executar return false with 259; it does not throw.
    EXPECT_FALSE(cad.Executar());
    EXPECT_EQ(cad.cStat, 259);
}

// A synchronous send must confirm the note in the collection and wrap its XML in nfeProc with the
// protocol, using a single request and no receipt query.
TEST(ServicosNFe, AutorizacaoSincronaAplicaOProtocolo)
{
    Emissao e(true);
    ASSERT_TRUE(e.ws.Envia(QStringLiteral("1"), true)) << e.ws.Enviar.Msg.toStdString();
    // Enviar.cStat shows 100, the code of the note, and not the 104 of the batch.
    EXPECT_EQ(e.ws.Enviar.cStat, 100);
    EXPECT_FALSE(e.ws.Enviar.Protocolo.isEmpty());
    NotaFiscal &n = *e.notas.Items(0);
    EXPECT_TRUE(n.Confirmada());
    EXPECT_EQ(n.NFe.procNFe.nProt, e.ws.Enviar.Protocolo);
    EXPECT_TRUE(n.XMLOriginal().contains(QStringLiteral("<nfeProc")));
    EXPECT_EQ(e.sefaz.servicosChamados(), QStringList{QStringLiteral("enviNFe")});
    ASSERT_EQ(e.sefaz.notas().size(), 1);
    conferirHttps(e, 1);

    // Sent again: the authority refuses the duplicate and the send fails with its reason.
    Emissao outra(true);
    // The new Emissao has its own double, which knows no earlier note, so the duplicate is
    // scripted. The exception carries the authority's reason as its whole message.
    outra.sefaz.roteirizar(SefazSimulada::Servico::Autorizacao, 204);
    try {
        outra.ws.Envia(QStringLiteral("2"), true);
        FAIL() << "esperava erro";
    } catch (const EFxDFeException &err) {
        EXPECT_EQ(err.Message(), QStringLiteral("Rejeição: Duplicidade de NF-e"));
    }
}

// The answer 103 to a synchronous send must not end the work: the component takes the receipt and
// queries it until the batch is ready. One query is set as still in processing, which gives one
// send and two receipt queries, three requests in all.
TEST(ServicosNFe, SincronaRecebidaComo103SegueComORecibo)
{
    Emissao e(true);
    e.sefaz.roteirizar(SefazSimulada::Servico::Autorizacao, 103);
    e.sefaz.setConsultasEmProcessamento(1);
    ASSERT_TRUE(e.ws.Envia(QStringLiteral("3"), true)) << e.ws.Retorno.Msg.toStdString();
    EXPECT_EQ(e.ws.Enviar.cStat, 103);
    EXPECT_EQ(e.ws.Retorno.Recibo, e.ws.Enviar.Recibo);
    EXPECT_EQ(e.sefaz.servicosChamados(),
              (QStringList{QStringLiteral("enviNFe"), QStringLiteral("consReciNFe"), QStringLiteral("consReciNFe")}));
    EXPECT_TRUE(e.notas.Items(0)->Confirmada());
    EXPECT_EQ(e.ws.Retorno.Protocolo, e.notas.Items(0)->NFe.procNFe.nProt);
    conferirHttps(e, 3);
}

// The batch stays in processing for ten queries while two attempts are configured, so the
// component gives up with an exception and the note remains unconfirmed.
TEST(ServicosNFe, LoteAindaEmProcessamentoAposAsTentativas)
{
    Emissao e(true);
    e.nfe.Configuracoes()->WebServices()->SetTentativas(2);
    e.sefaz.setConsultasEmProcessamento(10);
    QList<int> esperas;
    // Replaces the real wait, so the test records the pauses without sleeping. It must be set
    // before Envia. The first pause is 0 and the two after it are 1000 ms.
    e.ws.Retorno.Aguardar = [&](int ms) { esperas << ms; };
    EXPECT_THROW(e.ws.Envia(QStringLiteral("4"), false), EFxDFeException);
    EXPECT_EQ(e.ws.Retorno.cStat, 105);
    EXPECT_EQ(esperas, (QList<int>{0, 1000, 1000}));
    EXPECT_FALSE(e.notas.Items(0)->Confirmada());
    EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);
}

// The note is for one environment and the configuration for production. The mismatch must be
// caught before anything is sent, hence the count of zero requests.
TEST(ServicosNFe, AmbienteDaNotaDiferenteNaoEnvia)
{
    Emissao e;
    e.nfe.Configuracoes()->WebServices()->Ambiente = TpcnTipoAmbiente::taProducao;
    EXPECT_THROW(e.ws.Envia(QStringLiteral("5"), true), EFxDFeException);
    EXPECT_EQ(e.sefaz.pedidosRecebidos(), 0);
}

TEST(ServicosNFe, InutilizacaoAssinadaEGuardada)
{
    QTemporaryDir dir;
    TFxNFe nfe;
    configurar(nfe, dir.path(), QStringLiteral("https://127.0.0.1:1/ws"));
    nfe.Configuracoes()->Arquivos()->PathInu = dir.filePath(QStringLiteral("inu"));
    SefazSimulada sefaz(opcoes());
    ligarSefaz(nfe, sefaz);
    TNFeInutilizacao inu(&nfe);
    // With its blanks this text has 16 characters, as many as the accepted one below, but 12
    // without them. The refusal shows that surrounding blanks do not count towards the minimum.
    EXPECT_THROW(inu.SetJustificativa(QStringLiteral("  curta demais  ")), EFxDFeException);
    inu.SetJustificativa(QStringLiteral("Numeracao pulada"));
    inu.CNPJ = QStringLiteral("11222333000181");
    inu.Ano = 2024;
    inu.Serie = 1;
    inu.NumeroInicial = 10;
    inu.NumeroFinal = 12;
    ASSERT_TRUE(inu.Executar()) << inu.Msg.toStdString();
    EXPECT_EQ(inu.cStat, 102);
    EXPECT_FALSE(inu.Protocolo.isEmpty());
    // "ID" plus 41 digits: state 2, year 2, CNPJ 14, model 2, series 3, and 9 each for the first
    // and last number.
    EXPECT_EQ(inu.ID.size(), 43);
    EXPECT_TRUE(QFile::exists(inu.NomeArquivo)) << inu.NomeArquivo.toStdString();
    // The file name uses the ID without its two leading letters.
    EXPECT_TRUE(inu.NomeArquivo.endsWith(inu.ID.mid(2) + QStringLiteral("-procInutNFe.xml")));
    EXPECT_TRUE(inu.XML_ProcInutNFe.contains(QStringLiteral("<Signature")));

    // The same range again is refused by the authority, so Executar returns false with 563. Model
    // 59 below is a wrong input and throws instead.
    EXPECT_FALSE(inu.Executar());
    EXPECT_EQ(inu.cStat, 563);
    inu.Modelo = 59;
    EXPECT_THROW(inu.Executar(), EFxDFeException);
}

// Cancels a note that was authorised just before, because the event needs the protocol from that
// answer. The result has to appear in the event object, in the saved file and in the double's
// stored note, which changes to 101.
TEST(ServicosNFe, CancelamentoRegistradoESalvo)
{
    Emissao e(true);
    ASSERT_TRUE(e.ws.Envia(QStringLiteral("1"), true));
    e.nfe.Configuracoes()->Arquivos()->PathEvento = e.dir.filePath(QStringLiteral("eventos"));
    e.nfe.Configuracoes()->Arquivos()->AdicionarLiteral = true;
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    TEventoNFe eventos;
    TInfEvento &inf = eventos.New()->InfEvento;
    inf.tpAmb = TpcnTipoAmbiente::taHomologacao;
    inf.chNFe = QString::fromLatin1(sampleNFeKey());
    inf.CNPJ = QStringLiteral("11222333000181");
    inf.dhEvento = QDateTime(QDate(2024, 1, 15), QTime(11, 0));
    inf.tpEvento = TpcnTpEvento::teCancelamento;
    inf.nSeqEvento = 1;
    inf.detEvento.nProt = e.ws.Enviar.Protocolo;
    inf.detEvento.xJust = QStringLiteral("Cliente desistiu da compra");
    // The service works on the collection it is given: it fills in the id, the signed XML and the
    // answer of the events there, which is why the checks below read eventos and inf.
    TNFeEnvEvento env(&e.nfe, &eventos);
    env.idLote = 7;
    ASSERT_TRUE(env.Executar()) << env.Msg.toStdString();
    EXPECT_EQ(env.cStat, 128);
    const TRetInfEvento &r = eventos.Evento[0]->RetInfEvento();
    EXPECT_EQ(r.cStat, 135);
    EXPECT_FALSE(r.nProt.isEmpty());
    EXPECT_EQ(inf.id, QStringLiteral("ID110111") + inf.chNFe + QStringLiteral("01"));
    EXPECT_TRUE(QFile::exists(r.NomeArquivo)) << r.NomeArquivo.toStdString();
    // AdicionarLiteral adds the folder named Cancelamento. The file name is the event id without
    // "ID": 110111, the key and 01.
    EXPECT_TRUE(r.NomeArquivo.endsWith(QStringLiteral("Cancelamento/110111") + inf.chNFe + QStringLiteral("01-procEventoNFe.xml")));
    EXPECT_TRUE(eventos.Evento[0]->XML.contains(QStringLiteral("<retEvento")));
    EXPECT_EQ(e.sefaz.notas().first().cStat, 101);

    // The same event again is a duplicate: answered, not saved.
    TNFeEnvEvento repetido(&e.nfe, &eventos);
    ASSERT_TRUE(repetido.Executar());
    EXPECT_EQ(eventos.Evento[0]->RetInfEvento().cStat, 573);
    // Three requests: the authorisation, the cancellation and its repetition.
    conferirHttps(e, 3);
}

// Recovers the protocol of a note that was authorised but loaded without it: the consultation must
// write the protocol into the matching note and wrap its XML in nfeProc.
TEST(ServicosNFe, ConsultaTrazOProtocoloParaANotaCarregada)
{
    Emissao e(true);
    ASSERT_TRUE(e.ws.Envia(QStringLiteral("1"), true));
    const QString nProt = e.ws.Enviar.Protocolo;

    // A fresh collection with the same signed note, as after a restart.
    TNotasFiscais notas(&e.nfe);
    ASSERT_TRUE(notas.LoadFromString(e.notas.Items(0)->XMLAssinado()));
    TNFeConsulta c(&e.nfe, &notas);
    // A text that is not a 44-digit key is refused by the setter itself, before any request, so it
    // does not add to the count at the end.
    EXPECT_THROW(c.SetNFeChave(QStringLiteral("123")), EFxDFeException);
    c.SetNFeChave(QString::fromLatin1(sampleNFeKey()));
    ASSERT_TRUE(c.Executar()) << c.Msg.toStdString();
    EXPECT_EQ(c.cStat, 100);
    EXPECT_EQ(c.Protocolo, nProt);
    EXPECT_EQ(notas.Items(0)->NFe.procNFe.nProt, nProt);
    EXPECT_TRUE(notas.Items(0)->XMLOriginal().contains(QStringLiteral("<nfeProc")));

    QByteArray outra = sampleNFeKey();
    // Changes a digit of the numeric code and recomputes the check digit, which gives a key the
    // double has not stored. The answer is 217, Executar returns false and no exception is thrown.
    outra[40] = '7';
    int dv = 0;
    DigitoChaveAcesso(QString::fromLatin1(outra.left(43)), dv);
    outra[43] = char('0' + dv);
    c.SetNFeChave(QString::fromLatin1(outra));
    EXPECT_FALSE(c.Executar());
    EXPECT_EQ(c.cStat, 217);
    conferirHttps(e, 3);
}
