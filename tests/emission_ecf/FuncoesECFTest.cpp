/*
 * Checks the fiscal printer routines against scripted drivers, with no device attached. Each test
 * fills an environment object with a driver pointer and callbacks, queues the message boxes it
 * expects, calls the routine, and then looks at the result, the driver's call log and what the
 * callbacks recorded. The drivers derive from DriverSemECF and override just the calls that
 * matter, where a reply of 1 means success. Message expectations must be queued before the routine
 * runs, in the order the boxes appear.
 */
#include "emission/ecf/FuncoesECF.h"
#include "emission/ecf/IdentificacaoECF.h"

#include <gtest/gtest.h>

#include <QMap>

#include <deque>
#include <stdexcept>

#include "platform/ui/testing/ScriptedMessageService.h"

namespace {

// A fiscal printer that answers what the test queued.
class DriverRoteirizado : public DriverSemECF {
 public:
  // Each information request takes one answer from the front. Once the queue is empty the value is
  // an empty text, yet the call still replies 1.
  std::deque<QString> informacoes;
  // The reply given to the day close; a test sets 0 to make the printer refuse it.
  int reducaoZ = 1;
  QString vendaBruta = "000000000000010000";
  // Holds the calls in order, but just the information, Z, X and cancel ones; the other overrides
  // answer without leaving a trace here.
  QStringList chamadas;

  int rRetornarInformacao_ECF_Daruma(const QString& indice, QString& valor) override {
    chamadas << "info " + indice;
    valor = informacoes.empty() ? QString() : informacoes.front();
    if (!informacoes.empty()) informacoes.pop_front();
    return 1;
  }
  // The comma operator fills the output argument first and then returns 1, the reply for success.
  int rCFSubTotal_ECF_Daruma(QString& v) override { return v = "000000012345", 1; }
  int rRetornarVendaBruta_ECF_Daruma(QString& v) override { return v = vendaBruta, 1; }
  int iReducaoZ_ECF_Daruma(const QString&, const QString&) override { return chamadas << "Z", reducaoZ; }
  int iLeituraX_ECF_Daruma() override { return chamadas << "X", 1; }
  int iCFCancelar_ECF_Daruma() override { return chamadas << "cancelar", cancelar; }
  int regAlterarValor_Daruma(const QString& chave, const QString& valor) override { return ajustes << chave + "=" + valor, 1; }
  int eVerificarVersaoDLL_Daruma(QString& v) override { return v = "01.02.03.04", 1; }
  int rVerificarReducaoZ_ECF_Daruma(QString& v) override { return v = pendente, 1; }
  int cancelar = 1;
  QString pendente = "0";
  QStringList ajustes;
};

// Waits are written down instead of slept through, and marcas counts how often the till was marked
// closed. The callbacks capture this and the environment points at the member driver, so a Fixture
// must stay where it was built and not be copied.
struct Fixture {
  DriverRoteirizado driver;
  AmbienteECF a;
  QList<int> esperas;
  int marcas = 0;
  Fixture() {
    a.driver = &driver;
    a.numeroDoCaixaECF = "3";
    a.esperar = [this](int ms) { esperas << ms; };
    a.marcarCaixaFechado = [this] { return ++marcas, true; };
  }
};

TEST(NumeroCupomFiscalECF, tentativas) {
  Fixture f;
  // A zero number is asked for again without a wait. The second answer, 000123, is joined to till
  // 3 padded to two digits, giving 00012303.
  f.driver.informacoes = {"000000", "000123"};
  EXPECT_EQ(NumeroCupomFiscalECF(f.a, "ECFDARUMA"), "00012303");
  EXPECT_TRUE(f.esperas.isEmpty());  // zero tries again at once

  Fixture g;
  // Answers that are not numbers are tried four times with a one-second wait between tries, so
  // three waits. The fifth answer, 000999, is never read; after the message the last text is still
  // joined to the till number, giving abc03.
  g.driver.informacoes = {"abc", "abc", "abc", "abc", "000999"};
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(ui::Button::Ok).caption("Atenção").textContains("pegar o número deste cupom fiscal");
  EXPECT_EQ(NumeroCupomFiscalECF(g.a, "ECFDARUMA", "50"), "abc03");
  EXPECT_EQ(g.esperas, (QList<int>{1000, 1000, 1000}));
  EXPECT_EQ(g.driver.chamadas.size(), 4);

  Fixture b;
  // For another brand the driver is not asked at all, and only the till suffix 03 is left.
  EXPECT_EQ(NumeroCupomFiscalECF(b.a, "ECFBEMATECH"), "03");
  EXPECT_TRUE(b.driver.chamadas.isEmpty());
}

TEST(SubtotalCupomECF, soNaDaruma) {
  Fixture f;
  // The last two digits are the cents and the leading zeros go: 000000012345 becomes 123,45.
  EXPECT_EQ(SubtotalCupomECF(f.a, "ECFDARUMA"), "123,45");
  EXPECT_EQ(SubtotalCupomECF(f.a, "ECFBEMATECH"), "");
  // The base driver does not reply 1, so the subtotal stays empty even for the right brand.
  DriverSemECF sem;
  f.a.driver = &sem;
  EXPECT_EQ(SubtotalCupomECF(f.a, "ECFDARUMA"), "");
}

TEST(EmitirReducaoZ, sucessoSoQuandoAImpressoraRespondeUm) {
  for (const int resposta : {1, 0}) {
    Fixture f;
    f.driver.reducaoZ = resposta;
    ui::testing::ScriptedMessageService msgs;
    // The boxes come in this order: confirm the close, offer an X reading (declined here), warn of
    // the long routine, then tell the outcome.
    msgs.expectMessage(ui::Button::Yes).textContains("Tem certeza que deseja fechar o caixa?");
    msgs.expectMessage(ui::Button::No).text("Imprimir um leitura X antes de imprimir a redução Z?");
    msgs.expectMessage(ui::Button::Ok).caption("Rotina demorada");
    if (resposta == 1) msgs.expectMessage(ui::Button::Ok).text("Caixa fechado com sucesso!");
    else msgs.expectMessage(ui::Button::Ok).textContains("não emitiu a Redução Z");
    EmitirReducaoZ(f.a, "ECFDARUMA");
    // The printer is blocked and the till marked closed only after a reply of 1; a refused close
    // must leave both untouched.
    EXPECT_EQ(f.a.ecfBloqueado, resposta == 1);
    EXPECT_EQ(f.marcas, resposta == 1 ? 1 : 0);
  }
}

TEST(EmitirReducaoZ, vendaBrutaZeradaNaoFecha) {
  Fixture f;
  // Zero gross sales stop the close after the confirmation, before the printer gets any Z command.
  f.driver.vendaBruta = "0";
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(ui::Button::Yes);
  msgs.expectMessage(ui::Button::Ok).textContains("venda bruta deste ECF");
  EmitirReducaoZ(f.a, "ECFDARUMA");
  EXPECT_FALSE(f.driver.chamadas.contains("Z"));
}

// A printer answering its identification items by index.
class DriverIdentificado : public DriverRoteirizado {
 public:
  QMap<QString, QString> itens{{"90", "11.222.333/0001-81"}, {"91", "123.456"}, {"92", ""}, {"83", "010300"},
                               {"85", "17122026083005"}, {"79", "ECF-IF"}, {"80", "DARUMA"}, {"81", "MACH 2"},
                               {"94", "01"}, {"78", "DR0912345678901234567"}, {"107", "003"}};
  // Answers depend on the index, so the order of the questions does not matter, and an unknown
  // index gives an empty text. Nothing is logged here, which is why chamadas can later be compared
  // with a lone Z.
  int rRetornarInformacao_ECF_Daruma(const QString& indice, QString& valor) override {
    valor = itens.value(indice);
    return 1;
  }
};

TEST(ConfigurarECFEVerificarReducaoZ, R1WrittenOncePerSerialAndAPendingCloseIssued) {
  DriverIdentificado d;
  d.pendente = "1";
  // Plays the part of the R1 table, keyed by serial number, so existeR1 and gravarR1 work on the
  // same store.
  QMap<QString, RegistroR1> guardados;
  QStringList mensagens;
  AmbienteConfiguracaoECF a;
  a.driver = &d;
  a.pastaPrograma = "/opt/quelvar";
  a.mensagemLogin = [&](const QString& t) { mensagens << t; };
  a.existeR1 = [&](const QString& serie) { return guardados.contains(serie); };
  a.gravarR1 = [&](const RegistroR1& r) { guardados.insert(r.nrFabricacao, r); };
  a.razaoSocial = "EMPRESA TESTE LTDA";

  const IdentificacaoECF id = ConfigurarECFEVerificarReducaoZ(a, "ECFDARUMA", true);
  EXPECT_EQ(id.statusTruncamentoECF, 0);
  // Item 78 has 21 characters: the first 20 are the serial number and the last one, 7, is the
  // additional memory letter.
  EXPECT_EQ(id.NFabricacao_ECF, "DR091234567890123456");
  EXPECT_EQ(id.MFAdicional, "7");
  EXPECT_EQ(id.numeroDoCaixaECF, "03");
  // Item 85 is split into a date and a time: 17122026083005 gives 17/12/2026 and 083005.
  EXPECT_EQ(id.Dt_Insta_SB, "17/12/2026");
  EXPECT_EQ(id.Hr_Insta_SB, "083005");
  EXPECT_EQ(id.modeloECF, QString("MACH 2").leftJustified(20));
  ASSERT_EQ(guardados.size(), 1);
  const RegistroR1 r = guardados.first();
  EXPECT_EQ(r.dsCNPJUsuario, "11222333000181");
  EXPECT_EQ(r.dsIEUsuario, "123456");
  EXPECT_EQ(r.dsVersaoSB, "010300    ");
  EXPECT_EQ(r.dtInstalacaoSB, QDate(2026, 12, 17));
  EXPECT_EQ(r.dsVersaoBiblioteca, "01.02.03");
  EXPECT_EQ(r.dsNomeContribuinte, "EMPRESA TESTE LTDA");
  EXPECT_TRUE(d.ajustes.contains("ECF\\ArredondarTruncar=T"));
  EXPECT_EQ(d.chamadas, QStringList{"Z"});  // the pending day close
  EXPECT_EQ(mensagens, (QStringList{"Verificando informações sobre Reduções Z", "Aguarde... Identificando o ECF!",
                                    "Salvando Redução Z R1", "Encontrada Redução Z pendente"}));

  // With nothing pending, the second run adds no close, so the log keeps its single Z.
  d.pendente = "0";
  ConfigurarECFEVerificarReducaoZ(a, "ECFDARUMA", false);
  EXPECT_EQ(guardados.size(), 1);  // the same printer: nothing more
  EXPECT_EQ(d.chamadas, QStringList{"Z"});

  // Forgetting the serial makes the routine save again. The exception thrown by the save must end
  // as a message box and not leave the routine.
  guardados.clear();
  a.gravarR1 = [](const RegistroR1&) { throw std::runtime_error("disk full"); };
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(ui::Button::Ok).text("Não foi possível cadastrar registro R1");
  ConfigurarECFEVerificarReducaoZ(a, "ECFDARUMA", false);

  DriverIdentificado b;
  a.driver = &b;
  // A brand other than Daruma gives status 1 and writes no rounding setting to the driver, against
  // status 0 and the T setting above.
  EXPECT_EQ(ConfigurarECFEVerificarReducaoZ(a, "ECFBEMATECH", true).statusTruncamentoECF, 1);
  EXPECT_TRUE(b.ajustes.isEmpty());
}

TEST(CancelarCupomFiscal, byTheCouponsStateInTheDayCloses) {
  // State 0 is a valid coupon, 1 one already cancelled, 2 one not found in the day closes. The
  // sale entry is cancelled only for state 0 with a printer reply of 1; state 2 does not even
  // reach the printer.
  const struct {
    int estado;
    int impressora;
    bool cancelaLancamento;
    bool cancelaNaImpressora;
  } casos[] = {{0, 1, true, true}, {0, 0, false, true}, {1, 1, false, true}, {2, 1, false, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estado);
    Fixture f;
    f.driver.informacoes = {"000045"};
    f.driver.cancelar = c.impressora;
    QStringList cancelados;
    QString consultado;
    int gavetas = 0;
    // Captured by reference, consultado shows that the look-up gets the number without leading
    // zeros, 45, while the sale entry is known by the full 00004503.
    f.a.estadoNoR4 = [&](const QString& coo) { return consultado = coo, c.estado; };
    f.a.cancelarLancamento = [&](const QString& n) { cancelados << n; };
    f.a.abrirGaveta = [&] { ++gavetas; };
    ui::testing::ScriptedMessageService msgs;
    msgs.expectMessage(ui::Button::Yes).text("Tem certeza que deseja cancelar o cupom fiscal anterior?").caption("Confirmação");
    EXPECT_TRUE(CancelarCupomFiscal(f.a, "ECFDARUMA"));
    EXPECT_EQ(f.a.numeroDaNota, "00004503");
    EXPECT_EQ(consultado, "45");
    EXPECT_EQ(f.driver.chamadas.contains("cancelar"), c.cancelaNaImpressora);
    // The drawer opens whenever the printer was asked to cancel, even if it refused.
    EXPECT_EQ(gavetas, c.cancelaNaImpressora ? 1 : 0);
    EXPECT_EQ(cancelados, c.cancelaLancamento ? QStringList{"00004503"} : QStringList{});
  }
  Fixture n;
  n.driver.informacoes = {"000045"};
  ui::testing::ScriptedMessageService msgs;
  // Answering No is the one case here that returns false, and the printer gets no cancel command.
  msgs.expectMessage(ui::Button::No);
  EXPECT_FALSE(CancelarCupomFiscal(n.a, "ECFDARUMA"));
  EXPECT_FALSE(n.driver.chamadas.contains("cancelar"));
}

TEST(EmitirLeituraX, asksTheRightOnlyWhenTold) {
  Fixture f;
  QStringList pedidos;
  bool libera = false;
  // Logs the request, then answers with libera as it stands at that moment, so changing the
  // variable changes the later calls.
  f.a.liberar = [&](const QString& direito, const QString& titulo) { return pedidos << direito + " " + titulo, libera; };
  EmitirLeituraX(f.a, "ECFDARUMA", true);
  EXPECT_EQ(pedidos, QStringList{"514 Emissão de leitura X"});
  EXPECT_TRUE(f.driver.chamadas.isEmpty());
  libera = true;
  EmitirLeituraX(f.a, "ECFDARUMA", true);
  EmitirLeituraX(f.a, "ECFDARUMA", false);
  EXPECT_EQ(f.driver.chamadas, (QStringList{"X", "X"}));
  // Three calls but two requests: the last one passes false and prints without asking for the
  // right.
  EXPECT_EQ(pedidos.size(), 2);
}

// Callers take 1 as success, so a missing printer has to answer something else on these calls for
// them to treat it as a failure.
TEST(DriverSemECF, nuncaRespondeUm) {
  DriverSemECF d;
  QString v;
  EXPECT_NE(d.iReducaoZ_ECF_Daruma(" ", " "), 1);
  EXPECT_NE(d.rRetornarInformacao_ECF_Daruma("26", v), 1);
  EXPECT_NE(d.eAbrirGaveta_ECF_Daruma(), 1);
}

}  // namespace
