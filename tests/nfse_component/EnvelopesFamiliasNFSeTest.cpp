// The provider files the program ships for the families whose envelopes the public facts give, their
// homologation addresses turned to a double on loopback (client certificate required): every operation's
// request is the envelope the family's facts describe, with a message its published schema takes.

#include "InstalacaoNFSe.h"

#include "nfse/component/OperacoesEnvioNFSe.h"
#include "nfse/conversao/EFxNFSeException.h"
#include "platform/crypto/SchemaValidator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <optional>

namespace quelvar::nfse::teste {

namespace {

using testsupport::HttpsTestServer;

// What a request carries under its SOAP body: the namespace of the element at `corpo` (its path, "/"
// between levels), the names of that element's children and each one's text, or the child itself as it
// stands in the request when the message travels as XML.
struct Pedido {
    QString ns;
    QStringList nomes, textos, namespaces;  // namespaces: each child's
    QString erro;
    bool mensagemXml = false;
};

Pedido lerPedido(const QByteArray &corpoSoap, const QString &caminhoCorpo, bool mensagemXml)
{
    const QStringList corpo = caminhoCorpo.isEmpty() ? QStringList() : caminhoCorpo.split(QLatin1Char('/'));
    const bool latin1 = corpoSoap.left(60).toLower().contains("iso-8859-1");
    const QString texto = latin1 ? QString::fromLatin1(corpoSoap) : QString::fromUtf8(corpoSoap);
    QXmlStreamReader x(corpoSoap);
    Pedido r;
    r.mensagemXml = mensagemXml;
    QStringList caminho;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            caminho << x.name().toString();
            const QStringList abaixoDoCorpo = caminho.mid(2);
            if (abaixoDoCorpo == corpo)
                r.ns = x.namespaceUri().toString();
            if (abaixoDoCorpo.size() == corpo.size() + 1 && abaixoDoCorpo.mid(0, corpo.size()) == corpo) {
                r.nomes << x.name().toString();
                r.namespaces << x.namespaceUri().toString();
                if (mensagemXml) {
                    const qsizetype inicio = x.characterOffset();
                    const qsizetype abertura = texto.lastIndexOf(QLatin1Char('<') + r.nomes.last(), inicio);
                    x.skipCurrentElement();
                    r.textos << texto.mid(abertura, x.characterOffset() - abertura);
                } else {
                    r.textos << x.readElementText();
                }
                caminho.removeLast();
            }
        } else if (x.isEndElement()) {
            caminho.removeLast();
        }
    }
    if (x.hasError())
        r.erro = x.errorString();
    return r;
}

// A double that answers every request with a SOAP fault: the request is only looked at.
void foraDoAr(HttpsTestServer &server)
{
    server.setHandler([](const HttpsTestServer::Request &) {
        HttpsTestServer::Response r;
        r.status = 500;
        r.contentType = "text/xml; charset=utf-8";
        r.body = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
                 "<faultcode>soap:Server</faultcode><faultstring>fora do ar</faultstring></soap:Fault></soap:Body></soap:Envelope>";
        return r;
    });
}

// SimplISS's messages travel in the service's namespace, as the operation's parameter; its schema
// describes them in the types' namespace.
const QString kTiposSimplISS = QStringLiteral("http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd");

// The message among a request's arguments (the request element, else the last argument) as its schema
// describes it: a message that takes its namespace from the body declares it itself.
QString mensagemDe(const Pedido &p)
{
    qsizetype i = p.nomes.size() - 1;
    for (qsizetype j = 0; j < p.nomes.size(); ++j)
        if (p.nomes.at(j).endsWith(QLatin1String("Envio")))
            i = j;
    QString m = p.textos.at(i);
    const qsizetype fimDaAbertura = m.indexOf(QLatin1Char('>'));
    if (!p.mensagemXml || m.left(fimDaAbertura).contains(QLatin1String("xmlns")))
        return m;
    const QString ns = p.nomes.last() == QLatin1String("pParam") ? kTiposSimplISS : p.namespaces.at(i);
    return m.insert(fimDaAbertura, QStringLiteral(" xmlns=\"") + ns + QLatin1Char('"'));
}

// The credentials Fiorilli's messages carry after the message.
void credenciaisFiorilli(const Pedido &p)
{
    EXPECT_EQ(p.textos.mid(p.textos.size() - 2),
              QStringList({QStringLiteral("<username>11222333000181</username>"),
                           QStringLiteral("<password>s3&lt;nh@%Municipio%</password>")}));
}

// The credentials SimplISS's messages carry.
void credenciaisSimplISS(const Pedido &p)
{
    EXPECT_EQ(p.textos.last(), QStringLiteral("<pParam><P1 xmlns=\"http://www.sistema.com.br/Sistema.Ws.Nfse.Cn\">"
                                              "11222333000181</P1><P2 xmlns=\"http://www.sistema.com.br/Sistema.Ws.Nfse.Cn\">"
                                              "s3&lt;nh@%Municipio%</P2></pParam>"));
}

// The request's SOAP action holds `acao`; an empty `acao`: the request names none.
void acaoDoPedido(const HttpsTestServer::Request &pedido, const char *acao)
{
    const QByteArray a = pedido.headers.value("soapaction");
    if (*acao)
        EXPECT_TRUE(a.contains(acao)) << a.toStdString();
    else
        EXPECT_TRUE(a.isEmpty() || a == "\"\"") << a.toStdString();
}

// The published ISSNet types hold one pattern in a syntax XSD does not have, which libxml2 cannot read; a
// copy with that one pattern written in XSD syntax checks the rest of each message.
QString esquemasISSNetLegiveis()
{
    static QTemporaryDir copia;
    static const bool feita = [] {
        const QDir origem(QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ISSNet/1.00"));
        for (const QString &nome : origem.entryList({QStringLiteral("*.xsd")}, QDir::Files)) {
            QFile f(origem.filePath(nome));
            if (!f.open(QIODevice::ReadOnly))
                return false;
            QFile c(copia.filePath(nome));
            if (!c.open(QIODevice::WriteOnly))
                return false;
            c.write(f.readAll().replace("^20(?:09|[1-9]\\d)(?:0[1-9]|1[0-2])$", "20(09|[1-9]\\d)(0[1-9]|1[0-2])"));
        }
        return true;
    }();
    EXPECT_TRUE(feita);
    return copia.path();
}

// Where a family's schemas are read for the check.
QString pastaDosEsquemas(const char *esquemas)
{
    if (QLatin1String(esquemas) == QLatin1String("ISSNet/1.00"))
        return esquemasISSNetLegiveis();
    return QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/") + QLatin1String(esquemas);
}

// No municipality of the data is on Betha's 2.02 service (no source lists them): Timbó is put on it.
const QByteArray kTimboNaBetha = "\r\n[4218202]\r\nProvedor=Bethav2\r\nNome=Timbo\r\nUF=SC\r\n";

// The one request the double received, after a call that failed with `erro` (the double answers a fault):
// its action, the body element at `corpo` in the service's namespace, its arguments and the credentials
// they carry; nothing when it is not the request expected.
std::optional<Pedido> pedidoUnico(const HttpsTestServer &server, const QString &erro, const char *acao, const char *corpo,
                                  const char *servico, bool mensagemXml, const QStringList &argumentos)
{
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(server.received().size(), 1) << erro.toStdString();
    if (server.received().size() != 1)
        return std::nullopt;
    const HttpsTestServer::Request &pedido = server.received().at(0);
    acaoDoPedido(pedido, acao);
    const Pedido p = lerPedido(pedido.body, QString::fromLatin1(corpo), mensagemXml);
    EXPECT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    if (*corpo)
        EXPECT_EQ(p.ns, QLatin1String(servico));
    EXPECT_EQ(p.nomes, argumentos) << pedido.body.toStdString();
    if (p.nomes != argumentos)
        return std::nullopt;
    if (p.nomes.last() == QLatin1String("pParam"))
        credenciaisSimplISS(p);
    if (p.nomes.last() == QLatin1String("password"))
        credenciaisFiorilli(p);
    return p;
}

// SigISS's password (at most ten characters) and a service text with characters inside ISO-8859-1 and
// outside it.
const QString kSenhaSigISS = QStringLiteral("s3<nhá");
const QString kDescricaoSigISS = QStringLiteral("Manutenção – 2 € & <peças>");

void credenciaisSigISS(TNFSe &n)
{
    n.Prestador.Usuario = 4321;
    n.Prestador.Senha = kSenhaSigISS;
    n.Servico.Discriminacao = kDescricaoSigISS;
    n.DataEmissaoRps = QDateTime(QDate(2026, 12, 19), QTime(10, 0));
}

// The declared type of each element of the stored SigISS type `tcDescricaoRps`, as published.
QHash<QString, QString> tiposDescricaoRps()
{
    QFile f(QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/SigISS/1.00/tcDescricaoRps.xsd"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&f);
    QHash<QString, QString> r;
    bool dentro = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("complexType"))
            dentro = x.attributes().value(QLatin1String("name")) == QLatin1String("tcDescricaoRps");
        else if (x.isStartElement() && dentro && x.name() == QLatin1String("element"))
            r.insert(x.attributes().value(QLatin1String("name")).toString(), x.attributes().value(QLatin1String("type")).toString());
        else if (x.isEndElement() && x.name() == QLatin1String("complexType"))
            dentro = false;
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return r;
}

// A SigISS request as the service's RPC/encoded WSDL wants it: ISO-8859-1 on the wire, the operation in
// the service's namespace with the SOAP encoding style, each parameter with its type (tc + its name, a
// text parameter a string), no signature. The note's text arrives whole, characters outside ISO-8859-1
// as references; every element the stored tcDescricaoRps declares as an integer holds one.
void chamadaSigISS(const HttpsTestServer::Request &pedido, const char *servico, const QStringList &parametros)
{
    EXPECT_EQ(pedido.headers.value("content-type").toLower(), QByteArray("text/xml; charset=iso-8859-1"));
    EXPECT_TRUE(pedido.body.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << pedido.body.toStdString();
    EXPECT_FALSE(pedido.body.contains("Signature"));
    EXPECT_TRUE(pedido.clientSubject.isEmpty()) << pedido.clientSubject.toStdString();
    const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    const QHash<QString, QString> tipos = tiposDescricaoRps();
    QXmlStreamReader x(pedido.body);
    QStringList caminho, tiposVistos;
    QString descricao, senha;
    int inteiros = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) {
            if (x.isEndElement())
                caminho.removeLast();
            continue;
        }
        caminho << x.name().toString();
        if (caminho.size() == 3) {
            EXPECT_EQ(x.namespaceUri(), QLatin1String(servico));
            EXPECT_EQ(x.attributes().value(QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"), QStringLiteral("encodingStyle")),
                      QLatin1String("http://schemas.xmlsoap.org/soap/encoding/"));
        } else if (caminho.size() == 4) {
            EXPECT_TRUE(x.namespaceUri().isEmpty());
            tiposVistos << x.attributes().value(xsi, QStringLiteral("type")).toString();
            EXPECT_EQ(x.namespaceDeclarations().size(), 0);
        } else if (caminho.size() == 5) {
            const QString nome = caminho.last();
            const QString valor = x.readElementText();
            caminho.removeLast();
            if (nome == QLatin1String("descricaoNF"))
                descricao = valor;
            if (nome == QLatin1String("senha"))
                senha = valor;
            if (parametros.contains(QLatin1String("DescricaoRps")) && tipos.value(nome) == QLatin1String("xsd:int")) {
                bool ok = false;
                valor.toInt(&ok);
                EXPECT_TRUE(ok) << nome.toStdString() << "=" << valor.toStdString();
                ++inteiros;
            }
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    QStringList esperados;
    for (const QString &p : parametros)
        esperados << (p == QLatin1String("nota") ? QStringLiteral("xsd:string") : QStringLiteral("urn:tc") + p);
    EXPECT_EQ(tiposVistos, esperados);
    if (parametros.contains(QLatin1String("DescricaoRps"))) {
        EXPECT_TRUE(pedido.body.contains("&#8364;")) << pedido.body.toStdString();
        EXPECT_EQ(descricao, kDescricaoSigISS);
        EXPECT_EQ(senha, kSenhaSigISS);
        EXPECT_GE(inteiros, 7);  // ccm, servico, tomador_tipo, rps_num and the RPS date at least
    }
}

void validarMensagem(const QString &mensagem, const QString &esquema)
{
    const auto v = quelvar::crypto::validateAgainstSchema(mensagem.toUtf8(), esquema);
    EXPECT_TRUE(v.valid) << v.errors.toStdString() << mensagem.toStdString();
}

// The batch request of each family, as the municipality would receive it: the SOAP body element in the
// service's namespace, its text arguments, the message valid against the family's published schema.
TEST(FamiliasNFSe, LoteNoEnvelopeDosFatosPublicos)
{
    struct Caso {
        const char *provedor;
        int municipio;
        const char *esquemas, *servico, *corpo, *acao;
        QStringList argumentos;  // the body element's children; the last one holds the message
        const char *esquemaCabecalho;
        bool mensagemXml = false;  // the message travels as the argument element itself, not as its text
        std::function<void(TNFSe &)> completar = {};  // what the family's schema requires beyond the sample note
        QByteArray cidade = {};  // a municipality put on the provider (none of the data is)
        bool assinado = true;
    };
    // A Betha note in instalments; SimplISS's schema wants the service's items.
    const auto parcelada = [](TNFSe &n) {
        n.CondicaoPagamento.Condicao = TnfseCondicaoPagamento::cpAPrazo;
        n.CondicaoPagamento.QtdParcela = 1;
        auto *parcela = n.CondicaoPagamento.Parcelas.New();
        parcela->Parcela = 1;
        parcela->DataVencimento = QDateTime(QDate(2027, 1, 20), QTime(0, 0));
        parcela->Valor = n.Servico.Valores.ValorServicos;
    };
    const auto comItens = [](TNFSe &n) {
        auto *item = n.Servico.ItemServico.New();
        item->Descricao = QStringLiteral("Desenvolvimento");
        item->Quantidade = Currency::fromInt(1);
        item->ValorUnitario = Currency::fromInt(100);
    };
    const QString pasta = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/");
    for (const Caso &c : {Caso{"Ginfes", kGuarulhos, "GINFES/3.00", "http://homologacao.ginfes.com.br", "RecepcionarLoteRpsV3",
                               "RecepcionarLoteRpsV3", {"arg0", "arg1"}, "cabecalho_v03.xsd"},
                          Caso{"RJ", 3304557, "RJ/1.00", "http://notacarioca.rio.gov.br/", "RecepcionarLoteRpsRequest",
                               "http://notacarioca.rio.gov.br/RecepcionarLoteRps", {"inputXML"}, ""},
                          Caso{"BHISS", 3106200, "BHISS/1.00", "http://ws.bhiss.pbh.gov.br", "RecepcionarLoteRpsRequest",
                               "http://ws.bhiss.pbh.gov.br/RecepcionarLoteRps", {"nfseCabecMsg", "nfseDadosMsg"}, "nfse.xsd"},
                          Caso{"Tiplan", 3302403, "Tiplan/1.00", "http://www.nfe.com.br/", "RecepcionarLoteRpsRequest",
                               "http://www.nfe.com.br/RecepcionarLoteRps", {"inputXML"}, ""},
                          Caso{"Publica", 4208203, "Publica/1.00", "http://service.nfse.integracao.ws.publica/",
                               "RecepcionarLoteRps", "RecepcionarLoteRps", {"XML"}, ""},
                          Caso{"Salvador", 2927408, "Salvador/1.00", "http://tempuri.org/", "EnviarLoteRPS",
                               "http://tempuri.org/IEnvioLoteRPS/EnviarLoteRPS", {"loteXML"}, ""},
                          Caso{"ISSCuritiba", 4106902, "ISSCuritiba/1.00", "http://www.e-governeapps2.com.br/",
                               "RecepcionarLoteRps", "http://www.e-governeapps2.com.br/RecepcionarLoteRps",
                               {"EnviarLoteRpsEnvio"}, "", true},
                          // The service's namespace is the environment's host, and the action is made of it.
                          Caso{"Natal", 2408102, "Natal/1.00", "https://wsnfsev1homologacao.natal.rn.gov.br:8443",
                               "RecepcionarLoteRpsRequest",
                               "https://wsnfsev1homologacao.natal.rn.gov.br:8443/axis2/services/RecepcionarLoteRps",
                               {"nfseCabecMsg", "nfseDadosMsg"}, ""},
                          // No schema of Recife's is stored: the message is not validated.
                          Caso{"Recife", 2611606, "", "http://nfse.recife.pe.gov.br/", "RecepcionarLoteRpsRequest",
                               "http://nfse.recife.pe.gov.br/RecepcionarLoteRps", {"inputXML"}, ""},
                          // A batch of up to three RPS goes through the limited reception.
                          Caso{"Thema", 4311403, "ABRASF/1.00", "http://server.nfse.thema.inf.br", "recepcionarLoteRpsLimitado",
                               "urn:recepcionarLoteRpsLimitado", {"xml"}, ""},
                          // The message as XML in the operation, then the credentials.
                          Caso{"SimplISS", 3148103, "SimplISS/1.00", "http://www.sistema.com.br/Sistema.Ws.Nfse",
                               "RecepcionarLoteRps", "http://www.sistema.com.br/Sistema.Ws.Nfse/INfseService/RecepcionarLoteRps",
                               {"EnviarLoteRpsEnvio", "pParam"}, "", true, comItens},
                          Caso{"ISSNet", 3301702, "ISSNet/1.00", "http://www.issnetonline.com.br/webservice/nfd",
                               "RecepcionarLoteRps", "http://www.issnetonline.com.br/webservice/nfd/RecepcionarLoteRps",
                               {"xml"}, ""},
                          // The message element itself is the body.
                          Caso{"Betha", 3170701, "Betha/1.00", "", "", "#RecepcionarLoteRpsService", {"EnviarLoteRpsEnvio"},
                               "", true},
                          Caso{"Betha", 3170701, "Betha/1.00", "", "", "#RecepcionarLoteRpsService", {"EnviarLoteRpsEnvio"},
                               "", true, parcelada},
                          // ABRASF 2: the synchronous batch, as the national WSDL names it and the facts wrap it.
                          Caso{"ELv2", 1100205, "ABRASF/2.04", "http://nfse.abrasf.org.br",
                               "RecepcionarLoteRpsSincrono/RecepcionarLoteRpsSincronoRequest",
                               "http://nfse.abrasf.org.br/RecepcionarLoteRpsSincrono", {"nfseCabecMsg", "nfseDadosMsg"},
                               "nfse_v2-04.xsd"},
                          // The message as XML in the bare operation, in the namespace the body declares.
                          Caso{"DSFv2", 3552205, "ABRASF/2.03", "http://nfse.abrasf.org.br", "RecepcionarLoteRpsSincrono",
                               "", {"EnviarLoteRpsSincronoEnvio"}, "", true},
                          Caso{"Fiorilli", 4321667, "ABRASF/2.01", "http://ws.issweb.fiorilli.com.br/",
                               "recepcionarLoteRpsSincrono", "", {"EnviarLoteRpsSincronoEnvio", "username", "password"}, "",
                               true},
                          Caso{"Bethav2", 4218202, "Bethav2/2.02", "http://www.betha.com.br/e-nota-contribuinte-ws",
                               "RecepcionarLoteRpsSincrono", "RecepcionarLoteRpsSincrono", {"nfseCabecMsg", "nfseDadosMsg"},
                               "", false, {}, kTimboNaBetha},
                          Caso{"Tiplanv2", 3303302, "Tiplanv2/2.03", "http://nfse.abrasf.org.br/",
                               "RecepcionarLoteRpsSincronoRequest", "http://nfse.abrasf.org.br/RecepcionarLoteRpsSincrono",
                               {"nfseCabecMsg", "nfseDadosMsg"}, "nfse_v2-03.xsd"},
                          // RPC/encoded, unsigned; the service namespace is the municipality's where it has
                          // its own server (Londrina). Governador Valadares takes the issuer's elements
                          // inside the description.
                          Caso{"SigIss", 3305109, "", "urn:sigiss_ws", "GerarNota", "urn:sigiss_ws#GerarNota",
                               {"DadosPrestador", "DescricaoRps"}, "", true, credenciaisSigISS, {}, false},
                          Caso{"SigIss", 4113700, "", "http://iss.londrina.pr.gov.br/ws/v1_03", "GerarNota",
                               "http://iss.londrina.pr.gov.br/ws/v1_03#GerarNota", {"DadosPrestador", "DescricaoRps"}, "",
                               true, credenciaisSigISS, {}, false},
                          Caso{"SigIss", 3127701, "", "urn:sigiss_ws", "GerarNota", "urn:sigiss_ws#GerarNota",
                               {"DescricaoRps"}, "", true,
                               [](TNFSe &n) {
                                   credenciaisSigISS(n);
                                   n.Prestador.Endereco.CodigoMunicipio = QStringLiteral("3127701");
                               },
                               {}, false}}) {
        SCOPED_TRACE(c.provedor);
        Familia i(QString::fromLatin1(c.provedor), c.municipio, pasta + QLatin1String(c.esquemas), c.cidade);
        foraDoAr(i.server);
        // SigISS's text as typed, to see it cross in ISO-8859-1.
        if (!c.assinado)
            i.nfse.Configuracoes()->Geral()->RetirarAcentos = false;
        TNFSe &n = i.adicionarRps(51).NFSe();
        if (c.completar)
            c.completar(n);
        const QString erro = erroDe([&] { i.nfse.EnviarSincrono(13, false); });
        const std::optional<Pedido> pedido = pedidoUnico(i.server, erro, c.acao, c.corpo, c.servico, c.mensagemXml, c.argumentos);
        if (!pedido)
            continue;
        const Pedido &p = *pedido;
        const QString mensagem = mensagemDe(p);
        // (ABRASF 2 names one schema file for every message.)
        if (*c.esquemas)
            validarMensagem(mensagem, pastaDosEsquemas(c.esquemas) + QLatin1Char('/') +
                                             (QLatin1String(c.provedor) == QLatin1String("Ginfes")
                                                  ? QStringLiteral("servico_enviar_lote_rps_envio_v03.xsd")
                                                  : i.nfse.Configuracoes()->Geral()->ConfigSchemas().ServicoEnviar));
        if (c.assinado)
            EXPECT_TRUE(mensagem.contains(QLatin1String("<Signature"))) << mensagem.toStdString();
        else
            chamadaSigISS(i.server.received().at(0), c.servico, c.argumentos);
        if (*c.esquemaCabecalho)
            validarMensagem(p.textos.first(), pasta + QLatin1String(c.esquemas) + QLatin1Char('/') + QLatin1String(c.esquemaCabecalho));
    }
}

// The consultations and the cancellation of each family written from its facts: each in the body
// element and with the action the facts give, its message valid against the family's published schema
// where one is stored.
TEST(FamiliasNFSe, ConsultasECancelamentoNoEnvelopeDosFatosPublicos)
{
    enum Op { ConsSit, ConsLote, ConsNFSeRps, ConsNFSe, Cancelar };
    struct Operacao {
        Op op;
        const char *corpo, *acao, *esquema;  // esquema: the message's schema file; empty: none stored
        QStringList argumentos;  // the body element's children; the last one holds the message
    };
    struct Caso {
        const char *provedor;
        int municipio;
        const char *esquemas, *servico;
        std::vector<Operacao> operacoes;
        bool mensagemXml = false;
        QByteArray cidade = {};
    };
    const QString pasta = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/");
    const std::vector<Caso> casos{
        Caso{"Betha", 3170701, "Betha/1.00", "",
             {{ConsSit, "", "#ConsultarSituacaoLoteRpsService", "nfse_v01.xsd", {"ConsultarSituacaoLoteRpsEnvio"}},
              {ConsLote, "", "#ConsultarLoteRpsService", "nfse_v01.xsd", {"ConsultarLoteRpsEnvio"}},
              {ConsNFSeRps, "", "#ConsultarNfsePorRpsService", "nfse_v01.xsd",
               {"ConsultarNfseRpsEnvio"}},
              {ConsNFSe, "", "#ConsultarNfseService", "nfse_v01.xsd", {"ConsultarNfseEnvio"}},
              {Cancelar, "", "#CancelarNEV01Service", "nfse_v01.xsd", {"CancelarNfseEnvio"}}},
             true},
        Caso{"SimplISS", 3148103, "SimplISS/1.00", "http://www.sistema.com.br/Sistema.Ws.Nfse",
             {{ConsSit, "ConsultarSituacaoLoteRps", "/INfseService/ConsultarSituacaoLoteRps", "nfse_3.xsd",
               {"ConsultarSituacaoLoteRpsEnvio", "pParam"}},
              {ConsLote, "ConsultarLoteRps", "/INfseService/ConsultarLoteRps", "nfse_3.xsd", {"ConsultarLoteRpsEnvio", "pParam"}},
              {ConsNFSeRps, "ConsultarNfsePorRps", "/INfseService/ConsultarNfsePorRps", "nfse_3.xsd",
               {"ConsultarNfseRpsEnvio", "pParam"}},
              {ConsNFSe, "ConsultarNfse", "/INfseService/ConsultarNfse", "nfse_3.xsd", {"ConsultarNfseEnvio", "pParam"}},
              {Cancelar, "CancelarNfse", "/INfseService/CancelarNfse", "nfse_3.xsd", {"CancelarNfseEnvio", "pParam"}}},
             true},
        Caso{"ISSNet", 3301702, "ISSNet/1.00", "http://www.issnetonline.com.br/webservice/nfd",
             {{ConsSit, "ConsultarSituacaoLoteRPS", "/nfd/ConsultarSituacaoLoteRPS",
               "servico_consultar_situacao_lote_rps_envio.xsd", {"xml"}},
              {ConsLote, "ConsultarLoteRps", "/nfd/ConsultarLoteRps", "servico_consultar_lote_rps_envio.xsd", {"xml"}},
              {ConsNFSeRps, "ConsultarNFSePorRPS", "/nfd/ConsultarNFSePorRPS", "servico_consultar_nfse_rps_envio.xsd", {"xml"}},
              {ConsNFSe, "ConsultarNfse", "/nfd/ConsultarNfse", "servico_consultar_nfse_envio.xsd", {"xml"}},
              {Cancelar, "CancelarNfse", "/nfd/CancelarNfse", "servico_cancelar_nfse_envio.xsd", {"xml"}}}},
        Caso{"Natal", 2408102, "Natal/1.00", "https://wsnfsev1homologacao.natal.rn.gov.br:8443",
             {{ConsSit, "ConsultarSituacaoLoteRpsRequest", "natal.rn.gov.br:8443/axis2/services/ConsultarSituacaoLoteRps",
               "nfse.xsd", {"nfseCabecMsg", "nfseDadosMsg"}},
              {ConsLote, "ConsultarLoteRpsRequest", "natal.rn.gov.br:8443/axis2/services/ConsultarLoteRps", "nfse.xsd",
               {"nfseCabecMsg", "nfseDadosMsg"}},
              {ConsNFSeRps, "ConsultarNfsePorRpsRequest", "natal.rn.gov.br:8443/axis2/services/ConsultarNfsePorRps",
               "nfse.xsd", {"nfseCabecMsg", "nfseDadosMsg"}},
              {ConsNFSe, "ConsultarNfseRequest", "natal.rn.gov.br:8443/axis2/services/ConsultarNfse", "nfse.xsd",
               {"nfseCabecMsg", "nfseDadosMsg"}},
              {Cancelar, "CancelarNfseRequest", "natal.rn.gov.br:8443/axis2/services/CancelarNfse", "nfse.xsd",
               {"nfseCabecMsg", "nfseDadosMsg"}}}},
        Caso{"Recife", 2611606, "", "http://nfse.recife.pe.gov.br/",
             {{ConsSit, "ConsultarSituacaoLoteRpsRequest", "http://nfse.recife.pe.gov.br/ConsultarSituacaoLoteRps", "",
               {"inputXML"}},
              {ConsLote, "ConsultarLoteRpsRequest", "http://nfse.recife.pe.gov.br/ConsultarLoteRps", "", {"inputXML"}},
              {ConsNFSeRps, "ConsultarNfsePorRpsRequest", "http://nfse.recife.pe.gov.br/ConsultarNfsePorRps", "",
               {"inputXML"}},
              {ConsNFSe, "ConsultarNfseRequest", "http://nfse.recife.pe.gov.br/ConsultarNfse", "", {"inputXML"}},
              {Cancelar, "CancelarNfseRequest", "http://nfse.recife.pe.gov.br/CancelarNfse", "", {"inputXML"}}}},
        Caso{"DSFv2", 3552205, "ABRASF/2.03", "http://nfse.abrasf.org.br",
             {{ConsLote, "ConsultarLoteRps", "", "nfse_v2-03.xsd", {"ConsultarLoteRpsEnvio"}},
              {ConsNFSeRps, "ConsultarNfsePorRps", "", "nfse_v2-03.xsd", {"ConsultarNfseRpsEnvio"}},
              {ConsNFSe, "ConsultarNfseServicoPrestado", "", "nfse_v2-03.xsd", {"ConsultarNfseServicoPrestadoEnvio"}},
              {Cancelar, "CancelarNfse", "", "nfse_v2-03.xsd", {"CancelarNfseEnvio"}}},
             true},
        Caso{"Fiorilli", 4321667, "ABRASF/2.01", "http://ws.issweb.fiorilli.com.br/",
             {{ConsLote, "consultarLoteRps", "", "nfse_v2-01.xsd", {"ConsultarLoteRpsEnvio", "username", "password"}},
              {ConsNFSeRps, "consultarNfsePorRps", "", "nfse_v2-01.xsd", {"ConsultarNfseRpsEnvio", "username", "password"}},
              {ConsNFSe, "consultarNfseServicoPrestado", "", "nfse_v2-01.xsd",
               {"ConsultarNfseServicoPrestadoEnvio", "username", "password"}},
              {Cancelar, "cancelarNfse", "", "nfse_v2-01.xsd", {"CancelarNfseEnvio", "username", "password"}}},
             true},
        Caso{"Bethav2", 4218202, "Bethav2/2.02", "http://www.betha.com.br/e-nota-contribuinte-ws",
             {{ConsLote, "ConsultarLoteRps", "ConsultarLoteRps", "nfse_v202.xsd", {"nfseCabecMsg", "nfseDadosMsg"}},
              {ConsNFSeRps, "ConsultarNfsePorRps", "ConsultarNfsePorRps", "nfse_v202.xsd", {"nfseCabecMsg", "nfseDadosMsg"}},
              {ConsNFSe, "ConsultarNfseServicoPrestado", "ConsultarNfseServicoPrestado", "nfse_v202.xsd",
               {"nfseCabecMsg", "nfseDadosMsg"}},
              {Cancelar, "CancelarNfse", "CancelarNfse", "nfse_v202.xsd", {"nfseCabecMsg", "nfseDadosMsg"}}},
             false, kTimboNaBetha},
        Caso{"Thema", 4311403, "ABRASF/1.00", "http://server.nfse.thema.inf.br",
             {{ConsSit, "consultarSituacaoLoteRps", "urn:consultarSituacaoLoteRps", "nfse.xsd", {"xml"}},
              {ConsLote, "consultarLoteRps", "urn:consultarLoteRps", "nfse.xsd", {"xml"}},
              {ConsNFSeRps, "consultarNfsePorRps", "urn:consultarNfsePorRps", "nfse.xsd", {"xml"}},
              {ConsNFSe, "consultarNfse", "urn:consultarNfse", "nfse.xsd", {"xml"}},
              {Cancelar, "cancelarNfse", "urn:cancelarNfse", "nfse.xsd", {"xml"}}}},
        Caso{"SigIss", 3305109, "", "urn:sigiss_ws",
             {{ConsNFSe, "ConsultarNotaPrestador", "urn:sigiss_ws#ConsultarNotaPrestador", "", {"DadosPrestador", "nota"}},
              {Cancelar, "CancelarNota", "urn:sigiss_ws#CancelarNota", "", {"DadosPrestador", "DescricaoCancelaNota"}}},
             true},
    };
    for (const Caso &c : casos) {
        for (const Operacao &o : c.operacoes) {
            SCOPED_TRACE(std::string(c.provedor) + " " + o.acao + " " + o.corpo);
            Familia i(QString::fromLatin1(c.provedor), c.municipio, pasta + QLatin1String(c.esquemas), c.cidade);
            foraDoAr(i.server);
            const QString erro = erroDe([&] {
                switch (o.op) {
                case ConsSit: i.nfse.ConsultarSituacao(QStringLiteral("123"), QStringLiteral("51")); break;
                case ConsLote: i.nfse.ConsultarLoteRps(QStringLiteral("123"), QStringLiteral("51")); break;
                case ConsNFSeRps: i.nfse.ConsultarNFSeporRps(QStringLiteral("51"), QStringLiteral("A"), QStringLiteral("1")); break;
                case ConsNFSe: {
                    FiltroConsultaNFSe f;
                    f.NumeroNFSe = QStringLiteral("7");
                    i.nfse.ConsultarNFSe(f);
                    break;
                }
                case Cancelar:
                    // The note issued (some families read it to cancel it).
                    i.adicionarRps(51).NFSe().Numero = QStringLiteral("7");
                    i.nfse.CancelarNFSe(QStringLiteral("1"), QStringLiteral("7"));
                    break;
                }
            });
            const std::optional<Pedido> p = pedidoUnico(i.server, erro, o.acao, o.corpo, c.servico, c.mensagemXml, o.argumentos);
            if (p && *o.esquema)
                validarMensagem(mensagemDe(*p), pastaDosEsquemas(c.esquemas) + QLatin1Char('/') + QLatin1String(o.esquema));
            if (p && QLatin1String(c.provedor) == QLatin1String("SigIss"))
                chamadaSigISS(i.server.received().at(0), c.servico, o.argumentos);
        }
    }
}

// Brasília is on ISSNet's 2.04 service, whose envelope is not the v1 one the file holds: the file gives it
// no address, and nothing is sent in the wrong envelope.
TEST(FamiliasNFSe, MunicipioDeOutraVersaoNadaEnvia)
{
    Familia i(QStringLiteral("ISSNet"), 5300108, QString());
    foraDoAr(i.server);
    // (In homologation the test's set-up gives every municipality the double's address.)
    i.nfse.Configuracoes()->WebServices()->Ambiente = TpcnTipoAmbiente::taProducao;
    i.adicionarRps(53);
    const QString erro = erroDe([&] { i.nfse.EnviarSincrono(16, false); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("URL não definida"))) << erro.toStdString();
    EXPECT_TRUE(i.server.received().isEmpty());
}

// IPM's note goes up as a file by an HTTP form to the one address of every operation, with the
// municipality named by its TOM code; with no test server, a homologation note says so in the file
// itself. The emission's send takes that path, and the municipality's answer confirms the note. (No
// municipality of the data is on IPM: Palhoça is put on it here.)
TEST(FamiliasNFSe, IpmEnviaOArquivoPeloFormulario)
{
    Familia i(QStringLiteral("IPM"), 4211900, QString(), "\r\n[4211900]\r\nProvedor=IPM\r\nNome=Palhoca\r\nUF=SC\r\n");
    ASSERT_EQ(i.nfse.Configuracoes()->Geral()->Provedor(), TnfseProvedor::proIPM);
    i.server.setHandler([](const HttpsTestServer::Request &) {
        HttpsTestServer::Response r;
        r.contentType = "text/xml; charset=iso-8859-1";
        r.body = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><retorno><mensagem><codigo>00001 - Sucesso</codigo>"
                 "</mensagem><numero_nfse>77</numero_nfse><serie_nfse>1</serie_nfse><data_nfse>19/12/2026</data_nfse>"
                 "<hora_nfse>10:00:00</hora_nfse><cod_verificador_autenticidade>ABC123</cod_verificador_autenticidade>"
                 "<link_nfse>https://nfse.example/77</link_nfse></retorno>";
        return r;
    });
    i.adicionarRps(52).NFSe().Producao = TnfseSimNao::snNao;
    const QString erro = erroDe([&] { i.nfse.EnviarSincrono(15, false); });
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    ASSERT_EQ(i.server.received().size(), 1) << erro.toStdString();
    const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
    EXPECT_TRUE(n.Confirmada);
    EXPECT_EQ(n.NFSe().Numero, "77");
    EXPECT_EQ(n.NFSe().CodigoVerificacao, "ABC123");
    const HttpsTestServer::Request &pedido = i.server.received().at(0);
    EXPECT_TRUE(pedido.headers.value("content-type").startsWith("multipart/form-data; boundary="));
    const QString corpo = QString::fromUtf8(pedido.body);
    for (const char *campo : {"name=\"login\"\r\n\r\n11222333000181\r\n", "name=\"senha\"\r\n\r\ns3<nh@%Municipio%\r\n",
                              "name=\"cidade\"\r\n\r\n8233\r\n", "name=\"f1\"; filename=", "<nfse_teste>1</nfse_teste>"})
        EXPECT_TRUE(corpo.contains(QLatin1String(campo))) << campo << "\n" << corpo.toStdString();
}

// A refusal of IPM's (its answer's code other than 00001) is the send's error, and no note is confirmed.
TEST(FamiliasNFSe, IpmRecusaDizOMotivoSemNota)
{
    Familia i(QStringLiteral("IPM"), 4211900, QString(), "\r\n[4211900]\r\nProvedor=IPM\r\nNome=Palhoca\r\nUF=SC\r\n");
    i.server.setHandler([](const HttpsTestServer::Request &) {
        HttpsTestServer::Response r;
        r.contentType = "text/xml; charset=iso-8859-1";
        r.body = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><retorno><mensagem><codigo>00099 - Prestador nao"
                 " autorizado</codigo></mensagem><numero_nfse></numero_nfse><cod_verificador_autenticidade>"
                 "</cod_verificador_autenticidade></retorno>";
        return r;
    });
    i.adicionarRps(54);
    const QString erro = erroDe([&] { i.nfse.EnviarSincrono(17, false); });
    EXPECT_TRUE(erro.contains(QLatin1String("Prestador nao autorizado"))) << erro.toStdString();
    EXPECT_FALSE(i.nfse.NotasFiscais().Items(0).Confirmada);
    EXPECT_TRUE(i.nfse.NotasFiscais().Items(0).NFSe().Numero.isEmpty());
}

// SigISS answers GerarNota with the note itself (RPC/encoded, ISO-8859-1): the send confirms it with its
// number, code and link and asks nothing more; a refusal is the send's error, with no note.
TEST(FamiliasNFSe, SigIssRespondeComANotaOuORecusa)
{
    const QByteArray inicio = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="
                              "\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body><ns1:GerarNotaResponse "
                              "xmlns:ns1=\"urn:sigiss_ws\"><RetornoNota xsi:type=\"tns:tcRetornoNota\">";
    const QByteArray fim = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    struct Caso {
        QByteArray retorno;
        bool emitida;
        const char *numero, *codigo, *link, *erro;
    };
    for (const Caso &c :
         {Caso{"<Resultado xsi:type=\"xsd:int\">1</Resultado><Nota xsi:type=\"xsd:int\">123</Nota><autenticidade "
               "xsi:type=\"xsd:string\">AB12CD</autenticidade><LinkImpressao xsi:type=\"xsd:string\">"
               "https://saojoaodemeriti.sigiss.com.br/nota?n=123&amp;c=AB12CD</LinkImpressao></RetornoNota>"
               "<DescricaoErros xsi:type=\"tns:tcListaErrosAlertas\"></DescricaoErros></ns1:GerarNotaResponse>",
               true, "123", "AB12CD", "https://saojoaodemeriti.sigiss.com.br/nota?n=123&c=AB12CD", ""},
          Caso{"<Resultado xsi:type=\"xsd:int\">2</Resultado><Nota xsi:type=\"xsd:int\"></Nota></RetornoNota>"
               "<DescricaoErros xsi:type=\"tns:tcListaErrosAlertas\"><item xsi:type=\"tns:tcEstruturaDescricaoErros\">"
               "<id xsi:type=\"xsd:string\">107</id><DescricaoProcesso xsi:type=\"xsd:string\">GerarNota</DescricaoProcesso>"
               "<DescricaoErro xsi:type=\"xsd:string\">Senha inv\xE1lida</DescricaoErro></item></DescricaoErros>"
               "</ns1:GerarNotaResponse>",
               // (Read as ISO-8859-1 the letter stays a letter; the default setting then drops its accent.)
               false, "", "", "", "Senha invalida"}}) {
        SCOPED_TRACE(c.numero);
        Familia i(QStringLiteral("SigIss"), 3305109, QString());
        const QByteArray corpo = inicio + c.retorno + fim;
        i.server.setHandler([corpo](const HttpsTestServer::Request &) {
            HttpsTestServer::Response r;
            r.contentType = "text/xml; charset=iso-8859-1";
            r.body = corpo;
            return r;
        });
        credenciaisSigISS(i.adicionarRps(61).NFSe());
        const QString erro = erroDe([&] { i.nfse.EnviarSincrono(19, false); });
        EXPECT_EQ(i.server.received().size(), 1);
        const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
        EXPECT_EQ(n.Confirmada, c.emitida);
        EXPECT_EQ(n.NFSe().Numero, QLatin1String(c.numero));
        EXPECT_EQ(n.NFSe().CodigoVerificacao, QLatin1String(c.codigo));
        EXPECT_EQ(n.NFSe().Link, QLatin1String(c.link));
        if (c.emitida)
            EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        else
            EXPECT_TRUE(erro.contains(QString::fromUtf8(c.erro))) << erro.toStdString();
    }
}

} // namespace

} // namespace quelvar::nfse::teste
