/*
 * Runs the cash opening and withdrawal receipts, the printer return check and the drawer opening
 * against a fake printer on a TCP port, then decodes the ESC/POS bytes it received. A Fixture ties
 * printer, station, preview recorder and settings together; the station reads the settings through
 * a callback, so a test may change cfg after building the fixture. The brand name in cfg picks the
 * route: a known brand prints, an empty one goes to the preview. Where a dialog is expected, its
 * script is set up before the call that raises it.
 */
#include "emission/receipts/ComprovanteCaixa.h"

#include <gtest/gtest.h>

#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/VisualizadorComprovante.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

using namespace testsupport;
using ui::Button;

namespace {

class VisualizadorGravado : public IVisualizadorComprovante {
 public:
  void VisualizarComprovanteTEF(const QString& t) override { textos << t; }
  QStringList textos;
};

struct Fixture {
  ImpressoraDeTeste impressora;
  EstacaoImpressao estacao;
  VisualizadorGravado visualizador;
  ConfiguracaoRecibos cfg;

  // The TCP server must be started before its port is copied into cfg. The callback captures this
  // and returns cfg by value, so a later change to f.cfg is seen the next time the station asks
  // for its settings.
  explicit Fixture(const QString& marca) {
    impressora.iniciarTcp();
    cfg.modeloImpressora = marca;
    cfg.porta = impressora.porta();
    cfg.driveSpooler = 1;
    cfg.vGaveta = "S";
    cfg.emitente = {"MERCADO BOM", "12345678000195", "123", "456", "RUA A", "10", "CENTRO", "MANAUS", "AM", "92"};
    cfg.codigoUsuario = "7";
    cfg.nomeUsuario = "ANA";
    estacao.definirConfiguracao([this] { return cfg; });
  }
  void imprimir(const MovimentoCaixa& m) {
    // A fixed clock makes the printed date and time comparable: the receipts must show 17/12/2026
    // 08:30:05.
    impressaoSuprimSangriaAbertura(estacao, visualizador, m, [] { return QDateTime(QDate(2026, 12, 17), QTime(8, 30, 5)); });
  }
  Impressao impresso() const { return decodificarEscPos(impressora.impresso()); }
};

// The empty third field is the reason; the two records differ there so that the tests can cover
// receipts with and without a justification line.
const MovimentoCaixa kAbertura{"ABERTURA DE CAIXA Turno: 1", "Valor", "", "15", 100.5};
const MovimentoCaixa kSangria{"SANGRIA DE CAIXA EM DINHEIRO Turno: 1", "Valor", "Deposito <gui></gui>", "16", 250};

TEST(impressaoSuprimSangriaAbertura, aberturaNoComponenteSemJustificativa) {
  Fixture f("SPOOLER");
  f.imprimir(kAbertura);
  const Impressao r = f.impresso();
  EXPECT_TRUE(r.comandosDesconhecidos.isEmpty());
  const QStringList l = r.linhas();
  EXPECT_EQ(l.first(), "MERCADO BOM");
  EXPECT_TRUE(l.contains(" ABERTURA DE CAIXA Turno: 1 "));
  EXPECT_TRUE(l.contains(" Via do caixa "));
  EXPECT_TRUE(l.contains(" Numero: 15   17/12/2026 08:30:05 "));
  // The printed line is 47 columns wide: 8 for the label, 6 for the amount and 33 spaces between
  // them. The preview uses 48, hence 34 spaces there.
  const QString valor = "Valor R$" + QString(47 - 8 - 6, ' ') + "100,50";
  EXPECT_TRUE(l.contains(valor)) << l.join('|').toStdString();
  EXPECT_FALSE(l.join('|').contains("Justificativa"));
  EXPECT_TRUE(l.contains("Usuario: 7-ANA"));
  EXPECT_EQ(r.contar(TipoEvento::Gaveta), 1);
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1);
}

TEST(impressaoSuprimSangriaAbertura, sangriaOfereceViaDaGerencia) {
  // Answering Yes adds a second copy with its own cut, but the drawer must still pulse once per
  // movement, not once per copy.
  for (const Button resposta : {Button::Yes, Button::No}) {
    Fixture f("ELGINI9");
    ui::testing::ScriptedMessageService msgs;
    msgs.expectMessage(resposta).text("Deseja imprimir a via da gerencia?").caption("Atenção").icon(ui::Icon::Information);
    f.imprimir(kSangria);
    const Impressao r = f.impresso();
    EXPECT_EQ(r.contar(TipoEvento::Corte), resposta == Button::Yes ? 2 : 1);
    EXPECT_EQ(r.linhas().contains(" Via da gerencia "), resposta == Button::Yes);
    // The reason holds drawer tags typed as plain text. The angle brackets are dropped before
    // printing, so "<gui></gui>" comes out as "gui/gui" and cannot act as a command.
    EXPECT_TRUE(r.linhas().contains("Justificativa: Deposito gui/gui"));
    EXPECT_EQ(r.contar(TipoEvento::Gaveta), 1);  // the reason's tags never reach the printer
  }
}

TEST(impressaoSuprimSangriaAbertura, semModeloMostraAPrevia) {
  Fixture f("");
  f.imprimir(kSangria);
  ASSERT_EQ(f.visualizador.textos.size(), 1);
  const QString t = f.visualizador.textos[0];
  // The preview is one string of 48-column rows, so row n starts at n * 48, counted from zero. A
  // withdrawal takes 17 rows, with the reason at row 14 and the user in the last one, row 16.
  EXPECT_EQ(t.size(), 17 * 48);
  EXPECT_EQ(t.mid(48, 48).trimmed(), "12.345.678/0001-95");
  EXPECT_EQ(t.mid(14 * 48, 48).trimmed(), "Justificativa: Deposito <gui></gui>");  // a preview, not markup
  EXPECT_EQ(t.mid(16 * 48, 48).trimmed(), "7-ANA");
  EXPECT_TRUE(f.impressora.impresso().isEmpty());
}

TEST(impressaoSuprimSangriaAbertura, aPreviaDaAberturaNaoTemJustificativa) {
  Fixture f("");
  f.imprimir(kAbertura);
  ASSERT_EQ(f.visualizador.textos.size(), 1);
  const QString t = f.visualizador.textos[0];
  // Without a reason the preview is one row shorter than a withdrawal's, which moves the user up
  // to row 15.
  EXPECT_EQ(t.size(), 16 * 48);
  EXPECT_FALSE(t.contains("Justificativa")) << t.toStdString();
  EXPECT_EQ(t.mid(12 * 48, 48).trimmed(), "Valor R$" + QString(48 - 8 - 6, ' ') + "100,50");
  EXPECT_EQ(t.mid(15 * 48, 48).trimmed(), "7-ANA");
}

TEST(impressaoSuprimSangriaAbertura, modeloDesconhecidoSoAbreAGaveta) {
  // A model that is neither empty nor a known brand takes neither route: no bytes reach the
  // printer, and the preview, which is kept for the empty model, is not called.
  Fixture f("XPTO");
  f.imprimir(kSangria);
  EXPECT_TRUE(f.impressora.impresso().isEmpty());
  EXPECT_TRUE(f.visualizador.textos.isEmpty());
}

TEST(impressaoSuprimSangriaAbertura, falhaDeImpressaoMostraAMensagemDoPasso) {
  Fixture f("EPSON");
  // Turning the drawer off leaves the text step as the one that meets the missing paper, and the
  // dialog's caption names that step.
  f.cfg.vGaveta = "N";
  f.impressora.definirFalha(FalhaImpressora::SemPapel);
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(Button::Ok).caption("ImprimeTextoTag")
      .textContains("Ocorreu algum erro ao se comunicar com a Impressora Não Fiscal.").textContains("[-51]");
  f.imprimir(kAbertura);
  EXPECT_TRUE(f.impressora.impresso().isEmpty());
}

TEST(impressaoSuprimSangriaAbertura, darumaMostraOResultadoDaUltimaVia) {
  Fixture f("DARUMA");
  f.cfg.vGaveta = "N";
  f.imprimir(kAbertura);
  const Impressao r = f.impresso();
  EXPECT_TRUE(r.linhas().contains("Via do caixa"));
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1);
  // The first receipt has already been decoded into r, so the same fixture can now refuse the
  // connection and show the failure message.
  f.impressora.recusar();
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(Button::Ok).text("[0] - Impressora desligada").caption("Impressora Daruma");
  f.imprimir(kAbertura);
}

TEST(VerificarRetornoImpressora, soAsMarcasDeRecibo) {
  ui::testing::ScriptedMessageService msgs;
  // Neither of the first two calls has a scripted dialog: DARUMA reports failure through the
  // return value alone, and a result of 1 passes. The failing BEMATECH call shows the given step
  // name as its caption.
  EXPECT_FALSE(VerificarRetornoImpressora(0, "DARUMA", "x", true));
  EXPECT_TRUE(VerificarRetornoImpressora(1, "SPOOLER", "x", true));
  msgs.expectMessage(Button::Ok).caption("BEMATECH - IniciaPorta(USB)")
      .text("Ocorreu algum erro ao se comunicar com a Impressora Não Fiscal.");
  EXPECT_FALSE(VerificarRetornoImpressora(0, "BEMATECH", "BEMATECH - IniciaPorta(USB)", true));
}

TEST(AbrirGavetaDinheiro, soComGavetaConfigurada) {
  Fixture f("SPOOLER");
  f.cfg.vGaveta = "N";
  f.estacao.prepararCanais(f.cfg);
  // A drawer that is not configured counts as success and sends nothing. The later switch to "S"
  // needs no second prepararCanais, since the setting is read when the drawer is opened.
  EXPECT_TRUE(AbrirGavetaDinheiro(f.estacao, "SPOOLER"));
  EXPECT_TRUE(f.impressora.impresso().isEmpty());
  f.cfg.vGaveta = "S";
  EXPECT_TRUE(AbrirGavetaDinheiro(f.estacao, "SPOOLER"));
  EXPECT_EQ(f.impresso().contar(TipoEvento::Gaveta), 1);
  f.impressora.recusar();
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(Button::Ok).textContains("Erro ao tentar acionar a gaveta");
  EXPECT_FALSE(AbrirGavetaDinheiro(f.estacao, "SPOOLER"));
}

// Every brand with a drawer pulses it once, DARUMA through its drawer tag; one that cannot says so.
TEST(AbrirGavetaDinheiro, cadaMarcaAbreAGaveta) {
  for (const char* m : {"DARUMA", "EPSON", "BEMATECH", "ELGINI9"}) {
    // A new fixture for each brand starts with an empty print buffer, so a count of 1 belongs to
    // that brand alone.
    Fixture f(m);
    f.estacao.prepararCanais(f.cfg);
    EXPECT_TRUE(AbrirGavetaDinheiro(f.estacao, m)) << m;
    const Impressao r = f.impresso();
    EXPECT_EQ(r.contar(TipoEvento::Gaveta), 1) << m;
    EXPECT_TRUE(r.linhas().isEmpty()) << m << ": " << r.linhas().join('|').toStdString();
  }
  Fixture f("DARUMA");
  f.estacao.prepararCanais(f.cfg);
  f.impressora.recusar();
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(Button::Ok).textContains("Erro ao tentar acionar a gaveta");
  EXPECT_FALSE(AbrirGavetaDinheiro(f.estacao, "DARUMA"));
}

}  // namespace
