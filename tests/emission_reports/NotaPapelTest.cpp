// The paper note on its continuous form: twenty product rows a page with services skipped, the header
// on every page, the last-page blocks only on the last, the customer keys' tax column and boxes, the
// marks, stub and duplicates, the discount box, the design texts, and the boxes that grow.
#include "emission/reports/NotaPapel.h"

#include <gtest/gtest.h>

namespace {

// Builds small paper notes, splits them into pages and checks what ends up in the named boxes of
// each page. A note starts in nota(), is adjusted by the test, becomes page data in
// paginasNotaPapel, and is laid out by preparada() so that caixa() can read single boxes.
// ImprimeNotaVinteItens, which drives the same work through a preview callback, is called where
// the number or order of previews matters. The tests share no state, so a change to one note
// cannot reach another test.
ItemNotaPapel produto(int n, const char* cfop = "5102") {
  ItemNotaPapel i;
  i.codigo = QString::number(n);
  i.descricao = QStringLiteral("PRODUTO %1").arg(n);
  i.unidade = QStringLiteral("UN");
  i.cfop = QString::fromLatin1(cfop);
  i.cst = QStringLiteral("000");
  i.quantidade = 2;
  i.precoUnitario = 5.5;
  i.precoTotal = Currency::fromInt(11);
  i.aliquotaICMS = 18;
  return i;
}

// The produto flag set to false marks the item as a service. Code 900 lies beyond the highest
// product number used here (181), and the description is unique, so a page can be searched for it.
ItemNotaPapel servico() {
  ItemNotaPapel i = produto(900, "5933");
  i.produto = false;
  i.descricao = QStringLiteral("INSTALACAO");
  return i;
}

// Items carry codes 1 to n, so the code in a row tells which item landed there. The totals are
// fixed texts that do not follow the items: twenty rows of 11 still give a subtotal of 100,00.
// nota(0) returns a note with no items.
EntradaNotaPapel nota(int produtos) {
  EntradaNotaPapel e;
  for (int n = 1; n <= produtos; ++n) e.itens.push_back(produto(n));
  e.numeroDaNota = QStringLiteral("000123");
  e.codigo = QStringLiteral("45");
  e.nome = QStringLiteral("MARIA DA SILVA");
  e.logradouro = QStringLiteral("RUA B");
  e.numero = QStringLiteral("5");
  e.cpf = QStringLiteral("12345678909");
  e.ie = QStringLiteral("ISENTA");
  e.cnpjEmitente = QStringLiteral("11222333000181");
  e.emissao = QDate(2026, 12, 17);
  e.saida = QDate(2026, 12, 18);
  e.gerarFinanceiro = true;
  e.natureza = QStringLiteral("VENDA");
  e.subTotal = QStringLiteral("100,00");
  e.total = QStringLiteral("110,00");
  e.desconto = QStringLiteral("0,00");
  e.baseICMS = QStringLiteral("100,00");
  e.valorICMS = QStringLiteral("18,00");
  e.totalNF = Currency::fromInt(1000);
  return e;
}

// One PaginaNotaPapel must lay out as exactly one sheet. The size check is an EXPECT because
// ASSERT macros cannot be used in a function that returns a value; the fallback then avoids
// calling front() on an empty vector.
relatorio::Pagina preparada(const PaginaNotaPapel& p) {
  relatorio::Relatorio r = relatorioNotaPapel(p);
  std::vector<relatorio::Pagina> paginas = r.preparar();
  EXPECT_EQ(paginas.size(), 1u);
  return paginas.empty() ? relatorio::Pagina() : paginas.front();
}

// Separates a box that is not on the page, "<oculta>", from one that is there with empty text.
// Tests rely on that difference, so comparing with QString() also proves the box exists.
QString caixa(const relatorio::Pagina& p, const QString& nome) {
  const relatorio::Colocado* c = p.elemento(nome);
  return c ? c->texto() : QStringLiteral("<oculta>");
}

TEST(ImprimeNotaVinteItens, TwentyItemsAPageTotalsOnlyOnTheLastAndServicesSkipped) {
  struct Caso {
    int produtos;
    bool servicoNoMeio;
    size_t paginas;
    int linhasNaUltima;
  };
  // Pages are the products divided by twenty, rounded up: 181 gives nine full pages and a tenth
  // with one row. The cases with a service expect the count of products alone, so 20 products plus
  // a service still fit one page.
  for (const Caso c : {Caso{20, false, 1, 20}, Caso{21, false, 2, 1}, Caso{20, true, 1, 20}, Caso{41, true, 3, 1},
                       Caso{181, false, 10, 1}}) {
    EntradaNotaPapel e = nota(c.produtos);
    // The service goes between products 5 and 6. If it took up a row, every later product would
    // move down and the code check on the last row would fail.
    if (c.servicoNoMeio) e.itens.insert(e.itens.begin() + 5, servico());
    const std::vector<PaginaNotaPapel> paginas = paginasNotaPapel(e);
    ASSERT_EQ(paginas.size(), c.paginas) << c.produtos;
    for (size_t n = 0; n < paginas.size(); ++n) {
      const relatorio::Pagina p = preparada(paginas[n]);
      const bool ultima = n + 1 == paginas.size();
      EXPECT_EQ(caixa(p, QStringLiteral("QRLN_nota")), QStringLiteral("000123"));
      EXPECT_EQ(caixa(p, QStringLiteral("QrlDestRemt")), QStringLiteral("MARIA DA SILVA"));
      // The two total boxes behave differently before the last page: one says that the note
      // continues, the other shows a zero amount.
      EXPECT_EQ(caixa(p, QStringLiteral("QRLTotal")), ultima ? QStringLiteral("100,00") : QStringLiteral("Continua..."));
      EXPECT_EQ(caixa(p, QStringLiteral("QRLTotalNota")), ultima ? QStringLiteral("110,00") : QStringLiteral("0,00"));
      // nota() sets no chave, and the title of the tax column is then blank on the last page while
      // earlier pages still show it.
      EXPECT_EQ(caixa(p, QStringLiteral("RLLabel11")), ultima ? QString() : QStringLiteral("CFOP CST"));
      const int linhas = ultima ? c.linhasNaUltima : 20;
      // The last filled row proves both numbering and order. With 41 products the third page has n
      // = 2 and one row, so row 1 must hold 20 * 2 + 1 = 41.
      EXPECT_EQ(caixa(p, QStringLiteral("QRLCdProd_%1").arg(linhas)), QString::number(20 * static_cast<int>(n) + linhas));
      // The first unused row must be present but blank. A full page is left out because it has no
      // row 21 to look at.
      if (linhas < 20) EXPECT_EQ(caixa(p, QStringLiteral("QRLCdProd_%1").arg(linhas + 1)), QString());
      EXPECT_FALSE(p.texto().contains(QStringLiteral("INSTALACAO")));
    }
  }
  // A note with services only yields no pages and no error, whereas a note without any items
  // raises, as BadInputRaisesBeforeAnyPage checks.
  EXPECT_TRUE(paginasNotaPapel([] {
                EntradaNotaPapel e = nota(0);
                e.itens.push_back(servico());
                return e;
              }())
                  .empty());
}

TEST(ImprimeNotaVinteItens, OneRowFormattedAndEveryPagePreviewed) {
  EntradaNotaPapel e = nota(21);
  // Three decimals apply to the quantity, 2 becoming "2,000", and leave the unit price at two.
  e.casasQtd = 3;
  const relatorio::Pagina p = preparada(paginasNotaPapel(e).front());
  EXPECT_EQ(caixa(p, QStringLiteral("QRLnmProd_1")), QStringLiteral("PRODUTO 1"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLdsTrib_1")), QStringLiteral("000"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLdsUnd_1")), QStringLiteral("UN"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLnrQtd_1")), QStringLiteral("2,000"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLvlValUnt_1")), QStringLiteral("5,50"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLvlValor_1")), QStringLiteral("11,00"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLIcms_1")), QStringLiteral("18,00%"));
  EXPECT_EQ(caixa(p, QStringLiteral("QrlEmissao")), QStringLiteral("17/12/2026"));
  EXPECT_EQ(caixa(p, QStringLiteral("QrlDtSaida")), QString());  // "Data e Hr da Saída" unticked
  EXPECT_EQ(caixa(p, QStringLiteral("QrlEndereco")), QStringLiteral("RUA B 5"));
  QStringList legendas;
  // Each page of the note arrives in its own callback call, as a list of one, so 21 products mean
  // two calls rather than one call with two pages.
  ImprimeNotaVinteItens(e, [&](const std::vector<relatorio::Pagina>& paginas, const QString& legenda) {
    EXPECT_EQ(paginas.size(), 1u);
    legendas << legenda;
  });
  // The list constructor repeats the caption twice, so this checks the number of previews and
  // their captions together.
  EXPECT_EQ(legendas, QStringList(2, QStringLiteral("Nota Fiscal")));
}

TEST(ImprimeNotaVinteItens, MarksRegistrationStubAndDuplicates) {
  struct Caso {
    const char* cfop;
    QString xs, xe;
  };
  // The CFOP decides which box gets the mark: the codes starting with 1 and 3 mark QrlXe, the one
  // starting with 5 marks QrlXs, and the other box stays blank.
  for (const Caso& c : {Caso{"1102", QString(), QStringLiteral("XX")}, Caso{"5102", QStringLiteral("XX"), QString()},
                        Caso{"3101", QString(), QStringLiteral("XX")}}) {
    EntradaNotaPapel e = nota(1);
    e.itens.front().cfop = QString::fromLatin1(c.cfop);
    const relatorio::Pagina p = preparada(paginasNotaPapel(e).front());
    EXPECT_EQ(caixa(p, QStringLiteral("QrlXs")), c.xs) << c.cfop;
    EXPECT_EQ(caixa(p, QStringLiteral("QrlXe")), c.xe) << c.cfop;
  }
  EntradaNotaPapel e = nota(1);
  // The CPF from nota() is still set, so the QrlCGC check below also shows that the CNPJ wins when
  // both are present.
  e.cnpj = QStringLiteral("11444777000161");
  // An empty registration prints as ISENTO. nota() fills in ISENTA, so the expected text cannot be
  // a leftover of the old value.
  e.ie.clear();
  // With gerarFinanceiro off, the number on the stub is expected with an asterisk in front.
  e.gerarFinanceiro = false;
  e.comDataSaida = true;
  // Each duplicate identifies itself: number i is due on day i of January and is worth 10 * i. The
  // ninth is one more than the boxes hold, so its date and its 90,00 must appear nowhere, and
  // printing must not fail because of it.
  for (int i = 1; i <= 9; ++i) e.duplicatas.push_back({QStringLiteral("00%1").arg(i), QDate(2027, 1, i), 10.0 * i});
  const relatorio::Pagina p = preparada(paginasNotaPapel(e).front());
  EXPECT_EQ(caixa(p, QStringLiteral("QrlCGC")), QStringLiteral("11444777000161"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLInscricao")), QStringLiteral("ISENTO"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLN_nota1")), QStringLiteral("*000123"));
  EXPECT_EQ(caixa(p, QStringLiteral("QrlDtSaida")), QStringLiteral("18/12/2026"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLN_Fatura1")), QStringLiteral("001"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLVenc_6")), QStringLiteral("06/01/2027"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLValor_7")), QStringLiteral("70,00"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLVenc_8")), QStringLiteral("08/01/2027"));  // above the header
  EXPECT_FALSE(p.texto().contains(QStringLiteral("09/01/2027")));
  EXPECT_FALSE(p.texto().contains(QStringLiteral("90,00")));
}

TEST(ImprimeNotaVinteItens, CustomerKeysChangeTheTaxColumnAndTheirBoxes) {
  struct Caso {
    EntradaNotaPapel::Chave chave;
    QString tributo, cfop, titulo, iss;
  };
  // Key A puts the issuer's CNPJ in the QrlCFOP box and fills the ISS base; key B puts the CFOP
  // there and has no ISS base box. Both prefix the CST with the CFOP in the rows. Without a key
  // the row shows the CST alone, the title is blank and the other two boxes are absent.
  for (const Caso& c : {Caso{EntradaNotaPapel::Chave::A, QStringLiteral("5102 000"), QStringLiteral("11222333000181"),
                             QStringLiteral("CFOP CST"), QStringLiteral("15,00")},
                        Caso{EntradaNotaPapel::Chave::B, QStringLiteral("5102 000"), QStringLiteral("5102"), QStringLiteral("CFOP CST"),
                             QStringLiteral("<oculta>")},
                        Caso{EntradaNotaPapel::Chave::Nenhuma, QStringLiteral("000"), QStringLiteral("<oculta>"), QString(),
                             QStringLiteral("<oculta>")}}) {
    EntradaNotaPapel e = nota(2);
    e.chave = c.chave;
    e.itens.insert(e.itens.begin(), servico());  // key B's CFOP is the first product's
    // The service at the front gets a different CFOP, so taking the code from the first item of
    // any kind would show 6933 instead of 5102.
    e.itens.front().cfop = QStringLiteral("6933");
    const relatorio::Pagina p = preparada(paginasNotaPapel(e).front());
    EXPECT_EQ(caixa(p, QStringLiteral("QRLdsTrib_1")), c.tributo);
    EXPECT_EQ(caixa(p, QStringLiteral("QrlCFOP")), c.cfop);
    EXPECT_EQ(caixa(p, QStringLiteral("RLLabel11")), c.titulo);
    EXPECT_EQ(caixa(p, QStringLiteral("QrlBaseCalcISS")), c.iss);
  }
}

TEST(ImprimeNotaVinteItens, LastPageBlocks) {
  struct Caso {
    QString desconto, total, subTotal, texto;
  };
  // In the first case the amount is the total less the subtotal, 110 - 100 = 10,00, and not the -1
  // in the discount. In the second the discount is itself printed as the percentage. A zero
  // discount gives a single space, not an empty text.
  for (const Caso& c : {Caso{QStringLiteral("-1"), QStringLiteral("110,00"), QStringLiteral("100,00"), QStringLiteral("Acréscimo de R$ 10,00")},
                        Caso{QStringLiteral("5,00"), QStringLiteral("95,00"), QStringLiteral("100,00"), QStringLiteral("Desconto de: 5,00%")},
                        Caso{QStringLiteral("0"), QStringLiteral("100,00"), QStringLiteral("100,00"), QStringLiteral(" ")}}) {
    EntradaNotaPapel e = nota(1);
    e.desconto = c.desconto, e.total = c.total, e.subTotal = c.subTotal;
    // Reads the page data directly, without laying it out, so the lone space is compared exactly
    // as it was produced.
    EXPECT_EQ(paginasNotaPapel(e).front().textos.value(QStringLiteral("QrlDesconto")), c.texto) << c.desconto.toStdString();
  }
  EntradaNotaPapel e = nota(1);
  // With a coupon number given, the note points to the coupon for its taxes, and the base of
  // 100,00 and ICMS of 18,00 from nota() print as 0,00.
  e.primeiroCupom = QStringLiteral("4567");
  e.comprasNet = true;
  e.fretePorConta = QStringLiteral("2");
  // The carrier is filled by position, so the order of these values must follow the order in which
  // the struct declares its fields.
  e.transportador = {QStringLiteral("TRANSPORTES RAPIDO"), QStringLiteral("ABC1234"), QStringLiteral("AM"), QStringLiteral("11444777000161"),
                     QStringLiteral("RUA C, 9"), QStringLiteral("MANAUS"), QStringLiteral("AM"), QStringLiteral("0412345")};
  // Both remarks share one box, joined by a line break.
  e.observacoes = {QStringLiteral("PRIMEIRA LINHA"), QStringLiteral("SEGUNDA LINHA")};
  e.especie = QStringLiteral("CAIXA");
  e.quantidadeVolumes = QStringLiteral("3");
  const relatorio::Pagina p = preparada(paginasNotaPapel(e).front());
  EXPECT_EQ(caixa(p, QStringLiteral("QrlLei1")), QStringLiteral("Impostos pagos no (s) cupom (s) fiscal (s) de nr. 4567"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLBaseCalc")), QStringLiteral("0,00"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLTotalIcms")), QStringLiteral("0,00"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLFrete")), QStringLiteral("2"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLRazaoTransp")), QStringLiteral("TRANSPORTES RAPIDO"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLUfTransp")), QStringLiteral("AM"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLIeTransp")), QStringLiteral("0412345"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLEspecie")), QStringLiteral("CAIXA"));
  EXPECT_EQ(caixa(p, QStringLiteral("QRLQuantidade")), QStringLiteral("3"));
  EXPECT_EQ(caixa(p, QStringLiteral("qRLoBS1")), QStringLiteral("PRIMEIRA LINHA\nSEGUNDA LINHA"));
}

TEST(ImprimeNotaVinteItens, BadInputRaisesBeforeAnyPage) {
  struct Caso {
    const char* cfop;
    QString desconto;
  };
  for (const Caso& c : {Caso{"X102", QStringLiteral("0")}, Caso{"", QStringLiteral("0")}, Caso{"5102", QStringLiteral("dez")}}) {
    // Two pages are needed for the zero count to mean something. The discount belongs to the last
    // page, so printing page by page would already have previewed the first before "dez" was read;
    // no preview at all means every page is built first.
    EntradaNotaPapel e = nota(21);
    e.itens.front().cfop = QString::fromLatin1(c.cfop);
    e.desconto = c.desconto;
    int previas = 0;
    EXPECT_THROW(ImprimeNotaVinteItens(e, [&](const auto&, const QString&) { ++previas; }), std::runtime_error) << c.cfop;
    EXPECT_EQ(previas, 0);
  }
  EXPECT_THROW(paginasNotaPapel(nota(0)), std::runtime_error);
}

TEST(ImprimeNotaVinteItens, DesignTextsAndBoxesThatGrow) {
  // Page data without texts leaves the boxes with the content of the design, which is why QRLTotal
  // reads "Continua..." until a last page replaces it. QrlCFOP is the exception and stays hidden.
  const relatorio::Pagina vazia = preparada(PaginaNotaPapel());
  for (const char* n : {"QRLN_nota", "QrlXs", "QrlXe", "QRLTotal", "QRLBaseCalc", "QRLN_nota1", "RLLabel1"})
    EXPECT_FALSE(caixa(vazia, QString::fromLatin1(n)).isEmpty()) << n;
  EXPECT_EQ(caixa(vazia, QStringLiteral("QRLTotal")), QStringLiteral("Continua..."));
  EXPECT_EQ(caixa(vazia, QStringLiteral("QrlXs")), QStringLiteral("XX"));
  EXPECT_EQ(caixa(vazia, QStringLiteral("QrlCFOP")), QStringLiteral("<oculta>"));
  // The form is 216 mm wide, compared in pixels with one pixel allowed for rounding.
  EXPECT_NEAR(vazia.tamanho.width(), 216 * relatorio::kPixelsPorMm, 1);
  PaginaNotaPapel p;
  p.textos[QStringLiteral("QrlDestRemt")] = QStringLiteral("COMERCIO DE MATERIAIS DE CONSTRUCAO E FERRAGENS DO NORTE LTDA");
  p.textos[QStringLiteral("QRLTotal")] = QStringLiteral("123.456.789,00");
  const relatorio::Pagina longa = preparada(p);
  // These pointers refer to elements inside longa and vazia, so both pages are kept in named
  // variables that outlive them.
  const relatorio::Colocado* nome = longa.elemento(QStringLiteral("QrlDestRemt"));
  const relatorio::Colocado* total = longa.elemento(QStringLiteral("QRLTotal"));
  const relatorio::Colocado* totalVazio = vazia.elemento(QStringLiteral("QRLTotal"));
  // Stops the test here if a box is missing, because the lines below dereference all three
  // pointers.
  ASSERT_TRUE(nome && total && totalVazio);
  EXPECT_EQ(nome->linhas.size(), 1);  // grows to the right, never onto a second line
  EXPECT_GT(nome->ret.width(), 91);
  // The left edge must match that of the unfilled form, so the extra width goes only to the right.
  EXPECT_NEAR(nome->ret.left(), vazia.elemento(QStringLiteral("QrlDestRemt"))->ret.left(), 0.01);
  EXPECT_NEAR(total->ret.right(), totalVazio->ret.right(), 0.01);  // a right-aligned box keeps its right edge
}

}  // namespace
