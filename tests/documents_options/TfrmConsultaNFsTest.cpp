// The issued-NFS-e window, shown offscreen and driven by keys and clicks over notes stored on both
// databases: the month's list and its filters, the XML opened from the grid's menu, the portal link,
// and the cancellation's answers.
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "documents/nfse/CancelamentoProvedorNFSe.h"
#include "documents/nfse/TfrmConsultaNFs.h"
#include "InstalacaoNFSe.h"
#include "payment_windows/PagamentoTestSupport.h"

namespace {

using ui::Button;

QString abrasf1(const char* rps, const char* nfse, const char* codigo, const char* tomador, const char* municipio, const char* valor) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/ABRASF/"
                        "arquivos/nfse.xsd\"><ListaNfse><CompNfse><Nfse><InfNfse Id=\"n\"><Numero>%2</Numero><CodigoVerificacao>%3"
                        "</CodigoVerificacao><DataEmissao>2026-12-10T10:20:30</DataEmissao><IdentificacaoRps><Numero>%1</Numero>"
                        "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps><Servico><Valores><ValorServicos>%6</ValorServicos>"
                        "</Valores></Servico><TomadorServico><RazaoSocial>%4</RazaoSocial><Endereco><CodigoMunicipio>%5"
                        "</CodigoMunicipio></Endereco></TomadorServico></InfNfse></Nfse></CompNfse></ListaNfse></ConsultarLoteRpsResposta>")
      .arg(QLatin1String(rps), QLatin1String(nfse), QLatin1String(codigo), QString::fromUtf8(tomador), QLatin1String(municipio),
           QLatin1String(valor));
}

QString abrasf2(const char* rps, const char* nfse) {
  return QStringLiteral("<ConsultarNfseRpsResposta><ListaNfse><CompNfse><Nfse><InfNfse><Numero>%2</Numero><CodigoVerificacao>X9"
                        "</CodigoVerificacao><DataEmissao>2026-12-11</DataEmissao><DeclaracaoPrestacaoServico>"
                        "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>%1</Numero></IdentificacaoRps></Rps>"
                        "<Servico><Valores><ValorServicos>80.5</ValorServicos></Valores></Servico><Tomador><RazaoSocial>ANA"
                        "</RazaoSocial></Tomador></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse>"
                        "</CompNfse></ListaNfse></ConsultarNfseRpsResposta>")
      .arg(QLatin1String(rps), QLatin1String(nfse));
}

class TfrmConsultaNFsTest : public pagamentotest::JanelaPagamentoBase {
 protected:
  void SetUp() override {
    pagamentotest::JanelaPagamentoBase::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    nota("00001", "2026-12-10", "101", abrasf1("1", "101", "AB12", "JOÃO AÇAÍ", "5103403", "150.5"));
    nota("00002", "2026-12-12", "102", abrasf1("2", "102", "CD34", "MARIA", "3550308", "1000"));
    nota("00003", "2026-12-13", "103", QString());                     // counted, no row
    nota("00004", "2026-12-14", QString(), QStringLiteral("<lote/>"));  // pending: not issued
    nota("00005", "2026-11-30", "99", abrasf1("5", "99", "EF56", "JOSÉ", "3550308", "10"), "S");
    a.conexao = &conn();
    a.pastaPrograma = pasta.path();
    a.empresa = QStringLiteral("LOJA");
    a.clienteSiam = QStringLiteral("CLIENTESIAM");
    a.portalSiam = QStringLiteral("https://siam.example/nfse");
    a.portalWebiss = QStringLiteral("https://webiss.example/consulta");
    a.provedorNFSe = QStringLiteral("NENHUM");
    a.cdMunicipioDoEmitente = QStringLiteral("5103403");
    a.dataServidor = [] { return QDate(2026, 12, 17); };
    a.abrirUrl = [this](const QUrl& u) {
      abertos << u.toString();
      return abre;
    };
    a.cancelar = [this](const QString& numero) {
      pedidos << numero;
      return resposta;
    };
  }
  void nota(const char* lancamento, const char* data, const QString& nfse, const QString& xml, const char* cancelado = "N") {
    conn().query(QStringLiteral("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, dtemissao, chaveacesso, "
                                "nrCod_Sit, valor, arquivo, tpEmissao, dsCancelado) VALUES (:l, 50, 'E', 'S', :d, :c, 0, 10, :x, 1, :s)"))
        .bind(QStringLiteral("l"), QString::fromLatin1(lancamento))
        .bind(QStringLiteral("d"), QDate::fromString(QString::fromLatin1(data), Qt::ISODate))
        .bind(QStringLiteral("c"), nfse)
        .bind(QStringLiteral("x"), xml)
        .bind(QStringLiteral("s"), QString::fromLatin1(cancelado))
        .exec();
  }
  std::unique_ptr<TfrmConsultaNFs> abrir() {
    auto j = std::make_unique<TfrmConsultaNFs>(nullptr, a);
    operador::mostrar(*j);
    return j;
  }
  static QStringList linhas(const TfrmConsultaNFs& j) {
    QStringList r;
    for (int l = 0; l < j.SgDados->rowCount(); ++l) {
      QStringList c;
      for (int k = 0; k < 5; ++k) c << (j.SgDados->item(l, k) ? j.SgDados->item(l, k)->text() : QString());
      r << c.join(QStringLiteral(" | "));
    }
    return r;
  }
  // A right click on the row, then the menu's entry chosen by the keys.
  static void menu(TfrmConsultaNFs& j, int linha, int entrada) {
    QWidget* v = j.SgDados->viewport();
    const QRect celula = j.SgDados->visualRect(j.SgDados->model()->index(linha, 1));
    QTest::mouseClick(v, Qt::LeftButton, {}, celula.center());
    auto* espera = new QTimer(&j);
    espera->setInterval(10);
    QObject::connect(espera, &QTimer::timeout, espera, [espera, entrada] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!popup) return;
      espera->stop();
      for (int i = 0; i <= entrada; ++i) QTest::keyClick(popup, Qt::Key_Down);
      QTest::keyClick(popup, Qt::Key_Return);
    });
    espera->start();
    // The menu key's request, as the window system sends it.
    QContextMenuEvent pedido(QContextMenuEvent::Keyboard, celula.center(), v->mapToGlobal(celula.center()));
    QApplication::sendEvent(j.SgDados, &pedido);
    EXPECT_FALSE(espera->isActive()) << "no menu";
    delete espera;
  }
  // A click on the box's mark.
  static void marcar(QCheckBox* caixa) { operador::clicar(caixa, QPoint(6, caixa->height() / 2)); }

  QTemporaryDir pasta;
  AmbienteConsultaNFs a;
  QStringList abertos, pedidos;
  bool abre = true;  // the machine has a desktop launcher
  CancelamentoNFSe resposta;
};

// The month of the server's date lists its issued notes (not the pending one); the count holds the
// record without XML; the boxes, the number and another month filter it.
TEST_P(TfrmConsultaNFsTest, ListsTheMonthsIssuedNotesAndFiltersThem) {
  auto j = abrir();
  EXPECT_EQ(j->windowTitle(), "Consulta de NFS-e emitidas pelo sistema");
  EXPECT_EQ(j->SgDados->horizontalHeaderItem(0)->text(), "Nº VOSK / WEBISS");
  EXPECT_EQ(j->lblTotal->text(), "003");
  EXPECT_EQ(linhas(*j), (QStringList{"00001  /  101 | AB12 | 10/12/2026 | JOÃO AÇAÍ | 150,50",
                                     "00002  /  102 | CD34 | 10/12/2026 | MARIA | 1000,00"}));
  marcar(j->CkForaUF);
  EXPECT_EQ(linhas(*j), QStringList{"00002  /  102 | CD34 | 10/12/2026 | MARIA | 1000,00"});
  marcar(j->CkForaUF);
  operador::clicar(j->edtNumero);
  operador::digitar("101");
  operador::clicar(j->BtnPesquisar);
  EXPECT_EQ(j->lblTotal->text(), "001");
  EXPECT_EQ(linhas(*j).size(), 1);
  operador::clicar(j->edtNumero);
  operador::teclar(Qt::Key_Backspace);
  operador::teclar(Qt::Key_Backspace);
  operador::teclar(Qt::Key_Backspace);
  operador::digitar("102' OR '1'='1");
  operador::teclar(Qt::Key_Return);
  EXPECT_EQ(j->lblTotal->text(), "000");
  EXPECT_EQ(linhas(*j), QStringList{" |  |  |  | "});
  j->edtNumero->clear();
  marcar(j->CkCanceladas);
  operador::clicar(j->BtnPesquisar);
  EXPECT_EQ(j->lblTotal->text(), "000");
  marcar(j->CkCanceladas);
  operador::clicar(j->DateTimePicker1);
  operador::teclar(Qt::Key_Home);
  operador::teclar(Qt::Key_Down);  // the month section: November
  EXPECT_EQ(j->DateTimePicker1->date().month(), 11);
  EXPECT_EQ(linhas(*j), QStringList{"00005  /  99 | EF56 | 10/12/2026 | JOSÉ | 10,00"});
  operador::clicar(j->Label5);
  EXPECT_EQ(abertos, QStringList{"https://webiss.example/consulta"});
}

// From the grid Tab goes on to the filters (the arrows move between its rows), so every box is reached by keys.
TEST_P(TfrmConsultaNFsTest, TabLeavesTheGridForTheFilters) {
  auto j = abrir();
  operador::clicar(j->SgDados->viewport(), j->SgDados->visualRect(j->SgDados->model()->index(0, 1)).center());
  ASSERT_EQ(QApplication::focusWidget(), j->SgDados);
  operador::teclar(Qt::Key_Down);
  EXPECT_EQ(j->SgDados->currentRow(), 1);
  QSet<QWidget*> vistos;
  for (int i = 0; i < 12 && QApplication::focusWidget() != j->edtNumero; ++i) {
    operador::teclar(Qt::Key_Tab);
    vistos.insert(QApplication::focusWidget());
  }
  EXPECT_EQ(QApplication::focusWidget(), j->edtNumero);
  EXPECT_FALSE(vistos.contains(j->SgDados));
}

// The grid's menu writes the row's XML to the program folder and opens it; an empty row warns.
TEST_P(TfrmConsultaNFsTest, OpenXmlWritesTheRowsNoteAndOpensIt) {
  auto j = abrir();
  menu(*j, 1, 0);
  const QString caminho = QDir(pasta.path()).filePath("Nota Fiscal de Servico/xml_temp.xml");
  ASSERT_EQ(abertos, QStringList{QUrl::fromLocalFile(caminho).toString()});
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()), abrasf1("2", "102", "CD34", "MARIA", "3550308", "1000"));
  f.close();
  operador::clicar(j->DateTimePicker1);
  operador::teclar(Qt::Key_Home);
  operador::teclar(Qt::Key_Down);
  operador::teclar(Qt::Key_Down);  // October: no notes
  ASSERT_EQ(j->lblTotal->text(), "000");
  roteiro.expectMessage(Button::Ok)
      .text("Selecione a linha da grade referente a NFS-e que você deseja visualizar o XML.")
      .caption("Atenção")
      .icon(ui::Icon::Warning);
  menu(*j, 0, 0);
  roteiro.verify();
}

// A machine without a desktop launcher: the XML is written all the same and the operator is told where;
// the portal's address is named to be opened elsewhere; without an address the window names no site.
TEST_P(TfrmConsultaNFsTest, WithoutALauncherTheXmlsPathAndThePortalsAddressAreNamed) {
  abre = false;
  auto j = abrir();
  const QString caminho = QDir(pasta.path()).filePath("Nota Fiscal de Servico/xml_temp.xml");
  roteiro.expectMessage(Button::Ok)
      .text("Não foi possível abrir o XML: esta estação não tem um programa para abrir arquivos XML. O arquivo foi gravado em " +
            caminho + ".")
      .caption("Atenção");
  menu(*j, 1, 0);
  roteiro.verify();
  EXPECT_TRUE(QFile::exists(caminho));
  roteiro.expectMessage(Button::Ok)
      .text("Não foi possível abrir o site: esta estação não tem um navegador configurado. Acesse o endereço "
            "https://webiss.example/consulta em outro computador.")
      .caption("Atenção");
  operador::clicar(j->Label5);
  roteiro.verify();
  j->close();
  a.portalWebiss.clear();
  auto k = abrir();
  EXPECT_EQ(k->lblPortal->text(), "Nenhum site de consulta de NFS-e está configurado nesta estação.");
  operador::clicar(k->Label5);
  EXPECT_EQ(abertos.size(), 2);
}

// A database that fails when the row's XML is read is told; the list stays open and nothing is opened.
TEST_P(TfrmConsultaNFsTest, OpenXmlWithTheDatabaseFailingTellsIt) {
  auto j = abrir();
  exec("ALTER TABLE xml_emitidos RENAME TO xml_emitidos_fora");
  roteiro.expectMessage(Button::Ok).textContains("Não foi possível ler o XML da NFS-e: ").caption("Erro");
  menu(*j, 1, 0);
  roteiro.verify();
  EXPECT_TRUE(abertos.isEmpty());
  EXPECT_TRUE(j->isVisible());
}

// The cancellation asks the municipality for the row's NFS-e number: confirmed, its answer is kept in
// the month's folder; refused or with an alert, the error dialog; the list is read again each time.
TEST_P(TfrmConsultaNFsTest, CancellationKeepsTheConfirmedAnswerAndShowsRefusals) {
  auto j = abrir();
  resposta = {5000, "5000 - Cancelamento homologado", QString(), "<CancelarNfseResposta><Cancelamento/></CancelarNfseResposta>", {}};
  roteiro.expectMessage(Button::Ok).text("Cancelamento homologado com sucesso.").caption("Informação");
  menu(*j, 0, 1);
  roteiro.verify();
  EXPECT_EQ(pedidos, QStringList{"101"});
  QFile f(QDir(pasta.path()).filePath("Nota Fiscal de Servico/Cancelamentos/12-2026/101.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), resposta.xmlResposta.toUtf8());
  resposta = {5001, "5001 - Cancelamento não homologado: E79 - NFS-e já cancelada.", QString(), QString(), {}};
  roteiro.expectMessage(Button::Ok).text("Erro durante o Cancelamento\r\r5001 - Cancelamento não homologado: E79 - NFS-e já cancelada.");
  menu(*j, 1, 1);
  roteiro.verify();
  resposta = {5000, QString(), "A1 - aviso do município", QString(), {}};
  roteiro.expectMessage(Button::Ok).text("Erro durante o Cancelamento\r\rA1 - aviso do município");
  menu(*j, 1, 1);
  roteiro.verify();
  a.cancelar = [](const QString&) -> CancelamentoNFSe { throw std::runtime_error("certificado digital não encontrado"); };
  auto k = std::make_unique<TfrmConsultaNFs>(nullptr, a);
  j->close();
  operador::mostrar(*k);
  roteiro.expectMessage(Button::Ok).text("certificado digital não encontrado").caption("Erro");
  menu(*k, 0, 1);
  roteiro.verify();
  EXPECT_EQ(pedidos, (QStringList{"101", "102", "102"}));
}

// The SIAM customer reads ABRASF 2 lists under its own title and portal, and never cancels.
TEST_P(TfrmConsultaNFsTest, SiamCustomerReadsItsListsAndRefusesCancellation) {
  conn().query("DELETE FROM xml_emitidos").exec();
  nota("00007", "2026-12-11", "7001", abrasf2("7", "7001"));
  a.empresa = QStringLiteral("clientesiam");
  auto j = abrir();
  EXPECT_EQ(j->SgDados->horizontalHeaderItem(0)->text(), "Nº VOSK / SIAM");
  EXPECT_EQ(j->Label5->text(), "https://siam.example/nfse");
  EXPECT_TRUE(j->lblPortal->text().contains("site do SIAM."));
  EXPECT_EQ(linhas(*j), QStringList{"00007  /  7001 | X9 | 11/12/2026 | ANA | 80,50"});
  roteiro.expectMessage(Button::Ok).text("O Web Service SIAM, não permite este tipo de operação").caption("Atenção").icon(ui::Icon::Warning);
  menu(*j, 0, 1);
  roteiro.verify();
  EXPECT_TRUE(pedidos.isEmpty());
}

// An unreadable note ends the listing there: the rows before it stay, the focus goes to the month.
TEST_P(TfrmConsultaNFsTest, UnreadableNoteEndsTheListingKeepingTheRowsBefore) {
  nota("00008", "2026-12-12", "108", QStringLiteral("<!DOCTYPE x [<!ENTITY e \"boom\">]><x>&e;</x>"));
  nota("00009", "2026-12-20", "109", abrasf1("9", "109", "GH", "ZÉ", "3550308", "5"));
  auto j = abrir();
  EXPECT_EQ(j->lblTotal->text(), "005");
  EXPECT_EQ(linhas(*j).size(), 2);
  EXPECT_EQ(QApplication::focusWidget(), j->DateTimePicker1);
}

}  // namespace

// A stored NFS-e number is outside text: "../" in it never leaves the month's folder; a folder that
// cannot be written is told, the cancellation standing.
TEST_P(TfrmConsultaNFsTest, StoredNumberNamesNoOtherFolderAndAnUnwritableFolderIsTold) {
  exec("UPDATE xml_emitidos SET chaveacesso = '../1x01' WHERE dsLancamento = '00001'");
  exec("UPDATE xml_emitidos SET arquivo = REPLACE(arquivo, '<Numero>101</Numero>', '<Numero>../1x01</Numero>') WHERE dsLancamento = '00001'");
  auto j = abrir();
  resposta = {5000, "5000 - Cancelamento homologado", QString(), "<CancelarNfseResposta/>", {}};
  roteiro.expectMessage(Button::Ok).text("Cancelamento homologado com sucesso.");
  menu(*j, 0, 1);
  roteiro.verify();
  EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath("Nota Fiscal de Servico/Cancelamentos/12-2026/101.xml")));
  EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath("Nota Fiscal de Servico/Cancelamentos/1x01.xml")));
  // the month's folder taken by a file: nothing can be written there
  QDir(pasta.path()).rename("Nota Fiscal de Servico/Cancelamentos/12-2026", "guardada");
  QFile bloqueio(QDir(pasta.path()).filePath("Nota Fiscal de Servico/Cancelamentos/12-2026"));
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();
  roteiro.expectMessage(Button::Ok).textContains("Não foi possível gravar o XML do cancelamento em");
  menu(*j, 1, 1);
  roteiro.verify();
}

// An issuer with a provider cancels through the NFS-e component at the ABRASF 2.04 municipality double
// (mutual TLS, the request checked against its schema and signature): cancelled, the provider's answer
// kept; refused, the provider's message and the note standing. "NENHUM" keeps the program's own path.
TEST_P(TfrmConsultaNFsTest, WithAProviderTheComponentCancelsAtTheMunicipality) {
  using quelvar::nfse::teste::Instalacao;
  Instalacao i;
  i.prefeitura.setProximaNota(101);
  i.adicionarRps(46);
  ASSERT_TRUE(i.nfse.Gerar(QStringLiteral("46"), QStringLiteral("1"), false)) << i.prefeitura.erros().join('\n').toStdString();
  ASSERT_EQ(i.nfse.NotasFiscais().Items(0).NFSe().Numero, "101");
  // The month holds that note as the component's path stores it.
  exec("DELETE FROM xml_emitidos WHERE dsLancamento <> '00001'");
  conn().query(QStringLiteral("UPDATE xml_emitidos SET arquivo = :x WHERE dsLancamento = '00001'"))
      .bind(QStringLiteral("x"), i.nfse.NotasFiscais().Items(0).XMLNFSe)
      .exec();
  i.adicionarRps(47);  // left in the component's list: never the note cancelled
  int proprio = 0;
  const CancelarNFSe fechado = [&proprio](const QString&) {
    ++proprio;
    return CancelamentoNFSe{5000, QString(), QString(), QStringLiteral("<proprio/>"), {}};
  };
  EXPECT_EQ(cancelamentoDaNFSe(QStringLiteral(" nenhum "), &i.nfse, fechado)(QStringLiteral("1")).xmlResposta, "<proprio/>");
  EXPECT_EQ(cancelamentoDaNFSe(QString(), &i.nfse, fechado)(QStringLiteral("1")).xmlResposta, "<proprio/>");
  EXPECT_EQ(proprio, 2);
  EXPECT_TRUE(i.prefeitura.corpos(QStringLiteral("CancelarNfseEnvio")).isEmpty());

  a.provedorNFSe = QStringLiteral("proELv2");
  a.cancelar = cancelamentoDaNFSe(a.provedorNFSe, &i.nfse, fechado);
  auto j = abrir();
  roteiro.expectMessage(Button::Ok).text("Cancelamento homologado com sucesso.").caption("Informação");
  menu(*j, 0, 1);
  roteiro.verify();
  ASSERT_EQ(i.prefeitura.rps().size(), 1);
  EXPECT_TRUE(i.prefeitura.rps().at(0).cancelada);
  EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.prefeitura.erros().join('\n').toStdString();
  QFile f(QDir(pasta.path()).filePath("Nota Fiscal de Servico/Cancelamentos/12-2026/101.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("CancelarNfseResposta"));
  f.close();
  QFile::remove(f.fileName());

  EXPECT_EQ(linhas(*j).size(), 1);
  // Again: the provider refuses; its message is shown and nothing is written.
  roteiro.expectMessage(Button::Ok).textContains("Erro durante o Cancelamento\r\rNFS-e ja cancelada.").caption("Erro");
  menu(*j, 0, 1);
  roteiro.verify();
  EXPECT_FALSE(QFile::exists(f.fileName()));
  EXPECT_EQ(proprio, 2);
  EXPECT_EQ(i.prefeitura.corpos(QStringLiteral("CancelarNfseEnvio")).size(), 2);

  // A provider configured but no component from the login: told, never the other path.
  a.cancelar = cancelamentoDaNFSe(a.provedorNFSe, nullptr, fechado);
  auto k = std::make_unique<TfrmConsultaNFs>(nullptr, a);
  j->close();
  operador::mostrar(*k);
  roteiro.expectMessage(Button::Ok).text("componente de NFS-e não configurado no login").caption("Erro");
  menu(*k, 0, 1);
  roteiro.verify();
  EXPECT_EQ(proprio, 2);
}

QUELVAR_BOTH_DATABASES(TfrmConsultaNFsTest);
