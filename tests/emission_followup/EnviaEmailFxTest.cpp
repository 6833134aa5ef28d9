// The NF-e's e-mail through the real sender against a loopback SMTP server with STARTTLS and the
// test PKI: each accepted message is parsed back (headers, body lines, attachments), and a refusing
// or absent server comes back as a failure, never as sent.
#include "emission/followup/MensagemEmailNFe.h"
#include "platform/mail/TFxMail.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "PassosGravados.h"
#include "testsupport/TempoLimite.h"
#include "testsupport/https/TestPki.h"
#include "testsupport/ServidorSmtp.h"

using quelvar::testsupport::TestPki;
using quelvar::testsupport::ServidorSmtp;

namespace {

// The outcome of one background send: "" when accepted, else the failure.
QString enviar(const ContaEmail& c, const MensagemEmail& m) {
  // A send is asynchronous here: the outcome arrives as one of two signals, and the spies must
  // exist before the call, because a spy records only what is emitted after its construction.
  TFxMail mail;
  QSignalSpy ok(&mail, &TFxMail::enviado), falha(&mail, &TFxMail::falhou);
  mail.enviar(c, m);
  // Waiting runs the event loop, which lets a queued signal be delivered. If neither signal comes
  // in time, this expectation is what fails the test; the function would still return an empty
  // string, the same as for an accepted message.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ok.count() + falha.count() > 0; }, quelvar::testsupport::kTempoResposta));
  // The outer list holds emissions and the inner one their arguments, so this is the first
  // argument of the first failure.
  return falha.isEmpty() ? QString() : falha.first().first().toString();
}

// Builds a complete set of note data and writes the files to attach into the given folder. The
// folder has to last until the send is over, so callers pass the server's own folder or a
// temporary one that outlives the call. Tests change single fields of the result to reach each
// variant.
DadosEmailNFe nota(const QString& pasta) {
  DadosEmailNFe d;
  d.numeroDaNota = QStringLiteral("0000123");
  d.chave = QStringLiteral("13261211222333000181550010000001231000001234");
  d.protocolo = QStringLiteral("113260000012345");
  d.destNome = QStringLiteral("JOSÉ DA SILVA");
  d.destEmail = QStringLiteral("jose@cliente.test");
  d.destCPF = QStringLiteral("12345678909");
  d.remetente = QStringLiteral("nfe@loja.test");
  d.razaoSocial = QStringLiteral("LOJA EXEMPLO LTDA");
  d.endereco = QStringLiteral("RUA A");
  d.numero = QStringLiteral("10");
  d.bairro = QStringLiteral("CENTRO");
  // The comma belongs to the city value itself. It shows up in the expected address line as
  // "MANAUS,-AM", so the text is joined as it stands, without trimming.
  d.cidade = QStringLiteral("MANAUS,");
  d.uf = QStringLiteral("AM");
  d.fone = QStringLiteral("9233334444");
  d.emailEmitente = QStringLiteral("contato@loja.test");
  d.homePage = QStringLiteral("www.loja.test");
  d.contaCopia = QStringLiteral("copias");
  d.dominioCopia = QStringLiteral("@webmail.test");
  d.portalNacional = QStringLiteral("www.nfe.fazenda.gov.br/portal");
  d.contatoSuporte = QStringLiteral("www.suporte.test (92) 3333-0000");
  d.enviarDanfe = true;
  // No file with this exact name is written. The loop below creates one file per page, with the
  // page number before the last part: "R12-2.pdf" stands for "R12-1-2.pdf" and "R12-2-2.pdf", and
  // those two are the attachments expected.
  d.caminhoPDF = QDir(pasta).filePath(QStringLiteral("R12-2.pdf"));
  d.caminhoXml = QDir(pasta).filePath(QStringLiteral("0000123.xml"));
  for (const char* f : {"R12-1-2.pdf", "R12-2-2.pdf"}) TestPki::write(QDir(pasta).filePath(QString::fromLatin1(f)), "%PDF-1.4 pagina");
  TestPki::write(d.caminhoXml, "<nfeProc/>");
  return d;
}

// Sends one full message and compares what the server parsed back with the data of `nota`:
// headers, every body line in order, then the attachments in order. The comparison is exact, so a
// change to the wording or to the blank lines of the message has to be repeated here.
TEST(enviaEmailFx, MensagemAceitaComCorpoAnexosECopia) {
  ServidorSmtp s;
  // Stops the test when the server has no port, since everything after it would fail for that one
  // reason.
  ASSERT_GT(s.porta, 0);
  const DadosEmailNFe d = nota(s.pasta());
  ASSERT_TRUE(deveEnviarEmailNFe(d));
  EXPECT_EQ(enviar(s.conta(), mensagemEmailNFe(d)), QString());
  const QJsonObject m = s.recebida(0);
  EXPECT_TRUE(m.value(QStringLiteral("tls")).toBool());
  EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Envio de XML NF-e"));
  EXPECT_EQ(m.value(QStringLiteral("to")).toString(), QStringLiteral("JOSÉ DA SILVA <jose@cliente.test>"));
  EXPECT_EQ(m.value(QStringLiteral("from")).toString(), QStringLiteral("LOJA EXEMPLO LTDA <nfe@loja.test>"));
  EXPECT_EQ(m.value(QStringLiteral("cc")).toString(), QStringLiteral("copias@webmail.test"));
  const QString texto = m.value(QStringLiteral("body")).toString();
  // The parsed body must carry bare line feeds; a carriage return left in it would stick to the
  // end of each piece of the split below.
  EXPECT_FALSE(texto.contains(QLatin1Char('\r')));
  const QStringList corpo = texto.split(QLatin1Char('\n'));
  // Lines holding a single space are real body lines and differ from empty ones. The two adjacent
  // literals ending in the support contact have no comma between them, so they form one line. The
  // last, empty entry comes from the final line feed, because split keeps empty parts: "a\n" gives
  // "a" and "".
  const QStringList esperado = {
      "Esta mensagem refere-se a Nota Fiscal Eletronica de serie 01, numero 0000123 emitida para:",
      "JOSÉ DA SILVA",
      "CNPJ / CPF: 12345678909",
      " ",
      " ",
      "Para verificar a autorizacao da SEFAZ referente a nota acima mencionada, acesse o site www.nfe.fazenda.gov.br/portal",
      "Chave de acesso: NF-e13261211222333000181550010000001231000001234",
      "Protocolo: 113260000012345",
      " ",
      " ",
      "E-mail enviado automaticamente pelo Sistema de Nota Fiscal Eletronica (NF-e, NFC-e, MDF-e, NFS-e) da Vandrel Informatica, "
      "www.suporte.test (92) 3333-0000.",
      " ",
      " ",
      " ",
      "LOJA EXEMPLO LTDA",
      "RUA A, 10 CENTRO, MANAUS,-AM",
      "9233334444",
      "email: contato@loja.test   www.loja.test",
      " ",
      " ",
      "E-mail enviado automaticamente, favor nao responder. ",
      ""};
  EXPECT_EQ(corpo, esperado);
  const QJsonArray anexos = m.value(QStringLiteral("anexos")).toArray();
  ASSERT_EQ(anexos.size(), 3);
  EXPECT_EQ(anexos[0].toObject().value(QStringLiteral("nome")).toString(), QStringLiteral("R12-1-2.pdf"));
  // The description numbers the pages in attachment order, starting at 1, whatever the file is
  // called.
  EXPECT_EQ(anexos[0].toObject().value(QStringLiteral("descricao")).toString(), QStringLiteral("DANFE1"));
  EXPECT_EQ(anexos[1].toObject().value(QStringLiteral("nome")).toString(), QStringLiteral("R12-2-2.pdf"));
  EXPECT_EQ(anexos[1].toObject().value(QStringLiteral("descricao")).toString(), QStringLiteral("DANFE2"));
  // The XML travels under the access key, not under its name on disk, "0000123.xml".
  EXPECT_EQ(anexos[2].toObject().value(QStringLiteral("nome")).toString(), d.chave + QStringLiteral(".xml"));
  // Ten is the length of "<nfeProc/>", so the size is that of the decoded content and not of its
  // transfer encoding.
  EXPECT_EQ(anexos[2].toObject().value(QStringLiteral("tamanho")).toInt(), 10);
}

TEST(enviaEmailFx, SemContaDeCopiaSemPdfEQuebrasDeLinhaForaDosCabecalhos) {
  ServidorSmtp s;
  ASSERT_GT(s.porta, 0);
  DadosEmailNFe d = nota(s.pasta());
  // Only the account part is emptied and the domain stays filled in. A domain alone must not
  // produce a copy address.
  d.contaCopia.clear();
  d.enviarDanfe = false;
  // A line break ends a header, so the rest of this name would turn into a Bcc header of its own
  // if it were written unchanged.
  d.destNome = QStringLiteral("JOSE\r\nBcc: intruso@fora.test");
  EXPECT_EQ(enviar(s.conta(), mensagemEmailNFe(d)), QString());
  const QJsonObject m = s.recebida(0);
  EXPECT_EQ(m.value(QStringLiteral("cc")).toString(), QString());
  // The envelope lists who really receives the message. Exactly one address shows that neither the
  // copy nor the one inside the name became a recipient, which the headers alone could not prove.
  EXPECT_EQ(m.value(QStringLiteral("envelope")).toArray(), QJsonArray{QStringLiteral("jose@cliente.test")});
  EXPECT_FALSE(m.value(QStringLiteral("to")).toString().contains(QLatin1Char('\n')));
  // Both page files still exist in the folder, so it is the cleared flag that leaves the XML as
  // the only attachment.
  ASSERT_EQ(m.value(QStringLiteral("anexos")).toArray().size(), 1);
}

// Checks the decision alone, without a server: environment 2 blocks the e-mail, the issuer's flag
// lifts that block, and data without a recipient address is never sent.
TEST(enviaEmailFx, HomologacaoNaoEnviaSalvoEmitenteDaLista) {
  DadosEmailNFe d;
  d.destEmail = QStringLiteral("a@b.test");
  d.ambiente = 2;
  EXPECT_FALSE(deveEnviarEmailNFe(d));
  d.emitenteSempreEnvia = true;
  EXPECT_TRUE(deveEnviarEmailNFe(d));
  d = {};
  EXPECT_FALSE(deveEnviarEmailNFe(d));
}

TEST(enviaEmailFx, ServidorQueRecusaOuParadoEFalha) {
  // Declared outside the block because the server ends with it, while the last send needs the port
  // number it used.
  QString porta;
  {
    ServidorSmtp s;
    ASSERT_GT(s.porta, 0);
    DadosEmailNFe d = nota(s.pasta());
    d.destEmail = QStringLiteral("ninguem@recusa.test");
    EXPECT_FALSE(enviar(s.conta(), mensagemEmailNFe(d)).isEmpty());
    EXPECT_TRUE(s.recebida(0).isEmpty());
    ContaEmail errada = s.conta();
    // The account is copied and one field changed at a time, so each failure has a single cause:
    // here the password, below the certificate authority.
    errada.senha = QStringLiteral("errada");
    EXPECT_FALSE(enviar(errada, mensagemEmailNFe(nota(s.pasta()))).isEmpty());
    ContaEmail semCa = s.conta();
    semCa.arquivoCA.clear();  // the test authority is not one the system trusts
    EXPECT_FALSE(enviar(semCa, mensagemEmailNFe(nota(s.pasta()))).isEmpty());
    EXPECT_TRUE(s.recebida(0).isEmpty());
    porta = QString::number(s.porta);
  }
  // Points at the port of the server that ended with the block above; the connection itself has to
  // fail and be reported.
  ContaEmail parado;
  parado.host = QStringLiteral("127.0.0.1");
  parado.porta = porta.toInt();
  // The server's folder belonged to the block, so the attachments need a folder of their own for
  // this send.
  QTemporaryDir t;
  EXPECT_FALSE(enviar(parado, mensagemEmailNFe(nota(t.path()))).isEmpty());
}

TEST(enviarXmlNFCeEmail, XmlDaNFCeAoComprador) {
  EXPECT_TRUE(deveEnviarEmailNFCe(1, QStringLiteral("a@b.test")));
  EXPECT_FALSE(deveEnviarEmailNFCe(4, QStringLiteral("a@b.test")));  // not at the counter
  // An address made only of blanks counts as no address.
  EXPECT_FALSE(deveEnviarEmailNFCe(1, QStringLiteral("  ")));
  ServidorSmtp s;
  ASSERT_GT(s.porta, 0);
  DadosEmailNFCe d;
  d.numeroDaNota = QStringLiteral("045");
  d.conta = QStringLiteral("loja");
  d.dominio = QStringLiteral("webmail.test");
  d.razaoSocial = QStringLiteral("LOJA EXEMPLO LTDA");
  d.destEmail = QStringLiteral("comprador@cliente.test");
  d.textoFabricante = QStringLiteral("Fabricante, www.fabricante.test, (92) 3333-0000");
  // The helper's return value is used as the path of the file it has just written.
  d.caminhoXml = TestPki::write(QDir(s.pasta()).filePath(QStringLiteral("045.xml")), "<nfeProc/>");
  EXPECT_EQ(enviar(s.conta(), mensagemEmailNFCe(d)), QString());
  const QJsonObject m = s.recebida(0);
  EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("XML da NFC-e Nº: 045"));
  EXPECT_EQ(m.value(QStringLiteral("from")).toString(), QStringLiteral("LOJA EXEMPLO LTDA <loja@webmail.test>"));
  const QString corpo = m.value(QStringLiteral("body")).toString();
  EXPECT_TRUE(corpo.startsWith(QStringLiteral("Segue em anexo o XML da NFC-e Nº: 045  Conforme solicitação no ato da sua compra.\n\n\n\n\n\n\n\nE-mail")))
      << corpo.toStdString();
  EXPECT_TRUE(corpo.contains(QStringLiteral("(NFS-e, NF-e, NFC-e) da Fabricante, www.fabricante.test, (92) 3333-0000.")));
  const QJsonArray anexos = m.value(QStringLiteral("anexos")).toArray();
  ASSERT_EQ(anexos.size(), 1);
  // This message keeps the file's own name for the attachment, where the NF-e one renames it to
  // the access key.
  EXPECT_EQ(anexos[0].toObject().value(QStringLiteral("nome")).toString(), QStringLiteral("045.xml"));
}

}  // namespace
