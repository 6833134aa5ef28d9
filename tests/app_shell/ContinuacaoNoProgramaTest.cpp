// What the running program hands the continue command: the sale on screen, the current payment and
// the login's settings read into its situation; and the e-mail settings with their secret kept
// encrypted.
#include "app/program/ContinuacaoNoPrograma.h"
#include "app/program/ComprovantesTEFNoPrograma.h"
#include "app/program/DanfeNoPrograma.h"
#include "app/program/EmailNoPrograma.h"
#include "app/program/ReciboRPSNoPrograma.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/data/ChaveInstalacao.h"
#include "app/login/ServicosLoginIndisponiveis.h"
#include "app/login/principal/ComponentesFiscaisLogin.h"
#include "documents/issued/TFrmConsultaNFe.h"
#include "domain/schema/Migracoes.h"
#include "platform/db/Connection.h"
#include "platform/db/Migration.h"
#include "testsupport/ServidorSmtp.h"
#include "platform_ui/TestApp.h"
#include "emission/sending/TFrmAguardaNFe.h"
#include "app/login/ConfiguracaoPrincipal.h"
#include "domain/model/DocumentosVenda.h"
#include "domain/model/ItemNF.h"
#include "emission/reports/ImprimirDanfeDoXML.h"
#include "layouts/NotasDeTeste.h"
#include "emission/followup/ContinuacaoEmissao.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/VisualizadorComprovante.h"
#include "payment/model/Pagamento.h"
#include "payment/model/PagamentoAtual.h"
#include "platform/core/ArquivoIni.h"
#include "platform/crypto/SecretCipher.h"
#include "sale/state/ConfiguracaoInstalacao.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// A sale that counts as issued: notaAutorizada is set, the customer has code 12, the note totals
// 150 and the destination ICMS is 3.5. The tests start from a fresh copy and add only what their
// own case needs. The seller code V7 is not a number, which the customer return check relies on.
EstadoPrincipal vendaAutorizada() {
  EstadoPrincipal e;
  e.numeroDaNota = QStringLiteral("0000123");
  e.emissao.notaAutorizada = true;
  e.dest = std::make_unique<TDestinatario2G>();
  e.dest->_CODIGO = QStringLiteral("12");
  e.dest->_codigoVendedor = QStringLiteral("V7");
  e.dest->_xNome = QStringLiteral("MARIA");
  e.totaisNF = std::make_unique<TImpostosNF>();
  e.totaisNF->_vTotalNF = Currency::fromInt(150);
  e.totaisNF->_vICMSUFDest_Opc = Currency::fromDouble(3.5);
  return e;
}

// Walks one sale through the cases by changing one thing at a time on the same e and cfg. The
// DANFE form and the pending flag are put back before the next block, so a case added in between
// has to restore what it changes too. The payment is null throughout, hence temPagamento false.
TEST(ContinuacaoNoPrograma, SituacaoDaVendaNaTela) {
  EstadoPrincipal e = vendaAutorizada();
  TConfiguracaoPrincipal cfg;
  cfg.imprimirPromissoria = QStringLiteral("S");
  SituacaoContinuacao s = situacaoDaVenda(e, nullptr, &cfg, true, false, false);
  EXPECT_TRUE(s.emissaoConcluida);
  EXPECT_FALSE(s.temPagamento);
  EXPECT_EQ(s.vICMSUFDest, Currency::fromDouble(3.5));
  EXPECT_EQ(s.imprimirPromissoria, QStringLiteral("S"));
  EXPECT_FALSE(s.perguntarDevolucao);
  EXPECT_FALSE(s.impressoraRecibos);
  // The printer model in the login's settings is what turns impressoraRecibos on; with the field
  // at its default the same call gave false.
  cfg.modeloImpressora = QStringLiteral("ELGINI9");
  EXPECT_TRUE(situacaoDaVenda(e, nullptr, &cfg, true, false, false).impressoraRecibos);

  // The program's own DANFE is portrait: another station form goes through the NF-e component.
  EXPECT_FALSE(s.danfeSemLinhas);
  for (TpcnTipoImpressao t : {TpcnTipoImpressao::tiPaisagem, TpcnTipoImpressao::tiSimplificado}) {
    cfg.tipoDANFE = t;
    EXPECT_TRUE(situacaoDaVenda(e, nullptr, &cfg, true, false, false).danfeSemLinhas);
  }
  cfg.tipoDANFE = TpcnTipoImpressao::tiRetrato;

  // A pending note is saved but not answered: no DANFE.
  e.emissao.notaPendente = true;
  // notaAutorizada is still true here, so the pending flag alone has to be enough to make the
  // emission count as not concluded.
  EXPECT_FALSE(situacaoDaVenda(e, nullptr, &cfg, true, false, false).emissaoConcluida);
  e.emissao.notaPendente = false;

  // The customer return on the NF-e tab, with a referenced note that generates credit.
  e.cabecalho.natureza = 1;
  e.cabecalho.emissao = QDate(2026, 12, 17);
  // The list starts unset and must be created before a note can go in. Its single reference,
  // flagged _gerarCredito, is what makes gerarCredito true below.
  e.listas.listaDeReferenciamento = std::make_unique<Lista<TNotaReferenciada>>();
  e.listas.listaDeReferenciamento->push_back(std::make_unique<TNotaReferenciada>());
  e.listas.listaDeReferenciamento->front()->_gerarCredito = true;
  s = situacaoDaVenda(e, nullptr, &cfg, true, false, false);
  // The return record is filled from the sale: the text code "12" becomes the number 12, the total
  // is _vTotalNF and the date is the header's issue date.
  EXPECT_TRUE(s.perguntarDevolucao);
  EXPECT_EQ(s.devolucao.codigoCliente, 12);
  EXPECT_EQ(s.devolucao.codigoVendedor, 0);  // not a number
  EXPECT_TRUE(s.devolucao.gerarCredito);
  EXPECT_EQ(s.devolucao.total, Currency::fromInt(150));
  EXPECT_EQ(s.devolucao.data, QDate(2026, 12, 17));
  // The list now exists but is empty, which must give no credit rather than a read of a first
  // element.
  e.listas.listaDeReferenciamento->clear();
  EXPECT_FALSE(situacaoDaVenda(e, nullptr, &cfg, true, false, false).devolucao.gerarCredito);
}

// Cash 10, card 40 and instalments 100 add up to the note's 150. The configuration is null here,
// so the situation must also be readable without a login.
TEST(ContinuacaoNoPrograma, PagamentoDaVenda) {
  const EstadoPrincipal e = vendaAutorizada();
  TPagamentoComposto p(nullptr);
  p.dinheiro.valor = Currency::fromInt(10);
  p.dinheiro.numeroRecibo = QStringLiteral("77");
  p.cartao.valor = Currency::fromInt(40);
  p.crediario.valor = Currency::fromInt(100);
  p.crediario.descricaoTipoCobranca = QStringLiteral("Boleto");
  p.crediario.numeroParcelas = 2;
  // Three entries stand against a numeroParcelas of 2, so the last due date has to be picked by
  // the count (the second entry, 16 February) and not by the end of the list, whose zero entry
  // falls on 16 March.
  p.crediario.parcelas = {{Currency::fromInt(50), {}, QDate(2027, 1, 16), {}},
                          {Currency::fromInt(50), {}, QDate(2027, 2, 16), {}},
                          {Currency::fromInt(0), {}, QDate(2027, 3, 16), {}}};
  p.imprimirRecibo = true;
  const SituacaoContinuacao s = situacaoDaVenda(e, &p, nullptr, true, false, true);
  EXPECT_TRUE(s.temPagamento);
  EXPECT_TRUE(s.abaNFC);
  EXPECT_EQ(s.cartao, Currency::fromInt(40));
  EXPECT_EQ(s.primeiroVencimento, QDate(2027, 1, 16));
  EXPECT_EQ(s.ultimoVencimento, QDate(2027, 2, 16));  // the instalment of number numeroParcelas
  // The receipt takes its number from the cash part of the payment, and here the customer code
  // stays text, unlike the number in the return record.
  EXPECT_EQ(s.recibo.numeroRecibo, QStringLiteral("77"));
  EXPECT_EQ(s.recibo.codigoCliente, QStringLiteral("12"));
  // Whether the charge is by boleto is judged from the description text that the situation carries
  // over from the instalments.
  EXPECT_TRUE(cobrancaPorBoleto(s.descricaoTipoCobranca));
}

// Takes the place of the preview window: it keeps the receipt texts in the order they come, so the
// test can count them and compare their layout without anything opening.
class PreviaGravada : public IVisualizadorComprovante {
 public:
  void VisualizarComprovanteTEF(const QString& t) override { textos << t; }
  QStringList textos;
};

// The value is fixed at 10, so the four cards of the test add up to the 40 set as the payment's
// card total.
TCartao cartao(const QString& rede, const QString& id, const QString& arquivo, bool confirmado) {
  TCartao c;
  c.nomeRede = rede;
  c.identificacao = id;
  c.nomeArquivoRetorno = arquivo;
  c.confirmado = confirmado;
  c.valor = Currency::fromInt(10);
  return c;
}

// A POS card has no receipt; a TEF card the module did not confirm is undone and prints none; the
// Banese module confirms its own. Without a receipt printer each receipt is previewed in the login's copies.
TEST(ContinuacaoNoPrograma, ComprovantesTEFDosCartoesDaVenda) {
  QTemporaryDir d;
  // Writes a TEF answer file with one receipt line under 029-001 and returns its path, by which
  // the card is recognised later. It checks with EXPECT because ASSERT can only be used in a
  // function that returns void.
  auto resposta = [&](const QString& nome, const QString& texto) {
    const QString f = QDir(d.path()).filePath(nome);
    QFile a(f);
    EXPECT_TRUE(a.open(QIODevice::WriteOnly));
    a.write(QStringLiteral("000-000 = CRT\r\n029-001 = \"%1\"\r\n").arg(texto).toLatin1());
    return f;
  };
  const QString a = resposta(QStringLiteral("A.001"), QStringLiteral("CARTAO CONFIRMADO")),
                b = resposta(QStringLiteral("B.001"), QStringLiteral("CARTAO DESFEITO")),
                c = resposta(QStringLiteral("C.001"), QStringLiteral("CARTAO BANESE"));
  // This is the program-wide current payment, which the printing call finds by itself without
  // being given it. The reference p must not be used after liberarPagamentoAtual.
  TPagamentoComposto& p = novoPagamentoAtual(nullptr);
  p.cartao.cartoes = {cartao({}, {}, {}, false), cartao(QStringLiteral("CIELO"), QStringLiteral("57"), a, true),
                      cartao(QStringLiteral("REDECARD"), QStringLiteral("58"), b, false),
                      cartao(QStringLiteral("BANESECARD"), QStringLiteral("59"), c, false)};
  p.cartao.valor = Currency::fromInt(40);
  QStringList arquivos;
  // One entry comes back per card, in card order, with the path blanked where nothing is to be
  // printed. The unconfirmed second TEF card loses its file B, while the last one keeps C although
  // its confirmado is also false.
  for (const CartaoComprovante& x : cartoesDoComprovante(p)) arquivos << x.arquivo;
  EXPECT_EQ(arquivos, (QStringList{QString(), a, QString(), c}));

  EstacaoImpressao estacao;
  // An empty receipt configuration names no printer, which is what sends the receipts to the
  // preview.
  estacao.definirConfiguracao([] { return ConfiguracaoRecibos{}; });
  PreviaGravada previa;
  TConfiguracaoPrincipal cfg;
  cfg.numeroDeViasTEF = 2;
  QList<int> esperas;
  // Login, note number and wait are passed as callables. The wait only records the milliseconds
  // asked for, so the test does not sleep and can check the pause afterwards.
  const OrigemComprovantesTEF o{&estacao, &previa, [&cfg] { return &cfg; }, [] { return QStringLiteral("000045"); }, {},
                                [&esperas](int ms) { esperas << ms; }};
  EXPECT_EQ(ambienteComprovanteTEF(o, p).numeroDaNota, QStringLiteral("000045"));
  EXPECT_EQ(ambienteComprovanteTEF(o, p).valorCartao, QStringLiteral("40,00"));
  imprimirComprovantesTEFDaVenda(o, false);
  // Released before the assertions: a failing ASSERT leaves the test at once and would otherwise
  // hand this payment on to the next test.
  liberarPagamentoAtual();
  ASSERT_EQ(previa.textos.size(), 2);
  // Receipt lines are 48 columns wide and joined without line breaks, so the 17 characters of the
  // text get 31 blanks. Two copies with four blank lines between them make 6 x 48 = 288 characters
  // in one preview.
  const QString linha = QStringLiteral("CARTAO CONFIRMADO").leftJustified(48), branca(48, QLatin1Char(' '));
  EXPECT_EQ(previa.textos.at(0), linha + branca + branca + branca + branca + linha);  // two copies
  EXPECT_TRUE(previa.textos.at(1).startsWith(QStringLiteral("CARTAO BANESE")));
  EXPECT_EQ(esperas, QList<int>{500});  // before the last receipt
  imprimirComprovantesTEFDaVenda(o, false);  // no payment: nothing
  EXPECT_EQ(previa.textos.size(), 2);
}

// Reads the same settings twice. With the password in clear it comes back empty; encrypted with
// the installation's key it comes back as plain text. A missing port falls back to 587 and a
// missing user to the sender's address.
TEST(ContinuacaoNoPrograma, SenhaDoEmailSoCifrada) {
  QTemporaryDir d;
  const QString pasta = d.path();
  ArquivoIni ini(ConfiguracaoInstalacao(pasta).arquivo());
  ini.gravarTexto(QStringLiteral("Email"), QStringLiteral("Host"), QStringLiteral("smtp.loja.test"));
  ini.gravarTexto(QStringLiteral("Email"), QStringLiteral("Remetente"), QStringLiteral("nfe@loja.test"));
  ini.gravarTexto(QStringLiteral("Email"), QStringLiteral("Senha"), QStringLiteral("em-claro"));
  ConfiguracaoEmail c = lerConfiguracaoEmail(pasta);
  EXPECT_EQ(c.relay.porta, 587);
  EXPECT_EQ(c.relay.usuario, QStringLiteral("nfe@loja.test"));
  EXPECT_TRUE(c.relay.senha.isEmpty());
  // The key belongs to this folder, so the cipher must be made from the key read here; the value
  // is then written through a newly opened ArquivoIni.
  const quelvar::crypto::SecretCipher cifra(ChaveInstalacao::ler(pasta).toUtf8());
  ArquivoIni(ConfiguracaoInstalacao(pasta).arquivo()).gravarTexto(QStringLiteral("Email"), QStringLiteral("Senha"), cifra.encrypt("segredo"));
  c = lerConfiguracaoEmail(pasta);
  EXPECT_EQ(c.relay.senha, QStringLiteral("segredo"));
  EXPECT_TRUE(c.textoFabricante.startsWith(QStringLiteral("E-mail enviado automaticamente pelo Sistema")));
}

// The accountant's download link goes over https; plain http only when the installation writes it so.
TEST(ContinuacaoNoPrograma, LinkDoContadorEmHttps) {
  QTemporaryDir d;
  const QString pasta = d.path();
  EXPECT_EQ(lerConfiguracaoEmail(pasta).enderecoDownloadXml, QStringLiteral("https://www.vandrel.com.br/Arquivos/XML/"));
  ArquivoIni ini(ConfiguracaoInstalacao(pasta).arquivo());
  ini.gravarTexto(QStringLiteral("Email"), QStringLiteral("HostDownload"), QStringLiteral("arquivos.loja.test"));
  // A bare host name gets both the https scheme in front and the fixed path behind it.
  EXPECT_EQ(lerConfiguracaoEmail(pasta).enderecoDownloadXml, QStringLiteral("https://arquivos.loja.test/Arquivos/XML/"));
  ini.gravarTexto(QStringLiteral("Email"), QStringLiteral("HostDownload"), QStringLiteral("http://intranet.loja.test"));
  // A value that brings its own scheme keeps it and only gains the path.
  EXPECT_EQ(lerConfiguracaoEmail(pasta).enderecoDownloadXml, QStringLiteral("http://intranet.loja.test/Arquivos/XML/"));
}

}  // namespace

namespace {

using quelvar::testsupport::ServidorSmtp;

// All that enviaEmailFx reads for one send: a program folder whose settings point at the given
// test server, an authorized sale with its XML on disk, and the login's configuration. The server
// must already be listening when this is built, because its port is copied into the settings. A
// test then changes single fields to reach its case.
struct EnvioNoPrograma {
  QTemporaryDir pasta;
  EstadoPrincipal e = vendaAutorizada();
  TConfiguracaoPrincipal cfg;
  explicit EnvioNoPrograma(const ServidorSmtp& s) {
    // The installation key first: it is written into the same file.
    const quelvar::crypto::SecretCipher cifra(ChaveInstalacao::ler(pasta.path()).toUtf8());
    ArquivoIni ini(ConfiguracaoInstalacao(pasta.path()).arquivo());
    const QString sec = QStringLiteral("Email");
    ini.gravarTexto(sec, QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    ini.gravarTexto(sec, QStringLiteral("Porta"), QString::number(s.porta));
    ini.gravarTexto(sec, QStringLiteral("Remetente"), QStringLiteral("nfe@loja.test"));
    ini.gravarTexto(sec, QStringLiteral("Usuario"), QStringLiteral("quelvar"));
    ini.gravarTexto(sec, QStringLiteral("Senha"), cifra.encrypt("segredo"));
    // The settings name the test server's own CA file, so its certificate can be checked by the
    // client as a real one would be.
    ini.gravarTexto(sec, QStringLiteral("ArquivoCA"), s.ca);
    e.dest->_email = QStringLiteral("maria@cliente.test");
    e.emissao.chaveAcessoNF = QStringLiteral("13261211222333000181550010000001231000001234");
    e.emissao.protocoloNF = QStringLiteral("113260000012345");
    // The state carries only the path of the XML, so the file itself has to exist in the folder.
    e.emissao.caminhoXmlDistribuicao =
        quelvar::testsupport::TestPki::write(QDir(pasta.path()).filePath(QStringLiteral("0000123.xml")), "<nfeProc/>");
    // Environment 1 lets the message go out; the refusal test switches it to 2, homologation,
    // where nothing is sent.
    cfg.vAmbienteEmissao = 1;
    cfg.razaoSocialEmitente = QStringLiteral("LOJA EXEMPLO LTDA");
  }
};

// Counts the paint events of a widget.
class Pinturas : public QObject {
 public:
  // Qt removes the filter when this object is destroyed, so the counter may go away before the
  // window it watches.
  explicit Pinturas(QWidget& w) { w.installEventFilter(this); }
  int n = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++n;
    // Returning false passes the event on; returning true would swallow it and the window would no
    // longer paint.
    return false;
  }
};

// Proves that the window stays alive during the send by a handshake: the message arrives, a
// repaint is asked for, the paint is counted, and only then is the server's answer released. If
// enviaEmailFx blocked the event loop, neither the timer nor the paint would run and soltou would
// stay false.
TEST(enviaEmailFxNoPrograma, JanelaRespondeEnquantoEnviaEMarcaSoDepoisDeAceito) {
  testsupport::testApp();
  // The server holds its answer until the window, asked to repaint after the message arrived, has painted.
  ServidorSmtp s(ServidorSmtp::Resposta::Segurada);
  ASSERT_GT(s.porta, 0);
  EnvioNoPrograma p(s);
  TFrmAguardaNFe janela;
  janela.show();
  Pinturas pinturas(janela);
  // -1 means that the message has not arrived yet. Afterwards it holds the paint count at arrival,
  // so the paints made when the window was first shown do not count.
  int pinturasAoChegar = -1;
  bool soltou = false;
  QTimer pulso;
  QObject::connect(&pulso, &QTimer::timeout, [&] {
    EXPECT_EQ(janela.img6->isVisible() && janela.img6->text() == QStringLiteral("✔"), false);  // not before it is accepted
    if (soltou) return;
    if (pinturasAoChegar < 0) {
      if (s.recebida(0).isEmpty()) return;
      pinturasAoChegar = pinturas.n;
      // update() only queues a paint event; it is carried out when the event loop next runs, which
      // is the very thing being tested.
      janela.update();
    } else if (pinturas.n > pinturasAoChegar) {
      soltou = true;
      s.soltar();
    }
  });
  // The timer has to be running before the call, since enviaEmailFx does not return until the send
  // has ended and the release can only come from a tick handled inside it.
  pulso.start(20);
  enviaEmailFx(p.e, &p.cfg, p.pasta.path(), &janela);
  pulso.stop();
  EXPECT_TRUE(soltou);  // the window painted while the answer was awaited
  EXPECT_TRUE(janela.lblEmail->isVisible());
  EXPECT_EQ(janela.img6->text(), QStringLiteral("✔"));
  EXPECT_EQ(janela.lblInfo->text(), QStringLiteral("Processo finalizado."));
  EXPECT_EQ(s.recebida(0).value(QStringLiteral("subject")).toString(), QStringLiteral("Envio de XML NF-e"));
}

// Three sends that must deliver nothing, for three reasons: a recipient the server refuses, a
// password stored in clear, and the homologation environment. The first two throw, the last
// returns normally.
TEST(enviaEmailFxNoPrograma, RecusaDoServidorMostraAMarcaDeErroEOMemo) {
  testsupport::testApp();
  ServidorSmtp s;
  ASSERT_GT(s.porta, 0);
  EnvioNoPrograma p(s);
  p.e.dest->_email = QStringLiteral("ninguem@recusa.test");
  TFrmAguardaNFe janela;
  janela.show();
  // The failure is reported twice: thrown to the caller, and shown in the window through the
  // cross, the report label and the memo checked below.
  EXPECT_THROW(enviaEmailFx(p.e, &p.cfg, p.pasta.path(), &janela), std::runtime_error);
  EXPECT_EQ(janela.img6->text(), QStringLiteral("✖"));
  EXPECT_TRUE(janela.lblRelatorio->isVisible());
  EXPECT_EQ(janela.memoErro->toPlainText(), QStringLiteral("Falha no envio do email. Verifique se o email cadastrado existe"));
  EXPECT_TRUE(s.recebida(0).isEmpty());
  // A relay password stored in the clear is never used: said before anything is sent.
  ArquivoIni(ConfiguracaoInstalacao(p.pasta.path()).arquivo()).gravarTexto(QStringLiteral("Email"), QStringLiteral("Senha"), QStringLiteral("segredo"));
  // The recipient is an accepted one again, so this second failure can only come from the
  // password, which lerConfiguracaoEmail reads as empty when it is not encrypted.
  p.e.dest->_email = QStringLiteral("maria@cliente.test");
  EXPECT_THROW(enviaEmailFx(p.e, &p.cfg, p.pasta.path(), &janela), std::runtime_error);
  EXPECT_TRUE(s.recebida(0).isEmpty());
  // Homologation: nothing goes and the row stays hidden.
  p.cfg.vAmbienteEmissao = 2;
  // A new window, because the first still carries the marks of the failures. The password is still
  // in clear, yet this call does not throw, so the environment is decided before the password is
  // complained about.
  TFrmAguardaNFe outra;
  outra.show();
  enviaEmailFx(p.e, &p.cfg, p.pasta.path(), &outra);
  EXPECT_FALSE(outra.lblEmail->isVisible());
}

}  // namespace

namespace {

// The running program's own DANFE of the note on screen: the preview shown (and closed here), the
// page kept in the customer's folder and its path kept for the e-mail; the sale's own item gives
// the references the XML does not carry.
// Closes each modal window (the previews, a message) as it comes, keeping its title.
class FecharModais {
 public:
  // A modal window holds up the code under test but runs an event loop of its own, so the timer
  // still fires and can close it. The list is held by reference and must outlive this object; the
  // tests declare it first for that reason.
  explicit FecharModais(QStringList& titulos) {
    QObject::connect(&m_timer, &QTimer::timeout, [&titulos] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        titulos << w->windowTitle();
        w->close();
      }
    });
    m_timer.start(50);
  }
  // To be called once the windows under test are done, so that the timer leaves later ones alone.
  void parar() { m_timer.stop(); }

 private:
  QTimer m_timer;
};

TEST(ContinuacaoNoPrograma, DanfeProprioDaNotaNaTela) {
  testsupport::testApp();
  QTemporaryDir pasta;
  EstadoPrincipal e = vendaAutorizada();
  auto nota = notas::autorizada(2, 123);
  e.emissao.xmlAutorizadoNF = notas::nfeProc(*nota);
  for (int i = 1; i <= 2; ++i) {
    auto item = std::make_unique<TItemNF>();
    item->_numeroItem = i;
    // The bar codes differ in the last digit only, 7891234567891 and 7891234567892, so the
    // reference looked up for item 2 shows which sale item was matched.
    item->_codigoBarras = QStringLiteral("789123456789%1").arg(i);
    // vendaAutorizada leaves the item list unset; garantir returns a list that can be pushed to.
    TListasVenda::garantir(e.listas.listaDeItensNF).push_back(std::move(item));
  }
  TConfiguracaoPrincipal cfg;
  cfg.tipoCampoDanf = QStringLiteral("B");
  cfg.enderecoEmitente = QStringLiteral("RUA A");
  const ConfiguracaoDanfe c = configuracaoDanfe(e, cfg, pasta.path());
  EXPECT_EQ(c.referencias(2, notas::codigoItem(1), QString()).codigoBarras, QStringLiteral("7891234567892"));
  EXPECT_EQ(c.enderecoEmitente, QStringLiteral("RUA A"));
  QStringList previas;
  FecharModais fechar(previas);
  // This returns only after the preview has been closed, so FecharModais must already be running
  // or the test would hang.
  const QString pdf = imprimirDanfeDaNota(e, &cfg, pasta.path(), false);
  fechar.parar();
  EXPECT_EQ(previas, QStringList{QStringLiteral("Visualização DANF NF-e")});
  // The folder is the customer's code, 12, and the file name begins with the number of the note on
  // screen.
  EXPECT_EQ(pdf, QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/12/0000123-1-1.pdf")));
  EXPECT_TRUE(QFileInfo::exists(pdf));
  // Without the authorized XML there is nothing to draw, and the call must throw before it opens a
  // preview: the timer is stopped, so no one would close it.
  EstadoPrincipal semXml = vendaAutorizada();
  EXPECT_THROW(imprimirDanfeDaNota(semXml, &cfg, pasta.path(), false), std::runtime_error);
}

// The A4 DANFC-e through the component: its preview, and its PDF in the customer's folder only while
// the issued-note list is on screen.
TEST(ContinuacaoNoPrograma, DanfceA4PeloComponenteGuardaOPdfComAListaNaTela) {
  testsupport::testApp();
  QTemporaryDir pasta;
  db::Connection banco(QStringLiteral("Driver=SQLite;Database=") + pasta.filePath(QStringLiteral("q.db")));
  banco.open();
  // The issued-note list works on the database, so the domain tables are created first.
  db::MigrationRunner migracoes(banco);
  migracoes.add(esquema::migracoesDominio());
  migracoes.run();
  ServicosLoginIndisponiveis indisponiveis;
  ComponentesFiscaisLogin componentes{pasta.path(), indisponiveis};
  EstadoPrincipal e = vendaAutorizada();
  auto nota = notas::autorizada(2, 123);
  // Model 65 turns the note into an NFC-e, which also needs the QR code and the consultation
  // address set next.
  nota->Ide.modelo = 65;
  nota->infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + notas::chave(123) + "|2|2|1|ABC";
  nota->infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
  const QString xml = notas::nfeProc(*nota);
  const QDir reimpressao(QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/12")));
  // The round without the list has to come first: both share one folder, and a PDF left by the
  // other round would spoil the count of 0.
  for (const bool lista : {false, true}) {
    SCOPED_TRACE(lista ? "with the list" : "without the list");
    AmbienteConsultaNFe a;
    a.conexao = &banco;
    a.pastaPrograma = pasta.path();
    TFrmConsultaNFe janela(nullptr, a);
    // The window object exists in both rounds and only its being shown differs, so it is
    // visibility that decides whether the PDF is kept.
    if (lista) janela.show();
    QStringList previas;
    FecharModais fechar(previas);
    imprimirPeloComponente(&componentes, estacaoImpressao(), e, pasta.path(), xml, false, true);
    fechar.parar();
    // The preview appears in either case; only the kept file depends on the list.
    EXPECT_EQ(previas.size(), 1);
    const QStringList pdfs = reimpressao.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    EXPECT_EQ(pdfs.size(), lista ? 1 : 0) << pdfs.join(' ').toStdString();
  }
}

// The reprint of a listed NF-e through the component (the issued-note list's and the manifest's path)
// of a row that holds the SOAP request the note went in: the note is read from it, previewed, and its
// PDF carries its key. It was refused as "XML mal formado" (the piece read ran from the envelope's start).
TEST(ContinuacaoNoPrograma, DanfePeloComponenteDaMensagemSoapQueLevaANota) {
  testsupport::testApp();
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext";
  QTemporaryDir pasta;
  ServicosLoginIndisponiveis indisponiveis;
  ComponentesFiscaisLogin componentes{pasta.path(), indisponiveis};
  EstadoPrincipal e = vendaAutorizada();
  auto nota = notas::autorizada(2, 123);
  const QString proc = notas::nfeProc(*nota);
  // Cuts the bare note out of the nfeProc. The search is case-sensitive, so "<NFe" does not match
  // "<nfeProc", and the 6 added is the length of "</NFe>", which keeps the closing tag in the
  // piece.
  const qsizetype ini = proc.indexOf(QStringLiteral("<NFe"));
  const QString nfe = proc.mid(ini, proc.indexOf(QStringLiteral("</NFe>")) + 6 - ini);
  // The note sits three levels down in the request, inside enviNFe. The sale state has no
  // authorized XML of its own, so what is printed can only come from this text.
  const QString soap = QStringLiteral(
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
                           "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">"
                           "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote><indSinc>1</indSinc>") +
                       nfe + QStringLiteral("</enviNFe></nfeDadosMsg></soap12:Body></soap12:Envelope>");
  QStringList previas;
  FecharModais fechar(previas);
  ASSERT_NO_THROW(imprimirPeloComponente(&componentes, estacaoImpressao(), e, pasta.path(), soap, true, false));
  fechar.parar();
  EXPECT_EQ(previas.size(), 1);
  // This path is not returned by the call; the component keeps that of the PDF it made.
  const QString pdf = componentes.FxNFeDANFeRL.ArquivoPDF();
  ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
  QProcess p;
  // The final "-" makes pdftotext write to standard output, from where the text is read below.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(60000));
  QString chaveEmBlocos;
  // The ID is the letters NFe followed by the 44 digits of the key. The DANFE prints them as
  // eleven groups of four, so the loop adds a blank after each group but the last, which starts at
  // 40.
  const QString chave = nota->infNFe.ID.right(44);
  for (int i = 0; i < 44; i += 4) chaveEmBlocos += chave.mid(i, 4) + (i < 40 ? QStringLiteral(" ") : QString());
  const QString texto = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(texto.contains(chaveEmBlocos)) << chaveEmBlocos.toStdString() << "\n" << texto.toStdString();
}

// A service note just issued: the continue command prints its RPS from the sale state (the tab's
// boxes kept when the note went out, the municipality's number and code, the service items only),
// keeps its PDF named by the NFS-e number and previews it; without the login nothing is printed.
TEST(ContinuacaoNoPrograma, ImprimirReciboRPSDaNotaDeServicoNaTela) {
  testsupport::testApp();
  QTemporaryDir pasta;
  EstadoPrincipal e = vendaAutorizada();
  // For a service note these two fields hold the municipality's number and its verification code,
  // while numeroDaNota stays the sale's own.
  e.emissao.chaveAcessoNF = QStringLiteral("2026/0457");
  e.emissao.protocoloNF = QStringLiteral("AB12");
  e.emissao.dataServidorTexto = QStringLiteral("17/12/2026");
  e.dest->_CPF = QStringLiteral("12345678909");
  // The boxes are texts as typed on the tab: 1000 of services, then 110, 15 and 10 to take off,
  // which gives the net value 1000 - 110 - 15 - 10 = 865 expected below.
  e.caixasServico = {QStringLiteral("1.000,00"), QStringLiteral("110,00"), QStringLiteral("15,00"), QStringLiteral("10,00")};
  e.totaisNF->_vBcIssqnServicos = Currency::fromInt(1000);
  e.totaisNF->_vIssqnServicos = Currency::fromInt(50);
  // One service and one product of equal value, so a product let through would show in the size of
  // r.servicos.
  for (const bool produto : {false, true}) {
    auto item = std::make_unique<TItemNF>();
    item->_isProduto = produto;
    item->_descricao = produto ? QStringLiteral("ARROZ") : QStringLiteral("instalacao");
    item->_quantidade = 2;
    item->_precoReal = 500;
    item->_precoTotal = item->_PrecoRealTotal = Currency::fromInt(1000);
    item->_vAliq_ISSQN = 5;
    TListasVenda::garantir(e.listas.listaDeItensNF).push_back(std::move(item));
  }
  TConfiguracaoPrincipal cfg;
  cfg.cidadeEmitente = QStringLiteral("CUIABA,");
  cfg.vTipoEmpresa = QStringLiteral("S");
  cfg.CNPJ_Emitente = QStringLiteral("11222333000181");
  const EntradaReciboRPS r = entradaReciboRPS(e, cfg);
  EXPECT_EQ(r.numeroNFSe, QStringLiteral("2026/0457"));
  EXPECT_EQ(r.codigoVerificacao, QStringLiteral("AB12"));
  EXPECT_EQ(r.numeroDaNota, QStringLiteral("0000123"));
  ASSERT_EQ(r.servicos.size(), 1u);
  EXPECT_EQ(r.servicos.front().descricao, QStringLiteral("instalacao"));
  EXPECT_TRUE(r.simples);
  EXPECT_EQ(valorLiquidoRPS(r), Currency::fromInt(865));

  EstacaoImpressao estacao;
  estacao.definirConfiguracao([] { return ConfiguracaoRecibos{}; });  // no receipt printer: no question
  // The callback captures this pointer by reference, so setting it to null later logs the user out
  // for the c that already exists.
  const TConfiguracaoPrincipal* login = &cfg;
  ContinuacaoNoPrograma c(estacao, {[&login] { return login; }, {}, {}, [] { return true; }, [] { return false; }, pasta.path(), {}, nullptr, {}});
  QStringList previas;
  FecharModais fechar(previas);
  c.continuar(e);
  // The slash of 2026/0457 is dropped in the file name; kept, it would point to a subfolder.
  const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal de Servico/Reimpressão/20260457.pdf"));
  EXPECT_TRUE(QFileInfo::exists(pdf));
  EXPECT_EQ(previas, QStringList{QStringLiteral("Recibo Provisório de Serviços")});
  // Removed so that its absence after the second run proves that nothing was printed again.
  QFile::remove(pdf);
  login = nullptr;
  c.continuar(e);  // the failure's own message, closed by the timer
  fechar.parar();
  EXPECT_FALSE(QFileInfo::exists(pdf));
  // The first title is the RPS preview, the second the failure message of the run without a login.
  EXPECT_EQ(previas.size(), 2);
}

}  // namespace
