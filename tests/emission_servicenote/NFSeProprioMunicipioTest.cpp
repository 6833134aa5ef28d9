// A service note end to end on both databases: phase 1, the RPS file, the signed and valid batch at the
// municipality double, the situation and the polls, the NFS-e number and code in the header, phase 2
// and the answer file; then each failure, undone while nothing reached the municipality and kept
// pending (header, signed batch, protocol; the number never reused) once it may have.
#include "emission_servicenote/NFSeProprioMunicipio.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include "documents/nfse/NFSeEmitidas.h"
#include "emission/servicenote/ConsultaPendentesNFSe.h"
#include "https/XmlSecCli.h"
#include "platform/nfseutil/NFSeUtil.h"
#include "testsupport/TempoLimite.h"

namespace servicoteste {

using namespace quelvar::testsupport;
using ui::Button;
using testgravacao::R;

// The certificates are issued once, on the first call, and shared by the tests of the process. The
// static object also keeps the temporary folder with the CA file alive until the program ends.
PkiServico& pkiServico() {
  static PkiServico p;
  return p;
}

const QString kNs1 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");

// Prepares the base sale, the component's configuration, the municipality double behind its HTTPS
// server, and a service of 150,00. A test changes what it needs afterwards and then calls emitir.
void NFSeProprioMunicipio::SetUp() {
  BancoVenda::SetUp();
  // A skip or a fatal failure in the base class ends just that function, so it has to be asked
  // about here before a database that may not exist is used.
  if (IsSkipped() || HasFatalFailure()) return;
  PkiServico& p = pkiServico();
  auto& c = ConfiguracaoNFSeUtil::instancia();
  // The configuration is one object for the whole process. It starts from its defaults here, so
  // that nothing set by an earlier test remains.
  c = ConfiguracaoNFSeUtil{};
  c.pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/1.00");
  c.pastaCertificados = instalacao.filePath(QStringLiteral("certificados"));
  QDir().mkpath(c.pastaCertificados);
  TestPki::write(QDir(c.pastaCertificados).filePath(QStringLiteral("a1.pfx")), p.cliente.pfx);
  c.senhaCertificados = "1234";
  c.arquivoCAs = p.ca;
  c.tempoLimiteMs = kTempoResposta;
  prefeitura = std::make_unique<PrefeituraSimulada>(PrefeituraSimulada::Opcoes{NFSe_Util_Interface::esquemaDoLote(), p.pki.caPem(), true, true});
  servidor = std::make_unique<HttpsTestServer>(HttpsTestServer::Options{p.servidor.certPem, p.servidor.keyPem, p.pki.caPem(), true});
  // The handler calls into prefeitura through this, so the double must exist for as long as the
  // server may answer.
  servidor->setHandler([this](const HttpsTestServer::Request& r) { return prefeitura->responder(r); });
  c.arquivoEnderecos = instalacao.filePath(QStringLiteral("NFSeMunicipios.ini"));
  {
    // The inner block matters: QSettings writes its pending values when it is destroyed, so the
    // file holds the server's address before a note is sent. The key joins the issuer's
    // municipality code, as set below, with the environment.
    QSettings ini(c.arquivoEnderecos, QSettings::IniFormat);
    ini.setValue(QStringLiteral("1100205/Homologacao"), servidor->url());
  }
  // A service of 150,00 at 5 % for a company taker.
  nfe(10);
  formulario.tipo = 3;
  TItemNF& s = item(1, 1.5, 100);
  s._isProduto = false;
  s._alterarEstoque = false;
  s._descricao = QStringLiteral("Manutenção de computador");
  s._cListServ_ISSQN = QStringLiteral("1401");
  s._vAliq_ISSQN = 5;
  s._PrecoRealTotal = R(150);
  s._precoReal = 100;
  estado.dest->_CNPJ = QStringLiteral("22.333.444/0001-81");
  estado.dest->_xNome = QStringLiteral("CLIENTE & FILHOS LTDA");
  estado.dest->_cMun = QStringLiteral("1100205");
  estado.dest->_xLgr = QStringLiteral("RUA DAS FLORES");
  estado.dest->_nro = QStringLiteral("10");
  estado.dest->_xBairro = QStringLiteral("CENTRO");
  estado.dest->_CEP = QStringLiteral("76801-000");
  estado.dest->_UF = QStringLiteral("RO");
  estado.cnpjEmitente = QStringLiteral("11222333000181");
  estado.cdMunicipioDoEmitente = QStringLiteral("1100205");
  pagamento.dinheiro = R(150);
  // The totals as the screen would show them. They are typed text with a decimal comma, and they
  // must agree with the item above: 5 % of 150,00 is 7,50.
  campos = {{"EdtSubTotal", "150,00"}, {"EdtvlPIS", "0,98"}, {"EdtvlCOFINS", "4,50"}, {"EdtValorINSS", "0,00"},
            {"EdtValorIR", "0,00"}, {"edtValorCSLL", "0,00"}, {"EdtValorISSQN", "7,50"}, {"EdtBaseCalculoISSQN", "150,00"},
            {"EdtTotal", "150,00"}};
  cfg.modoEmissao = 2;
  cfg.certificadoDigital = QStringLiteral("EMPRESA TESTE LTDA");
  cfg.provedorNFSe = QStringLiteral("NENHUM");
  cfg.imEmitente = QStringLiteral("123456");
  cfg.vAmbienteNFs = 2;
  emissor.codigoUsuarioLogado = QStringLiteral("3");
  emissor.vTurno = QStringLiteral("1");
  emissor.numeroDoCaixaECF = QStringLiteral("1");
}

// The order follows the references: the sale points to members of the fixture, and the server's
// handler uses the double, so the server goes before it. Resetting the shared configuration keeps
// this test's folders and time limit out of the next one.
void NFSeProprioMunicipio::TearDown() {
  venda.reset();
  servidor.reset();
  prefeitura.reset();
  ConfiguracaoNFSeUtil::instancia() = ConfiguracaoNFSeUtil{};
  BancoVenda::TearDown();
}

// Hands the sale pointers to the fixture's own members and runs it. The text and check-box
// functions look their values up when called, so a field changed by a test after SetUp still
// counts.
bool NFSeProprioMunicipio::emitir() {
  VendaNaTela v;
  v.conexao = &conn();
  v.estado = &estado;
  v.cfg = &cfg;
  v.emissor = &emissor;
  v.dialogos = &formulario;
  v.pagamento = &pagamento;
  v.pastaPrograma = pasta.path();
  v.caixaMarcada = [this](const QString& c) { return marcadas.contains(c); };
  v.textoDoCampo = [this](const QString& c) { return campos.value(c); };
  // The wait between polls is recorded and returns at once, which lets a test check both the
  // number and the length of the waits.
  v.esperar = [this](int ms) { esperas.push_back(ms); };
  v.componenteNFSe = componenteNFSe;
  // The sale is kept in a member so that a test can go on with it after the note, for its
  // configuration or for consultarPendentes. A second call replaces it.
  venda = std::make_unique<VendaNoEnvio>(std::move(v));
  EXPECT_TRUE(venda->aNotaIsServico());
  // Phase 1 runs here just for the municipality's own route. If it fails, the sending is not tried
  // and the window receives nothing.
  if (venda->provedorProprio() && !venda->salvarNotaFiscal_Fase1()) return false;
  return venda->enviarNFSe(janela);
}

// In the path, %1 becomes the folder of the month and %2 the number of the note. A file that
// cannot be opened reads as an empty string, which is how the tests check that a file is absent.
QString NFSeProprioMunicipio::arquivo(const QString& relativo) const {
  QString r = relativo;
  QFile f(QDir(pasta.path()).filePath(r.replace(QStringLiteral("%1"), estado.emissao.pastaDoMes()).replace(QStringLiteral("%2"), estado.numeroDaNota)));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST_P(NFSeProprioMunicipio, IssuedAfterTwoPollsAndSavedInBothPhases) {
  // Two answers of still processing lead to two recorded waits of 8000 ms, checked further down.
  prefeitura->setConsultasEmProcessamento(2);
  // The CNAE of the header window and the additional-data window's lines go into the RPS.
  estado.cnaeNFSe = QStringLiteral("6209-1/00");
  estado.exigibilidadeISSNFSe = QStringLiteral("0");
  formulario.dados = {{QStringLiteral("Garantia de 90 dias"), QStringLiteral("Pedido nº 77")}, true,
                      QStringLiteral("Valor aproximado dos tributos: R$ 27,68")};
  ASSERT_TRUE(emitir()) << janela.erros.join(u'\n').toStdString();
  QString rps = arquivo("Nota Fiscal de Servico/RPS/%1/%2.xml");
  // The issue date comes from the clock, so it is emptied before the text is compared with the
  // golden file.
  rps.replace(QRegularExpression(QStringLiteral("<DataEmissao>[^<]*</DataEmissao>")), QStringLiteral("<DataEmissao/>"));
  const QString golden = QStringLiteral(QUELVAR_SOURCE_DIR "/tests/emission_servicenote/golden/rps00001-venda.xml");
  // With this variable set, the golden file is rewritten from the present output and then read
  // back, so the comparison holds by construction. A run without the variable is what tests the
  // RPS.
  if (qEnvironmentVariableIsSet("QUELVAR_REWRITE_GOLDEN")) {
    QFile g(golden);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(rps.toUtf8());
  }
  QFile g(golden);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(rps, QString::fromUtf8(g.readAll()));
  EXPECT_EQ(estado.numeroDaNota, QStringLiteral("00001"));
  EXPECT_EQ(esperas, (std::vector<int>{8000, 8000}));
  EXPECT_EQ(janela.etapas, (QSet<EtapaEmissao>{EtapaEmissao::Assinatura, EtapaEmissao::Validacao, EtapaEmissao::Transmissao,
                                               EtapaEmissao::Retorno, EtapaEmissao::GravacaoBanco}));
  EXPECT_EQ(janela.legendas, QStringList{QStringLiteral(
                                 "Aguardando resposta do Web Service do município................................................")});
  // The municipality holds one RPS, number 00001 of the batch lote1, its signature checked by xmlsec1.
  ASSERT_EQ(prefeitura->rps().size(), 1);
  // The double collects what it finds wrong with the requests and does not stop the test by
  // itself, so the list has to be checked.
  EXPECT_TRUE(prefeitura->erros().isEmpty()) << prefeitura->erros().join(u'\n').toStdString();
  const auto nota = prefeitura->rps().first();
  EXPECT_EQ(nota.numero, QStringLiteral("00001"));
  // value(0) gives an empty string when no batch arrived, so the checks below fail with a message
  // and do not index past the end.
  const QString lote = prefeitura->corpos(QStringLiteral("EnviarLoteRpsEnvio")).value(0);
  EXPECT_TRUE(lote.contains(QStringLiteral("<LoteRps id=\"lote1\">")));
  // The signature refers to the batch by its id attribute. Without a DTD xmlsec1 does not know
  // that this attribute is an ID, so the element, with its namespace, and the attribute are named
  // here.
  EXPECT_TRUE(xmlsecVerify(lote.toUtf8(), pkiServico().pki.caPem(), kNs1 + QStringLiteral(":LoteRps"), QStringLiteral("id")).ok);
  // The header carries the NFS-e number and code; phase 2 wrote the issued XML.
  EXPECT_EQ(estado.emissao.chaveAcessoNF, nota.numeroNfse);
  EXPECT_EQ(estado.emissao.protocoloNF, nota.codigoVerificacao);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '00001'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos WHERE dsLancamento = '00001'"), 1);
  EXPECT_EQ(conn().query("SELECT chaveacesso FROM xml_emitidos").scalar().toString(), nota.numeroNfse);
  // The files: the RPS (InfRps with its empty namespace declaration), the UTF-8 batch, the answer.
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/RPS/%1/%2.xml").contains(QStringLiteral("<InfRps xmlns=\"\" id=\"Rps00001\">")));
  // The batch has the description in capitals without accents, but the accented letters come out
  // as small ones: ç and ã of "Manutenção" turn into "ca" between capitals.
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/Lote/%1/%2.xml").contains(QStringLiteral("MANUTENcaO DE COMPUTADOR")));
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/RespostaWS/%1/%2.xml").contains(QStringLiteral("<CodigoVerificacao>") + nota.codigoVerificacao));
  EXPECT_TRUE(arquivo("Nota Fiscal Eletrônica/XML/xml_temp.xml").contains(QStringLiteral("<SignatureValue>")));
  // An issued note leaves no copy in the pending folder; conferirFalha looks at the same path to
  // tell a pending note.
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/Pendente/%2.xml").isEmpty());
}

// How a failed note ends: kept pending, or undone with its number given back.
void NFSeProprioMunicipio::conferirFalha(bool pendente, const QString& informacao, const QString& linha, int pedidos) {
  NFSeProprioMunicipio& t = *this;
  // The expected message has to be registered before emitir runs, because the box is shown during
  // the call. An undone note registers none here, so the caller adds its own where one is due.
  if (pendente)
    t.semMensagens.expectMessage(Button::Ok).textContains(QStringLiteral("ficou pendente"));
  EXPECT_FALSE(t.emitir());
  t.semMensagens.verify();
  EXPECT_TRUE(t.janela.info.contains(informacao)) << t.janela.info.join(u'|').toStdString();
  EXPECT_TRUE(t.janela.erros.join(u'\n').contains(linha)) << t.janela.erros.join(u'\n').toStdString();
  EXPECT_TRUE(t.janela.relatorio);
  EXPECT_FALSE(t.janela.etapas.contains(EtapaEmissao::Retorno));
  // Counts what reached the server, the situation request and the polls included, so it also shows
  // how far the sending went.
  EXPECT_EQ(t.servidor->received().size(), pedidos);
  // A pending note is saved as a whole sale (items, money rows, its issued-XML row) without the NFS-e number.
  EXPECT_EQ(t.contar("SELECT COUNT(*) FROM xml_emitidos WHERE chaveacesso = ''"), pendente ? 1 : 0);
  // The same count without a condition: together with the line above it shows that the one row
  // present is the one lacking the NFS-e number.
  EXPECT_EQ(t.contar("SELECT COUNT(*) FROM xml_emitidos"), pendente ? 1 : 0);
  EXPECT_EQ(t.contar("SELECT COUNT(*) FROM IteLcto"), pendente ? 1 : 0);
  EXPECT_EQ(t.contar("SELECT COUNT(*) FROM Caixa WHERE vlValor = 150"), pendente ? 1 : 0);
  EXPECT_EQ(t.lanctos(), pendente ? 1 : 0);
  // The column holds the last number used, not the next one: after note 00001 it is 1, and an
  // undone note brings it back to 0.
  EXPECT_EQ(t.proximoRps(), pendente ? 1 : 0);
  EXPECT_EQ(t.estado.emissao.notaPendente, pendente);
  EXPECT_EQ(!t.arquivo("Nota Fiscal de Servico/Pendente/%2.xml").isEmpty(), pendente);
}

// The issued note as the issued-NFS-e list reads it from the stored answer, then cancelled once at the
// municipality through the stand-in, the request held to the ABRASF 1 schema by the double.
TEST_P(NFSeProprioMunicipio, IssuedNoteIsListedAndCancelledOnceAtTheMunicipality) {
  // The note is first issued in full, as the list reads the answer saved by phase 2.
  ASSERT_TRUE(emitir()) << janela.erros.join(u'\n').toStdString();
  const auto nota = prefeitura->rps().first();
  const QDate dia = conn().query("SELECT dtemissao FROM xml_emitidos").scalar().toDate();
  const auto registros = Vnd_NFSeEmitidas(conn(), dia, nota.numeroNfse, QString());
  ASSERT_EQ(registros.size(), 1u);
  EXPECT_EQ(registros[0].lancamento, QStringLiteral("00001"));
  // The same query one month earlier finds nothing, which shows that the date restricts the list.
  EXPECT_TRUE(Vnd_NFSeEmitidas(conn(), dia.addMonths(-1), QString(), QString()).empty());
  const LinhaNFSeEmitida l = lerNFSeEmitida(registros[0].arquivo, LeitorNFSe::ListaAbrasf1);
  EXPECT_EQ(l.numeros(), QStringLiteral("00001  /  ") + nota.numeroNfse);
  EXPECT_EQ(l.codigoVerificacao, nota.codigoVerificacao);
  EXPECT_EQ(l.valor, QStringLiteral("150,00"));
  EXPECT_FALSE(l.tomador.isEmpty());
  // The configuration comes from the sale just run, so the cancellation uses the same certificate,
  // environment and issuer as the sending.
  const ConfiguracaoServico c = venda->ambienteNFs(nullptr).cfg;
  const auto util = nfseutil::CoUtil::Create();
  QString msg, alerta, resposta;
  EXPECT_EQ(util->CancelaNfse(c.cdMunicipioDoEmitente, c.certificadoDigital, c.vAmbienteNFs, QStringLiteral("1"), c.cnpjEmitente,
                              c.imEmitente, nota.numeroNfse, c.proxyHost, c.proxyUsuario, c.proxySenha, msg, alerta, resposta),
            5000)
      << msg.toStdString();
  EXPECT_TRUE(alerta.isEmpty());
  EXPECT_TRUE(resposta.contains(QStringLiteral("<DataHoraCancelamento>")));
  EXPECT_TRUE(prefeitura->erros().isEmpty()) << prefeitura->erros().join(u'\n').toStdString();
  EXPECT_TRUE(prefeitura->rps().first().cancelada);
  // The same request again: the double remembers the cancellation and refuses, so the result
  // changes from 5000 to 5001 and the reason is in msg.
  EXPECT_EQ(util->CancelaNfse(c.cdMunicipioDoEmitente, c.certificadoDigital, c.vAmbienteNFs, QStringLiteral("1"), c.cnpjEmitente,
                              c.imEmitente, nota.numeroNfse, c.proxyHost, c.proxyUsuario, c.proxySenha, msg, alerta, resposta),
            5001);
  EXPECT_TRUE(msg.contains(QStringLiteral("NFS-e já cancelada."))) << msg.toStdString();
}

// No certificate has this name, so the work stops before the first step is marked and before a
// request leaves. The number can therefore be given back.
TEST_P(NFSeProprioMunicipio, SigningRefusedIsUndone) {
  cfg.certificadoDigital = QStringLiteral("CERTIFICADO DE OUTRA EMPRESA");
  conferirFalha(false, QStringLiteral("Processo interrompido"), QStringLiteral("5301 - Certificado digital não encontrado"), 0);
  EXPECT_TRUE(janela.etapas.isEmpty());
}

// An empty PIS field makes the XML invalid. The signature step is marked and the validation step
// is not, which shows that signing comes first and that the schema is checked before anything is
// sent.
TEST_P(NFSeProprioMunicipio, SchemaErrorIsUndone) {
  campos[QStringLiteral("EdtvlPIS")] = QString();
  conferirFalha(false, QStringLiteral("Processo interrompido"), QStringLiteral("5502 - XML com erros de esquema"), 0);
  EXPECT_EQ(janela.etapas, QSet<EtapaEmissao>{EtapaEmissao::Assinatura});
}

// Words in place of an amount fail while the RPS is being written, earlier than the failures
// conferirFalha describes. The result is checked directly: one validation error, no request, no
// header and the counter still at 0.
TEST_P(NFSeProprioMunicipio, RpsThatCannotBeWrittenSendsNothing) {
  campos[QStringLiteral("EdtSubTotal")] = QStringLiteral("cento e cinquenta");
  semMensagens.expectMessage(Button::Ok).text(QStringLiteral("Erro ao criar o xml. Método: notaServicoFlexDocs"));
  EXPECT_FALSE(emitir());
  EXPECT_EQ(estado.emissao.totalErrosValidacao, 1);
  EXPECT_EQ(servidor->received().size(), 0);
  EXPECT_EQ(lanctos(), 0);
  EXPECT_EQ(proximoRps(), 0);
}

// The municipality took the batch and returned a protocol along with an error text. One request is
// enough to make the note pending, and the protocol is kept in the text file so that the note can
// be asked about later.
TEST_P(NFSeProprioMunicipio, ReceivedWithAnErrorTextFailsAtSendingAndIsKept) {
  prefeitura->avisar({{QStringLiteral("A1"), QStringLiteral("Inscrição municipal divergente"), QString()}});
  conferirFalha(true, QStringLiteral("Processo interrompido"), QStringLiteral("Inscrição municipal divergente"), 1);
  EXPECT_FALSE(janela.etapas.contains(EtapaEmissao::Transmissao));
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/Pendente/%2.txt").contains(QStringLiteral("Protocolo=PROT")));
}

// Makes the double give a fixed situation for the batch. Two requests are expected, the batch and
// the question about its situation, and the empty list of waits shows that polling never began.
void NFSeProprioMunicipio::situacaoEncerra(const QString& situacao) {
  NFSeProprioMunicipio& t = *this;
  t.prefeitura->setSituacao(situacao);
  conferirFalha(true, QStringLiteral("Processo finalizado"), QStringLiteral("Situação do lote: ") + situacao, 2);
  EXPECT_TRUE(t.esperas.empty());
}

TEST_P(NFSeProprioMunicipio, SituationThreeEndsWithoutPollingAndIsKept) { situacaoEncerra(QStringLiteral("3")); }

TEST_P(NFSeProprioMunicipio, SituationOneEndsWithoutPollingAndIsKept) { situacaoEncerra(QStringLiteral("1")); }

// The double would answer still processing 1000 times, well past the limit of 60. The 62 requests
// are the batch, the situation and 60 polls, and one wait is recorded for each poll.
TEST_P(NFSeProprioMunicipio, SixtyPollsWithoutTheNFSeKeepTheNotePending) {
  prefeitura->setConsultasEmProcessamento(1000);
  // This message appears before the one about the pending note, which conferirFalha registers when
  // it is called.
  semMensagens.expectMessage(Button::Ok)
      .text(QStringLiteral("Após 60 tentativas, o servidor do município não confirmou o processamento dessa NFS-e."))
      .caption(QStringLiteral("Aviso"));
  conferirFalha(true, QStringLiteral("Processo finalizado"), QStringLiteral("ainda não foi processado"), 62);
  EXPECT_EQ(esperas.size(), 60u);
}

// The next service note's consultation settles a pending one: still processing keeps it, the issued
// NFS-e completes its header and issued-XML row.
TEST_P(NFSeProprioMunicipio, PendingNoteIsCompletedOnceTheMunicipalityIssuesIt) {
  prefeitura->setConsultasEmProcessamento(1000);
  semMensagens.expectMessage(Button::Ok).textContains(QStringLiteral("Após 60 tentativas"));
  conferirFalha(true, QStringLiteral("Processo finalizado"), QStringLiteral("ainda não foi processado"), 62);
  const ConfiguracaoServico cfgServico = venda->ambienteNFs(nullptr).cfg;
  // One consultation sends one request for the pending note, so the count goes from 62 to 63. The
  // note is still in processing and stays in the list.
  ResultadoPendentesNFSe r = ConsultaPendentesNFSe(conn(), pasta.path(), cfgServico).consultar();
  EXPECT_EQ(r.pendentes, QStringList{QStringLiteral("00001")});
  EXPECT_EQ(servidor->received().size(), 63);
  // From here on the double answers with the issued NFS-e.
  prefeitura->setConsultasEmProcessamento(0);
  semMensagens.expectMessage(Button::Ok).textContains(QStringLiteral("foi emitida pelo município")).caption(QStringLiteral("Informação"));
  venda->consultarPendentes();  // as the next service note's confirmation runs it
  semMensagens.verify();
  ASSERT_EQ(prefeitura->rps().size(), 1);
  const auto nota = prefeitura->rps().first();
  EXPECT_EQ(conn().query("SELECT NRPROTOCOLO FROM Lancto WHERE dsLancamento = '00001'").scalar().toString(), nota.codigoVerificacao);
  EXPECT_EQ(conn().query("SELECT chaveacesso FROM xml_emitidos WHERE dsLancamento = '00001'").scalar().toString(), nota.numeroNfse);
  // Still one row, so the row saved with the pending sale was completed and no second one was
  // inserted.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto"), 1);
  EXPECT_TRUE(conn().query("SELECT arquivo FROM xml_emitidos").scalar().toString().contains(QStringLiteral("<CodigoVerificacao>")));
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/RespostaWS/%1/%2.xml").contains(nota.numeroNfse));
  // The text file with the protocol marks the note as pending, so it goes once the note is
  // settled. The counter stays at 1, since number 00001 now belongs to an issued note.
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/Pendente/%2.txt").isEmpty());
  EXPECT_EQ(proximoRps(), 1);
  // A further consultation finds nothing pending, so the same note is not reported twice.
  r = ConsultaPendentesNFSe(conn(), pasta.path(), cfgServico).consultar();
  EXPECT_TRUE(r.emitidas.isEmpty() && r.pendentes.isEmpty());
}

// A batch the municipality processed with errors will never be issued: the sale saved in full keeps
// its rows, a lone header (its phase 2 had failed) goes; the number stays spent either way.
void NFSeProprioMunicipio::recusarPendente(bool vendaGravada) {
  // Situation 3 first leaves a pending note behind. The refusal is then found by the consultation
  // below, not by the sending.
  situacaoEncerra(QStringLiteral("3"));
  ASSERT_TRUE(arquivo("Nota Fiscal de Servico/Pendente/%2.txt").contains(QStringLiteral("VendaGravada=S")));
  // Turns the full sale into a lone header: the item rows are deleted and the text file is written
  // again with the protocol and the batch but without the VendaGravada line. The protocol is the
  // double's own, so the consultation can still find the batch.
  if (!vendaGravada) {
    conn().query("DELETE FROM IteLcto").exec();
    QFile f(QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal de Servico/Pendente/00001.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("Protocolo=%1\r\nLote=1\r\n").arg(prefeitura->rps().first().protocolo).toUtf8());
  }
  // The message tells the two endings apart, as the user has to know whether the sale is still
  // recorded.
  semMensagens.expectMessage(Button::Ok)
      .textContains(QStringLiteral("não emitiu a NFS-e pendente do RPS número 00001"))
      .textContains(vendaGravada ? QStringLiteral("A venda continua gravada, sem NFS-e") : QStringLiteral("O lançamento foi excluído"));
  const ResultadoPendentesNFSe r = ConsultaPendentesNFSe(conn(), pasta.path(), venda->ambienteNFs(nullptr).cfg).consultar();
  semMensagens.verify();
  EXPECT_EQ(r.recusadas, QStringList{QStringLiteral("00001")});
  EXPECT_EQ(lanctos(), vendaGravada ? 1 : 0);
  // A sale that stays gets the same situation in its header and in its issued-XML row, and the
  // municipality's reason goes into the header's notes.
  if (vendaGravada) {
    EXPECT_EQ(contar("SELECT NRCOD_SIT FROM Lancto WHERE dsLancamento = '00001'"), 4);
    EXPECT_TRUE(conn().query("SELECT DSOBS FROM Lancto").scalar().toString().startsWith(QStringLiteral("NFS-e recusada pelo município: ")));
    EXPECT_EQ(contar("SELECT nrCod_Sit FROM xml_emitidos WHERE dsLancamento = '00001'"), 4);
  }
  // The money row is there in both cases: the preparation above deletes just the items, and the
  // refusal does not touch Caixa.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa"), 1);
  EXPECT_EQ(proximoRps(), 1);
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/Pendente/%2.xml").isEmpty());
}

TEST_P(NFSeProprioMunicipio, PendingSaleRefusedByTheMunicipalityKeepsItsRowsAndNumber) { recusarPendente(true); }

TEST_P(NFSeProprioMunicipio, PendingHeaderRefusedByTheMunicipalityIsRemovedKeepingItsNumber) { recusarPendente(false); }

TEST_P(NFSeProprioMunicipio, ConnectionRefusedOnSendingIsUndone) {
  QString fechado;
  {
    // A second server is started just to obtain a port and is destroyed at the end of the block.
    // Nothing listens there any more, so the connection is refused.
    HttpsTestServer outro(HttpsTestServer::Options{pkiServico().servidor.certPem, pkiServico().servidor.keyPem, pkiServico().pki.caPem(), true});
    fechado = outro.url();
  }
  // The temporary QSettings is destroyed at the end of the statement, which writes the new address
  // to the file before the note is sent.
  QSettings(ConfiguracaoNFSeUtil::instancia().arquivoEnderecos, QSettings::IniFormat).setValue(QStringLiteral("1100205/Homologacao"), fechado);
  conferirFalha(false, QStringLiteral("Processo interrompido"), QStringLiteral("5006 - Falha na transmissão"), 0);
}

// A sending that timed out brings no protocol: the pending note is asked for by its RPS, kept while the
// municipality does not know it and completed once it lists the NFS-e.
TEST_P(NFSeProprioMunicipio, TimeOutAfterSendingIsSettledByItsRps) {
  // The double handles the batch but answers after five times the client's limit. The municipality
  // therefore has the RPS while the sender gets 5014, which counts as uncertain, so the note must
  // be kept.
  ConfiguracaoNFSeUtil::instancia().tempoLimiteMs = kTempoCurto;
  prefeitura->falhar(PrefeituraSimulada::Falha::DemoraDepois, kTempoCurto * 5);
  conferirFalha(true, QStringLiteral("Processo interrompido"), QStringLiteral("5014 - Falha na transmissão"), 1);
  // The protocol would have come in the answer that was lost, so the line is there with nothing
  // after the equals sign.
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/Pendente/%2.txt").contains(QStringLiteral("Protocolo=\r\n")));
  // The normal time limit returns before the consultation, which would otherwise run under the
  // short one.
  ConfiguracaoNFSeUtil::instancia().tempoLimiteMs = kTempoResposta;
  prefeitura->setSituacao(QStringLiteral("2"));
  ResultadoPendentesNFSe r = ConsultaPendentesNFSe(conn(), pasta.path(), venda->ambienteNFs(nullptr).cfg).consultar();
  EXPECT_EQ(r.pendentes, QStringList{QStringLiteral("00001")});
  // With no protocol the question is put by RPS number, series and the issuer's CNPJ in digits
  // alone.
  const QString pedido = prefeitura->corpos(QStringLiteral("ConsultarNfseRpsEnvio")).value(0);
  EXPECT_TRUE(pedido.contains(QStringLiteral("<Numero>00001</Numero><Serie>")) && pedido.contains(QStringLiteral("<Cnpj>11222333000181</Cnpj>")))
      << pedido.toStdString();
  EXPECT_TRUE(prefeitura->erros().isEmpty()) << prefeitura->erros().join(u'\n').toStdString();
  // An empty situation lifts the fixed one set above, and the double then lists the NFS-e.
  prefeitura->setSituacao(QString());
  semMensagens.expectMessage(Button::Ok).textContains(QStringLiteral("foi emitida pelo município"));
  r = ConsultaPendentesNFSe(conn(), pasta.path(), venda->ambienteNFs(nullptr).cfg).consultar();
  semMensagens.verify();
  EXPECT_EQ(r.emitidas, QStringList{QStringLiteral("00001")});
  // Three requests in all: the batch that timed out and two consultations. The batch was not sent
  // a second time, which could have issued the service twice.
  EXPECT_EQ(servidor->received().size(), 3);
  EXPECT_EQ(conn().query("SELECT chaveacesso FROM xml_emitidos").scalar().toString(), prefeitura->rps().first().numeroNfse);
  EXPECT_EQ(lanctos(), 1);
}

// The tests above are parameterized and do not run without an instantiation; this one names the
// fixture for both databases.
QUELVAR_BOTH_DATABASES(NFSeProprioMunicipio);

}  // namespace servicoteste
