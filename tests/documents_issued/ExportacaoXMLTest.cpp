// The period's export from the list window: the authorised XML of May 2024 packed into
// 01a31-05-2024.zip (read back with libarchive), uploaded to a loopback FTP server as
// CNPJ-01a31-05-2024-<drawn>.zip and its link mailed to the accountant through a loopback SMTP server; one
// number of both models kept; a folder that will not go; an empty list; the save to the folder.
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "documents/issued/TFrmConsultaNFe.h"
#include "documents_issued/NotasEmitidasFixture.h"
#include "domain_ftp/ServidorFtp.h"
#include "testsupport/EntradasZip.h"
#include "testsupport/DiscoCheio.h"
#include "testsupport/ServidorSmtp.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "windows/Operador.h"

namespace {

using ui::Button;

using testsupport::entradasZip;

const QString kCancelamento99 = QStringLiteral("<procEventoNFe><evento><tpEvento>110111</tpEvento></evento></procEventoNFe>");
const QString kCarta120 =
    QStringLiteral("<procEventoNFe><evento><infEvento><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento></infEvento></evento></procEventoNFe>");

QStringList ordenadas(QStringList l) {
  l.sort();
  return l;
}

class ExportacaoXMLTest : public notasemitidas::Base {
 protected:
  void SetUp() override {
    notasemitidas::Base::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    inserirNotas(QStringLiteral("<nfeProc><NFe>55</NFe></nfeProc>"), QStringLiteral("<NFe>65</NFe>"), QStringLiteral("<nfeProc>99</nfeProc>"));
    // The cancelled NFC-e keeps its cancellation; the NF-e's letter is its first.
    exec(QStringLiteral("UPDATE xml_emitidos SET arquivoCanc = '%1' WHERE dsLancamento = '99'").arg(kCancelamento99));
    exec(QStringLiteral("UPDATE xml_emitidos SET arquivo = '%1' WHERE dsCartaCorrecao = 'S'").arg(kCarta120));
    exec(QStringLiteral("INSERT INTO CONTABILISTA (nmContabilista, dsEmailXML) VALUES ('ESCRITORIO', 'Contador@Escritorio.example')"));
    a.conexao = &conn();
    a.pastaPrograma = pasta.path();
    a.hoje = [] { return QDate(2024, 5, 31); };
    a.conta = smtp.conta();
    a.ftp = ftp.configuracao();
    a.cnpjEmitente = QStringLiteral("11.222.333/0001-81");
    a.enderecoDownload = QStringLiteral("https://download.example/Arquivos/XML/");
    a.emailExemplo = QStringLiteral("contador@exemplo.com.br");
    a.email.remetente = QStringLiteral("nfe@loja.example");
    a.email.razaoSocial = QStringLiteral("LOJA EXEMPLO LTDA");
    a.esperar = [](int) {};
    a.abrirUrl = [this](const QUrl& u) { abertos << u.toLocalFile(); };
  }
  // The window on May, the entry chosen from the quick menu by the keys.
  void exportar(TFrmConsultaNFe& j, QAction* entrada) {
    operador::clicar(j.SpeedButton2);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 60000));
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    for (int i = 0; i <= popup->actions().indexOf(entrada); ++i) QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  }
  std::unique_ptr<TFrmConsultaNFe> abrir(const QDate& inicio = QDate(2024, 5, 1)) {
    auto j = std::make_unique<TFrmConsultaNFe>(nullptr, a);
    operador::mostrar(*j);
    j->DateTimePicker1->setDate(inicio);
    return j;
  }
  QString pastaExportacao() const { return QDir(pasta.path()).filePath(QStringLiteral("Envio de XML")); }

  QTemporaryDir pasta;
  quelvar::testsupport::ServidorSmtp smtp;
  ServidorFtp ftp;
  AmbienteConsultaNFe a;
  ui::testing::ScriptedMessageService roteiro;
  QStringList abertos;
};

TEST_P(ExportacaoXMLTest, MayGoesAsOneZipToTheFtpAndItsLinkToTheAccountant) {
  auto j = abrir();
  roteiro.expectInput(QStringLiteral("contador@escritorio.example")).caption("Exportação de XML via E-mail");
  roteiro.expectMessage(Button::Ok).text("Arquivos compactados com sucesso, clique no botão OK para enviar via email.");
  roteiro.expectMessage(Button::Ok).text("Email enviado com sucesso.");
  roteiro.expectMessage(Button::Ok).text("Arquivo(s) enviado(s) com sucesso.");
  roteiro.expectMessage(Button::Yes).text("Deseja abrir a pasta recipiente?");
  QList<int> posicoes;  // the upload's gauge
  QObject::connect(j->Gauge1, &QProgressBar::valueChanged, j.get(), [&posicoes](int v) { posicoes << v; });
  exportar(*j, j->EnviarXMLemitidosparaosetorfidscal1);
  roteiro.verify();
  const QString zip = QDir(pastaExportacao()).filePath(QStringLiteral("01a31-05-2024.zip"));
  // The NFC-e without protocol stays out; the cancelled one goes with its cancellation, the NF-e with its letter.
  EXPECT_EQ(ordenadas(entradasZip(zip)), (QStringList{"120-cce-1.xml", "120.xml", "99-cancelamento.xml", "99.xml"}));
  EXPECT_EQ(j->Gauge1->maximum(), QFileInfo(zip).size()) << "the archive's bytes";
  EXPECT_TRUE(posicoes.contains(int(QFileInfo(zip).size())));
  EXPECT_EQ(posicoes.value(posicoes.size() - 1, -1), 0) << "back to 0 after the upload";
  // The public name carries 128 drawn bits after the company and the period: no one guesses the link.
  const QStringList remotos = ftp.arquivos(QStringLiteral("httpdocs/Arquivos/XML/0"));
  ASSERT_EQ(remotos.size(), 1);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^11222333000181-01a31-05-2024-[0-9a-f]{32}\\.zip$")).match(remotos[0]).hasMatch())
      << remotos[0].toStdString();
  const QJsonObject m = smtp.recebida(0);
  EXPECT_EQ(m["envelope"].toArray(), QJsonArray{"contador@escritorio.example"});
  EXPECT_TRUE(m["anexos"].toArray().isEmpty());
  EXPECT_TRUE(m["body"].toString().contains("https://download.example/Arquivos/XML/0/" + remotos[0]));
  EXPECT_TRUE(m["body"].toString().startsWith("Esta mensagem refere-se as Nota Fiscais Eletronicas modelo 55 e 65, do mes 05-2024"));
  EXPECT_EQ(abertos, QStringList{pastaExportacao() + "/"});
}

TEST_P(ExportacaoXMLTest, OneNumberInBothModelsKeepsBothFiles) {
  exec(QStringLiteral("UPDATE xml_emitidos SET nrProtocolo = '128240000000120' WHERE dsLancamento = '120' AND dsModelo = '65'"));
  auto j = abrir();
  roteiro.expectMessage(Button::Yes).text("Arquivo salvo com sucesso!\nDeseja abrir a pasta recipiente?");
  exportar(*j, j->SalvarosXMLdasnotasfiscaislistadasviaemail1);
  roteiro.verify();
  EXPECT_EQ(QDir(pastaExportacao()).entryList(QDir::Files, QDir::Name),
            (QStringList{"120-65.xml", "120-cce-1.xml", "120.xml", "99-cancelamento.xml", "99.xml"}));
  for (const auto& [nome, conteudo] : {std::pair{"120-65.xml", QStringLiteral("<NFe>65</NFe>")}, std::pair{"99-cancelamento.xml", kCancelamento99},
                                       std::pair{"120-cce-1.xml", kCarta120}}) {
    QFile f(QDir(pastaExportacao()).filePath(QString::fromLatin1(nome)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    EXPECT_EQ(QString::fromUtf8(f.readAll()), conteudo) << nome;
  }
  // Again: the old folder's content removed on the question's Yes.
  roteiro.expectMessage(Button::Yes).text("Deseja excluir o conteúdo da pasta recipiente?");
  roteiro.expectMessage(Button::No).text("Arquivo salvo com sucesso!\nDeseja abrir a pasta recipiente?");
  QFile velho(QDir(pastaExportacao()).filePath("velho.xml"));
  ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
  velho.close();
  exportar(*j, j->SalvarosXMLdasnotasfiscaislistadasviaemail1);
  roteiro.verify();
  EXPECT_FALSE(velho.exists());
}

// The folder's disk fills while the period is saved: the file that could not be written is named,
// nothing is said to be saved, and no half file is left under its name or beside it.
TEST_P(ExportacaoXMLTest, AFullDiskSaysSoAndLeavesNoHalfFile) {
  const QString grande = QStringLiteral("<nfeProc>%1</nfeProc>").arg(QString(40990, QLatin1Char('x')));
  conn().query(QStringLiteral("UPDATE xml_emitidos SET arquivo = :x WHERE arquivo = '<nfeProc><NFe>55</NFe></nfeProc>'"))
      .bind(QStringLiteral("x"), grande)
      .exec();
  auto j = abrir();
  const QString nota = QDir(pastaExportacao()).filePath(QStringLiteral("120.xml"));
  roteiro.expectMessage(Button::Ok).textContains("Não foi possível gravar o arquivo " + nota).caption("Erro");
  {
    quelvar::testsupport::DiscoCheio disco(20480);
    exportar(*j, j->SalvarosXMLdasnotasfiscaislistadasviaemail1);
    roteiro.verify();
  }
  EXPECT_FALSE(QFile::exists(nota));
  EXPECT_EQ(QDir(pastaExportacao()).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "the first file failed";
  // Room again: the same keys save the whole period.
  roteiro.expectMessage(Button::No).text("Deseja excluir o conteúdo da pasta recipiente?");
  roteiro.expectMessage(Button::No).text("Arquivo salvo com sucesso!\nDeseja abrir a pasta recipiente?");
  exportar(*j, j->SalvarosXMLdasnotasfiscaislistadasviaemail1);
  roteiro.verify();
  EXPECT_EQ(QFileInfo(nota).size(), grande.size());
}

TEST_P(ExportacaoXMLTest, AFolderThatStaysEndsTheSendingAndAnEmptyListSendsNothing) {
  QDir().mkpath(pastaExportacao());
  a.esperar = [this](int) { QDir().mkpath(pastaExportacao()); };  // held open elsewhere: back at every look
  auto j = abrir();
  roteiro.expectMessage(Button::Ok).text("Não foi possível apagar a pasta: " + pastaExportacao()).caption("Atenção");
  exportar(*j, j->EnviarXMLemitidosparaosetorfidscal1);
  roteiro.verify();
  a.esperar = [](int) {};
  auto vazio = abrir(QDate(2024, 5, 30));
  vazio->DateTimePicker2->setDate(QDate(2024, 5, 30));
  ASSERT_TRUE(vazio->linhas().empty());
  roteiro.expectInput(QStringLiteral("contador@escritorio.example"));
  exportar(*vazio, vazio->EnviarXMLemitidosparaosetorfidscal1);
  roteiro.expectInput(std::nullopt);
  roteiro.expectMessage(Button::Ok).text("Operação Cancelada !");
  exportar(*vazio, vazio->EnviarXMLemitidosparaosetorfidscal1);
  roteiro.verify();
  EXPECT_TRUE(ftp.arquivos(QStringLiteral("httpdocs/Arquivos/XML/0")).isEmpty());
  EXPECT_TRUE(smtp.recebida(0).isEmpty());
}

QUELVAR_BOTH_DATABASES(ExportacaoXMLTest);

}  // namespace
