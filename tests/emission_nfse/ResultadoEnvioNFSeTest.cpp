// What the emission learns of a send: issued, refused, pending (the request left) or not sent, over the
// real component and the municipality double.
#include "emission/nfse/ComponenteNFSe.h"
#include "nfse_component/InstalacaoNFSe.h"
#include "nfse_writer/ModeloExemplo.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace {

using quelvar::nfse::TNFSe;
using quelvar::nfse::teste::Instalacao;
using quelvar::testsupport::PrefeituraSimulada;

void rps(TNFSe &n, int numero) {
  quelvar::nfse::teste::PreencherModelo(n);
  n.IdentificacaoRps.Numero = QString::number(numero);
  n.Prestador.Cnpj = QStringLiteral("11222333000181");
  n.Servico.CodigoMunicipio = QStringLiteral("1100205");
}

struct Caso {
  const char *nome;
  std::function<void(Instalacao &)> preparar;
  ResultadoEnvioNFSe esperado;
  bool comProtocolo;
};

class ResultadoEnvioNFSeTest : public ::testing::TestWithParam<Caso> {};

TEST_P(ResultadoEnvioNFSeTest, DesfechoDoEnvio) {
  Instalacao i;
  GetParam().preparar(i);
  ComponenteNFSe c(i.nfse);
  const EnvioNFSe e = c.EnviarSincrono([](TNFSe &n) { rps(n, 77); }, QStringLiteral("5"));
  EXPECT_EQ(e.resultado, GetParam().esperado) << e.mensagem.toStdString();
  EXPECT_EQ(!e.protocolo.isEmpty(), GetParam().comProtocolo) << e.protocolo.toStdString();
  if (e.resultado == ResultadoEnvioNFSe::Emitido) {
    EXPECT_EQ(e.numero, "1");
    EXPECT_FALSE(e.codigoVerificacao.isEmpty());
    EXPECT_TRUE(e.xmlNFSe.contains("<CompNfse"));
    EXPECT_TRUE(e.xmlRps.contains("<Signature"));
  } else {
    EXPECT_FALSE(e.mensagem.isEmpty());
  }
  if (e.resultado == ResultadoEnvioNFSe::NaoEnviado) EXPECT_TRUE(i.server->received().isEmpty());
}

// A send whose answer never came is settled by asking for its RPS: the municipality had issued it.
TEST(ConsultaRpsPendente, EmitidaDepoisDoTempoEsgotado) {
  Instalacao i;
  i.nfse.Configuracoes()->WebServices()->SetTimeOut(3000);
  i.prefeitura.falhar(PrefeituraSimulada::Falha::DemoraDepois, 8000);
  ComponenteNFSe c(i.nfse);
  const EnvioNFSe e = c.EnviarSincrono([](TNFSe &n) { rps(n, 78); }, QStringLiteral("6"));
  ASSERT_EQ(e.resultado, ResultadoEnvioNFSe::Pendente) << e.mensagem.toStdString();
  const EnvioNFSe nenhum = c.ConsultarRps(e.xmlRps, QStringLiteral("79"), QStringLiteral("A"));
  EXPECT_EQ(nenhum.resultado, ResultadoEnvioNFSe::Pendente);
  EXPECT_FALSE(nenhum.mensagem.isEmpty());
  const EnvioNFSe r = c.ConsultarRps(e.xmlRps, QStringLiteral("78"), QStringLiteral("A"));
  ASSERT_EQ(r.resultado, ResultadoEnvioNFSe::Emitido) << r.mensagem.toStdString();
  EXPECT_EQ(r.numero, "1");
  EXPECT_FALSE(r.codigoVerificacao.isEmpty());
  EXPECT_TRUE(r.xmlNFSe.contains("<CompNfse")) << r.xmlNFSe.toStdString();
  EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.prefeitura.erros().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, ResultadoEnvioNFSeTest,
    ::testing::Values(
        Caso{"emitido", [](Instalacao &) {}, ResultadoEnvioNFSe::Emitido, true},
        Caso{"semInscricao", [](Instalacao &i) { i.nfse.Configuracoes()->Geral()->Emitente().InscMun.clear(); },
             ResultadoEnvioNFSe::NaoEnviado, false},
        Caso{"recusado",
             [](Instalacao &i) { i.prefeitura.recusar({{"E160", "Campo inválido.", "Corrija."}}); },
             ResultadoEnvioNFSe::Recusado, false},
        Caso{"falhaHttp500",
             [](Instalacao &i) { i.prefeitura.falhar(PrefeituraSimulada::Falha::Http500SoapFault); },
             ResultadoEnvioNFSe::Recusado, false},
        Caso{"demoraDepois",
             [](Instalacao &i) {
               i.nfse.Configuracoes()->WebServices()->SetTimeOut(3000);
               i.prefeitura.falhar(PrefeituraSimulada::Falha::DemoraDepois, 8000);
             },
             ResultadoEnvioNFSe::Pendente, false},
        Caso{"truncada", [](Instalacao &i) { i.prefeitura.falhar(PrefeituraSimulada::Falha::RespostaTruncada); },
             ResultadoEnvioNFSe::Pendente, false},
        Caso{"consultasEsgotadas",
             [](Instalacao &i) {
               i.prefeitura.roteirizar(PrefeituraSimulada::Roteiro::Protocolo);
               i.prefeitura.setConsultasEmProcessamento(100);
               i.nfse.Configuracoes()->WebServices()->SetTentativas(1);
             },
             ResultadoEnvioNFSe::Pendente, true}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

// A GINFES municipality takes the batch at its reception and issues on consultation: what the emission
// learns follows the batch that went out, never the synchronous operation that did not.
TEST(ResultadoEnvioGinfes, DesfechoSegueOLoteEnviado) {
  using quelvar::nfse::teste::Ginfes;
  const auto rpsGinfes = [](TNFSe &n) {
    rps(n, 80);
    n.Servico.CodigoMunicipio = QString::number(quelvar::nfse::teste::kGuarulhos);
  };
  {
    Ginfes i;
    ComponenteNFSe c(i.nfse);
    const EnvioNFSe e = c.EnviarSincrono(rpsGinfes, QStringLiteral("7"));
    ASSERT_EQ(e.resultado, ResultadoEnvioNFSe::Emitido) << e.mensagem.toStdString() << i.erros().toStdString();
    EXPECT_FALSE(e.protocolo.isEmpty());
    EXPECT_EQ(e.lote, "7");
    EXPECT_EQ(e.numero, i.prefeitura.rps().at(0).numeroNfse);
  }
  {
    // Received, but never processed while the consultations last: pending under its protocol, not unsent.
    Ginfes i;
    i.prefeitura.setSituacao(QStringLiteral("1"));
    i.nfse.Configuracoes()->WebServices()->SetTentativas(1);
    ComponenteNFSe c(i.nfse);
    const EnvioNFSe e = c.EnviarSincrono(rpsGinfes, QStringLiteral("8"));
    EXPECT_EQ(e.resultado, ResultadoEnvioNFSe::Pendente) << e.mensagem.toStdString();
    EXPECT_FALSE(e.protocolo.isEmpty());
    EXPECT_EQ(i.prefeitura.rps().size(), 1);
  }
  {
    Ginfes i;
    i.prefeitura.recusar({{"E4", "Inscrição inválida.", "Corrija."}});
    ComponenteNFSe c(i.nfse);
    const EnvioNFSe e = c.EnviarSincrono(rpsGinfes, QStringLiteral("9"));
    EXPECT_EQ(e.resultado, ResultadoEnvioNFSe::Recusado) << e.mensagem.toStdString();
    EXPECT_TRUE(i.prefeitura.rps().isEmpty());
  }
}

// São Paulo answers the batch at once: the key is the note (issued, with its number and code, its answer
// kept), an error is a refusal with nothing issued, and an answer lost after the request left is pending
// until the consultation by the RPS brings the note.
TEST(ResultadoEnvioPaulistana, DesfechoSegueARespostaDoLote) {
  using quelvar::nfse::teste::Paulistana;
  const auto rpsSP = [](TNFSe &n) {
    rps(n, 90);
    n.Prestador.InscricaoMunicipal = QStringLiteral("12345678");
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("111.444.777-35");
    n.Servico.ItemListaServico = QStringLiteral("02658");
    n.Servico.CodigoMunicipio = QString::number(quelvar::nfse::teste::kSaoPaulo);
  };
  {
    Paulistana i;
    ComponenteNFSe c(i.nfse);
    const EnvioNFSe e = c.EnviarSincrono(rpsSP, QStringLiteral("7"));
    ASSERT_EQ(e.resultado, ResultadoEnvioNFSe::Emitido) << e.mensagem.toStdString() << i.erros().toStdString();
    ASSERT_EQ(i.prefeitura.rps().size(), 1);
    EXPECT_EQ(e.numero, i.prefeitura.rps().at(0).numeroNfse);
    EXPECT_EQ(e.codigoVerificacao, i.prefeitura.rps().at(0).codigoVerificacao);
    EXPECT_TRUE(e.xmlNFSe.contains(QStringLiteral("<CodigoVerificacao>") + e.codigoVerificacao)) << e.xmlNFSe.toStdString();
    EXPECT_FALSE(e.arquivoNFSe.isEmpty());
  }
  {
    Paulistana i;
    i.prefeitura.recusar({{"1206", "Inscrição Municipal do prestador não cadastrada.", ""}});
    ComponenteNFSe c(i.nfse);
    const EnvioNFSe e = c.EnviarSincrono(rpsSP, QStringLiteral("8"));
    EXPECT_EQ(e.resultado, ResultadoEnvioNFSe::Recusado) << e.mensagem.toStdString();
    EXPECT_TRUE(i.prefeitura.rps().isEmpty());
  }
  {
    Paulistana i;
    i.prefeitura.falhar(PrefeituraSimulada::Falha::RespostaVazia);
    ComponenteNFSe c(i.nfse);
    const EnvioNFSe e = c.EnviarSincrono(rpsSP, QStringLiteral("9"));
    EXPECT_EQ(e.resultado, ResultadoEnvioNFSe::Pendente) << e.mensagem.toStdString();
    ASSERT_EQ(i.prefeitura.rps().size(), 1);
    // The consultation by the RPS brings the note São Paulo issued.
    const EnvioNFSe depois = c.ConsultarRps(e.xmlRps, QStringLiteral("90"), QStringLiteral("A"));
    EXPECT_EQ(depois.resultado, ResultadoEnvioNFSe::Emitido) << depois.mensagem.toStdString() << i.erros().toStdString();
    EXPECT_EQ(depois.numero, i.prefeitura.rps().at(0).numeroNfse);
    EXPECT_EQ(depois.codigoVerificacao, i.prefeitura.rps().at(0).codigoVerificacao);
    EXPECT_EQ(i.prefeitura.corpos(QStringLiteral("PedidoConsultaNFe")).size(), 1);
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.erros().toStdString();
  }
}

// A double's answer in ISO-8859-1, as IPM and SigISS send theirs.
std::function<quelvar::testsupport::HttpsTestServer::Response(const quelvar::testsupport::HttpsTestServer::Request &)>
respostaLatin1(const QByteArray &xml) {
  return [xml](const quelvar::testsupport::HttpsTestServer::Request &) {
    quelvar::testsupport::HttpsTestServer::Response r;
    r.contentType = "text/xml; charset=iso-8859-1";
    r.body = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + xml;
    return r;
  };
}

// An IPM municipality takes the note's file by an upload and answers with the note's number: issued, or
// refused with the municipality's reason. (Palhoça is put on IPM; no municipality of the data is.)
TEST(ResultadoEnvioIpm, DesfechoSegueARespostaDoUpload) {
  using quelvar::nfse::teste::Familia;
  const auto responder = [](const char *corpo) { return respostaLatin1(QByteArray("<retorno>") + corpo + "</retorno>"); };
  const auto rpsIpm = [](TNFSe &n) {
    rps(n, 81);
    n.Servico.CodigoMunicipio = QStringLiteral("4211900");
  };
  const QByteArray palhoca = "\r\n[4211900]\r\nProvedor=IPM\r\nNome=Palhoca\r\nUF=SC\r\n";
  {
    Familia i(QStringLiteral("IPM"), 4211900, QString(), palhoca);
    i.server.setHandler(responder("<mensagem><codigo>00001 - Sucesso</codigo></mensagem><numero_nfse>77</numero_nfse>"
                                  "<cod_verificador_autenticidade>ABC123</cod_verificador_autenticidade>"));
    ComponenteNFSe c(i.nfse);
    const EnvioNFSe e = c.EnviarSincrono(rpsIpm, QStringLiteral("10"));
    ASSERT_EQ(e.resultado, ResultadoEnvioNFSe::Emitido) << e.mensagem.toStdString();
    EXPECT_EQ(e.numero, "77");
    EXPECT_EQ(e.codigoVerificacao, "ABC123");
  }
  {
    Familia i(QStringLiteral("IPM"), 4211900, QString(), palhoca);
    i.server.setHandler(responder("<mensagem><codigo>00099 - Prestador nao autorizado</codigo></mensagem>"));
    ComponenteNFSe c(i.nfse);
    const EnvioNFSe e = c.EnviarSincrono(rpsIpm, QStringLiteral("11"));
    EXPECT_EQ(e.resultado, ResultadoEnvioNFSe::Recusado) << e.mensagem.toStdString();
    EXPECT_TRUE(e.mensagem.contains(QLatin1String("Prestador nao autorizado"))) << e.mensagem.toStdString();
  }
}

// A SigISS municipality answers the note's call with the note's number, or refuses it with its reason:
// issued with number, code and link, or refused.
TEST(ResultadoEnvioSigIss, DesfechoSegueARespostaDaChamada) {
  using quelvar::nfse::teste::Familia;
  const auto responder = [](const char *retorno) {
    return respostaLatin1(QByteArray("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                     "<SOAP-ENV:Body><ns1:GerarNotaResponse xmlns:ns1=\"urn:sigiss_ws\">") +
                          retorno + "</ns1:GerarNotaResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
  };
  const auto rpsSigIss = [](TNFSe &n) {
    rps(n, 91);
    n.Servico.CodigoMunicipio = QStringLiteral("3305109");
  };
  struct Caso {
    const char *retorno;
    ResultadoEnvioNFSe resultado;
    const char *numero, *codigo, *link, *mensagem;
  };
  for (const Caso &caso :
       {Caso{"<RetornoNota><Resultado>1</Resultado><Nota>123</Nota><autenticidade>AB12CD</autenticidade>"
             "<LinkImpressao>https://nota.example/123</LinkImpressao></RetornoNota>",
             ResultadoEnvioNFSe::Emitido, "123", "AB12CD", "https://nota.example/123", ""},
        Caso{"<RetornoNota><Resultado>2</Resultado></RetornoNota><DescricaoErros><item><id>107</id><DescricaoProcesso>"
             "GerarNota</DescricaoProcesso><DescricaoErro>Senha invalida</DescricaoErro></item></DescricaoErros>",
             ResultadoEnvioNFSe::Recusado, "", "", "", "Senha invalida"}}) {
    Familia i(QStringLiteral("SigIss"), 3305109, QString());
    i.server.setHandler(responder(caso.retorno));
    // The portal login as the station's set-up leaves it in the component.
    i.nfse.Configuracoes()->Geral()->Emitente().WebUser = QStringLiteral(" 4321 ");
    i.nfse.Configuracoes()->Geral()->Emitente().WebSenha = QStringLiteral("segredo");
    ComponenteNFSe c(i.nfse);
    const EnvioNFSe e = c.EnviarSincrono(rpsSigIss, QStringLiteral("12"));
    ASSERT_FALSE(i.server.received().isEmpty());
    const QString corpo = QString::fromLatin1(i.server.received().first().body);
    EXPECT_TRUE(corpo.contains(QRegularExpression(QStringLiteral("<ccm[^>]*>4321</ccm>")))) << corpo.toStdString();
    EXPECT_TRUE(corpo.contains(QRegularExpression(QStringLiteral("<senha[^>]*>segredo</senha>")))) << corpo.toStdString();
    EXPECT_FALSE(e.xmlRps.contains(QLatin1String("segredo"))) << e.xmlRps.toStdString();  // kept without it
    EXPECT_TRUE(e.xmlRps.contains(QLatin1String("4321"))) << e.xmlRps.toStdString();
    EXPECT_EQ(e.resultado, caso.resultado) << e.mensagem.toStdString();
    EXPECT_EQ(e.numero, QLatin1String(caso.numero));
    EXPECT_EQ(e.codigoVerificacao, QLatin1String(caso.codigo));
    EXPECT_EQ(e.link, QLatin1String(caso.link));
    EXPECT_TRUE(e.mensagem.contains(QLatin1String(caso.mensagem))) << e.mensagem.toStdString();
    EXPECT_EQ(i.server.received().size(), 1);  // no consultation follows
  }
}

// A provider that carries the portal login in the message, with no password set on the station: the note
// does not leave, and the reason says where to set it.
TEST(ResultadoEnvioSigIss, SemASenhaDoPortalNadaSai) {
  using quelvar::nfse::teste::Familia;
  Familia i(QStringLiteral("SigIss"), 3305109, QString());
  i.nfse.Configuracoes()->Geral()->Emitente().WebUser = QStringLiteral("4321");
  i.nfse.Configuracoes()->Geral()->Emitente().WebSenha.clear();
  ComponenteNFSe c(i.nfse);
  const EnvioNFSe e = c.EnviarSincrono([](TNFSe &n) { rps(n, 92); }, QStringLiteral("13"));
  EXPECT_EQ(e.resultado, ResultadoEnvioNFSe::NaoEnviado);
  EXPECT_TRUE(e.mensagem.contains(QStringLiteral("exige o usuário e a senha do portal da NFS-e"))) << e.mensagem.toStdString();
  EXPECT_TRUE(e.mensagem.contains(QStringLiteral("Certificado, CSC e serviços..."))) << e.mensagem.toStdString();
  EXPECT_TRUE(i.server.received().isEmpty());
}

} // namespace
