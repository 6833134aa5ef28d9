// Faults the stricter authority double shows: answers cut off in transit, keys that no longer state the
// note, protocol texts with escaped characters and notes of other programs consulted again.

#include "ApoioLote.h"

#include "dfe/util/FxErros.h"
#include "nfe/component/NFeConsulta.h"

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

using F = SefazSimulada::Falha;

// A connection dropped after "200 OK" is a transport failure: the retry hook is asked and nothing is
// taken as an answer.
TEST(ConferenciaSefaz, RespostaCortadaNoTransporteEhFalha)
{
    for (const F falha : {F::CorteNoTamanho, F::CorteNosBlocos}) {
        SCOPED_TRACE(static_cast<int>(falha));
        Emissao e(true);
        int chamadas = 0;
        e.nfe.OnTransmitError = [&](int, int interno, const QString &, const QString &, const QString &, bool &, bool &) {
            ++chamadas;
            EXPECT_NE(interno, 0);
        };
        e.sefaz.falhar(falha);
        try {
            e.ws.Envia(QStringLiteral("11"), true);
            ADD_FAILURE() << "esperava erro";
        } catch (const EFxDFeException &err) {
            EXPECT_FALSE(err.Message().contains(QStringLiteral("Erro ao obter resposta"))) << err.what();
            EXPECT_TRUE(err.Message().contains(QStringLiteral("Erro Interno:"))) << err.what();
        }
        EXPECT_EQ(chamadas, 1);
        EXPECT_FALSE(e.notas.Items(0)->Confirmada());
        EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);
    }
}

// The double refuses a key that does not state the note; a note re-written after its number and series
// changed gets a new key and is authorised.
TEST(ConferenciaSefaz, NotaReescritaDepoisDeMudarNumeroGanhaChaveNova)
{
    Emissao e(true);
    NotaFiscal &n = *e.notas.Items(0);
    const QString antiga = n.NumID();
    n.NFe.Ide.nNF = 4567;
    n.NFe.Ide.serie = 2;
    ASSERT_TRUE(e.ws.Envia(QStringLiteral("3"), true)) << e.ws.Enviar.Msg.toStdString();
    EXPECT_NE(n.NumID(), antiga);
    EXPECT_EQ(n.NumID().mid(22, 12), QStringLiteral("002000004567"));
    EXPECT_TRUE(n.Confirmada());
    ASSERT_EQ(e.sefaz.notas().size(), 1);
    EXPECT_EQ(e.sefaz.notas().first().chave, n.NumID());
    EXPECT_EQ(e.sefaz.notas().first().numero, 4567);
}

// A signed note whose key does not state its fields is refused with the authority's own codes.
TEST(ConferenciaSefaz, ChaveQueNaoConfereComANotaEhRecusada)
{
    const QString id = QStringLiteral("Id=\"NFe") + QString::fromLatin1(sampleNFeKey());
    const struct {
        QString de, para;
        int cStat;
    } casos[] = {
        {QStringLiteral("<nNF>123</nNF>"), QStringLiteral("<nNF>124</nNF>"), 502},
        {QStringLiteral("<serie>1</serie>"), QStringLiteral("<serie>2</serie>"), 502},
        {QStringLiteral("<tpEmis>1</tpEmis>"), QStringLiteral("<tpEmis>5</tpEmis>"), 502},
        {QStringLiteral("<cNF>00000001</cNF>"), QStringLiteral("<cNF>00000002</cNF>"), 502},
        {QStringLiteral("<cDV>0</cDV>"), QStringLiteral("<cDV>1</cDV>"), 502},
        {QStringLiteral("<dhEmi>2024-01-15"), QStringLiteral("<dhEmi>2024-02-15"), 502},
        {QStringLiteral("<CNPJ>11222333000181</CNPJ>"), QStringLiteral("<CNPJ>11444777000161</CNPJ>"), 502},
        // The Id's own check digit wrong, and the note's cDV with it.
        {id + QStringLiteral("\""), id.chopped(1) + QStringLiteral("1\""), 253},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.para.toStdString());
        Emissao e(true);
        QString xml = notaComDestinatario(sampleNFe(1));
        ASSERT_TRUE(xml.contains(c.de));
        xml.replace(c.de, c.para);
        if (c.cStat == 253)
            xml.replace(QStringLiteral("<cDV>0</cDV>"), QStringLiteral("<cDV>1</cDV>"));
        TNotasFiscais notas(&e.nfe);
        ASSERT_TRUE(notas.LoadFromString(e.nfe.SSL()->Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"))));
        TWebServices ws(&e.nfe, &notas);
        ws.Retorno.Aguardar = [](int) {};
        EXPECT_THROW(ws.Envia(QStringLiteral("1"), true), EFxDFeException);
        EXPECT_EQ(ws.Enviar.cStat, c.cStat) << ws.Enviar.Msg.toStdString();
        EXPECT_FALSE(notas.Items(0)->Confirmada());
        EXPECT_TRUE(e.sefaz.notas().isEmpty());
    }
}

// A protocol whose texts hold an escaped character still gives the note its nfeProc, saved; the
// consultation of the note does the same.
TEST(ConferenciaSefaz, ProtocoloComTextoEscapado)
{
    for (bool sincrono : {true, false}) {
        SCOPED_TRACE(sincrono);
        Emissao e(true);
        e.sefaz.setMotivo(100, QStringLiteral("Autorizado o uso da NF-e & conferido <ok>"));
        ASSERT_TRUE(e.ws.Envia(QStringLiteral("1"), sincrono)) << e.ws.Enviar.Msg.toStdString();
        NotaFiscal &n = *e.notas.Items(0);
        EXPECT_TRUE(n.Confirmada());
        EXPECT_EQ(n.NFe.procNFe.xMotivo, QStringLiteral("Autorizado o uso da NF-e & conferido <ok>"));
        EXPECT_TRUE(n.XMLOriginal().contains(QStringLiteral("<nfeProc")));
        EXPECT_TRUE(n.XMLOriginal().contains(QStringLiteral("<xMotivo>Autorizado o uso da NF-e &amp; conferido &lt;ok&gt;</xMotivo>")));
        EXPECT_TRUE(conteudo(n.CalcularNomeArquivoCompleto()).contains(QStringLiteral("<nfeProc")));

        TNotasFiscais notas(&e.nfe);
        ASSERT_TRUE(notas.LoadFromString(n.XMLAssinado()));
        TNFeConsulta c(&e.nfe, &notas);
        c.SetNFeChave(n.NumID());
        ASSERT_TRUE(c.Executar()) << c.Msg.toStdString();
        EXPECT_TRUE(notas.Items(0)->Confirmada());
        EXPECT_TRUE(notas.Items(0)->XMLOriginal().contains(QStringLiteral("&amp; conferido")));
    }
}

// A note whose nfeProc cannot be built is not confirmed: the call says why.
TEST(ConferenciaSefaz, NotaSemNfeProcNaoEhConfirmada)
{
    Emissao e(true);
    ASSERT_TRUE(e.ws.Envia(QStringLiteral("1"), true));
    // A consultation answering for the note a protocol of another key.
    TNotasFiscais notas(&e.nfe);
    ASSERT_TRUE(notas.LoadFromString(e.notas.Items(0)->XMLAssinado()));
    notas.Items(0)->NFe.procNFe.cStat = 0;
    TNFeConsulta c(&e.nfe, &notas);
    c.SetNFeChave(e.notas.Items(0)->NumID());
    e.nfe.OnTransmit = [&](const QString &dados, const QString &, const QString &, const QString &, QString &resposta, int &http, int &) {
        HttpsTestServer::Request p;
        p.body = dados.toUtf8();
        http = 200;
        resposta = QString::fromUtf8(e.sefaz.responder(p).body).replace(QStringLiteral("<chNFe>") + e.notas.Items(0)->NumID() + QStringLiteral("</chNFe><dhRecbto"),
                                                                         QStringLiteral("<chNFe>") + chave(9) + QStringLiteral("</chNFe><dhRecbto"));
    };
    const QString antes = notas.Items(0)->XMLOriginal();
    EXPECT_THROW(c.Executar(), EFxDFeException);
    EXPECT_FALSE(notas.Items(0)->Confirmada());
    EXPECT_EQ(notas.Items(0)->XMLOriginal(), antes);
}

// Files of other programs leave the NFe's namespace to the nfeProc around it: consulting such a note
// refreshes and saves it.
TEST(ConferenciaSefaz, NfeProcImportadoSemNamespaceNoNFe)
{
    Emissao e(true);
    ASSERT_TRUE(e.ws.Envia(QStringLiteral("1"), true));
    QString importado = e.notas.Items(0)->XMLOriginal();
    ASSERT_TRUE(importado.contains(QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">")));
    importado.replace(QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"), QStringLiteral("<NFe>"));
    TNotasFiscais notas(&e.nfe);
    ASSERT_TRUE(notas.LoadFromString(importado));
    TNFeConsulta c(&e.nfe, &notas);
    c.SetNFeChave(e.notas.Items(0)->NumID());
    ASSERT_TRUE(c.Executar()) << c.Msg.toStdString();
    NotaFiscal &n = *notas.Items(0);
    EXPECT_TRUE(n.Confirmada());
    EXPECT_TRUE(n.XMLOriginal().contains(QStringLiteral("<nfeProc")));
    EXPECT_TRUE(n.XMLOriginal().contains(QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">")));
    EXPECT_TRUE(conteudo(n.CalcularNomeArquivoCompleto()).contains(QStringLiteral("<nfeProc")));
}
