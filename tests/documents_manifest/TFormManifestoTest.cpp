// The recipient's manifest window by keys and clicks, on both databases, against the authority double
// over loopback HTTPS (client certificate required) through both back-ends: the query series and
// its pacing, the ciência series to files and rows, a repeated ciência (573) still downloading, the
// manual manifest and its refusals, the downloaded notes' tab.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "documents/manifest/TFormManifesto.h"
#include "domain_schema/EsquemaTestSupport.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_nfeutil/InstalacaoUtil.h"
#include "platform_ui/TestApp.h"
#include "windows/Operador.h"

namespace {

using namespace quelvar::testsupport;
using ui::Button;

// One CNPJ serves both as the recipient in the configuration and as the CNPJ inside the
// distributed summaries.
const QString kEmpresa = QStringLiteral("11222333000181");
const QDate kHoje(2026, 12, 19);

// The day is padded to two digits, 5 giving "05", as the date format requires. The fixed fields
// reappear in the grid: value 12.34, tpNF 1 as "Saída" and cSitNFe 1 as "Autorizada". The note's
// number is not among them; only the key holds it.
QByteArray resumo(const QString& ch, int dia) {
  return ("<resNFe versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>" + ch + "</chNFe><CNPJ>" + kEmpresa +
          "</CNPJ><xNome>FORNECEDOR</xNome><IE>123456</IE><dhEmi>2026-12-" + QString::number(dia).rightJustified(2, QLatin1Char('0')) +
          "T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>12.34</vNF><digVal>a=</digVal><dhRecbto>2026-12-10T10:00:00-03:00</dhRecbto>"
          "<nProt>135</nProt><cSitNFe>1</cSitNFe></resNFe>")
      .toUtf8();
}

// An event about a note, not a note. It uses up an NSU like any other document, which lets the
// query test see that the NSU advances while no row is added.
QByteArray resumoEvento(const QString& ch) {
  return ("<resEvento versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cOrgao>35</cOrgao><CNPJ>" + kEmpresa +
          "</CNPJ><chNFe>" + ch +
          "</chNFe><dhEvento>2026-12-11T09:00:00-03:00</dhEvento><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento>"
          "<xEvento>Carta de Correcao</xEvento><dhRecbto>2026-12-11T09:00:01-03:00</dhRecbto><nProt>135</nProt></resEvento>")
      .toUtf8();
}

// Ties the window to a simulated authority, a temporary program folder and two interchangeable
// back-ends. Printing, copying, opening and waiting are replaced by lambdas that record what was
// asked.
class TFormManifestoTest : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    testsupport::testApp();
    testdominio::BancoMigrado::SetUp();
    // A skip or fatal failure in the base only returns from the base, so the set-up has to stop
    // here too.
    if (IsSkipped() || HasFatalFailure()) return;
    configurar(nfe, i.pasta.path(), i.e.server->url());
    // The recipient's events go to the national environment.
    QFile f(QDir(i.pasta.path()).filePath(QStringLiteral("enderecos.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray ini = f.readAll();
    f.close();
    // The address is put right below its section header. If the header were not in the file,
    // replace() would change nothing and events would have no address here.
    ini.replace("[NFe_AN_H]\n", ("[NFe_AN_H]\nRecepcaoEvento_1.00=" + i.e.server->url() + "\n").toUtf8());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ini);
    f.close();
    // tpAmb 2 is the homologation environment, the one whose national section has just received
    // its address.
    cfg.tpAmb = 2;
    cfg.cUF = 35;
    cfg.vEstado = QStringLiteral("SP");
    cfg.cnpj = kEmpresa;
    cfg.certificado = pki().cliente.serial;
    // Comes after the configuration is filled, because the services are built from it.
    usar(true);
    a.conexao = &conn();
    a.pastaPrograma = pasta.path();
    a.dataServidor = [] { return kHoje; };
    // The pointer is fetched at each call, so usar() can change the back-end under an open window.
    // Changing it destroys the previous services, so it must not happen while one of them is in
    // use.
    a.servicos = [this] { return servicos.get(); };
    // Each step pairs the message shown on failure with the action itself; returning true lets the
    // series go on.
    a.prepararComponente = {{QStringLiteral("Erro ao configurar o componente FxNFe Arquivos."), [this] {
                               preparado = true;
                               return true;
                             }}};
    a.imprimirDanfe = [this](const QString& xml) { impressos << xml; };
    a.copiar = [this](const QString& t) { copiado = t; };
    a.abrirUrl = [this](const QUrl& u) { abertos << u.toLocalFile(); };
    // Waits are noted down instead of slept. The automatic series alone asks for 101 waits of
    // 10500 ms, over 17 minutes.
    a.esperar = [this](int ms) { esperas << ms; };
  }
  void usar(bool fechado) {
    servicos = fechado ? manifestoPeloComponenteFechado(nfe, cfg) : manifestoPeloComponenteNFe(nfe, cfg);
  }
  // A note of that number authorised at the double; its key.
  QString autorizada(int n) {
    QString msg, motivo, protocolo, dh, enviado, autorizado;
    // 100 is the authority's code for an authorised note. Any other answer is reported with the
    // message but does not stop the test.
    EXPECT_EQ(CoUtil::Create()->EnviaNFeSinc2G(QStringLiteral("SP"), i.assinada(n), pki().cliente.serial, QStringLiteral("4.00"),
                                               {}, {}, {}, msg, motivo, protocolo, dh, enviado, autorizado),
              100)
        << msg.toStdString();
    // The key follows from the number alone, so tests can also build keys of notes that were never
    // sent.
    return chave(n);
  }
  std::unique_ptr<TFormManifesto> abrir() {
    auto j = std::make_unique<TFormManifesto>(nullptr, a);
    operador::mostrar(*j);
    return j;
  }
  // Moves one tab per key press until the index matches, so n has to be a tab the arrows can
  // reach; otherwise the loop would not end.
  static void aba(TFormManifesto& j, int n) {
    j.PageControl1->setFocus();
    while (j.PageControl1->currentIndex() < n) operador::teclar(Qt::Key_Right);
    while (j.PageControl1->currentIndex() > n) operador::teclar(Qt::Key_Left);
  }
  // The old text is selected first so that the typing replaces it instead of adding to it.
  static void digitarEm(QLineEdit* e, const QString& texto) {
    operador::clicar(e);
    e->selectAll();
    operador::digitar(texto);
  }
  // The popup of that widget as the right button opens it, then the entry chosen by the keys.
  static void escolher(QMenu* popup, QAction* entrada) {
    // Waits for this very menu, not just any popup, so the keys below cannot go to another one.
    ASSERT_TRUE(QTest::qWaitFor([popup] { return QApplication::activePopupWidget() == popup; }, 60000));
    const int n = static_cast<int>(popup->actions().indexOf(entrada));
    // No entry is current when the menu opens, so index k takes k + 1 presses, as long as the keys
    // stop at each entry before it.
    for (int k = 0; k <= n; ++k) QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    // The keys and clicks that follow need the window active again once the menu has closed.
    operador::esperarJanelaAtiva();
  }
  static void botaoDireito(QTableWidget* g, int linha) {
    const QPoint p = g->visualItemRect(g->item(linha, 1)).center();
    // The left click makes the row current before the menu opens on it.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    // QTest's click on a widget delivers only mouse events, so the context-menu event is built and
    // sent separately, with both the viewport and the screen position.
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, g->viewport()->mapToGlobal(p));
    QApplication::sendEvent(g->viewport(), &e);
  }
  // Counts the events of one type registered for a note. An unknown note gives -1, which keeps it
  // apart from a known note with 0 events.
  int eventosDaNota(const QString& ch, const char* tipo) {
    for (const SefazSimulada::Nota& n : i.e.sefaz.notas())
      if (n.chave == ch)
        return int(std::count_if(n.eventos.cbegin(), n.eventos.cend(), [tipo](const QString &e) {
          // The bar after the type makes the prefix match the whole code and not the beginning of
          // a longer one.
          return SefazSimulada::marcaDoEvento(e).startsWith(QLatin1String(tipo) + QLatin1Char('|'));
        }));
    return -1;
  }
  // An absent file reads as an empty string, so the callers' contains() checks fail without a
  // separate existence test.
  QString arquivoBaixado(const QString& ch) {
    QFile f(QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/Download/12-2026/") + ch + QStringLiteral(".xml")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // Members are destroyed in reverse order: the services, built on nfe and cfg, go before both,
  // and the simulated authority goes last. Keep that order when adding fields.
  Instalacao i;
  QTemporaryDir pasta;
  TFxNFe nfe;
  ConfiguracaoManifesto cfg;
  std::unique_ptr<ServicosManifesto> servicos;
  AmbienteManifesto a;
  bool preparado = false;
  QStringList impressos, abertos;
  QString copiado;
  QList<int> esperas;
  ui::testing::ScriptedMessageService roteiro;
};

// Three notes and an event document distributed from an NSU past 2^31; "Consultar DFe" lists the
// notes only, waiting after every document; "Manifestar Ciência" gives each its ciência and
// downloads it. Through the other back-end the same series again: the authority answers 573, the
// download still follows, the rows stay one per NSU and the files are written again.
TEST_P(TFormManifestoTest, TheQuerySeriesListsTheNotesAndTheCienciaSeriesDownloadsThem) {
  // 2147483747, already beyond a signed 32-bit integer, so an NSU narrowed anywhere on the way
  // would show up in the checks below.
  const std::int64_t base = 2'147'483'647LL + 100;
  i.e.sefaz.setNSUInicial(base);
  QStringList chaves;
  for (int n : {701, 702, 703}) chaves << autorizada(n);
  // The documents take consecutive NSUs: 701 gets base + 1, the event base + 2, 702 base + 3 and
  // 703 base + 4.
  i.e.sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumo(chaves[0], 5));
  i.e.sefaz.publicarDocumento(QStringLiteral("resEvento_v1.01.xsd"), resumoEvento(chaves[0]));
  i.e.sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumo(chaves[1], 6));
  i.e.sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumo(chaves[2], 7));
  for (bool fechado : {true, false}) {
    SCOPED_TRACE(fechado ? "closed component" : "NF-e component");
    // The back-end is chosen before the window opens, and what the previous round recorded is
    // cleared so that each round is checked alone.
    usar(fechado);
    preparado = false;
    esperas.clear();
    auto j = abrir();
    j->dtInicial->setDate(QDate(2026, 12, 1));
    j->dtFinal->setDate(QDate(2026, 12, 31));
    aba(*j, 1);
    EXPECT_FALSE(j->btnCiencia->isEnabled());
    // The NSU typed is the last one already received, so the first document to arrive is base + 1.
    digitarEm(j->EdtUltimaNSU, QString::number(base));
    roteiro.expectMessage(Button::Yes).text("A rotina de donwload de vários XML é demorada. Deseja prosseguir?").defaultButton(Button::No);
    roteiro.expectMessage(Button::Ok).textContains("Click no botão Manifestar Ciência para iniciar o download");
    operador::clicar(j->BitBtn2);
    roteiro.verify();
    EXPECT_EQ(preparado, fechado) << "the NF-e component is set up first on the closed back-end";
    // The first query brings all four documents and the second answers that there are no more,
    // hence 2.
    EXPECT_EQ(j->mmRetorno->toPlainText(), QStringLiteral("2Consultas Realizadas e não tem mais Documentos."));
    EXPECT_EQ(j->EdtUltimaNSU->text(), QString::number(base + 4));
    EXPECT_EQ(j->EdtMaximaNSU->text(), QString::number(base + 4));
    ASSERT_EQ(j->sGrid->rowCount(), 3) << "the event document is not listed";
    EXPECT_EQ(j->sGrid->item(0, 1)->text(), chaves[0]);
    // The summary has no field for the number, so these nine digits come from the key.
    EXPECT_EQ(j->sGrid->item(1, 4)->text(), QStringLiteral("000000702"));
    EXPECT_EQ(j->sGrid->item(1, 5)->text(), QStringLiteral("06/12/2026"));
    // base + 3 and not base + 2: the event took the NSU between the two notes.
    EXPECT_EQ(j->sGrid->item(1, 6)->text(), QString::number(base + 3));
    EXPECT_EQ(j->sGrid->item(1, 7)->text(), QStringLiteral("12.34"));
    EXPECT_EQ(j->sGrid->item(1, 8)->text(), QStringLiteral("Saída"));
    EXPECT_EQ(j->sGrid->item(1, 9)->text(), QStringLiteral("Autorizada"));
    EXPECT_EQ(esperas, (QList<int>{2500, 2500, 2500, 2500})) << "after every document, listed or not";
    EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("temp.xml"))));
    EXPECT_TRUE(j->WBResposta->toPlainText().contains(QStringLiteral("\n  <cStat>137</cStat>"))) << "indented";
    ASSERT_TRUE(j->btnCiencia->isEnabled());

    // Cleared so that the waits counted below are those of the ciência series alone.
    esperas.clear();
    roteiro.expectMessage(Button::Yes).text("A rotina de manifesto de ciência de vários XML é demorada. Deseja prosseguir?");
    roteiro.expectMessage(Button::Ok).text(
        "Manifesto e download realizados com sucesso. Click no botão Download XML para abrir a pasta de destino.");
    operador::clicar(j->btnCiencia);
    roteiro.verify();
    EXPECT_EQ(j->contadorDownload, 3);
    EXPECT_TRUE(j->mmRetorno->toPlainText().contains(QStringLiteral("Contador: 3. Download da chave: ") + chaves[2] +
                                                     QStringLiteral(" realizado.")))
        << j->mmRetorno->toPlainText().toStdString();
    // One long wait for each note.
    EXPECT_EQ(esperas.count(10500), 3);
    for (const QString& ch : chaves) {
      EXPECT_EQ(eventosDaNota(ch, "210210"), 1) << "a repeated ciência is answered 573 and not registered again";
      EXPECT_TRUE(arquivoBaixado(ch).contains(QStringLiteral("<nfeProc"))) << ch.toStdString();
    }
    // Three after the second round as well: downloading again adds no rows.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_Download"), 3);
    EXPECT_EQ(conn().query(QStringLiteral("SELECT MAX(nsu) FROM xml_Download")).scalar().toLongLong(), base + 4);
    EXPECT_EQ(j->lblTotal->text(), QStringLiteral("Listados -> 3")) << "the downloaded notes listed again";
  }
  // Opened after both rounds, so the NSU shown can only come from what they stored.
  auto j = abrir();
  EXPECT_EQ(j->EdtUltimaNSU->text(), QString::number(base + 4)) << "the highest stored NSU on opening";
}

// The query series' ends: nothing to distribute; exactly 50 left continues; more than 50 asks in the
// manual mode (No ends the series), pauses in the automatic one, whose ciência series starts by itself.
TEST_P(TFormManifestoTest, TheSeriesEndsAsTheAnswersAndTheModeSay) {
  roteiro.expectMessage(Button::Yes).textContains("Deseja prosseguir?");
  auto j = abrir();
  aba(*j, 1);
  operador::clicar(j->BitBtn2);
  roteiro.verify();
  // With nothing published, the first query already ends the series, and the count stays at 1.
  EXPECT_EQ(j->mmRetorno->toPlainText(), QStringLiteral("1Consultas Realizadas e não tem mais Documentos."));
  // The button is enabled by a series that ended well, even with no note listed.
  EXPECT_TRUE(j->btnCiencia->isEnabled());
  roteiro.expectMessage(Button::Yes).textContains("manifesto de ciência");
  operador::clicar(j->btnCiencia);  // only the empty grid: nothing after its question
  roteiro.verify();
  EXPECT_EQ(i.e.sefaz.servicosChamados().count(QStringLiteral("envEvento")), 0);
  // The first window is destroyed before the next is opened, so only one is on screen to take keys
  // and clicks.
  j.reset();

  // NSUs 1 to 101. The keys are made up and never authorised, which matters for the automatic
  // round at the end.
  for (int n = 1; n <= 101; ++n) i.e.sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumo(chave(1000 + n), 1));
  // 101 documents from NSU 1: 50, then 51 left.
  j = abrir();
  aba(*j, 1);
  roteiro.expectMessage(Button::Yes).textContains("donwload de vários XML");
  // After NSUs 1 to 50, 51 remain. That is more than 50, so the window asks, and No ends the
  // series here.
  roteiro.expectMessage(Button::No).text("Baixados 50 documentos, deseja prosseguir e baixar mais 50?").defaultButton(Button::No);
  roteiro.expectMessage(Button::Ok).textContains("realizada com sucesso");
  operador::clicar(j->BitBtn2);
  roteiro.verify();
  EXPECT_EQ(j->sGrid->rowCount(), 50);
  // One query was made and documents remain, so the text asks the user to note the last NSU, which
  // is 50.
  EXPECT_EQ(j->mmRetorno->toPlainText(),
            QStringLiteral("1Consultas Realizadas e tem mais Documentos. Anote o numero da última NSU para a próxima vez."));
  EXPECT_EQ(j->EdtUltimaNSU->text(), QStringLiteral("50"));
  // From NSU 1: exactly 50 left after the first page; nothing asked.
  digitarEm(j->EdtUltimaNSU, QStringLiteral("1"));
  roteiro.expectMessage(Button::Yes).textContains("donwload de vários XML");
  roteiro.expectMessage(Button::Ok).textContains("realizada com sucesso");
  operador::clicar(j->BitBtn2);
  roteiro.verify();
  // NSUs 2 to 51, then 52 to 101. A total of 100 also shows that the 50 rows of the previous
  // series were cleared.
  EXPECT_EQ(j->sGrid->rowCount(), 100);
  // Two pages and a last query that finds nothing make 3.
  EXPECT_EQ(j->mmRetorno->toPlainText(), QStringLiteral("3Consultas Realizadas e não tem mais Documentos."));
  // Automatic: the pause instead of the question, then the ciência of every row without its question;
  // those notes were never issued, so each refusal is counted silently and the series goes on.
  digitarEm(j->EdtUltimaNSU, QStringLiteral("0"));
  operador::clicar(j->tgsAutomatico);
  EXPECT_EQ(j->tgsAutomatico->text(), QStringLiteral("Modo Automático: Ligado"));
  esperas.clear();
  // The only message expected in this round. A question about the next 50 or about the ciência
  // would break the script.
  roteiro.expectMessage(Button::Yes).textContains("donwload de vários XML");
  operador::clicar(j->BitBtn2);
  roteiro.verify();
  EXPECT_EQ(j->sGrid->rowCount(), 101);
  // After the first page 51 remain and the series pauses; after the second only 1 remains and it
  // does not.
  EXPECT_EQ(esperas.count(1000), 1);
  EXPECT_EQ(esperas.count(10500), 101);
  // One event sent per row. None was sent earlier in this test, so the count belongs to this round
  // alone.
  EXPECT_EQ(i.e.sefaz.servicosChamados().count(QStringLiteral("envEvento")), 101);
  // Each ciência was refused, so nothing was downloaded and, below, nothing stored.
  EXPECT_EQ(j->contadorDownload, 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_Download"), 0);
}

// The manual manifest by keys: its checks before anything is sent, a confirmation downloads the note
// (file, no row) through each back-end, a key the authority does not know is refused.
TEST_P(TFormManifestoTest, AManualManifestChecksItsFieldsAndDownloadsWithoutARow) {
  const QString ch = autorizada(720);
  auto j = abrir();
  // Home goes back to the first entry, so the index counts from the top whatever was chosen
  // before.
  const auto evento = [&](int indice) {
    j->cbxEvento->setFocus();
    operador::teclar(Qt::Key_Home);
    for (int k = 0; k < indice; ++k) operador::teclar(Qt::Key_Down);
  };
  // 46 digits are typed; the last two must not enter the field.
  digitarEm(j->EdtChaveAcesso, ch + QStringLiteral("99"));
  EXPECT_EQ(j->EdtChaveAcesso->text(), ch) << "44 digits at most";
  // The key is complete but no event is chosen yet, so F2 is refused before anything is sent.
  roteiro.expectMessage(Button::Ok).text("O campo tipo de evento e chave de acesso são obrigatórios para fazer o manifesto.");
  operador::teclar(Qt::Key_F2);
  // This event, alone among those used here, needs a justification, and the field is still empty.
  evento(3);
  EXPECT_EQ(j->cbxEvento->currentText(), QStringLiteral("Registro da Operação não Realizada"));
  roteiro.expectMessage(Button::Ok).text("O campo justificativa é obrigatório para esse evento.");
  operador::teclar(Qt::Key_F2);
  roteiro.verify();
  const int pedidos = i.e.sefaz.pedidosRecebidos();
  EXPECT_EQ(pedidos, 1) << "only the note's authorisation";
  for (bool fechado : {true, false}) {
    SCOPED_TRACE(fechado ? "closed component" : "NF-e component");
    usar(fechado);
    abertos.clear();
    // a confirmation through one, a ciência through the other
    evento(fechado ? 0 : 1);
    // Only the ciência shows this message before the download; the confirmation goes straight to
    // the final one.
    if (!fechado) roteiro.expectMessage(Button::Ok).text("Manifesto realizado com sucesso. Click no botão para fazer o download do XML.");
    roteiro.expectMessage(Button::Ok).text("Manifesto e download realizados com sucesso. Click no botão para abrir a pasta de destino.");
    operador::teclar(Qt::Key_F2);
    roteiro.verify();
    EXPECT_TRUE(j->btnEnviar->isEnabled());
    // Each type is registered once on the same note, one through each back-end.
    EXPECT_EQ(eventosDaNota(ch, fechado ? "210200" : "210210"), 1);
    EXPECT_TRUE(arquivoBaixado(ch).contains(ch));
    EXPECT_EQ(abertos, QStringList{j->pastaDownload()});
    EXPECT_TRUE(QDir(j->pastaManifesto()).exists());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_Download"), 0) << "a manual manifest writes no row";
    // A key of a note nobody issued.
    digitarEm(j->EdtChaveAcesso, chave(9720));
    // This event goes out without a justification, so the refusal comes from the authority and not
    // from the window's own checks.
    evento(2);
    roteiro.expectMessage(Button::Ok).text("Erro ao realizar o manifesto.");
    operador::teclar(Qt::Key_F2);
    roteiro.verify();
    EXPECT_TRUE(j->mmRetorno->toPlainText().contains(QStringLiteral("Chave de Acesso inexistente")))
        << j->mmRetorno->toPlainText().toStdString();
    // Puts the known key back for the next round, which would otherwise send the one nobody
    // issued.
    digitarEm(j->EdtChaveAcesso, ch);
  }
}

// One found row downloaded from the grid's menu; the downloaded notes' tab by its controls: the
// search, the reprint, the key copied, the XML opened.
TEST_P(TFormManifestoTest, ARowDownloadedFromTheGridThenReprintedCopiedAndOpened) {
  const QString ch = autorizada(730);
  // The only document published, so it gets NSU 1, the value the stored row is checked for.
  i.e.sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumo(ch, 18));
  auto j = abrir();
  aba(*j, 1);
  roteiro.expectMessage(Button::Yes).textContains("donwload de vários XML");
  roteiro.expectMessage(Button::Ok).textContains("realizada com sucesso");
  operador::clicar(j->BitBtn2);
  roteiro.verify();
  ASSERT_EQ(j->sGrid->rowCount(), 1);
  roteiro.expectMessage(Button::Ok).text("Manifesto e download realizados com sucesso. Click no botão para abrir a pasta de destino.");
  // A single download from the grid ends with this advice to wait, after the message of success.
  roteiro.expectMessage(Button::Ok).textContains("Aguarde pelo menos um minuto para baixar o próximo XML");
  botaoDireito(j->sGrid, 0);
  escolher(j->PopupGrid, j->Fazerdownloaddachaveselecionada1);
  roteiro.verify();
  // Unlike the manual manifest, a download started from a grid row is stored, with the NSU and the
  // number of that row.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_Download WHERE nsu = 1 AND dsLancamento = '000000730'"), 1);

  aba(*j, 2);
  j->dtInicial->setDate(QDate(2026, 12, 1));
  ASSERT_EQ(j->notasBaixadas().size(), 1u);
  EXPECT_EQ(j->lblTotal->text(), QStringLiteral("Listados -> 1"));
  EXPECT_EQ(j->DBGrid1->item(0, 1)->text(), QStringLiteral("000000730"));
  // The text that finds nothing comes first and the first 13 digits of the key second, so the grid
  // again holds the note when the menu entries below act on it.
  for (const auto& [texto, linhas] : {std::pair{QStringLiteral("000000731"), 0}, std::pair{ch.left(13), 1}}) {
    digitarEm(j->EdtPesquisa, texto);
    operador::clicar(j->BtnPesquisar);
    EXPECT_EQ(j->DBGrid1->rowCount(), linhas) << texto.toStdString();
  }
  // The menu closes after each choice, so the button is clicked again for every entry.
  for (QAction* entrada : {j->ReimprimirDanfe1, j->CopiarachavedeAcesso1, j->AbrirXML1}) {
    operador::clicar(j->SpeedButton1);
    escolher(j->PopupBaixadas, entrada);
  }
  ASSERT_EQ(impressos.size(), 1);
  EXPECT_TRUE(impressos[0].contains(QStringLiteral("<nfeProc")));
  EXPECT_EQ(copiado, ch);
  const QString temp = QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/XML/xml_temp.xml"));
  EXPECT_EQ(abertos.last(), temp);
  EXPECT_TRUE(QFile::exists(temp));
}

// A failed set-up of the NF-e component on the closed back-end says which step and sends nothing; a
// query the authority refuses ends the series with its reason, keeps the rows listed before it and
// leaves "Manifestar Ciência" off.
TEST_P(TFormManifestoTest, AFailedSetUpOrARefusedQueryEndsTheSeries) {
  // Added after the step that succeeds, and before the window opens: the series must run the
  // first, fail at the second and show the second one's text.
  a.prepararComponente.push_back({QStringLiteral("Erro ao configurar o componente FxNFe Certificado Digital."), [] { return false; }});
  auto j = abrir();
  aba(*j, 1);
  roteiro.expectMessage(Button::Yes).textContains("donwload de vários XML");
  roteiro.expectMessage(Button::Ok)
      .text("Erro ao configurar o componente FxNFe Certificado Digital.")
      .caption("Entre en contato com a Vandrel Informática")
      .icon(ui::Icon::Error);
  operador::clicar(j->BitBtn2);
  roteiro.verify();
  // The set-up failed, so not even the first query reached the authority.
  EXPECT_TRUE(i.e.sefaz.servicosChamados().isEmpty());
  j.reset();

  // Removes the failing step, so the second half gets past the set-up and reaches the authority.
  a.prepararComponente.pop_back();
  // With 60 documents, 10 remain after the first page of 50, so the window goes on to the second
  // query without asking.
  for (int n = 1; n <= 60; ++n) i.e.sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumo(chave(2000 + n), 2));
  // Answers are taken in the order they are scripted: the first query gets 138, documents found,
  // and the second gets the refusal 656.
  i.e.sefaz.roteirizar(SefazSimulada::Servico::Distribuicao, 138);
  i.e.sefaz.roteirizar(SefazSimulada::Servico::Distribuicao, 656);
  i.e.sefaz.setMotivo(656, QStringLiteral("Rejeição: Consumo Indevido"));
  j = abrir();
  aba(*j, 1);
  roteiro.expectMessage(Button::Yes).textContains("donwload de vários XML");
  roteiro.expectMessage(Button::Ok).textContains("Consumo Indevido").icon(ui::Icon::Error);
  operador::clicar(j->BitBtn2);
  roteiro.verify();
  EXPECT_EQ(j->sGrid->rowCount(), 50) << "the rows found before the refusal stay";
  // Rows are listed, but the series did not end well, so the ciência cannot be started from them.
  EXPECT_FALSE(j->btnCiencia->isEnabled());
}

// Creates the runs of the tests above, one set for each database.
QUELVAR_BOTH_DATABASES(TFormManifestoTest);

}  // namespace
