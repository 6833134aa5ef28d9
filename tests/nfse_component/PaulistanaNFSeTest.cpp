// São Paulo (Nota Fiscal Paulistana) on the shipped provider file, its test address turned to the double:
// the RPS goes as a signed PedidoEnvioLoteRPS in EnvioLoteRPSRequest, the answer's key confirms the note
// at once, refusals keep their codes, and a note it issued is cancelled once. The double holds every
// message to its published schema and signatures, and its own answers to the answer schemas.

#include "InstalacaoNFSe.h"

#include "nfse/component/OperacoesEnvioNFSe.h"
#include "prefeitura/LojaDeServico.h"

#include <gtest/gtest.h>

#include <QFile>

namespace quelvar::nfse::teste {

namespace {

TEST(PaulistanaNFSe, RpsEnviadoVoltaComAChaveDaNota)
{
    Paulistana i;
    i.adicionarRps(41);
    ASSERT_TRUE(i.nfse.EnviarSincrono(9, false)) << i.erros().toStdString();
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.erros().toStdString();
    // One batch, answered at once: nothing is consulted after it.
    ASSERT_EQ(i.server.received().size(), 1);
    EXPECT_EQ(i.server.received().at(0).headers.value("soapaction"), "\"http://www.prefeitura.sp.gov.br/nfe/ws/envioLoteRPS\"");
    EXPECT_TRUE(i.server.received().at(0).clientSubject.contains("EMPRESA TESTE LTDA"));
    EXPECT_EQ(i.prefeitura.corpos(QStringLiteral("PedidoEnvioLoteRPS")).size(), 1);
    ASSERT_EQ(i.prefeitura.rps().size(), 1);
    const testsupport::PrefeituraSimulada::Rps emitido = i.prefeitura.rps().at(0);
    EXPECT_EQ(emitido.numero, "41");
    EXPECT_EQ(emitido.inscricao, "12345678");
    const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
    EXPECT_TRUE(n.Confirmada);
    EXPECT_EQ(n.NFSe().Numero, emitido.numeroNfse);
    EXPECT_EQ(n.NFSe().CodigoVerificacao, emitido.codigoVerificacao);
    EXPECT_TRUE(i.nfse.WebServices().EnviarSincrono.NotaRetornada);
    // What is kept of the note is the municipality's answer that names it, saved under its number.
    EXPECT_TRUE(n.XMLNFSe.contains(QStringLiteral("<NumeroNFe>") + emitido.numeroNfse + QStringLiteral("</NumeroNFe>")))
        << n.XMLNFSe.toStdString();
    EXPECT_TRUE(n.NomeArq.endsWith(emitido.numeroNfse + QStringLiteral("A-nfse.xml"))) << n.NomeArq.toStdString();
    QFile salvo(n.NomeArq);
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly)) << n.NomeArq.toStdString();
    EXPECT_TRUE(QString::fromUtf8(salvo.readAll()).endsWith(n.XMLNFSe));
}

// The answer's events: an alert beside the key keeps the note; an error refuses it and its code is what
// the emission side reads as a refusal.
TEST(PaulistanaNFSe, AlertaMantemANotaErroARecusa)
{
    Paulistana alerta;
    alerta.prefeitura.avisar({{QStringLiteral("203"), QStringLiteral("Alíquota do serviço divergente."), {}}});
    alerta.adicionarRps(42);
    EXPECT_TRUE(alerta.nfse.EnviarSincrono(10, false)) << alerta.erros().toStdString();
    EXPECT_TRUE(alerta.nfse.NotasFiscais().Items(0).Confirmada);
    EXPECT_TRUE(alerta.prefeitura.erros().isEmpty()) << alerta.erros().toStdString();

    Paulistana recusa;
    recusa.prefeitura.recusar({{QStringLiteral("1206"), QStringLiteral("Inscrição Municipal do prestador não cadastrada."), {}}});
    recusa.adicionarRps(43);
    const QString erro = erroDe([&] { recusa.nfse.EnviarSincrono(11, false); });
    EXPECT_TRUE(erro.contains("Inscricao Municipal do prestador nao cadastrada.")) << erro.toStdString();
    EXPECT_TRUE(recusa.prefeitura.erros().isEmpty()) << recusa.erros().toStdString();
    EXPECT_TRUE(recusa.prefeitura.rps().isEmpty());
    EXPECT_FALSE(recusa.nfse.NotasFiscais().Items(0).Confirmada);
    EXPECT_FALSE(recusa.nfse.WebServices().EnviarSincrono.NotaRetornada);
    const TretEnvLote *recibo = recusa.nfse.WebServices().ReciboDoUltimoEnvio();
    ASSERT_NE(recibo, nullptr);
    ASSERT_EQ(recibo->InfRec.MsgRetorno.Count(), 1);
    EXPECT_EQ(recibo->InfRec.MsgRetorno.Items(0)->Codigo, "1206");
    EXPECT_TRUE(recusa.nfse.WebServices().UltimoEnvio().Protocolo.isEmpty());
}

// The same RPS a second time: São Paulo refuses it, naming the RPS, and issues nothing more.
TEST(PaulistanaNFSe, RpsRepetidoRecusado)
{
    Paulistana i;
    i.adicionarRps(44);
    ASSERT_TRUE(i.nfse.EnviarSincrono(12, false)) << i.erros().toStdString();
    i.nfse.NotasFiscais().Clear();
    i.adicionarRps(44);
    EXPECT_TRUE(erroDe([&] { i.nfse.EnviarSincrono(13, false); }).contains("RPS ja convertido em NFS-e."));
    EXPECT_EQ(i.prefeitura.rps().size(), 1);
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.erros().toStdString();
}

// A note it issued is cancelled once (the request signed whole, the cancellation text signed with the
// same key); a second time the municipality says it is cancelled already.
TEST(PaulistanaNFSe, NotaEmitidaCanceladaUmaVez)
{
    notaEmitidaCanceladaUmaVez<Paulistana>(QStringLiteral("PedidoCancelamentoNFe"));
}

// An RPS whose Assinatura was made over another text (its value changed after signing) is refused by the
// municipality although the message itself is signed rightly, and nothing is issued.
TEST(PaulistanaNFSe, RpsAssinadoSobreOutroTextoRecusado)
{
    Paulistana i;
    NotaFiscal &n = i.adicionarRps(47);
    i.nfse.NotasFiscais().Assinar(false);
    n.NFSe().Servico.Valores.ValorServicos = Currency::fromInt(999);
    n.GerarXML();
    EXPECT_FALSE(erroDe([&] { i.nfse.WebServices().EnviaSincrono(QStringLiteral("16")); }).isEmpty());
    ASSERT_EQ(i.prefeitura.erros().size(), 1);
    EXPECT_TRUE(i.prefeitura.erros().at(0).startsWith("assinatura do RPS: ")) << i.erros().toStdString();
    EXPECT_TRUE(i.prefeitura.rps().isEmpty());
}

// A batch whose header does not add up to its RPS (the note's value changed after its RPS was written) is
// refused with that reason, and nothing is issued.
TEST(PaulistanaNFSe, CabecalhoQueNaoSomaORpsRecusado)
{
    Paulistana i;
    NotaFiscal &n = i.adicionarRps(48);
    i.nfse.NotasFiscais().Assinar(false);
    n.NFSe().Servico.Valores.ValorServicos = Currency::fromInt(999);
    const QString erro = erroDe([&] { i.nfse.WebServices().EnviaSincrono(QStringLiteral("17")); });
    EXPECT_TRUE(erro.contains("Valor total dos servicos do cabecalho difere da soma dos RPS.")) << erro.toStdString();
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.erros().toStdString();
    EXPECT_TRUE(i.prefeitura.rps().isEmpty());
}

// São Paulo publishes no test address: in homologation the shipped file stops the send before anything
// leaves, saying so.
TEST(PaulistanaNFSe, SemEnderecoDeTesteNadaSai)
{
    Paulistana i;
    i.gravar(QStringLiteral("SP.ini"), i.ini);
    i.nfse.Configuracoes()->Geral()->SetCodigoMunicipio(kSaoPaulo);
    i.adicionarRps(49);
    EXPECT_TRUE(erroDe([&] { i.nfse.EnviarSincrono(18, false); }).contains("URL não definida"));
    EXPECT_TRUE(i.server.received().isEmpty());
}

// A provider file that strays from what São Paulo publishes gets the request refused, and nothing is kept.
TEST(PaulistanaNFSe, PrefeituraRecusaOQueFogeDoPublicado)
{
    struct Caso {
        const char *de, *para, *erro;
    };
    for (const Caso &c : {Caso{"[Assinar]\r\nLote=1", "[Assinar]\r\nLote=0", "esquema: "},
                          Caso{"<VersaoSchema>1</VersaoSchema><MensagemXML>%DadosMsg%</MensagemXML></EnvioLoteRPSRequest>",
                               "<VersaoSchema>2</VersaoSchema><MensagemXML>%DadosMsg%</MensagemXML></EnvioLoteRPSRequest>",
                               "envelope: "},
                          Caso{"Homologacao=http://www.prefeitura.sp.gov.br/nfe", "Homologacao=http://www.prefeitura.sp.gov.br",
                               "envelope: operação desconhecida EnvioLoteRPSRequest"}}) {
        SCOPED_TRACE(c.para);
        Paulistana i;
        ASSERT_TRUE(i.ini.contains(c.de));
        // (without the component's own schema check: what the municipality makes of it is the subject)
        i.gravar(QStringLiteral("SP.ini"), QByteArray(i.ini).replace(c.de, c.para).replace("[Schemas]\r\n", "[Schemas]\r\nValidar=0\r\n"));
        testsupport::apontarHomologacao(i.dir.filePath(QStringLiteral("SP.ini")), i.server.url());
        i.nfse.Configuracoes()->Geral()->SetCodigoMunicipio(kSaoPaulo);
        i.adicionarRps(46);
        EXPECT_FALSE(erroDe([&] { i.nfse.EnviarSincrono(15, false); }).isEmpty());
        ASSERT_EQ(i.prefeitura.erros().size(), 1);
        EXPECT_TRUE(i.prefeitura.erros().at(0).startsWith(QString::fromUtf8(c.erro))) << i.erros().toStdString();
        EXPECT_TRUE(i.prefeitura.rps().isEmpty());
    }
}

} // namespace

} // namespace quelvar::nfse::teste
