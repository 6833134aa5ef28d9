// A confirmed NFC-e and NF-e through the sending job to the authority double over loopback HTTPS with
// the client certificate required, on both databases: the header committed with its protocol, the
// authorised document valid against the official schema and its signature, the month files, the QR
// address; and two workstations at once never sharing a number.
#include "AmbienteEmissao.h"
#include "ApoioEventos.h"
#include "emission/sending/ArquivosEmissao.h"
#include "https/XmlSecCli.h"
#include "platform/crypto/SchemaValidator.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_db/DbTestSupport.h"

#include <QDir>
#include <QFile>

using namespace quelvar::testsupport;
using emissaoteste::Estacao;

namespace {

class EmissaoSefaz : public testdb::BothDatabases {
 protected:
  void SetUp() override {
    BothDatabases::SetUp();
    if (IsSkipped()) return;
    VendaSimulada::criarTabelas(conn());
  }
  EmissaoComponente e;
  ui::testing::ScriptedMessageService mensagens;
};

QByteArray ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_P(EmissaoSefaz, NFCeENFeAutorizadasGravadasComProtocoloENfeProcValido) {
  int numero = 0;
  for (const auto& [modelo, dll] : {std::pair{65, 2}, std::pair{55, 2}, std::pair{65, 1}, std::pair{55, 1}}) {
    SCOPED_TRACE(std::to_string(modelo) + " back-end " + std::to_string(dll));
    conn().exec(QStringLiteral("UPDATE SeqTeste SET proximo = %1").arg(++numero));
    Estacao s(conn(), e, modelo, dll);
    ASSERT_TRUE(s.confirmar()) << s.janela.erros.join(QLatin1Char('\n')).toStdString();
    const QString n = QString::number(numero);
    EXPECT_EQ(s.numero, n);
    EXPECT_TRUE(s.estado.notaAutorizada);
    EXPECT_FALSE(s.estado.notaDenegada);
    EXPECT_EQ(s.venda.fase2, QStringList{QStringLiteral("N")});
    EXPECT_EQ(proximoNumero(conn(), modelo), numero + 1);
    EXPECT_TRUE(s.janela.continuar);
    EXPECT_TRUE(s.janela.info.contains((modelo == 65 ? QStringLiteral("Processo em andamento da NFC-e :")
                                                     : QStringLiteral("Processo em andamento: da NF-e :")) + n));

    const QString chave = s.estado.chaveAcessoNF;
    QString sefaz;
    for (const auto& n : e.sefaz.notas())
      if (n.chave == chave) sefaz = n.nProt;
    ASSERT_FALSE(sefaz.isEmpty()) << "the double never authorised the note";
    EXPECT_EQ(s.estado.protocoloNF, sefaz);
    EXPECT_TRUE(cabecalhos(conn()).contains(QStringLiteral("%1|%2|%3|N|nfeProc").arg(n, chave, sefaz)))
        << cabecalhos(conn()).join(QLatin1Char(' ')).toStdString();

    // The month files: the note as sent and the authorised document, valid and signed.
    const ArquivosEmissao arq(s.programa.path(), QStringLiteral("01-2024"));
    const QByteArray proc = ler(arq.distribuicao(n));
    EXPECT_EQ(s.estado.caminhoXmlDistribuicao, arq.distribuicao(n));
    EXPECT_TRUE(proc.contains("<nfeProc"));
    EXPECT_TRUE(proc.contains(("<nProt>" + sefaz + "</nProt>").toUtf8()));
    const auto v = quelvar::crypto::validateAgainstSchema(proc, kSchemasNFe + QStringLiteral("procNFe_v4.00.xsd"));
    EXPECT_TRUE(v.valid) << v.errors.toStdString();
    const CliResult assinatura = xmlsecVerify(proc, pki().pki.caPem());
    EXPECT_TRUE(assinatura.ok) << assinatura.output.toStdString();
    EXPECT_TRUE(ler(arq.xmlDoMes(n)).contains("<Signature"));
    if (modelo == 65) {
      EXPECT_TRUE(s.janela.url.startsWith(emissaoteste::kQrCode + QStringLiteral("?p=") + chave)) << s.janela.url.toStdString();
      EXPECT_TRUE(proc.contains(("<qrCode>" + s.janela.url + "</qrCode>").toUtf8()));
    } else {
      EXPECT_TRUE(s.janela.url.isEmpty());
    }
    conn().exec(QStringLiteral("DELETE FROM LanctoTeste"));
  }
  conferirHttps(e, 4);
}

// The station's transmitter sends through the component's own batch send: a batch the component
// refuses (over 50 notes, or none) reaches no authority and comes back as not sent, with its reason.
TEST_P(EmissaoSefaz, LoteRecusadoPeloComponenteNaoSaiENaoEhEnviado) {
  Estacao s(conn(), e, 55);
  ASSERT_TRUE(s.confirmar()) << s.janela.erros.join(QLatin1Char('\n')).toStdString();
  const QString xml = e.Notas().Items(0)->XMLOriginal();
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(e.Notas().LoadFromString(xml));
  ASSERT_EQ(e.Notas().Count(), 51);
  const qsizetype pedidos = e.server->received().size();
  RespostaEnvio r = s.transmissorFx.enviar(s.estado, QString(), true);
  EXPECT_EQ(r.desfecho, Desfecho::NaoEnviada);
  EXPECT_TRUE(r.motivo.contains(QStringLiteral("máximo de 50 NF-e"))) << r.motivo.toStdString();
  e.Notas().Clear();
  r = s.transmissorFx.enviar(s.estado, QString(), true);
  EXPECT_EQ(r.desfecho, Desfecho::NaoEnviada);
  EXPECT_TRUE(r.motivo.contains(QStringLiteral("Nenhuma NF-e adicionada ao Lote"))) << r.motivo.toStdString();
  EXPECT_EQ(e.server->received().size(), pedidos) << "nothing reached the authority";
  EXPECT_EQ(e.sefaz.notas().size(), 1);
}

// Through the NF-e component each confirmed note is signed once, by the validation before the journal
// keeps it, and those very bytes reach the authority; a note read back from its text is signed again.
TEST_P(EmissaoSefaz, CadaNotaDoComponenteAssinadaUmaVezEEnviadaComOsBytesGuardados) {
  int assinaturas = 0;
  e.nfe.SSL()->AntesDeAssinar = [&](QString&, const QString&, const QString& inf, const QString&, const QString&,
                                    const QString&) { assinaturas += inf == QLatin1String("infNFe") ? 1 : 0; };
  for (const int modelo : {65, 55}) {
    SCOPED_TRACE("model " + std::to_string(modelo));
    Estacao s(conn(), e, modelo, 2);
    assinaturas = 0;
    ASSERT_TRUE(s.confirmar() && s.estado.notaAutorizada) << s.janela.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(assinaturas, 1);
    const QByteArray guardada = s.estado.xmlEnviado.toUtf8();
    const QByteArray nota = guardada.mid(guardada.indexOf("<NFe "));
    int pedidos = 0;
    for (const HttpsTestServer::Request& r : e.server->received())
      pedidos += r.body.contains("enviNFe") && r.body.contains(nota) ? 1 : 0;
    EXPECT_EQ(pedidos, 1);

    // The same note read back from its text goes through the component's whole send again.
    assinaturas = 0;
    ASSERT_TRUE(s.transmissorFx.carregarNota(s.estado, s.estado.xmlEnviado));
    s.transmissorFx.enviar(s.estado, QString(), true);
    EXPECT_EQ(assinaturas, 1);
    ASSERT_TRUE(e.server->received().last().body.contains("enviNFe"));
    EXPECT_TRUE(e.server->received().last().body.contains(nota));
    conn().exec(QStringLiteral("DELETE FROM LanctoTeste"));
  }
  e.nfe.SSL()->AntesDeAssinar = nullptr;
}

TEST_P(EmissaoSefaz, DuasEstacoesNaoRepetemNumero) {
  // Two workstations (each its connection, its component and its double's client) on one double,
  // one after the other in turns: every confirmation takes the next number.
  auto outra = another();
  EmissaoComponente e2;
  Estacao a(conn(), e, 65);
  Estacao b(*outra, e2, 65);
  b.enderecos(e.server->url());
  QSet<QString> numeros;
  for (int i = 0; i < 4; ++i) {
    Estacao& s = i % 2 ? b : a;
    ASSERT_TRUE(s.confirmar()) << s.janela.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(numeros.contains(s.numero));
    numeros.insert(s.numero);
  }
  EXPECT_EQ(numeros, (QSet<QString>{"1", "2", "3", "4"}));
  EXPECT_EQ(e.sefaz.notas().size(), 4);
}

// Notes confirmed in a row go over the one connection the authority keeps open, through either
// back-end; once the authority closes it, the next note opens another and is authorised all the same.
TEST_P(EmissaoSefaz, NotasSeguidasPassamPorUmaSoConexaoNosDoisComponentes) {
  for (const int dll : {2, 1}) {
    SCOPED_TRACE("back-end " + std::to_string(dll));
    e.server = std::make_unique<HttpsTestServer>(servidor());
    e.server->setHandler([this](const HttpsTestServer::Request& p) { return e.sefaz.responder(p); });
    Estacao s(conn(), e, 65, dll);
    const qsizetype antes = e.sefaz.notas().size();
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(s.confirmar() && s.estado.notaAutorizada) << s.janela.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(e.server->handshakes(), 1);
    e.server->closeIdleConnections();
    ASSERT_TRUE(s.confirmar() && s.estado.notaAutorizada) << s.janela.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(e.server->handshakes(), 2);
    EXPECT_EQ(e.sefaz.notas().size(), antes + 4);
    // The answer lost on the kept connection: the note is not handed over again but found by the
    // consultation of its key.
    e.sefaz.falhar(SefazSimulada::Falha::SemResposta);
    ASSERT_TRUE(s.confirmar() && s.estado.notaAutorizada) << s.janela.erros.join(QLatin1Char('\n')).toStdString();
    int envios = 0;
    for (const HttpsTestServer::Request& r : e.server->received())
      envios += r.body.contains("enviNFe") && r.body.contains(s.estado.chaveAcessoNF.toLatin1()) ? 1 : 0;
    EXPECT_EQ(envios, 1);
    EXPECT_EQ(e.sefaz.notas().size(), antes + 5);
  }
}

// An NF-e of an issuer in BA goes as a batch whose receipt is polled: three "still processing" answers,
// then the note. With the polls run out the operator is asked whether to poll again: Yes polls again, No
// leaves the outcome to the consultation of the key, which finds the note authorised; nothing is lost.
TEST_P(EmissaoSefaz, NFeDaBahiaPorLoteComRecibo105TresVezesEConsultasEsgotadas) {
  const auto recibos = [&] { return e.sefaz.servicosChamados().count(QStringLiteral("consReciNFe")); };
  {
    Estacao s(conn(), e, 55, 1);
    s.cfg.siglaAutorizador = QStringLiteral("BA");
    s.transmissorFechado.consultasDoRecibo = 6;
    e.sefaz.setConsultasEmProcessamento(3);
    ASSERT_TRUE(s.confirmar()) << s.janela.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(s.estado.notaAutorizada);
    EXPECT_EQ(recibos(), 4);
    ASSERT_EQ(e.sefaz.notas().size(), 1);
    const auto nota = e.sefaz.notas().first();
    EXPECT_EQ(nota.cStat, 100);
    EXPECT_EQ(s.estado.protocoloNF, nota.nProt);
    EXPECT_EQ(cabecalhos(conn()), QStringList{QStringLiteral("1|%1|%2|N|nfeProc").arg(nota.chave, nota.nProt)});
  }
  Estacao s(conn(), e, 55, 1);
  s.cfg.siglaAutorizador = QStringLiteral("BA");
  s.transmissorFechado.consultasDoRecibo = 2;
  e.sefaz.setConsultasEmProcessamento(10);
  const QString pergunta = QStringLiteral("Deseja tentar consultar a nota novamente?");
  mensagens.expectMessage(ui::Button::Yes).textContains(pergunta).caption(QStringLiteral("Atenção"));
  mensagens.expectMessage(ui::Button::No).textContains(pergunta).caption(QStringLiteral("Atenção"));
  ASSERT_TRUE(s.confirmar()) << s.janela.erros.join(QLatin1Char('\n')).toStdString();
  mensagens.verify();
  EXPECT_EQ(recibos(), 4 + 4);
  EXPECT_TRUE(s.estado.notaAutorizada);
  EXPECT_FALSE(s.estado.notaPendente);
  ASSERT_EQ(e.sefaz.notas().size(), 2);
  const auto nota = e.sefaz.notas().last().numero == 2 ? e.sefaz.notas().last() : e.sefaz.notas().first();
  EXPECT_EQ(nota.numero, 2);
  EXPECT_EQ(s.estado.protocoloNF, nota.nProt);
  EXPECT_TRUE(s.estado.xmlAutorizadoNF.contains(QStringLiteral("<nfeProc"))) << s.estado.xmlAutorizadoNF.left(200).toStdString();
  EXPECT_TRUE(cabecalhos(conn()).contains(QStringLiteral("2|%1|%2|N|nfeProc").arg(nota.chave, nota.nProt)))
      << cabecalhos(conn()).join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(proximoNumero(conn(), 55), 3);
}

QUELVAR_BOTH_DATABASES(EmissaoSefaz);

}  // namespace

namespace {

class EmissaoSemEnvio : public EmissaoSefaz {};

// Off-line by the operator (NFC-e) and the security form (NF-e, mode 4): signed, committed unsent, no
// call to the authority, the note kept where its later sending finds it.
TEST_P(EmissaoSemEnvio, OffLineDoOperadorEFormularioDeSeguranca) {
  for (const int modelo : {65, 55}) {
    SCOPED_TRACE(modelo);
    conn().exec(QStringLiteral("DELETE FROM LanctoTeste"));
    Estacao s(conn(), e, modelo);
    if (modelo == 65) s.estado.nfceOffline = true;
    else s.cfg.modoEmissao = 4;
    const int antes = e.sefaz.pedidosRecebidos();
    ASSERT_TRUE(s.confirmar()) << s.janela.erros.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(e.sefaz.pedidosRecebidos(), antes);
    EXPECT_TRUE(s.estado.protocoloNF.isEmpty());
    EXPECT_TRUE(s.estado.notaAutorizada);
    EXPECT_EQ(cabecalhos(conn()), QStringList{QStringLiteral("1|%1||N|assinada").arg(s.estado.chaveAcessoNF)});
    const ArquivosEmissao arq(s.programa.path(), QStringLiteral("01-2024"));
    const QString guardado = modelo == 65 ? arq.xmlDoMes(QStringLiteral("1")) : arq.contingencia(s.estado.chaveAcessoNF);
    EXPECT_TRUE(ler(guardado).contains("<Signature")) << guardado.toStdString();
    EXPECT_TRUE(s.janela.continuar);
    if (modelo == 65) EXPECT_FALSE(s.janela.url.isEmpty()) << "the off-line NFC-e prints its QR code too";
  }
}

QUELVAR_BOTH_DATABASES(EmissaoSemEnvio);

}  // namespace
