/*
 * Checks the partial close of a cash period from the database rows to the printed receipt. Rows
 * inserted in Caixa are summed into totals, the totals become text lines, and the lines become a
 * list of printer calls that depends on the printer model. The first two tests take these stages
 * separately, and the later ones run the whole close with scripted answers to its messages. A
 * close that succeeds must change the opening's status from A to F, print, and then end the
 * program. The last test does this in a child process, where a real event loop has to finish.
 */
#include "payment_cash/CaixaTestSupport.h"

#include <QApplication>

#include <cstdio>

#include "emission/receipts/FormatacaoRecibo.h"
#include "payment/cash/FechamentoParcial.h"
#include "payment/cash/TFrmMeiosPagamento.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "testsupport/ProcessoFilho.h"
#include "testsupport/TempoLimite.h"

namespace {

using caixatest::CaixaBase;
using pagamentotest::R;
using ui::Button;

// Stands in for the printer and writes what it is asked to do into one list, so a test can check
// the order across different kinds of call. executar returns 1 and verificarRetorno accepts 1
// alone, so printing succeeds in these tests.
struct ImpressoraDoFechamento : ImpressoraMeios {
  QStringList eventos;
  void abrirPorta(const QString& m) override { eventos << "abrir " + m; }
  void fecharPorta(const QString& m) override { eventos << "fechar " + m; }
  QString cabecalhoEmpresa(const QString&) override { return "<CAB>"; }
  EmitenteMeios emitente() override { return {}; }
  // Hands out the same formatting functions the expectations call, such as CentralizarTexto, so
  // the layout under test is not a substitute.
  FormatosMeios formatos() override { return {&CentralizarTexto, &FormatarDocumentoEmitente, &AlinharRotuloValor}; }
  int executar(const ChamadaMeios& c, const QString&) override {
    // Recorded as type, bold flag and text with colons between. The text can span several lines,
    // which is why the tests search it with contains.
    eventos << QStringLiteral("%1:%2:%3").arg(int(c.tipo)).arg(c.negrito).arg(c.texto);
    return 1;
  }
  bool verificarRetorno(int codigo, const QString&, const QString& nome) override {
    eventos << QStringLiteral("verificar %1 %2").arg(nome).arg(codigo);
    return codigo == 1;
  }
};

// One cash row: kind, means, debit or credit, amount; the period's own unless `alheia`.
struct LinhaDoCaixa {
  // The kind is later read as Latin-1 and the means as UTF-8, so an accented name such as Cartão
  // belongs in the means.
  const char *caixa, *meio, *debCred, *valor;
  bool alheia = false;
};

// One scenario: the rows to insert, the flag handed to lerTotaisFechamento, and the lines
// expected. The flag decides whether account receipts count: with it 25,00 in cash is added,
// without it the same row is left out.
struct CasoFechamento {
  const char* nome;
  std::vector<LinhaDoCaixa> linhas;
  bool listado;
  QStringList esperadas;  // the lines of the amounts
};

// Labels are padded to 21 characters and the amount starts right after, left-aligned. The order
// matters because trocar replaces by position: 0 is cash, 1 cheque, 2 card, 3 A prazo, 4 credit
// and 5 bank deposit.
const QStringList kZerosFechamento{"Dinheiro:            0,00", "Cheque:              0,00", "Cartao:              0,00",
                         "A prazo:             0,00", "Credito:             0,00", "Deposito Bancario:   0,00"};

QStringList blocoEsperado(const QString& titulo, QStringList valores) { return QStringList{titulo} + valores; }
// Works on its own copy, so the shared zero lines stay as they are and calls can be nested. The
// index must be within the list.
QStringList trocar(QStringList l, int i, const QString& linha) {
  l[i] = linha;
  return l;
}

// Built from kZerosFechamento, which must stay above it in this file to be initialised first. In
// the second case the result is 150 opening + 50 supply - 20 withdrawal + 100 sales = 280,00, all
// under cash, although 50,00 of the opening was in cheque. In the third, both cheque kinds add up
// to 50,00 and the cheque withdrawal lowers them to 20,00, while the withdrawal line stays 0,00.
// The receipts block has no A prazo line.
const CasoFechamento kCasos[] = {
    {"PeriodoVazio",
     {},
     true,
     QStringList{"Abertura:            0,00", "Suprimento:          0,00", "Sangria:             0,00"} +
         blocoEsperado("TOTAL DAS VENDAS ---------", kZerosFechamento) + blocoEsperado("RESULTADO ---------------", kZerosFechamento)},
    // the opening in two means is added up; other operators and days stay out
    {"AberturaSuprimentoSangriaEVendas",
     {{"Abertura", "Dinheiro", "C", "100,00"},
      {"Abertura", "Cheque", "C", "50,00"},
      {"Suprimento", "Dinheiro", "C", "50,00"},
      {"Sangria", "Dinheiro", "D", "20,00"},
      {"Venda de Produtos", "Dinheiro", "C", "60,00"},
      {"Venda de Produtos", "Dinheiro", "C", "40,00"},
      {"Venda de Produtos", "Dinheiro", "C", "999,00", true}},
     false,
     QStringList{"Abertura:            150,00", "Suprimento:          50,00", "Sangria:             20,00"} +
         blocoEsperado("TOTAL DAS VENDAS ---------", trocar(kZerosFechamento, 0, "Dinheiro:            100,00")) +
         blocoEsperado("RESULTADO ---------------", trocar(kZerosFechamento, 0, "Dinheiro:            280,00"))},
    {"SangriaDeChequeBaixaOChequeENaoASangria",
     {{"Sangria", "Cheque", "D", "30,00"},
      {"Venda de Produtos", "Ch a Vista", "C", "40,00"},
      {"Venda de Produtos", "Ch a Prazo", "C", "10,00"},
      {"Venda de Produtos", "Vend Prazo", "C", "70,00"}},
     false,
     QStringList{"Abertura:            0,00", "Suprimento:          0,00", "Sangria:             0,00"} +
         blocoEsperado("TOTAL DAS VENDAS ---------",
               trocar(trocar(kZerosFechamento, 1, "Cheque:              50,00"), 3, "A prazo:             70,00")) +
         blocoEsperado("RESULTADO ---------------",
               trocar(trocar(kZerosFechamento, 1, "Cheque:              20,00"), 3, "A prazo:             70,00"))},
    {"RecebimentosDeUmEmitenteListado",
     {{"Recebimento de Contas", "Dinheiro", "C", "25,00"}, {"Recebimento de Contas", "Cartão", "C", "5,00"}},
     true,
     QStringList{"Abertura:            0,00", "Suprimento:          0,00", "Sangria:             0,00"} +
         blocoEsperado("TOTAL DAS VENDAS ---------", kZerosFechamento) +
         blocoEsperado("TOTAL BAIXA CONTAS -------", {"Dinheiro:            25,00", "Cheque:              0,00",
                                              "Cartao:              5,00", "Credito:             0,00",
                                              "Deposito Bancario:   0,00"}) +
         blocoEsperado("RESULTADO ---------------",
               trocar(trocar(kZerosFechamento, 0, "Dinheiro:            25,00"), 2, "Cartao:              5,00"))},
    {"RecebimentosDeOutroEmitenteFicamFora",
     {{"Recebimento de Contas", "Dinheiro", "C", "25,00"}},
     false,
     QStringList{"Abertura:            0,00", "Suprimento:          0,00", "Sangria:             0,00"} +
         blocoEsperado("TOTAL DAS VENDAS ---------", kZerosFechamento) + blocoEsperado("RESULTADO ---------------", kZerosFechamento)},
};

// Starts each test with two open tills that differ in operator alone, 7 and 8, so a close that
// reached too far would show up on operator 8.
class FechamentoParcialTest : public CaixaBase {
 protected:
  const QDate dia{2026, 12, 16};
  // Must agree with the inserts below: same day, shift 2, till 3, operator 7. Otherwise the rows
  // would fall outside the period.
  const PeriodoCaixa periodo{"16/12/2026", 2, 3, 7};
  void SetUp() override {
    CaixaBase::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function only, so this check
    // keeps the inserts from running after it.
    if (IsSkipped() || HasFatalFailure()) return;
    for (int operador : {7, 8})
      conn().query("INSERT INTO AbreCupom (cd_Caixa, dtCaixa, cdPessoa, cdTurno, dsStatus) VALUES (3, :D, :O, 2, 'A')")
          .bind("D", dia).bind("O", operador).exec();
  }
  // The operator that separates the period's rows from foreign ones goes in cdPessoa_1, 7 or 8;
  // cdPessoa is 7 in both. A sale at 10:30 also checks that the period covers the day's hours and
  // not just midnight.
  void inserir(const LinhaDoCaixa& l) {
    const bool venda = QString::fromLatin1(l.caixa).startsWith("Venda");
    conn().query("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor, dsExtenso, dsCaixa, dsFlag, dsDeb_Cred, "
                 "cd_Caixa, cdTurno, cdPessoa_1, dtData) VALUES ('1', 7, 'N', :V, :E, :C, 'F', :DC, 3, 2, :O, :D)")
        .bind("V", R(l.valor)).bind("E", QString::fromUtf8(l.meio)).bind("C", QString::fromLatin1(l.caixa))
        .bind("DC", QString::fromLatin1(l.debCred)).bind("O", l.alheia ? 8 : 7)
        // movements carry midnight, sales the time of the sale
        .bind("D", QDateTime(dia, venda ? QTime(10, 30) : QTime(0, 0)))
        .exec();
  }
  // Needs no till or shift in the filter, because each operator has a single opening in these
  // tests.
  QString status(int operador) {
    return conn().query("SELECT dsStatus FROM AbreCupom WHERE cdPessoa = :O").bind("O", operador).scalar().toString();
  }
  // Points at the fixture's own printer and connection, so the result must not outlive the test.
  // Ending the program is replaced by setting a flag, which keeps the test process running.
  AmbienteFechamento ambiente(const QString& modelo) {
    AmbienteFechamento a;
    a.conexao = &conn();
    a.impressora = &impressora;
    a.periodo = periodo;
    a.modelo = modelo;
    a.nomeUsuario = [](int) { return QStringLiteral("MARIA"); };
    a.encerrar = [this] { encerrado = true; };
    return a;
  }
  ImpressoraDoFechamento impressora;
  bool encerrado = false;
};

TEST_P(FechamentoParcialTest, ThePeriodsRowsBecomeTheTotalsAndTheirLines) {
  for (const CasoFechamento& c : kCasos) {
    SCOPED_TRACE(c.nome);
    // The cases share one database within a single test, so rows of the previous case would be
    // added to the next one's totals.
    exec("DELETE FROM Caixa");
    for (const LinhaDoCaixa& l : c.linhas) inserir(l);
    const TotaisFechamento t = lerTotaisFechamento(conn(), periodo, c.listado);
    EXPECT_EQ(linhasFechamento(t), c.esperadas);
  }
}

// The same totals in each model's markup: title, a block's end, the operator line and the ending.
TEST_P(FechamentoParcialTest, EachPrinterModelGetsItsMarkupAndCalls) {
  // The name is longer than the line allows, to exercise the cut, and the totals are left at zero.
  ConteudoFechamento c{"<CAB>", "3", "16/12/2026", "10:20:30", "7", "MARIA APARECIDA DOS SANTOS OLIVEIRA", 2, {}};
  const FormatosMeios f = impressora.formatos();
  const auto texto = [&](const QString& modelo) { return chamadasFechamento(modelo, c, f).at(0).texto; };

  const QString daruma = texto("DARUMA");
  EXPECT_TRUE(daruma.startsWith("<CAB><l></l><b><ce>FECHAMENTO PARCIAL DE CAIXA</ce></b><sl>02</sl><b><ce>Caixa: 3 Data: "
                                "16/12/2026 Hora: 10:20:30</ce></b><sl>2</sl>Abertura:            0,00<l></l>"));
  EXPECT_TRUE(daruma.contains("Sangria:             0,00<l><l>TOTAL DAS VENDAS ---------<l></l>"));
  // The operator line is cut to 48 characters, like the rule of dashes. Three digits for the
  // operator leave 23 characters of the name here; the four digits for EPSON below leave 22. A
  // short name is not padded.
  EXPECT_TRUE(daruma.endsWith(QString(48, '-') + "<l></l>OPERADOR: 007-MARIA APARECIDA DOS SAN  TURNO: 02<l></l><sl>4</sl>"
                                                 "<gui></gui><g></g>"));
  EXPECT_EQ(chamadasFechamento("DARUMA", c, f).size(), 1u);

  const std::vector<ChamadaMeios> epson = chamadasFechamento("EPSON", c, f);
  ASSERT_EQ(epson.size(), 1u);
  EXPECT_EQ(epson[0].verificar, "ImprimeTextoTag");
  EXPECT_TRUE(epson[0].texto.startsWith("<CAB>\n<b><ce>FECHAMENTO PARCIAL DE CAIXA</ce></b>\n\n<b><ce>Caixa: 3"));
  EXPECT_TRUE(epson[0].texto.endsWith("OPERADOR: 0007-MARIA APARECIDA DOS SA  TURNO: 02\n<gui></gui><g></g>"));

  // Both names must give the same two calls, the receipt and then the drawer.
  for (const char* componente : {"ELGINI9", "SPOOLER"}) {
    const std::vector<ChamadaMeios> e = chamadasFechamento(componente, c, f);
    ASSERT_EQ(e.size(), 2u) << componente;
    EXPECT_EQ(e[0].tipo, ChamadaMeios::Elgin);
    EXPECT_TRUE(e[0].texto.startsWith("<CAB>\n<n><ce>FECHAMENTO PARCIAL DE CAIXA</ce></n>\n\n"));
    EXPECT_TRUE(e[0].texto.endsWith("TURNO: 02\n\n\n\n\n</corte_parcial></zera>"));
    EXPECT_EQ(e[1].tipo, ChamadaMeios::Gaveta);
  }

  // Turned on after the other models have been checked, so the receipts block appears for this one
  // alone, even with zero amounts.
  c.totais.comRecebimentos = true;
  const std::vector<ChamadaMeios> b = chamadasFechamento("BEMATECH", c, f);
  // The receipt is split here: header, bold title, body, then guillotine and drawer as calls of
  // their own, where the tagged models carry the cut inside the text.
  ASSERT_EQ(b.size(), 5u);
  EXPECT_EQ(b[0].texto, "<CAB>\n\n");
  EXPECT_EQ(b[1].negrito, 1);
  EXPECT_EQ(b[1].texto, CentralizarTexto(48, "FECHAMENTO PARCIAL DE CAIXA") + "\n\n" +
                            CentralizarTexto(48, "Caixa: 3 Data: 16/12/2026 Hora: 10:20:30") + "\n\n");
  EXPECT_TRUE(b[2].texto.contains("\nTOTAL BAIXA CONTAS -------\n"));  // the one title not centred
  EXPECT_TRUE(b[2].texto.contains(CentralizarTexto(48, "TOTAL DAS VENDAS ---------") + "\n"));
  EXPECT_EQ(b[2].verificar, "ImprimeTextoTag");
  EXPECT_EQ(b[3].tipo, ChamadaMeios::Guilhotina);
  EXPECT_EQ(b[3].verificar, "acionaGuilhotina");
  EXPECT_EQ(b[4].tipo, ChamadaMeios::Gaveta);
  // A station without a printer model gets no calls at all.
  EXPECT_TRUE(chamadasFechamento("", c, f).empty());
}

TEST_P(FechamentoParcialTest, TheCloseMarksTheOpeningPrintsAndEndsTheProgram) {
  inserir({"Abertura", "Dinheiro", "C", "150,00"});
  roteiro.expectMessage(Button::No).text("Tem certeza que deseja fechar o caixa parcialmente?");
  // Answering No leaves the opening at A and the printer unused.
  EXPECT_FALSE(fecharCaixaParcialmente(ambiente("EPSON")));
  EXPECT_EQ(status(7), "A");
  EXPECT_TRUE(impressora.eventos.isEmpty());

  int reenvios = 0;
  AmbienteFechamento a = ambiente("EPSON");
  // Optional hook: the child process below closes successfully without setting it. Here it must
  // run exactly once.
  a.reenviarNFCeOffLine = [&] { ++reenvios; };
  roteiro.expectMessage(Button::Yes).text("Tem certeza que deseja fechar o caixa parcialmente?");
  EXPECT_TRUE(fecharCaixaParcialmente(a));
  EXPECT_EQ(reenvios, 1);
  EXPECT_EQ(status(7), "F");
  EXPECT_EQ(status(8), "A");  // another operator's till stays open
  // Stops the test on a wrong count, since the lines after it index the list. The four events are
  // port opened, text sent, result verified and port closed.
  ASSERT_EQ(impressora.eventos.size(), 4);
  EXPECT_EQ(impressora.eventos[0], "abrir EPSON");
  EXPECT_TRUE(impressora.eventos[1].contains("Abertura:            150,00\n"));
  EXPECT_TRUE(impressora.eventos[1].contains("OPERADOR: 0007-MARIA  TURNO: 02"));
  EXPECT_EQ(impressora.eventos[2], "verificar ImprimeTextoTag 1");
  EXPECT_EQ(impressora.eventos[3], "fechar EPSON");
  EXPECT_TRUE(encerrado);
}

// With the table gone the totals cannot be read after the user has confirmed. The error is shown
// as a message, the call returns false, and the opening stays at A with nothing printed.
TEST_P(FechamentoParcialTest, AFailingReadChangesNothingAndTheProgramGoesOn) {
  exec("DROP TABLE Caixa");
  roteiro.expectMessage(Button::Yes).text("Tem certeza que deseja fechar o caixa parcialmente?");
  roteiro.expectMessage(Button::Ok).caption("Erro").icon(ui::Icon::Error);
  EXPECT_FALSE(fecharCaixaParcialmente(ambiente("EPSON")));
  EXPECT_EQ(status(7), "A");
  EXPECT_TRUE(impressora.eventos.isEmpty());
  EXPECT_FALSE(encerrado);
}

// A copy of the test program closes the period of the database it is given: its event loop ends by the
// close's own queued exit, as the program's does.
TEST(FilhoFechamento, FechaESai) {
  // The variable carries the connection string and is set by the parent test. In an ordinary run
  // it is empty and this test skips itself.
  const QString banco = qEnvironmentVariable("QUELVAR_FECHAMENTO_FILHO");
  if (banco.isEmpty()) GTEST_SKIP() << "run by FechamentoParcialTest.AnotherCopyEndsItsProgramOnceClosed";
  testsupport::testApp();
  db::Connection c(banco);
  c.open();
  ui::testing::ScriptedMessageService roteiro;
  roteiro.expectMessage(Button::Yes).text("Tem certeza que deseja fechar o caixa parcialmente?");
  ImpressoraDoFechamento impressora;
  AmbienteFechamento a;
  a.conexao = &c;
  a.impressora = &impressora;
  // Repeats the fixture's period by hand, because this plain test has no fixture. The two must
  // stay equal for the parent's opening to be the one closed.
  a.periodo = {"16/12/2026", 2, 3, 7};
  a.modelo = "ELGINI9";
  a.encerrar = [] {
    // The close runs before the event loop starts, and calling exit directly at that point would
    // not stop a loop started later. Queued, the call waits until exec is running and then ends it
    // with 0.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  };
  ASSERT_TRUE(fecharCaixaParcialmente(a));
  const int codigo = QApplication::exec();
  std::printf("PRONTO saiu %d %d\n", codigo, int(impressora.eventos.size()));
  // Pushes the line out at once, since output to a pipe is normally buffered and the parent is
  // waiting for it.
  std::fflush(stdout);
}

TEST_P(FechamentoParcialTest, AnotherCopyEndsItsProgramOnceClosed) {
  inserir({"Abertura", "Dinheiro", "C", "150,00"});
  // The name must match the child test exactly. The opening row is inserted first, so the child
  // finds it in the shared database.
  testsupport::ProcessoFilho filho("FilhoFechamento.FechaESai", {"QUELVAR_FECHAMENTO_FILHO=" + connectionString().toStdString()});
  // opened, the receipt and the drawer, closed
  EXPECT_EQ(filho.esperarPronto(quelvar::testsupport::kTempoResposta), "saiu 0 4");
  // Read through the parent's own connection, which shows that the child's change was really
  // stored.
  EXPECT_EQ(status(7), "F");
  EXPECT_EQ(status(8), "A");
}

}  // namespace

// Tests written with TEST_P do not run until the suite is instantiated. The child test is a plain
// TEST and does not depend on this.
QUELVAR_BOTH_DATABASES(FechamentoParcialTest);
