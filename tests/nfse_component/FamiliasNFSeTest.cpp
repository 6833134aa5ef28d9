// The provider files the program ships for the families whose envelopes the public facts give: their
// homologation addresses turned to a double on loopback (client certificate required). A GINFES
// municipality (Guarulhos) against the GINFES double: the RPS goes as a signed v3 batch, the situation and
// the batch are consulted, and the note comes back confirmed. Every such family's batch request is the
// envelope its facts describe, with a message its published schema takes.

#include "InstalacaoNFSe.h"

#include "nfse/component/OperacoesEnvioNFSe.h"
#include "nfse/conversao/EFxNFSeException.h"
#include "platform/crypto/SchemaValidator.h"
#include "prefeitura/LojaDeServico.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

namespace quelvar::nfse::teste {

namespace {

using testsupport::HttpsTestServer;
using testsupport::PrefeituraSimulada;


TEST(GinfesNFSe, ArquivoDoProvedorTemOsEnvelopesDaFamilia)
{
    Ginfes i;
    const TGeralConfNFSe &g = *i.nfse.Configuracoes()->Geral();
    EXPECT_EQ(g.Provedor(), TnfseProvedor::proGINFES);
    EXPECT_TRUE(g.ConfigEnvelope().Recepcionar.Envelope.contains("<ns1:RecepcionarLoteRpsV3><arg0>%CabMsg%</arg0><arg1>%DadosMsg%</arg1>"));
    EXPECT_TRUE(g.ConfigEnvelope().RecSincrono.Envelope.isEmpty());
    EXPECT_EQ(g.ConfigNameSpace().Homologacao, "http://homologacao.ginfes.com.br");
    EXPECT_EQ(g.ConfigNameSpace().Producao, "http://producao.ginfes.com.br");
    EXPECT_EQ(g.ConfigURL().ProRecepcaoLoteRPS, "https://producao.ginfes.com.br/ServiceGinfesImpl");
    EXPECT_EQ(g.ConfigURL().HomConsultaLoteRPS, i.server.url());
}

TEST(GinfesNFSe, RpsEnviadoNoLoteConsultadoEConfirmado)
{
    Ginfes i;
    i.adicionarRps(41);
    ASSERT_TRUE(i.nfse.EnviarSincrono(9, false)) << i.erros().toStdString();
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.erros().toStdString();
    // The batch reception, then the situation and the batch, each in its own v3 operation.
    EXPECT_EQ(i.prefeitura.corpos("EnviarLoteRpsEnvio").size(), 1);
    EXPECT_FALSE(i.prefeitura.corpos("ConsultarSituacaoLoteRpsEnvio").isEmpty());
    EXPECT_EQ(i.prefeitura.corpos("ConsultarLoteRpsEnvio").size(), 1);
    ASSERT_EQ(i.prefeitura.rps().size(), 1);
    EXPECT_EQ(i.prefeitura.rps().at(0).numero, "41");
    EXPECT_EQ(i.prefeitura.rps().at(0).cnpj, "11222333000181");
    const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
    EXPECT_TRUE(n.Confirmada);
    EXPECT_EQ(n.NFSe().Numero, i.prefeitura.rps().at(0).numeroNfse);
    EXPECT_EQ(n.NFSe().CodigoVerificacao, i.prefeitura.rps().at(0).codigoVerificacao);
    // What went out: the batch sent through the reception, which the component names as the send.
    EXPECT_EQ(&i.nfse.WebServices().UltimoEnvio(), &i.nfse.WebServices().EnviarLoteRPS);
    EXPECT_FALSE(i.nfse.WebServices().UltimoEnvio().Protocolo.isEmpty());
    for (const auto &r : i.server.received())
        EXPECT_TRUE(r.clientSubject.contains("EMPRESA TESTE LTDA"));
}

TEST(GinfesNFSe, LoteRecusadoDizOMotivoSemNota)
{
    Ginfes i;
    i.prefeitura.recusar({{QStringLiteral("E4"), QStringLiteral("Inscrição municipal do prestador inválida."),
                           QStringLiteral("Informe a inscrição do cadastro municipal.")}});
    i.adicionarRps(42);
    const QString erro = erroDe([&] { i.nfse.EnviarSincrono(10, false); });
    // The component takes the accents out of what it reads.
    EXPECT_TRUE(erro.contains("Inscricao municipal do prestador invalida.")) << erro.toStdString();
    EXPECT_TRUE(i.prefeitura.rps().isEmpty());
    EXPECT_TRUE(i.prefeitura.corpos("ConsultarLoteRpsEnvio").isEmpty());
    // The refusal itself is GINFES's answer, as its schema has it.
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.erros().toStdString();
    EXPECT_FALSE(i.nfse.NotasFiscais().Items(0).Confirmada);
}

// A note it issued is cancelled once, in the version 2 message GINFES still takes (signed whole, alone in
// arg0); a second time the municipality says it is cancelled already.
TEST(GinfesNFSe, NotaEmitidaCanceladaUmaVez) { notaEmitidaCanceladaUmaVez<Ginfes>(QStringLiteral("CancelarNfseEnvio")); }

// The municipality's note comes with one field that is no date: the note is kept with the rest of
// what it says, and the field is named in the operation's messages.
TEST(GinfesNFSe, NotaComUmCampoMalFormadoFicaEOCampoEDito)
{
    Ginfes i;
    i.prefeitura.responderUmaVez(
        QStringLiteral("ConsultarLoteRpsEnvio"),
        QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"http://www.ginfes.com.br/servico_consultar_lote_rps_resposta_v03.xsd\" "
                       "xmlns:tipos=\"http://www.ginfes.com.br/tipos_v03.xsd\"><ListaNfse><CompNfse><tipos:Nfse>"
                       "<tipos:InfNfse Id=\"nfse7\"><tipos:Numero>7</tipos:Numero><tipos:CodigoVerificacao>CV7</tipos:CodigoVerificacao>"
                       "<tipos:DataEmissao>2026-12-19T10:00:00</tipos:DataEmissao><tipos:DataEmissaoRps>ontem</tipos:DataEmissaoRps><tipos:IdentificacaoRps><tipos:Numero>44"
                       "</tipos:Numero><tipos:Serie>A</tipos:Serie><tipos:Tipo>1</tipos:Tipo></tipos:IdentificacaoRps>"
                       "<tipos:Servico><tipos:Valores><tipos:ValorServicos>150.00</tipos:ValorServicos></tipos:Valores>"
                       "<tipos:Discriminacao>Suporte</tipos:Discriminacao></tipos:Servico></tipos:InfNfse></tipos:Nfse></CompNfse>"
                       "</ListaNfse></ConsultarLoteRpsResposta>"));
    i.adicionarRps(44);
    ASSERT_TRUE(i.nfse.EnviarSincrono(12, false)) << i.erros().toStdString();
    const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
    EXPECT_TRUE(n.Confirmada);
    EXPECT_EQ(n.NFSe().Numero, "7");
    EXPECT_EQ(n.NFSe().CodigoVerificacao, "CV7");
    EXPECT_EQ(n.NFSe().Servico.Valores.ValorServicos, Currency::fromInt(150));
    const QString avisos = i.nfse.WebServices().ConsLote.aMsg;
    EXPECT_TRUE(avisos.contains("Campos da NFS-e que não puderam ser lidos:\r\nNFS-e 7: <DataEmissaoRps>: ")) << avisos.toStdString();
}

// The double holds the envelope, the header, the message and its signature to what GINFES publishes:
// a provider file that strays from it gets the batch refused, and nothing is kept.
TEST(GinfesNFSe, PrefeituraRecusaOQueFogeDoPublicado)
{
    struct Caso {
        const char *de, *para, *erro;
    };
    for (const Caso &c : {Caso{"[Assinar]\r\nLote=1", "[Assinar]\r\nLote=0", "assinatura: sem assinatura"},
                          Caso{"cabecalho versao=\"3\"", "cabecalho", "cabeçalho: "},
                          Caso{"<arg1>%DadosMsg%</arg1></ns1:RecepcionarLoteRpsV3>",
                               "<arg2>%DadosMsg%</arg2></ns1:RecepcionarLoteRpsV3>", "envelope: "},
                          Caso{"Producao=http://producao.ginfes.com.br\r\nHomologacao=http://homologacao.ginfes.com.br",
                               "Producao=http://producao.ginfes.com.br\r\nHomologacao=http://producao.ginfes.com.br",
                               "envelope: operação desconhecida RecepcionarLoteRpsV3"}}) {
        SCOPED_TRACE(c.para);
        Ginfes i;
        ASSERT_TRUE(i.ini.contains(c.de));
        i.gravar(QStringLiteral("Ginfes.ini"), QByteArray(i.ini).replace(c.de, c.para));
        testsupport::apontarHomologacao(i.dir.filePath(QStringLiteral("Ginfes.ini")), i.server.url());
        i.nfse.Configuracoes()->Geral()->SetCodigoMunicipio(kGuarulhos);
        i.adicionarRps(43);
        EXPECT_FALSE(erroDe([&] { i.nfse.EnviarSincrono(11, false); }).isEmpty());
        ASSERT_EQ(i.prefeitura.erros().size(), 1);
        EXPECT_TRUE(i.prefeitura.erros().at(0).startsWith(QString::fromUtf8(c.erro))) << i.erros().toStdString();
        EXPECT_TRUE(i.prefeitura.rps().isEmpty());
    }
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
                          // ABRASF 2: the synchronous batch, as the national WSDL names it and the facts wrap it.
                          Caso{"ELv2", 1100205, "ABRASF/2.04", "http://nfse.abrasf.org.br",
                               "RecepcionarLoteRpsSincrono/RecepcionarLoteRpsSincronoRequest",
                               "http://nfse.abrasf.org.br/RecepcionarLoteRpsSincrono", {"nfseCabecMsg", "nfseDadosMsg"},
                               "nfse_v2-04.xsd"},
                          Caso{"Tiplanv2", 3303302, "Tiplanv2/2.03", "http://nfse.abrasf.org.br/",
                               "RecepcionarLoteRpsSincronoRequest", "http://nfse.abrasf.org.br/RecepcionarLoteRpsSincrono",
                               {"nfseCabecMsg", "nfseDadosMsg"}, "nfse_v2-03.xsd"}}) {
        SCOPED_TRACE(c.provedor);
        Familia i(QString::fromLatin1(c.provedor), c.municipio, pasta + QLatin1String(c.esquemas));
        i.server.setHandler([](const HttpsTestServer::Request &) {
            HttpsTestServer::Response r;
            r.status = 500;
            r.contentType = "text/xml; charset=utf-8";
            r.body = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
                     "<faultcode>soap:Server</faultcode><faultstring>fora do ar</faultstring></soap:Fault></soap:Body></soap:Envelope>";
            return r;
        });
        i.adicionarRps(51);
        const QString erro = erroDe([&] { i.nfse.EnviarSincrono(13, false); });
        EXPECT_FALSE(erro.isEmpty());
        ASSERT_EQ(i.server.received().size(), 1) << erro.toStdString();
        const HttpsTestServer::Request &pedido = i.server.received().at(0);
        EXPECT_TRUE(pedido.headers.value("soapaction").contains(c.acao)) << pedido.headers.value("soapaction").toStdString();
        // The elements under the SOAP body down to the request (`corpo`, "/" between levels), and its arguments.
        const QStringList corpo = QString::fromLatin1(c.corpo).split(QLatin1Char('/'));
        QXmlStreamReader x(pedido.body);
        QString ns;
        QStringList caminho, nomes, textos;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                caminho << x.name().toString();
                const QStringList abaixoDoCorpo = caminho.mid(2);
                if (abaixoDoCorpo == corpo)
                    ns = x.namespaceUri().toString();
                if (abaixoDoCorpo.size() == corpo.size() + 1 && abaixoDoCorpo.mid(0, corpo.size()) == corpo) {
                    nomes << x.name().toString();
                    if (c.mensagemXml) {
                        // The element as it stands in the request, which declares its own namespace.
                        const QString texto = QString::fromUtf8(pedido.body);
                        const QString fim = QStringLiteral("</") + nomes.last() + QLatin1Char('>');
                        const qsizetype inicio = texto.indexOf(QLatin1Char('<') + nomes.last());
                        textos << texto.mid(inicio, texto.indexOf(fim) + fim.size() - inicio);
                        x.skipCurrentElement();
                    } else {
                        textos << x.readElementText();
                    }
                    caminho.removeLast();
                }
            } else if (x.isEndElement()) {
                caminho.removeLast();
            }
        }
        EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
        EXPECT_EQ(ns, QLatin1String(c.servico));
        ASSERT_EQ(nomes, c.argumentos);
        const auto mensagem = quelvar::crypto::validateAgainstSchema(
            textos.last().toUtf8(), pasta + QLatin1String(c.esquemas) + QLatin1Char('/') +
                                        (QLatin1String(c.provedor) == QLatin1String("Ginfes")
                                             ? QStringLiteral("servico_enviar_lote_rps_envio_v03.xsd")
                                             : i.nfse.Configuracoes()->Geral()->ConfigSchemas().ServicoEnviar));
        // (ABRASF 2 names one schema file for every message.)
        EXPECT_TRUE(mensagem.valid) << mensagem.errors.toStdString() << textos.last().toStdString();
        EXPECT_TRUE(textos.last().contains(QLatin1String("<Signature"))) << textos.last().toStdString();
        if (*c.esquemaCabecalho) {
            const auto cabecalho = quelvar::crypto::validateAgainstSchema(
                textos.first().toUtf8(), pasta + QLatin1String(c.esquemas) + QLatin1Char('/') + QLatin1String(c.esquemaCabecalho));
            EXPECT_TRUE(cabecalho.valid) << cabecalho.errors.toStdString() << textos.first().toStdString();
        }
    }
}

} // namespace

} // namespace quelvar::nfse::teste
