// The issued-note list shown offscreen and driven by keys and clicks over notes stored on both
// databases: its filters and counters, the summary tab, the reprint by model and state, the key
// copied, the XML opened and the off-line NFC-e sent again.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include "documents/issued/TFrmConsultaNFe.h"
#include "documents_issued/NotasEmitidasFixture.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"
#include "windows/Operador.h"

namespace {

using ui::Button;

// The key takes the place of %1, so the infNFe Id matches the stored note. Two vol groups are
// there on purpose: quantity 2 in the first and 9 in the second let the summary test see which one
// is read. Issue, departure and receipt carry different times for the same reason.
QString nfeProc() {
  return QStringLiteral(
             "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide>"
             "<natOp>VENDA</natOp><mod>55</mod><nNF>120</nNF><dhEmi>2024-05-02T10:00:00-03:00</dhEmi>"
             "<dhSaiEnt>2024-05-03T07:15:00-03:00</dhSaiEnt><tpNF>1</tpNF></ide><dest><xNome>OFICINA JOAO</xNome></dest>"
             "<total><ICMSTot><vBC>100.00</vBC><vICMS>18.00</vICMS><vBCST>0.00</vBCST><vST>0.00</vST><vProd>100.00</vProd>"
             "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vIPI>0.00</vIPI><vOutro>0.00</vOutro><vNF>100.00</vNF>"
             "</ICMSTot></total><transp><vol><qVol>2</qVol><esp>CAIXA</esp><pesoL>1.500</pesoL><pesoB>1.750</pesoB></vol>"
             "<vol><qVol>9</qVol></vol></transp></infNFe></NFe><protNFe><infProt><dhRecbto>2024-05-02T10:00:09-03:00</dhRecbto>"
             "<nProt>128240000000001</nProt></infProt></protNFe></nfeProc>")
      .arg(notasemitidas::kChave55);
}

// A bare NFe: no nfeProc around it, no protocol, no departure date and no recipient. The summary
// must leave those boxes empty, and the resend double compares its argument with this exact text.
QString nfceOffLine() {
  return QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><natOp>VENDA"
                        "</natOp><mod>65</mod><nNF>120</nNF><dhEmi>2024-05-03T09:00:00-03:00</dhEmi><tpNF>1</tpNF></ide>"
                        "<total><ICMSTot><vNF>20.50</vNF></ICMSTot></total></infNFe></NFe>")
      .arg(notasemitidas::kChave65);
}

// Every outside action of the window is replaced by a lambda that records its call in a member, so
// a test drives the controls and then compares the lists. Windows are locals of the tests and die
// before these members, which the lambdas reach through this.
class TFrmConsultaNFeTest : public notasemitidas::Base {
 protected:
  void SetUp() override {
    notasemitidas::Base::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so this one must
    // stop by itself before it touches the database.
    if (IsSkipped() || HasFatalFailure()) return;
    // The third text is cut off after the opening tags. It belongs to note 99 and serves the tests
    // of an XML that cannot be read.
    inserirNotas(nfeProc(), nfceOffLine(), QStringLiteral("<nfeProc><NFe>"));
    a.conexao = &conn();
    a.pastaPrograma = pasta.path();
    // A fixed last day of May: stepping only the day of the start picker back to 1 then covers the
    // whole month.
    a.hoje = [] { return QDate(2024, 5, 31); };
    // The answer is read from liberado at each call, so a test can withdraw the right while the
    // window is open.
    a.liberar = [this](const QString& codigo, const QString& titulo) {
      pedidos << codigo + QStringLiteral(" | ") + titulo;
      return liberado;
    };
    // Eight characters of the XML are enough to tell the two documents apart: "<nfeProc" for the
    // authorised NF-e, "<NFe xml" for the bare NFC-e.
    a.imprimirDanfe = [this](const QString& xml, int pessoa) { impressos << QStringLiteral("DANFE %1 ").arg(pessoa) + xml.left(8); };
    a.imprimirDanfce = [this](const QString& xml) { impressos << QStringLiteral("DANFCE ") + xml.left(8); };
    a.imprimirCartaCorrecao = [this](const QString& xml, const QString& numero) { impressos << QStringLiteral("CCE ") + numero + xml; };
    a.copiar = [this](const QString& t) { copiado = t; };
    a.abrirUrl = [this](const QUrl& u) { abertos << u.toString(); };
    // The last figure is 1 only when the XML arrives exactly as it was stored, so "key 1 1" means
    // person 1 and an unchanged text.
    a.carregarNFCeOffLine = [this](const QString& xml, const QString& chave, int pessoa) {
      enviados << QStringLiteral("%1 %2 %3").arg(chave).arg(pessoa).arg(xml == nfceOffLine() ? 1 : 0);
      return true;
    };
    a.limparNotaAtual = [this] { ++limpezas; };
  }
  std::unique_ptr<TFrmConsultaNFe> abrir() {
    auto j = std::make_unique<TFrmConsultaNFe>(nullptr, a);
    operador::mostrar(*j);
    return j;
  }
  // Rows are kept in list order, so comparing with an expected list checks the sorting as well as
  // the filter.
  static QStringList linhas(const TFrmConsultaNFe& j) {
    QStringList r;
    for (const NotaEmitida& n : j.linhas()) r << n.numero + QLatin1Char('/') + n.modelo;
    return r;
  }
  static QString contadores(const TFrmConsultaNFe& j) {
    return j.LblNota->text() + QLatin1Char(' ') + j.LblAutorizadas->text() + QLatin1Char(' ') + j.LblTotal->text();
  }
  // A check box reacts only over its indicator and text, and a wide one may have nothing at its
  // centre, hence the click near the left edge. Each call toggles, so a test needs a second call
  // to undo the first.
  static void marcar(QCheckBox* c) { operador::clicar(c, QPoint(6, c->height() / 2)); }
  // visualRect answers in viewport coordinates, so the click has to go to the viewport and not to
  // the grid itself.
  static void linha(TFrmConsultaNFe& j, int l) {
    const QRect r = j.DBGrid1->visualRect(j.DBGrid1->model()->index(l, 0));
    QTest::mouseClick(j.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
  }
  // The quick-menu button, then the entry chosen by the keys.
  static void menu(TFrmConsultaNFe& j, QAction* entrada) {
    operador::clicar(j.SpeedButton2);
    // The ASSERTs here leave only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 60000));
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    const int n = static_cast<int>(popup->actions().indexOf(entrada));
    ASSERT_GE(n, 0);
    // The menu opens with no entry current, so the entry at index n takes n + 1 presses: index 2
    // needs three. This holds while the keys stop at each entry before it.
    for (int i = 0; i <= n; ++i) QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  }
  // The day section of a picker stepped by the arrow keys to that day.
  static void dia(QDateEdit* d, int alvo) {
    // A click near the left edge puts the cursor in the first section, the day, which the arrows
    // then step.
    operador::clicar(d, QPoint(8, d->height() / 2));
    // The direction is worked out again at each press; from 31 to 1 takes 30 presses down. The
    // limit of 31 ends the loop when the month lacks the day asked for, which is why tests assert
    // the date afterwards.
    for (int i = 0; i < 31 && d->date().day() != alvo; ++i) operador::teclar(d->date().day() > alvo ? Qt::Key_Down : Qt::Key_Up);
  }

  QTemporaryDir pasta;
  AmbienteConsultaNFe a;
  // Expected messages are queued before the action that raises them, and verify() follows the
  // action.
  ui::testing::ScriptedMessageService roteiro;
  QStringList pedidos, impressos, abertos, enviados;
  QString copiado;
  bool liberado = true;
  int limpezas = 0;
};

TEST_P(TFrmConsultaNFeTest, FiltersAndCountersFollowTheControls) {
  auto j = abrir();
  EXPECT_EQ(j->windowTitle(), "Consulta de NF-e e NFC-e emitidas pelo sistema");
  EXPECT_EQ(j->cbxModeloNota->currentText(), "");
  EXPECT_EQ(linhas(*j), QStringList{"99/65"});  // today, its note of 18:45 included
  dia(j->DateTimePicker1, 1);
  ASSERT_EQ(j->DateTimePicker1->date(), QDate(2024, 5, 1));
  EXPECT_EQ(linhas(*j), (QStringList{"120/55", "120/65", "99/65"}));
  EXPECT_EQ(contadores(*j), "003 004 130,50");
  // Row 2 is 99/65, the note that the cancelled filter lists alone further down; it is drawn in
  // red.
  EXPECT_EQ(j->DBGrid1->model()->data(j->DBGrid1->model()->index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));

  operador::clicar(j->cbxModeloNota);
  // The click opened the drop-down list. Escape closes it and leaves the focus on the box, so one
  // Down moves the choice by one entry.
  operador::teclar(Qt::Key_Escape);
  operador::teclar(Qt::Key_Down);  // "55 | NF-e"
  ASSERT_EQ(j->cbxModeloNota->currentText(), "55 | NF-e");
  EXPECT_FALSE(j->CkbOffLIne->isEnabled());
  marcar(j->ckbProtocolo);
  EXPECT_EQ(linhas(*j), QStringList{"120/55"});  // the no-protocol box filters no NF-e
  operador::clicar(j->cbxModeloNota);
  operador::teclar(Qt::Key_Escape);
  operador::teclar(Qt::Key_Down);  // "65 | NFC-e"
  EXPECT_TRUE(j->CkbOffLIne->isEnabled());
  // The no-protocol box is still ticked from the NF-e step and now takes effect: 99/65 drops out.
  EXPECT_EQ(linhas(*j), QStringList{"120/65"});
  marcar(j->ckbProtocolo);
  marcar(j->CkbOffLIne);
  EXPECT_EQ(linhas(*j), QStringList{"120/65"});
  marcar(j->CkbOffLIne);

  marcar(j->ckCanceladas);
  EXPECT_EQ(linhas(*j), QStringList{"99/65"});
  marcar(j->ckCanceladas);
  marcar(j->ckbCCe);
  // The correction-letter box also locks the number search, so it must be cleared before the
  // typing below.
  EXPECT_EQ(j->vCCe, 1);
  EXPECT_FALSE(j->EdtPesquisa->isEnabled());
  marcar(j->ckbCCe);

  operador::clicar(j->EdtPesquisa);
  operador::digitar("12a0");  // the letter is swallowed
  operador::clicar(j->BtnPesquisar);
  EXPECT_EQ(j->EdtPesquisa->text(), "120");
  // A number overrides both the period and the model. 65 is still chosen, yet two NF-e come back,
  // one of which the May list did not show.
  EXPECT_EQ(linhas(*j), (QStringList{"120/55", "120/55", "120/65"}));
  dia(j->DateTimePicker2, 10);  // the number stays in force
  EXPECT_EQ(linhas(*j), (QStringList{"120/55", "120/55", "120/65"}));
  j->EdtPesquisa->clear();
  operador::clicar(j->BtnPesquisar);
  // With the number gone, the model 65 and the period from 1 to 10 May apply again, which leaves
  // out 120/55 and the note 99 of the 31st.
  EXPECT_EQ(linhas(*j), QStringList{"120/65"});
  dia(j->DateTimePicker1, 1);
  dia(j->DateTimePicker2, 31);
  ASSERT_EQ(j->DateTimePicker1->date(), QDate(2024, 5, 1));
  ASSERT_EQ(j->DateTimePicker2->date(), QDate(2024, 5, 31));
  // The pickers are set directly because dia() changes only the day. The start goes first, so the
  // end never falls before it.
  j->DateTimePicker1->setDate(QDate(2020, 1, 1));
  j->DateTimePicker2->setDate(QDate(2020, 1, 31));
  EXPECT_EQ(contadores(*j), "000 000 0,00");
}

TEST_P(TFrmConsultaNFeTest, SummaryOfAnAuthorisedNFeAndOfABareNFCe) {
  auto j = abrir();
  dia(j->DateTimePicker1, 1);
  const QRect r = j->DBGrid1->visualRect(j->DBGrid1->model()->index(0, 0));
  QTest::mouseClick(j->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
  // The single click comes first, as it does with a real double click, and makes the row current.
  QTest::mouseDClick(j->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
  ASSERT_EQ(j->PageControl1->currentIndex(), 1);
  // at() throws on an unknown box name, so a misspelt one fails the test instead of reading as
  // empty.
  auto v = [&j](const char* n) { return j->resumo.at(QLatin1String(n))->text(); };
  EXPECT_EQ(v("EdtnrNota"), "120");
  EXPECT_EQ(v("EdtOperacao"), "VENDA");
  EXPECT_EQ(v("EdtDtEmissao") + " " + v("EdtHrEmisao"), "02/05/2024 10:00:00");
  EXPECT_EQ(v("EdtDtSaida") + " " + v("EdtHrSaida"), "03/05/2024 07:15:00");
  EXPECT_EQ(v("EdtDtRecibo") + " " + v("edtHrRecibo"), "02/05/2024 10:00:09");
  EXPECT_EQ(v("EdtvlICMS"), "18.00");
  EXPECT_EQ(v("EdtQuantidade") + v("EdtEspecie") + v("EdtPesoBruto"), "2CAIXA1.750");  // the first volume
  EXPECT_EQ(v("EdtnrAutorizacao"), "128240000000001");
  j->PageControl1->setCurrentIndex(0);
  // The second way in: a row is selected and the tab itself clicked, with no double click.
  linha(*j, 1);
  operador::clicar(j->PageControl1->tabBar(), j->PageControl1->tabBar()->tabRect(1).center());
  EXPECT_EQ(v("edtModelo"), "65");
  // These boxes held the NF-e's values a moment ago, so empty ones show that they are cleared
  // between notes.
  EXPECT_EQ(v("EdtDtSaida") + v("EdtHrSaida") + v("EdtDtRecibo"), "");
  EXPECT_EQ(v("EdtDtEmissao"), "03/05/2024");
  // A malformed XML names the note; the row's own boxes are filled.
  j->PageControl1->setCurrentIndex(0);
  linha(*j, 2);
  roteiro.expectMessage(Button::Ok).textContains("99").icon(ui::Icon::Error);
  operador::clicar(j->PageControl1->tabBar(), j->PageControl1->tabBar()->tabRect(1).center());
  roteiro.verify();
  EXPECT_EQ(v("EdtnrNota"), "99");
}

TEST_P(TFrmConsultaNFeTest, ReprintFollowsModelStateAndRight) {
  // Both updates run before the window opens. They bring notes 1000 and 7 into May and take the
  // cancelled mark off note 7.
  exec(QStringLiteral("UPDATE xml_emitidos SET dtemissao = '2024-05-20 10:00:00' WHERE dsLancamento IN ('1000', '7')"));
  exec(QStringLiteral("UPDATE xml_emitidos SET dsCancelado = NULL WHERE dsLancamento = '7'"));
  auto j = abrir();
  dia(j->DateTimePicker1, 1);
  // Highest number first, compared as numbers: as text, 99 and 7 would come before 120 and 1000.
  ASSERT_EQ(linhas(*j), (QStringList{"1000/55", "120/55", "120/65", "99/65", "7/65"}));
  const QString recusa = QStringLiteral("A opção de reimpressão não funciona para notas fiscais canceladas ou denegadas.");
  struct Caso {
    int linha;
    bool comMensagem;
  } casos[] = {{0, true}, {1, false}, {2, false}, {3, true}, {4, false}};
  // verify() runs in each round, so a message that is missing or too many is tied to its row.
  for (const Caso& c : casos) {
    linha(*j, c.linha);
    if (c.comMensagem) roteiro.expectMessage(Button::Ok).text(recusa).caption("Atenção").icon(ui::Icon::Warning);
    menu(*j, j->ReimprimirDanfe1);
    roteiro.verify();
  }
  // The denied NF-e and the cancelled NFC-e refused; the NFC-e without XML does nothing.
  EXPECT_EQ(impressos, (QStringList{"DANFE 2 <nfeProc", "DANFCE <NFe xml"}));  // filed under the recipient
  EXPECT_EQ(pedidos.first(), "513 | Reimpressão de DANF");
  liberado = false;
  linha(*j, 1);
  menu(*j, j->ReimprimirDanfe1);
  // With the right refused, row 1, which printed before, adds nothing to the two prints.
  EXPECT_EQ(impressos.size(), 2);
  liberado = true;
  marcar(j->ckbCCe);
  // The correction-letter filter changes the rows: row 0 is now the note 120 with a letter, and
  // the same menu entry prints the letter instead of the DANFE.
  linha(*j, 0);
  menu(*j, j->ReimprimirDanfe1);
  EXPECT_EQ(impressos.last(), "CCE 120<evento/>");
}

TEST_P(TFrmConsultaNFeTest, KeyCopiedAndXmlOpenedThroughTheDesktop) {
  auto j = abrir();
  dia(j->DateTimePicker1, 1);
  linha(*j, 1);
  menu(*j, j->CopiarChavedeAcesso1);
  EXPECT_EQ(copiado, notasemitidas::kChave65);
  menu(*j, j->AbrirXML1);
  // The file goes under the program folder, here the test's temporary one, with a fixed name.
  const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/XML/xml_temp.xml"));
  EXPECT_EQ(abertos, QStringList{QUrl::fromLocalFile(caminho).toString()});
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()), nfceOffLine());
  f.close();
  operador::clicar(j->Label5);
  EXPECT_EQ(abertos.last(), "https://www.nfe.fazenda.gov.br/portal/consulta.aspx?tipoConsulta=completa&tipoConteudo=XbSeqxE8pl8=");
  // An unreadable XML is not handed over.
  linha(*j, 2);
  roteiro.expectMessage(Button::Ok).textContains("XML da nota 99").icon(ui::Icon::Error);
  menu(*j, j->AbrirXML1);
  roteiro.verify();
  // Still the two from before: the local file and the portal page.
  EXPECT_EQ(abertos.size(), 2);
}

TEST_P(TFrmConsultaNFeTest, ResendingSendsOnlyTheListedNFCeWithoutProtocol) {
  auto j = abrir();
  dia(j->DateTimePicker1, 1);
  roteiro.expectMessage(Button::Ok).text("Processo de envio de NFC-e finalizado.").caption("Atenção").icon(ui::Icon::Information);
  menu(*j, j->ReenviarSEFAZ);
  roteiro.verify();
  // Three notes are listed and one goes out. The NF-e and the cancelled 99/65 stay behind.
  EXPECT_EQ(enviados, QStringList{notasemitidas::kChave65 + " 1 1"}) << enviados.join(",").toStdString();
  EXPECT_EQ(limpezas, 1);
  // Nothing qualifies: the message all the same.
  operador::clicar(j->cbxModeloNota);
  operador::teclar(Qt::Key_Escape);
  // One step from the empty entry chooses model 55, so the list holds no NFC-e to send.
  operador::teclar(Qt::Key_Down);
  roteiro.expectMessage(Button::Ok).text("Processo de envio de NFC-e finalizado.");
  menu(*j, j->ReenviarSEFAZ);
  roteiro.verify();
  EXPECT_EQ(enviados.size(), 1);
}

// Runs each TEST_P above once per database; without an instantiation their bodies would not run.
QUELVAR_BOTH_DATABASES(TFrmConsultaNFeTest);

}  // namespace
