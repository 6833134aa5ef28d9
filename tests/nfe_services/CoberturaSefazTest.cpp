// The authority double as the services meet it over loopback HTTPS: the signature check it makes on
// its own, the transport faults of the services other than authorisation, what a retry finds after
// the authority acted, the registry's outcomes and the client certificate it requires.

#include "ApoioEventos.h"

#include "dfe/util/FxErros.h"
#include "dfe/validators/ChaveAcesso.h"
#include "dfe/util/FxXmlTexto.h"
#include "https/SampleNotes.h"
#include "nfe/component/DistribuicaoDFe.h"
#include "nfe/component/NFeConsulta.h"
#include "nfe/component/NFeConsultaCadastro.h"
#include "nfe/component/NFeEnvEvento.h"
#include "nfe/component/NFeEnvioWebService.h"
#include "nfe/component/NFeInutilizacao.h"

#include <QCryptographicHash>
#include "nfe/component/NFeStatusServico.h"
#include "nfe/messages/RetEventoNFe.h"
#include "platform/crypto/XmlSigner.h"

#include <QMutex>
#include <QMutexLocker>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace quelvar;
using namespace quelvar::testsupport;

using F = SefazSimulada::Falha;

namespace {

const QString kChave = QString::fromLatin1(sampleNFeKey());
const QString kCnpj = QStringLiteral("11222333000181");

// Stands between the HTTPS server and a double: may alter the next request once, and keeps the
// status each answer ended with (that of the note or the event when there is one).
struct Desvio {
    QMutex mutex;
    SefazSimulada *sefaz;
    QByteArray de, para;
    QList<int> cStats;

    explicit Desvio(Emissao &e) : sefaz(&e.sefaz)
    {
        e.server->setHandler([this](const HttpsTestServer::Request &p) {
            QMutexLocker l(&mutex);
            HttpsTestServer::Request q = p;
            if (!de.isEmpty() && q.body.contains(de)) {
                q.body.replace(de, para);
                de.clear();
            }
            const HttpsTestServer::Response r = sefaz->responder(q);
            const QString corpo = QString::fromUtf8(r.body);
            const qsizetype c = corpo.lastIndexOf(QLatin1String("<cStat>"));
            cStats << (c < 0 ? 0 : corpo.mid(c + 7, 3).toInt());
            return r;
        });
    }
    void usar(SefazSimulada *outra)
    {
        QMutexLocker l(&mutex);
        sefaz = outra;
    }
    void alterar(const QByteArray &texto, const QByteArray &novo)
    {
        QMutexLocker l(&mutex);
        de = texto;
        para = novo;
    }
    int ultimo()
    {
        QMutexLocker l(&mutex);
        return cStats.value(cStats.size() - 1);
    }
};

bool autorizar(Emissao &e) { return e.ws.Envia(QStringLiteral("1"), true); }

bool cce(Emissao &e)
{
    TEventoNFe lote;
    novoEvento(lote, TpcnTpEvento::teCCe, kChave);
    TNFeEnvEvento s(&e.nfe, &lote);
    return s.Executar();
}

bool inutilizar(Emissao &e)
{
    TNFeInutilizacao s(&e.nfe);
    s.SetJustificativa(QStringLiteral("Numeracao pulada por falha"));
    s.CNPJ = kCnpj;
    s.Ano = 24;
    s.NumeroInicial = s.NumeroFinal = 3;
    return s.Executar();
}

// The call, with the component's error (if it raised one) counted as a failure.
bool chamar(const std::function<bool(Emissao &)> &f, Emissao &e)
{
    bool ok = false;
    mensagemDe([&] { ok = f(e); });
    return ok;
}

QByteArray assinar(const QByteArray &xml, const QString &id)
{
    crypto::SignRequest r;
    r.xml = xml;
    r.docElement = "NFe";
    r.signatureTemplate = sampleSignatureTemplate("#" + id.toUtf8());
    return crypto::signEnveloped(r, crypto::Certificate::fromPkcs12(pki().cliente.pfx, "1234"));
}

}  // namespace

TEST(CoberturaSefaz, AssinaturaConferidaDeFormaIndependenteERecusadaSeAlterada)
{
    struct Caso {
        const char *nome;
        std::function<bool(Emissao &)> enviar;
        QByteArray assinado;  // text inside the signed part
        int aceito;           // what the intact request ends with
    };
    const Caso casos[] = {
        {"NF-e", autorizar, "VENDA DE MERCADORIA", 100},
        {"evento", cce, "Corrige o endereco", 135},
        {"inutilizacao", inutilizar, "Numeracao pulada", 102},
    };
    for (const Caso &c : casos) {
        for (const bool outraAC : {false, true}) {
            SCOPED_TRACE(std::string(c.nome) + (outraAC ? " assinada fora da AC" : " alterada"));
            Emissao e(true);
            Desvio d(e);
            if (c.aceito == 135)
                ASSERT_TRUE(autorizar(e));
            const int antes = int(e.sefaz.notas().size());
            // Same request with the signature of a certificate the authority does not trust.
            SefazSimulada::Opcoes o = opcoes();
            TestPki estranha;
            o.caPem = estranha.caPem();
            SefazSimulada desconfiada(o);
            if (outraAC)
                d.usar(&desconfiada);
            else
                d.alterar(c.assinado, c.assinado.left(c.assinado.size() - 1) + "X");

            EXPECT_FALSE(chamar(c.enviar, e));
            EXPECT_EQ(d.ultimo(), 297);
            EXPECT_EQ(e.sefaz.notas().size(), antes);
            for (const SefazSimulada::Nota &n : e.sefaz.notas())
                EXPECT_TRUE(n.eventos.isEmpty());

            // Nothing was kept: the same request, intact, is taken as the first one.
            d.usar(&e.sefaz);
            EXPECT_TRUE(chamar(c.enviar, e));
            EXPECT_EQ(d.ultimo(), c.aceito);
        }
    }
}

TEST(CoberturaSefaz, FalhasDeTransporteDosDemaisServicos)
{
    // No fault: nobody listens any more (connection refused). Faults the other suites already try on a
    // service are not repeated here.
    using Falhas = QList<std::optional<F>>;
    const std::optional<F> recusada;
    const Falhas todas = {recusada, F::DemoraAntes, F::Http500SoapFault, F::RespostaVazia, F::RespostaTruncada};
    struct Servico {
        const char *nome;
        std::function<bool(Emissao &)> chamar;
        bool autorizarAntes;
        Falhas falhas;
        int natural;   // the status of the call again after a fault that left no trace
        int repetido;  // ... after the authority acted but its answer was lost
    };
    const Servico servicos[] = {
        {"status", [](Emissao &e) { TNFeStatusServico s(&e.nfe); return s.Executar(); }, false, todas, 107, 107},
        {"consulta",
         [](Emissao &e) {
             TNFeConsulta s(&e.nfe, &e.notas);
             s.SetNFeChave(kChave);
             return s.Executar();
         },
         true, {recusada, F::DemoraAntes}, 100, 100},
        {"distribuicao",
         [](Emissao &e) {
             TDistribuicaoDFe s(&e.nfe);
             s.cUFAutor = 35;
             s.CNPJCPF = kCnpj;
             s.ultNSU = QStringLiteral("0");
             return s.Executar();
         },
         false, {recusada, F::DemoraAntes, F::RespostaVazia, F::RespostaTruncada}, 137, 137},
        {"cadastro",
         [](Emissao &e) {
             TNFeConsultaCadastro s(&e.nfe);
             s.SetCNPJ(kCnpj);
             return s.Executar();
         },
         false, todas, 111, 111},
        {"evento", cce, true, {recusada, F::DemoraAntes, F::DemoraDepois}, 135, 573},
        {"inutilizacao", inutilizar, false, {recusada, F::DemoraAntes, F::DemoraDepois}, 102, 563},
    };
    for (const Servico &s : servicos) {
        for (const std::optional<F> falha : s.falhas) {
            SCOPED_TRACE(std::string(s.nome) + " " + (falha ? std::to_string(int(*falha)) : "recusada"));
            Emissao e(true);
            e.sefaz.cadastrar(QStringLiteral("SP"), kCnpj, QStringLiteral("110042490114"), QStringLiteral("MATRIZ"));
            Desvio d(e);
            if (s.autorizarAntes)
                ASSERT_TRUE(autorizar(e));
            e.nfe.Configuracoes()->WebServices()->SetTimeOut(kTempoCurto);
            e.nfe.SSL()->SSLType = TSSLType::LT_TLSv1_2;
            if (!falha)
                e.server.reset();
            else
                e.sefaz.falhar(*falha, 2000);
            const int pedidos = e.sefaz.pedidosRecebidos();

            EXPECT_THROW(s.chamar(e), EFxDFeException);
            EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);
            EXPECT_EQ(e.nfe.SSL()->SSLType, TSSLType::LT_TLSv1_2);
            EXPECT_EQ(e.sefaz.pedidosRecebidos(), pedidos + (falha ? 1 : 0));
            if (!falha)
                continue;
            // Tried again: only what the authority really did shows.
            e.nfe.Configuracoes()->WebServices()->SetTimeOut(kTempoResposta);
            const bool nada = falha == F::DemoraAntes || falha == F::Http500SoapFault;
            chamar(s.chamar, e);
            EXPECT_EQ(d.ultimo(), nada ? s.natural : s.repetido);
        }
    }
}

TEST(CoberturaSefaz, AutorizacaoAposTempoEsgotadoRecuperadaPelaConsulta)
{
    Emissao e(true);
    Desvio d(e);
    e.nfe.Configuracoes()->WebServices()->SetTimeOut(kTempoCurto);
    e.sefaz.falhar(F::DemoraDepois, 2000);
    EXPECT_THROW(autorizar(e), EFxDFeException);
    e.nfe.Configuracoes()->WebServices()->SetTimeOut(kTempoResposta);
    EXPECT_FALSE(e.notas.Items(0)->Confirmada());
    ASSERT_EQ(e.sefaz.notas().size(), 1);
    const QString nProt = e.sefaz.notas().first().nProt;

    // Sent again, the authority knows it: duplicate, with the protocol it gave the first time.
    EXPECT_EQ(mensagemDe([&] { autorizar(e); }), QStringLiteral("Rejeição: Duplicidade de NF-e"));
    EXPECT_EQ(d.ultimo(), 204);
    EXPECT_FALSE(e.notas.Items(0)->Confirmada());

    TNFeConsulta consulta(&e.nfe, &e.notas);
    consulta.SetNFeChave(kChave);
    ASSERT_TRUE(consulta.Executar()) << consulta.Msg.toStdString();
    EXPECT_EQ(consulta.cStat, 100);
    EXPECT_EQ(consulta.Protocolo, nProt);
    EXPECT_TRUE(e.notas.Items(0)->Confirmada());
    EXPECT_EQ(e.notas.Items(0)->NFe.procNFe.nProt, nProt);

    // The recovered note is cancelled once; the same event again is a duplicate.
    for (const int esperado : {135, 573}) {
        SCOPED_TRACE(esperado);
        TEventoNFe lote;
        novoEvento(lote, TpcnTpEvento::teCancelamento, kChave).detEvento.nProt = nProt;
        TNFeEnvEvento env(&e.nfe, &lote);
        mensagemDe([&] { env.Executar(); });
        EXPECT_EQ(lote.Evento[0]->RetInfEvento().cStat, esperado);
    }
    ASSERT_TRUE(consulta.Executar());
    EXPECT_EQ(consulta.cStat, 101);
    EXPECT_EQ(consulta.procEventoNFe().Count(), 1);
}

TEST(CoberturaSefaz, CadastroComUmaVariasOuNenhumaOcorrenciaPorHttps)
{
    Emissao e(true);
    e.sefaz.cadastrar(QStringLiteral("SP"), kCnpj, QStringLiteral("110042490114"), QStringLiteral("MATRIZ"));
    e.sefaz.cadastrar(QStringLiteral("SP"), kCnpj, QStringLiteral("110042490115"), QStringLiteral("FILIAL"));
    struct Caso {
        std::function<void(TNFeConsultaCadastro &)> pedir;
        bool resultado;
        int cStat;
        int ocorrencias;
    };
    const Caso casos[] = {
        {[](TNFeConsultaCadastro &c) { c.SetIE(QStringLiteral("110042490115")); }, true, 111, 1},
        {[](TNFeConsultaCadastro &c) { c.SetCNPJ(kCnpj); }, true, 112, 2},
        {[](TNFeConsultaCadastro &c) { c.SetCPF(QStringLiteral("11144477735")); }, false, 259, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cStat);
        TNFeConsultaCadastro cad(&e.nfe);
        c.pedir(cad);
        EXPECT_EQ(cad.Executar(), c.resultado) << cad.Msg.toStdString();
        EXPECT_EQ(cad.cStat, c.cStat);
        // The reader keeps one empty item when the answer lists none.
        int ocorrencias = 0;
        for (qsizetype i = 0; i < cad.RetConsCad().InfCad.Count(); ++i)
            ocorrencias += cad.RetConsCad().InfCad[i]->IE.isEmpty() ? 0 : 1;
        EXPECT_EQ(ocorrencias, c.ocorrencias);
    }
    conferirHttps(e, 3);
}

TEST(CoberturaSefaz, ClienteSemCertificadoDaACNaoChegaAAutoridade)
{
    Emissao e(true);
    TestPki outra;
    e.nfe.Configuracoes()->Certificados()->SetDadosPFX(outra.issueClient({}).pfx);
    EXPECT_THROW(autorizar(e), EFxDFeException);
    // The handshake was tried and refused by the server, so nothing reached the authority.
    // The server counts the refusal on its own thread, after the client has seen it.
    QDeadlineTimer prazo(60000);
    while (e.server->failedHandshakes() == 0 && !prazo.hasExpired())
        QThread::msleep(20);
    EXPECT_GE(e.server->failedHandshakes(), 1);
    EXPECT_EQ(e.sefaz.pedidosRecebidos(), 0);
    EXPECT_TRUE(e.server->received().isEmpty());
    EXPECT_FALSE(e.notas.Items(0)->Confirmada());
}

TEST(CoberturaSefaz, SoSoap12ComOTipoDeConteudoProprio)
{
    Emissao e(true);
    for (const QString &tipo : {QString(), QStringLiteral("text/xml; charset=utf-8")}) {
        SCOPED_TRACE(tipo.toStdString());
        TNFeEnvioWebService env(&e.nfe);
        env.XMLEnvio = QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                                      "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
        env.URLEnvio = e.server->url();
        env.SoapActionEnvio = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4");
        env.MimeType = tipo;
        const bool soap11 = !tipo.isEmpty();
        bool ok = false;
        const QString erro = mensagemDe([&] { ok = env.Executar(); });
        EXPECT_EQ(ok, !soap11) << erro.toStdString();
        EXPECT_EQ(env.RetWS.contains(QStringLiteral("<cStat>107</cStat>")), !soap11);
        EXPECT_EQ(e.server->received().last().headers.value("content-type").startsWith("text/xml"), soap11);
    }
    EXPECT_EQ(e.sefaz.servicosChamados(), QStringList{QStringLiteral("consStatServ")});
}

TEST(CoberturaSefaz, NumeracaoPorEmitenteModeloSerieENumero)
{
    SefazSimulada sefaz(opcoes());
    // Another numeric code gives another key; the key states the note's fields and an NFC-e carries the
    // QR code of the CSC the double was set up with.
    const auto enviar = [&](const QByteArray &modelo, char codigo) {
        QByteArray ch = sampleNFeKey();
        ch.replace(20, 2, modelo);
        ch[42] = codigo;
        int dv = 0;
        DigitoChaveAcesso(QString::fromLatin1(ch.left(43)), dv);
        ch[43] = char('0' + dv);
        QByteArray nfe = sampleNFe(1);
        nfe.replace(sampleNFeKey(), ch).replace("<mod>55</mod>", "<mod>" + modelo + "</mod>");
        nfe.replace("<cNF>00000001</cNF>", "<cNF>" + ch.mid(35, 8) + "</cNF>").replace("<cDV>0</cDV>", "<cDV>" + ch.right(1) + "</cDV>");
        if (modelo == "65") {
            const QByteArray p = ch + "|2|2|" + opcoes().idCsc.toLatin1();
            const QByteArray hash = QCryptographicHash::hash(p + opcoes().csc.toLatin1(), QCryptographicHash::Sha1).toHex().toUpper();
            nfe.replace("</infNFe>", "</infNFe><infNFeSupl><qrCode>https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + p +
                                         '|' + hash + "</qrCode><urlChave>https://www.nfce.fazenda.sp.gov.br/consulta</urlChave></infNFeSupl>");
        }
        nfe = assinar(nfe, QStringLiteral("NFe") + QString::fromLatin1(ch));
        HttpsTestServer::Request p;
        p.body = "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg>"
                 "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote><indSinc>1</indSinc>" +
                 (nfe.startsWith("<?xml") ? nfe.mid(nfe.indexOf("?>") + 2) : nfe) + "</enviNFe></nfeDadosMsg></soap12:Body></soap12:Envelope>";
        const QString r = QString::fromUtf8(sefaz.responder(p).body);
        return ExtrairConteudoTag(ExtrairConteudoTag(r, QStringLiteral("protNFe")), QStringLiteral("cStat")).toInt();
    };
    EXPECT_EQ(enviar("55", '1'), 100);
    // An NFC-e has its own numbering; the same number of the same model under another key is a duplicate.
    EXPECT_EQ(enviar("65", '1'), 100);
    EXPECT_EQ(enviar("55", '7'), 539);
    EXPECT_EQ(enviar("65", '7'), 539);
    EXPECT_EQ(sefaz.notas().size(), 2);
}
