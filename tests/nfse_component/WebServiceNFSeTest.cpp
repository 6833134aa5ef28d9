/*
 * Checks what the NFS-e component puts on the wire for different providers and how it reads their
 * answers back into its notes. An Instalacao joins the component, its provider file and a double
 * of the municipality. Most tests set the component's OnTransmit hook, which takes the place of
 * the transport: it records the outgoing message and supplies the reply and HTTP status. Provider
 * settings have to be changed before the operation runs, as they shape the message. A refusal
 * comes as an exception, so many tests run the operation inside erroDe and examine the text it
 * returns.
 */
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

// The fields follow the order of the hook's first four parameters, because the recorders fill them
// by position. All are QString, so a change of order here would swap values without a compile
// error.
struct Transmissao {
    QString dados, url, acao, mime;
};

// What the municipality double answers to a body, as the transmission hook receives it.
QString respostaDaPrefeitura(Instalacao &i, const QString &dados, int &http)
{
    // The double is called directly with the body alone: nothing crosses the network, and the
    // request has no headers for it to look at.
    testsupport::HttpsTestServer::Request p;
    p.body = dados.toUtf8();
    const auto r = i.prefeitura.responder(p);
    http = r.status;
    return QString::fromUtf8(r.body);
}

// The component's transmission hook records what would go out and answers the double's reply.
std::vector<Transmissao> gravar(Instalacao &i)
{
    // The vector is shared with the hook because the hook stays installed after this function
    // returns; capturing a local by reference would leave it dangling at the next send.
    auto gravadas = std::make_shared<std::vector<Transmissao>>();
    i.nfse.OnTransmit = [&i, gravadas](const QString &dados, const QString &url, const QString &acao, const QString &mime,
                                       QString &resposta, int &http, int &) {
        gravadas->push_back({dados, url, acao, mime});
        resposta = respostaDaPrefeitura(i, dados, http);
    };
    // Exceptions are left to pass through to the caller, which the test of an operation the
    // provider does not offer relies on. The returned value is a copy of what was recorded up to
    // here.
    i.nfse.EnviarSincrono(1, false);
    return *gravadas;
}

// The transmission hook only records: the answer is an empty HTTP 500.
void registrarSemResposta(Instalacao &i, std::vector<Transmissao> &t)
{
    // The caller's vector is held by reference, so it has to exist for as long as this
    // installation may still send.
    i.nfse.OnTransmit = [&t](const QString &dados, const QString &url, const QString &acao, const QString &mime, QString &,
                             int &http, int &) {
        t.push_back({dados, url, acao, mime});
        // With no reply text and status 500 the operation cannot succeed, so callers wrap it in
        // erroDe and look only at what was recorded.
        http = 500;
    };
}

// The provider's answer, as recorded, replayed by the transmission hook.
void responderCom(Instalacao &i, const QString &resposta)
{
    // The reply is captured by value since callers pass temporaries. Each send gets the same text
    // with status 200, whatever was asked.
    i.nfse.OnTransmit = [resposta](const QString &, const QString &, const QString &, const QString &, QString &r, int &http,
                                   int &) {
        r = resposta;
        http = 200;
    };
}

// Replaces every occurrence of a text in the installed ELv2 file. A text that is not found leaves
// the file as it was, with no warning, so the caller must give it exactly as it stands there.
void trocarNoProvedor(Instalacao &i, const QByteArray &de, const QByteArray &para)
{
    QFile f(i.pasta("ELv2.ini"));
    f.open(QIODevice::ReadOnly);
    const QByteArray conteudo = f.readAll().replace(de, para);
    f.close();
    // The file is closed and opened again truncated; otherwise a shorter text would leave the tail
    // of the old content behind.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
    f.close();
    // Setting the municipality code after the write is what makes the component take up the
    // changed file. Done before it, the tests would run on the old settings.
    i.nfse.Configuracoes()->Geral()->SetCodigoMunicipio(1100205);
}

TEST(WebServiceNFSe, TipoMimePelaVersaoSoap)
{
    // The first pair replaces the setting with itself and so checks the file's own value. An empty
    // version is a case of its own: it falls to application/xml instead of to either SOAP type.
    for (const auto &[versao, mime] : {std::pair{"VersaoSoap=1.1", "text/xml"}, std::pair{"VersaoSoap=1.2", "application/soap+xml"},
                                      std::pair{"VersaoSoap=", "application/xml"}}) {
        Instalacao i;
        trocarNoProvedor(i, "VersaoSoap=1.1", versao);
        i.adicionarRps(1);
        const auto t = gravar(i);
        ASSERT_EQ(t.size(), 1u) << versao;
        EXPECT_EQ(t[0].mime, mime) << versao;
        // The version alters only the media type: the action stays the same in all three cases,
        // and the double finds nothing wrong with the message.
        EXPECT_EQ(t[0].acao, "http://nfse.abrasf.org.br/RecepcionarLoteRpsSincrono");
        EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.prefeitura.erros().join('\n').toStdString();
    }
}

TEST(WebServiceNFSe, CorpoEscapadoOuDentroDoEnvelope)
{
    // Dados=1 puts the request into the envelope as escaped text, Dados=0 as nested elements.
    // Looking for the escaped opening tag tells them apart, and the double has to register one RPS
    // and confirm the note either way.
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
    // Each entry takes the bare answer and wraps it in another way. The lambdas refer to soap and
    // escapar above by reference, so the table must not outlive this test.
    const std::vector<std::pair<const char *, std::function<QString(const QString &)>>> casos{
        {"soap:Body", [&](const QString &r) { return soap(r); }},
        {"return escapado", [&](const QString &r) { return soap("<ns:resp><return>" + escapar(r) + "</return></ns:resp>"); }},
        {"outputXML escapado", [&](const QString &r) { return soap("<outputXML>" + escapar(r) + "</outputXML>"); }},
        {"CDATA", [&](const QString &r) { return soap("<ns:return><![CDATA[" + r + "]]></ns:return>"); }},
        {"sem envelope", [](const QString &r) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + r; }},
    };
    for (const auto &caso : casos) {
        // Plain variables instead of a structured binding, because C++17 does not let a lambda
        // capture a binding and the hook below captures embrulhar.
        const char *nome = caso.first;
        const auto &embrulhar = caso.second;
        Instalacao i;
        i.adicionarRps(4);
        i.nfse.OnTransmit = [&i, &embrulhar](const QString &dados, const QString &, const QString &, const QString &,
                                              QString &resposta, int &http, int &) {
            // The double answers escaped inside outputXML: the answer itself, unescaped, is wrapped anew.
            const QString texto = respostaDaPrefeitura(i, dados, http);
            const QString abre = QStringLiteral("<outputXML>");
            // Cuts out what lies between the outputXML tags: the start is moved past the opening
            // tag, and the length runs from there to the closing one.
            const qsizetype de = texto.indexOf(abre) + abre.size();
            QString resp = texto.mid(de, texto.indexOf(QStringLiteral("</outputXML>")) - de);
            // "&amp;" must be undone last. Done first, "&amp;lt;" would become "&lt;" and then
            // "<", turning text inside the answer into a tag.
            resp.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
            resposta = embrulhar(resp);
        };
        // The exception is caught here so that a failure names the wrapping that caused it.
        try {
            ASSERT_TRUE(i.nfse.EnviarSincrono(1, false)) << nome;
        } catch (const EFxNFSeException &e) {
            FAIL() << nome << ": " << e.Message().toStdString();
        }
        const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
        EXPECT_TRUE(n.Confirmada) << nome;
        EXPECT_EQ(n.NFSe().Numero, "1") << nome;
        EXPECT_FALSE(n.NFSe().CodigoVerificacao.isEmpty()) << nome;
        // What is kept starts at the note's own element: envelope, return group and XML
        // declaration are gone, whichever wrapping was used.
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
            // Both positions are found in the escaped text, since the double's answer is left as
            // it came; the end lies just past the closing tag so that the whole block is copied.
            const qsizetype de = resposta.indexOf(abre), ate = resposta.indexOf(fecha) + fecha.size();
            QString outra = resposta.mid(de, ate - de);
            // The "&lt;" after the digit makes the pattern match the whole value, so it changes a
            // number 1 but not a 10. The RPS number 4 is untouched by this step and turns into 99
            // only in the next one.
            outra.replace("&lt;Numero&gt;1&lt;", "&lt;Numero&gt;2&lt;");
            if (!mesmoRps)
                outra.replace("&lt;Numero&gt;4&lt;", "&lt;Numero&gt;99&lt;");
            // Inserted right behind the first note, the copy is read second. That order is what
            // the test needs to show that the later note wins on the same RPS.
            resposta.insert(ate, outra);
        };
        ASSERT_TRUE(i.nfse.EnviarSincrono(1, false)) << mesmoRps;
        const auto &notas = i.nfse.NotasFiscais();
        // On the same RPS the list stays at one item and its number moves from 1 to 2. On RPS 99
        // the first item keeps number 1, and a second item is added, already confirmed.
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

// No object of this type is created. A using-declaration names the base's member, so a pointer
// taken through this struct is still a pointer to a member of TNFSeWebService and can be called on
// any operation.
struct InclusaoAberta : TNFSeWebService {
    using TNFSeWebService::IncluirRpsAssinado;
    using TNFSeWebService::IncluirRpsOriginal;
};

// Each way the providers take an RPS into the body, signed or not; an RPS without the provider's
// elements is refused with the provider's name, never taken in empty.
TEST(WebServiceNFSe, UmRpsPorFormaDeInclusao)
{
    // An empty esperado stands for a refusal; otherwise it is the exact text that must end up in
    // vNotas.
    struct Caso {
        const char *provedor;
        TVersaoNFSe versao;
        bool assinado;
        const char *rps, *esperado;
    };
    using V = TVersaoNFSe;
    const char *const erro = "";
    // The accepted rows show what changes on the way in. ELv2 drops the XML declaration, Friburgo
    // gets an Id taken from Numero (7 gives Id="7"), and Agili loses the Rps wrapper and has its
    // element renamed. IPM, EgoverneISS, Tecnos and ABRASFv1 take the RPS as it is.
    const Caso casos[]{
        {"ELv2", V::ve200, true,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Rps><InfDeclaracaoPrestacaoServico Id=\"r1\"><X>1</X>"
         "</InfDeclaracaoPrestacaoServico><Signature>S</Signature></Rps>",
         "<Rps><InfDeclaracaoPrestacaoServico Id=\"r1\"><X>1</X></InfDeclaracaoPrestacaoServico><Signature>S</Signature></Rps>"},
        {"Friburgo", V::ve200, true,
         "<Rps><InfDeclaracaoPrestacaoServico><Numero>7</Numero></InfDeclaracaoPrestacaoServico><Signature>S</Signature></Rps>",
         "<Rps><InfDeclaracaoPrestacaoServico Id=\"7\"><Numero>7</Numero></InfDeclaracaoPrestacaoServico>"
         "<Signature>S</Signature></Rps>"},
        {"EgoverneISS", V::ve100, true, "<rgm:NotaFiscal><a>1</a><Signature>S</Signature></rgm:NotaFiscal>",
         "<rgm:NotaFiscal><a>1</a><Signature>S</Signature></rgm:NotaFiscal>"},
        {"IPM", V::ve100, true, "<nfse><a>1</a></nfse>", "<nfse><a>1</a></nfse>"},
        {"Tecnos", V::ve200, false, "<Rps><tcDeclaracaoPrestacaoServico Id=\"1\">X</tcDeclaracaoPrestacaoServico></Rps>",
         "<Rps><tcDeclaracaoPrestacaoServico Id=\"1\">X</tcDeclaracaoPrestacaoServico></Rps>"},
        {"Sigep", V::ve200, false,
         "<Rps><credenciais><u>1</u></credenciais><InfDeclaracaoPrestacaoServico>X</InfDeclaracaoPrestacaoServico></Rps>",
         "<credenciais><u>1</u></credenciais><InfDeclaracaoPrestacaoServico>X</InfDeclaracaoPrestacaoServico></Rps>"},
        {"Agili", V::ve100, false, "<Rps><InfDeclaracaoPrestacaoServico>X</InfDeclaracaoPrestacaoServico></Rps>",
         "<DeclaracaoPrestacaoServico>X</DeclaracaoPrestacaoServico>"},
        {"EgoverneISS", V::ve100, false, "<rgm:NotaFiscal><a>1</a></rgm:NotaFiscal>", "<rgm:NotaFiscal><a>1</a></rgm:NotaFiscal>"},
        {"ABRASFv1", V::ve100, false, "<Rps><InfRps Id=\"1\">X</InfRps></Rps>", "<Rps><InfRps Id=\"1\">X</InfRps></Rps>"},
        // Never generated or signed, or not in the provider's layout.
        {"ELv2", V::ve200, true, "", erro},
        {"ELv2", V::ve200, true, "<Rps><InfDeclaracaoPrestacaoServico>X</InfDeclaracaoPrestacaoServico></Rps>", erro},
        {"IPM", V::ve100, true, "", erro},
        {"ABRASFv1", V::ve100, false, "<ns4:Rps><ns4:InfRps>X</ns4:InfRps></ns4:Rps>", erro},
    };
    for (const Caso &c : casos) {
        Instalacao i(QString::fromLatin1(c.provedor), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        TNFSeWebService &ws = i.nfse.WebServices().GerarNFSe;
        // The including methods depend on provider and version, which are set by hand because no
        // operation is run here to do it. Clearing vNotas makes sure that it holds only this row's
        // RPS.
        ws.Provedor = i.nfse.Configuracoes()->Geral()->Provedor();
        ws.VersaoNFSe = c.versao;
        ws.vNotas.clear();
        const std::string nome = std::string(c.provedor) + (c.assinado ? " assinado " : " original ") + c.rps;
        const QString mensagem = erroDe([&] {
            (ws.*(c.assinado ? &InclusaoAberta::IncluirRpsAssinado : &InclusaoAberta::IncluirRpsOriginal))(
                QString::fromUtf8(c.rps));
        });
        // The first character tells an expected text from a refusal. A refusal must both name the
        // provider in its message and leave vNotas empty, so that no half-included RPS goes on
        // into a body.
        if (*c.esperado) {
            EXPECT_EQ(ws.vNotas.toStdString(), c.esperado) << nome;
            EXPECT_TRUE(mensagem.isEmpty()) << nome << mensagem.toStdString();
        } else {
            EXPECT_TRUE(mensagem.startsWith("O RPS ") && mensagem.contains(QString::fromLatin1(c.provedor))) << nome << mensagem.toStdString();
            EXPECT_TRUE(ws.vNotas.isEmpty()) << nome;
        }
    }
}

// "&amp;" goes only when the provider file asks; IPM then loses every "&", entities' first character too.
TEST(RespostaNFSe, EComercialTiraAmpEDoIpmTodoE)
{
    struct Caso {
        const char *provedor;
        bool remover;
        const char *esperado;
    };
    // The text holds the three cases that matter: an "&amp;", the other entities, and a bare "&".
    const QString resposta = QStringLiteral("<a>R&amp;D &lt;b&gt; x&y</a>");
    // With the option on, ELv2 only loses "&amp;": "R&amp;D" becomes "RD", while "&lt;" and "x&y"
    // remain. IPM also loses what is left of "&", so "&lt;b&gt;" becomes "lt;bgt;" and "x&y"
    // becomes "xy". With it off IPM changes nothing either, so the option decides and not the
    // provider alone.
    for (const auto &c : {Caso{"ELv2", false, "<a>R&amp;D &lt;b&gt; x&y</a>"}, Caso{"ELv2", true, "<a>RD &lt;b&gt; x&y</a>"},
                          Caso{"IPM", false, "<a>R&amp;D &lt;b&gt; x&y</a>"}, Caso{"IPM", true, "<a>RD lt;bgt; xy</a>"}}) {
        Instalacao i(QString::fromLatin1(c.provedor), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        // The section is written in front of [Schemas] before the provider is read from the
        // configuration below.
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
    // The note's data comes first and the RPS fields follow inside the same nfse element. The RPS
    // is found in spite of its prefix and capitals, and neither the prefix nor the batch wrapper
    // is carried over.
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
    // The order is that of the output and not of the inputs: Status comes second in the RPS and
    // closes the note here. IDNOTA, numero and rpsNumero are renamed to Id, Numero and NumeroRps,
    // and the series "NFS-e" is in neither input, so it is a fixed text.
    EXPECT_EQ(GerarXmlNFSeEL(rps, nota).toStdString(),
              "<tcListaNFse xmlns=\"http://www.el.com.br/nfse/xsd/el-nfse.xsd\"><Nfse><Id>abc</Id>"
              "<LocalPrestacao>2</LocalPrestacao><issretido>2</issretido><DataEmissao>2026-12-01</DataEmissao>"
              "<IdentificacaoNfse><Numero>55</Numero><NumeroRps>8</NumeroRps><Serie>NFS-e</Serie><Tipo>1</Tipo>"
              "</IdentificacaoNfse><DadosPrestador><Cnpj>1</Cnpj></DadosPrestador><DadosTomador><Nome>T</Nome></DadosTomador>"
              "<Servicos><Servico>S</Servico></Servicos><Valores><ValorServicos>10.00</ValorServicos></Valores>"
              "<Status>1</Status></Nfse></tcListaNFse>");
}

// IPM posts a form as the transport receives it: the configured envelope text, then the login, the password
// as typed, the municipality's TOM code (Porto Velho: 0003) and the signed body as a file; the key goes in
// the authorization header. Without a user nothing leaves.
TEST(WebServiceNFSe, FormularioDoIpmComoChegaAoTransporte)
{
    Instalacao i(QStringLiteral("IPM"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    i.reescreverIni("VersaoXML=2.00", "VersaoXML=1.00");
    i.semValidacao();
    i.nfse.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("chave-ipm");
    i.adicionarRps(36);
    // Whatever the answer leads to is set aside: this test is about the request. No hook is set,
    // so the message goes through the real transport to the test server.
    erroDe([&] { i.nfse.Gerar(QStringLiteral("36"), QStringLiteral("1"), false); });
    ASSERT_EQ(i.server->received().size(), 1);
    const auto &r = i.server->received().at(0);
    const QString tipo = QString::fromUtf8(r.headers.value("content-type"));
    // The boundary has a variable part of eight hexadecimal digits, so it is read from the header
    // and used to build the expected body. This also proves that header and body use the same one.
    const auto m = QRegularExpression(QStringLiteral("^multipart/form-data; boundary=\"([0-9A-F]{8}_Quelvar_boundary)\"$")).match(tipo);
    ASSERT_TRUE(m.hasMatch()) << tipo.toStdString();
    EXPECT_EQ(r.headers.value("authorization"), "chave-ipm");
    const TNFSeGerarNFSe &g = i.nfse.WebServices().GerarNFSe;
    const QString B = m.captured(1), parte = "--" + B + "\r\nContent-Disposition: form-data; name=\"";
    const QString corpo = QString::fromUtf8(r.body);
    // The order of the parts is checked as well as their content: the envelope text stands before
    // the first boundary, then come login, senha, cidade and the file.
    const QString inicio = g.DadosEnvelope + parte + "login\"\r\n\r\nempresa\r\n" + parte + "senha\"\r\n\r\n" + kSenhaWeb +
                           "\r\n" + parte + "cidade\"\r\n\r\n0003\r\n" + parte + "f1\"; filename=\"";
    EXPECT_TRUE(corpo.startsWith(inicio)) << corpo.left(600).toStdString();
    // The file name is what stands between the expected start and the next quotation mark.
    const QString arquivo = corpo.mid(inicio.size()).section('"', 0, 0);
    EXPECT_TRUE(corpo.endsWith("\"\r\nContent-Type: text/xml\r\n\r\n" + g.DadosMsg + "\r\n--" + B + "--\r\n"));
    EXPECT_EQ(arquivo, "36-ger-nfse.xml");

    // The same installation sends again without a user. The count of received requests must stay
    // at 1, which shows that the refusal comes before the transport.
    i.nfse.Configuracoes()->Geral()->Emitente().WebUser.clear();
    EXPECT_EQ(erroDe([&] { i.nfse.Gerar(QStringLiteral("36"), QStringLiteral("1"), false); }),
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
    // The quotation mark is there on purpose: put into the JSON without encoding, it would end the
    // string early.
    g.UserWeb = QStringLiteral("us\"uario");
    g.SenhaWeb = kSenhaWeb;
    i.adicionarRps(37);
    std::vector<Transmissao> t;
    registrarSemResposta(i, t);
    erroDe([&] { i.nfse.Gerar(QStringLiteral("37"), QStringLiteral("1"), false); });
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].mime, "application/json");
    EXPECT_EQ(t[0].acao, "http://nfse.abrasf.org.br/GerarNfseHomologacao");
    // Text that is not valid JSON parses to an empty object, so a broken encoding shows up as
    // empty values in the checks below.
    const QJsonObject o = QJsonDocument::fromJson(t[0].dados.toUtf8()).object();
    EXPECT_EQ(o.value("usuario").toString(), "us\"uario");
    EXPECT_EQ(o.value("senha").toString(), kSenhaWeb);
    const QString xml = o.value("xml").toString();
    // The single quotes around the namespace are how the XML keeps its attributes valid while the
    // body goes without double quotes.
    EXPECT_TRUE(xml.startsWith("<GerarNfseEnvio xmlns='http://www.abrasf.org.br/nfse.xsd'>")) << xml.left(300).toStdString();
    EXPECT_FALSE(xml.contains('"') || xml.contains('\n') || xml.contains('\r'));
}

// IPM and EgoverneISS answer for the one RPS sent without anything to match it by: their note goes to
// the list's first item, which is confirmed only when the answer gives a number.
TEST(RespostaNFSe, IpmEEgoverneIssPassamANotaAoPrimeiroRps)
{
    struct Caso {
        const char *provedor, *resposta;
        bool resultado;
        const char *numero, *link, *mensagem;
    };
    const Caso casos[]{
        {"IPM",
         "<retorno><mensagem><codigo>00001 - Sucesso</codigo></mensagem><numero_nfse>123</numero_nfse>"
         "<serie_nfse>1</serie_nfse><data_nfse>18/12/2026</data_nfse><hora_nfse>10:11:12</hora_nfse>"
         "<situacao_codigo_nfse>1</situacao_codigo_nfse><situacao_descricao_nfse>Emitida</situacao_descricao_nfse>"
         "<link_nfse>https://ipm.test/nfse/123</link_nfse><cod_verificador_autenticidade>CV-1</cod_verificador_autenticidade>"
         "<codigo_autenticidade>AUT-123</codigo_autenticidade></retorno>",
         true, "123", "https://ipm.test/nfse/123", ""},
        {"EgoverneISS",
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><EmitirResponse><EmitirResult>"
         "<Autenticador>AUT-9</Autenticador><Erro>false</Erro><Link>https://egov.test/nota/9</Link><MensagemErro/>"
         "<Numero>9</Numero></EmitirResult></EmitirResponse></s:Body></s:Envelope>",
         true, "9", "https://egov.test/nota/9", ""},
        {"EgoverneISS",
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><EmitirResponse><EmitirResult>"
         "<Erro>true</Erro><MensagemErro>Cadastro bloqueado</MensagemErro></EmitirResult></EmitirResponse></s:Body>"
         "</s:Envelope>",
         false, "", "", "Cadastro bloqueado"},
    };
    for (const Caso &c : casos) {
        Instalacao i(QString::fromLatin1(c.provedor), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        i.reescreverIni("VersaoXML=2.00", "VersaoXML=1.00");
        i.reescreverIni("[Assinar]\nRPS=1\n", "[Assinar]\nRPS=0\n");
        i.semValidacao();
        // Neither provider's answers mention an RPS number, so 40 can only still be on the note
        // afterwards if it was matched by its place in the list.
        i.adicionarRps(40);
        responderCom(i, QString::fromUtf8(c.resposta));
        // Starts as false because a refusal throws before the assignment, and that has to count as
        // a failed result.
        bool r = false;
        const QString erro = erroDe([&] { r = i.nfse.Gerar(QStringLiteral("40"), QStringLiteral("1"), false); });
        const std::string nome = std::string(c.provedor) + " " + c.numero;
        EXPECT_EQ(r, c.resultado) << nome << erro.toStdString();
        // An empty text is contained in any other, so this check says something only for the
        // refused row; the other rows are held by the result above.
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.mensagem))) << nome << erro.toStdString();
        ASSERT_EQ(i.nfse.NotasFiscais().Count(), 1) << nome;
        const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
        // Confirmation is tied to the number: the refused row has none, so its note stays in the
        // list, unconfirmed and still with its RPS number.
        EXPECT_EQ(n.Confirmada, *c.numero != 0) << nome;
        EXPECT_EQ(n.NFSe().Numero, c.numero) << nome;
        EXPECT_EQ(n.NFSe().Link, c.link) << nome;
        EXPECT_EQ(n.NFSe().IdentificacaoRps.Numero, "40") << nome;
        const TNFSeGerarNFSe &g = i.nfse.WebServices().GerarNFSe;
        // IPM's two codes go to different fields, cod_verificador_autenticidade to
        // CodigoVerificacao and codigo_autenticidade to Protocolo, and its answer is kept as the
        // note's XML. EgoverneISS gives an Autenticador instead, repeated in the operation's
        // message text.
        if (QByteArray(c.provedor) == "IPM") {
            EXPECT_EQ(n.NFSe().CodigoVerificacao, "CV-1");
            EXPECT_EQ(n.NFSe().Protocolo, "AUT-123");
            EXPECT_TRUE(n.XMLNFSe.contains("<numero_nfse>123</numero_nfse>")) << n.XMLNFSe.toStdString();
        } else if (c.resultado) {
            EXPECT_EQ(n.NFSe().Autenticador, "AUT-9");
            EXPECT_TRUE(g.aMsg.contains("Autenticador.. : AUT-9\r\nLink.......... : https://egov.test/nota/9\r\n"
                                        "Numero........ : 9\r\n")) << g.aMsg.toStdString();
        }
    }
}

// SP lists each issued note as a key beside its messages: the key confirms the first RPS; an error,
// which carries no key, confirms nothing.
TEST(RespostaNFSe, ChaveDoSPConfirmaSoComNumero)
{
    for (const bool emitida : {true, false}) {
        Instalacao i(QStringLiteral("SP"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        i.semValidacao();
        i.versaoDoProvedor(false);
        i.adicionarRps(42);
        // The two bodies differ in kind and not just in the flag: the issued one has a ChaveNFeRPS
        // with number 808, the refused one only an Erro. Number and verification code must stay
        // empty in the second case.
        const QString corpo =
            emitida ? QStringLiteral("<ChaveNFeRPS><ChaveNFe><InscricaoPrestador>12345</InscricaoPrestador><NumeroNFe>808</NumeroNFe>"
                                     "<CodigoVerificacao>SPCV8</CodigoVerificacao></ChaveNFe><ChaveRPS><SerieRPS>A</SerieRPS>"
                                     "<NumeroRPS>42</NumeroRPS></ChaveRPS></ChaveNFeRPS>")
                    : QStringLiteral("<Erro><Codigo>1057</Codigo><Descricao>Remetente sem permissao</Descricao></Erro>");
        const QString resposta = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><RetornoEnvioRPS>"
                                 "<Cabecalho><Sucesso>" + QString(emitida ? "true" : "false") + "</Sucesso></Cabecalho>" + corpo +
                                 "</RetornoEnvioRPS></s:Body></s:Envelope>";
        responderCom(i, resposta);
        // A refusal arrives as an exception and leaves this at false, so both outcomes can be
        // compared with emitida in one check.
        bool ok = false;
        const QString erro = erroDe([&] { ok = i.nfse.Gerar(QStringLiteral("42"), QStringLiteral("1"), false); });
        EXPECT_EQ(ok, emitida) << erro.toStdString();
        const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
        EXPECT_EQ(n.Confirmada, emitida);
        EXPECT_EQ(n.NFSe().Numero, emitida ? "808" : "");
        EXPECT_EQ(n.NFSe().CodigoVerificacao, emitida ? "SPCV8" : "");
        if (!emitida)
            EXPECT_TRUE(erro.contains("Remetente sem permissao")) << erro.toStdString();
    }
}

// DSF and Siat take a last message coded 203 as success, with no receipt date; an earlier 203, or the
// code at another provider, does not make a refusal a success.
TEST(RespostaNFSe, Codigo203DaUltimaMensagemEhSucessoNoDsfESiat)
{
    // The codes are separated by spaces and become the messages of the answer in that order; the
    // order is the point, as the last one decides.
    struct Caso {
        const char *provedor, *codigos;
        bool resultado;
    };
    // "203 101" fails because 101 comes last, and "L000 203" passes. "203 A0000" passes too: A0000
    // does not count as a message, so 203 is still the last one. With no codes there is nothing to
    // take as success, and at ELv2 the same 203 is a refusal.
    const Caso casos[]{
        {"IssDSF", "203", true},         {"Siat", "203", true},      {"IssDSF", "L000 203", true},
        {"IssDSF", "203 A0000", true},   {"IssDSF", "203 101", false}, {"IssDSF", "101", false},
        {"IssDSF", "", false},           {"ELv2", "203", false},
    };
    for (const Caso &c : casos) {
        Instalacao i(QString::fromLatin1(c.provedor), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        i.semValidacao();
        i.adicionarRps(38);
        QString erros;
        // Skipping empty parts turns the empty list into no Erro at all instead of one with an
        // empty code.
        for (const QString &codigo : QString::fromLatin1(c.codigos).split(' ', Qt::SkipEmptyParts))
            erros += "<Erro><Codigo>" + codigo + "</Codigo><Descricao>Mensagem " + codigo + "</Descricao></Erro>";
        responderCom(i, "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><RetornoConsultaLote>"
                        "<Cabecalho><Sucesso>false</Sucesso></Cabecalho><Erros>" + erros +
                        "</Erros></RetornoConsultaLote></s:Body></s:Envelope>");
        bool r = false;
        const QString erro = erroDe([&] { r = i.nfse.ConsultarLoteRps(QStringLiteral("PROT1"), QStringLiteral("1")); });
        const std::string nome = std::string(c.provedor) + " [" + c.codigos + "] " + erro.toStdString();
        EXPECT_EQ(r, c.resultado) << nome;
        // Result and exception have to agree: success raises nothing, and each refused row raises
        // an error with a text.
        EXPECT_EQ(erro.isEmpty(), c.resultado) << nome;
        const TNFSeWebService &l = i.nfse.WebServices().ConsLote;
        EXPECT_FALSE(l.DataRecebimento.isValid()) << nome;
        // The operation's message carries the text of each code except L000 and A0000, which are
        // left out there just as they are when the last message is looked for.
        for (const QString &codigo : QString::fromLatin1(c.codigos).split(' ', Qt::SkipEmptyParts))
            EXPECT_EQ(l.Msg.contains("Mensagem " + codigo), codigo != "L000" && codigo != "A0000")
                << nome << " " << l.Msg.toStdString();
    }
}

// Goiania's test service answers every RPS as number 14 of series "UNICA": in homologation that note
// confirms the RPS sent; in production it is another RPS, added beside the one sent.
TEST(RespostaNFSe, GoianiaEmHomologacaoCasaONumero14DaSerieUnica)
{
    const QString resposta = QStringLiteral(
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
        "<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaNfse><CompNfse><Nfse versao=\"2.04\">"
        "<InfNfse Id=\"N501\"><Numero>501</Numero><CodigoVerificacao>GYN501</CodigoVerificacao>"
        "<DataEmissao>2026-12-18T10:11:12</DataEmissao><DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico>"
        "<Rps><IdentificacaoRps><Numero>14</Numero><Serie>UNICA</Serie><Tipo>1</Tipo></IdentificacaoRps></Rps>"
        "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse></ListaNfse>"
        "</GerarNfseResposta></s:Body></s:Envelope>");
    for (const bool homologacao : {true, false}) {
        Instalacao i(QStringLiteral("Goiania"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        i.semValidacao();
        i.versaoDoProvedor(false);
        // Homologation is what the installation starts with, so only the production case has to
        // set it. The replayed answer is the same in both, which leaves the environment as the one
        // difference.
        if (!homologacao)
            i.nfse.Configuracoes()->WebServices()->Ambiente = TpcnTipoAmbiente::taProducao;
        i.adicionarRps(40);
        responderCom(i, resposta);
        bool r = false;
        const QString erro = erroDe([&] { r = i.nfse.Gerar(QStringLiteral("40"), QStringLiteral("1"), false); });
        EXPECT_TRUE(r) << homologacao << erro.toStdString();
        const auto &notas = i.nfse.NotasFiscais();
        ASSERT_EQ(notas.Count(), homologacao ? 1 : 2) << homologacao;
        const NotaFiscal &enviada = notas.Items(0);
        EXPECT_EQ(enviada.Confirmada, homologacao);
        EXPECT_EQ(enviada.NFSe().Numero, homologacao ? "501" : "");
        // The matched item takes over the identification in the answer, so its RPS number changes
        // from 40 to 14. Code that looks for the note by the number it sent will not find it
        // afterwards.
        EXPECT_EQ(enviada.NFSe().IdentificacaoRps.Numero, homologacao ? "14" : "40");
        // In homologation the last item is the very RPS that was sent; in production it is the
        // added one. The checks below therefore hold for both.
        const NotaFiscal &confirmada = notas.Items(notas.Count() - 1);
        EXPECT_TRUE(confirmada.Confirmada);
        EXPECT_EQ(confirmada.NFSe().CodigoVerificacao, "GYN501");
        EXPECT_EQ(confirmada.NFSe().IdentificacaoRps.Serie, "UNICA");
    }
}

// A body whose RPS lacks the provider's elements (here the RPS never generated or signed) is refused
// before anything is sent, never sent empty.
TEST(WebServiceNFSe, RpsForaDoFormatoNaoSaiVazio)
{
    for (const char *provedor : {"ELv2", "IPM", "Centi"}) {
        Instalacao i(QString::fromLatin1(provedor), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        i.semValidacao();
        i.adicionarRps(41);
        std::vector<Transmissao> t;
        registrarSemResposta(i, t);
        // Gera is called on the web services directly, without the generating and signing that the
        // component's own Gerar does first, so the RPS has no XML yet.
        const QString erro = erroDe([&] { i.nfse.WebServices().Gera(QStringLiteral("41")); });
        EXPECT_TRUE(erro.startsWith("O RPS ")) << provedor << ": " << erro.toStdString();
        // Two endings are accepted because the refusal may come from either of two places, one of
        // which names the provider.
        EXPECT_TRUE(erro.endsWith("nada foi enviado ao provedor " + QString::fromLatin1(provedor) + ".") ||
                    erro.endsWith("Nada foi enviado."))
            << erro.toStdString();
        // Both ways out are checked: the hook recorded no message and the server received no
        // request.
        EXPECT_TRUE(t.empty()) << provedor;
        EXPECT_TRUE(i.server->received().isEmpty()) << provedor;
    }
}

// DSF's batch envelope calls its test method in homologation only.
TEST(WebServiceNFSe, EnvelopeDoDsfNaHomologacaoChamaOTeste)
{
    for (const bool homologacao : {true, false}) {
        Instalacao i(QStringLiteral("IssDSF"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        // The installed envelope has no enviar element, so one is put in; without it there would
        // be nothing for the homologation case to rename.
        i.reescreverIni("<nfse:RecepcionarLoteRpsRequest>", "<dsf:enviar><nfse:RecepcionarLoteRpsRequest>");
        i.semValidacao();
        i.versaoDoProvedor(false);
        if (!homologacao)
            i.nfse.Configuracoes()->WebServices()->Ambiente = TpcnTipoAmbiente::taProducao;
        i.adicionarRps(38);
        std::vector<Transmissao> t;
        registrarSemResposta(i, t);
        // The recording hook answers 500, so an error is expected here and is shown only if the
        // number of messages is not one.
        const QString erro = erroDe([&] { i.nfse.Enviar(QStringLiteral("1"), false); });
        ASSERT_EQ(t.size(), 1u) << erro.toStdString();
        // The two checks exclude each other: in homologation the opening tag is renamed and the
        // plain one is gone, and in production it goes out as configured.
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
    // The limit is 500 * 1024 = 512000, and that length still passes. The size shown is cut to
    // whole units: 512001 / 1024 gives 500, so the message can name the limit itself, and 525312 /
    // 1024 gives exactly 513. An empty text as result means that the body fits.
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
    // Renaming the section hides the operation from the component while the rest of the provider
    // file stays valid.
    trocarNoProvedor(i, "[RecSincrono]", "[RecSincronoAusente]");
    i.adicionarRps(3);
    try {
        gravar(i);
        // Reached only if no exception came, which would mean the operation ran without its
        // settings.
        ADD_FAILURE();
    } catch (const EFxNFSeException &e) {
        EXPECT_EQ(e.Message(), "A funcionalidade [Enviar Sincrono] não foi disponibilizada pelo provedor: ELv2");
    }
    // The refusal has to come before the transmission: the double must not have seen a batch at
    // all.
    EXPECT_TRUE(i.prefeitura.corpos("EnviarLoteRpsSincronoEnvio").isEmpty());
}

} // namespace

} // namespace quelvar::nfse::teste
