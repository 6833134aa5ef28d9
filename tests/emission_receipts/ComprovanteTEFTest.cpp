/*
 * Follows card voucher text from a TEF response file to its destination: a receipt printer, the
 * on-screen preview or a fiscal printer. The fixture writes response files into a temporary folder
 * and builds an environment whose preview and waits are recorded instead of shown or slept. The
 * tests first fix how the file becomes 48-column rows, then check copies, cuts and dialogs per
 * brand. The last two cover a sale with several cards and the retry dialogue of the fiscal
 * printer, where a refusal leads to cancelling the cards.
 */
#include "emission/receipts/ComprovanteTEF.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "emission/ecf/FuncoesECF.h"
#include "emission/receipts/VisualizadorComprovante.h"
#include "emission_receipts/EstacaoDeTeste.h"
#include "platform/ui/testing/ScriptedMessageService.h"

using namespace testsupport;
using ui::Button;

namespace {

class PreviaGravada : public IVisualizadorComprovante {
 public:
  void VisualizarComprovanteTEF(const QString& t) override { textos << t; }
  QStringList textos;
};

// A fiscal printer whose linked voucher fails and whose management report prints.
struct EcfDeTeste : DriverSemECF {
  QStringList relatorio;
  int fechamentosTEF = 0;
  // Returning 0 makes the linked voucher fail at its first step, which is what leads to the retry
  // question; the report methods return 1 and so succeed.
  int iCCDAbrirSimplificado_ECF_Daruma(const QString&, const QString&, const QString&, const QString&) override { return 0; }
  // The comma operator counts the call and then yields 1, the success value.
  int iTEF_Fechar_ECF_Daruma() override { return ++fechamentosTEF, 1; }
  int iRGAbrir_ECF_Daruma(const QString&) override { return 1; }
  int iRGImprimirTexto_ECF_Daruma(const QString& t) override { return relatorio << t, 1; }
  int iRGFechar_ECF_Daruma() override { return 1; }
};

class ImprimirComprovanteTEFTest : public ::testing::Test {
 protected:
  // Sets the response file and leaves the other fields at their defaults; a test that needs a card
  // network sets it afterwards.
  static CartaoComprovante de(const QString& arquivo) {
    CartaoComprovante c;
    c.arquivo = arquivo;
    return c;
  }
  // Lines are written in Latin-1 with CRLF endings. The QFile is closed when it leaves scope, so
  // the content is complete on disk before the returned path is read. EXPECT is used because an
  // ASSERT cannot appear in a function that returns a value.
  QString resposta(const QString& nome, const QStringList& linhas) {
    const QString f = pasta.filePath(nome);
    QFile a(f);
    EXPECT_TRUE(a.open(QIODevice::WriteOnly));
    for (const QString& l : linhas) a.write(l.toLatin1() + "\r\n");
    return f;
  }
  // Builds n response lines with a three-digit index, for example 029-001 = "VIA 1". The index
  // repeated in the text lets a test tell which row it is looking at.
  static QStringList numeradas(const char* campo, int n, const char* texto) {
    QStringList l;
    for (int i = 1; i <= n; ++i)
      l << QString("%1-%2 = \"%3 %4\"").arg(campo).arg(i, 3, 10, QChar('0')).arg(texto).arg(i);
    return l;
  }
  // The environment keeps pointers to the station and to this fixture, so both must outlive it.
  // Waits are stored in esperas, which keeps the tests fast and lets them count the pauses.
  AmbienteComprovanteTEF ambiente(EstacaoDeTeste& e, int vias = 1) {
    AmbienteComprovanteTEF a;
    a.estacao = &e.estacao;
    a.visualizador = &previa;
    a.numeroDeViasTEF = vias;
    a.esperar = [this](int ms) { esperas << ms; };
    return a;
  }
  static ConfiguracaoRecibos marca(const char* m) {
    ConfiguracaoRecibos c;
    c.modeloImpressora = m;
    c.dsCSC = "CSC";
    c.driveSpooler = 1;
    return c;
  }
  QTemporaryDir pasta;
  PreviaGravada previa;
  QList<int> esperas;
};

TEST_F(ImprimirComprovanteTEFTest, ReceiptLinesAreATable) {
  // 029 lines win over 713/715 read after them
  QStringList l{"028-000 = 20"};
  // The 028 and 030 entries surround the text but are not receipt rows: the 20 lines of 029 give
  // exactly 20 * 48 characters and no second copy.
  l << numeradas("029", 20, "VIA") << numeradas("713", 2, "X") << numeradas("715", 2, "Y") << "030-000 = OK";
  ViasTEF v = lerViasTEF(resposta("Resposta.0", l));
  EXPECT_EQ(v.via1.size(), 20 * 48);
  EXPECT_TRUE(v.via2.isEmpty());
  EXPECT_EQ(v.linhas.size(), 20);
  // 713 then 715: two copies with three blank lines between them
  QStringList m = numeradas("713", 10, "CLIENTE");
  m << numeradas("715", 10, "LOJA");
  v = lerViasTEF(resposta("Resposta.1", m));
  EXPECT_EQ(v.via1.size(), 10 * 48);
  EXPECT_EQ(v.via2.size(), 10 * 48);
  // 10 + 3 + 10 rows: the blanks sit at indexes 10 to 12, so the second copy begins at 13.
  ASSERT_EQ(v.linhas.size(), 23);
  EXPECT_EQ(v.linhas[10], QString(48, ' '));
  EXPECT_EQ(v.linhas[13].trimmed(), "LOJA 1");
  // quotes removed, 48 columns
  v = lerViasTEF(resposta("Resposta.2", {"029-005 = \"ABC\""}));
  EXPECT_EQ(v.via1, "ABC" + QString(45, ' '));
  EXPECT_THROW(lerViasTEF(pasta.filePath("nenhum")), std::runtime_error);
}

TEST_F(ImprimirComprovanteTEFTest, CopiesPerBrandThroughThePrinter) {
  // "LINHA 2" occurs once in each copy, so counting it counts the copies.
  const QString arquivo = resposta("Resposta.0", numeradas("029", 3, "LINHA"));
  struct Caso {
    const char* marca;
    int vias, copias, cortes;
  };
  // SPOOLER prints like ELGINI9
  for (const Caso& k : {Caso{"BEMATECH", 2, 2, 1}, Caso{"DARUMA", 2, 2, 2}, Caso{"ELGINI9", 1, 1, 1},
                        Caso{"SPOOLER", 2, 2, 1}, Caso{"EPSON", 1, 1, 1}}) {
    EstacaoDeTeste e(marca(k.marca));
    AmbienteComprovanteTEF a = ambiente(e, k.vias);
    EXPECT_TRUE(ImprimirComprovanteTEF(a, de(arquivo), true, false, true, true)) << k.marca;
    const Impressao r = e.impresso();
    EXPECT_EQ(r.linhas().filter("LINHA 2").size(), k.copias) << k.marca << " " << r.linhas().join('|').toStdString();
    EXPECT_EQ(r.contar(TipoEvento::Corte), k.cortes) << k.marca;
    EXPECT_TRUE(previa.textos.isEmpty());
  }
}

TEST_F(ImprimirComprovanteTEFTest, FailedPrintIsJudgedOnEveryBrand) {
  const QString arquivo = resposta("Resposta.0", numeradas("029", 3, "LINHA"));
  // A printer that refuses: the port's message, then the brand's judgement of the print.
  // DARUMA opens no port of its own: its answer is the one message.
  struct Caso {
    const char* marca;
    const char* legenda;
    const char* texto;
    bool porta;
  };
  for (const Caso& k : {Caso{"ELGINI9", "Imprimir", "Impressora", true}, Caso{"SPOOLER", "Imprimir", "Impressora", true},
                        Caso{"EPSON", "ImprimeTextoTag", "Impressora Não Fiscal", true},
                        Caso{"BEMATECH", "FormataTX", "Impressora Não Fiscal", true},
                        Caso{"DARUMA", "Impressora Daruma", "[0] - Impressora desligada", false}}) {
    EstacaoDeTeste e(marca(k.marca));
    e.impressora.recusar();
    ui::testing::ScriptedMessageService msgs;
    // The order of the script matters: the port's dialog comes before the brand's own.
    if (k.porta) msgs.expectMessage(Button::Ok).textContains("Ocorreu algum erro ao se comunicar");  // the port
    msgs.expectMessage(Button::Ok).caption(k.legenda).textContains(k.texto);
    AmbienteComprovanteTEF a = ambiente(e);
    EXPECT_FALSE(ImprimirComprovanteTEF(a, de(arquivo), true, false, true, true)) << k.marca;
    msgs.verify();
  }
}

TEST_F(ImprimirComprovanteTEFTest, WithoutPrinterThePreviewShowsTheCopies) {
  const QString arquivo = resposta("Resposta.0", numeradas("029", 2, "L"));
  EstacaoDeTeste e(marca(""));
  for (int vias : {2, 3}) {
    // The recorder belongs to the fixture, so it is emptied to make the count of one preview hold
    // for each run.
    previa.textos.clear();
    AmbienteComprovanteTEF a = ambiente(e, vias);
    ImprimirComprovanteTEF(a, de(arquivo), true, false, true, true);
    ASSERT_EQ(previa.textos.size(), 1);
    const QString t = previa.textos[0];
    // The voucher has two rows. Asked for two copies, the preview has 8 rows and the text starts
    // again at row 6; asked for three, it has 4 rows, so its length does not grow with the number
    // of copies.
    EXPECT_EQ(t.size(), (vias == 2 ? 8 : 4) * 48) << vias;
    if (vias == 2) EXPECT_EQ(t.mid(6 * 48, 48).trimmed(), "L 1");
  }
  EXPECT_TRUE(e.impressora.impresso().isEmpty());
}

TEST_F(ImprimirComprovanteTEFTest, SaleReceiptsSkipPosCardsAndBaneseAtABaneseStation) {
  const QString a1 = resposta("Resposta.0", numeradas("029", 1, "CARTAO A"));
  const QString b1 = resposta("Resposta.1", numeradas("029", 1, "CARTAO B"));
  const QString c1 = resposta("Resposta.2", numeradas("029", 1, "CARTAO BCARD"));
  for (bool tipoTEF : {true, false}) {
    EstacaoDeTeste e(marca("ELGINI9"));
    // esperas is shared by both runs and must start empty for the pause count to be right.
    esperas.clear();
    AmbienteComprovanteTEF a = ambiente(e);
    a.tipoTEF = tipoTEF;
    CartaoComprovante bcard = de(c1);
    bcard.rede = "BCARD";
    // The first card has no response file and has to be skipped before any reading, since a
    // missing file throws. The BCARD card prints or not depending on tipoTEF, with the same list
    // in both runs.
    ImprimirComprovantesTEFVenda(a, {de(QString()), de(a1), bcard, de(b1)}, false);
    const QStringList l = e.impresso().linhas();
    EXPECT_EQ(l.filter("CARTAO A 1").size(), 1);
    // The trailing " 1" keeps this filter from also matching "CARTAO BCARD 1".
    EXPECT_EQ(l.filter("CARTAO B 1").size(), 1);
    EXPECT_EQ(l.filter("CARTAO BCARD 1").size(), tipoTEF ? 0 : 1);
    // Two printed cards give 2 + 1 = 3 pauses; when BCARD prints as well there are 4.
    EXPECT_EQ(esperas.count(500), 3 + (tipoTEF ? 0 : 1));  // one per printed port, one before the last
  }
}

TEST_F(ImprimirComprovanteTEFTest, FiscalPrinterRetryBecomesAManagementReportOrCancelsTheCards) {
  const QString arquivo = resposta("Resposta.0", numeradas("029", 2, "ECF"));
  EcfDeTeste driver;
  AmbienteECF ecf;
  ecf.driver = &driver;
  EstacaoDeTeste e(marca("ECFDARUMA"));
  AmbienteComprovanteTEF a = ambiente(e);
  a.ecf = &ecf;
  int cancelamentos = 0;
  a.cancelarCartoesTEF = [&] { ++cancelamentos; };
  {
    ui::testing::ScriptedMessageService msgs;
    msgs.expectMessage(Button::Yes).text(QString::fromUtf8("A impressora não responde... Tentar novamente?"))
        .caption(QString::fromUtf8("Confirmação")).defaultButton(Button::No);
    EXPECT_TRUE(ImprimirComprovanteTEF(a, de(arquivo), true, true, true, true));
    msgs.verify();
    EXPECT_GE(driver.fechamentosTEF, 1);  // what the voucher left open is closed before the report
    // Both voucher rows reach the management report, and that counts as a successful print, so no
    // card is cancelled.
    EXPECT_EQ(driver.relatorio.size(), 2);
    EXPECT_EQ(cancelamentos, 0);
  }
  {
    ui::testing::ScriptedMessageService msgs;
    msgs.expectMessage(Button::No).textContains("Tentar novamente");
    msgs.expectMessage(Button::Ok).text(QString::fromUtf8("Será necessário cancelar o(s) cartão(ões) autorizados."));
    // Declining the retry shows the warning, calls the cancellation callback once and returns
    // false. Driver and counter carry over from the block above, where the counter was still 0.
    EXPECT_FALSE(ImprimirComprovanteTEF(a, de(arquivo), true, true, true, true));
    msgs.verify();
    EXPECT_EQ(cancelamentos, 1);
  }
}

}  // namespace
