// The program's own DANFE of whole notes: pages and their files, the header, totals, invoice and
// transport rules of layouts 4.00 and 3.10, pre-view, homologation and contingency marks, and the
// notes it refuses without writing anything.
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "emission/reports/ConversoresDanfe.h"
#include "platform/report/Codigos.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "tests/emission_reports/NotasDanfe.h"

namespace {

using namespace danfeteste;

// One row of the page table. The file names must stand in name order, because the test compares
// them with a directory listing sorted by name.
struct CasoPaginas {
  int itens;
  QStringList arquivos;
  QString primeiroDaUltima, segundoDaUltima;  // codes in rows a and b of the last page
};

class ImprimirDanfeDoXMLPaginas : public ::testing::TestWithParam<CasoPaginas> {};

// The page count is the item count divided by fifteen, rounded up: 15 items give one page, 16 give
// two and 31 give three. Each page must have its own PDF, its own preview and its own sheet
// number.
TEST_P(ImprimirDanfeDoXMLPaginas, FifteenItemsAPageEachPageItsOwnFile) {
  const CasoPaginas& c = GetParam();
  Execucao e;
  const ImpressaoDanfe r = e.imprimir(nota(c.itens));
  QStringList escritos = QDir(e.pastaCliente()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(escritos, c.arquivos);
  // Stops the test on a wrong page count, since back() and front() below need at least one page.
  ASSERT_EQ(r.paginas.size(), static_cast<size_t>(c.arquivos.size()));
  EXPECT_EQ(e.previas, c.arquivos.size());
  for (size_t i = 0; i < r.paginas.size(); ++i) {
    EXPECT_EQ(campo(r.paginas[i], QStringLiteral("rlPagina")), QStringLiteral("Folha: %1 de %2").arg(i + 1).arg(r.paginas.size()));
    EXPECT_EQ(campo(r.paginas[i], QStringLiteral("QRLNFE2")), QStringLiteral("N° 0000123"));
  }
  const relatorio::Pagina& ultima = r.paginas.back();
  // codigoItem counts from 0. With 16 items the last page holds item 16 alone, so row a has
  // codigoItem(15) and row b is empty.
  EXPECT_EQ(campo(ultima, QStringLiteral("a1")), c.primeiroDaUltima);
  EXPECT_EQ(campo(ultima, QStringLiteral("b1")), c.segundoDaUltima);
  EXPECT_EQ(campo(r.paginas.front(), QStringLiteral("a1")), notas::codigoItem(0));
  // The note's PDF path is the last page; the run is back at its start.
  EXPECT_EQ(r.caminhoPDFNota, QDir(e.pastaCliente()).filePath(c.arquivos.back()));
  EXPECT_EQ(r.itemAtual, 1);
  EXPECT_EQ(r.paginaAtual, 0);
  EXPECT_EQ(r.totalPaginas, 0);
}

// The counts sit on the edges: a single item, a full page, one item over a full page and one over
// two full pages. Only the full page has an item in row b of its last page.
INSTANTIATE_TEST_SUITE_P(
    Notas, ImprimirDanfeDoXMLPaginas,
    ::testing::Values(CasoPaginas{1, {QStringLiteral("0000123-1-1.pdf")}, notas::codigoItem(0), QString()},
                      CasoPaginas{15, {QStringLiteral("0000123-1-1.pdf")}, notas::codigoItem(0), notas::codigoItem(1)},
                      CasoPaginas{16, {QStringLiteral("0000123-1-2.pdf"), QStringLiteral("0000123-2-2.pdf")}, notas::codigoItem(15), QString()},
                      CasoPaginas{31,
                                  {QStringLiteral("0000123-1-3.pdf"), QStringLiteral("0000123-2-3.pdf"), QStringLiteral("0000123-3-3.pdf")},
                                  notas::codigoItem(30),
                                  QString()}));

TEST(ImprimirDanfeDoXML, HeaderTotalsAndProtocolOfAnAuthorisedNote) {
  Execucao e;
  // The callback changes the note before it is written as XML, so the print reads these values
  // from the text as it would from a file. IPI and returned IPI are both set so that their sum can
  // be checked.
  const QString xml = nota(2, [](TNFe& n) {
    n.Ide.tpNF = TpcnTipoNFe::tnEntrada;
    n.Total.ICMSTot.vIPI = Currency::fromInt(10);
    n.Total.ICMSTot.vIPIDevol = Currency::fromInt(5);
    n.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
  });
  const relatorio::Pagina p = e.imprimir(xml).paginas.at(0);
  const QString chave = notas::autorizada(1)->procNFe.chNFe;
  EXPECT_EQ(campo(p, QStringLiteral("QrlTipoNota")), QStringLiteral("2"));
  // 10 of IPI and 5 of returned IPI give 15,00, and the returned part also changes the label of
  // the box. Layout 3.10 does neither, as its own test shows.
  EXPECT_EQ(campo(p, QStringLiteral("QrlIPI")), QStringLiteral("15,00"));
  EXPECT_EQ(campo(p, QStringLiteral("RLLabel33")), QStringLiteral("IPI DEVOL"));
  EXPECT_EQ(campo(p, QStringLiteral("QrlFrete")), QStringLiteral("9 - Sem frete"));
  EXPECT_EQ(campo(p, QStringLiteral("RLLabel74")), QStringLiteral("SÉRIE: 1"));
  EXPECT_EQ(campo(p, QStringLiteral("QrlbEndereco")), QStringLiteral("RUA DAS FLORES, 100 - CENTRO,"));
  EXPECT_EQ(campo(p, QStringLiteral("QrlbBairro")), QStringLiteral("SAO PAULO-SP 01001000"));
  EXPECT_EQ(campo(p, QStringLiteral("QrlbTelefone")), QStringLiteral("Tel (11)3333-4444 loja@exemplo.com.br"));
  EXPECT_TRUE(campo(p, QStringLiteral("QrlReceboProduto")).startsWith(QStringLiteral("RECEBEMOS DE ")));
  EXPECT_EQ(campo(p, QStringLiteral("QrlvProd")), QStringLiteral("20,00"));
  EXPECT_TRUE(campo(p, QStringLiteral("rlInfo")).contains(QStringLiteral(" VALOR TOTAL: 20,00")));
  EXPECT_EQ(campo(p, QStringLiteral("QrlChave")).size(), 44);
  EXPECT_EQ(campo(p, QStringLiteral("QRLabelPROTOCOLO")), QStringLiteral("135230000012345 07/06/2023 10:20:30"));
  EXPECT_TRUE(mostrado(p, QStringLiteral("RLBarcode1")));
  EXPECT_FALSE(mostrado(p, QStringLiteral("rlblPrevisualizao")));
  EXPECT_FALSE(mostrado(p, QStringLiteral("QrlContingencia")));
  EXPECT_EQ(campo(p, QStringLiteral("RLLabel58")), QStringLiteral("CST"));
  (void)chave;
}

TEST(ImprimirDanfeDoXML, PreviewHomologationAndContingencyMarks) {
  {
    Execucao e;
    auto n = notas::autorizada(1);
    const QString semProtocolo = trocar(notas::nfeProc(*n), QStringLiteral("<nfeProc"), QStringLiteral("<x"));
    // The pre-view prints the bare NFe just built.
    const qsizetype ini = semProtocolo.indexOf(QStringLiteral("<NFe")), fim = semProtocolo.indexOf(QStringLiteral("</NFe>")) + 6;
    // fim stands past the six characters of the closing tag, so the cut keeps the whole NFe
    // element and drops the protocol. The second argument asks for the pre-view, which has to work
    // without one.
    const ImpressaoDanfe r = e.imprimir(semProtocolo.mid(ini, fim - ini), true);
    ASSERT_EQ(r.paginas.size(), 1u);
    EXPECT_EQ(campo(r.paginas[0], QStringLiteral("rlblPrevisualizao")), QStringLiteral("Pré visualização do DANFE documento sem valor fiscal"));
    EXPECT_EQ(campo(r.paginas[0], QStringLiteral("QrlChave")), QString());
    EXPECT_TRUE(QFile::exists(QDir(e.pastaCliente()).filePath(QStringLiteral("0000123-1-1.pdf"))));
  }
  {
    // A homologation note: its mark in its own strip, clear of the title, the key and its bar code; the
    // pre-view text is not printed. The PDF's text has the mark on a line of its own.
    Execucao e;
    const ImpressaoDanfe r = e.imprimir(nota(1, [](TNFe& n) { n.Ide.tpAmb = TpcnTipoAmbiente::taHomologacao; }));
    const relatorio::Pagina& p = r.paginas.at(0);
    EXPECT_FALSE(mostrado(p, QStringLiteral("rlblPrevisualizao")));
    ASSERT_TRUE(mostrado(p, QStringLiteral("rlblHomologacao")));
    const QString marca = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    EXPECT_EQ(campo(p, QStringLiteral("rlblHomologacao")), marca);
    const QRectF ret = p.elemento(QStringLiteral("rlblHomologacao"))->ret;
    // An element missing from the page is skipped, so a name changed in the layout has to be
    // changed here too.
    for (const char* outro : {"RLLabel67", "RLLabel68", "RLBarcode1", "QrlChave", "QRLBLNFE", "RLLabel3", "RLLabel63", "RLI_logo"})
      if (const relatorio::Colocado* o = p.elemento(QString::fromLatin1(outro)))
        EXPECT_FALSE(ret.intersects(o->ret)) << outro;
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QDir(e.pastaCliente()).filePath(QStringLiteral("0000123-1-1.pdf")),
                                              QStringLiteral("-")});
    // The tool must be installed: if pdftotext cannot start, waitForFinished returns false and the
    // test fails rather than skips.
    ASSERT_TRUE(texto.waitForFinished(120000));
    const QStringList linhas = QString::fromUtf8(texto.readAllStandardOutput()).split(QLatin1Char('\n'));
    EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(), [&marca](const QString& l) { return l.trimmed() == marca; }))
        << linhas.join(QLatin1Char('\n')).toStdString();
    // With -layout, texts at the same height come out on one line, so a line shared with the title
    // or the key would mean that the mark had run into their strip.
    for (const QString& l : linhas.filter(QStringLiteral("HOMOLOGACAO")))
      EXPECT_FALSE(l.contains(QStringLiteral("DANFE")) || l.contains(QStringLiteral("CHAVE"))) << l.toStdString();
    EXPECT_TRUE(linhas.filter(QStringLiteral("visualização")).isEmpty());
  }
  {
    Execucao e;
    e.config.modoEmissao = 4;
    const ImpressaoDanfe r = e.imprimir(nota(1));
    const relatorio::Pagina& p = r.paginas.at(0);
    // The printed digits may be grouped with spaces, which are dropped before the 36 characters
    // are counted and compared with the bar code.
    const QString dados = QString(campo(p, QStringLiteral("QrlContingencia"))).remove(QLatin1Char(' '));
    EXPECT_EQ(dados.size(), 36) << dados.toStdString();
    ASSERT_TRUE(p.elemento(QStringLiteral("RLBarcode2")));
    EXPECT_EQ(p.elemento(QStringLiteral("RLBarcode2"))->modulos, relatorio::modulosBarras(dados));
    // Two empty module lists would also compare equal, so the comparison before this one proves
    // nothing without it.
    EXPECT_FALSE(p.elemento(QStringLiteral("RLBarcode2"))->modulos.empty());
    EXPECT_TRUE(mostrado(p, QStringLiteral("RLLabel38")));
  }
}

TEST(ImprimirDanfeDoXML, SevenInstalmentsSixSlotsAndTheSeventhInTheAdditionalData) {
  Execucao e;
  const QString xml = nota(1, [](TNFe& n) {
    for (int i = 1; i <= 7; ++i) {
      TDupCollectionItem* d = n.Cobr.Dup.New();
      d->nDup = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
      // The month is 6 + i % 6: instalments 1 to 5 fall in July to November, the sixth in June and
      // the seventh in July again, which gives the 10/07/2023 expected in the additional data.
      d->dVenc = QDateTime(QDate(2023, 6 + i % 6, 10), QTime());
      d->vDup = Currency::fromInt(1);
    }
  });
  const relatorio::Pagina p = e.imprimir(xml).paginas.at(0);
  // The last slot holds 006, so the slots fill in the note's own order and the seventh instalment
  // is the first one left over.
  EXPECT_EQ(campo(p, QStringLiteral("QRLN_Fatura6")), QStringLiteral("006"));
  // Instalment values keep the decimal point of the XML, unlike the totals, which print with a
  // comma.
  EXPECT_EQ(campo(p, QStringLiteral("QRLValor_1")), QStringLiteral("1.00"));
  EXPECT_EQ(campo(p, QStringLiteral("QRLVenc_1")), QStringLiteral("10/07/2023"));
  EXPECT_TRUE(campo(p, QStringLiteral("RLMemo2")).contains(QStringLiteral("DEMAIS DUPLICATAS: 007 10/07/2023 1.00")))
      << campo(p, QStringLiteral("RLMemo2")).toStdString();
}

struct Caso310 {
  const char* campo;
  QString esperado;
};

TEST(ImprimirDanfeDoXML, Layout310PrintsByItsOlderRules) {
  Execucao e;
  const QString xml = nota(20, [](TNFe& n) {
    n.infNFe.Versao = 3.10;
    n.Total.ICMSTot.vIPIDevol = Currency::fromInt(5);
    n.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
  });
  // Makes sure the version set on the note really reached the XML; otherwise the checks below
  // would be judging another layout.
  ASSERT_EQ(versaoDoXml(xml), QStringLiteral("3.10"));
  const ImpressaoDanfe r = e.imprimir(xml);
  EXPECT_EQ(QDir(e.pastaCliente()).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("0000123-1-2.pdf"), QStringLiteral("0000123-2-2.pdf")}));
  const relatorio::Pagina& p = r.paginas.at(0);
  // Compared with the 4.00 test, the same freight mode prints 3 instead of 9, and the returned IPI
  // of 5 is not added, so the box stays at 0,00 under its plain label. The net weight keeps the
  // point of the XML.
  const Caso310 casos[] = {
      {"QrlFrete", QStringLiteral("3 - Sem frete")},
      {"RLLabel33", QStringLiteral("VALOR  DO  IPI")},
      {"QrlIPI", QStringLiteral("0,00")},
      {"RLLabel65", QStringLiteral("SÉRIE: 1")},
      {"QrlbEndereco", QStringLiteral("RUA DAS FLORES , 100 , 01001000 , ")},
      {"QrlbBairro", QStringLiteral("CENTRO , SAO PAULO, SP")},
      {"QrlPesoLiquido", QStringLiteral("0.00")},
      {"QrlNumeroPedido", QString()},
      {"QrlbTelefone", QStringLiteral("Tel (11)3333-4444, loja@exemplo.com.br")},
  };
  for (const Caso310& c : casos) EXPECT_EQ(campo(p, QString::fromLatin1(c.campo)), c.esperado) << c.campo;
  // A 3.10 print keeps no PDF path for the note.
  EXPECT_TRUE(r.caminhoPDFNota.isEmpty());
}

TEST(ImprimirDanfeDoXML, Layout310IssuerBlockOnlyForTheConfiguredCnpj) {
  const QString xml = nota(1, [](TNFe& n) { n.infNFe.Versao = 3.10; });
  // The CNPJ of the table is compared without its punctuation: 11.222.333/0001-81 equals the
  // configured 11222333000181 and the block is printed, while 99999999000199 leaves it empty.
  for (const auto& [cnpj, vazio] : {std::pair{QStringLiteral("11.222.333/0001-81"), false}, std::pair{QStringLiteral("99999999000199"), true}}) {
    Execucao e;
    e.config.empresa = QStringLiteral("loja");
    e.config.cnpjEmitente = QStringLiteral("11222333000181");
    // The company is set as "loja" and the key here is "LOJA", so the look-up must not depend on
    // case.
    e.config.blocoEmitentePorEmpresa.insert(QStringLiteral("LOJA"), cnpj);
    const relatorio::Pagina p = e.imprimir(xml).paginas.at(0);
    EXPECT_EQ(campo(p, QStringLiteral("QrlbEMpresa")).isEmpty(), vazio) << cnpj.toStdString();
  }
}

// Blank lines before the declaration, as other programs save the file, are no part of the note.
TEST(ImprimirDanfeDoXML, BlankLinesBeforeTheDeclarationArePrinted) {
  QString xml = nota(16);
  // XML allows the declaration at the very start of a document only, so blank lines before it
  // would stop a strict parser. It is added where missing, to be sure that the case is really met.
  if (!xml.startsWith(QStringLiteral("<?xml"))) xml.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  Execucao e;
  // Two pages for 16 items show that the note was read whole.
  EXPECT_EQ(e.imprimir(QStringLiteral("\r\n  \n") + xml).paginas.size(), 2u);
}

TEST(ImprimirDanfeDoXML, NoteThatCannotBePrintedLeavesNoFile) {
  const QString boa = nota(16);
  // Pairs a file with a piece of the message it must give. The transp and protNFe cases rename
  // both the opening and the closing tag, which keeps the XML well formed, so the refusal comes
  // from the missing group and not from the parser.
  const struct {
    QString xml, mensagem;
  } casos[] = {
      {QStringLiteral("<nfeProc><NFe>"), QStringLiteral("XML mal formado: linha 1: ")},
      {QStringLiteral("\n\n<nfeProc><NFe>"), QStringLiteral("XML mal formado: linha 3: ")},  // lines of the file as it is
      {QStringLiteral("\n<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
                      "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">") +
           QString(boa).remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*>"))) + QStringLiteral("</nfeDadosMsg></soap12:Body></soap12:Envelope>"),
       QStringLiteral("é uma mensagem SOAP (Envelope)")},
      {trocar(boa, QStringLiteral("<transp>"), QStringLiteral("<transpX>")).replace(QStringLiteral("</transp>"), QStringLiteral("</transpX>")),
       QStringLiteral("da nota 123: falta o grupo transp.")},
      {trocar(boa, QStringLiteral("<protNFe"), QStringLiteral("<protX")).replace(QStringLiteral("</protNFe>"), QStringLiteral("</protX>")),
       QStringLiteral("protNFe/infProt")},
      {trocar(boa, QStringLiteral("<modFrete>"), QStringLiteral("<modFrete>X")), QStringLiteral("modFrete")},
  };
  for (const auto& c : casos) {
    Execucao e;
    try {
      e.imprimir(c.xml);
      ADD_FAILURE() << "printed: " << c.mensagem.toStdString();
    } catch (const std::runtime_error& erro) {
      EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(c.mensagem)) << erro.what();
    }
    // Not even the customer's folder may exist: the note has to be refused before anything is
    // created for it.
    EXPECT_FALSE(QFileInfo::exists(e.pastaCliente())) << c.mensagem.toStdString();
    EXPECT_EQ(e.previas, 0);
  }
}

TEST(ImprimirDanfeDoXML, LogoThatIsNoImageIsSaidOnceAndThePagesGoWithout) {
  ui::testing::ScriptedMessageService mensagens;
  Execucao e;
  e.config.logoMarca = QByteArray("nada de imagem");
  // One message is scripted for a print of two pages, so the logo has to be judged once per print
  // and not once per page. verify() at the end checks that it was shown.
  mensagens.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("O logotipo configurado não é uma imagem JPEG nem bitmap; o DANFE sai sem logotipo."))
      .icon(ui::Icon::Error);
  const ImpressaoDanfe r = e.imprimir(nota(16));
  EXPECT_EQ(r.paginas.size(), 2u);
  for (const relatorio::Pagina& p : r.paginas)
    if (const relatorio::Colocado* logo = p.elemento(QStringLiteral("RLI_logo"))) EXPECT_TRUE(logo->imagem.isNull());
  mensagens.verify();
}

TEST(ImprimirDanfeDoXML, LogoFileShapeAndTheOneItemGridOnEveryPage) {
  Execucao e;
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  // The logo is found by this file name in the run's folder, since logoMarca is not set here.
  ASSERT_TRUE(logo.save(QDir(e.pasta.path()).filePath(QStringLiteral("Logo_Cupom.JPG")), "JPG"));
  e.config.logoFormato = QStringLiteral("R");
  e.config.especificacao = true;
  const ImpressaoDanfe r = e.imprimir(nota(16));
  ASSERT_EQ(r.paginas.size(), 2u);
  for (const relatorio::Pagina& p : r.paginas) {
    const relatorio::Colocado* l = p.elemento(QStringLiteral("RLI_logo"));
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->imagem.isNull());
    // The picture is twice as wide as it is high, yet its box is 105 by 98: with format R the size
    // does not follow the picture's own shape.
    EXPECT_EQ(l->ret.size(), QSizeF(105, 98));
    // With especificacao set, the column grid has to be hidden on both pages, not just on the
    // first.
    EXPECT_FALSE(mostrado(p, QStringLiteral("RLDraw55")));
  }
  PedidoDanfe semLogo;
  semLogo.textoXML = nota(1);
  semLogo.imprimirLogo = false;
  // Built directly on the same configuration, because imprimirLogo belongs to the request. The
  // logo file is still in the folder, so the empty image comes from that flag. Clearing mostrar
  // leaves the print without its preview callback.
  ImpressaoDanfe sem(e.config);
  sem.mostrar = {};
  sem.imprimir(semLogo);
  EXPECT_TRUE(sem.paginas.at(0).elemento(QStringLiteral("RLI_logo"))->imagem.isNull());
}

TEST(ImprimirDanfeDoXML, Converters) {
  EXPECT_EQ(DataXMLParaTexto(QStringLiteral("2023-06-07T10:20:30-03:00")), QStringLiteral("07/06/2023"));
  EXPECT_EQ(DataXMLParaTexto(QString()), QString());
  const struct {
    const char* xml;
    int casas;
    const char* texto;
  } casos[] = {{"1234.5", 2, "1.234,50"}, {"", 2, "0,00"}, {"abc", 2, "0,00"}, {"2.1235", 3, "2,124"},
               {"7", 0, "7"},          {"0.5", 1, "0,5"},  {"1.5", 11, "1,50"}};
  // Text that is empty or not a number counts as zero. 2.1235 at three places rounds up to 2,124,
  // no places drops the comma, and 11 places falls back to two, so 1.5 gives 1,50.
  for (const auto& c : casos)
    EXPECT_EQ(FormatarNumeroXML(QString::fromLatin1(c.xml), c.casas), QString::fromUtf8(c.texto)) << c.xml << " " << c.casas;
  // Each 0 of the mask takes the next digit and the other characters are copied: 65 goes between
  // the brackets, then 3333 and 4444 around the dash.
  EXPECT_EQ(MascararDigitos(QStringLiteral("6533334444"), QStringLiteral("(00)0000-0000")), QStringLiteral("(65)3333-4444"));
  EXPECT_EQ(MascararDigitos(QStringLiteral("33334444"), QStringLiteral("0000-0000")), QStringLiteral("3333-4444"));
}

}  // namespace
