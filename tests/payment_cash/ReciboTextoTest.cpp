// The settlement's 40-column receipt: the body lines, each printer model's text, and the bytes the
// station's receipt printer gets for a saved settlement, with the store's second copy.
#include "payment_cash/CaixaTestSupport.h"

#include "domain/model/ChavesInstalacao.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "emission_receipts/EstacaoDeTeste.h"
#include "payment/cash/ImpressoraEstacao.h"
#include "payment/cash/ReciboTexto.h"

namespace {

using caixatest::CaixaBase;
using pagamentotest::R;
using ui::Button;

// The expected texts below call these same functions, so the tests pin where a line is centred or
// aligned, not how the padding is computed.
const FormatosMeios kFormatos{&CentralizarTexto, &FormatarDocumentoEmitente, &AlinharRotuloValor};

// The amounts agree with each other: 100,00 in cash plus 55,00 by PIX make 155,00, and so do the
// two items. The card is set to 0,00 on purpose, because a means without value must not get a
// line.
ConteudoReciboTexto conteudo() {
  ConteudoReciboTexto c;
  c.numero = "42";
  c.dataSistema = "16/12/2026";
  c.dataHora = "16/12/2026 10:20:30";
  c.valor = "155,00";
  c.nomeCliente = "JOAO DA SILVA";
  c.meios[int(MeioBaixa::Dinheiro)] = "100,00";
  c.meios[int(MeioBaixa::Pix)] = "55,00";
  c.meios[int(MeioBaixa::Cartao)] = "0,00";
  c.saldoDevedor = R("1234,50");
  c.itens = {{"9001", "9001/1", {}, {}, R("100,00"), QDate(2026, 11, 1), QDate(2026, 12, 1)},
             {"9002", "9002/1", {}, {}, R("55,00"), QDate(2026, 11, 5), QDate(2026, 12, 5)}};
  c.codigoUsuario = "7";
  c.nomeUsuario = "MARIA";
  c.cabecalho = "<CAB>";
  return c;
}

TEST(ReciboTexto, TheBodyHasTheWordsTheMeansInTheirOrderTheBalanceAndTheItems) {
  const QStringList l = corpoReciboTexto(conteudo(), kFormatos);
  // Item columns are padded to 12, 11 and 13 characters, so the amount starts at offset 36 under
  // its heading. The means appear as cash and then PIX, with no line for the card.
  const QStringList esperado = {
      "CENTO E CINQUENTA E CINCO REAIS",
      "",
      "",
      "Recebi(emos) de(a) JOAO DA SILVA",
      " , a importancia liquida acima discriminada.",
      "Correspondente ao Recebimento de Titulo(s), para",
      "clareza firmo o presente.",
      "",
      CentralizarTexto(40, "FORMA DE PAGAMENTO: "),
      CentralizarTexto(40, "Dinheiro.........: 100,00"),
      CentralizarTexto(40, "PIX: 55,00"),
      "",
      CentralizarTexto(40, "SALDO DEVEDOR  R$  1.234,50"),
      "",
      "LANCAMENTO  EMISSAO    DOCUMENTO    VALOR",
      "9001        01/11/2026 9001/1       100,00",
      "9002        05/11/2026 9002/1       55,00",
      "",
      CentralizarTexto(40, "Documento sem valor fiscal"),
      "",
      "",
      CentralizarTexto(40, QString(36, '-')),
      "                RESPONSAVEL",
      ""};
  // A fatal assertion, because indexing an empty list on the next line would abort the whole run.
  ASSERT_GE(l.size(), 1);
  // The amount in words is matched as a fragment and without regard to case, while the other lines
  // must match exactly. That is why both lists are compared from index 1.
  EXPECT_TRUE(l[0].toUpper().contains("CENTO E CINQUENTA E CINCO")) << l[0].toStdString();
  EXPECT_EQ(l.mid(1), esperado.mid(1));
}

TEST(ReciboTexto, TheWordsLineNeedsAnAmountTextOfThreeToTwelveCharacters) {
  // The limits are on the length of the text, not on the amount: 123456789,00 has 12 characters
  // and passes, 1234567890,00 has 13 and does not, and 12 is too short with 2.
  for (const auto& [valor, linhas] : std::vector<std::pair<QString, bool>>{
           {"1234,56", true}, {"123456789,00", true}, {"12", false}, {"1234567890,00", false}}) {
    ConteudoReciboTexto c = conteudo();
    c.valor = valor;
    const QStringList l = corpoReciboTexto(c, kFormatos);
    // The line stays in the list even when it is blank, so index 0 is valid in each case.
    EXPECT_EQ(!l[0].isEmpty(), linhas) << valor.toStdString();
  }
  ConteudoReciboTexto semSaldo = conteudo();
  // An absent balance drops the line altogether, which is different from a balance of zero.
  semSaldo.saldoDevedor.reset();
  EXPECT_FALSE(corpoReciboTexto(semSaldo, kFormatos).join('\n').contains("SALDO DEVEDOR"));
}

TEST(ReciboTexto, EachPrinterModelGetsItsTextAndOthersGetNothing) {
  const ConteudoReciboTexto c = conteudo();
  // The body is the same text for the four models, ending in a line feed; what differs is the
  // wrapping around it.
  const QString corpo = corpoReciboTexto(c, kFormatos).join('\n') + '\n';
  const QString titulo = "RECIBO      n:  42      Emissao: 16/12/2026";
  // The value is laid out for 47 columns against rules of 48. The Daruma text puts one blank in
  // front of it, the Epson and Elgin texts none.
  const QString valor = AlinharRotuloValor(47, "VALOR  R$", "155,00");
  const QString tracos(48, '-');
  auto d = chamadasReciboTexto("DARUMA", c, kFormatos);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].tipo, ChamadaMeios::Daruma);
  // Daruma breaks the lines of its own part with tags, while the body inside keeps plain line
  // feeds.
  EXPECT_EQ(d[0].texto, "<CAB><b><ce>" + titulo + "</ce></b><sl>02</sl><ce>16/12/2026 10:20:30</ce><sl>02</sl> " + valor +
                            "<l></l> " + corpo + "<sl>02</sl>" + tracos +
                            "<l></l><ce>Usuario: 7-MARIA</ce><l></l><sl>4</sl><gui></gui>");
  auto e = chamadasReciboTexto("EPSON", c, kFormatos);
  ASSERT_EQ(e.size(), 1u);
  // verificar carries the name of the driver function whose return value is to be checked after
  // the call.
  EXPECT_EQ(e[0].verificar, "ImprimeTextoTag");
  EXPECT_EQ(e[0].texto, "<CAB>\n<b><ce>" + titulo + "</ce></b>\n\n<ce>16/12/2026 10:20:30</ce>\n\n" + valor + "\n\n" + corpo +
                            tracos + "\n<ce>Usuario: 7-MARIA</ce>\n<gui></gui>");
  // Bematech gets no centring tags: title and user line are padded with blanks to 48 columns, and
  // the cut is a second call instead of part of the text.
  auto b = chamadasReciboTexto("BEMATECH", c, kFormatos);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].verificar, "FormataTX");
  EXPECT_TRUE(b[0].texto.startsWith("<CAB>\n" + CentralizarTexto(48, titulo) + "\n\n"));
  EXPECT_TRUE(b[0].texto.endsWith(tracos + "\n" + CentralizarTexto(48, "Usuario: 7-MARIA") + "\n"));
  EXPECT_EQ(b[1].tipo, ChamadaMeios::Guilhotina);
  auto g = chamadasReciboTexto("ELGINI9", c, kFormatos);
  ASSERT_EQ(g.size(), 1u);
  // Elgin carries the cut inside the text, after five line feeds, so one call is enough. Its user
  // line is centred with blanks although the title uses a tag.
  EXPECT_EQ(g[0].texto, "<CAB>\n<n><ce>" + titulo + "</ce></n>\n\n<ce>16/12/2026 10:20:30</ce>\n\n" + valor + "\n\n" + corpo +
                            "</linha_simples>\n" + CentralizarTexto(48, "Usuario: 7-MARIA") +
                            "\n\n\n\n\n</corte_parcial></zera>");
  // Unknown and non-receipt models yield an empty list, not a call with empty text.
  for (const char* outro : {"SPOOLER", "ECFDARUMA", ""}) EXPECT_TRUE(chamadasReciboTexto(outro, c, kFormatos).empty()) << outro;
}

// A saved settlement of two instalments printed on the station's printer double.
class ReciboTextoImpressoTest : public CaixaBase {
 protected:
  // Stores receipt 155 for client 9 with two items, plus three open entries of which one may count
  // towards the balance.
  void SetUp() override {
    CaixaBase::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // tested here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir) VALUES (9, 'JOAO DA SILVA', 'C', 'F')");
    // The print job passes the user code 7 alone, so the name MARIA on the receipt has to come
    // from this row.
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir) VALUES (7, 'MARIA', 'U', 'F')");
    exec("INSERT INTO TpLancto (cdTipo, dsTipo, dsStatus) VALUES (1, 'VENDA', 'C')");
    // The database assigns the receipt number, so the tests compare with numero and never with a
    // fixed value.
    numero = QString::number(conn().query("INSERT INTO Recibo (cdPessoa, vlValor) VALUES (9, 155)").insertReturningId("nrRecibo"));
    for (const auto& [lanc, valor] : {std::pair{"9001", "100,00"}, std::pair{"9002", "55,00"}})
      conn().query("INSERT INTO IteRecibo (nrRecibo, dsLancamento, dsDocumento, vlPagamento, dtEmissao_Doc) VALUES "
                   "(:N, :L, :D, :V, :E)")
          .bind("N", numero.toInt()).bind("L", QString(lanc)).bind("D", QString(lanc) + "/1").bind("V", R(valor))
          .bind("E", QDateTime(QDate(2026, 11, 1), QTime(0, 0))).exec();
    // what is still open: 30,00 of an ordinary entry; a cancelled one and the credit stay out
    for (const auto& [lanc, status, cancelado] :
         {std::tuple{"9003", "N", ""}, std::tuple{"9004", "N", "S"}, std::tuple{"9005", "Y", ""}}) {
      auto l = conn().query("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdTipo, dsCancelado) VALUES (:L, 9, :S, 1, :C)");
      l.bind("L", QString(lanc)).bind("S", QString(status));
      // The test looks at the first character of the C string: an empty one binds NULL, so an
      // entry that is not cancelled has no value there instead of an empty text.
      if (*cancelado) l.bind("C", QString(cancelado));
      else l.bind("C", db::NullOf::Text);
      l.exec();
      // Each of the three entries gets an instalment of 30, so a wrong filter shows up in the
      // amount: one entry too many would print 60,00 and all three 90,00.
      conn().query("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor) VALUES (:L, 9, :S, :L, 30)")
          .bind("L", QString(lanc)).bind("S", QString(status)).exec();
    }
    // The installation keys are one shared instance for the whole process, so a rule set by an
    // earlier test would otherwise still be in force here.
    TChavesInstalacao::instancia().limpar();
  }
  void TearDown() override {
    // Clears the second-copy rule again, so that it does not leak into suites that run later in
    // the same process.
    TChavesInstalacao::instancia().limpar();
    CaixaBase::TearDown();
  }
  // The paid amount and the surcharge are kept apart: 150,00 plus 5,00 gives the 155,00 that the
  // receipt prints as its value and that was paid in cash.
  ReciboBaixa baixa() const {
    ReciboBaixa b;
    b.numero = numero;
    b.valorBaixa = "150,00";
    b.auxiliarAcrescimo = R("5,00");
    b.meios[int(MeioBaixa::Dinheiro)] = "155,00";
    b.cliente = 9;
    b.clienteTexto = "JOAO DA SILVA | 9";
    // Asks for the remaining balance line, which is then worked out from the open entries of
    // client 9.
    b.imprimeRestante = true;
    return b;
  }
  // vGaveta is S by default, so a normal print also opens the drawer; a test that wants no drawer
  // has to change it before building the station.
  static ConfiguracaoRecibos configuracao(const QString& modelo) {
    ConfiguracaoRecibos c;
    c.modeloImpressora = modelo;
    c.driveSpooler = 1;
    c.vGaveta = "S";
    c.emitente = {"MERCADO BOM", "12345678000195", "123", "456", "RUA A", "10", "CENTRO", "MANAUS", "AM", "92"};
    return c;
  }
  // The CNPJ decides whether the second copy is offered. The default is the issuer's own number,
  // and passing another one plays a different store of the same installation.
  void imprimir(EstacaoDeTeste& e, const QString& cnpj = "12345678000195") {
    ImpressoraEstacao impressora(e.estacao, [] { return false; });
    imprimirReciboTexto(conn(), impressora, {e.cfg.modeloImpressora, "16/12/2026", "7", cnpj}, baixa());
  }
  QString numero;
};

TEST_P(ReciboTextoImpressoTest, TheReceiptPrinterGetsTheSettlementWithItsItemsAndOneCopy) {
  EstacaoDeTeste e(configuracao("ELGINI9"));
  {
    // This local script hides the fixture's member of the same name.
    ui::testing::ScriptedMessageService roteiro;  // a store outside the rule is not asked
    imprimir(e);
  }
  // The bytes sent are decoded back into lines and events. A command the decoder does not know is
  // listed apart, which the next check requires to be empty.
  const testsupport::Impressao i = e.impresso();
  EXPECT_TRUE(i.comandosDesconhecidos.isEmpty()) << i.comandosDesconhecidos.join(' ').toStdString();
  const QStringList linhas = i.linhas();
  const QString texto = linhas.join('\n');
  EXPECT_TRUE(texto.contains("RECIBO      n:  " + numero + "      Emissao: 16/12/2026")) << texto.toStdString();
  EXPECT_TRUE(linhas.contains(AlinharRotuloValor(47, "VALOR  R$", "155,00"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Recebi(emos) de(a) JOAO DA SILVA"));
  EXPECT_TRUE(texto.contains("Dinheiro.........: 155,00"));
  // Only entry 9003 counts: 9004 is cancelled and 9005 has status Y.
  EXPECT_TRUE(texto.contains("SALDO DEVEDOR  R$  30,00")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("9001        01/11/2026 9001/1       100,00"));
  EXPECT_TRUE(texto.contains("9002        01/11/2026 9002/1       55,00"));
  EXPECT_TRUE(texto.contains("Usuario: 7-MARIA"));
  EXPECT_EQ(i.contar(testsupport::TipoEvento::Corte), 1);
  EXPECT_EQ(i.contar(testsupport::TipoEvento::Gaveta), 1);
}

TEST_P(ReciboTextoImpressoTest, EachReceiptPrinterBrandPrintsTheSameReceiptAndCuts) {
  // A new station for each model keeps the output of one brand out of the checks of the next.
  for (const char* modelo : {"DARUMA", "EPSON", "BEMATECH", "ELGINI9"}) {
    EstacaoDeTeste e(configuracao(modelo));
    {
      ui::testing::ScriptedMessageService roteiro;  // every call answered 1: no message
      imprimir(e);
    }
    const testsupport::Impressao i = e.impresso();
    const QString texto = i.linhas().join('\n');
    EXPECT_TRUE(i.comandosDesconhecidos.isEmpty()) << modelo << i.comandosDesconhecidos.join(' ').toStdString();
    EXPECT_TRUE(texto.contains("MERCADO BOM")) << modelo;
    EXPECT_TRUE(texto.contains("RECIBO      n:  " + numero + "      Emissao: 16/12/2026")) << modelo << texto.toStdString();
    EXPECT_TRUE(texto.contains("Recebi(emos) de(a) JOAO DA SILVA")) << modelo;
    EXPECT_TRUE(texto.contains("9002        01/11/2026 9002/1       55,00")) << modelo;
    EXPECT_TRUE(texto.contains("Usuario: 7-MARIA")) << modelo;
    // Only a lower bound, since brands may cut in different ways; the exact count is pinned for
    // ELGINI9 in the test above.
    EXPECT_GE(i.contar(testsupport::TipoEvento::Corte), 1) << modelo;
  }
}

TEST_P(ReciboTextoImpressoTest, APrinterThatIsOffIsToldAndTheSettlementStays) {
  // The two models report in different ways: Daruma turns its return code 0 into a text, while
  // Elgin shows a general communication error under another caption.
  for (const auto& [modelo, texto, titulo] :
       {std::tuple{"DARUMA", "[0] - Impressora desligada", "Impressora Daruma"},
        std::tuple{"ELGINI9", "Ocorreu algum erro ao se comunicar com a Impressora Não Fiscal.", "Imprimir"}}) {
    ConfiguracaoRecibos cfg = configuracao(modelo);
    // With the drawer switched off, the one expected message can only come from the printing
    // itself.
    cfg.vGaveta = "N";
    EstacaoDeTeste e(cfg);
    e.impressora.recusar();
    ui::testing::ScriptedMessageService roteiro;
    roteiro.expectMessage(Button::Ok).textContains(texto).caption(titulo);
    imprimir(e);
  }
  // Printing comes after the settlement is stored, so a printer failure must leave both item rows
  // in place.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteRecibo WHERE nrRecibo = " + numero), 2);
}

TEST_P(ReciboTextoImpressoTest, AStoreOfTheRuleIsAskedForTheSecondCopy) {
  // The rule is a list of CNPJs, and a store is asked when its own number is on it.
  TChavesInstalacao::instancia().definirCnpjs(kRegraSegundaViaRecibo, {"12345678000195"});
  // Yes prints the receipt twice and No once, and the first copy comes out whatever the answer.
  for (const auto& [resposta, cortes] : {std::pair{Button::Yes, 2}, std::pair{Button::No, 1}}) {
    EstacaoDeTeste e(configuracao("ELGINI9"));
    {
      ui::testing::ScriptedMessageService roteiro;
      roteiro.expectMessage(resposta).text("Deseja imprimir a segunda via do recibo?").caption("Confirmação");
      imprimir(e);
    }
    const testsupport::Impressao i = e.impresso();
    EXPECT_EQ(i.contar(testsupport::TipoEvento::Corte), cortes);
    // Counting the headings as well as the cuts proves that the second copy is a whole receipt and
    // not just another cut.
    EXPECT_EQ(i.linhas().filter("RECIBO      n:").size(), cortes);
  }
  // another store of the same installation prints once without being asked
  EstacaoDeTeste e(configuracao("ELGINI9"));
  {
    ui::testing::ScriptedMessageService roteiro;
    // The rule is still set at this point, so it is the different CNPJ alone that suppresses the
    // question.
    imprimir(e, "99888777000166");
  }
  EXPECT_EQ(e.impresso().contar(testsupport::TipoEvento::Corte), 1);
}

TEST_P(ReciboTextoImpressoTest, ASpoolerOrFiscalModelPrintsNothingButTheDrawerOpens) {
  for (const char* modelo : {"SPOOLER", "ECFDARUMA"}) {
    EstacaoDeTeste e(configuracao(modelo));
    {
      ui::testing::ScriptedMessageService roteiro;
      imprimir(e);
    }
    const testsupport::Impressao i = e.impresso();
    EXPECT_TRUE(i.linhas().filter("RECIBO").isEmpty()) << modelo;
    // Both models have the drawer enabled in the configuration, yet only SPOOLER opens it; the
    // fiscal model sends no drawer event.
    EXPECT_EQ(i.contar(testsupport::TipoEvento::Gaveta), QLatin1String(modelo) == "SPOOLER" ? 1 : 0) << modelo;
  }
}

}  // namespace

// Only the database fixture is instantiated. The plain ReciboTexto tests above need no connection
// and run once.
QUELVAR_BOTH_DATABASES(ReciboTextoImpressoTest);
