// The XML e-mail: its body lines for a note and for a period with a link; through the list window and
// a loopback SMTP server, each note's XML to its own recipient (an NF-e and an NFC-e of one number),
// no address, and a server that refuses.
#include <QJsonArray>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "documents/issued/EmailXML.h"
#include "documents/issued/TFrmConsultaNFe.h"
#include "documents_issued/NotasEmitidasFixture.h"
#include "testsupport/ServidorSmtp.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"
#include "windows/Operador.h"

#include <QApplication>
#include <QDateEdit>
#include <QTableView>

namespace {

using ui::Button;

// Checks the message text directly, then the whole way from a row in the issued-note list to a
// mail received by a local SMTP server. These sender details feed both: the direct test compares
// the lines built from them, and the fixture copies them into the window's settings. Each sending
// opens a new list window, picks a row and the menu entry by mouse and keys, and the scripted box
// tells how it ended. The server's record then shows who got what.
DadosEmailXML dados() {
  DadosEmailXML d;
  d.remetente = QStringLiteral("nfe@quelvar.example");
  d.razaoSocial = QStringLiteral("LOJA EXEMPLO LTDA");
  d.contaCopia = QStringLiteral("copias");
  d.dominioCopia = QStringLiteral("@webmail.example");
  d.siteFabricante = QStringLiteral("www.fabricante.example");
  d.telefoneFabricante = QStringLiteral("(79) 3000-0000");
  d.logradouro = QStringLiteral("Rua A");
  d.numero = QStringLiteral("10");
  d.bairro = QStringLiteral("Centro");
  d.cidade = QStringLiteral("Aracaju");
  d.uf = QStringLiteral("SE");
  d.telefone = QStringLiteral("(79) 3211-0000");
  d.email = QStringLiteral("loja@loja.example");
  d.homePage = QStringLiteral("www.loja.example");
  return d;
}

// The closing lines shared by every body, worked out from dados(): street, number, district, city
// and state are joined into "Rua A, 10 Centro, Aracaju-SE", and the blank lines hold one space,
// not an empty string.
const QStringList kAssinatura{" ",
                              "E-mail enviado automaticamente pelo Sistema de Nota Fiscal Eletronica (NF-e, NFC-e, NFS-e, MDF-e) da "
                              "Vandrel Informatica, www.fabricante.example (79) 3000-0000.",
                              " ", "LOJA EXEMPLO LTDA", "Rua A, 10 Centro, Aracaju-SE", "(79) 3211-0000", " ",
                              "email: loja@loja.example   www.loja.example", " ", " ",
                              "E-mail enviado automaticamente, favor nao responder. "};

// The zip path doesn't exist. With a link the file isn't needed and the address goes into the
// body; with an empty link the file would have to be attached, so the same call throws.
TEST(mensagemEmailXML, PeriodWithALinkCarriesNoAttachment) {
  const MensagemEmail m = mensagemEmailXML(dados(), TipoEmailXML::Periodo, QStringLiteral("/nao/existe.zip"),
                                           QStringLiteral("http://download.example/Arquivos/XML/7/1-01a31-05-2024.zip"),
                                           QStringLiteral("contador@escritorio.example"), QString(), QDate(2024, 5, 1));
  EXPECT_TRUE(m.anexos.isEmpty());
  EXPECT_EQ(m.assunto, "Envio de XML NF-e");
  // The copy address is account and domain put together: "copias" and "@webmail.example".
  EXPECT_EQ(m.copias, QStringList{"copias@webmail.example"});
  // The month comes from the date passed in, 1 May 2024, written as 05-2024.
  EXPECT_EQ(m.linhas, QStringList({"Esta mensagem refere-se as Nota Fiscais Eletronicas modelo 55 e 65, do mes 05-2024", " ",
                                   "Clique no link abaixo para download do arquivo.", " ",
                                   "http://download.example/Arquivos/XML/7/1-01a31-05-2024.zip"}) +
                          kAssinatura);
  EXPECT_THROW(mensagemEmailXML(dados(), TipoEmailXML::Periodo, QStringLiteral("/nao/existe.zip"), QString(), QStringLiteral("a@b.example"),
                                QString(), QDate(2024, 5, 1)),
               std::runtime_error);
}

class EmailXMLTest : public notasemitidas::Base {
 protected:
  void SetUp() override {
    notasemitidas::Base::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The three documents differ in length, so the size of an attachment tells which note it came
    // from.
    inserirNotas(QStringLiteral("<nfeProc><NFe>55</NFe></nfeProc>"), QStringLiteral("<NFe>65</NFe>"), QStringLiteral("<nfeProc/>"));
    a.conexao = &conn();
    a.pastaPrograma = pasta.path();
    a.hoje = [] { return QDate(2024, 5, 31); };
    a.conta = smtp.conta();
    a.email = dados();
    // The domain stays set while the account is emptied, so this also checks that a domain alone
    // yields no copy; the Cc is expected to be empty.
    a.email.contaCopia.clear();
  }
  // The window on May, the row chosen by a click and the e-mail entry by the quick menu's keys.
  void enviar(int linha) {
    TFrmConsultaNFe j(nullptr, a);
    operador::mostrar(j);
    // The month is set before the click because the row numbers refer to the list for May.
    j.DateTimePicker1->setDate(QDate(2024, 5, 1));
    QTest::mouseClick(j.DBGrid1->viewport(), Qt::LeftButton, {}, j.DBGrid1->visualRect(j.DBGrid1->model()->index(linha, 0)).center());
    operador::clicar(j.SpeedButton2);
    // The menu opens some time after the click, so it is awaited for up to a minute. The ASSERT
    // leaves only this helper.
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 60000));
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A fresh menu has nothing highlighted and the first Down selects entry 0, so reaching entry n
    // takes n + 1 presses; hence the <= in the loop.
    for (int i = 0; i <= popup->actions().indexOf(j.ReenviarXMLporEmail1); ++i) QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  }
  QTemporaryDir pasta;
  quelvar::testsupport::ServidorSmtp smtp;
  AmbienteConsultaNFe a;
  ui::testing::ScriptedMessageService roteiro;
};

TEST_P(EmailXMLTest, EachNoteOfOneNumberReachesItsOwnRecipient) {
  roteiro.expectMessage(Button::Ok).text("Email enviado com sucesso.");
  enviar(0);  // the NF-e 120
  roteiro.expectMessage(Button::Ok).text("Email enviado com sucesso.");
  enviar(1);  // the NFC-e 120
  // Confirms that both boxes appeared before the server's record is read.
  roteiro.verify();
  const QJsonObject nfe = smtp.recebida(0), nfce = smtp.recebida(1);
  // The envelope holds the addresses the mail was really delivered to, so comparing the whole
  // array also rules out an extra recipient.
  EXPECT_EQ(nfe["envelope"].toArray(), QJsonArray{"joao@empresa.example"});
  EXPECT_EQ(nfce["envelope"].toArray(), QJsonArray{"maria@cliente.example"});
  EXPECT_EQ(nfe["subject"].toString(), "Envio de XML NF-e");
  EXPECT_EQ(nfe["cc"].toString(), "");
  EXPECT_EQ(nfe["body"].toString().trimmed().split('\n').first(), "Esta mensagem refere-se a Nota Fiscal Eletrônica  de número  120");
  ASSERT_EQ(nfce["anexos"].toArray().size(), 1);
  const QJsonObject anexo = nfce["anexos"].toArray().first().toObject();
  EXPECT_EQ(anexo["nome"].toString(), "xml_temp.xml");
  EXPECT_EQ(anexo["descricao"].toString(), "Arquivo");
  // "<NFe>65</NFe>" is 13 characters, while the NF-e of the same number has 32, so sending the
  // wrong note's XML would fail here. The text is plain ASCII, which makes characters and bytes
  // equal.
  EXPECT_EQ(anexo["tamanho"].toInt(), QStringLiteral("<NFe>65</NFe>").size());
}

TEST_P(EmailXMLTest, NoAddressSendsNothingAndARefusalIsNoSuccess) {
  // Row 0 belongs to person 2 and row 1 to person 1. The first has no address and stops before any
  // sending; the second has one that the local server turns down.
  exec(QStringLiteral("UPDATE Pessoa SET dsEmailNfe = '' WHERE cdPessoa = 2"));
  exec(QStringLiteral("UPDATE Pessoa SET dsEmailNfe = 'maria@recusa.test' WHERE cdPessoa = 1"));
  roteiro.expectMessage(Button::Ok).text("Email não cadastrado ou não informado.");
  enviar(0);
  roteiro.expectMessage(Button::Ok).textContains("Não foi possível enviar o e-mail").icon(ui::Icon::Error);
  enviar(1);
  roteiro.verify();
  // Neither attempt may leave a message, so even the first slot of the server's record is empty.
  EXPECT_TRUE(smtp.recebida(0).isEmpty());
}

// Covers the window tests only; the message test above is a plain TEST, so it runs once and needs
// no database.
QUELVAR_BOTH_DATABASES(EmailXMLTest);

}  // namespace
