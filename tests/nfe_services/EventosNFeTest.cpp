/*
 * Sends batches of note events through TNFeEnvEvento to a simulated authority over HTTPS and
 * checks routing, signing, validation and the answers. Each test creates an Emissao, fills a
 * TEventoNFe with novoEvento, gives both to the sender and calls Executar. The sender writes its
 * results back into the same batch, so the checks read RetInfEvento and InfEvento.id there, the
 * batch code and message on the sender, and the raw requests on the server. A batch that fails
 * validation or signing throws before anything is sent, while one refused by the authority makes
 * Executar return false.
 */
#include "ApoioEventos.h"

#include "dfe/util/FxErros.h"
#include "dfe/validators/FusoHorario.h"
#include "https/SampleNotes.h"
#include "https/XmlSecCli.h"
#include "nfe/component/NFeEnvEvento.h"
#include "nfe/messages/RetEventoNFe.h"
#include "platform/crypto/SchemaValidator.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

TEST(EventosNFe, SecaoEServicoPorTipoDoPrimeiroEvento)
{
    // uf, modelo and forma go into the configuration, while each key in eventos carries a state
    // and model of its own. Keeping them apart lets a row set one against the other.
    struct Caso {
        const char *nome;
        QList<std::pair<TpcnTpEvento, QString>> eventos;
        QString uf;
        TpcnModeloDF modelo;
        TpcnTipoEmissao forma;
        QString caminho;
        TLayOut layout;
    };
    using T = TpcnTpEvento;
    // Rows with two events show that the first one picks the address: a cancellation followed by a
    // letter stays with the state, a manifestation followed by a cancellation goes to /NFe_AN_H.
    // The row with key state 31 and configured UF "SP" must reach /NFe_MG_H, so the key wins over
    // the configuration. Under SVC-AN or SVC-RS the same kind of key goes to the contingency
    // section instead.
    const QList<Caso> casos = {
        {"cancelamento e carta do estado", {{T::teCancelamento, chave(7)}, {T::teCCe, chave(8)}}, "SP", TpcnModeloDF::moNFe,
         TpcnTipoEmissao::teNormal, "/NFe_SP_H", TLayOut::LayNFeEvento},
        {"manifestacao vai ao ambiente nacional", {{T::teManifDestCiencia, chave(7)}, {T::teCancelamento, chave(8)}}, "SP",
         TpcnModeloDF::moNFe, TpcnTipoEmissao::teNormal, "/NFe_AN_H", TLayOut::LayNFeEventoAN},
        {"EPEC de NFC-e em SP", {{T::teEPECNFe, chaveDe(35, 65, 7)}}, "SP", TpcnModeloDF::moNFCe, TpcnTipoEmissao::teNormal,
         "/NFCe_SP_H", TLayOut::LayNFCeEPEC},
        {"EPEC de NFC-e fora de SP", {{T::teEPECNFe, chaveDe(31, 65, 7)}}, "MG", TpcnModeloDF::moNFCe,
         TpcnTipoEmissao::teNormal, "/NFCe_AN_H", TLayOut::LayNFeEventoAN},
        {"estado da chave, nao o configurado", {{T::teCancelamento, chaveDe(31, 55, 7)}}, "SP", TpcnModeloDF::moNFe,
         TpcnTipoEmissao::teNormal, "/NFe_MG_H", TLayOut::LayNFeEvento},
        {"contingencia SVC-AN", {{T::teCancelamento, chave(7)}}, "SP", TpcnModeloDF::moNFe, TpcnTipoEmissao::teSVCAN,
         "/NFe_SVC-AN_H", TLayOut::LayNFeEvento},
        {"contingencia SVC-RS", {{T::teCCe, chave(7)}}, "SP", TpcnModeloDF::moNFe, TpcnTipoEmissao::teSVCRS,
         "/NFe_SVC-RS_H", TLayOut::LayNFeEvento},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Emissao e(true);
        // Every expected path is a slash plus a section name, so the path of the last request
        // tells which section of the address table was used.
        enderecosPorSecao(e);
        e.nfe.Configuracoes()->WebServices()->SetUF(c.uf);
        e.nfe.Configuracoes()->Geral()->SetModeloDF(c.modelo);
        e.nfe.Configuracoes()->Geral()->FormaEmissao = c.forma;
        TEventoNFe lote;
        for (const auto &[tipo, ch] : c.eventos)
            novoEvento(lote, tipo, ch);
        // The sender gets pointers to the component and to the batch, so both must outlive it.
        TNFeEnvEvento env(&e.nfe, &lote);
        env.idLote = 3;
        // Only the absence of an exception is required here. The return value is not looked at,
        // because the row is about the route and not about the answer.
        EXPECT_NO_THROW(env.Executar()) << env.Msg.toStdString();
        EXPECT_EQ(ultimoCaminho(e), c.caminho);
        EXPECT_EQ(env.Layout(), c.layout);
        // Service, action and version are the same for all rows, even where the layout differs. A
        // new row with another service name would need its own field in Caso.
        EXPECT_EQ(env.Servico, QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4"));
        EXPECT_EQ(env.SoapAction, env.Servico + QStringLiteral("/nfeRecepcaoEvento"));
        EXPECT_EQ(env.VersaoServico, QStringLiteral("1.00"));
        EXPECT_EQ(env.CNPJ, QStringLiteral("11222333000181"));
    }
}

TEST(EventosNFe, LoteComEventosAssinadosUmAUmERegistrados)
{
    Emissao e(true);
    // Note 1 is sent first so that the authority knows its key. The two letters below then refer
    // to a known note and can get 135 instead of 136.
    ASSERT_TRUE(e.ws.Envia(QStringLiteral("1"), true));
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    e.nfe.Configuracoes()->Arquivos()->PathEvento = e.dir.filePath(QStringLiteral("eventos"));
    QStringList logs;
    // The log texts are collected through the callback, since the summary of the answer is checked
    // as a whole further down.
    e.nfe.OnGerarLog = [&](const QString &l, bool &) { logs << l; };
    const QString nota = QString::fromLatin1(sampleNFeKey());
    TEventoNFe lote;
    // Two letters of the same note, then a cancellation of a note the authority does not know.
    novoEvento(lote, TpcnTpEvento::teCCe, nota, 1);
    // The last argument is the sequence number, which keeps two letters of one note apart.
    // novoEvento returns the event inside the batch, so a field changed here is what gets sent.
    novoEvento(lote, TpcnTpEvento::teCCe, nota, 2).detEvento.xCorrecao = QStringLiteral("Corrige a transportadora da nota");
    novoEvento(lote, TpcnTpEvento::teCancelamento, chave(9));
    TNFeEnvEvento env(&e.nfe, &lote);
    env.idLote = 42;
    ASSERT_TRUE(env.Executar()) << env.Msg.toStdString();
    // 128 speaks for the batch only. It says nothing about the single events, whose own codes are
    // checked in the loop below.
    EXPECT_EQ(env.cStat, 128);
    EXPECT_EQ(env.Msg, QStringLiteral("Lote de Evento Processado"));
    // The number was set on the sender alone and must have reached the batch object too.
    EXPECT_EQ(lote.idLote, 42);

    // One batch header, each event signed on its own, in the caller's order.
    const QString enviado = QString::fromUtf8(e.server->received().last().body);
    EXPECT_EQ(enviado.count(QStringLiteral("<idLote>42</idLote>")), 1);
    EXPECT_EQ(enviado.count(QStringLiteral("<envEvento")), 1);
    EXPECT_EQ(enviado.count(QStringLiteral("</Signature>")), 3);
    // An id is "ID", the six-digit event type, the 44-digit key and a two-digit sequence: 2 + 6 +
    // 44 + 2 = 54 characters, the size expected in the loop below.
    const qsizetype p1 = enviado.indexOf(QStringLiteral("ID110110") + nota + QStringLiteral("01"));
    const qsizetype p2 = enviado.indexOf(QStringLiteral("ID110110") + nota + QStringLiteral("02"));
    const qsizetype p3 = enviado.indexOf(QStringLiteral("ID110111") + chave(9) + QStringLiteral("01"));
    // indexOf gives -1 for a missing text, so this one chain checks presence as well as order: if
    // the second letter were missing, p1 < p2 would fail.
    EXPECT_TRUE(p1 > 0 && p1 < p2 && p2 < p3);

    // A set drops repeated values. If answers were matched by note key alone, both letters would
    // get the same protocol and the size would be 2 instead of 3.
    QSet<QString> protocolos;
    // The letters belong to the note sent above and get 135. The cancellation is for an unknown
    // note and gets 136, yet it counts as registered and must have a saved document like the
    // others.
    const int esperado[] = {135, 135, 136};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TInfEventoCollectionItem &ev = *lote.Evento[i];
        const TRetInfEvento &r = ev.RetInfEvento();
        EXPECT_EQ(r.cStat, esperado[i]);
        protocolos << r.nProt;
        EXPECT_EQ(ev.InfEvento.id.size(), 54);
        ASSERT_TRUE(QFile::exists(r.NomeArquivo)) << r.NomeArquivo.toStdString();
        // mid(2) drops the "ID" prefix, so the file name starts with the event type and contains
        // the key and the sequence. Two letters of one note therefore land in different files.
        EXPECT_TRUE(r.NomeArquivo.endsWith(ev.InfEvento.id.mid(2) + QStringLiteral("-procEventoNFe.xml")));
        QFile f(r.NomeArquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray salvo = f.readAll();
        // This compares plain text, so the order of the two attributes and the lack of white space
        // before the event matter here, although an XML reader would not care.
        EXPECT_TRUE(r.XML.startsWith("<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento"));
        // The stored wrapper is a document of the official layout with the event's own valid signature.
        const auto v = quelvar::crypto::validateAgainstSchema(salvo, kSchemasNFe + QStringLiteral("procEventoNFe_v1.00.xsd"));
        EXPECT_TRUE(v.valid) << v.errors.toStdString();
        // The bytes read back from disk are verified, not r.XML, so a change made while saving
        // would break the signature and show up here. The last argument names the signed element
        // by namespace and local name.
        const CliResult assinatura = xmlsecVerify(salvo, pki().pki.caPem(), QStringLiteral("http://www.portalfiscal.inf.br/nfe:infEvento"));
        EXPECT_TRUE(assinatura.ok) << assinatura.output.toStdString();
        EXPECT_TRUE(salvo.contains(("<nProt>" + r.nProt + "</nProt>").toUtf8()));
    }
    // Each event got its own answer, also the two of the same note.
    EXPECT_EQ(protocolos.size(), 3);

    // value(0) yields an empty string when no such log was written, so the match below fails
    // instead of the test reading past the list. The pattern is anchored at both ends and leaves
    // only the digits of the time open.
    const QString log = logs.filter(QStringLiteral("Versão Layout")).value(0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Versão Layout: 1.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: SP_NFE_SIMULADA \r\n"
                                                  "Status Código: 128 \r\nStatus Descrição: Lote de Evento Processado \r\n"
                                                  "Recebimento: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d \r\n$"))
                    .match(log)
                    .hasMatch())
        << log.toStdString();
    conferirHttps(e, 2);

    // Sent again: duplicates, answered but with no document left from the first sending.
    TNFeEnvEvento repetido(&e.nfe, &lote);
    repetido.idLote = 43;
    // True again although the events are refused as duplicates, because the return value follows
    // the batch and not its events.
    ASSERT_TRUE(repetido.Executar());
    // Both letters had a document and a file name after the first sending, so empty values here
    // show that old results are cleared when the same batch object is reused.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lote.Evento[i]->RetInfEvento().cStat, 573);
        EXPECT_TRUE(lote.Evento[i]->RetInfEvento().XML.isEmpty());
        EXPECT_TRUE(lote.Evento[i]->RetInfEvento().NomeArquivo.isEmpty());
    }
}

TEST(EventosNFe, NadaSaiSemPassarPelosSchemas)
{
    // inicio is the start of the expected message. With exata set it must be the whole message,
    // for the case where no validator adds a reason.
    struct Caso {
        const char *nome;
        std::function<void(TEventoNFe &)> montar;
        QString inicio;
        bool exata = false;
    };
    // Two prefixes tell the failures apart: "dados do Evento" for a bad detail, "Mensagem do
    // Evento" for a missing detail schema or a bad envelope such as a key cut to 40 digits. The
    // second row puts a valid letter before the bad cancellation to show that one bad event holds
    // back the whole batch.
    const QList<Caso> casos = {
        {"carta com correcao curta demais",
         [](TEventoNFe &l) { novoEvento(l, TpcnTpEvento::teCCe, chave(7)).detEvento.xCorrecao = QStringLiteral("curta"); },
         QStringLiteral("Falha na validação dos dados do Evento: ")},
        {"cancelamento sem protocolo depois de uma carta valida",
         [](TEventoNFe &l) {
             novoEvento(l, TpcnTpEvento::teCCe, chave(7));
             novoEvento(l, TpcnTpEvento::teCancelamento, chave(8)).detEvento.nProt.clear();
         },
         QStringLiteral("Falha na validação dos dados do Evento: ")},
        {"tipo sem schema de detalhe",
         [](TEventoNFe &l) { novoEvento(l, TpcnTpEvento::teRegistroCTe, chave(7)); },
         QStringLiteral("Falha na validação da Mensagem do Evento: Schema do Evento não foi definido"), true},
        {"chave curta", [](TEventoNFe &l) { novoEvento(l, TpcnTpEvento::teCancelamento, chave(7).left(40)); },
         QStringLiteral("Falha na validação da Mensagem do Evento: ")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Emissao e(true);
        enderecosPorSecao(e);
        TEventoNFe lote;
        c.montar(lote);
        TNFeEnvEvento env(&e.nfe, &lote);
        const QString msg = mensagemDe([&] { env.Executar(); });
        EXPECT_TRUE(msg.startsWith(c.inicio)) << msg.toStdString();
        // A reason must follow the prefix. "Falha na validação dos dados do Evento: " has 40
        // characters, so that message needs at least 46.
        if (c.exata)
            EXPECT_EQ(msg, c.inicio);
        else
            EXPECT_GT(msg.size(), c.inicio.size() + 5) << "sem o motivo do validador";
        // Validation comes before any network traffic. The ids must be empty for every event,
        // including the valid letter of the second row, so that a failed batch looks unsent.
        EXPECT_TRUE(e.server->received().isEmpty());
        for (qsizetype i = 0; i < lote.Evento.Count(); ++i)
            EXPECT_TRUE(lote.Evento[i]->InfEvento.id.isEmpty());
        EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);
    }
}

TEST(EventosNFe, LoteRecusadoDaFalsoSemTocarNosEventos)
{
    Emissao e(true);
    // The scripted answer has a batch code but no retEvento, which is how a batch refused as a
    // whole looks to the sender.
    e.server->setHandler([](const HttpsTestServer::Request &) {
        HttpsTestServer::Response r;
        r.body = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>"
                 "<retEnvEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>5</idLote><tpAmb>2</tpAmb>"
                 "<verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>491</cStat><xMotivo>Rejeição: O tpEvento informado "
                 "inválido</xMotivo></retEnvEvento></nfeResultMsg></soap:Body></soap:Envelope>";
        return r;
    });
    TEventoNFe lote;
    novoEvento(lote, TpcnTpEvento::teCCe, chave(7));
    TNFeEnvEvento env(&e.nfe, &lote);
    env.idLote = 5;
    // A refusal by the authority is a normal result, reported by false with cStat and Msg filled,
    // and not an exception as with a failed validation.
    EXPECT_FALSE(env.Executar());
    EXPECT_EQ(env.cStat, 491);
    EXPECT_EQ(env.Msg, QStringLiteral("Rejeição: O tpEvento informado inválido"));
    // With no answer for the event its code stays at 0, which callers can tell from a real status.
    EXPECT_EQ(lote.Evento[0]->RetInfEvento().cStat, 0);
    // The whole test directory is searched, because PathEvento is not set here and a stray file
    // could be anywhere below it.
    EXPECT_TRUE(arquivosEm(e.dir.path(), QStringLiteral("*-procEventoNFe.xml")).isEmpty());
}


TEST(EventosNFe, RegistradoForaDePrazoOuRecusadoPorCodigo)
{
    struct Caso {
        int cStat;
        bool documento;
    };
    // 155 and 136 count as registered and give a document. 573 and 594 are refusals and give none,
    // but all four come inside a processed batch.
    for (const Caso c : {Caso{155, true}, Caso{136, true}, Caso{573, false}, Caso{594, false}}) {
        SCOPED_TRACE(c.cStat);
        Emissao e(true);
        e.nfe.Configuracoes()->Arquivos()->PathEvento = e.dir.filePath(QStringLiteral("eventos"));
        // Fixes the code the authority gives to the event, so the outcome does not depend on which
        // notes it knows.
        e.sefaz.roteirizar(SefazSimulada::Servico::Evento, c.cStat);
        TEventoNFe lote;
        novoEvento(lote, TpcnTpEvento::teCancelamento, chave(7));
        TNFeEnvEvento env(&e.nfe, &lote);
        env.idLote = 11;
        ASSERT_TRUE(env.Executar()) << env.Msg.toStdString();
        const TRetInfEvento &r = lote.Evento[0]->RetInfEvento();
        EXPECT_EQ(r.cStat, c.cStat);
        EXPECT_FALSE(r.xMotivo.isEmpty());
        EXPECT_EQ(r.XML.isEmpty(), !c.documento);
        EXPECT_EQ(r.NomeArquivo.isEmpty(), !c.documento);
        // The document is available in two places, the sender's answer tree and the event in the
        // batch, and both must hold the same text.
        if (c.documento)
            EXPECT_EQ(env.EventoRetorno().retEvento[0]->RetInfEvento.XML, r.XML);
        const QStringList salvos = arquivosEm(e.dir.filePath(QStringLiteral("eventos")), QStringLiteral("*-procEventoNFe.xml"));
        // Comparing whole lists also catches an extra file, which a mere check that NomeArquivo
        // exists would miss.
        EXPECT_EQ(salvos, c.documento ? QStringList{r.NomeArquivo} : QStringList{});
        if (c.documento) {
            const auto v = quelvar::crypto::validateAgainstSchema(lerArquivo(r.NomeArquivo), kSchemasNFe + QStringLiteral("procEventoNFe_v1.00.xsd"));
            EXPECT_TRUE(v.valid) << v.errors.toStdString();
        }
    }
}

TEST(EventosNFe, AtorInteressadoVaiAoAmbienteNacionalComAcentos)
{
    Emissao e(true);
    enderecosPorSecao(e);
    TEventoNFe lote;
    // The reference points into the batch, so the fields set below belong to the event that is
    // sent.
    TDetEvento &d = novoEvento(lote, TpcnTpEvento::teAtorInteressadoNFe, chave(7)).detEvento;
    d.cOrgaoAutor = 35;
    d.tpAutor = TpcnTipoAutor::taEmpresaEmitente;
    d.verAplic = QStringLiteral("Emissão 1.0");
    // Eleven digits make this a CPF, so the message must carry a CPF element, as checked at the
    // end. The one field CNPJCPF serves both kinds of number.
    d.autXML.New()->CNPJCPF = QStringLiteral("11144477735");
    d.tpAutorizacao = TAutorizacao::taPermite;
    TNFeEnvEvento env(&e.nfe, &lote);
    ASSERT_TRUE(env.Executar()) << env.Msg.toStdString();
    // A cancellation for the same key goes to /NFe_SP_H in the first test, so here the event type
    // alone moves the request to the national section.
    EXPECT_EQ(ultimoCaminho(e), QStringLiteral("/NFe_AN_H"));
    EXPECT_EQ(env.Layout(), TLayOut::LayNFeEventoAN);
    // No note was sent before, so the key is unknown and the event gets 136.
    EXPECT_EQ(lote.Evento[0]->RetInfEvento().cStat, 136);
    // This event keeps its accents, also with accents removed from the other messages.
    const QString enviado = QString::fromUtf8(e.server->received().last().body);
    EXPECT_TRUE(enviado.contains(QStringLiteral("<verAplic>Emissão 1.0</verAplic>"))) << enviado.toStdString();
    EXPECT_TRUE(enviado.contains(QStringLiteral("O emitente ou destinatário da NF-e, declara")));
    EXPECT_TRUE(enviado.contains(QStringLiteral("<autXML><CPF>11144477735</CPF></autXML>")));
}

TEST(EventosNFe, FalhaAoAssinarNaoEnviaNada)
{
    Emissao e(true);
    // A wrong certificate password is enough to make signing fail, while the event itself stays
    // valid.
    e.nfe.Configuracoes()->Certificados()->SetSenha("errada");
    TEventoNFe lote;
    novoEvento(lote, TpcnTpEvento::teCCe, chave(7));
    TNFeEnvEvento env(&e.nfe, &lote);
    const QString msg = mensagemDe([&] { env.Executar(); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Falha ao assinar o Envio de Evento \r\n"))) << msg.toStdString();
    // The fixed start has 37 characters including the line break, so more than 40 means that a
    // cause was added after it.
    EXPECT_GT(msg.size(), 40);
    // As after a failed validation, the event must have no id and the component must be idle
    // again, so the batch can be sent once the certificate works.
    EXPECT_TRUE(lote.Evento[0]->InfEvento.id.isEmpty());
    EXPECT_TRUE(e.server->received().isEmpty());
    EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);
}
