/*
 * Follows a batch of notes through sending and the receipt query and checks what each step leaves
 * in the notes, files, log and component status. The tests script the simulated authority's
 * answers, then send through Envia, which covers both steps, or through the send service's
 * Executar, which covers the first alone. Results are read from e.ws.Enviar and e.ws.Retorno and
 * from the notes, to which the protocols are applied. Other tests look at the raw requests for
 * zipping, size limit and older layouts. Answers have to be scripted before the send they are
 * meant for.
 */
#include "ApoioLote.h"
#include "dfe_validators/ImpressaoQString.h"

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxCompactacao.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"

#include <QRegularExpression>

using namespace quelvar::testsupport;

using S = SefazSimulada::Servico;

TEST(LoteNFe, VariasNotasComResultadosMistosDepoisDoEmProcessamento)
{
    Emissao e(true);
    // Joins the note the fixture already holds, making eight, one for each scripted result below.
    acrescentar(e, {2, 3, 4, 5, 6, 7, 8});
    const QList<int> esperados = {100, 110, 150, 301, 302, 303, 539, 100};
    for (int c : esperados)
        e.sefaz.roteirizar(S::Autorizacao, c);
    // One query is answered with 105, still in process, so the receipt is asked for twice.
    e.sefaz.setConsultasEmProcessamento(1);
    // Attached before sending, so that it sees the states and log lines from the start.
    Registro r(e.nfe);

    ASSERT_TRUE(e.ws.Envia(QStringLiteral("17"), false)) << e.ws.Retorno.Msg.toStdString();

    EXPECT_EQ(e.sefaz.servicosChamados(),
              (QStringList{QStringLiteral("enviNFe"), QStringLiteral("consReciNFe"), QStringLiteral("consReciNFe")}));
    // Two queries are made, yet the query state shows up once: it is held while the service waits
    // and asks again.
    EXPECT_EQ(r.estados, (QList<TStatusFxNFe>{TStatusFxNFe::stNFeRecepcao, TStatusFxNFe::stIdle,
                                              TStatusFxNFe::stNFeRetRecepcao, TStatusFxNFe::stIdle}));
    const QString recibo = e.ws.Enviar.Recibo;
    EXPECT_EQ(e.ws.Enviar.cStat, 103);
    EXPECT_EQ(e.ws.Retorno.Recibo, recibo);
    // Only the rejected note is listed; the first protocol gives key, protocol and status.
    EXPECT_EQ(e.ws.Retorno.Msg,
              QStringLiteral("Nota(s) não confirmadas:\r\n7->539-Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso\r\n"));
    EXPECT_EQ(e.ws.Retorno.ChaveNFe, QString::fromLatin1(sampleNFeKey()));
    EXPECT_EQ(e.ws.Retorno.cStat, 100);
    // Read from the first note, because Retorno reports the first protocol of the batch.
    EXPECT_EQ(e.ws.Retorno.Protocolo, e.notas.Items(0)->NFe.procNFe.nProt);

    // Asserted ahead of the loop, which uses the same index in both lists.
    ASSERT_EQ(e.notas.Count(), esperados.size());
    for (int i = 0; i < esperados.size(); ++i) {
        SCOPED_TRACE(i);
        NotaFiscal &n = *e.notas.Items(i);
        EXPECT_EQ(n.cStat(), esperados[i]);
        // The denials 301, 302 and 303 count as processed too: they bring a protocol and an
        // nfeProc. The rejection 539 leaves the note signed but without either.
        const bool processada = esperados[i] != 539;
        EXPECT_EQ(n.XMLOriginal().contains(QStringLiteral("<nfeProc")), processada);
        EXPECT_EQ(n.NFe.procNFe.nProt.isEmpty(), !processada);
        // The authorised document replaces the signed note in its default file.
        const QString salvo = conteudo(n.CalcularNomeArquivoCompleto());
        EXPECT_TRUE(salvo.contains(QStringLiteral("<NFe"))) << salvo.left(200).toStdString();
        EXPECT_EQ(salvo.contains(QStringLiteral("<nfeProc")), processada);
        if (processada)
            EXPECT_TRUE(salvo.contains(QStringLiteral("<nProt>") + n.NFe.procNFe.nProt + QStringLiteral("</nProt>")));
    }

    const QStringList nomes = arquivos(e.dir.path());
    // The send and its answer are filed under batch number 17; the query and its answer under the
    // receipt number.
    for (const QString &f : {QStringLiteral("17-env-lot.xml"), QStringLiteral("17-rec.xml"), recibo + QStringLiteral("-ped-rec.xml"),
                             recibo + QStringLiteral("-pro-rec.xml")})
        EXPECT_TRUE(nomes.contains(f)) << f.toStdString();

    const QString logLote = QStringLiteral("Versão Layout: 4.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: SP_NFE_SIMULADA \r\n"
                                           "Status Código: 103 \r\nStatus Descrição: Lote recebido com sucesso \r\nUF: SP \r\n"
                                           "Recibo: ") + recibo + QStringLiteral(" \r\nRecebimento: ");
    const QString logEmProcessamento = QStringLiteral("Versão Layout: 4.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: SP_NFE_SIMULADA \r\n"
                                                      "Recibo: ") + recibo +
                                       QStringLiteral(" \r\nStatus Código: 105 \r\nStatus Descrição: Lote em processamento \r\n"
                                                      "UF: SP \r\ncMsg: 0 \r\nxMsg:  \r\n");
    EXPECT_TRUE(r.logs.contains(QStringLiteral("Inicio TNFeRecepcao")));
    // The log has one start line for each query, unlike the status, which changed once for both.
    EXPECT_EQ(r.logs.count(QStringLiteral("Inicio TNFeRetRecepcao")), 2);
    // This entry carries a reception time that varies, so its start and end are compared and the
    // middle is left open.
    EXPECT_TRUE(std::any_of(r.logs.begin(), r.logs.end(), [&](const QString &l) {
        return l.startsWith(logLote) && l.endsWith(QStringLiteral(" \r\nTempo Médio: 1 \r\n"));
    })) << r.logs.join(QStringLiteral("|")).toStdString();
    // The 105 answer holds no time, so the whole entry can be compared.
    EXPECT_TRUE(r.logs.contains(logEmProcessamento)) << r.logs.join(QStringLiteral("|")).toStdString();

    // The next query starts by taking back the protocol data the last answer gave.
    e.ws.Retorno.Clear();
    EXPECT_EQ(e.notas.Items(0)->cStat(), 0);
    EXPECT_TRUE(e.notas.Items(0)->NFe.procNFe.nProt.isEmpty());
    conferirHttps(e, 3);
}

TEST(LoteNFe, GravacaoDaNotaAutorizadaConformeOsAjustes)
{
    struct Caso {
        bool salvar;
        bool apenasProcessadas;
        bool nomeProprio;  // the note was saved before under a name of the caller's
    };
    for (const Caso &c : {Caso{true, false, true}, Caso{true, true, false}, Caso{false, false, true}}) {
        // Packs the three flags into one number for the trace: 101 is saving with an own name, 110
        // saving processed notes only, and 1 no saving with an own name.
        SCOPED_TRACE(c.salvar * 100 + c.apenasProcessadas * 10 + c.nomeProprio);
        Emissao e(true);
            TArquivosConfNFe *a = e.nfe.Configuracoes()->Arquivos();
        a->Salvar = c.salvar;
        a->SalvarApenasNFeProcessadas = c.apenasProcessadas;
        NotaFiscal &n = *e.notas.Items(0);
        const QString proprio = e.dir.filePath(QStringLiteral("minha-nota.xml"));
        if (c.nomeProprio) {
            QFile f(proprio);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(n.XMLOriginal().toUtf8());
            f.close();
            // Points the note at a file outside the default naming, as if the caller had saved it
            // there earlier.
            n.NomeArq = proprio;
        }
        ASSERT_TRUE(e.ws.Envia(QStringLiteral("12"), true)) << e.ws.Enviar.Msg.toStdString();
        ASSERT_TRUE(n.XMLOriginal().contains(QStringLiteral("<nfeProc")));
        const QString padrao = n.CalcularNomeArquivoCompleto();
        EXPECT_EQ(conteudo(padrao).contains(QStringLiteral("<nfeProc")), c.salvar);
        // With saving on, the caller's file is brought up to date along with the default one; with
        // saving off it keeps the signed note.
        EXPECT_EQ(conteudo(proprio).contains(QStringLiteral("<nfeProc")), c.salvar && c.nomeProprio);
        // Saving moves NomeArq to the default name even when the caller had set another; without
        // saving the caller's name stays.
        EXPECT_EQ(n.NomeArq, c.salvar ? padrao : (c.nomeProprio ? proprio : QString()));
        if (!c.salvar)
            EXPECT_FALSE(QFile::exists(padrao));
    }
}

TEST(LoteNFe, SincronaRejeitadaNaoAplicaProtocolo)
{
    Emissao e(true);
    e.sefaz.roteirizar(S::Autorizacao, 539);
    Registro r(e.nfe);
    TNFeRecepcao &env = e.ws.Enviar;
    // Executar is called directly, so the batch number and the mode are set by hand instead of
    // coming from Envia's arguments.
    env.Lote = QStringLiteral("9");
    env.Sincrono = true;
    EXPECT_FALSE(env.Executar());
    EXPECT_EQ(env.cStat, 539);
    EXPECT_EQ(env.Msg, QStringLiteral("Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso"));
    EXPECT_EQ(env.xMotivo, env.Msg);
    EXPECT_TRUE(env.Protocolo.isEmpty());
    EXPECT_TRUE(env.Recibo.isEmpty());
    // The rejection stays with the service: the note's own status is still 0 and its text is still
    // the signed one.
    EXPECT_EQ(e.notas.Items(0)->cStat(), 0);
    EXPECT_FALSE(e.notas.Items(0)->XMLOriginal().contains(QStringLiteral("<nfeProc")));
    // Without a receipt the synchronous answer is saved under the batch number.
    const QStringList nomes = arquivos(e.dir.path());
    EXPECT_TRUE(nomes.contains(QStringLiteral("9-env-lot.xml")));
    EXPECT_TRUE(nomes.contains(QStringLiteral("9-pro-lot.xml")));
    const QString inicio = QStringLiteral("Versão Layout: 4.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: SP_NFE_SIMULADA \r\n"
                                          "Status Código: 539 \r\nStatus Descrição: Rejeição: Duplicidade de NF-e, com diferença "
                                          "na Chave de Acesso \r\nUF: SP \r\ndhRecbto: ");
    const QString fim = QStringLiteral(" \r\nchNFe: ") + QString::fromLatin1(sampleNFeKey()) + QStringLiteral(" \r\n");
    EXPECT_TRUE(std::any_of(r.logs.begin(), r.logs.end(), [&](const QString &l) {
        static const QRegularExpression data(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
        // Strips the known start and end and matches what is left against the date pattern, so
        // nothing else can stand between them.
        return l.startsWith(inicio) && l.endsWith(fim) &&
               data.match(l.mid(inicio.size(), l.size() - inicio.size() - fim.size())).hasMatch();
    })) << r.logs.join(QStringLiteral("|")).toStdString();
    // The synchronous answer is final, so no receipt query follows.
    EXPECT_EQ(e.sefaz.servicosChamados(), QStringList{QStringLiteral("enviNFe")});
}

TEST(LoteNFe, LoteZipadoEmGzipBase64)
{
    Emissao e(true);
    ASSERT_TRUE(e.ws.Envia(QStringLiteral("6"), false, true)) << e.ws.Retorno.Msg.toStdString();
    EXPECT_TRUE(e.notas.Items(0)->Confirmada());
    EXPECT_EQ(e.ws.Enviar.BodyElement, QStringLiteral("nfeDadosMsgZip"));
    conferirHttps(e, 2);
    const HttpsTestServer::Request envio = e.server->received().first();
    EXPECT_TRUE(envio.headers.value("soapaction").contains("/wsdl/NFeAutorizacao4/nfeAutorizacaoLoteZIP"))
        << envio.headers.value("soapaction").toStdString();
    const QString corpo = QString::fromUtf8(envio.body);
    ASSERT_TRUE(corpo.contains(QStringLiteral("<nfeDadosMsgZip")));
    // The batch must not travel in plain form beside the zipped one.
    EXPECT_FALSE(corpo.contains(QStringLiteral("enviNFe")));
    // Undoes the packing in reverse order: base64 first, then gzip, which gives back the batch
    // text checked below.
    const auto zip = DecodificarBase64(ExtrairConteudoTag(corpo, QStringLiteral("nfeDadosMsgZip")).trimmed().toLatin1());
    ASSERT_TRUE(zip.has_value());
    // The two bytes that open a gzip stream.
    EXPECT_TRUE(zip->startsWith("\x1f\x8b"));  // gzip
    const QString lote = QString::fromUtf8(DescompactarTexto(*zip));
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                               "<idLote>6</idLote><indSinc>0</indSinc><NFe")))
        << lote.left(200).toStdString();
    // The receipt query is never zipped.
    const HttpsTestServer::Request consulta = e.server->received().at(1);
    EXPECT_TRUE(consulta.body.contains("<nfeDadosMsg"));
    EXPECT_FALSE(consulta.headers.value("soapaction").contains("ZIP"));
}

TEST(LoteNFe, LoteAcimaDe500KbNaoEEnviado)
{
    Emissao e(true);
    e.notas.Clear();
    // This one note is large enough to pass the 500 KB limit alone.
    ASSERT_TRUE(e.notas.LoadFromString(notaComDestinatario(sampleNFe(700))));
    static const QRegularExpression tamanho(
        QStringLiteral("^Tamanho do XML de Dados superior a 500 Kbytes\\. Tamanho atual: (\\d+) Kbytes$"));
    try {
        e.ws.Envia(QStringLiteral("7"), false);
        FAIL() << "esperava erro";
    } catch (const EFxDFeException &err) {
        // The size is captured rather than fixed, and is then checked to be above 500.
        const QRegularExpressionMatch m = tamanho.match(err.Message());
        ASSERT_TRUE(m.hasMatch()) << err.what();
        EXPECT_GT(m.captured(1).toInt(), 500);
    }
    // The refusal must not leave the component in the sending state.
    EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);

    // With the log handler taking the error the call ends all the same, and nothing goes out.
    e.nfe.OnGerarLog = [](const QString &linha, bool &tratado) { tratado = linha.startsWith(QStringLiteral("ERRO: ")); };
    EXPECT_FALSE(e.ws.Enviar.Executar());
    EXPECT_TRUE(tamanho.match(e.ws.Enviar.Msg).hasMatch()) << e.ws.Enviar.Msg.toStdString();
    // Covers both attempts above, the one that raised and the one the handler took.
    EXPECT_EQ(e.sefaz.pedidosRecebidos(), 0);
    EXPECT_FALSE(arquivos(e.dir.path()).contains(QStringLiteral("7-env-lot.xml")));
    // Errors have to raise again for the send that follows.
    e.nfe.OnGerarLog = nullptr;

    // Zipped, the same batch is small enough.
    ASSERT_TRUE(e.ws.Envia(QStringLiteral("7"), false, true)) << e.ws.Retorno.Msg.toStdString();
    EXPECT_TRUE(e.notas.Items(0)->Confirmada());
    // Two requests in the whole test, both from this last send and its query.
    conferirHttps(e, 2);
}

TEST(LoteNFe, AcaoECabecalhoDasVersoesAnteriores)
{
    // Before layout 4.00 the SOAP header goes with the data version and the action is the service's.
    struct Caso {
        bool zipado;
        const char *acao;
    };
    for (const Caso &c : {Caso{false, "/wsdl/NfeAutorizacao"}, Caso{true, "/wsdl/NfeAutorizacaoLoteZip"}}) {
        SCOPED_TRACE(c.zipado);
        Emissao e(true);
        const QString ini = e.dir.filePath(QStringLiteral("enderecos.ini"));
        // Puts the 3.10 address right under the section heading and keeps the other entries. The
        // file is read in full here because opening it for writing below empties it.
        const QString texto = conteudo(ini).replace(QStringLiteral("[NFe_SP_H]\n"), QStringLiteral("[NFe_SP_H]\nNfeAutorizacao_3.10=") +
                                                                                      e.server->url() + QStringLiteral("\n"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        // Closed before sending, so the new address is on disk when the component looks it up.
        f.close();
        // The layout follows the note's version, not a setting made here: 3.10 in the note becomes
        // ve310 in the service.
        e.notas.Items(0)->NFe.infNFe.Versao = 3.10;
        TNFeRecepcao &env = e.ws.Enviar;
        env.Lote = QStringLiteral("13");
        env.Zipado = c.zipado;
        // The authority of these tests knows only layout 4.00 and refuses the batch: only what was sent counts.
        EXPECT_FALSE(env.Executar());
        EXPECT_EQ(env.cStat, 225);
        // Asserted before first() is called on the list.
        ASSERT_EQ(e.server->received().size(), 1);
        const HttpsTestServer::Request r = e.server->received().first();
        // The action goes out in quotes and ends with the service name, without the extra
        // operation part that the 4.00 batch carries.
        EXPECT_EQ(r.headers.value("soapaction"), "\"http://www.portalfiscal.inf.br/nfe" + QByteArray(c.acao) + "\"");
        EXPECT_TRUE(r.body.contains("<soap12:Header><nfeCabecMsg")) << r.body.left(600).toStdString();
        EXPECT_TRUE(r.body.contains("<versaoDados>3.10</versaoDados>")) << r.body.left(600).toStdString();
        EXPECT_EQ(env.VersaoDF, TpcnVersaoDF::ve310);
        EXPECT_EQ(env.HeaderElement, QStringLiteral("nfeCabecMsg"));
    }
}
