// Batches the provider processes later, direct generation and EL's sessions, through the component's
// entry points against the municipality double over mutual TLS.

#include "InstalacaoNFSe.h"

#include "nfse/component/OperacoesEnvioNFSe.h"

#include <gtest/gtest.h>

namespace quelvar::nfse::teste {

namespace {

using testsupport::PrefeituraSimulada;

// The SOAP action of the i-th request, without the quotes it travels in.
QByteArray acao(const Instalacao &i, int n = 0)
{
    // Requests are kept in order of arrival, so 0 is the first one the server got. The header is
    // looked up by its lower-case name, and at() needs a request with that index to exist.
    QByteArray a = i.server->received().at(n).headers.value("soapaction");
    if (a.startsWith('"') && a.endsWith('"'))
        a = a.mid(1, a.size() - 2);
    return a;
}

// Follows a batch through its two stages. Sending only brings a receipt: both notes get the
// protocol and the date of receipt but stay unconfirmed. The consultation by that protocol then
// confirms the same two notes in the list.
TEST(LoteAssincronoNFSe, ProtocoloERecebimentoNasNotasDepoisAConsulta)
{
    Instalacao i;
    i.adicionarRps(50);
    i.adicionarRps(51);
    // On failure the double's own complaints are printed, which usually say more than the false
    // result.
    ASSERT_TRUE(i.nfse.Enviar(QStringLiteral("5"), false)) << i.prefeitura.erros().join('\n').toStdString();
    // Checked even after a successful send, so that a request the double answered but objected to
    // still fails the test.
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.prefeitura.erros().join('\n').toStdString();
    EXPECT_EQ(i.prefeitura.corpos("EnviarLoteRpsEnvio").size(), 1);
    const QString protocolo = i.nfse.WebServices().EnviarLoteRPS.Protocolo;
    // Only the prefix is fixed; the value itself is read back from the service and reused for the
    // consultation.
    EXPECT_TRUE(protocolo.startsWith("PROT"));
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(i.nfse.NotasFiscais().Items(n).NFSe().Protocolo, protocolo);
        EXPECT_TRUE(i.nfse.NotasFiscais().Items(n).NFSe().dhRecebimento.isValid());
        // A receipt is not yet an NFS-e, so the confirmation must not come before the
        // consultation.
        EXPECT_FALSE(i.nfse.NotasFiscais().Items(n).Confirmada);
    }
    EXPECT_EQ(i.prefeitura.rps().size(), 2);
    // Both saved files carry the batch number given to Enviar in their names.
    EXPECT_FALSE(i.ler("/5-env-lot.xml").isEmpty());
    EXPECT_FALSE(i.ler("/5-rec.xml").isEmpty());
    EXPECT_EQ(acao(i), "http://nfse.abrasf.org.br/RecepcionarLoteRps");

    // The batch is followed up later by its consultation, which brings the NFS-e.
    ASSERT_TRUE(i.nfse.ConsultarLoteRps(protocolo, QStringLiteral("5")));
    EXPECT_TRUE(i.nfse.NotasFiscais().Items(0).Confirmada);
    EXPECT_TRUE(i.nfse.NotasFiscais().Items(1).Confirmada);
    // The component must be back at idle once the operation has ended.
    EXPECT_EQ(i.nfse.Status(), TStatusFxNFSe::stNFSeIdle);
}

// The situation of a batch the municipality received: "4" marks every note of the list and is told
// with the batch number; "2" (still waiting) is asked again as often as configured.
TEST(LoteAssincronoNFSe, SituacaoDoLoteRecebido)
{
    Instalacao i;
    // The situation consultation of the first ABRASF version, which the 2.04 file leaves out.
    i.reescreverIni("[SoapAction]\n", "[SoapAction]\nConsSit=http://nfse.abrasf.org.br/ConsultarSituacaoLoteRps\n");
    // Each edit replaces a section header with itself plus the new lines, so the rest of the file
    // keeps its meaning. The new section is put in front of [ConsLote] and the header is written
    // again at its end. The component fills in the parts between percent signs when it builds the
    // envelope.
    i.reescreverIni("[ConsLote]\n",
                    "[ConsSit]\nTexto1=<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                    "xmlns:nfse=\"%NameSpace%\"><soapenv:Body>\nTexto2=<nfse:ConsultarSituacaoLoteRpsRequest><nfseCabecMsg>%CabMsg%"
                    "</nfseCabecMsg><nfseDadosMsg>%DadosMsg%</nfseDadosMsg></nfse:ConsultarSituacaoLoteRpsRequest>\n"
                    "Texto3=</soapenv:Body></soapenv:Envelope>\n\n[ConsLote]\n");
    i.adicionarRps(60);
    i.adicionarRps(61);
    ASSERT_TRUE(i.nfse.Enviar(QStringLiteral("6"), false)) << i.prefeitura.erros().join('\n').toStdString();
    const QString protocolo = i.nfse.WebServices().EnviarLoteRPS.Protocolo;
    ASSERT_TRUE(i.nfse.ConsultarSituacao(protocolo, QStringLiteral("6"))) << i.prefeitura.erros().join('\n').toStdString();
    // A reference to the service object, not a copy: the second consultation further down is read
    // through the same variable.
    const TNFSeConsultarSituacaoLoteRPS &sit = i.nfse.WebServices().ConsSitLoteRPS;
    EXPECT_EQ(sit.Situacao(), "4");
    for (int n = 0; n < 2; ++n)
        EXPECT_EQ(i.nfse.NotasFiscais().Items(n).NFSe().Situacao, "4");
    EXPECT_TRUE(sit.aMsg.contains("Numero do Lote : 1\r\nSituação...... : 4-Lote Processado com Sucesso.\r\n")) << sit.aMsg.toStdString();
    // Situation "4" is final, so one request was enough. This count is also the starting point for
    // the one below.
    EXPECT_EQ(i.prefeitura.corpos("ConsultarSituacaoLoteRpsEnvio").size(), 1);
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.prefeitura.erros().join('\n').toStdString();

    // From here the batch is still waiting. With one further attempt allowed, this call asks
    // twice, which with the earlier request makes the 3 bodies expected below.
    i.prefeitura.setConsultasEmProcessamento(1);
    i.nfse.Configuracoes()->WebServices()->SetTentativas(1);
    // Still true although the batch has not been processed: the consultation itself worked, and
    // the caller has to look at Situacao to learn the outcome.
    ASSERT_TRUE(i.nfse.ConsultarSituacao(protocolo, QStringLiteral("6")));
    EXPECT_EQ(sit.Situacao(), "2");
    EXPECT_EQ(i.prefeitura.corpos("ConsultarSituacaoLoteRpsEnvio").size(), 3);
    EXPECT_TRUE(sit.aMsg.contains("Situação...... : 2-Lote não Processado.")) << sit.aMsg.toStdString();
}

// The number of notes is checked before anything is sent: an empty list, a list above the limit
// given by the caller, and a list above the test batch's 50 are each refused with their own text.
TEST(LoteAssincronoNFSe, LimitesRecusadosAntesDeEnviar)
{
    Instalacao i;
    EXPECT_EQ(erroDe([&] { i.nfse.Enviar(QStringLiteral("1"), false); }), "ERRO: Nenhum RPS adicionado ao Lote");
    i.adicionarRps(1);
    // The third argument is the limit. With 0 a single note is already too many, and the message
    // names both figures.
    EXPECT_EQ(erroDe([&] { i.nfse.Enviar(QStringLiteral("1"), false, 0); }),
              "ERRO: Conjunto de RPS transmitidos (máximo de 0 RPS) excedido. Quantidade atual: 1");
    // Brings the list from 1 to 51 notes, one more than the limit of 50.
    for (int n = 2; n <= 51; ++n)
        i.adicionarRps(n);
    // The test batch has its own fixed limit and changes no note.
    EXPECT_EQ(erroDe([&] { i.nfse.TesteEnviar(QStringLiteral("1")); }),
              "ERRO: Conjunto de RPS transmitidos (máximo de 50 RPS) excedido. Quantidade atual: 51");
    // Covers all three refusals above: none of them may have reached the server.
    EXPECT_TRUE(i.server->received().isEmpty());
    for (int n = 0; n < 51; ++n)
        EXPECT_TRUE(i.nfse.NotasFiscais().Items(n).NFSe().Protocolo.isEmpty());
}

// The installation's ini holds no envelope for the test batch. The component must say that the
// provider lacks the operation, and must do so before any request and without touching the note.
TEST(LoteAssincronoNFSe, TesteSemEnvelopeDoProvedorIndisponivel)
{
    Instalacao i;
    i.adicionarRps(3);
    EXPECT_TRUE(erroDe([&] { i.nfse.TesteEnviar(QStringLiteral("1")); })
                    .startsWith("A funcionalidade [Enviar Lote] não foi disponibilizada pelo provedor: "));
    EXPECT_TRUE(i.server->received().isEmpty());
    EXPECT_TRUE(i.nfse.NotasFiscais().Items(0).NFSe().Protocolo.isEmpty());
}

// Gives the provider's ini the missing envelope and SOAP action, so the test batch does go out.
// The reply has a batch number and a date, which a real sending would store in the notes; here
// they may only show in the service object.
TEST(LoteAssincronoNFSe, TesteDoSPNaoMudaAsNotas)
{
    Instalacao i(QStringLiteral("SP"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    // Inserted in front of [RecSincrono], whose header is written again at the end of the new
    // text.
    i.reescreverIni("[RecSincrono]", "[Teste]\nTexto1=<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                      "<soapenv:Body><TesteEnvioLoteRPSRequest><MensagemXML>%DadosMsg%</MensagemXML>"
                                      "</TesteEnvioLoteRPSRequest></soapenv:Body></soapenv:Envelope>\n\n[RecSincrono]");
    i.reescreverIni("[SoapAction]\n", "[SoapAction]\nTeste=http://www.prefeitura.sp.gov.br/nfe/ws/testeenvio\n");
    i.semValidacao();
    i.versaoDoProvedor(false);
    i.adicionarRps(5);
    // A prepared reply for the next request, whatever its message is.
    i.prefeitura.responderUmaVez(QStringLiteral("*"),
                                 QStringLiteral("<RetornoEnvioLoteRPS><Cabecalho><Sucesso>true</Sucesso><InformacoesLote>"
                                                "<NumeroLote>812</NumeroLote><DataEnvioLote>2024-01-05T10:00:00</DataEnvioLote>"
                                                "</InformacoesLote></Cabecalho></RetornoEnvioLoteRPS>"));
    ASSERT_TRUE(i.nfse.TesteEnviar(QStringLiteral("4")));
    EXPECT_EQ(acao(i), "http://www.prefeitura.sp.gov.br/nfe/ws/testeenvio");
    // The batch number of the reply, 812, is what the service takes as its protocol.
    EXPECT_EQ(i.nfse.WebServices().TesteEnvioLoteRPS.Protocolo, "812");
    EXPECT_TRUE(i.nfse.NotasFiscais().Items(0).NFSe().Protocolo.isEmpty());
    EXPECT_FALSE(i.nfse.NotasFiscais().Items(0).NFSe().dhRecebimento.isValid());
}

// A receipt without a protocol is still a success here: Enviar returns true, the protocol stays
// empty and the notes get their date of receipt.
TEST(LoteAssincronoNFSe, ReciboSemProtocoloBastaAosProvedoresPadrao)
{
    Instalacao i;
    i.prefeitura.setReciboSemProtocolo(true);
    i.adicionarRps(4);
    ASSERT_TRUE(i.nfse.Enviar(QStringLiteral("2"), false));
    EXPECT_TRUE(i.nfse.WebServices().EnviarLoteRPS.Protocolo.isEmpty());
    EXPECT_TRUE(i.nfse.NotasFiscais().Items(0).NFSe().dhRecebimento.isValid());
}

// Builds and saves the batch without any request. The last argument selects the synchronous
// message, so the root element changes while the file name is made from the batch number 9.
TEST(LoteAssincronoNFSe, GerarLoteSincronoSalvaSemEnviar)
{
    Instalacao i;
    i.adicionarRps(6);
    ASSERT_TRUE(i.nfse.GerarLote(QStringLiteral("9"), 50, true));
    EXPECT_TRUE(i.server->received().isEmpty());
    const QString lote = i.ler("/9-lot-rps.xml");
    EXPECT_TRUE(lote.contains("<EnviarLoteRpsSincronoEnvio xmlns=")) << lote.left(80).toStdString();
    // Not a contradiction of the check above: in the synchronous name "Sincrono" stands between
    // "Rps" and "Envio", so this text does not occur in it.
    EXPECT_FALSE(lote.contains("EnviarLoteRpsEnvio"));
    EXPECT_TRUE(lote.endsWith("</EnviarLoteRpsSincronoEnvio>"));
    // The note remembers the batch file it was saved in.
    EXPECT_TRUE(i.nfse.NotasFiscais().Items(0).NomeArq.endsWith("9-lot-rps.xml"));
}

// Runs on both sides of the limit: 3 notes go to the limited operation, 4 to the normal one. The
// choice has to show in the body and in the SOAP action alike, since a request with only one of
// them changed would name two different operations.
TEST(LoteAssincronoNFSe, ThemaComPoucasNotasUsaARecepcaoLimitada)
{
    for (const int quantidade : {3, 4}) {
        Instalacao i(QStringLiteral("Thema"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        // Gives the envelope and, on the next line, the action the operation name to which the
        // component adds "Limitado".
        i.reescreverIni("RecepcionarLoteRpsRequest", "recepcionarLoteRps");
        i.reescreverIni("Recepcionar=http://nfse.abrasf.org.br/RecepcionarLoteRps", "Recepcionar=urn:recepcionarLoteRps");
        i.semValidacao();
        i.versaoDoProvedor();
        for (int n = 1; n <= quantidade; ++n)
            i.adicionarRps(n);
        // The outcome is ignored on purpose of the check: only the request that left matters, and
        // the next line makes sure there was exactly one.
        erroDe([&] { i.nfse.Enviar(QStringLiteral("1"), false); });
        ASSERT_EQ(i.server->received().size(), 1);
        const bool limitado = quantidade < 4;
        EXPECT_EQ(i.server->received().at(0).body.contains("recepcionarLoteRpsLimitado"), limitado) << quantidade;
        EXPECT_EQ(acao(i), limitado ? QByteArray("urn:recepcionarLoteRpsLimitado") : QByteArray("urn:recepcionarLoteRps"));
    }
}

// Two notes are sent and the reply has a key for only one. The first note takes its number 901,
// then the call fails, and the second keeps what it had.
TEST(LoteAssincronoNFSe, GovernaComMenosChavesQueNotasFalhaSemPerderAsOutras)
{
    Instalacao i(QStringLiteral("Governa"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    i.nfse.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("chave");
    i.semValidacao();
    i.versaoDoProvedor(false);
    i.adicionarRps(61);
    // A marker, so that an untouched number can be told from one that was emptied or overwritten.
    i.adicionarRps(62).NFSe().Numero = QStringLiteral("antes");
    // A single InfRetRps, for RPS 61; there is nothing in it for RPS 62.
    i.prefeitura.responderUmaVez(QStringLiteral("*"),
                                 QStringLiteral("<RetornoLoteRps><InfRetRps><FlgRet>V</FlgRet><NumNot>901</NumNot>"
                                                "<CodVer>ABC</CodVer><NumRPS>61</NumRPS></InfRetRps></RetornoLoteRps>"));
    // Only that an error is raised is checked, not its wording.
    EXPECT_FALSE(erroDe([&] { i.nfse.Enviar(QStringLiteral("1"), false); }).isEmpty());
    EXPECT_EQ(i.nfse.NotasFiscais().Items(0).NFSe().Numero, "901");
    EXPECT_EQ(i.nfse.NotasFiscais().Items(1).NFSe().Numero, "antes");
}

// Direct generation confirms the note within the one call, without protocol or consultation,
// unlike the batches above.
TEST(GeracaoNFSe, UmRpsViraNFSeNaHora)
{
    Instalacao i;
    i.adicionarRps(31);
    ASSERT_TRUE(i.nfse.Gerar(QStringLiteral("31"), QStringLiteral("1"), false)) << i.prefeitura.erros().join('\n').toStdString();
    EXPECT_TRUE(i.prefeitura.erros().isEmpty());
    const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
    EXPECT_TRUE(n.Confirmada);
    // The number of the NFS-e, not that of the RPS, which is 31.
    EXPECT_EQ(n.NFSe().Numero, "1");
    EXPECT_FALSE(i.ler("/1A-nfse.xml").isEmpty());
    EXPECT_FALSE(i.ler("/31-ger-nfse.xml").isEmpty());
    EXPECT_FALSE(i.ler("/31-lista-nfse.xml").isEmpty());
    EXPECT_EQ(acao(i), "http://nfse.abrasf.org.br/GerarNfse");
}

// One row of the quantity table: a provider, how many notes are added, and the error that must
// come.
struct CasoQuantidade {
    const char *provedor;
    int notas;
    const char *erro; // empty: the call went out
};

class QuantidadeGeracaoNFSe : public ::testing::TestWithParam<CasoQuantidade> {};

// Checks how many notes Gerar accepts. A refused quantity must raise the exact message and send
// nothing; an accepted one must lead to exactly one request.
TEST_P(QuantidadeGeracaoNFSe, LimiteDoProvedor)
{
    const CasoQuantidade &c = GetParam();
    Instalacao i(QString::fromLatin1(c.provedor), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    i.semValidacao();
    i.versaoDoProvedor();
    for (int n = 1; n <= c.notas; ++n)
        i.adicionarRps(n);
    const QString erro = erroDe([&] { i.nfse.Gerar(QStringLiteral("1"), QStringLiteral("1"), false); });
    if (*c.erro) {
        EXPECT_EQ(erro, QString::fromUtf8(c.erro));
        EXPECT_TRUE(i.server->received().isEmpty());
    } else {
        // Other errors are let through, because the double's answer need not suit each provider.
        // Only the message about the limit would mean the quantity was refused.
        EXPECT_FALSE(erro.contains("máximo de")) << erro.toStdString();
        EXPECT_EQ(i.server->received().size(), 1);
    }
}

// BHISS is tested at its limit of 3 and one above it, GINFES one above its limit of 1, and ELv2
// with no note at all, which has a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Tabela, QuantidadeGeracaoNFSe,
    ::testing::Values(CasoQuantidade{"BHISS", 3, ""},
                      CasoQuantidade{"BHISS", 4, "ERRO: Conjunto de RPS transmitidos (máximo de 3 RPS) excedido. Quantidade atual: 4"},
                      CasoQuantidade{"GINFES", 2, "ERRO: Conjunto de RPS transmitidos (máximo de 1 RPS) excedido. Quantidade atual: 2"},
                      CasoQuantidade{"ELv2", 0, "ERRO: Nenhum RPS adicionado ao componente"}),
    [](const ::testing::TestParamInfo<CasoQuantidade> &i) {
        // The quantity is part of the name because BHISS appears twice: BHISS3 and BHISS4.
        return std::string(i.param.provedor) + std::to_string(i.param.notas);
    });

// RpsGerar has to be enough by itself for the RPS to be signed in direct generation, with the
// general RPS setting switched off.
TEST(GeracaoNFSe, RpsGerarSozinhoEnviaORpsAssinado)
{
    Instalacao i;
    i.reescreverIni("[Assinar]\nRPS=1\n", "[Assinar]\nRPS=0\nRpsGerar=1\n");
    // Makes sure the edit of the ini took effect; with the general setting still on, the signature
    // found below would prove nothing about RpsGerar.
    ASSERT_FALSE(i.nfse.Configuracoes()->Geral()->ConfigAssinar().RPS);
    i.adicionarRps(32);
    ASSERT_TRUE(i.nfse.Gerar(QStringLiteral("32"), QStringLiteral("1"), false)) << i.prefeitura.erros().join('\n').toStdString();
    EXPECT_TRUE(i.prefeitura.rps().at(0).xml.contains("<Signature"));
}

// Looks at the position of the signature in the Goiania message: directly after the declaration,
// inside the Rps, and only once. The message is read from the service object, so the outcome of
// the call itself does not matter.
TEST(GeracaoNFSe, GoianiaTerminaComAAssinaturaDoRps)
{
    Instalacao i(QStringLiteral("Goiania"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    i.adicionarRps(33);
    erroDe([&] { i.nfse.Gerar(QStringLiteral("33"), QStringLiteral("1"), false); });
    const QString corpo = i.nfse.WebServices().GerarNFSe.DadosMsg;
    EXPECT_TRUE(corpo.contains("</InfDeclaracaoPrestacaoServico><Signature")) << corpo.right(200).toStdString();
    EXPECT_TRUE(corpo.endsWith("</Signature></Rps></GerarNfseEnvio>")) << corpo.right(120).toStdString();
    // Rules out a second signature over the message as a whole.
    EXPECT_EQ(corpo.count("</Signature>"), 1);
}

// The integrity value must be in the service object and in the message, and must match what
// GerarIntegridade gives for the notes alone.
TEST(GeracaoNFSe, IiBrasilLevaAIntegridadeDasNotas)
{
    Instalacao i(QStringLiteral("iiBrasilv2"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    i.nfse.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("chave-ii");
    i.semValidacao();
    i.nfse.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("chave-ii");
    i.adicionarRps(34);
    erroDe([&] { i.nfse.Gerar(QStringLiteral("34"), QStringLiteral("1"), false); });
    const TNFSeGerarNFSe &g = i.nfse.WebServices().GerarNFSe;
    ASSERT_EQ(g.Integridade.size(), 128);
    EXPECT_TRUE(g.DadosMsg.contains("<Integridade>" + g.Integridade + "</Integridade>"));
    // Cuts the text at the element that carries the value, since the value is calculated over the
    // notes before it is added to them.
    const QString rps = g.vNotas.left(g.vNotas.indexOf("<Integridade>"));
    EXPECT_EQ(i.nfse.GerarIntegridade(rps), g.Integridade);
}

// Elsewhere a missing envelope stops the operation with "não foi disponibilizada"; for IPM the
// request must go out all the same, as a multipart form.
TEST(GeracaoNFSe, IpmSemModeloNaoRecusaAqui)
{
    Instalacao i(QStringLiteral("IPM"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    // Renaming the header hides the section from the component without deleting its lines.
    i.reescreverIni("[Gerar]", "[SemGerar]");
    i.semValidacao();
    i.versaoDoProvedor();
    i.adicionarRps(35);
    const QString erro = erroDe([&] { i.nfse.Gerar(QStringLiteral("35"), QStringLiteral("1"), false); });
    EXPECT_FALSE(erro.contains("não foi disponibilizada")) << erro.toStdString();
    ASSERT_EQ(i.server->received().size(), 1);
    // Only the start is compared, because the boundary that follows is not fixed.
    EXPECT_TRUE(i.server->received().at(0).headers.value("content-type").startsWith("multipart/form-data; boundary="));
}

// Three openings with one service object: the right password gives the hash, a wrong one gives the
// message, and a prepared reply tests how the list of messages is read. Reusing the object shows
// that nothing of an earlier run is left.
TEST(SessaoNFSe, AberturaDaOHashOuAsMensagens)
{
    Instalacao i(QStringLiteral("EL"));
    i.nfse.Configuracoes()->Geral()->Emitente().WebSenha = QStringLiteral("segredo1");
    i.prefeitura.setSessao(QStringLiteral("H-123"), QStringLiteral("segredo1"));
    TNFSeAbrirSessao &abrir = i.nfse.WebServices().AbrirSessao;
    ASSERT_TRUE(abrir.Executar()) << abrir.Msg.toStdString() << i.prefeitura.erros().join('\n').toStdString();
    EXPECT_EQ(abrir.HashIdent, "H-123");
    EXPECT_EQ(acao(i), "autenticarContribuinte");
    EXPECT_TRUE(i.prefeitura.corpos("autenticarContribuinte").at(0).contains("<identificacaoPrestador>11222333000181</identificacaoPrestador>"));

    i.nfse.Configuracoes()->Geral()->Emitente().WebSenha = QStringLiteral("errada");
    EXPECT_FALSE(abrir.Executar());
    // The hash H-123 of the first opening must be gone, or a later call could go on with a session
    // that was not granted.
    EXPECT_TRUE(abrir.HashIdent.isEmpty());
    EXPECT_TRUE(abrir.Msg.startsWith("Usuario ou senha invalidos.")) << abrir.Msg.toStdString();
    EXPECT_TRUE(abrir.aMsg.contains("Código Erro : E001"));

    // A message of no more than code and separator ends the list.
    i.prefeitura.responderUmaVez(QStringLiteral("autenticarContribuinte"),
                                 QStringLiteral("<return></return><mensagens>E002 - primeira</mensagens>"
                                                "<mensagens>E003 - </mensagens><mensagens>E004 - terceira</mensagens>"));
    // Of the three messages the second has no text after its separator, so the reading stops there
    // and "terceira" is not reached.
    EXPECT_FALSE(abrir.Executar());
    EXPECT_EQ(abrir.Msg.count("\r\n"), 2) << abrir.Msg.toStdString();
    EXPECT_TRUE(abrir.Msg.startsWith("primeira"));
}

// Feeds the reader directly, without a server. The reply has both a hash and a message, yet with
// ELv2 as provider neither may be taken and LerXml returns false: the provider decides, not the
// content.
TEST(SessaoNFSe, OutroProvedorNaoLeHashNemMensagens)
{
    TretAbrirSessao r;
    r.Provedor = TnfseProvedor::proELv2;
    r.Leitor.Arquivo = QStringLiteral("<return>H</return><mensagens>E001 - recusada</mensagens>");
    EXPECT_FALSE(r.LerXml());
    EXPECT_TRUE(r.InfAbrirSessao.HashIdent.isEmpty());
    EXPECT_EQ(r.InfAbrirSessao.MsgRetorno.Count(), 0);
}

// Closing returns true even when the reply says false and brings an error. The hash is set by hand
// because no session was opened here, and it must appear in the request.
TEST(SessaoNFSe, EncerramentoSempreVerdadeiro)
{
    Instalacao i(QStringLiteral("EL"));
    TNFSeFecharSessao &fechar = i.nfse.WebServices().FecharSessao;
    fechar.HashIdent = QStringLiteral("H-9");
    i.prefeitura.responderUmaVez(QStringLiteral("finalizarSessao"),
                                 QStringLiteral("<return>false</return><mensagens>E009 - Sessão inexistente.</mensagens>"));
    EXPECT_TRUE(fechar.Executar());
    EXPECT_TRUE(i.prefeitura.corpos("finalizarSessao").at(0).contains("<hashIdentificador>H-9</hashIdentificador>"));
}

// Sending for EL opens a session, puts its hash into the batch and closes it again. The batch is
// refused here, to show that the closing does not depend on success.
TEST(SessaoNFSe, LoteDoELDentroDaSessaoEncerradaTambemNaFalha)
{
    Instalacao i(QStringLiteral("EL"));
    i.prefeitura.setSessao(QStringLiteral("H-77"), QString());
    i.adicionarRps(70);
    // Applies to the batch message alone, so the opening and closing of the session are still
    // answered by the double itself.
    i.prefeitura.responderUmaVez(QStringLiteral("EnviarLoteRpsEnvio"),
                                 QStringLiteral("<EnviarLoteRpsResposta><mensagens>E100 - Lote recusado.</mensagens>"
                                                "</EnviarLoteRpsResposta>"));
    const QString erro = erroDe([&] { i.nfse.Enviar(QStringLiteral("3"), false); });
    EXPECT_FALSE(erro.isEmpty());
    const QStringList lotes = i.prefeitura.corpos("EnviarLoteRpsEnvio");
    ASSERT_EQ(lotes.size(), 1) << erro.toStdString();
    EXPECT_TRUE(lotes.at(0).contains("<hashIdentificador>H-77</hashIdentificador>"));
    EXPECT_TRUE(lotes.at(0).contains("<arquivo>"));
    // The list must hold exactly one entry: the session is closed once, with the hash it was
    // opened with.
    EXPECT_EQ(i.prefeitura.sessoesEncerradas(), QStringList{"H-77"});
}

// The free sending posts a ready envelope to a given address with a given SOAP action, and leaves
// in RetWS what came back. The second half shows the error when no server answers.
TEST(SessaoNFSe, EnvioLivrePostaOXmlComSuaAcao)
{
    Instalacao i;
    i.adicionarRps(80);
    // Turns RPS 80 into an NFS-e at the double first, so that the consultation below has something
    // to find.
    ASSERT_TRUE(i.nfse.Gerar(QStringLiteral("80"), QStringLiteral("1"), false));
    TNFSeEnvioWebService &e = i.nfse.WebServices().EnvioWebService;
    e.URLEnvio = i.server->url();
    e.SoapActionEnvio = QStringLiteral("urn:ConsultarNfsePorRps");
    e.XMLEnvio = QStringLiteral(
        "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><nfseDadosMsg>"
        "<ConsultarNfseRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><IdentificacaoRps><Numero>80</Numero>"
        "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps><Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
        "<InscricaoMunicipal>12345</InscricaoMunicipal></Prestador></ConsultarNfseRpsEnvio></nfseDadosMsg>"
        "</soapenv:Body></soapenv:Envelope>");
    ASSERT_TRUE(e.Executar()) << i.prefeitura.erros().join('\n').toStdString();
    // The server has already received the generation, so the last request is the one to look at.
    EXPECT_EQ(acao(i, int(i.server->received().size()) - 1), "urn:ConsultarNfsePorRps");
    EXPECT_TRUE(i.server->received().last().body.contains("<Numero>80</Numero>"));
    // The text starts at the operation's response element; the SOAP envelope around it is no
    // longer there.
    EXPECT_TRUE(e.RetWS.startsWith("<ns2:ConsultarNfsePorRpsResponse")) << e.RetWS.left(80).toStdString();
    EXPECT_TRUE(e.RetWS.contains("CompNfse"));

    // An address where no server is expected to answer. The message must name the SOAP action that
    // was set before, which is still in the object.
    e.URLEnvio = QStringLiteral("https://127.0.0.1:1/");
    const QString erro = erroDe([&] { e.Executar(); });
    EXPECT_TRUE(erro.startsWith("WebService: urn:ConsultarNfsePorRps\r\n- Inativo ou Inoperante tente novamente."))
        << erro.toStdString();
}

} // namespace

} // namespace quelvar::nfse::teste
