/*
 * Drives the synchronous send of an RPS batch from the component, over a loopback HTTPS server, to
 * a simulated municipality and back. Each test builds its own Instalacao, scripts the double where
 * the default answer is not wanted, adds RPS and calls EnviarSincrono. It then checks both ends:
 * the note, status and saved files on the component's side, and the requests and RPS held on the
 * server's side. Failures are compared as text through falhaDe, and a parameter table runs one set
 * of failure checks over several kinds of bad answer.
 */
#include "InstalacaoNFSe.h"

#include "nfse/component/OperacoesEnvioNFSe.h"
#include "nfse/conversao/EFxNFSeException.h"

#include <gtest/gtest.h>

namespace quelvar::nfse::teste {

namespace {

using testsupport::PrefeituraSimulada;

// Gives the message of the EFxNFSeException raised by the send, or an empty string when none is
// raised. The boolean result is dropped, so a send that merely returns false also reads as empty.
// An exception of another type is not caught and fails the test.
QString falhaDe(Instalacao &i, int lote = 1)
{
    try {
        i.nfse.EnviarSincrono(lote, false);
    } catch (const EFxNFSeException &e) {
        return e.Message();
    }
    return {};
}

TEST(EnvioSincronoNFSe, NotaEmitidaNaHoraVoltaConfirmadaESalva)
{
    Instalacao i;
    i.adicionarRps(15);
    ASSERT_TRUE(i.nfse.EnviarSincrono(1, false)) << i.prefeitura.erros().join('\n').toStdString();
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.prefeitura.erros().join('\n').toStdString();

    const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
    EXPECT_TRUE(n.Confirmada);
    EXPECT_EQ(n.NFSe().Numero, "1");
    EXPECT_FALSE(n.NFSe().CodigoVerificacao.isEmpty());
    EXPECT_TRUE(n.XMLNFSe.startsWith("<CompNfse xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"));
    EXPECT_TRUE(n.NomeArq.endsWith("/1A-nfse.xml")) << n.NomeArq.toStdString();
    EXPECT_FALSE(i.ler("/1A-nfse.xml").isEmpty());
    EXPECT_EQ(i.nfse.Status(), TStatusFxNFSe::stNFSeIdle);

    // The RPS reached the municipality signed, over the client certificate, and is kept there.
    ASSERT_EQ(i.prefeitura.rps().size(), 1);
    EXPECT_EQ(i.prefeitura.rps().at(0).numero, "15");
    EXPECT_TRUE(i.prefeitura.rps().at(0).xml.contains("<Signature"));
    ASSERT_EQ(i.server->received().size(), 1);
    EXPECT_TRUE(i.server->received().at(0).clientSubject.contains("EMPRESA TESTE LTDA"));
    EXPECT_EQ(i.server->received().at(0).headers.value("content-type").left(8), "text/xml");
    // The single request already brought the note back, so there was no batch query to wait for.
    EXPECT_TRUE(i.esperas.empty());
}

TEST(EnvioSincronoNFSe, ArquivosDoEnvioSemCredenciais)
{
    Instalacao i;
    i.nfse.Configuracoes()->Geral()->SetCodigoMunicipio(1100205);
    i.adicionarRps(16);
    ASSERT_TRUE(i.nfse.EnviarSincrono(7, false));
    for (const char *nome : {"/7-env-lotS.xml", "/7-env-lotS-soap.xml", "/7-recS.xml", "/7-recS-soap.xml"})
        EXPECT_FALSE(i.ler(QString::fromLatin1(nome)).isEmpty()) << nome;
    for (const QString &a : i.arquivos()) {
        QFile f(a);
        f.open(QIODevice::ReadOnly);
        const QString t = QString::fromUtf8(f.readAll());
        // The web password holds a "<", which XML text must carry as "&lt;", so both spellings are
        // searched for. The search stops before the "%Municipio%" part of the password, so it does
        // not depend on how that part is written out.
        EXPECT_FALSE(t.contains("s3<nh@") || t.contains("s3&lt;nh@")) << a.toStdString();
    }
}

TEST(EnvioSincronoNFSe, ProtocoloDepoisConsultasAteAsNotas)
{
    Instalacao i;
    i.prefeitura.roteirizar(PrefeituraSimulada::Roteiro::Protocolo);
    i.prefeitura.setConsultasEmProcessamento(2);
    i.nfse.Configuracoes()->WebServices()->AguardarConsultaRet = 200;
    i.nfse.Configuracoes()->WebServices()->SetIntervaloTentativas(1000);
    i.adicionarRps(17);
    ASSERT_TRUE(i.nfse.EnviarSincrono(2, false)) << i.prefeitura.erros().join('\n').toStdString();
    EXPECT_EQ(i.prefeitura.corpos("ConsultarLoteRpsEnvio").size(), 3);
    // Two queries answer "in processing" and the third brings the notes, hence three queries. The
    // waits are 200 before the first query, then 1000 before the second and 1000 before the third.
    // They are recorded by the Aguardar hook, so the test does not sleep.
    EXPECT_EQ(i.esperas, (std::vector<int>{200, 1000, 1000}));
    const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
    EXPECT_TRUE(n.Confirmada);
    EXPECT_FALSE(n.NFSe().Protocolo.isEmpty());
    EXPECT_FALSE(i.ler("-con-lot.xml").isEmpty());
}

TEST(EnvioSincronoNFSe, SempreEmProcessamentoEsgotaAsTentativas)
{
    Instalacao i;
    i.prefeitura.roteirizar(PrefeituraSimulada::Roteiro::Protocolo);
    i.prefeitura.setConsultasEmProcessamento(100);
    i.nfse.Configuracoes()->WebServices()->SetTentativas(2);
    i.adicionarRps(18);
    const QString erro = falhaDe(i);
    EXPECT_TRUE(erro.contains("não confirmou")) << erro.toStdString();
    // The double would stay in processing for 100 queries, so the configured limit is what ends
    // the loop: with SetTentativas(2), three queries are expected.
    EXPECT_EQ(i.prefeitura.corpos("ConsultarLoteRpsEnvio").size(), 3);
    EXPECT_FALSE(i.nfse.NotasFiscais().Items(0).Confirmada);
    // The batch stays identified: its protocol is kept on the note.
    EXPECT_FALSE(i.nfse.NotasFiscais().Items(0).NFSe().Protocolo.isEmpty());
}

TEST(EnvioSincronoNFSe, SemConsultaAposEnvioDevolveOProtocolo)
{
    Instalacao i;
    i.prefeitura.roteirizar(PrefeituraSimulada::Roteiro::Protocolo);
    i.nfse.Configuracoes()->Geral()->ConsultaLoteAposEnvio = false;
    i.adicionarRps(19);
    // With the query after sending switched off, a protocol alone counts as success, although no
    // note has come back yet.
    EXPECT_TRUE(i.nfse.EnviarSincrono(3, false));
    EXPECT_TRUE(i.prefeitura.corpos("ConsultarLoteRpsEnvio").isEmpty());
    EXPECT_FALSE(i.nfse.WebServices().EnviarSincrono.Protocolo.isEmpty());
}

TEST(EnvioSincronoNFSe, ListaVaziaOuGrandeDemaisNaoSaiDaMaquina)
{
    Instalacao i;
    EXPECT_EQ(falhaDe(i), "ERRO: Nenhum RPS adicionado ao Lote");
    // The empty-list check has to run before this loop fills the list. 51 is the first count above
    // the limit of 50, and the message repeats it.
    for (int n = 1; n <= 51; ++n)
        i.adicionarRps(n);
    EXPECT_EQ(falhaDe(i), "ERRO: Conjunto de RPS transmitidos (máximo de 50 RPS) excedido. Quantidade atual: 51");
    EXPECT_TRUE(i.server->received().isEmpty());
}

TEST(EnvioSincronoNFSe, LoteInvalidoOuGrandeDemaisRecusadoAntesDeEnviar)
{
    Instalacao i;
    // The oversized text first meets schema validation, which refuses the batch before its size is
    // reported. Only after semValidacao turns validation off does the same note reach the size
    // check.
    i.adicionarRps(20).NFSe().Servico.Discriminacao = QString(520000, QLatin1Char('x'));
    EXPECT_TRUE(falhaDe(i).startsWith("Falha na validação dos dados do lote: 1\r\n"));
    i.semValidacao();
    const QString erro = falhaDe(i);
    // Only the leading 5 is fixed because the rest of the XML adds to the 520000 characters: they
    // alone make about 507 Kbytes when divided by 1024.
    EXPECT_TRUE(erro.startsWith("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 5") && erro.endsWith(" Kbytes"))
        << erro.toStdString();
    EXPECT_TRUE(i.server->received().isEmpty());
}

struct CasoFalha {
    const char *nome;
    std::function<void(PrefeituraSimulada &)> preparar;
    const char *mensagem;
};

class FalhasEnvioNFSe : public ::testing::TestWithParam<CasoFalha> {};

TEST_P(FalhasEnvioNFSe, RecusaOuFalhaViraMensagem)
{
    Instalacao i;
    GetParam().preparar(i.prefeitura);
    // The time-out is brought down to 3000, below the 8000 that the demoraDepois case hands to the
    // double.
    i.nfse.Configuracoes()->WebServices()->SetTimeOut(3000);
    i.adicionarRps(30);
    const QString erro = falhaDe(i);
    EXPECT_TRUE(erro.contains(QString::fromUtf8(GetParam().mensagem))) << erro.toStdString();
    EXPECT_FALSE(i.nfse.NotasFiscais().Items(0).Confirmada);
    EXPECT_FALSE(erro.contains("s3<nh@"));
    EXPECT_EQ(i.nfse.Status(), TStatusFxNFSe::stNFSeIdle);
}

// The last argument names each case after its nome field, which googletest requires to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tabela, FalhasEnvioNFSe,
    ::testing::Values(
        CasoFalha{"recusa",
                  [](PrefeituraSimulada &p) {
                      // The double answers with accents, but the expected text has none because
                      // the component strips them from what it reads. Its own messages, such as
                      // "não confirmou", keep theirs.
                      p.recusar({{"E160", "Campo inválido: Discriminacao.", "Informe a discriminação do serviço."}});
                  },
                  "Campo invalido: Discriminacao.\r\nInforme a discriminacao do servico."},
        CasoFalha{"http500", [](PrefeituraSimulada &p) { p.falhar(PrefeituraSimulada::Falha::Http500SoapFault); },
                  "Servico indisponivel"},
        CasoFalha{"vazia", [](PrefeituraSimulada &p) { p.falhar(PrefeituraSimulada::Falha::RespostaVazia); },
                  "não confirmou"},
        CasoFalha{"truncada", [](PrefeituraSimulada &p) { p.falhar(PrefeituraSimulada::Falha::RespostaTruncada); },
                  "não confirmou"},
        CasoFalha{"demoraDepois",
                  [](PrefeituraSimulada &p) { p.falhar(PrefeituraSimulada::Falha::DemoraDepois, 8000); }, ""},
        CasoFalha{"somenteAvisos",
                  [](PrefeituraSimulada &p) {
                      // The protocol script with 100 pending queries keeps the batch from ever
                      // yielding a note, so the warning is all the component gets.
                      p.roteirizar(PrefeituraSimulada::Roteiro::Protocolo);
                      p.setConsultasEmProcessamento(100);
                      p.avisar({{"L000", "Lote recebido.", ""}});
                  },
                  "não confirmou"}),
    [](const ::testing::TestParamInfo<CasoFalha> &i) { return std::string(i.param.nome); });

TEST(EnvioSincronoNFSe, RpsRepetidoRecusadoPelaPrefeitura)
{
    Instalacao i;
    i.adicionarRps(40);
    ASSERT_TRUE(i.nfse.EnviarSincrono(1, false));
    // Clearing empties only the component's list; the double still holds RPS 40 from the first
    // send. The second send uses batch number 2, so the repeated RPS is what gets refused.
    i.nfse.NotasFiscais().Clear();
    i.adicionarRps(40);
    EXPECT_TRUE(falhaDe(i, 2).contains("RPS ja informado."));
    EXPECT_EQ(i.prefeitura.rps().size(), 1);
}

} // namespace

} // namespace quelvar::nfse::teste
