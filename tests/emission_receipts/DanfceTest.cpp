/*
 * Covers the DANFC-e from its single lines up to the bytes on the wire. The first tests call the
 * formatting functions directly; the later ones build a small sale, open a station on a loopback
 * printer, print, close, and decode what arrived. The steps that follow a print, such as card
 * receipts or email, go to a recorder, so their presence and order can be checked as well. Message
 * boxes are scripted in advance, and the clock is passed in where the time matters. The last test
 * sends one receipt over TCP, a pseudo terminal and a CUPS queue and compares the results.
 */
#include "emission/receipts/Danfce.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>

#include "ConfiguracaoDanfce.h"
#include "EstacaoDeTeste.h"
#include "emission/receipts/ImpressaoDanfce.h"
#include "emission/receipts/LinhaItemRecibo.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"
#include "testsupport/impressora/ServidorCups.h"

using namespace testsupport;
using ui::Button;

namespace {

Currency reais(double v) { return Currency::fromDouble(v); }

// One small sale: a long description, a service, discount and freight, 50,00 in cash for
// 42,30 of it, a debit and a credit card.
VendaDanfce vendaPequena() {
  VendaDanfce v;
  // The leading flag is true for goods and false for a service. INSTALACAO is the only service, so
  // it counts in the totals but must not be listed on the receipt.
  v.itens = {{true, "7", "ARROZ TIPO 1 5KG", "UN", 1, 27.9, reais(27.9)},
             {true, "123456", "FEIJAO CARIOCA TIPO 1 PACOTE DE UM QUILO SELECIONADO", "UN", 2, 8.5, reais(17)},
             {false, "99", "INSTALACAO", "UN", 1, 10, reais(10)},
             {true, "55", "QUEIJO", "KG", 0.5, 19.8, reais(9.9)}};
  v.vDesconto = reais(2.6);
  v.vFrete = reais(5);
  // The items add up to 64,80; less 2,60 discount and plus 5,00 freight gives 67,20.
  v.vTotalNF = reais(67.2);
  // Cash is kept net of change: 42,30 + 24,90 on cards pays the 67,20, and 42,30 + 7,70 gives back
  // the 50,00 handed over.
  v.pagamento.dinheiro = reais(42.3);
  v.pagamento.troco = reais(7.7);
  v.pagamento.cartao = reais(24.9);
  // The flag marks a debit card, so the 14,90 is credit.
  v.pagamento.cartoes = {{reais(10), true}, {reais(14.9), false}};
  v.dest = {"", "12345678909", "15", "MARIA DA SILVA", "", "", "", "", "", "", ""};
  v.emissao = {"1234", "1", "13261212345678000195650010000012341000012345", "113260000012345", "2026-12-17T08:30:05-04:00",
               false, 1, "http://www.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp",
               "https://sistemas.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp?p=13261212345678000195650010000012341000012345|2|1|1|ABCDEF"};
  v.rodape = "Func: 3-JOAO\n";
  return v;
}

ConfiguracaoRecibos configuracao(const QString& marca) { return configuracaoDanfce(marca); }

// Half an hour after the sale's authorisation time, which makes it visible which of the two a
// receipt used.
const QDateTime kAgora(QDate(2026, 12, 17), QTime(9, 1, 2));

TEST(linhaItemDanfce, cinquentaCaracteresPorMarca) {
  // 2 + 1 + 6 + 1 + desc + 1 + tail: a 50-character line.
  const ItemRecibo i{"1", QString(24, 'D'), "UN", "1", "10,00", "10,00"};  // tail "1UNx10,00 10,00" = 15
  struct Caso {
    const char* marca;
    int linhas;
  };
  // The same 50 characters fit on one line for two brands and break into two for the others.
  for (const Caso& c : {Caso{"EPSON", 1}, Caso{"BEMATECH", 1}, Caso{"DARUMA", 2}, Caso{"ELGINI9", 2}}) {
    const QString l = linhaItemDanfce(*regraItemDanfce(c.marca, false), 1, i);
    QString t = l;
    // Brands mark a line break either with a tag or with a newline; both become a newline here,
    // and the condensed-print tags go, so that only printed characters are counted.
    t.remove("<c>").remove("</c>").replace("<l></l>", "\n");
    const QStringList partes = t.split('\n', Qt::SkipEmptyParts);
    // Must stop the test on failure, since the second part is indexed below.
    ASSERT_EQ(partes.size(), c.linhas) << c.marca << " " << l.toStdString();
    if (c.linhas == 2) {
      // The wrapped line is filled so that the quantity and prices end at column 57.
      EXPECT_EQ(partes[1].size(), 57) << c.marca;
      EXPECT_TRUE(partes[1].endsWith("1UNx10,00 10,00"));
    }
  }
}

TEST(linhaItemDanfce, totalDeQuatroCaracteresGanhaDoisBrancos) {
  const RegraItemDanfce& r = *regraItemDanfce("EPSON", false);
  // A total of four characters gets two blanks besides the usual separator. In this sample both
  // tails are therefore 15 characters long, 1UNx9,90 with 9,90 and 1UNx19,90 with 19,90, and the
  // totals end in the same column.
  EXPECT_EQ(linhaItemDanfce(r, 3, {"7", "CAFE", "UN", "1", "9,90", "9,90"}),
            "<c>03 7      " + QString("CAFE").leftJustified(28) + " 1UNx9,90   9,90</c>\n");
  EXPECT_EQ(linhaItemDanfce(r, 3, {"7", "CAFE", "UN", "1", "19,90", "19,90"}),
            "<c>03 7      " + QString("CAFE").leftJustified(28) + " 1UNx19,90 19,90</c>\n");
}

TEST(linhaIdentificacaoConsumidor, agrupaCpfECnpj) {
  ConsumidorDanfce d;
  d.cpf = "12345678909";
  EXPECT_EQ(linhaIdentificacaoConsumidor(d), "CPF: 123.456.789-09");
  d.cnpj = "12345678000195";
  // The CPF is still set, so this also shows that the CNPJ wins when a consumer has both.
  EXPECT_EQ(linhaIdentificacaoConsumidor(d), "CNPJ: 12.345.678/0001-95");
  // A formatted CPF alone takes 14 characters, so a result this short cannot hold a document
  // number.
  EXPECT_LE(linhaIdentificacaoConsumidor({}).size(), 11);  // no document: no line
}

TEST(dataHoraDanfce, autorizacaoOuAgora) {
  EmissaoDanfce e;
  e.dataHoraAutorizacao = "2026-12-17T08:30:05-04:00";
  // The time is printed as written in the authorisation, with its -04:00 offset dropped and no
  // conversion to another zone.
  EXPECT_EQ(dataHoraDanfce(e, kAgora), "17-12-2026 08:30:05");
  e.offLine = true;
  // The authorisation time is still filled in; being off-line is enough to make the current time
  // win.
  EXPECT_EQ(dataHoraDanfce(e, kAgora), "17-12-2026 09:01:02");
  e = {};
  EXPECT_EQ(dataHoraDanfce(e, kAgora), "17-12-2026 09:01:02");
}

class DanfcePorMarca : public ::testing::TestWithParam<const char*> {};

struct Estacao : EstacaoDeTeste {
  explicit Estacao(const QString& marca) : EstacaoDeTeste(configuracao(marca)) {}
};

ImpressaoDanfce danfcePequeno() {
  ImpressaoDanfce d;
  d.venda = vendaPequena();
  return d;
}

// Stands in for the work that follows a DANFC-e and only notes which steps were called and in what
// order, so a test can also prove that a step was left out.
class PassosGravados : public PassosAposDanfce {
 public:
  void imprimeDanfeNFCeFX(bool a4) override { passos << (a4 ? "A4" : "FX"); }
  void imprimirComprovantesTEFVenda() override { passos << "TEF"; }
  void imprimirDuplicatasLancamento() override { passos << "DUPLICATAS"; }
  void enviarXmlNFCeEmail() override { passos << "EMAIL"; }
  QStringList passos;
};

TEST_P(DanfcePorMarca, impressoNaImpressoraComValoresNaColunaFinal) {
  Estacao s(GetParam());
  s.abrir();
  PassosGravados passos;
  ImpressaoDanfce d = danfcePequeno();
  // A result of 1 means the receipt went through; the failure tests below expect anything else.
  EXPECT_EQ(impressaoDanfNFCe(s.estacao, d, passos, [] { return kAgora; }), 1);
  s.fechar();
  // The sale has card payments and no email address, so the card receipts are the only step that
  // follows.
  EXPECT_EQ(passos.passos, QStringList{"TEF"});
  const Impressao r = s.impresso();
  EXPECT_TRUE(r.comandosDesconhecidos.isEmpty()) << r.comandosDesconhecidos.join('|').toStdString();
  const QStringList l = r.linhas();
  // DARUMA lines end one column earlier than those of the other brands.
  const int fim = QString(GetParam()) == "DARUMA" ? 47 : 48;
  const auto temLinha = [&](const QString& rotulo, const QString& valor) {
    // Rebuilds the full line and looks for an exact match, so a value one column off fails. For
    // TROCO at width 48 that is 9 characters of label, 35 blanks and 4 of value.
    return l.contains(rotulo + QString(fim - rotulo.size() - valor.size(), ' ') + valor);
  };
  EXPECT_TRUE(temLinha("Dinheiro R$", "50,00")) << l.join("|\n").toStdString();
  EXPECT_TRUE(temLinha("TROCO  R$", "7,70"));
  EXPECT_TRUE(temLinha("Cartao Debito  R$", "10,00"));
  EXPECT_TRUE(temLinha("Cartao Credito  R$", "14,90"));
  // The subtotal is taken before the discount but with freight and the service: 64,80 + 5,00 =
  // 69,80.
  EXPECT_TRUE(temLinha("Sub Total   R$", "69,80"));
  EXPECT_TRUE(temLinha("Desconto    R$", "2,60"));
  EXPECT_TRUE(temLinha("Frete R$", "5,00"));
  EXPECT_TRUE(temLinha("Valor a Pagar R$", "67,20"));
  EXPECT_TRUE(l.filter("INSTALACAO").isEmpty());
  // Three of the four items are counted, because the service is left out.
  EXPECT_FALSE(l.filter(QRegularExpression("Qtd\\. Total de Itens +003$")).isEmpty());
  EXPECT_FALSE(l.filter("1326 1212 3456 7800 0195 6500 1000 0012 3410 0001 2345").isEmpty());
  EXPECT_EQ(r.qrcodes(), QStringList{vendaPequena().emissao.qrCode});
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1);
  // Printing the receipt must not open the cash drawer, even though part of the sale was paid in
  // cash.
  EXPECT_EQ(r.contar(TipoEvento::Gaveta), 0);
}

// The homologation mark is a line of its own on every brand: the taxes' line does not run into it.
TEST_P(DanfcePorMarca, marcaDeHomologacaoNumaLinhaPropria) {
  for (const int spooler : {1, 2}) {  // the Elgin prints its QR code beside the text or above it
    SCOPED_TRACE(spooler);
    Estacao s(GetParam());
    // The station reads its configuration through a callback on this object, so a change made
    // before opening the port still takes effect.
    s.cfg.driveSpooler = spooler;
    s.abrir();
    PassosGravados passos;
    ImpressaoDanfce d = danfcePequeno();
    // Environment 2 is homologation, 1 is production.
    d.venda.emissao.ambiente = 2;
    d.venda.rodape = "Val Aprox Tributos R$ 1,23 (1,83%) Fonte: IBPT\n";
    EXPECT_EQ(impressaoDanfNFCe(s.estacao, d, passos, [] { return kAgora; }), 1);
    s.fechar();
    const QStringList l = s.impresso().linhas();
    const QStringList marca = l.filter("EMITIDA EM AMBIENTE DE HOMOLOGACAO");
    ASSERT_FALSE(marca.isEmpty()) << l.join("|\n").toStdString();
    // Filtering finds the mark anywhere in a line; comparing the trimmed line then catches other
    // text printed beside it.
    for (const QString& linha : marca) EXPECT_EQ(linha.trimmed(), "EMITIDA EM AMBIENTE DE HOMOLOGACAO") << linha.toStdString();
    const QStringList tributos = l.filter("Val Aprox Tributos");
    ASSERT_EQ(tributos.size(), 1) << l.join("|\n").toStdString();
    EXPECT_TRUE(tributos.first().trimmed().startsWith("Val Aprox Tributos")) << tributos.first().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Marcas, DanfcePorMarca, ::testing::Values("DARUMA", "EPSON", "BEMATECH", "ELGINI9"));

TEST(textoDanfce, marcasDeContingenciaEHomologacao) {
  struct Caso {
    const char* marca;
    bool offLine;
    int ambiente;
    const char* presente;
    const char* ausente;
  };
  // Each row names a text that must appear and one that must not. The sale keeps its protocol in
  // all rows, so where the protocol is missing it is the off-line flag or the environment that
  // suppressed it. The last row is the plain case, with no mark at all.
  const Caso casos[] = {
      {"EPSON", true, 1, "EMITIDA EM CONTINGENCIA OFF-LINE", "Protocolo de autorizacao"},
      {"EPSON", false, 2, "EMITIDA EM AMBIENTE DE HOMOLOGACAO", "Protocolo de autorizacao"},
      {"BEMATECH", true, 1, "Pendente de autorizacao", "Protocolo de autorizacao"},
      {"DARUMA", true, 1, "EMITIDA EM CONTINGENCIA OFF-LINE", "EMITIDA EM AMBIENTE"},
      {"DARUMA", false, 2, "DANFE NFC-e - Documento Auxiliar", "CONTINGENCIA"},
      {"ELGINI9", true, 1, "Pendente de autorizacao", "Documento Auxiliar da Nota Fiscal de Consumidor"},
      {"EPSON", false, 1, "Protocolo de autorizacao: 113260000012345", "EMITIDA"},
  };
  for (const Caso& c : casos) {
    VendaDanfce v = vendaPequena();
    v.emissao.offLine = c.offLine;
    v.emissao.ambiente = c.ambiente;
    const QString t = textoDanfce(configuracao(c.marca), v, kAgora).juntar();
    EXPECT_TRUE(t.contains(c.presente)) << c.marca << " " << c.presente;
    EXPECT_FALSE(t.contains(c.ausente)) << c.marca << " " << c.ausente;
    // An off-line receipt has no authorisation to date it, so it carries the current time.
    if (c.offLine) EXPECT_TRUE(t.contains("17-12-2026 09:01:02")) << c.marca;
  }
}

TEST(impressaoDanfNFCe, spoolerImprimeComoElgin) {
  Estacao s("SPOOLER");
  s.cfg.driveSpooler = 1;
  s.abrir();
  PassosGravados passos;
  ImpressaoDanfce d = danfcePequeno();
  EXPECT_EQ(impressaoDanfNFCe(s.estacao, d, passos, [] { return kAgora; }), 1);
  s.fechar();
  EXPECT_TRUE(s.impresso().linhas().contains("Documento Auxiliar da Nota Fiscal de Consumidor Eletronica"));
  EXPECT_EQ(passos.passos, QStringList{"TEF"});
}

TEST(impressaoDanfNFCe, tipoZeroRespondidoNaoVaiParaOA4) {
  Estacao s("ELGINI9");
  // Type 0 makes the program ask before printing. No leads to the FX step with the A4 flag false,
  // nothing reaches the receipt printer, and the card receipts still follow.
  s.cfg.tipoDanfNfc = 0;
  s.abrir();
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(Button::No).textContains("Deseja imprimir o DANFE?");
  PassosGravados passos;
  ImpressaoDanfce d = danfcePequeno();
  EXPECT_EQ(impressaoDanfNFCe(s.estacao, d, passos), 1);
  s.fechar();
  EXPECT_EQ(passos.passos, (QStringList{"FX", "TEF"}));
  EXPECT_TRUE(s.impresso().linhas().isEmpty());
}

TEST(impressaoDanfNFCe, textoDeForaNaoComandaAImpressora) {
  Estacao s("EPSON");
  s.abrir();
  ImpressaoDanfce d = danfcePequeno();
  // Markup in a consumer's name has to come out as plain characters: the angle brackets are
  // dropped, the letters stay, and the line reads 15-g/gMARIA.
  d.venda.dest.xNome = "<g></g>MARIA";
  d.venda.itens[0].descricao = QString("ARROZ\x1bp\x00\x19\x19").append("<gui></gui>");
  d.venda.rodape.clear();
  PassosGravados passos;
  impressaoDanfNFCe(s.estacao, d, passos);
  s.fechar();
  const Impressao r = s.impresso();
  EXPECT_EQ(r.contar(TipoEvento::Gaveta), 0);
  // The one cut is the receipt's own; text taken from the sale adds none.
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1);
  EXPECT_FALSE(r.linhas().filter("15-g/gMARIA").isEmpty()) << r.linhas().join('|').toStdString();
}

ImpressaoDanfce vendaAPrazo() {
  ImpressaoDanfce d = danfcePequeno();
  // Clears the cash and the cards, leaving the whole 67,20 on store credit. Without cards no card
  // receipt is due, which the step lists below rely on.
  d.venda.pagamento = {};
  d.venda.pagamento.crediario = d.venda.vTotalNF;
  d.imprimirPromissoria = "S";
  return d;
}

TEST(impressaoDanfNFCe, promissoriaNaoPulaSoOResumo) {
  Estacao s("DARUMA");
  s.abrir();
  ui::testing::ScriptedMessageService msgs;
  // Declining the promissory note may skip only the purchase summary; the queue ticket and the
  // email must still be handled.
  msgs.expectMessage(Button::No).textContains("promissória");
  ImpressaoDanfce d = vendaAPrazo();
  d.venda.dest.email = "maria@example.com";
  d.senha = SenhaPainel{"42", "17/12/2026", "09:01:02", "", {}};
  QTemporaryDir pasta;
  d.pastaSenha = pasta.path();
  // The folder is new and empty, so the program cannot be started, and the second message reports
  // it by name.
  d.programaSenha = pasta.filePath("ImprimeSenha");
  msgs.expectMessage(Button::Ok).textContains("ImprimeSenha");
  PassosGravados passos;
  impressaoDanfNFCe(s.estacao, d, passos);
  // The ticket's text is written even though the program that prints it fails to start.
  EXPECT_TRUE(QFile::exists(pasta.filePath("Texto.txt")));
  EXPECT_EQ(passos.passos, QStringList{"EMAIL"});
}

TEST(impressaoDanfNFCe, promissoriaSimImprimeDuasVias) {
  Estacao s("EPSON");
  s.abrir();
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(Button::Yes).textContains("promissória");
  ImpressaoDanfce d = vendaAPrazo();
  // Two instalments of 33,60 make up the 67,20. The zero amount is the down payment, which the
  // summary words as sem entrada.
  d.resumo = {"1234", "", 2, Currency(), {{QDate(2027, 1, 17), reais(33.6)}, {QDate(2027, 2, 17), reais(33.6)}}, "15", "MARIA", false};
  PassosGravados passos;
  impressaoDanfNFCe(s.estacao, d, passos, [] { return kAgora; });
  s.fechar();
  const QStringList l = s.impresso().linhas();
  // Answering Yes prints two copies, so each line checked here is expected exactly twice.
  EXPECT_EQ(l.filter("RESUMO DA COMPRA").size(), 2);
  EXPECT_EQ(l.filter("Faturado com 2 parcelas sem entrada").size(), 2);
  EXPECT_EQ(l.filter(QRegularExpression("^02    17/02/2027       33,60")).size(), 2);
  // Series 1 is padded to two digits, and the date is the authorisation time rather than the clock
  // passed in.
  EXPECT_EQ(l.filter("Serie:01 Emissao:17-12-2026 08:30:05").size(), 2);
}

TEST(impressaoDanfNFCe, conexaoCaidaAvisaEAReimpressaoSaiLimpa) {
  Estacao s("ELGINI9");
  s.abrir();
  // The connection drops after 300 bytes, in the middle of the receipt.
  s.impressora.definirFalha(FalhaImpressora::FecharAposBytes, 300);
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(Button::Ok).caption("DANFE NFC-e");
  PassosGravados passos;
  ImpressaoDanfce d = danfcePequeno();
  EXPECT_NE(impressaoDanfNFCe(s.estacao, d, passos), 1);
  EXPECT_TRUE(passos.passos.isEmpty());  // no card receipt after a failed DANFC-e
  s.fechar();
  s.impressora.definirFalha(FalhaImpressora::Nenhuma);
  // Discards the part captured before the drop, so the single cut counted below belongs to the
  // reprint alone.
  s.impressora.limpar();
  s.abrir();
  EXPECT_EQ(impressaoDanfNFCe(s.estacao, d, passos), 1);
  s.fechar();
  EXPECT_EQ(s.impresso().contar(TipoEvento::Corte), 1);
}

TEST(impressaoDanfNFCe, semPapelDizMenos51) {
  Estacao s("ELGINI9");
  s.abrir();
  s.impressora.definirFalha(FalhaImpressora::SemPapel);
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(Button::Ok).textContains("[-51]");
  PassosGravados passos;
  ImpressaoDanfce d = danfcePequeno();
  EXPECT_NE(impressaoDanfNFCe(s.estacao, d, passos), 1);
  s.fechar();
}

}  // namespace

namespace {

// The same DANFC-e reaches a network printer, a serial one and a CUPS raw queue byte for byte.
TEST(impressaoDanfNFCe, tcpSerialECupsRecebemOsMesmosBytes) {
  // Builds its own station, because EstacaoDeTeste is tied to a TCP printer. The order matters:
  // configuration, channels, open, print, close. The fixed clock keeps the time of printing from
  // making two runs differ.
  const auto imprimirEm = [](const QString& porta) {
    ConfiguracaoRecibos c = configuracao("ELGINI9");
    c.porta = porta;
    EstacaoImpressao e;
    e.definirConfiguracao([c] { return c; });
    e.prepararCanais(c);
    TNEGImpressorasNFC::abrirPortaImpressora(e, true, c.modeloImpressora, c.porta, c.velocidade);
    PassosGravados passos;
    const int r = impressaoDanfNFCe(e, danfcePequeno(), passos, [] { return kAgora; });
    TNEGImpressorasNFC::fecharPortaImpressora(e, true, c.modeloImpressora, c.porta);
    return r;
  };
  ImpressoraDeTeste tcp, pty, destino;
  tcp.iniciarTcp();
  // A pseudo terminal plays the part of the serial port.
  pty.iniciarPty();
  EXPECT_EQ(imprimirEm(tcp.porta()), 1);
  EXPECT_EQ(imprimirEm(pty.porta()), 1);
  EXPECT_EQ(pty.impresso(), tcp.impresso());
  EXPECT_TRUE(decodificarEscPos(tcp.impresso()).comandosDesconhecidos.isEmpty());

  destino.iniciarTcp();
  ServidorCups cups;
  // By now the TCP and serial checks have run; without a usable CUPS only the queue part is left
  // out, although the test is reported as skipped.
  if (!cups.disponivel()) GTEST_SKIP() << cups.motivo().toStdString();
  // The queue forwards to the third printer, whose port number is whatever follows the last colon
  // of its address.
  ASSERT_TRUE(cups.criarFila("recibos", "127.0.0.1", destino.porta().section(':', -1).toInt())) << cups.motivo().toStdString();
  EXPECT_EQ(imprimirEm(QStringLiteral("RAW:recibos")), 1);
  // CUPS delivers in the background after the print call returns, so the test waits until as many
  // bytes have arrived as the TCP run produced.
  ASSERT_TRUE(destino.esperar(tcp.impresso().size(), 60000));
  EXPECT_EQ(decodificarEscPos(destino.bytes()).linhas(), decodificarEscPos(tcp.impresso()).linhas());
}

}  // namespace
