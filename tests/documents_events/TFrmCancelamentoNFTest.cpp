// The cancellation window shown offscreen and driven by keys over sales stored on both databases,
// with a back-end double that records what it was asked and answers as scripted: the look-up's
// refusals, the justification's length, paid instalments, linked returns, the event's answers, the
// empty protocol box, and a failed undo after the authority accepted.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "documents/events/TFrmCancelamentoNF.h"
#include "documents/nfse/CancelamentoProvedorNFSe.h"
#include "documents_events/BackendVazio.h"
#include "documents_events/FixtureVendas.h"
#include "documents_events/JanelaCancelamento.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"
#include "windows/Operador.h"
#include "InstalacaoNFSe.h"

namespace {

using ui::Button;
using vendas::Venda;

// Written in capitals because the box turns what is typed into capitals, so the same text can be
// compared with what the back end received. It passes the minimum of 15 characters.
const QString kJust = QStringLiteral("VENDA EM DUPLICIDADE");  // 20 characters

// The cancellation as the authority's consultation lists it once registered.
EventoDaNota cancelamentoRegistrado() {
  // 110111 is the NF-e event type for a cancellation, and 135 is the code of a registered event.
  // Protocol and XML equal those of the double's direct answer.
  return {QStringLiteral("110111"), 1, 135, QStringLiteral("135260000000077"), QStringLiteral("2026-12-19T10:00:00-03:00"),
          QStringLiteral("<procEventoNFe>cancelada</procEventoNFe>")};
}

// Stands in for the authority: each call adds one line to pedidos and returns whatever resposta or
// situacao holds at that moment. Tests change those fields between confirmations to script the
// next answer, and read pedidos to prove what was asked, in which order, or that nothing was
// asked.
struct BackendDuplo : BackendVazio {
  RespostaEvento resposta{135, QStringLiteral("135 - Evento registrado"), QStringLiteral("135260000000077"), {},
                          QStringLiteral("<procEventoNFe>cancelada</procEventoNFe>")};
  // By default the note is authorised, with the protocol a default Venda carries, and its list of
  // events is empty.
  SituacaoNota situacao{100, QStringLiteral("100 - Autorizado"), QStringLiteral("135260000000001"), {}, {}, {}};
  QStringList pedidos;
  RespostaEvento cancelar(bool nfce, const QString& chave, const QString& protocolo, const QString& just) override {
    // The model is derived from the nfce flag and the key is cut to its last four digits, giving
    // lines such as "cancelar 55 1234 135260000000001 VENDA EM DUPLIC".
    pedidos << QStringLiteral("cancelar %1 %2 %3 %4").arg(nfce ? "65" : "55", chave.right(4), protocolo, just);
    return resposta;
  }
  SituacaoNota consultar(const QString& chave) override {
    pedidos << QStringLiteral("consultar ") + chave.right(4);
    return situacao;
  }
};

// Gives each test a migrated database with product 900 in stock, a data folder of its own and an
// environment whose hooks lead back to members of this fixture. A test stores its sales, opens the
// window, and scripts each message before the key that brings it up.
class TFrmCancelamentoNFTest : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    testsupport::testApp();
    testdominio::BancoMigrado::SetUp();
    // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
    // checked here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    vendas::produto(conn());
    a.conexao = &conn();
    a.pastaPrograma = pasta.path();
    // The hook hands out the fixture's own double, so a changed answer takes effect without
    // opening another window.
    a.backend = [this] { return &backend; };
    // The day after the sale's emission, fixed so that results do not depend on the day the tests
    // run.
    a.dataServidor = [] { return QDate(2026, 12, 19); };
    // Read at each call, which lets a test switch the off-line contingency on while the window is
    // open.
    a.nfceOffLine = [this] { return offLine; };
    // This number comes back as cdUsuario in the audit row.
    a.cdOperadorCancelamento = 42;
  }
  // The test body owns the window, so it is destroyed before the fixture members that its hooks
  // use.
  std::unique_ptr<TFrmCancelamentoNF> abrir() {
    auto j = std::make_unique<TFrmCancelamentoNF>(nullptr, a, QStringLiteral("1"));
    operador::mostrar(*j);
    return j;
  }
  static void buscar(TFrmCancelamentoNF& j, int tipo, const QString& numero) { janela_cancelamento::buscar(j, tipo, numero); }
  static void justificar(TFrmCancelamentoNF& j, const QString& texto) { janela_cancelamento::justificar(j, texto); }
  // First value of the query as text. Tests join columns with || to check several at once, and
  // wrap those that may be NULL in COALESCE, since joining with NULL gives NULL in standard SQL.
  QString um(const QString& sql) { return conn().query(sql).scalar().toString(); }
  // The parameter hides the member of the same name, hence this->pasta for the temporary folder.
  QString arquivo(const QString& pasta) const {
    return QDir(this->pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/%1/12-2026/0000123.xml").arg(pasta));
  }

  QTemporaryDir pasta;
  AmbienteCancelamento a;
  BackendDuplo backend;
  bool offLine = false;
  // Messages are expected in the order they are scripted, each with the button the operator
  // answers with.
  ui::testing::ScriptedMessageService roteiro;
};

// Follows one NF-e from look-up to the last stored trace: the boxes filled, the justification
// refused at 14 characters and accepted at 15, one request to the authority, then the launch, the
// XML row, the audit row, the stock and the files.
TEST_P(TFrmCancelamentoNFTest, AnNFeIsCancelledAtTheAuthorityThenInTheDatabase) {
  vendas::venda(conn(), Venda{});
  auto j = abrir();
  // The kind is a position in the list, reached by that many Down keys from the top: 0 finds model
  // 65, 1 finds model 55 and 2 finds model S.
  buscar(*j, 1, QStringLiteral("0000123"));
  EXPECT_EQ(j->edtProtocolo->text(), "135260000000001");
  EXPECT_EQ(j->edtDestinatario->text(), "501 | CLIENTE 501");
  EXPECT_EQ(j->edtValor->text(), "55.80");
  EXPECT_EQ(j->edtEmissao->text(), "18/12/2026");
  justificar(*j, QStringLiteral("venda em dupli"));  // 14 characters, typed in lower case
  EXPECT_EQ(j->edtJustificativa->text(), "VENDA EM DUPLI");
  roteiro.expectMessage(Button::Ok).text("A justificativa deve conter pelo menos 15 caracteres!").caption("Atenção");
  operador::teclar(Qt::Key_F2);
  // The length check comes before any request, so a short text costs no call to the authority.
  EXPECT_TRUE(backend.pedidos.isEmpty());
  // The focus is still in the justification after the message, so one more letter brings it to
  // exactly 15 characters.
  operador::digitar(QStringLiteral("c"));
  roteiro.expectMessage(Button::Ok).text("Cancelamento homologado com sucesso na SEFAZ.").caption("Aviso");
  roteiro.expectMessage(Button::Ok).text("Nota fiscal cancelada com sucesso!").caption("Aviso");
  operador::teclar(Qt::Key_F2);
  EXPECT_EQ(backend.pedidos, QStringList{"cancelar 55 1234 135260000000001 VENDA EM DUPLIC"});
  // S marks the launch as cancelled, and the situation code goes from the stored 0 to 2.
  EXPECT_EQ(um("SELECT dsCancelado || '|' || NRCOD_SIT FROM Lancto WHERE dsLancamento = '0000123'"), "S|2");
  EXPECT_EQ(um("SELECT nrProtocoloCanc FROM xml_emitidos"), "135260000000077");
  // The event text joins the person's code and the justification; 42 is the operator set in SetUp.
  EXPECT_EQ(um("SELECT dsEvento || '|' || cdUsuario || '|' || cdOpcao || '|' || vlValor FROM LogEventos WHERE cdOpcao = '9'"),
            "Cancelamento de NF-e, dest. 501 VENDA EM DUPLIC|42|9|55.8");
  // The 10 in stock plus the 2 units of the cancelled item.
  EXPECT_DOUBLE_EQ(vendas::estoque(conn()), 12);
  // The same event XML must be written to both folders.
  for (const char* p : {"Cancelamentos", "Distribuição"}) {
    QFile f(arquivo(QString::fromUtf8(p)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p;
    EXPECT_EQ(f.readAll(), "<procEventoNFe>cancelada</procEventoNFe>");
  }
  // Success empties the window for the next note; a refusal leaves it filled.
  EXPECT_TRUE(j->edtNumeroNota->text().isEmpty());
}

// A number typed as the receipt prints it finds the note stored with the model's zeros; a number
// stored otherwise is still found as typed. The cancellation then works on the stored number.
TEST_P(TFrmCancelamentoNFTest, ThePrintedNumberFindsTheNoteOfItsModel) {
  struct Caso {
    int tipo;
    const char *modelo, *guardado, *digitado;
  };
  // The stored widths differ by model: 7 digits for 55, 3 for 65 and 5 for S. Typing 123 must
  // reach 0000123, and 0124, with only some of its zeros, must reach 0000124. The last case is
  // stored as 88 without zeros and has to be found as typed.
  const Caso casos[] = {{1, "55", "0000123", "123"}, {1, "55", "0000124", "0124"}, {0, "65", "007", "7"},
                        {2, "S", "00005", "5"},     {1, "55", "88", "88"}};
  for (const Caso& c : casos) {
    Venda v;
    v.numero = QString::fromLatin1(c.guardado);
    v.modelo = QString::fromLatin1(c.modelo);
    // Gives each sale its own key by replacing the last four digits with its number: 0000123 ends
    // in 0123, and 007 is padded to 0007.
    v.chave = v.chave.left(40) + v.numero.right(4).rightJustified(4, QLatin1Char('0'));
    vendas::venda(conn(), v);
  }
  auto j = abrir();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    // One window serves all the cases, so each look-up must also replace what the previous one
    // left in the boxes.
    buscar(*j, c.tipo, QString::fromLatin1(c.digitado));
    EXPECT_EQ(j->edtModelo->text(), QString::fromLatin1(c.modelo));
    EXPECT_EQ(j->edtDestinatario->text(), "501 | CLIENTE 501");
    // Focus on the justification shows that the look-up succeeded and the operator can go on
    // typing.
    EXPECT_EQ(QApplication::focusWidget(), j->edtJustificativa);
  }
  buscar(*j, 0, QStringLiteral("7"));
  justificar(*j, kJust);
  roteiro.expectMessage(Button::Ok).text("Cancelamento homologado com sucesso na SEFAZ.");
  roteiro.expectMessage(Button::Ok).text("Nota fiscal cancelada com sucesso!");
  operador::teclar(Qt::Key_F2);
  roteiro.verify();
  EXPECT_EQ(backend.pedidos.size(), 1);
  EXPECT_EQ(um("SELECT dsCancelado || '|' || NRCOD_SIT FROM Lancto WHERE dsLancamento = '007'"), "S|2");
  // Five sales are stored and only the one looked up may change.
  EXPECT_EQ(um("SELECT COUNT(*) FROM Lancto WHERE dsCancelado = 'S'"), "1");
  // The file carries the stored number 007, not the 7 that was typed.
  EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/Cancelamentos/12-2026/007.xml"))));
}

TEST_P(TFrmCancelamentoNFTest, LookUpRefusals) {
  Venda cancelada;
  cancelada.numero = QStringLiteral("0000124");
  vendas::venda(conn(), cancelada);
  // This has no WHERE, so it must run before the second sale is stored; afterwards it would mark
  // that one as cancelled too.
  exec("UPDATE xml_emitidos SET dsCancelado = 'S'");
  Venda offline;
  offline.numero = QStringLiteral("007");
  offline.modelo = QStringLiteral("65");
  offline.protocolo = QString();
  vendas::venda(conn(), offline);
  // Emission type 9 is the NFC-e's off-line contingency. Together with the missing protocol it
  // describes a note the authority has not received yet.
  exec("UPDATE xml_emitidos SET tpEmissao = 9 WHERE dsModelo = '65'");
  auto j = abrir();
  roteiro.expectMessage(Button::Ok).text("Lançamento não encontrado!").caption("Atenção");
  buscar(*j, 1, QStringLiteral("999"));
  // A number that is not found is cleared from the box.
  EXPECT_TRUE(j->edtNumeroNota->text().isEmpty());
  roteiro.expectMessage(Button::Ok).text("Este lançamento já fora cancelado anteriormente!");
  buscar(*j, 1, QStringLiteral("0000124"));
  roteiro.expectMessage(Button::Ok).textContains("transmitir essa NFC-e para a SEFAZ");
  buscar(*j, 0, QStringLiteral("007"));
  // The same note now gets the contingency message instead of the request to transmit it, so the
  // contingency takes precedence when both apply.
  offLine = true;
  roteiro.expectMessage(Button::Ok).text("Não é permitido fazer o cancelamento de NFC-e, enquanto estiver em contingencia off-line.");
  buscar(*j, 0, QStringLiteral("007"));
  EXPECT_TRUE(backend.pedidos.isEmpty());
}

// Paid instalments are asked about (No stops); linked returns are listed at the look-up.
TEST_P(TFrmCancelamentoNFTest, PaidInstalmentsAreAskedAndLinkedReturnsListed) {
  Venda v;
  v.status = QStringLiteral("Q");
  vendas::venda(conn(), v);
  exec("UPDATE Parcela SET dtPagamento = '2026-12-18'");
  // dsLancamento_1 holds the number of the original sale, and that is what links return 0000200 to
  // it.
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dsLancamento_1, AIDF) VALUES ('0000200', 501, 'Q', '0000123', '0.00')");
  auto j = abrir();
  // Scripted before the look-up because this notice comes when the note is found, not when the
  // cancellation is confirmed.
  roteiro.expectMessage(Button::Ok).text("As devoluções/garantias de nº (s) 0000200 | estarão liberados para uma nova nota "
                                         "fiscal. Ou poderão ser excluidos nesta mesma tela individualmente por você!");
  buscar(*j, 1, QStringLiteral("0000123"));
  justificar(*j, kJust);
  // The question comes after F2 and before any request, so answering No leaves both the authority
  // and the database untouched.
  roteiro.expectMessage(Button::No).text("Este lançamento possui parcelas quitadas. Deseja cancelar mesmo assim?");
  operador::teclar(Qt::Key_F2);
  EXPECT_TRUE(backend.pedidos.isEmpty());
  EXPECT_EQ(um("SELECT COALESCE(dsCancelado, '') FROM Lancto WHERE dsLancamento = '0000123'"), "");
  EXPECT_EQ(j->edtJustificativa->text(), kJust) << "a refusal leaves the window filled";
}

// An empty protocol box: the authority is asked first; an authorised note gets its event with the
// protocol it tells, an unknown one is cancelled in the database only, no answer stops.
TEST_P(TFrmCancelamentoNFTest, AnEmptyProtocolIsConsultedFirst) {
  struct Caso {
    int cStat;
    bool evento, cancelada;
  };
  // 100 is an authorised note: it is consulted, then cancelled by event. 217 means the authority
  // has no such note, so only the database changes. 5014 stands for no answer, and nothing may
  // change because the note's state is unknown.
  const Caso casos[] = {{100, true, true}, {217, false, true}, {5014, false, false}};
  int n = 400;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    Venda v;
    v.numero = QString::number(++n);
    // Clears the protocol, which is what makes the window consult before it cancels.
    v.protocolo = QString();
    vendas::venda(conn(), v);
    backend.pedidos.clear();
    backend.situacao.cStat = c.cStat;
    auto j = abrir();
    buscar(*j, 1, v.numero);
    justificar(*j, kJust);
    if (c.cStat == 5014) roteiro.expectMessage(Button::Ok).textContains("A SEFAZ não respondeu");
    if (c.evento) roteiro.expectMessage(Button::Ok).text("Cancelamento homologado com sucesso na SEFAZ.");
    if (c.cancelada) roteiro.expectMessage(Button::Ok).text("Nota fiscal cancelada com sucesso!");
    operador::teclar(Qt::Key_F2);
    // Two requests for an authorised note, the consultation and the event; otherwise the
    // consultation alone.
    EXPECT_EQ(backend.pedidos.size(), c.evento ? 2 : 1);
    // The sale was stored without a protocol, so the one sent here can only come from the
    // consultation's answer.
    if (c.evento) EXPECT_EQ(backend.pedidos.last(), "cancelar 55 1234 135260000000001 " + kJust);
    EXPECT_EQ(um(QStringLiteral("SELECT COALESCE(dsCancelado, '') FROM Lancto WHERE dsLancamento = '%1'").arg(v.numero)),
              c.cancelada ? "S" : "");
  }
}

// The answer table: accepted codes undo, the others leave the database as it was. An already registered
// cancellation (573, 420) is taken from the note's events at the authority, and refused when they lack it.
TEST_P(TFrmCancelamentoNFTest, EachAnswerOfTheAuthority) {
  // One answer of the authority and its outcome: fechado selects the back-end variant, whose
  // wording can differ, as the two rows for 155 show; aceito tells whether the database must be
  // undone.
  struct Caso {
    int cStat;
    bool fechado;
    const char* texto;
    bool aceito;
    bool registrado;  // the consultation lists the cancellation
  };
  // The third row is the one to keep in mind: 573 claims an earlier cancellation, but the
  // consultation lists no such event, so the message ends with the consulted state, 100 -
  // Autorizado, and nothing is undone. 155, a cancellation after the deadline, still counts as
  // accepted, while 108, 109 and 5006 do not.
  const Caso casos[] = {
      {573, true, "Cancelamento já fora homologado anteriormente na SEFAZ.", true, true},
      {420, false, "Cancelamento já fora homologado anteriormente na SEFAZ.", true, true},
      {573, false, "A SEFAZ respondeu 573 - motivo, mas a consulta da nota não mostrou o cancelamento registrado. Nada foi "
                   "cancelado no banco de dados; tente outra vez.\r\r100 - Autorizado", false, false},
      {155, true, "Cancelamento de NF-e número %1, fora do prazo aceito pela SEFAZ.(o cancelamento fora do prazo é passível de multa).", true, false},
      {155, false, "Cancelamento de NF-e número %1, fora homologado fora do prazo aceito pela SEFAZ.(o cancelamento fora do prazo é passível de multa).", true, false},
      {108, true, "Cancelamento de NF-e número %1, não foi homologado pela SEFAZ.(o serviço da Sefaz está paralizado nesse momento).", false, false},
      {109, false, "Erro durante o Cancelamento\r\rmotivo", false, false},
      {5006, true, "Erro durante o Cancelamento\r\rmotivo", false, false},
  };
  int n = 500;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    Venda v;
    v.numero = QString::number(++n);
    // The sale keeps its default protocol, so the event is sent without the consultation that an
    // empty box brings.
    vendas::venda(conn(), v);
    backend.fechado = c.fechado;
    backend.resposta.cStat = c.cStat;
    backend.resposta.mensagem = QStringLiteral("motivo");
    // The double outlives each case; without this the unregistered 573 would inherit the event
    // added for an earlier row and be accepted.
    backend.situacao.eventos.clear();
    if (c.registrado) backend.situacao.eventos.push_back(cancelamentoRegistrado());
    auto j = abrir();
    buscar(*j, 1, v.numero);
    justificar(*j, kJust);
    // %1 becomes the note's number. QString::arg leaves a text without a marker unchanged, so the
    // rows that have none can share this line.
    roteiro.expectMessage(Button::Ok).text(QString::fromUtf8(c.texto).arg(v.numero));
    if (c.aceito) roteiro.expectMessage(Button::Ok).text("Nota fiscal cancelada com sucesso!");
    operador::teclar(Qt::Key_F2);
    EXPECT_EQ(um(QStringLiteral("SELECT COALESCE(dsCancelado, '') FROM Lancto WHERE dsLancamento = '%1'").arg(v.numero)),
              c.aceito ? "S" : "");
  }
}

// The authority accepted and the undo failed: the operator is told to confirm again; the repeat
// (573) undoes it.
TEST_P(TFrmCancelamentoNFTest, AFailedUndoAfterTheEventIsToldAndARepeatCompletesIt) {
  vendas::venda(conn(), Venda{});
  // Takes away a table the undo needs, so the authority's acceptance comes first and the database
  // work fails after it.
  exec("ALTER TABLE MovConta RENAME TO MovContaGuardada");
  auto j = abrir();
  buscar(*j, 1, QStringLiteral("0000123"));
  justificar(*j, kJust);
  roteiro.expectMessage(Button::Ok).text("Cancelamento homologado com sucesso na SEFAZ.");
  roteiro.expectMessage(Button::Ok).textContains("A SEFAZ já registrou o cancelamento desta nota. Confirme o cancelamento outra vez");
  operador::teclar(Qt::Key_F2);
  // The failed undo must leave no partial mark on the launch.
  EXPECT_EQ(um("SELECT COALESCE(dsCancelado, '') FROM Lancto WHERE dsLancamento = '0000123'"), "");
  // The boxes stay filled, so the operator can confirm again without typing anything.
  EXPECT_EQ(j->edtJustificativa->text(), kJust);
  exec("ALTER TABLE MovContaGuardada RENAME TO MovConta");
  // From here the authority behaves as it does for a repeated event: it answers 573, and its
  // consultation lists the cancellation. That is enough to finish the undo.
  backend.resposta.cStat = 573;
  backend.situacao.eventos.push_back(cancelamentoRegistrado());
  roteiro.expectMessage(Button::Ok).text("Cancelamento já fora homologado anteriormente na SEFAZ.");
  roteiro.expectMessage(Button::Ok).text("Nota fiscal cancelada com sucesso!");
  // The repeat uses the button where the first attempt used F2, so both ways of confirming are
  // exercised.
  operador::clicar(j->btnConfirmar);
  EXPECT_EQ(um("SELECT dsCancelado FROM Lancto WHERE dsLancamento = '0000123'"), "S");
}

// An NFS-e is cancelled at the municipality first through the shared canceller, then in the database;
// a refusal changes nothing; where the web service has no cancellation the question stands.
TEST_P(TFrmCancelamentoNFTest, AnNFSeIsCancelledAtTheMunicipalityFirst) {
  Venda v;
  v.modelo = QStringLiteral("S");
  // For a service note this field holds the NFS-e number, and 101 is what the canceller must
  // receive.
  v.chave = QStringLiteral("101");
  vendas::venda(conn(), v);
  QStringList pedidos;
  CancelamentoNFSe resposta{5001, QStringLiteral("E79 - NFS-e já cancelada"), {}, {}, {}};
  // Captures by reference, so assigning resposta further down changes what the next confirmation
  // gets while the same window stays open.
  a.cancelarNFSe = [&](const QString& numero) {
    pedidos << numero;
    return resposta;
  };
  const auto cancelada = [this] { return um("SELECT COALESCE(dsCancelado, '') FROM Lancto WHERE dsLancamento = '0000123'"); };
  {
    auto j = abrir();
    buscar(*j, 2, v.numero);
    justificar(*j, kJust);
    roteiro.expectMessage(Button::Ok).text("Erro durante o Cancelamento\r\rE79 - NFS-e já cancelada");
    // 5001 is a refusal. Even though its text says the note is already cancelled, the sale stays
    // as it was.
    operador::teclar(Qt::Key_F2);
    EXPECT_EQ(cancelada(), "");
    const QString xml = QStringLiteral("<CancelarNfseResposta><ProtocoloRequerimentoCancelamento>2026000123</"
                                       "ProtocoloRequerimentoCancelamento></CancelarNfseResposta>");
    // 5000 is the accepted answer. Its XML carries the protocol 2026000123, which must end up in
    // the XML row.
    resposta = {5000, QStringLiteral("5000 - Cancelamento homologado"), {}, xml, {}};
    roteiro.expectMessage(Button::Ok).text("Cancelamento homologado com sucesso.");
    roteiro.expectMessage(Button::Ok).text("Nota fiscal cancelada com sucesso!");
    // The refusal left the window filled, so F2 alone repeats the request; that is why 101 appears
    // twice in pedidos.
    operador::teclar(Qt::Key_F2);
    EXPECT_EQ(pedidos, (QStringList{"101", "101"}));
    EXPECT_EQ(cancelada(), "S");
    // The municipality's answer is the cancellation's record, its protocol read from it.
    EXPECT_EQ(um("SELECT dsCancelado || '|' || nrCod_Sit || '|' || nrProtocoloCanc FROM xml_emitidos"), "S|2|2026000123");
    EXPECT_EQ(um("SELECT arquivoCanc FROM xml_emitidos"), xml);
    EXPECT_DOUBLE_EQ(vendas::estoque(conn()), 10) << "a service gives no stock back";
  }
  // Takes the cancelled marks off both tables, since a cancelled sale would be refused at the
  // look-up.
  exec("UPDATE Lancto SET dsCancelado = NULL");
  exec("UPDATE xml_emitidos SET dsCancelado = 'N'");
  // An empty hook stands for a web service without cancellation. The window opened next asks
  // whether to cancel in the database only, and No must leave the sale alone.
  a.cancelarNFSe = nullptr;
  auto j = abrir();
  buscar(*j, 2, v.numero);
  justificar(*j, kJust);
  roteiro.expectMessage(Button::No).text("Este Web Service não possui método para cancelamento. Deseja excluir somente para o Vosk?");
  operador::teclar(Qt::Key_F2);
  EXPECT_EQ(cancelada(), "");
  // Still the two requests from before: the question calls no canceller.
  EXPECT_EQ(pedidos.size(), 2);
}

// An issuer with a provider: the NFS-e component asks the ABRASF 2.04 municipality double; its refusal
// (a number it never issued) is shown and leaves the database as it was; its confirmation cancels.
TEST_P(TFrmCancelamentoNFTest, WithAProviderTheNFSeIsCancelledThroughTheComponent) {
  quelvar::nfse::teste::Instalacao i;
  // The municipality will number its next note 101, so RPS 46, issued below, becomes NFS-e 101.
  // The sale is first stored with 102, a number the municipality does not know, to bring about the
  // refusal.
  i.prefeitura.setProximaNota(101);
  i.adicionarRps(46);
  ASSERT_TRUE(i.nfse.Gerar(QStringLiteral("46"), QStringLiteral("1"), false)) << i.prefeitura.erros().join('\n').toStdString();
  // Kept for the second half, where it is stored as the sale's own XML.
  const QString emitida = i.nfse.NotasFiscais().Items(0).XMLNFSe;
  Venda v;
  v.modelo = QStringLiteral("S");
  v.chave = QStringLiteral("102");
  vendas::venda(conn(), v);
  // With a provider configured the component must do the cancelling; the last argument is the
  // other route, and it fails the test if it is ever taken.
  a.cancelarNFSe = cancelamentoDaNFSe(QStringLiteral("proELv2"), &i.nfse, [](const QString&) -> CancelamentoNFSe {
    ADD_FAILURE() << "the program's own path";
    return {};
  });
  const auto cancelada = [this] { return um("SELECT COALESCE(dsCancelado, '') FROM Lancto WHERE dsLancamento = '0000123'"); };
  const auto xmlCancelado = [this] { return um("SELECT COALESCE(dsCancelado, '') FROM xml_emitidos"); };
  // Remembered so that the refusal can be checked against the row's earlier state, whatever it
  // was.
  const QString antes = xmlCancelado();
  {
    auto j = abrir();
    buscar(*j, 2, v.numero);
    justificar(*j, kJust);
    roteiro.expectMessage(Button::Ok).textContains("Erro durante o Cancelamento\r\rNFS-e inexistente.");
    operador::teclar(Qt::Key_F2);
    roteiro.verify();
    EXPECT_EQ(cancelada(), "");
    EXPECT_EQ(xmlCancelado(), antes);
    EXPECT_DOUBLE_EQ(vendas::estoque(conn()), 10);
    // The note that was really issued must not be cancelled by a request for another number.
    EXPECT_FALSE(i.prefeitura.rps().at(0).cancelada);
  }
  // As the provider's path stores it: the row keyed by the sale's number, the provider's NFS-e kept.
  exec("UPDATE xml_emitidos SET chaveacesso = '0000123'");
  // The launch still holds 102; only the XML row has changed. The cancellation that now reaches
  // the issued note therefore depends on what this row stores.
  conn().query(QStringLiteral("UPDATE xml_emitidos SET arquivo = :x"))
      .bind(QStringLiteral("x"), emitida)
      .exec();
  auto j = abrir();
  buscar(*j, 2, v.numero);
  justificar(*j, kJust);
  roteiro.expectMessage(Button::Ok).text("Cancelamento homologado com sucesso.");
  roteiro.expectMessage(Button::Ok).text("Nota fiscal cancelada com sucesso!");
  operador::teclar(Qt::Key_F2);
  roteiro.verify();
  // The double confirms from its side that the issued note was cancelled, and the next check that
  // it found no error in the requests.
  EXPECT_TRUE(i.prefeitura.rps().at(0).cancelada);
  EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.prefeitura.erros().join('\n').toStdString();
  EXPECT_EQ(cancelada(), "S");
  // The provider's confirmation kept in the row (its answer carries no protocol).
  const QString resposta = um("SELECT arquivoCanc FROM xml_emitidos");
  EXPECT_TRUE(resposta.contains(QStringLiteral("CancelarNfseResposta")) && resposta.contains(QStringLiteral("<Confirmacao")))
      << resposta.toStdString();
  EXPECT_EQ(um("SELECT COALESCE(nrProtocoloCanc, '') FROM xml_emitidos"), "");
}

// The remittance files the slips charging the note's instalments wrote in the data folder are offered once
// the cancellation is accepted; Yes deletes them, No keeps them. Another sale's slip, a slip whose file is
// gone and a place outside the remittance folder are not offered.
TEST_P(TFrmCancelamentoNFTest, TheSlipsRemittanceFilesAreOfferedForDeletion) {
  vendas::venda(conn(), Venda{});
  Venda outra;
  outra.numero = QStringLiteral("0000124");
  outra.chave = outra.chave.left(40) + QStringLiteral("1240");
  vendas::venda(conn(), outra);
  // The instalments hold the slip numbers padded with zeros while the slip table has 41, 42 and
  // 43, so the match has to work across both forms.
  exec("UPDATE Parcela SET dsBoleto = '00000000041' WHERE dsLancamento = '0000123'");
  exec("UPDATE Parcela SET dsBoleto = '00000000042' WHERE dsLancamento = '0000124'");
  // A second instalment for the first sale, so that it also has a slip whose file does not exist.
  exec("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor, dsBoleto) VALUES ('0000123', 501, 'E', "
       "'0000123-2/2', 10, '00000000043')");
  struct Boleto {
    int chave;
    const char *numero, *banco, *arquivo;
    bool existe;
  };
  // Slips 1, 3 and 4 belong to sale 0000123 and slip 2 to 0000124. Slip 3 has no file and slip 4
  // lies outside Boletos/Remessa, so the first sale may be offered 4.rem only and the second 5.rem
  // only.
  const Boleto boletos[] = {{1, "41", "237", "Boletos/Remessa/Banco-237/4.rem", true},
                            {2, "42", "237", "Boletos/Remessa/Banco-237/5.rem", true},
                            {3, "43", "237", "Boletos/Remessa/Banco-237/6.rem", false},
                            {4, "41", "341", "Boletos/fora.rem", true}};
  const QDir dados(pasta.path());
  for (const Boleto& b : boletos) {
    conn().query(QStringLiteral("INSERT INTO boleto (CDBOLETO, NUMBOLETO, CDPESSOA, cdBanco, gerouArquivoRemessa, dsArquivoRemessa) "
                                "VALUES (:c, :n, 501, :b, 1, :a)"))
        .bind(QStringLiteral("c"), b.chave).bind(QStringLiteral("n"), QString::fromLatin1(b.numero))
        .bind(QStringLiteral("b"), QString::fromLatin1(b.banco)).bind(QStringLiteral("a"), QString::fromLatin1(b.arquivo)).exec();
    // The slip's row is already stored at this point; only its file is left out.
    if (!b.existe) continue;
    const QString arquivo = dados.filePath(QString::fromLatin1(b.arquivo));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(arquivo).path()));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("remessa\r\n");
  }
  // Builds the whole message with a count of 1 and a single absolute path, so any extra file in
  // the offer makes the comparison fail.
  const auto oferta = [&](const char* arquivo) {
    return QStringLiteral("Existe(m) 1 arquivo(s) de remessa de boleto(s) relacionado(s) a este lançamento.\n\nLista dos arquivos: \n") +
           QDir::cleanPath(dados.absoluteFilePath(QString::fromLatin1(arquivo))) + QStringLiteral("\nDeseja EXCLUIR esse(s) arquivo(s) também?");
  };
  auto j = abrir();
  buscar(*j, 1, QStringLiteral("0000123"));
  justificar(*j, kJust);
  roteiro.expectMessage(Button::Ok).text("Cancelamento homologado com sucesso na SEFAZ.");
  // The offer comes between the authority's acceptance and the final message. Yes deletes the file
  // and brings up one more message.
  roteiro.expectMessage(Button::Yes).text(oferta("Boletos/Remessa/Banco-237/4.rem")).caption("Confirmação");
  roteiro.expectMessage(Button::Ok).text("Arquivo(s) excluído(s) com sucesso!").caption("Informação");
  roteiro.expectMessage(Button::Ok).text("Nota fiscal cancelada com sucesso!");
  operador::teclar(Qt::Key_F2);
  roteiro.verify();
  EXPECT_FALSE(dados.exists(QStringLiteral("Boletos/Remessa/Banco-237/4.rem")));
  // The other sale's file and the one outside the remittance folder must survive the Yes.
  for (const char* fica : {"Boletos/Remessa/Banco-237/5.rem", "Boletos/fora.rem"}) EXPECT_TRUE(dados.exists(QString::fromLatin1(fica))) << fica;
  buscar(*j, 1, QStringLiteral("0000124"));
  justificar(*j, kJust);
  roteiro.expectMessage(Button::Ok).text("Cancelamento homologado com sucesso na SEFAZ.");
  // No goes straight to the final message, without the one about deleted files.
  roteiro.expectMessage(Button::No).text(oferta("Boletos/Remessa/Banco-237/5.rem"));
  roteiro.expectMessage(Button::Ok).text("Nota fiscal cancelada com sucesso!");
  operador::teclar(Qt::Key_F2);
  roteiro.verify();
  EXPECT_TRUE(dados.exists(QStringLiteral("Boletos/Remessa/Banco-237/5.rem")));
  // The answer about the files does not decide the cancellation: both sales are cancelled.
  EXPECT_EQ(um("SELECT COUNT(*) FROM Lancto WHERE dsCancelado = 'S'"), "2");
}

// The fiscal printer's coupon (kind 3): undone without the window's checks or boxes; its audit row
// takes the document's value when no fiscal printer gives a subtotal.
TEST_P(TFrmCancelamentoNFTest, ACouponIsUndoneForTheFiscalPrinterHook) {
  Venda v;
  v.modelo = QStringLiteral("2D");
  vendas::venda(conn(), v);
  exec("UPDATE Parcela SET dtPagamento = '2026-12-18'");  // no question for a coupon
  // An empty subtotal stands for no fiscal printer, so the audit row falls back to the sale's
  // 55.80, stored as 55.8.
  a.subtotalECF = [] { return QString(); };
  roteiro.expectMessage(Button::Ok).text("Cupom fiscal cancelado com sucesso!");
  // Called directly, with no window open, so there is no look-up and no justification; the audit
  // text accordingly ends right after the person's code.
  cancelarCupomNoBanco(a, v.numero);
  EXPECT_TRUE(backend.pedidos.isEmpty());
  EXPECT_EQ(um("SELECT dsCancelado FROM Lancto WHERE dsLancamento = '0000123'"), "S");
  EXPECT_EQ(um("SELECT dsEvento || '|' || vlValor FROM LogEventos WHERE cdOpcao = '9'"), "Cancelamento de Cupom Fiscal, dest. 501 |55.8");
  // The coupon's 2 units return to the 10 in stock, as they do for an NF-e.
  EXPECT_DOUBLE_EQ(vendas::estoque(conn()), 12);
}

// TEST_P only defines the tests; this instantiation makes each one run on both databases.
QUELVAR_BOTH_DATABASES(TFrmCancelamentoNFTest);

}  // namespace
