// Service status, taxpayer registry, NFC-e security codes and the generic sender, against the
// authority double over loopback HTTPS with the client certificate required.

#include "InstalacaoServicos.h"

#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

// Drives the service components end to end and checks both sides of a call: what the component
// exposes afterwards (status codes, messages, log lines) and what the test server actually
// received (path, SOAPAction, body). The table-driven tests build a fresh Instalacao per case, so
// settings and recorded requests from one case cannot reach the next. The security-code cycle
// instead runs on one Instalacao, because its steps depend on the codes issued before them.
// Settings and request fields have to be in place before Executar, which sends the request and
// fills the fields the assertions read.
TEST(StatusServico, HoraDaSefazVirtualDoRSAdiantadaVoltaUmaHora)
{
    // Offsets are in minutes. Only the first row is corrected: the host matches and the clock is
    // 70 minutes ahead, so 70 - 60 = 10. A clock 70 minutes behind, one 30 minutes ahead, and a
    // host that does not match all keep the authority's time unchanged.
    struct Caso {
        const char *hostVirtualRS;
        int adiantamentoMin;
        int esperadoMin;
    };
    // The double's address is 127.0.0.1: only there does the answer count as the RS virtual authority's.
    for (const Caso &c : {Caso{"127.0.0.1", 70, 10}, Caso{"127.0.0.1", -70, -70}, Caso{"127.0.0.1", 30, 30},
                          Caso{"svrs.rs.gov.br", 70, 70}}) {
        SCOPED_TRACE(std::string(c.hostVirtualRS) + " " + std::to_string(c.adiantamentoMin));
        Instalacao s;
        // The double takes its clock offset in seconds, so 70 minutes becomes 4200.
        s.sefaz.setDeslocamentoRelogio(c.adiantamentoMin * 60);
        TNFeStatusServico &st = s.Servicos().StatusServico;
        st.HostSefazVirtualRS = QString::fromLatin1(c.hostVirtualRS);
        ASSERT_TRUE(st.Executar()) << st.Msg.toStdString();
        EXPECT_EQ(st.cStat, 107);
        EXPECT_EQ(st.Msg, QStringLiteral("Serviço em Operação\r\n"));
        // The time as the authority wrote it, at its offset of -03:00.
        const QDateTime escrito = QDateTime::currentDateTimeUtc().addSecs(c.esperadoMin * 60).toOffsetFromUtc(-3 * 3600);
        // Rebuilding the value from its date and time drops the -03:00 offset, so the wall-clock
        // digits are what gets compared. The two-minute tolerance absorbs the time spent between
        // the answer and this line, and is far smaller than the one-hour correction under test.
        EXPECT_LE(std::abs(st.dhRecbto.secsTo(QDateTime(escrito.date(), escrito.time()))), 120);
        EXPECT_TRUE(s.log.contains(QStringLiteral("Versão Layout: 4.00 \r\nAmbiente: 2\r\nVersão Aplicativo: SP_NFE_SIMULADA \r\n"
                                                  "Status Código: 107\r\nStatus Descrição: Serviço em Operação\r\nUF: SP\r\n"
                                                  "Recebimento: ") +
                                   FormatarDataHora(st.dhRecbto) +
                                   QStringLiteral("\r\nTempo Médio: 1\r\nRetorno: \r\nObservação: \r\n")))
            << s.log.join(QLatin1Char('\n')).toStdString();
    }
}

// The first row is the baseline: BA, model NFe, layout 3.10, normal emission, which uses the
// unnumbered service. Changing just the emission form, just the model or just the state moves the
// call to NfeStatusServico2. The 4.00 row uses the numbered service with its operation name and
// sends no SOAP header.
TEST(StatusServico, ServicoEAcaoPorLayoutUFModeloEForma)
{
    struct Caso {
        const char *uf;
        TpcnModeloDF modelo;
        TpcnVersaoDF versao;
        TpcnTipoEmissao forma;
        QString acao;
        bool cabecalho;
    };
    for (const Caso &c :
         {Caso{"BA", TpcnModeloDF::moNFe, TpcnVersaoDF::ve310, TpcnTipoEmissao::teNormal,
               kWsdl + "NfeStatusServico/NfeStatusServicoNF", true},
          Caso{"BA", TpcnModeloDF::moNFe, TpcnVersaoDF::ve310, TpcnTipoEmissao::teFSDA, kWsdl + "NfeStatusServico2", true},
          Caso{"BA", TpcnModeloDF::moNFCe, TpcnVersaoDF::ve310, TpcnTipoEmissao::teNormal, kWsdl + "NfeStatusServico2", true},
          Caso{"MG", TpcnModeloDF::moNFe, TpcnVersaoDF::ve310, TpcnTipoEmissao::teNormal, kWsdl + "NfeStatusServico2", true},
          Caso{"SP", TpcnModeloDF::moNFe, TpcnVersaoDF::ve400, TpcnTipoEmissao::teNormal,
               kWsdl + "NFeStatusServico4/nfeStatusServicoNF", false}}) {
        SCOPED_TRACE(c.acao.toStdString() + " " + c.uf);
        Instalacao s;
        TConfiguracoesNFe &conf = *s.nfe.Configuracoes();
        conf.WebServices()->SetUF(QString::fromLatin1(c.uf));
        conf.Geral()->SetModeloDF(c.modelo);
        conf.Geral()->VersaoDF = c.versao;
        conf.Geral()->FormaEmissao = c.forma;
        // The result is ignored on purpose: this test judges the request that went out, not the
        // answer, and the count below proves that exactly one was sent.
        s.Servicos().StatusServico.Executar();
        ASSERT_EQ(s.server->received().size(), 1);
        const HttpsTestServer::Request r = s.server->received().last();
        // The SOAPAction header value travels inside double quotes, so the quotes are part of the
        // expected text.
        EXPECT_EQ(r.headers.value("soapaction"), ('"' + c.acao + '"').toUtf8());
        EXPECT_EQ(r.body.contains("<nfeCabecMsg"), c.cabecalho);
        // The header's state code must follow the state set in this case, so it is read back from
        // the configuration rather than written out per row.
        if (c.cabecalho)
            EXPECT_TRUE(r.body.contains(("<cUF>" + QString::number(conf.WebServices()->UFCodigo()) + "</cUF>").toUtf8()));
    }
}

TEST(StatusServico, NomesDaTabelaRelativosAoNamespaceViramURIsCompletas)
{
    // The built-in table names the service and action as "NFeStatusServico4"; a full URI is kept as written.
    struct Caso {
        // A relative name gets the kWsdl prefix, so NFeStatusServico4 becomes kWsdl +
        // NFeStatusServico4. Values that already start with urn: or https: must come through
        // untouched; prefixing them would produce an address no service answers to.
        const char *wsdl;
        const char *acao;
        QString esperadoWsdl;
        QString esperadoAcao;
    };
    for (const Caso &c : {Caso{"NFeStatusServico4", "NFeStatusServico4/nfeStatusServicoNF", kWsdl + "NFeStatusServico4",
                               kWsdl + "NFeStatusServico4/nfeStatusServicoNF"},
                          Caso{"urn:go:Status", "urn:go:Status/consultar", QStringLiteral("urn:go:Status"),
                               QStringLiteral("urn:go:Status/consultar")},
                          Caso{"https://go.example/ws", "https://go.example/ws/status", QStringLiteral("https://go.example/ws"),
                               QStringLiteral("https://go.example/ws/status")}}) {
        SCOPED_TRACE(c.wsdl);
        Instalacao s;
        QFile f(s.nfe.Configuracoes()->Arquivos()->IniServicos());
        // Append keeps what the installation already wrote to the services file; Truncate would
        // drop it.
        ASSERT_TRUE(f.open(QIODevice::Append));
        // The state's section does not hold the names itself: its WSDL and SoapAction entries give
        // the names of two other sections, and the same NfeStatusServico_4.00 key is then looked
        // up in each. The URL sits directly in the state's section.
        f.write(("[NFe_GO_H]\nWSDL=WSDL_GO\nSoapAction=Acoes_GO\nNfeStatusServico_4.00=" + s.server->url() +
                 "\n[WSDL_GO]\nNfeStatusServico_4.00=" + QString::fromLatin1(c.wsdl) +
                 "\n[Acoes_GO]\nNfeStatusServico_4.00=" + QString::fromLatin1(c.acao) + "\n")
                    .toUtf8());
        // Closing flushes the buffered lines to disk, which has to happen before the component
        // reads the section for GO.
        f.close();
        s.nfe.Configuracoes()->WebServices()->SetUF(QStringLiteral("GO"));
        s.Servicos().StatusServico.Executar();
        ASSERT_EQ(s.server->received().size(), 1);
        const HttpsTestServer::Request r = s.server->received().last();
        EXPECT_EQ(r.headers.value("soapaction"), ('"' + c.esperadoAcao + '"').toUtf8());
        // The resolved WSDL name is visible on the wire as the namespace of nfeDadosMsg, while the
        // action goes in the HTTP header, so the two lookups are checked separately.
        EXPECT_TRUE(r.body.contains(("<nfeDadosMsg xmlns=\"" + c.esperadoWsdl + "\">").toUtf8())) << r.body.toStdString();
    }
}

TEST(ConsultaCadastro, MatoGrossoEmLayout400EmbrulhaOPedido)
{
    // corpo is the element expected directly in the SOAP body. With embrulhado true, nfeDadosMsg
    // sits inside it as an extra level around ConsCad; otherwise nfeDadosMsg itself is the outer
    // element. The first row also writes the state in lower case, so the special treatment must
    // not depend on letter case.
    struct Caso {
        TpcnVersaoDF versao;
        const char *uf;
        const char *corpo;
        const char *acao;
        bool embrulhado;
    };
    for (const Caso &c : {Caso{TpcnVersaoDF::ve400, "mt", "consultaCadastro", "CadConsultaCadastro4/consultaCadastro", true},
                          Caso{TpcnVersaoDF::ve310, "MT", "nfeDadosMsg", "CadConsultaCadastro2", false}}) {
        SCOPED_TRACE(c.acao);
        Instalacao s;
        s.nfe.Configuracoes()->Geral()->VersaoDF = c.versao;
        // The taxpayer must be registered in the double first, under the same state and
        // registration number the query uses, for the answer to be 111 with one occurrence.
        s.sefaz.cadastrar(QStringLiteral("MT"), kCnpj, QStringLiteral("131234567"), QStringLiteral("EMPRESA MT"));
        TNFeConsultaCadastro &cad = s.Servicos().ConsultaCadastro;
        cad.UF = QString::fromLatin1(c.uf);
        cad.SetIE(QStringLiteral("131234567"));
        ASSERT_TRUE(cad.Executar()) << cad.Msg.toStdString();
        EXPECT_EQ(cad.cStat, 111);
        EXPECT_EQ(cad.RetConsCad().InfCad[0]->xNome, QStringLiteral("EMPRESA MT"));
        // The extra wrapper belongs to the request alone: after the call the property still reads
        // nfeDadosMsg, even in the case that sent consultaCadastro as the outer element.
        EXPECT_EQ(cad.BodyElement, QStringLiteral("nfeDadosMsg"));
        const HttpsTestServer::Request r = s.server->received().last();
        // Keeps the part before the first slash, so CadConsultaCadastro4/consultaCadastro gives
        // CadConsultaCadastro4. A name with no slash is returned whole, which suits the 3.10 row.
        const QString servico = kWsdl + QString::fromLatin1(c.acao).section(QLatin1Char('/'), 0, 0);
        EXPECT_EQ(r.headers.value("soapaction"), ('"' + kWsdl + c.acao + '"').toUtf8());
        EXPECT_TRUE(r.body.contains(("<" + QString::fromLatin1(c.corpo) + " xmlns=\"" + servico + "\">" +
                                     (c.embrulhado ? "<nfeDadosMsg><ConsCad" : "<ConsCad"))
                                        .toUtf8()))
            << r.body.toStdString();
        // Older layouts send the state of the query in the SOAP header.
        EXPECT_EQ(r.body.contains("<cUF>51</cUF>"), !c.embrulhado);
        // The UF logged here is SP although the query was for MT, so this line must not be taken
        // as the queried state.
        EXPECT_TRUE(s.log.contains(QStringLiteral("Versão Layout: 2.00 \r\nVersão Aplicativo: SP_NFE_SIMULADA \r\nStatus Código: 111 \r\n"
                                                  "Status Descrição: Consulta cadastro com uma ocorrência \r\nUF: SP \r\nConsulta: ") +
                                   FormatarDataHora(cad.DhCons) + QStringLiteral(" \r\n")))
            << s.log.join(QLatin1Char('\n')).toStdString();
    }
}

// The calls form one sequence, and their order matters to the assertions: query with none, two
// issues, a refused third, a revocation, a repeated revocation, a query with one left, and a query
// with a bad root. That makes eight requests, numbered 0 to 7. Inserting a call shifts the index
// used for the revocation and the final count.
TEST(AdministrarCSCNFCe, ConsultaNovoERevogaSemGuardarOCodigo)
{
    Instalacao s;
    s.nfe.Configuracoes()->Geral()->SetModeloDF(TpcnModeloDF::moNFCe);
    // Saving is switched on so that there are files to search for leaked codes later in the test.
    s.nfe.Configuracoes()->WebServices()->Salvar = true;
    TAdministrarCSCNFCe &csc = s.Servicos().AdministrarCSCNFCe;
    csc.RaizCNPJ = kCnpj.left(8);
    // Sets all three fields on every call, so the id and code of a revocation are not carried into
    // a later query or issue that relies on the defaults.
    const auto executar = [&](TpcnIndOperacao op, int id = 0, const QString &codigo = QString()) {
        csc.indOP = op;
        csc.idCsc = id;
        csc.codigoCsc = codigo;
        return csc.Executar();
    };

    ASSERT_TRUE(executar(TpcnIndOperacao::ioConsultaCSC)) << csc.Msg.toStdString();
    EXPECT_EQ(csc.retAdmCSCNFCe().cStat, 153);
    QStringList codigos;
    // Two codes bring the taxpayer to the limit, which is what makes the third request below fail.
    // Ids are handed out from 1, matching the loop counter.
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(executar(TpcnIndOperacao::ioNovoCSC)) << csc.Msg.toStdString();
        EXPECT_EQ(csc.retAdmCSCNFCe().cStat, 151);
        EXPECT_EQ(csc.retAdmCSCNFCe().dadosCsc[0]->idCsc, i);
        codigos << csc.retAdmCSCNFCe().dadosCsc[0]->codigoCsc;
        EXPECT_EQ(codigos.last().size(), 16);
    }
    // A rejection by the authority comes back as false with the reason in Msg; no exception is
    // expected.
    EXPECT_FALSE(executar(TpcnIndOperacao::ioNovoCSC));
    EXPECT_EQ(csc.Msg, QStringLiteral("Rejeição: Contribuinte já possui o número máximo de CSC ativos"));
    ASSERT_TRUE(executar(TpcnIndOperacao::ioRevogaCSC, 1, codigos[0])) << csc.Msg.toStdString();
    EXPECT_EQ(csc.retAdmCSCNFCe().cStat, 152);
    // The same id and code again: the first revocation took effect, so the repeat is refused with
    // 461.
    EXPECT_FALSE(executar(TpcnIndOperacao::ioRevogaCSC, 1, codigos[0]));
    EXPECT_EQ(csc.retAdmCSCNFCe().cStat, 461);
    ASSERT_TRUE(executar(TpcnIndOperacao::ioConsultaCSC));
    EXPECT_EQ(csc.retAdmCSCNFCe().cStat, 150);
    ASSERT_EQ(csc.retAdmCSCNFCe().dadosCsc.Count(), 1);
    // Code 1 was revoked, so the survivor must be the second one issued, at index 1 of the list.
    EXPECT_EQ(csc.retAdmCSCNFCe().dadosCsc[0]->codigoCsc, codigos[1]);
    EXPECT_TRUE(s.log.contains(QStringLiteral("Versão Layout: 1.00 \r\nAmbiente: 2 \r\nStatus Código: 150 \r\n"
                                              "Status Descrição: Consulta de CSC realizada com sucesso \r\n")));

    // The authority got the code to revoke; no saved file and no log line holds any code in the clear.
    EXPECT_TRUE(s.server->received()[4].body.contains(("<codigoCsc>" + codigos[0] + "</codigoCsc>").toUtf8()));
    const QStringList salvos = s.arquivosSalvos(QStringLiteral(".xml"));
    EXPECT_GE(salvos.filter(QStringLiteral("-csc")).size(), 4);
    bool mascarado = false;
    for (const QString &f : salvos) {
        QFile arq(s.dir.filePath(f));
        ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
        const QByteArray conteudo = arq.readAll();
        // The mask is sixteen asterisks, as long as the codes checked above.
        mascarado = mascarado || conteudo.contains("<codigoCsc>****************</codigoCsc>");
        for (const QString &codigo : codigos)
            EXPECT_FALSE(conteudo.contains(codigo.toUtf8())) << f.toStdString();
    }
    // Guards the search itself: without a masked element in at least one file, finding no code
    // could just mean that no file carried the field.
    EXPECT_TRUE(mascarado);
    for (const QString &codigo : codigos)
        EXPECT_FALSE(s.log.join(QLatin1Char('\n')).contains(codigo));

    // A root of the wrong size still goes out and the authority refuses it.
    csc.RaizCNPJ = QStringLiteral("1234");
    EXPECT_FALSE(executar(TpcnIndOperacao::ioConsultaCSC));
    EXPECT_EQ(csc.retAdmCSCNFCe().cStat, 225);
    // Counts the malformed query too, proving that it reached the server instead of being stopped
    // locally.
    conferirHttps(s, 8);
}

TEST(AdministrarCSCNFCe, RespostaSemResultadoNaoMostraOCodigo)
{
    // The code can come back as plain XML or with its tags escaped as entities, and the masking
    // has to recognise both.
    for (const bool escapado : {false, true}) {
        SCOPED_TRACE(escapado ? "escapado" : "como XML");
        Instalacao s;
        s.nfe.Configuracoes()->Geral()->SetModeloDF(TpcnModeloDF::moNFCe);
        // A gateway answer that only echoes the request, code included.
        s.server->setHandler([escapado](const HttpsTestServer::Request &p) {
            QByteArray eco = p.body.mid(p.body.indexOf("<admCscNFCe"));
            if (escapado)
                eco.replace("<", "&lt;").replace(">", "&gt;");
            HttpsTestServer::Response r;
            r.body = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><eco>" + eco +
                     "</eco></soap:Body></soap:Envelope>";
            return r;
        });
        TAdministrarCSCNFCe &csc = s.Servicos().AdministrarCSCNFCe;
        csc.RaizCNPJ = kCnpj.left(8);
        csc.indOP = TpcnIndOperacao::ioRevogaCSC;
        csc.idCsc = 1;
        csc.codigoCsc = QStringLiteral("ABCDEF0123456789");
        try {
            csc.Executar();
            // FAIL returns from the test function rather than throwing, so it is not caught by the
            // handler below.
            FAIL() << "esperava erro";
        } catch (const EFxDFeException &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante "
                                                              "tente novamente.\r\nErro ao obter resposta do webservice.")))
                << e.what();
            // The mask must be present as well as the code absent: this shows the echoed content
            // did reach the message and was masked there, not simply left out.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("****************")));
            EXPECT_FALSE(e.Message().contains(QStringLiteral("ABCDEF0123456789")));
        }
        EXPECT_FALSE(s.log.join(QLatin1Char('\n')).contains(QStringLiteral("ABCDEF0123456789")));
    }
}

TEST(EnvioWebService, EnviaAMensagemComoEstaELeOCorpo)
{
    const QString pedido = QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                          "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
    for (const TpcnVersaoDF versao : {TpcnVersaoDF::ve400, TpcnVersaoDF::ve310}) {
        SCOPED_TRACE(versao == TpcnVersaoDF::ve400 ? "4.00" : "3.10");
        Instalacao s;
        s.nfe.Configuracoes()->Geral()->VersaoDF = versao;
        QList<TStatusFxNFe> estados;
        // Records the component's status at each change, so the exact sequence can be compared
        // after the call.
        s.nfe.OnStatusChange = [&] { estados << s.nfe.Status(); };
        TNFeEnvioWebService &env = s.Servicos().EnvioWebService;
        env.XMLEnvio = pedido;
        env.URLEnvio = s.server->url(QStringLiteral("/generico"));
        env.SoapActionEnvio = kWsdl + QStringLiteral("NFeStatusServico4");
        ASSERT_TRUE(env.Executar());
        // The version is taken from the message's versao attribute, so it stays 4.00 even when the
        // component is configured for 3.10.
        EXPECT_EQ(env.Versao(), QStringLiteral("4.00"));
        // RetWS starts at the content of the SOAP body; the envelope has already been removed.
        EXPECT_TRUE(env.RetWS.startsWith(QStringLiteral("<nfeResultMsg"))) << env.RetWS.toStdString();
        EXPECT_TRUE(env.RetWS.contains(QStringLiteral("<cStat>107</cStat>")));
        EXPECT_EQ(estados, (QList<TStatusFxNFe>{TStatusFxNFe::stEnvioWebService, TStatusFxNFe::stIdle}));
        const HttpsTestServer::Request r = s.server->received().last();
        EXPECT_EQ(r.path, QByteArray("/generico"));
        EXPECT_EQ(r.headers.value("soapaction"), ('"' + env.SoapActionEnvio + '"').toUtf8());
        // The action doubles as the namespace of nfeDadosMsg, and the message must appear inside
        // it character for character.
        EXPECT_TRUE(r.body.contains(("<nfeDadosMsg xmlns=\"" + env.SoapActionEnvio + "\">" + pedido + "</nfeDadosMsg>").toUtf8()));
        // The 3.10 configuration adds a header carrying versaoDados, yet its value is the
        // message's 4.00; under 4.00 the element is absent.
        EXPECT_EQ(r.body.contains("<versaoDados>4.00</versaoDados>"), versao == TpcnVersaoDF::ve310);
    }

    Instalacao s;
    s.sefaz.falhar(SefazSimulada::Falha::Http500SoapFault);
    TNFeEnvioWebService &env = s.Servicos().EnvioWebService;
    // The declaration and the comment each hold a version that must be skipped: neither 1.0 nor 9
    // may be taken for the versao of the root element, 4.00.
    env.XMLEnvio = QStringLiteral("<?xml version=\"1.0\"?><!-- versao=\"9\" --><consStatServ versao=\"4.00\"/>");
    env.URLEnvio = s.server->url();
    env.SoapActionEnvio = kWsdl + QStringLiteral("NFeStatusServico4");
    try {
        env.Executar();
        FAIL() << "esperava erro";
    } catch (const EFxDFeException &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("WebService: ") + kWsdl +
                                           QStringLiteral("NFeStatusServico4\r\n- Inativo ou Inoperante tente novamente.\r\n")))
            << e.what();
    }
    EXPECT_EQ(env.Versao(), QStringLiteral("4.00"));
    // The status has to return to idle when the call ends in an exception too, otherwise the
    // component would keep showing a transmission in progress.
    EXPECT_EQ(s.nfe.Status(), TStatusFxNFe::stIdle);
}
