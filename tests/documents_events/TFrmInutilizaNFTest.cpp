// The voiding window by keys on both databases, with a back-end double: the range recorded number by
// number, an existing launch stripped with its stock reversed, the already-voided codes, a refusal
// and a database failure after the authority voided.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "documents/events/TFrmInutilizaNF.h"
#include "documents_events/BackendVazio.h"
#include "documents_events/FixtureVendas.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"
#include "windows/Operador.h"

namespace {

using ui::Button;

// Fills the voiding window by keys, sends with F2 and compares the request this double received
// with what was written to the launches, the issued XML table and the event log. The double joins
// the six request values with bars and answers with the status the test chose. The fixture starts
// with a product and no sale, so a launch found later was written by the window, except where a
// test stores a sale first.
struct InutilizacaoDupla : BackendVazio {
  int cStat = 102;
  QStringList pedidos;
  RespostaEvento inutilizar(const QString& ano, const QString& modelo, const QString& serie, const QString& inicial,
                            const QString& final, const QString& just) override {
    pedidos << QStringList{ano, modelo, serie, inicial, final, just}.join(QLatin1Char('|'));
    // The reason text is that of a refusal whatever the status, so the success wording expected by
    // the tests can't come from the answer.
    return {cStat, QStringLiteral("Rejeição: faixa recusada"), {}, {}, {}};
  }
};

class TFrmInutilizaNFTest : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    testsupport::testApp();
    testdominio::BancoMigrado::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    vendas::produto(conn());
    a.conexao = &conn();
    a.backend = [this] { return &backend; };
    a.dataServidor = [] { return QDate(2026, 12, 19); };
    a.vEstado = QStringLiteral("SP");
    // The user number turns up again as the last part of the log line, "...|15|17|7".
    a.cdUsuario = 7;
  }
  // The boxes filled by keys, then F2.
  void inutilizar(TFrmInutilizaNF& j, const char* modelo, const char* inicial, const char* final) {
    operador::clicar(j.EdtAno);
    operador::digitar(QStringLiteral("26"));
    operador::clicar(j.cbxModelo);
    // The click opens the model list as a popup that would take the following keys. It is closed
    // first, then the window must be active and the box focused, so that Home picks the first
    // model, 55, and Down the second, 65.
    if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    operador::esperarJanelaAtiva(&j);
    j.cbxModelo->setFocus();
    operador::teclar(Qt::Key_Home);
    if (QLatin1String(modelo) == QLatin1String("65")) operador::teclar(Qt::Key_Down);
    for (auto [caixa, texto] : {std::pair{j.EdtInicial, inicial}, std::pair{j.EdtFinal, final}}) {
      operador::clicar(caixa);
      operador::digitar(QString::fromLatin1(texto));
    }
    operador::clicar(j.EdtJustificativa);
    operador::digitar(QStringLiteral("numeracao pulada na emissao"));
    operador::teclar(Qt::Key_F2);
  }
  std::unique_ptr<TFrmInutilizaNF> abrir() {
    // The window gets empty addresses and a function that does nothing, so no browser can open
    // during a test.
    auto j = std::make_unique<TFrmInutilizaNF>(nullptr, a, QUrl(), QUrl(), [](const QUrl&) {});
    operador::mostrar(*j);
    return j;
  }
  // Picks launches by their own situation 5 but prints the situation held in xml_emitidos, so a
  // number voided in one table only shows as a missing line or a different figure after the bar.
  QStringList lancamentos() {
    QStringList l;
    auto q = conn().query(QStringLiteral("SELECT L.dsLancamento, L.NRCOD_SIT, X.nrCod_Sit AS x FROM Lancto L JOIN xml_emitidos X "
                                         "ON X.dsLancamento = L.dsLancamento WHERE L.NRCOD_SIT = 5 ORDER BY L.dsLancamento"));
    q.exec();
    while (q.next()) l << q.text(QStringLiteral("dsLancamento")) + QLatin1Char('|') + q.text(QStringLiteral("x"));
    return l;
  }

  AmbienteInutilizacao a;
  InutilizacaoDupla backend;
  ui::testing::ScriptedMessageService roteiro;
};

TEST_P(TFrmInutilizaNFTest, ARangeIsVoidedAndEachNumberRecorded) {
  auto j = abrir();
  roteiro.expectMessage(Button::Ok).text("Inutilização de número: 15 a 17 homologado com sucesso.").caption("Informação");
  inutilizar(*j, "55", "15", "17");
  // The series 1 was not typed by the helper; it is the window's own value. The numbers go out as
  // typed, 15 and 17, and are stored padded to seven digits.
  EXPECT_EQ(backend.pedidos, QStringList{"26|55|1|15|17|NUMERACAO PULADA NA EMISSAO"});
  EXPECT_EQ(lancamentos(), (QStringList{"0000015|5", "0000016|5", "0000017|5"}));
  // The log gets the range as a whole, with the first and last number, whereas the launches get
  // one row for each of 15, 16 and 17.
  EXPECT_EQ(conn().query(QStringLiteral("SELECT dsEvento || '|' || dsLancamento || '|' || dsDocumento || '|' || cdUsuario FROM "
                                        "LogEventos WHERE cdOpcao = '9'")).scalar().toString(),
            "Inutilização de NF-e|15|17|7");
  EXPECT_TRUE(j->EdtInicial->text().isEmpty()) << "the window is cleared";
  EXPECT_EQ(j->EdtSerie->text(), "1");
  // NFC-e 8; the closed path's 256 (already voided) records the rows too, as the other's 563 does.
  for (const auto& [fechado, codigo] : {std::pair{true, 256}, std::pair{false, 563}}) {
    backend.fechado = fechado;
    backend.cStat = codigo;
    roteiro.expectMessage(Button::Ok).text("Inutilização de número: 8 a 8 homologado com sucesso.");
    inutilizar(*j, "65", "8", "8");
  }
  // Number 8 was voided twice, once on each path, and must still give a single line: the second
  // round finds the row that the first one wrote.
  EXPECT_EQ(lancamentos().filter(QStringLiteral("008|")).size(), 1);
}

// A number of a note never authorised: its launch stays, voided, without cash, items or instalments,
// and the items' stock comes back.
TEST_P(TFrmInutilizaNFTest, AnExistingLaunchIsStrippedAndItsStockReversed) {
  vendas::Venda v;
  v.numero = QStringLiteral("0000020");
  vendas::venda(conn(), v);
  // Gives the stored sale the series that the window sends, so the voided number 20 meets this
  // launch. No WHERE is needed with a single launch in the table.
  exec("UPDATE Lancto SET dsSerie = '1', dsEmitente = 'P'");
  auto j = abrir();
  roteiro.expectMessage(Button::Ok).text("Inutilização de número: 20 a 20 homologado com sucesso.");
  inutilizar(*j, "55", "20", "20");
  EXPECT_EQ(lancamentos(), QStringList{"0000020|5"});
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE NRCHVACESSO IS NULL"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos WHERE chaveacesso IS NULL"), 1);
  // Counts can't be negative, so a sum of 0 proves that all three tables are empty.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto") + contar("SELECT COUNT(*) FROM Caixa") + contar("SELECT COUNT(*) FROM Parcela"), 0);
  EXPECT_DOUBLE_EQ(vendas::estoque(conn()), 12);
}

TEST_P(TFrmInutilizaNFTest, ARefusalAndADatabaseFailureLeaveTheWindowFilled) {
  backend.cStat = 241;
  auto j = abrir();
  roteiro.expectMessage(Button::Ok).text("Rejeição: faixa recusada").caption("Erro");
  inutilizar(*j, "55", "30", "31");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto"), 0);
  EXPECT_EQ(j->EdtInicial->text(), "30");
  backend.cStat = 102;
  // With the table renamed, the authority's yes is followed by a failing write. The name is put
  // back before the counts.
  exec("ALTER TABLE xml_emitidos RENAME TO xml_guardado");
  roteiro.expectMessage(Button::Ok).textContains("A SEFAZ inutilizou os números 30 a 31, mas não foi possível gravá-los");
  // F2 alone repeats the request, which works only because the refusal left the fields filled.
  operador::teclar(Qt::Key_F2);
  exec("ALTER TABLE xml_guardado RENAME TO xml_emitidos");
  // Not even part of the range may remain: a launch for 30 without its XML row would show here.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto"), 0);
  EXPECT_EQ(j->EdtFinal->text(), "31");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '9'"), 0);
}

QUELVAR_BOTH_DATABASES(TFrmInutilizaNFTest);

}  // namespace
