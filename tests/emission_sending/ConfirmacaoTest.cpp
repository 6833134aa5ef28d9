// The confirmation's item checks as the operator meets them, and the emission window driven by its
// keys: the continue button is reachable only once the job is over, and F2 then takes it.
#include "emission/sending/ConfirmacaoVenda.h"
#include "emission/sending/ServicosEnvio.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "emission/sending/TFrmAguardaNFe.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "sale/state/EstadoPrincipal.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a product whose default NCM has eight digits and whose default bar code has 13, so a test
// spells out just the fields it wants wrong. The description is "ARROZ " plus the code, which is
// how a message names the item: code 3 appears as "ARROZ 3".
std::unique_ptr<TItemNF> item(const char* codigo, const char* cfop, const char* cst, const char* ncm = "10063021",
                              const char* barras = "7891234567895") {
  auto i = std::make_unique<TItemNF>();
  i->_isProduto = true;
  i->_codigo = QString::fromLatin1(codigo);
  i->_descricao = QStringLiteral("ARROZ ") + i->_codigo;
  i->_CFOP = QString::fromLatin1(cfop);
  i->_CST_ICMS = QString::fromLatin1(cst);
  i->_NCM = QString::fromLatin1(ncm);
  i->_codigoBarras = QString::fromLatin1(barras);
  return i;
}

// Takes over the items and keeps their order, which the tests rely on to tell which item is met
// first.
EstadoPrincipal venda(std::vector<std::unique_ptr<TItemNF>> itens) {
  EstadoPrincipal e;
  e.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
  for (auto& i : itens) e.listas.listaDeItensNF->push_back(std::move(i));
  return e;
}

// The codes are matched whole: " 5102" with a leading space is refused, and so is an empty CFOP.
// The CST list takes two-digit codes and three-digit CSOSN codes alike, here without the origin
// digit that the items carry in front.
TEST(Confirmacao, ListasDeCfopECstDaNFCe) {
  for (const char* c : {"5101", "5102", "5103", "5104", "5115", "5405", "5656", "5667", "5933"})
    EXPECT_TRUE(cfopPermitidoNFCe(QString::fromLatin1(c))) << c;
  for (const char* c : {"5949", "6102", "", " 5102"}) EXPECT_FALSE(cfopPermitidoNFCe(QString::fromLatin1(c))) << c;
  for (const char* c : {"00", "20", "40", "41", "60", "102", "103", "300", "400", "500"})
    EXPECT_TRUE(cstPermitidoNFCe(QString::fromLatin1(c))) << c;
  for (const char* c : {"10", "101", "900", "0"}) EXPECT_FALSE(cstPermitidoNFCe(QString::fromLatin1(c))) << c;
}

// Items 3 and 4 are both wrong, but a single box is scripted, because the check ends at the first
// bad item. Item 1 has a CST outside the list as well, and no box names it since its empty CFOP
// takes it out of the check.
TEST(Confirmacao, ItensDaNFCeParamNoPrimeiroErradoEPulamOsSemCfop) {
  ui::testing::ScriptedMessageService m;
  std::vector<std::unique_ptr<TItemNF>> itens;
  itens.push_back(item("1", "", "0999"));      // no CFOP: skipped
  itens.push_back(item("2", "5102", "0102"));  // origin 0, CSOSN 102: passes
  itens.push_back(item("3", "5102", "010"));   // origin 0, CST 10: fails
  itens.push_back(item("4", "5949", "000"));   // never reached
  EstadoPrincipal e = venda(std::move(itens));
  e.vTipoEmpresa = QStringLiteral("R");
  m.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("O produto ARROZ 3 está com o campo CST preenchido incorretamente."))
      .caption(QStringLiteral("Atenção"))
      .icon(ui::Icon::Error);
  EXPECT_FALSE(conferirItensNFCe(e));
}

// Unlike the check that stops at the first bad item, this one goes through the whole list and
// gathers the codes of each fault into one box. Item 3 is therefore named in three boxes (CFOP,
// CSOSN and ICMS CST), item 2 in two (NCM and bar code) and item 1 in none.
TEST(Confirmacao, CadaListaDeItensEmSuaCaixaNaOrdem) {
  ui::testing::ScriptedMessageService m;
  std::vector<std::unique_ptr<TItemNF>> itens;
  itens.push_back(item("1", "5102", "000", "00", ""));           // NCM "00", no bar code: passes
  itens.push_back(item("2", "5102", "000", "1006302", "123"));   // seven-digit NCM, bar code of 3
  // The two-digit NCM and the eight-digit bar code are accepted, so the NCM and bar code boxes
  // below list [2] alone.
  itens.push_back(item("3", "5949", "00", "99", "12345678"));    // CFOP, CST too short
  EstadoPrincipal e = venda(std::move(itens));
  e.vTipoEmpresa = QStringLiteral("S");
  // The first two boxes are compared by their full text, so this ending must match to the letter,
  // including the carriage return; the other three are matched by a fragment.
  const QString fim = QStringLiteral("\rFavor regularizar o cadastro deste(s) produto(s).");
  m.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("CFOP inválido para NFC-e, no(s) produto(s) de código [3]") + fim)
      .caption(QStringLiteral("Válidos: 5101, 5102, 5103, 5104, 5115, 5405, 5656, 5667, 5933"));
  m.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("CSOSN do ICMS inválido para NFC-e, no(s) produto(s) de código [3]") + fim)
      .caption(QStringLiteral("Válidos, CSOSN 102,103,300,400,500"));
  m.expectMessage(ui::Button::Ok).textContains(QStringLiteral("inconsistência de NCM no(s) produto(s) de código [2]"));
  m.expectMessage(ui::Button::Ok).textContains(QStringLiteral("inconsistência de CST de ICMS no(s) produto(s) de código [3]"));
  m.expectMessage(ui::Button::Ok).textContains(QStringLiteral("0, 8, 12, 13 ou 14 no(s) produto(s) de código(s) [2]"));
  EXPECT_FALSE(validarItensParaEmissao(e, true));
  // Confirms that the five boxes were used up before the second script begins, so that one missing
  // from the first call is not hidden by the next expectations.
  m.verify();
  // On the NF-e tab the NFC-e lists are not checked.
  m.expectMessage(ui::Button::Ok).textContains(QStringLiteral("NCM"));
  m.expectMessage(ui::Button::Ok).textContains(QStringLiteral("CST de ICMS"));
  m.expectMessage(ui::Button::Ok).textContains(QStringLiteral("código de barras"));
  EXPECT_FALSE(validarItensParaEmissao(e, false));
}

// The job given to executar runs inside the event loop that the modal handler pumps. The order is:
// the handler shows the dialog, the job runs and tries the keys too early, the button becomes
// enabled, the handler checks the labels, and its own F2 then continues.
TEST(Confirmacao, JanelaDeEmissaoSoContinuaDepoisDoTrabalho) {
  ui::testing::ScriptedMessageService m;
  TFrmAguardaNFe janela;
  bool continuou = false;
  janela.aoContinuar = [&] { continuou = true; };
  m.expectModal([&](QDialog& d) {
    // Must come before the events are processed, as the job records whether the window was visible
    // when it started.
    d.show();
    QApplication::processEvents();
    // The job posted into the loop runs first: while it runs F2 and Esc do nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return janela.btnSair->isEnabled(); }, 60000));
    EXPECT_EQ(janela.lblInfo->text(), QStringLiteral("Processo finalizado"));
    // The job marks the Validacao stage and adds one error, which is expected to leave a tick in
    // img1 and a cross in img3.
    EXPECT_EQ(janela.img1->text(), QStringLiteral("✔"));
    EXPECT_EQ(janela.img3->text(), QStringLiteral("✖"));
    EXPECT_TRUE(janela.img3->isVisibleTo(&janela));
    EXPECT_TRUE(janela.lblRelatorio->isVisibleTo(&janela));
    EXPECT_EQ(janela.EdtUrlConsultaNFC->text(), QStringLiteral("http://qr"));
    QTest::keyClick(&d, Qt::Key_F2);
    return d.result();
  });
  // Also proves that the job ran at all: its inner expectations would go unnoticed if it were
  // never called.
  bool dentro = false;
  janela.executar([&](IJanelaEmissao& j) {
    dentro = janela.isVisible();
    QTest::keyClick(&janela, Qt::Key_F2);
    QTest::keyClick(&janela, Qt::Key_Escape);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_FALSE(continuou);
    j.marcarEtapa(EtapaEmissao::Validacao);
    j.adicionarErro(QStringLiteral("539 - Rejeição"));
    j.mostrarRelatorio();
    j.definirUrlConsulta(QStringLiteral("http://qr"));
    j.informar(QStringLiteral("Processo finalizado"));
  });
  EXPECT_TRUE(dentro);
  EXPECT_TRUE(continuou);
  EXPECT_EQ(janela.memoErro->toPlainText(), QStringLiteral("539 - Rejeição"));
}

// Records the calls in order. salva is the answer of the save, and a non-empty falha makes the
// print throw after it was recorded, so a failed print still shows up in passos.
class NotaPapelGravada : public INotaPapel {
 public:
  bool salvarNasDuasFases() override {
    passos << QStringLiteral("gravar");
    return salva;
  }
  void ImprimeNotaVinteItens() override {
    passos << QStringLiteral("imprimir");
    if (!falha.isEmpty()) throw std::runtime_error(falha.toStdString());
  }
  bool salva = true;
  QString falha;
  QStringList passos;
};

// Inert remainder of the services that ServicosEnvio is built over; it reports a sale without
// receivables and the off-line mode switched off.
class SemEmissao : public ServicosEmissao {
 public:
  void confirmar(EstadoPrincipal&, int) override {}
  void mostrarProximoNumero(EstadoPrincipal&) override {}
  bool lancamentoSemFinanceiro(const EstadoPrincipal&) override { return true; }
  bool offLineLigado() override { return false; }
  void desligarOffLineAutomatico() override {}
  void abrirVeiculoNovo() override {}
};

// The emission started over the given steps: its result and the screens cleared.
std::pair<bool, QList<int>> iniciarEmissao(EstadoPrincipal& e, ConfiguracaoEmissao& cfg, PassosDoEnvio passos) {
  // Collects the number handed to cancelarTela: 1 for the counter, 2 for the NF-e tab. It is
  // declared before envio because the callback holds a reference to it.
  QList<int> limpezas;
  AmbienteConfirmacao a;
  a.cfg = &cfg;
  a.passos = [passos](EstadoPrincipal&) { return passos; };
  a.cancelarTela = [&](int tela) { limpezas << tela; };
  SemEmissao restante;
  Servicos servicos;
  ServicosEnvio envio(restante, servicos, a);
  // Called directly instead of through confirmar, so the payment and dialog services in servicos
  // can stay unset.
  const bool ok = envio.iniciarfinalizacaoNFE(e, true);
  return {ok, limpezas};
}

// A shop of paper notes: the NF-e tab's sale saved in both phases, printed and cleared; a failed
// print says so and still clears the saved sale; an unsaved one prints nothing; the counter tab and
// an electronic shop take the electronic way.
TEST(Confirmacao, ImprimeNotaVinteItensAfterBothPhases) {
  // tipoNF "0" is the paper shop and "1" the electronic one; an empty mensagem means that no box
  // may appear.
  struct Caso {
    bool nfc;
    const char* tipoNF;
    bool salva;
    QString falha;
    QStringList passos;
    QList<int> limpezas;
    QString mensagem;
  };
  const QStringList tudo{QStringLiteral("gravar"), QStringLiteral("imprimir")};
  // In the second row the print throws: both steps are still recorded, screen 2 is cleared, and
  // the box joins the note number 77 with the exception's text. In the third the save answers
  // false, so the print is not reached, nothing is cleared and no box is expected.
  for (const Caso& c : {Caso{false, "0", true, {}, tudo, {2}, {}},
                        Caso{false, "0", true, QStringLiteral("O CFOP do primeiro item não começa por um dígito."), tudo, {2},
                             QStringLiteral("A nota 77 foi gravada, mas não pôde ser impressa: O CFOP do primeiro item não começa por um dígito.")},
                        Caso{false, "0", false, {}, {QStringLiteral("gravar")}, {}, {}},
                        Caso{true, "0", true, {}, {}, {}, QStringLiteral("A emissão da nota fiscal não está disponível nesta versão")},
                        Caso{false, "1", true, {}, {}, {}, QStringLiteral("A emissão da nota fiscal não está disponível nesta versão")}}) {
    ui::testing::ScriptedMessageService m;
    if (!c.mensagem.isEmpty()) m.expectMessage(ui::Button::Ok).textContains(c.mensagem);
    std::vector<std::unique_ptr<TItemNF>> itens;
    itens.push_back(item("1", "5102", "0102"));
    EstadoPrincipal e = venda(std::move(itens));
    e.isNFC = c.nfc;
    e.numeroDaNota = QStringLiteral("77");
    e.dest = std::make_unique<TDestinatario2G>();
    e.dest->_CPF = QStringLiteral("12345678909");
    NotaPapelGravada nota;
    nota.salva = c.salva;
    nota.falha = c.falha;
    ConfiguracaoEmissao cfg;
    cfg.vTipoNF = QString::fromLatin1(c.tipoNF);
    PassosDoEnvio passos;
    // No sending step is wired, so the two rows that take the electronic way end at the "not
    // available" warning with nothing saved or printed.
    passos.notaPapel = &nota;
    // Compares the cleared screens alone; the returned result is left out here.
    EXPECT_EQ(iniciarEmissao(e, cfg, passos).second, c.limpezas);
    EXPECT_EQ(nota.passos, c.passos) << c.tipoNF << c.nfc;
    m.verify();
  }
}

// A note restored from its XML is saved in both phases and nothing is sent, on either tab; the screen is
// cleared only once it was saved.
TEST(Confirmacao, NotaRestauradaGravadaSemEnvio) {
  struct Caso {
    bool nfc;
    bool salva;
    QList<int> limpezas;
  };
  for (const Caso& c : {Caso{false, true, {2}}, Caso{true, true, {1}}, Caso{false, false, {}}}) {
    SCOPED_TRACE(c.nfc ? "balcão" : "NF-e");
    ui::testing::ScriptedMessageService m;  // no "not available" warning: the sending is never reached
    std::vector<std::unique_ptr<TItemNF>> itens;
    itens.push_back(item("1", "5102", "0102"));
    EstadoPrincipal e = venda(std::move(itens));
    e.isNFC = c.nfc;
    e.notaCarregadaDoXML = true;
    e.dest = std::make_unique<TDestinatario2G>();
    e.dest->_CPF = QStringLiteral("12345678909");
    e.dest->_xNome = QStringLiteral("MARIA");
    NotaPapelGravada nota;
    nota.salva = c.salva;
    ConfiguracaoEmissao cfg;
    // Set up as an electronic shop with a back-end chosen, so it is the notaCarregadaDoXML flag,
    // not the configuration, that keeps the note from being sent.
    cfg.vTipoNF = QStringLiteral("1");
    cfg.dllEnvio = 1;
    cfg.modoEmissao = 2;
    PassosDoEnvio passos;
    // The recorder is wired as the immediate save this time, not as the paper note, and "imprimir"
    // must not turn up among its steps.
    passos.gravacaoImediata = &nota;
    // The result follows the save: when it answers false, the call returns false and the screen
    // keeps the note.
    EXPECT_EQ(iniciarEmissao(e, cfg, passos), std::pair(c.salva, c.limpezas));
    EXPECT_EQ(nota.passos, QStringList{QStringLiteral("gravar")});
    EXPECT_EQ(e.dest->_xNome, QStringLiteral("MARIA")) << "a restored note keeps the name it was issued with";
    m.verify();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Created before the tests because a widget such as TFrmAguardaNFe cannot exist without it; it
  // also takes Qt's own options out of argv before GoogleTest reads the rest.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
