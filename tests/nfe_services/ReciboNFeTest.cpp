/*
 * Drives batch sending and receipt queries against a simulated tax authority and checks what
 * reaches the notes. Enviar delivers the batch and obtains a receipt number; Retorno queries that
 * receipt, waits while the batch is in process and writes each protocol into the matching note.
 * Recibo queries the same receipt but leaves the notes alone. Envia runs sending and Retorno
 * together, while tests that run the steps one by one must copy the receipt from Enviar first.
 * After success or exception the component has to be back at stIdle.
 */
#include "ApoioLote.h"
#include "dfe_validators/ImpressaoQString.h"

#include "dfe/util/FxErros.h"

#include <QRegularExpression>

#include <optional>

using namespace quelvar::testsupport;

using F = SefazSimulada::Falha;

TEST(ReciboNFe, EsperasETentativasDaConsultaDoRecibo)
{
    struct Caso {
        int tentativas;
        quint32 intervalo;
        int emProcessamento;
        // The first wait is AguardarConsultaRet, before any query; the others fall between
        // queries, with none after the last. In the first case that gives 250, query, 1000, query,
        // then the error: one retry means two queries.
        QList<int> esperas;
        int consultas;
        bool autorizada;
    };
    const Caso casos[] = {
        {1, 200, 5, {250, 1000}, 2, false},        // one retry, interval raised to one second
        {5, 3000, 2, {250, 3000, 3000}, 3, true},  // 105, 105, then 104
        {5, 1000, 0, {250}, 1, true},              // processed at the first query
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tentativas * 10 + c.emProcessamento);
        Emissao e(true);
        TWebServicesConf *ws = e.nfe.Configuracoes()->WebServices();
        ws->SetTentativas(c.tentativas);
        ws->SetIntervaloTentativas(c.intervalo);
        ws->AguardarConsultaRet = 250;
        e.sefaz.setConsultasEmProcessamento(c.emProcessamento);
        QList<int> esperas;
        // Replacing the wait hook records the requested milliseconds instead of spending them, so
        // the order and length of the waits can be compared exactly.
        e.ws.Retorno.Aguardar = [&](int ms) { esperas << ms; };
        if (c.autorizada) {
            EXPECT_TRUE(e.ws.Envia(QStringLiteral("8"), false));
        } else {
            try {
                e.ws.Envia(QStringLiteral("8"), false);
                // ADD_FAILURE does not return, so the checks on waits and queries below still run
                // for this case.
                ADD_FAILURE() << "esperava erro";
            } catch (const EFxDFeException &err) {
                EXPECT_EQ(err.Message(), QStringLiteral("Lote em processamento"));
            }
        }
        EXPECT_EQ(esperas, c.esperas);
        EXPECT_EQ(e.sefaz.servicosChamados().count(QStringLiteral("consReciNFe")), c.consultas);
        EXPECT_EQ(e.notas.Items(0)->Confirmada(), c.autorizada);
        // On success Retorno ends with the note's own status, 100, and not the batch's 104; on
        // giving up it keeps the 105 of the last query.
        EXPECT_EQ(e.ws.Retorno.cStat, c.autorizada ? 100 : 105);
        EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);
    }
}

TEST(ReciboNFe, NotaJaAutorizadaVoltaComoDuplicidadeNoRecibo)
{
    Emissao e(true);
    ASSERT_TRUE(e.ws.Envia(QStringLiteral("1"), false));
    // Kept to show later that the refused copy ends up with the protocol number of this first
    // authorisation.
    const QString nProt = e.notas.Items(0)->NFe.procNFe.nProt;

    // The same note again, as from a second workstation: refused as a duplicate, nothing authorised.
    TNotasFiscais outra(&e.nfe);
    ASSERT_TRUE(outra.LoadFromString(notaComDestinatario(sampleNFe(1))));
    TWebServices ws(&e.nfe, &outra);
    ws.Retorno.Aguardar = [](int) {};
    try {
        ws.Envia(QStringLiteral("2"), false);
        FAIL() << "esperava erro";
    } catch (const EFxDFeException &err) {
        EXPECT_EQ(err.Message(), QStringLiteral("Nota(s) não confirmadas:\r\n123->204-Rejeição: Duplicidade de NF-e\r\n"));
    }
    const NotaFiscal &n = *outra.Items(0);
    EXPECT_EQ(n.cStat(), 204);
    EXPECT_FALSE(n.Confirmada());
    EXPECT_FALSE(n.XMLOriginal().contains(QStringLiteral("<nfeProc")));
    // Even though the copy is not confirmed, it takes over the protocol number already granted to
    // the same key.
    EXPECT_EQ(n.NFe.procNFe.nProt, nProt);
    EXPECT_EQ(e.sefaz.notas().size(), 1);
    // Two submissions, each one batch and one receipt query, account for the four.
    conferirHttps(e, 4);
}

TEST(ReciboNFe, ConsultaAvulsaDoReciboSoInformaOLote)
{
    Emissao e(true);
    e.sefaz.setConsultasEmProcessamento(1);
    e.ws.Enviar.Lote = QStringLiteral("5");
    ASSERT_TRUE(e.ws.Enviar.Executar()) << e.ws.Enviar.Msg.toStdString();
    // Created after the batch was sent, so the states compared below come from the receipt queries
    // alone.
    Registro r(e.nfe);
    TNFeRecibo &rec = e.ws.Recibo;
    rec.Recibo = e.ws.Enviar.Recibo;

    // Recibo makes one query per call and does not retry: a batch still in process returns false
    // with 105, and the caller has to run it again.
    EXPECT_FALSE(rec.Executar());
    EXPECT_EQ(rec.cStat, 105);
    ASSERT_TRUE(rec.Executar()) << rec.Msg.toStdString();
    EXPECT_EQ(rec.cStat, 104);
    EXPECT_EQ(rec.Msg, QStringLiteral("Lote processado"));
    EXPECT_EQ(rec.Recibo, e.ws.Enviar.Recibo);
    EXPECT_EQ(rec.Layout(), TLayOut::LayNfeRetAutorizacao);
    EXPECT_EQ(rec.Status(), TStatusFxNFe::stNFeRecibo);
    ASSERT_EQ(rec.NFeRetorno().ProtDFe.Count(), 1);
    EXPECT_EQ(rec.NFeRetorno().ProtDFe[0]->cStat, 100);
    // The protocol is only reported: the note is left as it was.
    EXPECT_EQ(e.notas.Items(0)->cStat(), 0);
    EXPECT_FALSE(e.notas.Items(0)->XMLOriginal().contains(QStringLiteral("<nfeProc")));
    EXPECT_EQ(r.estados, (QList<TStatusFxNFe>{TStatusFxNFe::stNFeRecibo, TStatusFxNFe::stIdle, TStatusFxNFe::stNFeRecibo,
                                              TStatusFxNFe::stIdle}));
    EXPECT_TRUE(r.logs.contains(QStringLiteral("Versão Layout: 4.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: SP_NFE_SIMULADA \r\n"
                                               "Recibo: ") + rec.Recibo +
                                QStringLiteral(" \r\nStatus Código: 104 \r\nStatus Descrição: Lote processado \r\nUF: SP \r\n")))
        << r.logs.join(QStringLiteral("|")).toStdString();
    // Its files carry the date and time, not the receipt.
    static const QRegularExpression comData(QStringLiteral("^\\d{14}-(ped-rec|pro-rec)\\.xml$"));
    // Two queries: their names coincide only when both fell within one second.
    const QStringList comDataHora = arquivos(e.dir.path()).filter(comData);
    EXPECT_FALSE(comDataHora.filter(QStringLiteral("-ped-rec")).isEmpty());
    EXPECT_FALSE(comDataHora.filter(QStringLiteral("-pro-rec")).isEmpty());

    // A receipt number the authority never issued is refused with 223. This is the third query,
    // which with the one batch makes four requests.
    rec.Recibo = QStringLiteral("351999999999999");
    EXPECT_FALSE(rec.Executar());
    EXPECT_EQ(rec.cStat, 223);
    conferirHttps(e, 4);
}

TEST(ReciboNFe, DigestDoProtocoloEProtocoloDeOutraChave)
{
    for (const bool validar : {true, false}) {
        SCOPED_TRACE(validar);
        Emissao e(true);
        acrescentar(e, {2});
        e.nfe.Configuracoes()->Geral()->ValidarDigest = validar;
        e.ws.Enviar.Lote = QStringLiteral("3");
        ASSERT_TRUE(e.ws.Enviar.Executar());
        // The second note's digest no longer matches the one the authority answers.
        e.notas.Items(1)->NFe.signature.DigestValue = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
        // Sending and querying are run separately here because the digest has to be altered after
        // the batch is accepted and before its protocols are applied.
        e.ws.Retorno.Recibo = e.ws.Enviar.Recibo;
        if (validar) {
            try {
                e.ws.Retorno.Executar();
                FAIL() << "esperava erro";
            } catch (const EFxDFeException &err) {
                EXPECT_EQ(err.Message(), QStringLiteral("DigestValue do documento ") + chave(2) + QStringLiteral(" não confere."));
            }
            EXPECT_TRUE(e.notas.Items(0)->Confirmada());  // applied before the mismatch
            EXPECT_EQ(e.notas.Items(1)->cStat(), 0);
        } else {
            EXPECT_TRUE(e.ws.Retorno.Executar()) << e.ws.Retorno.Msg.toStdString();
            EXPECT_TRUE(e.notas.Items(1)->Confirmada());
            EXPECT_EQ(e.ws.Retorno.Msg, QStringLiteral("Autorizado o uso da NF-e"));
        }
        EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);
    }

    // A protocol for a key the collection does not hold is passed over.
    Emissao e(true);
    acrescentar(e, {2});
    e.ws.Enviar.Lote = QStringLiteral("4");
    ASSERT_TRUE(e.ws.Enviar.Executar());
    // This collection holds just the second note of a batch of two, so the answer brings one
    // protocol that has a note here and one that has none.
    TNotasFiscais so(&e.nfe);
    ASSERT_TRUE(so.LoadFromString(e.notas.Items(1)->XMLAssinado()));
    TNFeRetRecepcao ret(&e.nfe, &so);
    ret.Aguardar = [](int) {};
    ret.Recibo = e.ws.Enviar.Recibo;
    ASSERT_TRUE(ret.Executar()) << ret.Msg.toStdString();
    EXPECT_TRUE(so.Items(0)->Confirmada());
    EXPECT_EQ(ret.NFeRetorno().ProtDFe.Count(), 2);
    // ChaveNFe names the first note although this collection does not hold it, and that note stays
    // untouched in its own collection.
    EXPECT_EQ(ret.ChaveNFe, QString::fromLatin1(sampleNFeKey()));
    EXPECT_EQ(e.notas.Items(0)->cStat(), 0);
}

TEST(ReciboNFe, FalhasDeTransporteNoEnvioENaConsulta)
{
    struct Caso {
        const char *nome;
        std::optional<F> falha;  // none: the server is gone (connection refused)
        bool naConsulta;         // the fault hits the receipt query instead of the batch
        // Notes the authority has registered afterwards. It is 1 where the note was accepted but
        // the answer was lost or spoiled, so the authority can hold a note that the client still
        // sees as unconfirmed.
        int notasNaSefaz;
    };
    const Caso casos[] = {
        {"recusada", std::nullopt, false, 0},
        {"500", F::Http500SoapFault, false, 0},
        {"vazia", F::RespostaVazia, false, 1},
        {"truncada", F::RespostaTruncada, false, 1},
        {"demora antes", F::DemoraAntes, false, 0},
        {"demora depois", F::DemoraDepois, false, 1},
        {"500 no recibo", F::Http500SoapFault, true, 1},
        {"vazia no recibo", F::RespostaVazia, true, 1},
        {"truncada no recibo", F::RespostaTruncada, true, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Emissao e(true);
        e.nfe.SSL()->SSLType = TSSLType::LT_TLSv1_2;
        // The batch must go through before the fault is set, otherwise the fault would hit the
        // sending and there would be no receipt to query.
        if (c.naConsulta) {
            e.ws.Enviar.Lote = QStringLiteral("11");
            ASSERT_TRUE(e.ws.Enviar.Executar());
            e.ws.Retorno.Recibo = e.ws.Enviar.Recibo;
        }
        e.nfe.Configuracoes()->WebServices()->SetTimeOut(kTempoCurto);
        // Only the server is destroyed; the simulated authority lives on, so its notes can still
        // be counted below.
        if (!c.falha)
            e.server.reset();
        else
            e.sefaz.falhar(*c.falha, 2500);
        if (c.naConsulta)
            EXPECT_THROW(e.ws.Retorno.Executar(), EFxDFeException);
        else
            EXPECT_THROW(e.ws.Envia(QStringLiteral("11"), false), EFxDFeException);
        // An exception must not leave the component busy or its connection settings changed, or
        // the next call would start from the wrong state.
        EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);
        EXPECT_EQ(e.nfe.SSL()->SSLType, TSSLType::LT_TLSv1_2);
        EXPECT_TRUE(e.ws.Enviar.HeaderElement == QStringLiteral("nfeCabecMsg") &&
                    e.ws.Retorno.HeaderElement == QStringLiteral("nfeCabecMsg"));
        EXPECT_FALSE(e.notas.Items(0)->Confirmada());
        EXPECT_FALSE(e.notas.Items(0)->XMLOriginal().contains(QStringLiteral("<nfeProc")));
        EXPECT_EQ(e.sefaz.notas().size(), c.notasNaSefaz);
    }
}
