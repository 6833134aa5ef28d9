// The A4 DANFC-e: the note's own QR code on the page, the tax and fiscal texts, the stub and the
// totals shown only when they apply, and its PDF named by the key.
#include "dfe/util/FxErros.h"
#include "layouts/ApoioPaginas.h"
#include "layouts/DANFCeA4.h"
#include "layouts/NotasDeTeste.h"
#include "nfe/component/NotaDANFeNFe.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using paginas::temBanda;
using paginas::texto;

// Builds a consumer note (model 65) of three items, with the QR code text and the consultation
// address that the page prints. The caller owns it and may change any field before printing.
std::unique_ptr<TNFe> nfce() {
  auto n = notas::autorizada(3);
  n->Ide.modelo = 65;
  n->infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + notas::chave(123) +
                         QStringLiteral("|2|2|1|ABCDEF0123456789");
  n->infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
  return n;
}

TEST(DANFCeA4, qrDaPaginaEOQrAssinadoDaNota) {
  // A machine without the QR reader skips the test instead of failing it.
  if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) GTEST_SKIP() << "zbarimg";
  auto n = nfce();
  TFxNFeDANFCeFortesA4 d;
  d.Logo = QStringLiteral("não é uma imagem");  // left out, the print goes on
  QTemporaryDir dir;
  d.SetPathPDF(dir.path());
  const TNotaDANFeNFe nota(*n);
  d.ImprimirDANFEPDF(&nota);
  EXPECT_EQ(d.ArquivoPDF(), QDir(dir.path()).filePath(notas::chave(123) + QStringLiteral("-nfe.pdf")));
  QProcess p;
  // Turns the PDF into one PNG per page, named from the prefix "p". The PDF's own name starts with
  // a digit of the key, so the filter below finds only these images.
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), d.ArquivoPDF(),
                                       dir.filePath(QStringLiteral("p"))});
  ASSERT_TRUE(p.waitForFinished(120000));
  const QStringList pngs = QDir(dir.path()).entryList({QStringLiteral("p*.png")});
  ASSERT_FALSE(pngs.isEmpty());
  // entryList sorts by name, so last() is the final page, where the QR code is expected. With
  // --raw the reader prints the bare content without the code type in front, and trimmed() takes
  // off the line end.
  p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), dir.filePath(pngs.last())});
  ASSERT_TRUE(p.waitForFinished(120000));
  // Compared with the note's field as a whole, so a QR text rebuilt from other fields or cut short
  // would fail.
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), n->infNFeSupl.qrCode);
}

TEST(DANFCeA4, textosDosTributos) {
  // The federal, state and municipal amounts, in the order TextoTributosA4 takes them, and the
  // sentence expected.
  struct Caso {
    double f, e, m;
    const char* texto;
  };
  // A zero amount drops out with its word, and three zeros give an empty text. With two amounts
  // "e" joins them; with three the first is followed by a comma. The texts are compared letter by
  // letter, including the two blanks before the second and third amounts.
  const Caso casos[] = {{0, 0, 0, ""},
                        {1, 0, 2, "Tributos aproxidamente R$: 1,00 Federal e  2,00 municipal"},
                        {1, 3, 0, "Tributos aproxidamente R$: 1,00 Federal e  3,00 Estadual"},
                        {1, 3, 2, "Tributos aproxidamente R$: 1,00 Federal,  3,00 Estadual e  2,00 municipal"}};
  for (const Caso& c : casos) EXPECT_EQ(TextoTributosA4(c.f, c.e, c.m), QString::fromUtf8(c.texto));
}

TEST(DANFCeA4, blocosSoQuandoValem) {
  auto n = nfce();
  TFxNFeDANFCeFortesA4 d;
  // Gives the laid out pages without writing a PDF, so bands and texts can be read by name. The
  // stub is looked for on the first page, the totals and messages on the last.
  auto p = d.PrepararPaginas(*n);
  EXPECT_TRUE(temBanda(p[0], QStringLiteral("rlbReciboHeader")));
  for (const char* b : {"RLBand12", "RLBand13", "RLBand17"}) EXPECT_FALSE(temBanda(p.back(), QString::fromLatin1(b))) << b;
  EXPECT_TRUE(temBanda(p.back(), QStringLiteral("RLBand14")));
  EXPECT_EQ(texto(p.back(), QStringLiteral("lblTroco")), QStringLiteral("<ausente>"));
  EXPECT_EQ(texto(p.back(), QStringLiteral("lblMensagemFiscal")), QStringLiteral("ÁREA DE MENSAGEM FISCAL"));
  EXPECT_EQ(texto(p.back(), QStringLiteral("lblConsulta")),
            QStringLiteral("Consulte pela Chave de Acesso em https://www.nfce.fazenda.sp.gov.br/consulta"));
  // Several conditions are turned at once. The pages have to be prepared again after this, because
  // p still holds the texts of the earlier state.
  d.vTroco = Currency::fromInt(5);
  n->Dest.xNome.clear();
  n->Total.ICMSTot.vDesc = Currency::fromInt(1);
  n->procNFe.cStat = 0;
  n->Ide.tpAmb = TpcnTipoAmbiente::taHomologacao;
  // An offline note in the test environment must name both facts in the one fiscal message.
  n->Ide.tpEmis = TpcnTipoEmissao::teOffLine;
  p = d.PrepararPaginas(*n);
  EXPECT_FALSE(temBanda(p[0], QStringLiteral("rlbReciboHeader")));
  EXPECT_TRUE(temBanda(p.back(), QStringLiteral("RLBand12")));
  EXPECT_EQ(texto(p.back(), QStringLiteral("lblTroco")), QStringLiteral("R$ 5,00"));
  EXPECT_EQ(texto(p.back(), QStringLiteral("lblMensagemFiscal")),
            QStringLiteral("EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL"));
  // The note still has status 0. Under offline emission that counted as contingency; under normal
  // emission it must bring the red notice that it was not sent.
  n->Ide.tpEmis = TpcnTipoEmissao::teNormal;
  p = d.PrepararPaginas(*n);
  EXPECT_EQ(texto(p.back(), QStringLiteral("lblNaoEnviada")), QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"));
  EXPECT_EQ(p.back().elemento(QStringLiteral("lblNaoEnviada"))->cor, QColor(Qt::red));
}

// The page read back from its PDF: the key prints also before the note was sent (with the notice on
// its own line), and the consumer's document follows its caption without a hyphen.
TEST(DANFCeA4, chaveEConsumidorNaPaginaImpressa) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext";
  // One of the two documents is filled in each row, the other is empty. The field aviso tells
  // whether the "not sent" notice is expected.
  struct Caso {
    int cStat;
    const char *cnpjCpf, *estrangeiro, *consumidor;
    bool aviso;
  };
  // The length chooses the format: 14 digits are printed as a CNPJ, 11 as a CPF. A foreign
  // document is printed as it stands.
  const Caso casos[] = {
      {0, "10422724000187", "", "CNPJ/CPF/ID Estrangeiro 10.422.724/0001-87 Mercado Boa Vista", true},
      {0, "12345678909", "", "CNPJ/CPF/ID Estrangeiro 123.456.789-09 Mercado Boa Vista", true},
      {100, "", "P1234567", "CNPJ/CPF/ID Estrangeiro P1234567 Mercado Boa Vista", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.consumidor);
    auto n = nfce();
    n->procNFe.cStat = c.cStat;
    // Status 0 alone would leave a protocol number on the note, so it is cleared too and the note
    // looks unsent.
    if (c.cStat == 0) n->procNFe.nProt.clear();
    n->Dest.CNPJCPF = QString::fromLatin1(c.cnpjCpf);
    n->Dest.idEstrangeiro = QString::fromLatin1(c.estrangeiro);
    n->Dest.xNome = QStringLiteral("Mercado Boa Vista");
    TFxNFeDANFCeFortesA4 d;
    QTemporaryDir dir;
    d.SetPathPDF(dir.path());
    const TNotaDANFeNFe nota(*n);
    d.ImprimirDANFEPDF(&nota);
    QProcess p;
    // With -layout the words keep their places on the line, so a caption stays next to its value.
    // The final "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), d.ArquivoPDF(), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(120000));
    // Runs of blanks and line ends shrink to one blank, which is why the expected texts below have
    // single blanks.
    const QString pagina = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    QStringList blocos;
    // The 44 digits of the key are printed in 11 groups of four.
    for (int i = 0; i < 44; i += 4) blocos << notas::chave(123).mid(i, 4);
    EXPECT_TRUE(pagina.contains(QStringLiteral("CHAVE DE ACESSO ") + blocos.join(u' '))) << pagina.toStdString();
    EXPECT_EQ(pagina.contains(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ")), c.aviso);
    EXPECT_TRUE(pagina.contains(QString::fromLatin1(c.consumidor))) << pagina.toStdString();
    // Catches a hyphen between the caption and the document, whatever the document is.
    EXPECT_FALSE(pagina.contains(QStringLiteral("Estrangeiro -")));
  }
}

// Neither a note is passed nor a component attached, so there is no source to print from, and the
// message must name the missing component.
TEST(DANFCeA4, semNotaNemComponente) {
  TFxNFeDANFCeFortesA4 d;
  try {
    d.ImprimirDANFEPDF();
    FAIL();
  } catch (const EFxNFeException& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Componente FxNFe não atribuído"));
  }
}

}  // namespace
