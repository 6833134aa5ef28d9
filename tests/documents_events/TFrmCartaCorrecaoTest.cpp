// The correction-letter window by keys on both databases, with a back-end double, and the printed
// letter read back: the first number "0000000001", the text's length, a second letter of the same
// note, a rejection, and the report's homologation notice, portrait logo and bar code.
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "documents/events/TFrmCartaCorrecao.h"
#include "documents/events/TFrmInutilizaNF.h"
#include "documents/events/TFrmRelCCe.h"
#include "documents_events/BackendVazio.h"
#include "documents_events/FixtureVendas.h"
#include "platform/report/Saida.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"
#include "windows/Operador.h"

namespace {

using ui::Button;

// Drives the correction-letter window with real key presses and checks each result in the
// database, the files on disk and the captured report pages. The fixture hands the window a
// settings object whose back end is this double: it logs what it was asked as "last four of the
// key|text|accents|sequence" and answers with whatever status and note situation the test has set.
// Its protocol and XML carry the running request count, so an assertion can tell which request
// produced a row. Message boxes are scripted before the key that raises them, since the box is
// answered while that key is being handled.
struct CartaDupla : BackendVazio {
  int cStat = 135;
  QStringList pedidos;
  SituacaoNota situacao;  // what the consultation of the note answers
  SituacaoNota consultar(const QString&) override { return situacao; }
  RespostaEvento cartaCorrecao(const QString& chave, const QString& correcao, int acentos, int sequencia) override {
    pedidos << QStringLiteral("%1|%2|%3|%4").arg(chave.right(4), correcao).arg(acentos).arg(sequencia);
    return {cStat, QStringLiteral("Evento registrado e vinculado a NF-e"), QStringLiteral("135260000000%1").arg(pedidos.size()),
            QStringLiteral("19/12/2026 10:00:00"), QStringLiteral("<procEventoNFe>cce %1</procEventoNFe>").arg(pedidos.size())};
  }
};

class TFrmCartaCorrecaoTest : public testdominio::BancoMigrado {
 protected:
  // The base SetUp may skip or fail, and a return from it doesn't stop this one, so the check must
  // come before conn() is used. The lambdas capture this and hand out the fixture's own double, so
  // a test can change cStat or fechado after the window is open. visualizar collects the pages in
  // previas in place of a preview.
  void SetUp() override {
    testsupport::testApp();
    testdominio::BancoMigrado::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    vendas::venda(conn(), vendas::Venda{});
    a.conexao = &conn();
    a.pastaPrograma = pasta.path();
    a.backend = [this] { return &backend; };
    a.dataServidor = [] { return QDate(2026, 12, 19); };
    a.visualizar = [this](const std::vector<relatorio::Pagina>& p) { previas.push_back(p); };
  }
  std::unique_ptr<TFrmCartaCorrecao> abrir() {
    auto j = std::make_unique<TFrmCartaCorrecao>(nullptr, a);
    operador::mostrar(*j);
    return j;
  }
  // Ctrl+A before typing replaces what an earlier attempt left, so a test can call this twice on
  // one window, as after the refused short text. Return in the number field loads the note before
  // the correction is typed, and F2 sends. The text is typed in lower case and the tests expect it
  // in capitals, which also checks the field's conversion.
  void enviar(TFrmCartaCorrecao& j, const QString& texto) {
    operador::clicar(j.EdtLancto);
    operador::teclar(Qt::Key_A, Qt::ControlModifier);
    operador::digitar(QStringLiteral("0000123"));
    operador::teclar(Qt::Key_Return);
    operador::clicar(j.edTextoCorrecao);
    operador::teclar(Qt::Key_A, Qt::ControlModifier);
    operador::digitar(texto);
    operador::teclar(Qt::Key_F2);
  }
  // Another correction typed, Tab to the sequence and the second one chosen by keys.
  void segundaSequencia(TFrmCartaCorrecao& j) {
    // There is no Ctrl+A here, unlike in enviar, so text left over from an earlier letter would
    // show up in pedidos.
    operador::clicar(j.edTextoCorrecao);
    operador::digitar(QStringLiteral("bairro do destinatario"));
    operador::teclar(Qt::Key_Tab);
    // A fatal assertion leaves only this helper, not the test that called it. That is why the
    // callers look at HasFatalFailure() before going on.
    ASSERT_EQ(QApplication::focusWidget(), j.cbNroCCe);
    // Home first makes the result independent of the current choice, which is empty after a sent
    // letter and "3" when the authority already holds two. Down then lands on the second entry,
    // "2".
    operador::teclar(Qt::Key_Home);
    operador::teclar(Qt::Key_Down);
  }
  // One line per stored letter, as "launch number|protocol|XML". The dsCartaCorrecao filter leaves
  // out rows that aren't letters, and the zero-padded numbers make the text order the numeric
  // order, so last() is the newest letter.
  QStringList cartas() {
    QStringList l;
    auto q = conn().query(QStringLiteral("SELECT dsLancamento, nrProtocolo, arquivo FROM xml_emitidos WHERE dsCartaCorrecao = 'S' "
                                         "ORDER BY dsLancamento"));
    q.exec();
    while (q.next())
      l << QStringList{q.text(QStringLiteral("dsLancamento")), q.text(QStringLiteral("nrProtocolo")), q.text(QStringLiteral("arquivo"))}
               .join(QLatin1Char('|'));
    return l;
  }

  QTemporaryDir pasta;
  AmbienteCartaCorrecao a;
  CartaDupla backend;
  std::vector<std::vector<relatorio::Pagina>> previas;
  ui::testing::ScriptedMessageService roteiro;
};

TEST_P(TFrmCartaCorrecaoTest, LettersAreSentNumberedFiledAndPrinted) {
  auto j = abrir();
  EXPECT_EQ(j->windowTitle(), "Carta de Correção Eletrônica (Somente para NF-e)");
  roteiro.expectMessage(Button::Ok).text("A correção deve conter no mínimo 15 caracteres.").caption("Atenção");
  enviar(*j, QStringLiteral("rua errada n 1"));  // 14 characters
  // The note's key and recipient are filled in even though the letter was refused: the lookup
  // happens on Return in the number field, the length check only on F2.
  EXPECT_EQ(j->edChaveNFe->text(), vendas::Venda{}.chave);
  EXPECT_EQ(j->edtDestinatario->text(), "501 | CLIENTE 501");
  EXPECT_TRUE(backend.pedidos.isEmpty());
  roteiro.expectMessage(Button::Ok).textContains("Número do Protocolo de registro da CC-e: 1352600000001").caption("Informação");
  enviar(*j, QStringLiteral("rua errada nr 1"));  // 15
  // The refused attempt left no request, so this is the double's first: its count of 1 appended to
  // "135260000000" gives the protocol 1352600000001. The sequence is 1 because the default
  // situation lists no events.
  EXPECT_EQ(backend.pedidos, QStringList{"1234|RUA ERRADA NR 1|0|1"});
  // The letter's row has its own ten-digit number and doesn't reuse the note's "0000123".
  EXPECT_EQ(cartas(), QStringList{"0000000001|1352600000001|<procEventoNFe>cce 1</procEventoNFe>"});
  // The file is named after the note, not the letter, and lies in a folder for month and year,
  // here 12-2026. A second letter of the same note in that month therefore lands on the same path.
  const QString cce = QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/CC-e/12-2026/0000123.xml"));
  QFile f(cce);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "<procEventoNFe>cce 1</procEventoNFe>");
  // The same QFile object is opened again after the second letter, and open() fails on a file that
  // is still open.
  f.close();
  // The PDF copy goes into a folder named by the recipient's code, the 501 shown in
  // edtDestinatario.
  EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/501/CC - 0000123.pdf"))));
  ASSERT_EQ(previas.size(), 1u);
  EXPECT_EQ(previas[0][0].elemento(QStringLiteral("rlMemo"))->texto(), "RUA ERRADA NR 1");
  EXPECT_EQ(previas[0][0].elemento(QStringLiteral("QrlChave"))->texto(), vendas::Venda{}.chave);
  EXPECT_EQ(j->cbNroCCe->currentIndex(), -1) << "a further letter needs a new choice";
  EXPECT_EQ(QApplication::focusWidget(), j->EdtLancto) << "the next letter starts at the note's number";

  // A second letter of the note, sequence 2 chosen by keys: a new row, the note's file replaced.
  operador::digitar(QStringLiteral("0000123"));
  operador::teclar(Qt::Key_Return);
  segundaSequencia(*j);
  if (HasFatalFailure()) return;
  // No text is given, so this accepts the box whatever it says; the checks that follow look at the
  // request, the rows and the file.
  roteiro.expectMessage(Button::Ok);
  operador::teclar(Qt::Key_F2);
  EXPECT_EQ(backend.pedidos.last(), "1234|BAIRRO DO DESTINATARIO|0|2");
  // The table keeps both letters while the file on disk keeps just the latest, so the first
  // letter's XML survives only in its row.
  EXPECT_EQ(cartas().size(), 2);
  EXPECT_TRUE(cartas().last().startsWith("0000000002|"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "<procEventoNFe>cce 2</procEventoNFe>");
}

// The sequence is the one after the authority's last letter of the note; a sequence it holds already
// (573) is recorded from its registered event, not refused, and its stored file is kept.
TEST_P(TFrmCartaCorrecaoTest, TheSequenceComesFromTheAuthorityAndARegisteredOneIsRecorded) {
  backend.situacao.cStat = 100;
  for (int seq : {1, 2})
    backend.situacao.eventos.push_back({QStringLiteral("110110"), seq, 135, QStringLiteral("13526000000099%1").arg(seq),
                                        QStringLiteral("2026-12-18T15:20:00-03:00"),
                                        QStringLiteral("<procEventoNFe>registrada %1</procEventoNFe>").arg(seq)});
  // An event of another type must not move the sequence. Counting all three events would propose
  // 4, while the highest letter sequence, 2, plus one gives the expected 3.
  backend.situacao.eventos.push_back({QStringLiteral("110111"), 1, 135, QStringLiteral("1"), {}, {}});
  auto j = abrir();
  operador::clicar(j->EdtLancto);
  operador::digitar(QStringLiteral("0000123"));
  operador::teclar(Qt::Key_Return);
  EXPECT_EQ(j->cbNroCCe->currentText(), "3");

  // The status changes only after the note was looked up, so the window already proposes 3 when
  // segundaSequencia goes back to 2, a sequence the situation lists.
  backend.cStat = 573;
  segundaSequencia(*j);
  if (HasFatalFailure()) return;
  // The protocol ends in 992, built from "13526000000099" and sequence 2 of the consulted event.
  // Had the window used the answer to its own request, it would show 1352600000001.
  roteiro.expectMessage(Button::Ok).textContains("Número do Protocolo de registro da CC-e: 135260000000992").caption("Informação");
  operador::teclar(Qt::Key_F2);
  EXPECT_EQ(backend.pedidos, QStringList{"1234|BAIRRO DO DESTINATARIO|0|2"});
  // The row is the first one stored here, so it is numbered 0000000001 although the letter's
  // sequence is 2.
  EXPECT_EQ(cartas(), QStringList{"0000000001|135260000000992|<procEventoNFe>registrada 2</procEventoNFe>"});
  EXPECT_EQ(conn().query(QStringLiteral("SELECT dsEstado FROM DiarioEventos")).scalar().toString(), "gravado");
}

// The note typed as the receipt prints it ("123") is the note "0000123"; the correction keeps its
// Enter as a line break, and after a real box Enter still moves between the fields of the next window.
TEST_P(TFrmCartaCorrecaoTest, ThePrintedNumberFindsTheNoteAndEnterMovesOnAfterItsBox) {
  // The filter acts on the whole application, so Remover takes it off in its destructor. That also
  // covers an early return from a failed ASSERT, after which later tests would otherwise run with
  // Enter turned into Tab.
  ui::installEnterToTab(testsupport::testApp());
  struct Remover {
    ~Remover() { ui::removeEnterToTab(); }
  } remover;
  auto j = abrir();
  operador::clicar(j->EdtLancto);
  operador::digitar(QStringLiteral("123"));
  operador::teclar(Qt::Key_Return);
  QCoreApplication::processEvents();  // the Enter's Tab
  EXPECT_EQ(QApplication::focusWidget(), j->edTextoCorrecao);
  EXPECT_EQ(j->edChaveNFe->text(), vendas::Venda{}.chave);
  EXPECT_EQ(j->edtDestinatario->text(), "501 | CLIENTE 501");
  operador::clicar(j->edTextoCorrecao);
  operador::digitar(QStringLiteral("curta"));
  operador::teclar(Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), j->edTextoCorrecao) << "Enter is the correction's line break";
  // The line break counts as part of the text, yet "CURTA" and its break make 6 characters, still
  // under the 15 needed, so the F2 below raises the refusal box.
  EXPECT_EQ(j->edTextoCorrecao->toPlainText(), "CURTA\n");
  {
    // The scripted service opens no window, so a real box is needed to see what Enter does to the
    // focus around it. This service lives only to the end of the block, so the previous one has to
    // be put back before the block closes.
    ui::QtMessageService real;
    ui::MessageService* antes = ui::setMessages(&real);
    QString texto;
    // The timer must be set before F2, because that key press doesn't return until the modal box
    // closes. The box runs its own event loop, which fires the timer, and the callback reads the
    // text and presses Return. If no box is found, the ASSERT leaves only the lambda.
    QTimer::singleShot(0, [&texto] {
      QWidget* caixa = QApplication::activeModalWidget();
      ASSERT_NE(caixa, nullptr);
      texto = caixa->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
      QTest::keyClick(caixa, Qt::Key_Return);
    });
    operador::teclar(Qt::Key_F2);
    ui::setMessages(antes);
    EXPECT_EQ(texto, "A correção deve conter no mínimo 15 caracteres.");
  }
  // Focus returns only once the window system has made the window active again, so the wait comes
  // before the focus check and before more keys are sent.
  operador::esperarJanelaAtiva(j.get());
  EXPECT_EQ(QApplication::focusWidget(), j->edTextoCorrecao);
  // The letter sent is filed under the note's number as stored.
  operador::teclar(Qt::Key_A, Qt::ControlModifier);
  operador::digitar(QStringLiteral("rua errada nr 1"));
  roteiro.expectMessage(Button::Ok).textContains("Número do Protocolo de registro da CC-e");
  operador::teclar(Qt::Key_F2);
  // "123" was typed, but the path carries the stored "0000123", as does the printed heading.
  EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/CC-e/12-2026/0000123.xml"))));
  EXPECT_EQ(previas.at(0)[0].elemento(QStringLiteral("QRLNFE2"))->texto(), "N° 0000123");
  j->close();
  j.reset();
  // With the window gone the level must be back at 0. A level left raised would keep Enter from
  // moving between fields in the next window.
  EXPECT_EQ(ui::enterToTabOffLevel(), 0);

  AmbienteInutilizacao ai;
  // Only the connection is set, as this part moves the focus and sends nothing.
  ai.conexao = &conn();
  TFrmInutilizaNF inutilizacao(nullptr, ai, QUrl(), QUrl(), [](const QUrl&) {});
  operador::mostrar(inutilizacao);
  operador::clicar(inutilizacao.EdtAno);
  operador::digitar(QStringLiteral("26"));
  operador::teclar(Qt::Key_Return);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_NE(QApplication::focusWidget(), inutilizacao.EdtAno) << "Enter moves to the next field";
  // The check asks that focus left the year field and stayed in this window, without naming the
  // field that receives it.
  EXPECT_EQ(QApplication::focusWidget()->window(), &inutilizacao);
}

// The same 573 as in the registered-sequence test, but here the consulted situation lists no
// events, so there is nothing to record and the answer counts as a rejection. fechado switches
// between two sending paths with different wording: one shows the answer's text, the other its
// code. On both, the typed correction must stay in the window.
TEST_P(TFrmCartaCorrecaoTest, ARejectedLetterWritesNothingOnEitherBackEnd) {
  backend.cStat = 573;
  for (bool fechado : {true, false}) {
    backend.fechado = fechado;
    auto j = abrir();
    roteiro.expectMessage(Button::Ok)
        .textContains(fechado ? "Carta de Correção eletrônica rejeitada pelo WS...\r\rEvento registrado"
                              : "Ocorreu o seguinte erro ao enviar a carta de correção:\nCódigo:573")
        .caption("Erro");
    enviar(*j, QStringLiteral("endereco do destinatario"));
    EXPECT_TRUE(cartas().isEmpty());
    EXPECT_EQ(j->edTextoCorrecao->toPlainText(), "ENDERECO DO DESTINATARIO");
  }
  EXPECT_TRUE(previas.empty());
}

// A letter the issued-note list keeps, printed from its event document: the correction under the
// event, the key, sequence, registration day and protocol of the authority's answer; a document that
// cannot be read says so and prints nothing.
TEST_P(TFrmCartaCorrecaoTest, AStoredLetterPrintsFromItsEventDocument) {
  const QString ch = vendas::Venda{}.chave;
  const QString xml =
      QStringLiteral("<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento versao=\"1.00\"><infEvento "
                     "Id=\"ID110110%102\"><chNFe>%1</chNFe><tpEvento>110110</tpEvento><nSeqEvento>2</nSeqEvento><detEvento "
                     "versao=\"1.00\"><descEvento>Carta de Correcao</descEvento><xCorrecao>BAIRRO CENTRO</xCorrecao></detEvento>"
                     "</infEvento></evento><retEvento versao=\"1.00\"><infEvento><cStat>135</cStat><chNFe>%1</chNFe><tpEvento>110110"
                     "</tpEvento><nSeqEvento>2</nSeqEvento><dhRegEvento>2026-12-18T15:20:00-03:00</dhRegEvento><nProt>135260000000077"
                     "</nProt></infEvento></retEvento></procEventoNFe>")
          .arg(ch);
  // No window is opened and no letter is stored: the pages come from the document alone, with the
  // note's number passed beside it.
  const auto paginas = paginasCartaCorrecaoDoXml(a, xml, QStringLiteral("0000123"));
  ASSERT_EQ(paginas.size(), 1u);
  // The expected date is 18/12/2026, the day in dhRegEvento. The fixture's server date is the
  // 19th, so printing today's date would fail here.
  const std::pair<const char*, QString> esperados[] = {
      {"rlMemo", QStringLiteral("BAIRRO CENTRO")}, {"QRLNFE2", QStringLiteral("N° 0000123")}, {"QrlChave", ch},
      {"rlSeq", QStringLiteral("2")},              {"rlData", QStringLiteral("18/12/2026")},   {"rlProtocolo", QStringLiteral("135260000000077")},
      {"rlStat", QStringLiteral("135")}};
  for (const auto& [elemento, texto] : esperados)
    EXPECT_EQ(paginas[0].elemento(QString::fromLatin1(elemento))->texto(), texto) << elemento;
  // One document is empty and the other breaks off with its tags open; both must end in the same
  // kind of error.
  for (const QString& ruim : {QString(), QStringLiteral("<procEventoNFe><evento>")}) {
    try {
      paginasCartaCorrecaoDoXml(a, ruim, QStringLiteral("0000123"));
      // Reached only if nothing was thrown. ADD_FAILURE isn't fatal, so the loop still tries the
      // other document.
      ADD_FAILURE() << "printed from " << ruim.toStdString();
    } catch (const std::runtime_error& e) {
      // Only the start of the message is compared, which leaves the rest free to say what was
      // wrong.
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("XML da carta de correção da nota 0000123 ilegível"))) << e.what();
    }
  }
}

// The printed letter read back: the homologation notice, the portrait logo's place, the bar code
// decoded from the PDF's picture.
TEST_P(TFrmCartaCorrecaoTest, TheReportShowsTheNoticeThePortraitLogoAndTheKeysBarCode) {
  QImage logo(40, 40, QImage::Format_RGB32);
  logo.fill(Qt::blue);
  QByteArray jpeg;
  QBuffer b(&jpeg);
  // The buffer writes straight into jpeg, and save() needs it open for writing; otherwise the logo
  // bytes would stay empty.
  b.open(QIODevice::WriteOnly);
  logo.save(&b, "JPG");
  a.vLogoMarca = jpeg;
  a.vLogoFormato = QStringLiteral("R");
  PedidoCartaCorrecao p;
  p.numeroNota = QStringLiteral("0000123");
  p.chave = vendas::Venda{}.chave;
  p.correcao = QStringLiteral("RUA ERRADA NR 1");
  p.sequencia = 1;
  const auto paginas = paginasCartaCorrecao(a, p, QStringLiteral("135260000000009"), QStringLiteral("19/12/2026 10:00:00"));
  ASSERT_EQ(paginas.size(), 1u);
  const relatorio::Pagina& g = paginas[0];
  EXPECT_EQ(g.elemento(QStringLiteral("QrlbEMpresa"))->texto(), "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
  EXPECT_EQ(g.elemento(QStringLiteral("QRLNFE2"))->texto(), "N° 0000123");
  // No status is set in p or passed in the call, yet the page prints 135.
  EXPECT_EQ(g.elemento(QStringLiteral("rlStat"))->texto(), "135");
  const relatorio::Colocado* imagem = g.elemento(QStringLiteral("RLI_logo"));
  ASSERT_NE(imagem, nullptr);
  EXPECT_FALSE(imagem->imagem.isNull());
  // Positions on the page include the 10 mm margin, so it is converted to pixels and subtracted.
  // What remains is the place inside the margins, compared to within half a pixel.
  const double margem = 10 * relatorio::kPixelsPorMm;
  EXPECT_NEAR(imagem->ret.left() - margem, 30, 0.5);
  EXPECT_NEAR(imagem->ret.top() - margem, 23, 0.5);
  EXPECT_NEAR(g.elemento(QStringLiteral("QrlbTelefone"))->ret.left() - margem, 210, 0.5);

  const QString pdf = pasta.filePath(QStringLiteral("cce.pdf"));
  relatorio::salvarPdf(paginas, pdf, {});
  QProcess ppm;
  // With -singlefile, pdftoppm adds no page number to the name, so the picture is exactly cce.png,
  // which zbarimg reads next. If either program isn't installed, waitForFinished returns false and
  // the test fails there.
  ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                         pdf, pasta.filePath(QStringLiteral("cce"))});
  ASSERT_TRUE(ppm.waitForFinished(120000));
  QProcess zbar;
  // --raw leaves out the symbology prefix, so after trimming the line end the output is the bare
  // key.
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), pasta.filePath(QStringLiteral("cce.png"))});
  ASSERT_TRUE(zbar.waitForFinished(120000));
  EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), vendas::Venda{}.chave);
}

// Runs every TEST_P of the suite once per database; a parameterised suite does nothing until it is
// instantiated.
QUELVAR_BOTH_DATABASES(TFrmCartaCorrecaoTest);

}  // namespace
