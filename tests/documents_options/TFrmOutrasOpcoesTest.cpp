/*
 * Drives the "Outras opções" window by clicks and keys and checks which right each button asks
 * for, what it then runs and what it leaves behind. The services the window depends on are
 * replaced by recorders that write to one shared list, chamadas, while rights and access checks
 * are noted in lists of their own. A test changes d, estado or contexto, opens the window with
 * abrir(), queues the expected messages on roteiro and then clicks. Later tests put the real cash
 * and card entries behind the same buttons, the card ones talking to a simulated TEF module
 * through real folders.
 */
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "documents/options/EntradasOpcoes.h"
#include "documents/options/EntradasTEF.h"
#include "documents/options/OutrasOpcoes.h"
#include "documents/options/TFrmOutrasOpcoes.h"
#include "documents/options/TFormAdmTef.h"
#include "domain/model/ChavesInstalacao.h"
#include "payment/cash/MovimentosCaixa.h"
#include "payment/cash/OpcoesCaixa.h"
#include "domain/neg/Auditoria.h"
#include "payment/model/PagamentoAtual.h"
#include "payment/tef/CodecTEF.h"
#include "payment/windows/TfrmPagamentoCartao.h"
#include "payment_tef/TefTestSupport.h"
#include "payment_windows/PagamentoTestSupport.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

using operador::teclar;
using ui::Button;

// Stands in for the cash services: each call only adds a word to the list. It holds a reference,
// so the list has to outlive it.
struct RecebimentosGuardados : ServicosRecebimentosCaixa {
  QStringList& c;
  explicit RecebimentosGuardados(QStringList& l) : c(l) {}
  void baixarParcelas() override { c << "baixa"; }
  void lancarSuprimento() override { c << "suprimento"; }
  void abrirSangria() override { c << "sangria"; }
  void abrirMeiosPagamento() override { c << "meios"; }
};

struct CadastrosGuardados : ServicoCadastros {
  QStringList& c;
  explicit CadastrosGuardados(QStringList& l) : c(l) {}
  void subirTelaCadCliente() override { c << "clientes"; }
};

// Notes the entry opened together with the cancellation operator at that moment. The window puts
// the operator back once the entry returns, so reading it afterwards would miss a supervisor's
// code.
struct EntradasGuardadas : EntradasOutrasOpcoes {
  QStringList& c;
  EstadoPrincipal& e;
  bool falhar = false;
  EntradasGuardadas(QStringList& l, EstadoPrincipal& estado) : c(l), e(estado) {}
  void abrir(EntradaOpcoes entrada, QWidget*) override {
    // The failure comes before the note, so a failed entry leaves no trace in chamadas.
    if (falhar) throw std::runtime_error("janela falhou");
    c << nomeDaEntrada(entrada) + QStringLiteral(" por ") + QString::number(e.cdOperadorCancelamento);
  }
};

// A station whose module is the simulator's, on the test's "C:\\".
struct EstacaoDoSimulador : EstacaoCartao {
  QString pasta;
  // Chooses what "Adm TEF" does: true opens the menu with the Banese functions, false goes
  // straight to the default modules' administration.
  bool banese = true;
  bool tipoTEF() override { return banese; }
  QString unidadeC() override { return pasta; }
  ConfiguracaoTEF configuracaoTEF() override { return teftest::configuracaoDeTeste(); }
};

// Audit rows written on the test database, as the program does.
struct AuditoriaNoBanco : ServicoAuditoria {
  TAuditoria a;
  explicit AuditoriaNoBanco(db::Connection& c) : a(c) {}
  bool registrar(const QString& ev, const QString& l, const QString& d, double v, int u, const QString& o) override {
    return a.registrar(ev, l, d, v, u, o);
  }
};

// d holds pointers and callbacks into the other members, so a test can usually change estado,
// contexto or the granted rights while the window is open. Replacing one of the services in d
// itself is done before abrir().
class TFrmOutrasOpcoesTest : public pagamentotest::JanelaPagamentoBase {
 protected:
  void SetUp() override {
    pagamentotest::JanelaPagamentoBase::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Built after the base's SetUp because it takes the test's database connection.
    auditoria = std::make_unique<AuditoriaNoBanco>(conn());
    d.conexao = &conn();
    d.direitos = &direitos;
    // Records the question and grants it only when the same "code type" text, such as "26 B", is
    // in acessosConcedidos.
    d.validarAcesso = [this](const QString& codigo, const QString& tipo) {
      acessos << codigo + " " + tipo;
      return acessosConcedidos.contains(codigo + " " + tipo);
    };
    d.recebimentos = &recebimentos;
    d.cadastros = &cadastros;
    d.auditoria = auditoria.get();
    d.entradas = &entradas;
    d.estado = [this] { return &estado; };
    // Returns the member's value at each call, so a change made by a test is seen at the window's
    // next question.
    d.contexto = [this] { return contexto; };
    d.reenviarNFCeOffLine = [this] { chamadas << "reenvio"; };
    d.lerStatus = [this] { return status; };
    d.escreverStatus = [this](const QString& s) { status = s; };
    estado.vCodigoOperador = 7;
    estado.cdOperadorCancelamento = 7;
    estado.cnpjEmitente = "11222333000181";
    // The second CNPJ is the issuer's set just above, so the mobile top-up is allowed unless a
    // test changes the issuer.
    TChavesInstalacao::instancia().definirCnpjs("recargaCelular", {"99888777000166", "11222333000181"});
  }
  void TearDown() override {
    // The settings are one shared instance for the whole program; left in place, this test's CNPJs
    // would carry over into the next one.
    TChavesInstalacao::instancia().limpar();
    pagamentotest::JanelaPagamentoBase::TearDown();
  }
  std::unique_ptr<TFrmOutrasOpcoes> abrir() {
    auto j = std::make_unique<TFrmOutrasOpcoes>(nullptr, d);
    operador::mostrar(*j);
    return j;
  }
  // The shop's card administrator and its network card, which the card window lists outside a sale.
  void cadastrarRedecard() {
    // The sequence row is added only when it is absent, so the insert cannot make a second one
    // with code 1.
    if (contar("SELECT COUNT(*) FROM Sequencial WHERE cdCodigo = 1") == 0) exec("INSERT INTO Sequencial (cdCodigo) VALUES (1)");
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (50, 'ADM CARTOES', 'S')");
    exec("INSERT INTO admCartao (cdPessoa, Prioridade) VALUES (50, 1)");
    // The network is registered twice under code 10, as a person and as a card; idADM 50 ties the
    // card to the administrator above.
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (10, 'REDECARD', 'S')");
    exec("INSERT INTO Cartao (cdPessoa, nmCartao, cdRede, idADM, nrPrazo, nrTaxa, nrTaxa11, nrTaxa12, nrTaxa20) "
         "VALUES (10, 'REDECARD', 1, 50, 30, 2, 2, 2, 2)");
  }
  int proximaNFCe() {
    return conn().query("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = '1'").scalar().toInt();
  }

  // Declared before the recorders that keep references to it: members are destroyed in reverse
  // order, so the list is still there when they go.
  QStringList chamadas, acessos, acessosConcedidos;
  RecebimentosGuardados recebimentos{chamadas};
  CadastrosGuardados cadastros{chamadas};
  EstadoPrincipal estado;
  EntradasGuardadas entradas{chamadas, estado};
  std::unique_ptr<AuditoriaNoBanco> auditoria;
  // NFC-e enabled, on series "1", the series proximaNFCe() reads.
  ContextoOpcoes contexto{true, "1", false};
  // The off-line test expects its marker to be added after this text and then taken away again,
  // leaving it as it was.
  QString status = QStringLiteral("Caixa: 1 | Usuário: ADMIN");
  DependenciasOutrasOpcoes d;
};

// Each button: the right it asks, what runs once the right is there.
struct CasoBotao {
  const char* botao;
  const char* direito;  // "R 834 caption": a release; "A 26 B": an access check; "": none
  const char* chamada;
};

// The first column is the widget's object name, by which the test finds it, so renaming a widget
// breaks its row. Each right appears in one row only: the test keeps the rights it has granted,
// and a row repeating one would find no refusal. "por 7" means that the logged-in operator answers
// for the entry.
const CasoBotao kBotoes[] = {
    {"btnSangria", "", "sangria"},
    {"BitBtn2", "A 26 B", "baixa"},
    {"btnImpressoraNFC", "R 513 Emissão Meios de Pagamento", "meios"},
    {"btnNotadaGente", "", "clientes"},
    {"BitBtn1", "R 832 Emissão Meios de Pagamento", "Fechamento Parcial Caixa por 7"},
    {"btnConsultarNF", "R 40 Acesso a consulta de NF-e e NFC-e.", "Consulta de NF-e e NFC-e por 7"},
    {"btnInulizar", "A 111 0", "Inutilização de NF e NFC por 7"},
    {"btnCartaCorrecao", "A 60 V", "Carta de Correção por 7"},
    {"btnConsultarNFS", "A 40 0", "Consulta de NFS-e por 7"},
    {"btnRestaurarNota", "", "Restaurar NF-e NFC-e por 7"},
    {"btnArquivoMFD", "", "Restaurar lote de XML por 7"},
    {"BitBtn5", "", "Adm TEF por 7"},
    {"btnTef", "", "Executar Módulo TEF por 7"},
    {"BitBtn6", "", "Recarga CEL por 7"},
    {"btnEnviarNFCOffLine", "", "reenvio"},
};

TEST_P(TFrmOutrasOpcoesTest, EachButtonRunsItsEntryOnlyAfterItsRight) {
  auto j = abrir();
  EXPECT_EQ(j->windowTitle(), "Outras opções");
  for (const CasoBotao& c : kBotoes) {
    SCOPED_TRACE(c.botao);
    auto* b = j->findChild<QPushButton*>(QLatin1String(c.botao));
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->toolTip().isEmpty());
    // "R 40 Acesso a consulta" splits into R, 40 and the words of the caption, which are joined
    // again below. An empty text gives a list with one empty item, so partes[0] exists for buttons
    // without a right as well.
    const QStringList partes = QString::fromUtf8(c.direito).split(' ');
    chamadas.clear();
    acessos.clear();
    direitos.pedidos.clear();
    if (partes[0] == "R") {  // without the right the supervisor is asked and refuses
      direitos.supervisorLibera = false;
      operador::clicar(b);
      EXPECT_EQ(direitos.pedidos, QStringList{partes[1] + " | " + partes.mid(2).join(' ')});
      EXPECT_TRUE(chamadas.isEmpty());
      direitos.direitos << partes[1];
    } else if (partes[0] == "A") {
      // The first click meets a check that is not granted: the question has to be recorded and the
      // entry must not run. The access is added afterwards and the click below repeats the action.
      operador::clicar(b);
      EXPECT_EQ(acessos, QStringList{partes[1] + " " + partes[2]});
      EXPECT_TRUE(chamadas.isEmpty());
      acessosConcedidos << partes[1] + " " + partes[2];
    }
    operador::clicar(b);
    EXPECT_EQ(chamadas, QStringList{QString::fromUtf8(c.chamada)});
    // The list was not cleared after the refused click, so its one entry is that earlier request;
    // the second click must add none.
    EXPECT_EQ(direitos.pedidos.size(), partes[0] == "R" ? 1 : 0);  // the operator's own right asks nobody
    // All the buttons are tried on the same window, so none of these entries may close it.
    EXPECT_TRUE(j->isVisible());
  }
}

TEST_P(TFrmOutrasOpcoesTest, SupplyIsRefusedOnABlockedFiscalPrinterAndAskedOtherwise) {
  estado.isECF = true;
  // The block counts together with isECF, which says that the station uses a fiscal printer.
  contexto.ecfBloqueado = true;
  auto j = abrir();
  roteiro.expectMessage(Button::Ok).text("Ecf bloqueado pelo fato da eimissão de Redução Z.").caption("Atenção").icon(ui::Icon::Warning);
  operador::clicar(j->btnSuprimento);
  EXPECT_TRUE(chamadas.isEmpty());
  contexto.ecfBloqueado = false;
  teclar(Qt::Key_Space);  // the focus stays on the button
  EXPECT_EQ(chamadas, QStringList{"suprimento"});
}

// The fiscal printer's day close and readings are in the window, hidden as the shop's design has
// them: no operator reaches them by the keys.
TEST_P(TFrmOutrasOpcoesTest, ASaleOnScreenStopsThePartialCloseBeforeItsRelease) {
  estado.totaisNF = std::make_unique<TImpostosNF>();
  estado.totaisNF->_vTotalNF = Currency::fromInt(10);
  auto j = abrir();
  roteiro.expectMessage(Button::Ok)
      .text("Nota fiscal está em processo de emissão. Finalize ou cancele a mesma, antes de fechar parcialmente o caixa")
      .caption("Atenção").icon(ui::Icon::Warning);
  operador::clicar(j->BitBtn1);
  EXPECT_TRUE(chamadas.isEmpty());
  // The sale is checked before the release, so no supervisor is called for a close that cannot
  // take place.
  EXPECT_TRUE(direitos.pedidos.isEmpty());
  estado.totaisNF->_vTotalNF = Currency();  // a note with nothing on it is no sale
  direitos.direitos << "832";
  operador::clicar(j->BitBtn1);
  EXPECT_EQ(chamadas, QStringList{"Fechamento Parcial Caixa por 7"});
}

TEST_P(TFrmOutrasOpcoesTest, TheTopUpIsRefusedForAnIssuerOutsideItsSetting) {
  estado.cnpjEmitente = "55444333000122";
  auto j = abrir();
  roteiro.expectMessage(Button::Ok).text("Rotina não disponível para esse CNPJ.").caption("Atenção").icon(ui::Icon::Warning);
  operador::clicar(j->BitBtn6);
  EXPECT_TRUE(chamadas.isEmpty());
  EXPECT_TRUE(j->isVisible());
}

TEST_P(TFrmOutrasOpcoesTest, TheFiscalPrinterEntriesAreKeptHidden) {
  auto j = abrir();
  for (QPushButton* b : {j->btnReducaoZ, j->btnMemoriaFSimples, j->btnMemoriaFC, j->btnEspelhoMFD}) {
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    EXPECT_TRUE(b->toolTip().endsWith("(disponível somente para ECF)")) << b->toolTip().toStdString();
  }
  EXPECT_EQ(j->btnReducaoZ->text(), "Redução Z (fechar caixa)");
  // Walks the focus round the window; Qt passes over hidden widgets on Tab, so the day close must
  // not come up on the way.
  for (int i = 0; i < 30; ++i) {
    teclar(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), j->btnReducaoZ);
  }
}

// The program's own supply behind the button: nothing, a negative amount and letters are refused.
TEST_P(TFrmOutrasOpcoesTest, ASupplyOfNothingANegativeAmountOrLettersIsRefusedAndWritesNothing) {
  // The real cash code replaces the recorder here, so the refusals and the empty tables come from
  // the program itself. Both objects are declared before the window and therefore outlive it.
  TCaixaMovimentos caixa({&conn(), [] { return ContextoCaixa{"7", "16/12/2026", "3", "2", false, "", "MARIA"}; }, nullptr, {}});
  OpcoesCaixa reais({&conn(), &caixa, &direitos, nullptr, [this] { return &estado; }, [] { return nullptr; }, nullptr, {}});
  d.recebimentos = &reais;
  // With the right already held no supervisor is asked, and the refusal can only come from the
  // amount.
  direitos.direitos << "834";
  auto j = abrir();
  for (const char* valor : {"0,00", "-5", "abc"}) {
    SCOPED_TRACE(valor);
    // Two dialogs follow one click: first the amount is typed, then the refusal is confirmed.
    roteiro.expectInput(QString::fromLatin1(valor)).caption("Suprimento de caixa");
    roteiro.expectMessage(Button::Ok).text("Não foi possível fazer este suprimento.").caption("Atenção");
    operador::clicar(j->btnSuprimento);
    // Checked for every amount, so a dialog that did not appear is reported under the value that
    // caused it.
    roteiro.verify();
  }
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto"), 0);
}

TEST_P(TFrmOutrasOpcoesTest, TheCashSummaryIsForNFCeStationsOnly) {
  estado.modeloImpressora = "ECF BEMATECH";
  // The right is granted, so what stops the button is the printer model and not a missing release.
  direitos.direitos << "513";
  auto j = abrir();
  roteiro.expectMessage(Button::Ok).text("Disponível somente para NFC-e").icon(ui::Icon::Warning);
  operador::clicar(j->btnImpressoraNFC);
  EXPECT_TRUE(chamadas.isEmpty());
}

TEST_P(TFrmOutrasOpcoesTest, WithoutACscTokenTheNFCeButtonsAreOffAndTheSkipIsRefused) {
  // Set before the window opens, because the disabled buttons and the changed captions are
  // expected as soon as it is shown.
  contexto = {false, "0", false};
  auto j = abrir();
  EXPECT_FALSE(j->btnImpressoraNFC->isEnabled());
  EXPECT_FALSE(j->btnTipoNfc->isEnabled());
  EXPECT_FALSE(j->btnEnviarNFCOffLine->isEnabled());
  EXPECT_EQ(j->btnConsultarNF->text(), "Reimpressão NF");
  EXPECT_EQ(j->btnConsultarNF->toolTip(), "Reimpressão de Nota Fiscal em formulário contínuo");
  roteiro.expectMessage(Button::Ok).text("Somente permitido quando NFC-e estiver habilitada nesta máquina").icon(ui::Icon::Warning);
  operador::clicar(j->btn1);
  // The refusal comes before the release, so no supervisor is bothered.
  EXPECT_TRUE(direitos.pedidos.isEmpty());
  EXPECT_TRUE(j->isVisible());

  // Paper notes: a recipient chosen on the main form stops the reprint.
  direitos.direitos << "40";
  estado.dest = std::make_unique<TDestinatario2G>();
  roteiro.expectMessage(Button::Ok).textContains("Existe um destinatário selecinado").caption("Aviso");
  operador::clicar(j->btnConsultarNF);
  estado.dest.reset();
  operador::clicar(j->btnConsultarNF);
  // A single entry for two clicks: the one made while a recipient was chosen opened nothing.
  // Without NFC-e the button leads to the reprint instead of the consultation.
  EXPECT_EQ(chamadas, QStringList{"Reimpressão NF por 7"});
}

TEST_P(TFrmOutrasOpcoesTest, SwitchingOffLineOnAndOffWritesTwoAuditRowsAndTheStatusBarFollows) {
  // An old date, so that the change to today made by the click can be seen.
  estado.emissao.dataEntradaContingencia = QDateTime(QDate(2020, 1, 1), QTime(8, 0));
  auto j = abrir();
  // The caption names what the next click will do and not the present state: while on-line it
  // offers "Off-line".
  j->captionOffLine(false);
  EXPECT_EQ(j->btnTipoNfc->text(), "Definir NFC-e Off-line");
  // Refused: nothing changes but the contingency date.
  direitos.supervisorLibera = false;
  operador::clicar(j->btnTipoNfc);
  // Clicking without right 628 asks the supervisor, whose refusal leaves the mode, the caption and
  // the audit table as they were.
  EXPECT_EQ(direitos.pedidos, QStringList{"628 | Permtir emitir as NFC-e em contingencia off-line"});
  EXPECT_FALSE(estado.emissao.nfceOffline);
  EXPECT_EQ(j->btnTipoNfc->text(), "Definir NFC-e Off-line");
  EXPECT_EQ(estado.emissao.dataEntradaContingencia.date(), QDate::currentDate());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos"), 0);

  direitos.supervisorLibera = true;
  roteiro.expectMessage(Button::Ok)
      .text("As NFC-e, serão emitidas em contingencia off-line. Será necessário seu envio em até 24 horas.")
      .caption("Aviso").icon(ui::Icon::Information);
  operador::clicar(j->btnTipoNfc);
  EXPECT_TRUE(estado.emissao.nfceOffline);
  // A switch made by hand is not marked as the automatic one.
  EXPECT_FALSE(estado.emissao.offLineAutomatico);
  EXPECT_EQ(j->btnTipoNfc->text(), "Definir NFC-e On-line");
  EXPECT_EQ(status, "Caixa: 1 | Usuário: ADMIN | NFC-e Off-Line");

  direitos.direitos << "628";  // the operator's own right: the row carries the operator
  roteiro.expectMessage(Button::Ok).text("Cancelado a contingencia off-line para as NFC-e.").caption("Aviso");
  operador::clicar(j->btnTipoNfc);
  EXPECT_FALSE(estado.emissao.nfceOffline);
  EXPECT_EQ(j->btnTipoNfc->text(), "Definir NFC-e Off-line");
  EXPECT_EQ(status, "Caixa: 1 | Usuário: ADMIN");
  // User 42 is the supervisor who released the switch to off-line; the return to on-line was made
  // under the operator's own right and carries 7.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '25' AND cdUsuario = 42 AND "
                   "dsEvento = 'NFC-e definida como off-line'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '25' AND cdUsuario = 7 AND "
                   "dsEvento = 'NFC-e definida como on-line'"), 1);
}

TEST_P(TFrmOutrasOpcoesTest, SkippingANumberAlwaysAsksTheSupervisorAndClosesTheWindow) {
  // Clears the sequences first, so that proximaNFCe() can only read the row inserted next.
  exec("DELETE FROM SequencialNFC");
  exec("INSERT INTO SequencialNFC (cdCodigo, nrSerie, nrNFC) VALUES (1, '1', 41)");
  direitos.direitos << "628";  // the skip never takes the operator's own right
  {
    direitos.supervisorLibera = false;
    auto j = abrir();
    operador::clicar(j->btn1);
    // A refused skip closes the window too; only the number, still 41, shows that nothing was
    // done.
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(proximaNFCe(), 41);
  }
  direitos.pedidos.clear();
  direitos.supervisorLibera = true;
  auto j = abrir();
  roteiro.expectMessage(Button::Ok).text("Alterado o numero da próxima NFC-e com sucesso").caption("Aviso");
  operador::clicar(j->btn1);
  // The request is there although the operator holds 628: unlike the off-line switch, this button
  // does not accept the operator's own right.
  EXPECT_EQ(direitos.pedidos, QStringList{"628 | Permtir pular a numeração da NFC-e"});
  EXPECT_FALSE(j->isVisible());
  EXPECT_EQ(proximaNFCe(), 42);
}

TEST_P(TFrmOutrasOpcoesTest, CancellationAndManifestCarryTheReleasingSupervisor) {
  auto j = abrir();
  operador::clicar(j->BitBtn4);
  EXPECT_EQ(direitos.pedidos, QStringList{"616 | Cancelamento de Nota Fiscal emitida"});
  // While the entry runs, the cancellation operator is the supervisor, 42; the next check shows
  // the 7 put back.
  EXPECT_EQ(chamadas, QStringList{"Cancelamento de NF, NFC e NFS por 42"});
  EXPECT_EQ(estado.cdOperadorCancelamento, 7);  // back to the logged-in user
  entradas.falhar = true;  // a failing window leaves the options open, the user restored
  roteiro.expectMessage(Button::Ok).text("janela falhou").caption("Erro");
  // The entry throws after the operator was changed to 42, so the 7 has to come back on the error
  // path as well.
  operador::clicar(j->BitBtn4);
  EXPECT_EQ(estado.cdOperadorCancelamento, 7);
  EXPECT_TRUE(j->isVisible());
  entradas.falhar = false;
  chamadas.clear();
  operador::clicar(j->btnManifesto);
  EXPECT_EQ(chamadas, QStringList{"Manifesto e Download por 42"});
  // The operator's own right: the operator answers for it, not user 0.
  estado.cdOperadorCancelamento = 0;
  direitos.direitos << "616";
  direitos.pedidos.clear();
  chamadas.clear();
  operador::clicar(j->BitBtn4);
  EXPECT_TRUE(direitos.pedidos.isEmpty());
  // The 0 set above would show up here if the window passed the field on untouched; with the
  // operator's own right it takes the 7 of vCodigoOperador.
  EXPECT_EQ(chamadas, QStringList{"Cancelamento de NF, NFC e NFS por 7"});
}

TEST_P(TFrmOutrasOpcoesTest, TheResendingClearsTheLastNoteAndF4Closes) {
  // Traces of an earlier note; after the resending none of the three may remain in the state.
  estado.numeroDaNota = "000123";
  estado.emissao.chaveAcessoNF = "1326";
  estado.emissao.protocoloNF = "113";
  auto j = abrir();
  operador::clicar(j->btnEnviarNFCOffLine);
  EXPECT_EQ(chamadas, QStringList{"reenvio"});
  EXPECT_TRUE(estado.numeroDaNota.isEmpty());
  EXPECT_TRUE(estado.emissao.chaveAcessoNF.isEmpty());
  EXPECT_TRUE(estado.emissao.protocoloNF.isEmpty());
  teclar(Qt::Key_F4);
  EXPECT_FALSE(j->isVisible());
  auto k = abrir();
  // BitBtn3 closes the window just as F4 does. A second window is needed because the first is
  // already closed.
  operador::clicar(k->BitBtn3);
  EXPECT_FALSE(k->isVisible());
}

TEST_P(TFrmOutrasOpcoesTest, AnEntryNotInThisVersionSaysSoAndTheMenuOpensModally) {
  // Cleared before both windows are built, so neither has any entries behind its buttons.
  d.entradas = nullptr;
  OutrasOpcoes opcoes(d);
  // The handler runs when the menu opens as a modal dialog, and the value it returns ends that
  // dialog. Casting to a reference throws if another window appears. Passing true opens the menu
  // as off-line, so the caption offers "On-line".
  roteiro.expectModal([](QDialog& janela) {
    auto& j = dynamic_cast<TFrmOutrasOpcoes&>(janela);
    EXPECT_EQ(j.btnTipoNfc->text(), "Definir NFC-e On-line");
    return 0;
  });
  opcoes.abrirOutrasOpcoes(true);
  auto j = abrir();
  roteiro.expectMessage(Button::Ok)
      .text("A função \"Adm TEF\" não está disponível nesta versão do Quelvar.\nNada foi feito.")
      .caption("Aviso");
  operador::clicar(j->BitBtn5);
  EXPECT_TRUE(j->isVisible());
}

// The card entries against the module simulator on real folders: "Executar Módulo TEF..." charges a card
// outside a sale through the card window and prints its receipt; "Adm TEF..." at a station with further
// modules opens the menu of both, at any other station runs the default modules' administration.
TEST_P(TFrmOutrasOpcoesTest, TheCardEntriesChargeOutsideASaleAndRunTheBaneseMenu) {
  QTemporaryDir pasta;
  EstacaoDoSimulador estacao;
  // This folder plays the C: drive for the station as well as for the simulator; they exchange
  // files, so both must be given the same path.
  estacao.pasta = pasta.path() + "/C";
  testsupport::SimuladorTEF simulador(estacao.pasta);
  ASSERT_TRUE(simulador.iniciar());
  cadastrarRedecard();
  QStringList impressos;
  // Each callback adds a word of its own before what it prints, so the list tells which receipt
  // came out. The card one reads the current payment, which must therefore still exist while its
  // receipt is printed.
  EntradasTEF tef({&conn(), &estacao, [&] { impressos << "cartao " + pagamentoAtual()->cartao.cartoes.at(0).identificacao; },
                   [&](const QString& arquivo) { impressos << "banese " + tef::lerLinhasTEF(arquivo).value(1); },
                   {},
                   {},
                   [&](const CartaoComprovante& c) { impressos << "adm " + c.identificacao; },
                   {},
                   {},
                   {}});
  d.entradas = &tef;
  auto j = abrir();

  // Queued before the click because the card window is modal: the click does not return until this
  // handler has typed the amount, charged with F3 and left the window.
  roteiro.expectModal([](QDialog& d) {
    auto& c = dynamic_cast<TfrmPagamentoCartao&>(d);
    operador::mostrar(c);
    preencher(c.edtValor, "250,00");
    teclar(Qt::Key_F3);
    return voltar(c);
  }).caption(QString::fromUtf8("Pagamento com Cartão"));
  operador::clicar(j->btnTef);
  roteiro.verify();
  ASSERT_EQ(impressos.size(), 1);
  // mid(7) removes "cartao " and leaves the charge's identification, by which the simulator is
  // asked for its state.
  EXPECT_EQ(simulador.estado(impressos.at(0).mid(7)), "confirmada");
  // The amount travels in cents without a separator: 250,00 becomes 25000.
  EXPECT_TRUE(simulador.pedidos().first().contains("003-000 = 25000"));
  // The payment existed while the receipt was printed and is gone once the button has finished, so
  // it cannot leak into a later sale.
  EXPECT_EQ(pagamentoAtual(), nullptr);

  // A station with further modules: the menu, its F3 the Banese module's own menu, F4 out.
  impressos.clear();
  roteiro.expectModal([](QDialog& d) {
    auto& m = dynamic_cast<TFormAdmTef&>(d);
    operador::mostrar(m);
    EXPECT_EQ(m.windowTitle(), "Funções Administrativas TEF");
    teclar(Qt::Key_F3);
    teclar(Qt::Key_F4);
    return 0;
  });
  roteiro.expectMessage(Button::Ok).text("Final do processo.").caption("Aviso").icon(ui::Icon::Information);
  // Opens the menu by the keyboard: Space presses the button that has the focus.
  j->BitBtn5->setFocus();
  teclar(Qt::Key_Space);
  roteiro.verify();
  EXPECT_EQ(simulador.pedidos().last(), QStringList{"SP0001TTTTM"});
  // The callback reads the second line of the receipt file, in which the title is padded to 48
  // columns inside quotes.
  EXPECT_EQ(impressos, QStringList{"banese 029-000 = \"" + QString("MENU ADMINISTRATIVO").leftJustified(48) + "\""});

  // The default modules alone: their administration at once, its receipt printed and confirmed.
  estacao.banese = false;
  impressos.clear();
  // The same open window now behaves differently, so the kind of station is asked at the click and
  // not when the window is built.
  operador::clicar(j->BitBtn5);
  roteiro.verify();
  EXPECT_EQ(impressos.size(), 1);
  EXPECT_EQ(simulador.pedidos().last().first(), "000-000 = CNF");
  EXPECT_TRUE(j->isVisible());
  simulador.parar();
}

// The default modules' administration shows its progress while the module takes its time to acknowledge,
// and the window goes once the exchange ended.
TEST_P(TFrmOutrasOpcoesTest, TheTefAdministrationShowsItsProgressWhileTheModuleIsLate) {
  QTemporaryDir pasta;
  EstacaoDoSimulador estacao;
  estacao.banese = false;
  estacao.pasta = pasta.path() + "/C";
  testsupport::SimuladorTEF simulador(estacao.pasta);
  // The delay is scripted before the simulator starts. At 1.5 seconds it leaves room for about
  // thirty looks at one every 50 ms.
  simulador.roteirizar(QJsonObject{{"ADM", QJsonArray{QJsonObject{{"ackAtrasoMs", 1500}}}}});
  ASSERT_TRUE(simulador.iniciar());
  QStringList impressos;
  EntradasTEF tef({&conn(), &estacao, {}, {}, {}, {}, [&](const CartaoComprovante& c) { impressos << c.identificacao; }, {}, {}, {}});
  d.entradas = &tef;
  auto j = abrir();
  QStringList vistos;
  QTimer olhar;
  olhar.setInterval(50);
  // The click below blocks until the exchange ends, so the test cannot look by itself; the timer
  // does it from the event loop that keeps running meanwhile. Each title and text is kept once,
  // however often it is seen.
  QObject::connect(&olhar, &QTimer::timeout, &olhar, [&vistos] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible() && !vistos.contains(p->windowTitle() + ": " + p->labelText()))
        vistos << p->windowTitle() + ": " + p->labelText();
  });
  olhar.start();
  operador::clicar(j->BitBtn5);
  olhar.stop();
  roteiro.verify();
  EXPECT_TRUE(vistos.contains("Módulo TEF: Aguardando o módulo TEF...")) << vistos.join(" | ").toStdString();
  EXPECT_EQ(impressos.size(), 1);
  // Checks every top-level window, so a progress dialog left on screen would be found whoever owns
  // it.
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<QProgressDialog*>(w) && w->isVisible());
  simulador.parar();
}

TEST_P(TFrmOutrasOpcoesTest, TheTefMenuRunsEachFunctionByItsKeyAndF4Closes) {
  QStringList feitos;
  // The functions are given in the order administration, Banese menu, cancellation, reprint, which
  // F2, F3, F5 and F6 run in turn.
  TFormAdmTef m(nullptr, {[&] { feitos << "adm"; }, [&] { feitos << "banese"; }, [&] { feitos << "cancelar"; },
                          [&] { feitos << "reimprimir"; }});
  operador::mostrar(m);
  EXPECT_EQ(m.windowTitle(), "Funções Administrativas TEF");
  EXPECT_EQ(m.btnReimpressaoBanese->toolTip(), "Reimprime a ultima autorização do cartão Banese.");
  teclar(Qt::Key_F2);
  teclar(Qt::Key_F3);
  teclar(Qt::Key_F5);
  // Queued just before F6, since the closing message belongs to the reprint; the three keys before
  // it run without one.
  roteiro.expectMessage(Button::Ok).text("Final do processo.").caption("Aviso").icon(ui::Icon::Information);
  teclar(Qt::Key_F6);
  roteiro.verify();
  EXPECT_EQ(feitos, (QStringList{"adm", "banese", "cancelar", "reimprimir"}));
  EXPECT_TRUE(m.isVisible());
  teclar(Qt::Key_F4);
  EXPECT_FALSE(m.isVisible());
}

// The issuer of the configured customer key charges on its POS terminal: typed with its NSU, the charge is
// booked as the card's receivable; typed without one, only its receipt is printed.
TEST_P(TFrmOutrasOpcoesTest, APosChargeOfTheKeyedIssuerIsBookedAndOneWithoutNsuOnlyPrinted) {
  QTemporaryDir pasta;
  EstacaoDoSimulador estacao;
  estacao.pasta = pasta.path() + "/C";
  estacao.banese = false;
  cadastrarRedecard();
  QStringList impressos;
  // The last callback supplies the customer, operator, date and state under which a charge is
  // booked. The other card tests leave it empty.
  EntradasTEF tef({&conn(), &estacao, [&] { impressos << "recibo"; }, {}, {}, {}, {}, {}, {},
                   [] { return std::optional<ContextoLancamentoCartao>(ContextoLancamentoCartao{77, 7, "16/12/2026", "SE"}); }});
  d.entradas = &tef;
  auto j = abrir();
  // The two rounds differ only in the NSU typed, so any difference in the rows comes from it.
  for (const char* nsu : {"12345678", ""}) {
    SCOPED_TRACE(nsu);
    roteiro.expectModal([nsu](QDialog& d) {
      auto& c = dynamic_cast<TfrmPagamentoCartao&>(d);
      operador::mostrar(c);
      EXPECT_TRUE(c.btnPOS->isEnabled());
      preencher(c.edtValor, "300,00");
      if (*nsu) preencher(c.EdtAutorizacao, nsu);
      c.cbxTipoPagamento->setFocus();
      teclar(Qt::Key_Down);  // "Débito"
      teclar(Qt::Key_F2);
      return voltar(c);
    });
    // Only the round with an NSU writes an entry, and so only that one has a success message to
    // confirm.
    if (*nsu) roteiro.expectMessage(Button::Ok).text("Lançamento cadastrado com sucesso.").caption("Informação");
    operador::clicar(j->btnTef);
    roteiro.verify();
  }
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '12345678' AND cdPessoa = 77 AND cdTipoCartao = 2 AND "
                   "vlValor = 300"), 1);
  // One instalment, hence 1/1 after the last six digits of the NSU.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsDocumento = '345678-1/1' AND dsObservacao = 'REDECARD'"), 1);
  // Still a single entry after both rounds: the charge without an NSU wrote nothing.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto"), 1);
  // One receipt for two charges: the one that was booked does not print.
  EXPECT_EQ(impressos, QStringList{"recibo"});
  EXPECT_EQ(pagamentoAtual(), nullptr);
}

}  // namespace

QUELVAR_BOTH_DATABASES(TFrmOutrasOpcoesTest);
