// The shipped GINFES provider file, its homologation address turned to the GINFES double on loopback
// (client certificate required): a municipality (Guarulhos) sends the RPS as a signed v3 batch, the
// situation and the batch are consulted, and the note comes back confirmed.

#include "InstalacaoNFSe.h"

#include "nfse/component/OperacoesEnvioNFSe.h"
#include "nfse/conversao/EFxNFSeException.h"
#include "prefeitura/LojaDeServico.h"

#include <gtest/gtest.h>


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

} // namespace

} // namespace quelvar::nfse::teste
