// The stand-in's sending and consultations against the authority double over loopback HTTPS with the
// client certificate required: the authority's answers as they come, each transport fault to its code.
#include <gtest/gtest.h>

#include <QDir>

#include <optional>

#include "platform_nfeutil/InstalacaoUtil.h"

using namespace quelvar::testsupport;
using F = SefazSimulada::Falha;
using S = SefazSimulada::Servico;

namespace {

struct Envio {
  int cStat = 0;
  QString msg, motivo, protocolo, dh, enviado, autorizado;
};

// Collects the component's out-parameters in one value, so a test can check the return code and
// the texts of the same call together.
Envio enviar(const QString& xml) {
  Envio r;
  r.cStat = CoUtil::Create()->EnviaNFeSinc2G(QStringLiteral("SP"), xml, pki().cliente.serial, QStringLiteral("4.00"), {},
                                             {}, {}, r.msg, r.motivo, r.protocolo, r.dh, r.enviado, r.autorizado);
  return r;
}

int consultar(const QString& chaveNFe, QString& resposta) {
  QString msg, motivo;
  return CoUtil::Create()->ConsultaNFe2G(QStringLiteral("SP"), 1, pki().cliente.serial, QStringLiteral("4.00"),
                                         chaveNFe, {}, msg, motivo, resposta);
}

}  // namespace

// The steps share one authority double and depend on their order: note 201 has to be authorised
// first for the second sending to count as a duplicate and for the later consultation to find it.
TEST(ComponenteFechadoSefaz, SincronoDuplicidadeDenegacaoEConsulta) {
  Instalacao i;
  const QString xml = i.assinada(201);
  Envio r = enviar(xml);
  ASSERT_EQ(r.cStat, 100) << r.msg.toStdString();
  EXPECT_FALSE(r.protocolo.isEmpty());
  EXPECT_FALSE(r.dh.isEmpty());
  EXPECT_TRUE(r.autorizado.contains(QStringLiteral("<nfeProc"))) << r.autorizado.left(200).toStdString();
  EXPECT_TRUE(r.autorizado.contains(QStringLiteral("<nProt>") + r.protocolo));
  // The text reported as sent must equal the signed note exactly, since any change after signing
  // would break the signature.
  EXPECT_EQ(r.enviado, xml);
  conferirHttps(i.e, 1);

  EXPECT_EQ(enviar(xml).cStat, 204) << "the same note again";
  // Scripts the authority's answer, so a fresh, valid note 202 comes back denied.
  i.e.sefaz.roteirizar(S::Autorizacao, 301);
  r = enviar(i.assinada(202));
  EXPECT_EQ(r.cStat, 301) << r.msg.toStdString();
  EXPECT_TRUE(r.autorizado.contains(QStringLiteral("<cStat>301</cStat>"))) << "a denied note is kept with its protocol";

  QString resposta;
  EXPECT_EQ(consultar(chave(201), resposta), 100);
  EXPECT_TRUE(resposta.contains(chave(201)));
  EXPECT_EQ(consultar(chave(299), resposta), 217) << "a key the authority never saw";
  // The same key answered 100 a moment ago; the scripted 101 shows that the code returned is the
  // authority's answer to this call, not one remembered from before.
  i.e.sefaz.roteirizar(S::Consulta, 101);
  EXPECT_EQ(consultar(chave(201), resposta), 101);
}

// The batch path takes two steps: the sending returns 103 and a receipt, and the receipt is then
// polled until the note has a result. The signed note is passed again with each poll.
TEST(ComponenteFechadoSefaz, LoteComRecibo) {
  Instalacao i;
  i.e.sefaz.setConsultasEmProcessamento(3);
  const QString xml = i.assinada(211);
  QString msg, recibo, enviado;
  ASSERT_EQ(CoUtil::Create()->EnviaLoteNFe2G(QStringLiteral("SP"), xml, pki().cliente.serial, QStringLiteral("4.00"),
                                             {}, {}, {}, msg, recibo, enviado),
            103)
      << msg.toStdString();
  ASSERT_FALSE(recibo.isEmpty());
  QString motivo, protocolo, autorizado;
  // With the double set to 3 pending consultations, polls 0, 1 and 2 answer 105 and the fourth,
  // after the loop, answers 100 with the protocol and the authorised document.
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(CoUtil::Create()->BuscaReciboNFe2G(QStringLiteral("SP"), 1, xml, recibo, pki().cliente.serial,
                                                 QStringLiteral("4.00"), {}, msg, motivo, protocolo, autorizado),
              105)
        << k << " " << msg.toStdString();
  EXPECT_EQ(CoUtil::Create()->BuscaReciboNFe2G(QStringLiteral("SP"), 1, xml, recibo, pki().cliente.serial,
                                               QStringLiteral("4.00"), {}, msg, motivo, protocolo, autorizado),
            100)
      << msg.toStdString();
  EXPECT_FALSE(protocolo.isEmpty());
  EXPECT_TRUE(autorizado.contains(QStringLiteral("<nfeProc"))) << autorizado.left(300).toStdString();
}

// Each case builds its own installation, so a fault or a stopped server cannot reach the next one.
// The object inside the loop is destroyed at the end of each pass, before the one declared after
// the loop fills the shared configuration again.
TEST(ComponenteFechadoSefaz, CadaFalhaDeTransmissaoComSeuCodigo) {
  struct Caso {
    const char* nome;
    std::optional<F> falha;
    int codigo;
  };
  // An empty falha stands for the case without a server at all. A delay gives 5014 whether it
  // comes before or after, and the three bad answers share 5015.
  const Caso casos[] = {{"servidor fora", std::nullopt, 5006},
                        {"demora antes", F::DemoraAntes, 5014},
                        {"demora depois", F::DemoraDepois, 5014},
                        {"HTTP 500", F::Http500SoapFault, 5015},
                        {"resposta vazia", F::RespostaVazia, 5015},
                        {"resposta truncada", F::RespostaTruncada, 5015}};
  int n = 220;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Instalacao i;
    // The increment comes first, so the six cases use notes 221 to 226.
    const QString xml = i.assinada(++n);
    // Set after the constructor, which would otherwise overwrite it with kTempoResposta.
    ConfiguracaoNFeUtil::instancia().tempoLimiteMs = kTempoCurto;
    if (c.falha)
      i.e.sefaz.falhar(*c.falha, 2000);
    else
      i.e.server.reset();
    const Envio r = enviar(xml);
    EXPECT_EQ(r.cStat, c.codigo) << r.msg.toStdString();
    // The message starts with the same number that is returned, so 5014 gives a text beginning
    // "5014".
    EXPECT_TRUE(r.msg.startsWith(QString::number(c.codigo))) << r.msg.toStdString();
    EXPECT_TRUE(r.autorizado.isEmpty());
  }
  // A server whose certificate the installation does not trust: the note never left.
  Instalacao i;
  TestPki outra(QStringLiteral("AC DESCONHECIDA"));
  QTemporaryDir d;
  // The CA file now belongs to an unrelated PKI, so the server's certificate no longer verifies.
  // The folder d has to outlive the sending, as the configuration holds only the path.
  ConfiguracaoNFeUtil::instancia().arquivoCAs = TestPki::write(d.filePath(QStringLiteral("ca.pem")), outra.caPem());
  // Counted before the sending: an unchanged count proves that the refusal came before any request
  // reached the authority.
  const int pedidos = i.e.sefaz.pedidosRecebidos();
  EXPECT_EQ(enviar(i.assinada(230)).cStat, 5006);
  EXPECT_EQ(i.e.sefaz.pedidosRecebidos(), pedidos);
  // And a certificate the installation does not have.
  QString msg, motivo, protocolo, dh, enviado, autorizado;
  // The note itself is signed with the installed certificate; only the name given for the sending
  // is unknown, and the result is the same 5006.
  EXPECT_EQ(CoUtil::Create()->EnviaNFeSinc2G(QStringLiteral("SP"), i.assinada(231), QStringLiteral("OUTRA EMPRESA"),
                                             QStringLiteral("4.00"), {}, {}, {}, msg, motivo, protocolo, dh, enviado,
                                             autorizado),
            5006);
}
