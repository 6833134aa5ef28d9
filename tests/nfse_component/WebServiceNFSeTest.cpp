#include "InstalacaoNFSe.h"

#include "nfse/component/OperacoesEnvioNFSe.h"
#include "nfse/component/TNFSeWebService.h"
#include "nfse/conversao/EFxNFSeException.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace quelvar::nfse::teste {

namespace {

struct Transmissao {
    QString dados, url, acao, mime;
};

// What the municipality double answers to a body, as the transmission hook receives it.
QString respostaDaPrefeitura(Instalacao &i, const QString &dados, int &http)
{
    testsupport::HttpsTestServer::Request p;
    p.body = dados.toUtf8();
    const auto r = i.prefeitura.responder(p);
    http = r.status;
    return QString::fromUtf8(r.body);
}

// The component's transmission hook records what would go out and answers the double's reply.
std::vector<Transmissao> gravar(Instalacao &i)
{
    auto gravadas = std::make_shared<std::vector<Transmissao>>();
    i.nfse.OnTransmit = [&i, gravadas](const QString &dados, const QString &url, const QString &acao, const QString &mime,
                                       QString &resposta, int &http, int &) {
        gravadas->push_back({dados, url, acao, mime});
        resposta = respostaDaPrefeitura(i, dados, http);
    };
    i.nfse.EnviarSincrono(1, false);
    return *gravadas;
}

void trocarNoProvedor(Instalacao &i, const QByteArray &de, const QByteArray &para)
{
    QFile f(i.pasta("ELv2.ini"));
    f.open(QIODevice::ReadOnly);
    const QByteArray conteudo = f.readAll().replace(de, para);
    f.close();
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
    f.close();
    i.nfse.Configuracoes()->Geral()->SetCodigoMunicipio(1100205);
}

TEST(WebServiceNFSe, TipoMimePelaVersaoSoap)
{
    for (const auto &[versao, mime] : {std::pair{"VersaoSoap=1.1", "text/xml"}, std::pair{"VersaoSoap=1.2", "application/soap+xml"},
                                      std::pair{"VersaoSoap=", "application/xml"}}) {
        Instalacao i;
        trocarNoProvedor(i, "VersaoSoap=1.1", versao);
        i.adicionarRps(1);
        const auto t = gravar(i);
        ASSERT_EQ(t.size(), 1u) << versao;
        EXPECT_EQ(t[0].mime, mime) << versao;
        EXPECT_EQ(t[0].acao, "http://nfse.abrasf.org.br/RecepcionarLoteRpsSincrono");
        EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.prefeitura.erros().join('\n').toStdString();
    }
}

TEST(WebServiceNFSe, CorpoEscapadoOuDentroDoEnvelope)
{
    for (const char *dados : {"Dados=1", "Dados=0"}) {
        Instalacao i;
        trocarNoProvedor(i, "Dados=1", dados);
        i.adicionarRps(2);
        const auto t = gravar(i);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].dados.contains("&lt;EnviarLoteRpsSincronoEnvio"), QByteArray(dados) == "Dados=1");
        EXPECT_EQ(i.prefeitura.rps().size(), 1);
        EXPECT_TRUE(i.nfse.NotasFiscais().Items(0).Confirmada);
    }
}

// The municipality's answer reaches the same NFS-e however the provider wraps it: in the envelope's body,
// escaped inside a return group, in CDATA, or bare.
TEST(RespostaNFSe, CorpoEmbrulhadoOuEscapadoChegaAMesmaNota)
{
    const auto escapar = [](QString t) { return t.replace('<', "&lt;").replace('>', "&gt;"); };
    const auto soap = [](const QString &corpo) {
        return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" + corpo +
               "</soap:Body></soap:Envelope>";
    };
    const std::vector<std::pair<const char *, std::function<QString(const QString &)>>> casos{
        {"soap:Body", [&](const QString &r) { return soap(r); }},
        {"return escapado", [&](const QString &r) { return soap("<ns:resp><return>" + escapar(r) + "</return></ns:resp>"); }},
        {"outputXML escapado", [&](const QString &r) { return soap("<outputXML>" + escapar(r) + "</outputXML>"); }},
        {"CDATA", [&](const QString &r) { return soap("<ns:return><![CDATA[" + r + "]]></ns:return>"); }},
        {"sem envelope", [](const QString &r) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + r; }},
    };
    for (const auto &caso : casos) {
        const char *nome = caso.first;
        const auto &embrulhar = caso.second;
        Instalacao i;
        i.adicionarRps(4);
        i.nfse.OnTransmit = [&i, &embrulhar](const QString &dados, const QString &, const QString &, const QString &,
                                              QString &resposta, int &http, int &) {
            // The double answers escaped inside outputXML: the answer itself, unescaped, is wrapped anew.
            const QString texto = respostaDaPrefeitura(i, dados, http);
            const QString abre = QStringLiteral("<outputXML>");
            const qsizetype de = texto.indexOf(abre) + abre.size();
            QString resp = texto.mid(de, texto.indexOf(QStringLiteral("</outputXML>")) - de);
            resp.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
            resposta = embrulhar(resp);
        };
        try {
            ASSERT_TRUE(i.nfse.EnviarSincrono(1, false)) << nome;
        } catch (const EFxNFSeException &e) {
            FAIL() << nome << ": " << e.Message().toStdString();
        }
        const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
        EXPECT_TRUE(n.Confirmada) << nome;
        EXPECT_EQ(n.NFSe().Numero, "1") << nome;
        EXPECT_FALSE(n.NFSe().CodigoVerificacao.isEmpty()) << nome;
        EXPECT_TRUE(n.XMLNFSe.startsWith("<CompNfse")) << nome << ": " << n.XMLNFSe.left(80).toStdString();
    }
}

// A second NFS-e in the answer: on the same RPS it replaces the first; on an RPS not in the list it is added.
TEST(RespostaNFSe, SegundaNFSeNoMesmoRpsOuEmOutro)
{
    for (const bool mesmoRps : {true, false}) {
        Instalacao i;
        i.adicionarRps(4);
        i.nfse.OnTransmit = [&i, mesmoRps](const QString &dados, const QString &, const QString &, const QString &,
                                            QString &resposta, int &http, int &) {
            resposta = respostaDaPrefeitura(i, dados, http);
            const QString abre = QStringLiteral("&lt;CompNfse&gt;"), fecha = QStringLiteral("&lt;/CompNfse&gt;");
            const qsizetype de = resposta.indexOf(abre), ate = resposta.indexOf(fecha) + fecha.size();
            QString outra = resposta.mid(de, ate - de);
            outra.replace("&lt;Numero&gt;1&lt;", "&lt;Numero&gt;2&lt;");
            if (!mesmoRps)
                outra.replace("&lt;Numero&gt;4&lt;", "&lt;Numero&gt;99&lt;");
            resposta.insert(ate, outra);
        };
        ASSERT_TRUE(i.nfse.EnviarSincrono(1, false)) << mesmoRps;
        const auto &notas = i.nfse.NotasFiscais();
        ASSERT_EQ(notas.Count(), mesmoRps ? 1 : 2);
        EXPECT_EQ(notas.Items(0).NFSe().Numero, mesmoRps ? "2" : "1");
        EXPECT_TRUE(notas.Items(0).Confirmada);
        if (!mesmoRps) {
            EXPECT_EQ(notas.Items(1).NFSe().Numero, "2");
            EXPECT_EQ(notas.Items(1).NFSe().IdentificacaoRps.Numero, "99");
            EXPECT_TRUE(notas.Items(1).Confirmada);
        }
    }
}

// The answer cleaning made reachable: the member is the operation base's, called on a real operation.
struct LimpezaAberta : TNFSeWebService {
    using TNFSeWebService::LimparRetornoWS;
};

// "&amp;" goes only when the provider file asks; IPM then loses every "&", entities' first character too.
TEST(RespostaNFSe, EComercialTiraAmpEDoIpmTodoE)
{
    struct Caso {
        const char *provedor;
        bool remover;
        const char *esperado;
    };
    const QString resposta = QStringLiteral("<a>R&amp;D &lt;b&gt; x&y</a>");
    for (const auto &c : {Caso{"ELv2", false, "<a>R&amp;D &lt;b&gt; x&y</a>"}, Caso{"ELv2", true, "<a>RD &lt;b&gt; x&y</a>"},
                          Caso{"IPM", false, "<a>R&amp;D &lt;b&gt; x&y</a>"}, Caso{"IPM", true, "<a>RD lt;bgt; xy</a>"}}) {
        Instalacao i(QString::fromLatin1(c.provedor), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        if (c.remover)
            i.reescreverIni("[Schemas]\n", "[Remover]\nEComercial=1\n[Schemas]\n");
        TNFSeWebService &ws = i.nfse.WebServices().GerarNFSe;
        ws.Provedor = i.nfse.Configuracoes()->Geral()->Provedor();
        EXPECT_EQ((ws.*&LimpezaAberta::LimparRetornoWS)(resposta), c.esperado) << c.provedor << c.remover;
    }
}

// Equiplano and EL answer with the note's own data only: the saved document takes the rest from the signed
// RPS, whatever the case or prefix of its tags.
TEST(RespostaNFSe, DocumentosDeEquiplanoEEL)
{
    const QString equiplano = GerarXmlNFSeEquiplano(
        QStringLiteral("<es:enviarLoteRpsEnvio><es:RPS><nrRps>7</nrRps></es:RPS></es:enviarLoteRpsEnvio>"),
        QStringLiteral("<nrNfse>70</nrNfse>"));
    EXPECT_EQ(equiplano.toStdString(), "<compNfse xmlns=\"http://www.equiplano.com.br/esnfs\"><nfse><nrNfse>70</nrNfse><nrRps>7</nrRps>"
                         "</nfse></compNfse>");

    const QString rps = QStringLiteral(
        "<LoteRps><el:rps><Tipo>1</Tipo><Status>1</Status><LocalPrestacao>2</LocalPrestacao><issretido>2</issretido>"
        "<DataEmissao>2026-12-01</DataEmissao><DadosPrestador><Cnpj>1</Cnpj></DadosPrestador>"
        "<DadosTomador><Nome>T</Nome></DadosTomador><Servicos><Servico>S</Servico></Servicos>"
        "<Valores><ValorServicos>10.00</ValorServicos></Valores></el:rps></LoteRps>");
    const QString nota = QStringLiteral("<nfse><IDNOTA>abc</IDNOTA><numero>55</numero><rpsNumero>8</rpsNumero></nfse>");
    EXPECT_EQ(GerarXmlNFSeEL(rps, nota).toStdString(),
              "<tcListaNFse xmlns=\"http://www.el.com.br/nfse/xsd/el-nfse.xsd\"><Nfse><Id>abc</Id>"
              "<LocalPrestacao>2</LocalPrestacao><issretido>2</issretido><DataEmissao>2026-12-01</DataEmissao>"
              "<IdentificacaoNfse><Numero>55</Numero><NumeroRps>8</NumeroRps><Serie>NFS-e</Serie><Tipo>1</Tipo>"
              "</IdentificacaoNfse><DadosPrestador><Cnpj>1</Cnpj></DadosPrestador><DadosTomador><Nome>T</Nome></DadosTomador>"
              "<Servicos><Servico>S</Servico></Servicos><Valores><ValorServicos>10.00</ValorServicos></Valores>"
              "<Status>1</Status></Nfse></tcListaNFse>");
}

// IPM posts a form as the transport receives it: the configured envelope text, then the login, the password
// as typed and the signed body as a file; the key goes in the authorization header. Without a user nothing
// leaves.
TEST(WebServiceNFSe, FormularioDoIpmComoChegaAoTransporte)
{
    Instalacao i(QStringLiteral("IPM"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    i.reescreverIni("VersaoXML=2.00", "VersaoXML=1.00");
    i.semValidacao();
    i.nfse.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("chave-ipm");
    i.adicionarRps(36);
    erroDe([&] { i.nfse.WebServices().Gera(QStringLiteral("36")); });
    ASSERT_EQ(i.server->received().size(), 1);
    const auto &r = i.server->received().at(0);
    const QString tipo = QString::fromUtf8(r.headers.value("content-type"));
    const auto m = QRegularExpression(QStringLiteral("^multipart/form-data; boundary=\"([0-9A-F]{8}_Quelvar_boundary)\"$")).match(tipo);
    ASSERT_TRUE(m.hasMatch()) << tipo.toStdString();
    EXPECT_EQ(r.headers.value("authorization"), "chave-ipm");
    const TNFSeGerarNFSe &g = i.nfse.WebServices().GerarNFSe;
    const QString B = m.captured(1), parte = "--" + B + "\r\nContent-Disposition: form-data; name=\"";
    const QString corpo = QString::fromUtf8(r.body);
    const QString inicio = g.DadosEnvelope + parte + "login\"\r\n\r\nempresa\r\n" + parte + "senha\"\r\n\r\n" + kSenhaWeb +
                           "\r\n" + parte + "f1\"; filename=\"";
    EXPECT_TRUE(corpo.startsWith(inicio)) << corpo.left(600).toStdString();
    const QString arquivo = corpo.mid(inicio.size()).section('"', 0, 0);
    EXPECT_TRUE(corpo.endsWith("\"\r\nContent-Type: text/xml\r\n\r\n" + g.DadosMsg + "\r\n--" + B + "--\r\n"));
    EXPECT_EQ(arquivo, "36-ger-nfse.xml");

    i.nfse.Configuracoes()->Geral()->Emitente().WebUser.clear();
    EXPECT_EQ(erroDe([&] { i.nfse.WebServices().Gera(QStringLiteral("36")); }),
              "O provedor IPM necessita que a propriedade: Configuracoes.Geral.Emitente.WebUser seja informada.");
    EXPECT_EQ(i.server->received().size(), 1);
}

// Centi gets JSON as the transport records it: the body without double quotes or line breaks, the
// provider-set credentials encoded, the homologation action.
TEST(WebServiceNFSe, JsonDoCentiComoChegaAoTransporte)
{
    Instalacao i(QStringLiteral("Centi"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    i.semValidacao();
    TGeralConfNFSe &g = *i.nfse.Configuracoes()->Geral();
    g.UserWeb = QStringLiteral("us\"uario");
    g.SenhaWeb = kSenhaWeb;
    i.adicionarRps(37);
    std::vector<Transmissao> t;
    i.nfse.OnTransmit = [&t](const QString &dados, const QString &url, const QString &acao, const QString &mime, QString &,
                             int &http, int &) {
        t.push_back({dados, url, acao, mime});
        http = 500;
    };
    erroDe([&] { i.nfse.WebServices().Gera(QStringLiteral("37")); });
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].mime, "application/json");
    EXPECT_EQ(t[0].acao, "http://nfse.abrasf.org.br/GerarNfseHomologacao");
    const QJsonObject o = QJsonDocument::fromJson(t[0].dados.toUtf8()).object();
    EXPECT_EQ(o.value("usuario").toString(), "us\"uario");
    EXPECT_EQ(o.value("senha").toString(), kSenhaWeb);
    const QString xml = o.value("xml").toString();
    EXPECT_TRUE(xml.startsWith("<GerarNfseEnvio xmlns='http://www.abrasf.org.br/nfse.xsd'>")) << xml.left(300).toStdString();
    EXPECT_FALSE(xml.contains('"') || xml.contains('\n') || xml.contains('\r'));
}

// DSF's batch envelope calls its test method in homologation only.
TEST(WebServiceNFSe, EnvelopeDoDsfNaHomologacaoChamaOTeste)
{
    for (const bool homologacao : {true, false}) {
        Instalacao i(QStringLiteral("IssDSF"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        i.reescreverIni("<nfse:RecepcionarLoteRpsRequest>", "<dsf:enviar><nfse:RecepcionarLoteRpsRequest>");
        i.semValidacao();
        if (!homologacao)
            i.nfse.Configuracoes()->WebServices()->Ambiente = TpcnTipoAmbiente::taProducao;
        i.adicionarRps(38);
        std::vector<Transmissao> t;
        i.nfse.OnTransmit = [&t](const QString &dados, const QString &url, const QString &acao, const QString &mime,
                                 QString &, int &http, int &) {
            t.push_back({dados, url, acao, mime});
            http = 500;
        };
        const QString erro = erroDe([&] { i.nfse.WebServices().Envia(QStringLiteral("1")); });
        ASSERT_EQ(t.size(), 1u) << erro.toStdString();
        EXPECT_EQ(t[0].dados.contains("<dsf:testeEnviar><nfse:RecepcionarLoteRpsRequest>"), homologacao);
        EXPECT_EQ(t[0].dados.contains("<dsf:enviar><nfse:RecepcionarLoteRpsRequest>"), !homologacao);
        EXPECT_EQ(t[0].mime, "text/xml");
    }
}

TEST(WebServiceNFSe, LimiteDe512000CaracteresDoCorpo)
{
    struct Caso {
        qsizetype tamanho;
        const char *mensagem;
    };
    for (const auto &c : {Caso{0, ""}, Caso{511999, ""}, Caso{512000, ""},
                          Caso{512001, "Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 500 Kbytes"},
                          Caso{525312, "Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 513 Kbytes"}}) {
        // Characters, not bytes: an accented body is measured as the sending checks it.
        EXPECT_EQ(ExcessoDeDados(QString(c.tamanho, QChar(u'ç'))).toStdString(), c.mensagem) << c.tamanho;
    }
}

TEST(WebServiceNFSe, OperacaoQueOProvedorNaoOferece)
{
    Instalacao i;
    trocarNoProvedor(i, "[RecSincrono]", "[RecSincronoAusente]");
    i.adicionarRps(3);
    try {
        gravar(i);
        ADD_FAILURE();
    } catch (const EFxNFSeException &e) {
        EXPECT_EQ(e.Message(), "A funcionalidade [Enviar Sincrono] não foi disponibilizada pelo provedor: ELv2");
    }
    EXPECT_TRUE(i.prefeitura.corpos("EnviarLoteRpsSincronoEnvio").isEmpty());
}

} // namespace

} // namespace quelvar::nfse::teste
