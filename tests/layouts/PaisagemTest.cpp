// The landscape DANFE's prepared pages: the side stub on page 1 only, the header over the
// whole width after it, the GTIN and ICMS-ST columns, the service CST and every instalment.
#include "layouts/ApoioPaginas.h"
#include "layouts/FxNFeDANFeRL.h"
#include "layouts/NotasDeTeste.h"


#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using paginas::temBanda;
using paginas::texto;

std::vector<relatorio::Pagina> preparar(TFxNFeDANFeRL& d, const TNFe& n) { return d.PrepararPaginas({&n}); }

// Returns the same printer, so a further option can be set in the same statement. It has to run
// before the pages are prepared, because the layout is chosen then.
TFxNFeDANFeRL& paisagem(TFxNFeDANFeRL& d) {
  d.SetTipoDANFE(TpcnTipoImpressao::tiPaisagem);
  return d;
}

// The horizontal extent of a band's elements on a page.
std::pair<double, double> extensao(const relatorio::Pagina& p, const QString& banda) {
  // The starting values lie beyond the two sides of a page, so the first element replaces both. A
  // band with no elements comes back as {1e9, 0}, which can satisfy a check on one edge alone;
  // checking both edges of a band also shows that it is there.
  double esquerda = 1e9, direita = 0;
  for (const relatorio::Colocado* c : p.daBanda(banda)) {
    esquerda = std::min(esquerda, c->ret.left());
    direita = std::max(direita, c->ret.right());
  }
  return {esquerda, direita};
}

// Eighty items are enough to need a second page, which is what shows the difference between the
// first page and the ones after it.
TEST(Paisagem, canhotoAoLadoSoNaPrimeiraPaginaECabecalhoLargoDepois) {
  auto n = notas::autorizada(80);
  TFxNFeDANFeRL d;
  const auto p = preparar(paisagem(d), *n);
  ASSERT_GE(p.size(), 2u);
  EXPECT_GT(p[0].tamanho.width(), p[0].tamanho.height());
  // Declared outside the page loop so that the count runs on across page breaks: the codes must go
  // from item 0 to item 79 in order, with none repeated or skipped where a page ends.
  int proximo = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    SCOPED_TRACE(i);
    const bool primeira = i == 0;
    EXPECT_EQ(texto(p[i], QStringLiteral("rllPageNumber")), QStringLiteral("fl. %1/%2").arg(i + 1).arg(p.size()));
    EXPECT_EQ(temBanda(p[i], QStringLiteral("pnlCanhoto")), primeira);
    EXPECT_FALSE(temBanda(p[i], QStringLiteral("rlbReciboHeader")));
    for (const char* b : {"rlbDestinatario", "rlbImposto", "rlbTransp", "rlbDadosAdicionais"})
      EXPECT_EQ(temBanda(p[i], QString::fromLatin1(b)), primeira) << b;
    // Checked for each element of each page: nothing may pass the right or the lower edge of the
    // sheet.
    for (const relatorio::Colocado& c : p[i].elementos) {
      EXPECT_LE(c.ret.right(), p[i].tamanho.width());
      EXPECT_LE(c.ret.bottom(), p[i].tamanho.height());
      if (c.nome != QLatin1String("txtCodigo")) continue;
      EXPECT_EQ(c.texto(), notas::codigoItem(proximo));
      ++proximo;
    }
  }
  // The order check inside the loop cannot see items missing from the end; this total does.
  EXPECT_EQ(proximo, 80);
  // The stub runs the page's height at the left; page 1's bands start right of it, page 2's at the margin.
  const auto canhoto = extensao(p[0], QStringLiteral("pnlCanhoto"));
  const auto emitente1 = extensao(p[0], QStringLiteral("rlbEmitente"));
  // On page 2 there is no stub, so the header has to reach at least 50 pixels further left than
  // the stub's right edge on page 1. The right edge is the same on both pages: only the left side
  // moves.
  const auto emitente2 = extensao(p[1], QStringLiteral("rlbEmitente"));
  // One pixel of tolerance lets the band's border lie on the stub's own.
  EXPECT_GE(emitente1.first, canhoto.second - 1);
  EXPECT_LT(emitente2.first, canhoto.second - 50);
  EXPECT_DOUBLE_EQ(emitente1.second, emitente2.second);
  for (const char* b : {"rlbCabecalhoItens", "rlbItens", "rlbDadosAdicionais"}) {
    const auto e = extensao(p[0], QString::fromLatin1(b));
    EXPECT_GE(e.first, canhoto.second - 1) << b;
    EXPECT_DOUBLE_EQ(e.second, emitente1.second) << b;
  }
  // The landscape sentence ends in AO LADO because the stub stands beside the note, and it is
  // turned 90 degrees to run along the stub.
  QString sentenca = QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");
  EXPECT_EQ(texto(p[0], QStringLiteral("rllRecebemosDe")), sentenca.arg(n->Emit.xNome));
  EXPECT_EQ(p[0].elemento(QStringLiteral("rllRecebemosDe"))->rotacao, 90);
}

// The option that puts the stub at the foot moves it to the right side in landscape. The bands
// then begin near the left margin, less than 40 pixels in, and end where the stub begins, and the
// stub itself reaches to within 40 pixels of the sheet's right edge.
TEST(Paisagem, canhotoNoRodapeVaiParaADireita) {
  auto n = notas::autorizada(3);
  TFxNFeDANFeRL d;
  paisagem(d).PosCanhoto = TPosRecibo::prRodape;
  const auto p = preparar(d, *n);
  ASSERT_EQ(p.size(), 1u);
  const auto canhoto = extensao(p[0], QStringLiteral("pnlCanhoto"));
  for (const char* b : {"rlbEmitente", "rlbItens", "rlbDadosAdicionais"}) {
    const auto e = extensao(p[0], QString::fromLatin1(b));
    EXPECT_LE(e.second, canhoto.first + 1) << b;
    EXPECT_LT(e.first, 40) << b;
  }
  EXPECT_GT(canhoto.second, p[0].tamanho.width() - 40);
}

TEST(Paisagem, camposQueDiferemDoRetrato) {
  auto n = notas::autorizada(2, 1234);
  n->Ide.serie = 1;
  // The two items differ on purpose: the first has a GTIN and ICMS-ST values, the second has a
  // service list code and so is printed as a service.
  TDetCollectionItem& produto = *n->Det.Items(0);
  produto.Prod.cEAN = QStringLiteral("7891234567895");
  produto.Imposto.ICMS.vBCST = Currency::fromInt(150);
  produto.Imposto.ICMS.vICMSST = Currency::fromInt(27);
  TDetCollectionItem& servico = *n->Det.Items(1);
  servico.Imposto.ISSQN.cListServ = QStringLiteral("14.01");
  TFxNFeDANFeRL d;
  paisagem(d).SetExibeEAN(true);
  const auto p = preparar(d, *n);
  ASSERT_EQ(p.size(), 1u);
  // The number 1234 is printed in nine digits grouped by three. The separator may be the system
  // locale's or the Brazilian dot, and both are accepted so that the test does not depend on the
  // machine.
  const QString numero = QStringLiteral("Nº 000") + QLocale::system().groupSeparator() + QStringLiteral("001") +
                         QLocale::system().groupSeparator() + QStringLiteral("234");
  const QString numeroPtBr = QStringLiteral("Nº 000.001.234");
  for (const char* campo : {"rllNumNF0", "rllNumNF1"}) {
    const QString t = texto(p[0], QString::fromLatin1(campo));
    EXPECT_TRUE(t == numeroPtBr || t == numero) << campo << ' ' << t.toStdString();
  }
  for (const char* campo : {"rllSERIE0", "rllSERIE1"}) EXPECT_EQ(texto(p[0], QString::fromLatin1(campo)), QStringLiteral("SÉRIE 1"));
  // contains on a list compares whole strings, so a caption must match entirely. The line break
  // inside BASE CALC\nICMS S.T. is part of the comparison: it shows that the caption is split at
  // that point.
  const QStringList cabecalho = paginas::textosDaBanda(p[0], QStringLiteral("rlbCabecalhoItens"));
  for (const char* legenda : {"EAN", "BASE CALC\nICMS S.T.", "VALOR\nICMS S.T."})
    EXPECT_TRUE(cabecalho.contains(QString::fromUtf8(legenda))) << legenda;
  // The match is for the whole text, so CNPJ must stand as a caption of its own and not inside a
  // longer one.
  EXPECT_TRUE(paginas::textosDaBanda(p[0], QStringLiteral("rlbEmitente")).contains(QStringLiteral("CNPJ")));
  EXPECT_EQ(texto(p[0], QStringLiteral("rllConsulta2")), d.EnderecoPortal + QStringLiteral(" ou no site da Sefaz autorizadora"));
  // In landscape the portal's address and the rest of the sentence share one line, so the third
  // line must not exist.
  EXPECT_EQ(p[0].elemento(QStringLiteral("rllConsulta3")), nullptr);
  EXPECT_TRUE(texto(p[0], QStringLiteral("rlmEndereco")).contains(n->Emit.EnderEmit.xBairro + QStringLiteral(" CEP:")));
  const QStringList imposto = paginas::textosDaBanda(p[0], QStringLiteral("rlbImposto"));
  for (const char* legenda : {"BASE CÁLC. ICMS SUBSTITUIÇÃO", "VALOR DO ICMS SUBSTITUIÇÃO", "OUTRAS DESPESAS ACESSÓRIAS"})
    EXPECT_TRUE(imposto.contains(QString::fromUtf8(legenda))) << legenda;
  // The same element name occurs once per item, so the elements are gathered in page order: index
  // 0 is the product and index 1 the service.
  std::vector<const relatorio::Colocado*> codigos, eans, bases, valores, csts;
  for (const relatorio::Colocado& c : p[0].elementos) {
    if (c.nome == QLatin1String("txtCodigo")) codigos.push_back(&c);
    if (c.nome == QLatin1String("txtEAN")) eans.push_back(&c);
    if (c.nome == QLatin1String("txtBaseICMSST")) bases.push_back(&c);
    if (c.nome == QLatin1String("txtValorICMSST")) valores.push_back(&c);
    if (c.nome == QLatin1String("txtCST")) csts.push_back(&c);
  }
  ASSERT_EQ(codigos.size(), 2u);
  ASSERT_EQ(eans.size(), 2u);
  EXPECT_EQ(codigos[0]->texto(), notas::codigoItem(0));
  EXPECT_EQ(eans[0]->texto(), QStringLiteral("7891234567895"));
  // The GTIN has a column of its own to the right of the code, not a second line under it.
  EXPECT_GT(eans[0]->ret.left(), codigos[0]->ret.right());
  EXPECT_EQ(bases[0]->texto(), QStringLiteral("150,00"));
  EXPECT_EQ(valores[0]->texto(), QStringLiteral("27,00"));
  ASSERT_EQ(csts.size(), 2u);
  // Two empty texts would also be equal, so the first check gives the second its meaning: the
  // service line prints the same CST as the product line.
  EXPECT_FALSE(csts[1]->texto().isEmpty());
  EXPECT_EQ(csts[1]->texto(), csts[0]->texto());
}

// The font sets the smallest height of a row, 11 for Times and 10 for Courier. The spacing is not
// simply added to it: with Times, 13 still gives 11 while 14 gives a row of 14.
TEST(Paisagem, alturaDaLinhaDeItem) {
  struct Caso {
    TNomeFonte fonte;
    int espaco;
    double altura;
  };
  for (const Caso& c : {Caso{TNomeFonte::nfTimesNewRoman, 0, 11}, Caso{TNomeFonte::nfCourierNew, 0, 10},
                        Caso{TNomeFonte::nfTimesNewRoman, 13, 11}, Caso{TNomeFonte::nfTimesNewRoman, 14, 14}}) {
    auto n = notas::autorizada(1);
    // A description of one short line, so that the text does not decide the height.
    n->Det.Items(0)->Prod.xProd = QStringLiteral("CURTO");
    TFxNFeDANFeRL d;
    paisagem(d).Fonte.Nome = c.fonte;
    d.EspacoEntreProdutos = c.espaco;
    const auto p = preparar(d, *n);
    const auto linha = p[0].daBanda(QStringLiteral("rlbItens"));
    double topo = 1e9, fundo = 0;
    // The row is measured by its ruled lines, from the highest top to the lowest bottom, and not
    // by its texts, which may be shorter than the row.
    for (const relatorio::Colocado* e : linha)
      if (e->tipo == relatorio::Tipo::Linha) {
        topo = std::min(topo, e->ret.top());
        fundo = std::max(fundo, e->ret.bottom());
      }
    EXPECT_NEAR(fundo - topo, c.altura, 1e-6) << c.espaco;
  }
}

// The last of sixteen instalments must be printed with both its number and its date.
TEST(Paisagem, dezesseisDuplicatasImprimemTodas) {
  auto n = notas::autorizada(1);
  for (int i = 1; i <= 16; ++i) {
    TDupCollectionItem* dup = n->Cobr.Dup.New();
    dup->nDup = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    // The months run on from July 2023: the sixteenth is 15 months later, 07/10/2024.
    dup->dVenc = QDateTime(QDate(2023, 7, 7).addMonths(i - 1), QTime());
    dup->vDup = Currency::fromInt(10);
  }
  TFxNFeDANFeRL d;
  const auto p = preparar(paisagem(d), *n);
  EXPECT_EQ(texto(p[0], QStringLiteral("rllDup16a")), QStringLiteral("016"));
  EXPECT_EQ(texto(p[0], QStringLiteral("rllDup16b")), QStringLiteral("07/10/2024"));
}

// The texts turned up a band's left edge.
QStringList girados(const relatorio::Pagina& p, const QString& banda) {
  // Returned in page order, so a title of two lines gives two entries, the first line first.
  // Upright texts and turned elements of other types are left out.
  QStringList r;
  for (const relatorio::Colocado* c : p.daBanda(banda))
    if (c->tipo == relatorio::Tipo::Texto && c->rotacao == 90) r << c->texto();
  return r;
}

// Instalments and payments in rows of five, the frame 27 pixels for one row and 12 for each
// further one, the band one more; the turned title short below six entries.
TEST(Paisagem, titulosGiradosEGradeDeCinco) {
  struct Caso {
    int parcelas;
    const char* titulo;
    int linhas;
  };
  // Rows are filled five at a time: 5 instalments take one row, 6 need a second and 16 need a
  // fourth. The five and six also stand on the two sides of the change of title.
  for (const Caso& c : {Caso{5, "DUPL", 1}, Caso{6, "DUPLICATA", 2}, Caso{16, "DUPLICATA", 4}}) {
    SCOPED_TRACE(c.parcelas);
    auto n = notas::autorizada(1);
    for (int i = 1; i <= c.parcelas; ++i) {
      TDupCollectionItem* dup = n->Cobr.Dup.New();
      dup->nDup = QString::number(i);
      dup->vDup = Currency::fromInt(10);
    }
    TFxNFeDANFeRL d;
    const auto p = preparar(paisagem(d), *n);
    EXPECT_EQ(girados(p[0], QStringLiteral("rlbFatura")), QStringList{QString::fromUtf8(c.titulo)});
    double quadroTopo = 1e9, quadroFundo = 0, bandaTopo = 1e9, bandaFundo = 0;
    for (const relatorio::Colocado* e : p[0].daBanda(QStringLiteral("rlbFatura"))) {
      bandaTopo = std::min(bandaTopo, e->ret.top());
      bandaFundo = std::max(bandaFundo, e->ret.bottom());
      // Only frames wider than 100 pixels are measured, so a narrow frame in the same band cannot
      // alter the result.
      if (e->tipo == relatorio::Tipo::Quadro && e->ret.width() > 100) {
        quadroTopo = std::min(quadroTopo, e->ret.top());
        quadroFundo = std::max(quadroFundo, e->ret.bottom());
      }
    }
    // One row gives 27, two give 39 and four give 27 + 3 x 12 = 63.
    EXPECT_NEAR(quadroFundo - quadroTopo, 27 + 12 * (c.linhas - 1), 1e-6);
    const relatorio::Colocado* primeira = p[0].elemento(QStringLiteral("rllDup1a"));
    // Looked up in all cases but used only from six instalments on, because with five there is no
    // sixth element.
    const relatorio::Colocado* sexta = p[0].elemento(QStringLiteral("rllDup6a"));
    ASSERT_NE(primeira, nullptr);
    if (c.parcelas >= 6) {
      ASSERT_NE(sexta, nullptr);
      EXPECT_NEAR(sexta->ret.left(), primeira->ret.left(), 1e-6);  // the sixth opens the second row
      EXPECT_NEAR(sexta->ret.top() - primeira->ret.top(), 12, 1e-6);
    }
  }
  // Every block's title runs up its left edge, none stays over it.
  auto n = notas::autorizada(1);
  TFxNFeDANFeRL d;
  const auto p = preparar(paisagem(d), *n);
  // The lines of each turned title, in the order they are expected. The comparison is of the whole
  // list, so another turned text in the same band would fail it.
  const struct {
    const char* banda;
    QStringList linhas;
  } blocos[] = {{"rlbDestinatario", {QStringLiteral("DESTINATÁRIO"), QStringLiteral("/ REMETENTE")}},
                {"rlbImposto", {QStringLiteral("CÁLCULO"), QStringLiteral("DO IMPOSTO")}},
                {"rlbTransp", {QStringLiteral("TRANSPORTADOR"), QStringLiteral("VOL. TRANSP.")}},
                {"rlbDadosAdicionais", {QStringLiteral("DADOS ADICIONAIS")}}};
  for (const auto& b : blocos) {
    const QString banda = QString::fromLatin1(b.banda);
    EXPECT_EQ(girados(p[0], banda), b.linhas) << b.banda;
    // Looks for the title written in one piece, as an upright heading would be. The turned ones
    // come in two separate texts and so do not match.
    for (const QString& t : paginas::textosDaBanda(p[0], banda))
      EXPECT_FALSE(t.contains(QStringLiteral("DESTINATÁRIO / REMETENTE")) || t == QStringLiteral("CÁLCULO DO IMPOSTO")) << b.banda;
  }
}

// With approximate taxes their column starts 638 pixels into the block, after four of 151; without,
// the four are 189 wide.
TEST(Paisagem, colunasDoImposto) {
  for (const bool tributos : {true, false}) {
    SCOPED_TRACE(tributos);
    auto n = notas::autorizada(1);
    // A zero total of approximate taxes is what takes the column away and lets the other four
    // widen.
    n->Total.ICMSTot.vTotTrib = tributos ? Currency::fromInt(5) : Currency();
    TFxNFeDANFeRL d;
    const auto p = preparar(paisagem(d), *n);
    const relatorio::Colocado* base = p[0].elemento(QStringLiteral("rllBaseICMS"));
    const relatorio::Colocado* valor = p[0].elemento(QStringLiteral("rllValorICMS"));
    ASSERT_TRUE(base && valor);
    const double inicio = base->ret.left() - 2;  // the value sits 2 pixels inside its cell
    // Both values have the same inset in their cells, so the distance between their left edges is
    // the width of the first cell.
    EXPECT_NEAR(valor->ret.left() - base->ret.left(), tributos ? 151 : 189, 1e-6);
    const relatorio::Colocado* aproximado = p[0].elemento(QStringLiteral("rllTotalTributos"));
    // Without the taxes there is no position to measure, and the pointer must not be used.
    if (!tributos) continue;
    ASSERT_NE(aproximado, nullptr);
    // Four cells of 151 are 604 pixels from the start of the first cell; with the 34 of the
    // title's strip that makes the 638 measured from the block's edge below.
    EXPECT_NEAR(aproximado->ret.left() - 2 - inicio, 4 * 151, 1e-6);
    // The block's left edge: the turned title's strip, 34 pixels, then the cells.
    double esquerda = 1e9;
    for (const relatorio::Colocado* e : p[0].daBanda(QStringLiteral("rlbImposto"))) esquerda = std::min(esquerda, e->ret.left());
    EXPECT_NEAR(aproximado->ret.left() - 2 - esquerda, 638, 1e-6);
  }
}

}  // namespace

// The item heading on every page: the value columns start one pixel after the description (none in
// portrait), and in landscape the quantity, unit value and total captions sit 8 pixels into the
// frame on one line and up to 10 on two, never past the frame's foot.
TEST(Paisagem, cabecalhoDosItensPainelDireitoELegendas) {
  // The same checks run in both orientations, so a change to the shared heading shows up in
  // either. Eighty items give the second page on which the heading is repeated.
  for (const bool deitado : {true, false}) {
    SCOPED_TRACE(deitado);
    auto n = notas::autorizada(80);
    TFxNFeDANFeRL d;
    if (deitado) paisagem(d);
    const auto p = preparar(d, *n);
    ASSERT_GE(p.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      const relatorio::Colocado* frame = nullptr;
      // The heading's frame is recognised by its height of 24 pixels. If that height changes, the
      // search finds nothing and the assertion after it stops the test.
      for (const relatorio::Colocado* c : p[i].daBanda(QStringLiteral("rlbCabecalhoItens")))
        if (c->tipo == relatorio::Tipo::Quadro && std::abs(c->ret.height() - 24) < 1e-6) frame = c;
      ASSERT_NE(frame, nullptr);
      const relatorio::Colocado* descricao = p[i].elemento(QStringLiteral("lblDescricao"));
      const relatorio::Colocado* ncm = p[i].elemento(QStringLiteral("lblNCM"));
      ASSERT_TRUE(descricao && ncm);
      // Two pixels part the two texts when their cells touch; landscape adds the single pixel of
      // the gap, which makes three.
      EXPECT_NEAR(ncm->ret.left() - descricao->ret.right(), deitado ? 3 : 2, 1e-6);
      int umaLinha = 0, duasLinhas = 0;
      for (const char* nome : {"lblQuantidade", "lblValorUnitario", "lblValorTotal"}) {
        const relatorio::Colocado* c = p[i].elemento(QString::fromLatin1(nome));
        ASSERT_NE(c, nullptr) << nome;
        // The caption has to end at least one pixel above the frame's foot, leaving its lower line
        // clear.
        EXPECT_LE(c->ret.bottom(), frame->ret.bottom() - 1 + 1e-6) << nome;
        EXPECT_GE(c->ret.top(), frame->ret.top()) << nome;
        if (!deitado) continue;
        const double topo = c->ret.top() - frame->ret.top();
        // The number of lines is the one after wrapping, so it depends on the width the column was
        // given and not on the caption alone.
        if (c->linhas.size() == 1) {
          ++umaLinha;
          EXPECT_NEAR(topo, 8, 1e-6) << nome;
        } else {
          ++duasLinhas;
          EXPECT_LE(topo, 10 + 1e-6) << nome;
          EXPECT_GT(topo, 5) << nome;
        }
      }
      if (deitado) {
        // The product is above zero only if both counts are, so the page must have captions of one
        // line and of two. Otherwise one of the branches above would pass without having checked
        // anything.
        EXPECT_EQ(umaLinha * duasLinhas > 0, true) << umaLinha << ' ' << duasLinhas;
      }
    }
  }
}

// The value columns in landscape, counted from the right panel's start (the NCM): with the discount
// column unit value at 182 and total 43 wide at 247; without it quantity, unit value and total share
// the span up to the discount's right edge. On both pages the captions follow each other inside the
// heading's frame, and each item value sits under its caption.
TEST(Paisagem, colunasDeValorNoPainelDireito) {
  struct Caso {
    TpcnImprimeDescAcrescItem desconto;
    double quantidade[2], unitario[2], total[2];  // left from the NCM, width
  };
  // Without the discount the three columns touch: 131 + 64 = 195, 195 + 64 = 259, and the last
  // ends at 259 + 76 = 335. With it, quantity ends at 131 + 51 = 182, where unit value starts, and
  // total ends at 247 + 43 = 290, leaving the rest of the span to the discount.
  const Caso casos[] = {{TpcnImprimeDescAcrescItem::idaiSempre, {131, 51}, {182, 62}, {247, 43}},
                        {TpcnImprimeDescAcrescItem::idaiNunca, {131, 64}, {195, 64}, {259, 76}}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(static_cast<int>(k.desconto));
    auto n = notas::autorizada(80);
    TFxNFeDANFeRL d;
    d.ImprimeDescAcrescItem = k.desconto;
    const auto p = preparar(paisagem(d), *n);
    ASSERT_GE(p.size(), 2u);
    // The caption must be there in the first case and absent in the second. This confirms that the
    // option was applied before the positions are compared.
    EXPECT_EQ(p[0].elemento(QStringLiteral("lblValorDesconto")) != nullptr,
              k.desconto == TpcnImprimeDescAcrescItem::idaiSempre);
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      const relatorio::Colocado* ncm = p[i].elemento(QStringLiteral("lblNCM"));
      ASSERT_NE(ncm, nullptr);
      const std::pair<const char*, const double*> fixas[] = {
          {"ValorUnitario", k.unitario}, {"Quantidade", k.quantidade}, {"ValorTotal", k.total}};
      for (const auto& [campo, esperado] : fixas) {
        const relatorio::Colocado* c = p[i].elemento(QStringLiteral("lbl") + QLatin1String(campo));
        ASSERT_NE(c, nullptr) << campo;
        // Measured from the NCM on the same page, so the figures hold for page 1, which has the
        // stub at its left, and for page 2, which has not.
        EXPECT_NEAR(c->ret.left() - ncm->ret.left(), esperado[0], 1e-6) << campo;
        // The text is two pixels narrower than its column: a column of 64 has a caption of 62.
        EXPECT_NEAR(c->ret.width(), esperado[1] - 2, 1e-6) << campo;
      }
      const relatorio::Colocado* frame = nullptr;
      std::vector<const relatorio::Colocado*> legendas;
      for (const relatorio::Colocado* c : p[i].daBanda(QStringLiteral("rlbCabecalhoItens"))) {
        if (c->tipo == relatorio::Tipo::Quadro && std::abs(c->ret.height() - 24) < 1e-6) frame = c;
        if (c->nome.startsWith(QLatin1String("lbl"))) legendas.push_back(c);
      }
      ASSERT_NE(frame, nullptr);
      // The page's order need not be the order from left to right, and comparing neighbours below
      // only makes sense once the captions are sorted by position.
      std::sort(legendas.begin(), legendas.end(), [](auto* a, auto* b) { return a->ret.left() < b->ret.left(); });
      for (size_t j = 0; j < legendas.size(); ++j) {
        EXPECT_GE(legendas[j]->ret.left(), frame->ret.left()) << legendas[j]->nome.toStdString();
        EXPECT_LE(legendas[j]->ret.right(), frame->ret.right() + 1e-6) << legendas[j]->nome.toStdString();
        // The last caption has no neighbour; its right side is already held by the frame.
        if (j + 1 < legendas.size()) {
          EXPECT_LE(legendas[j]->ret.right(), legendas[j + 1]->ret.left() + 1e-6) << legendas[j]->nome.toStdString();
        }
      }
      EXPECT_LE(frame->ret.right(), p[i].tamanho.width());
      // The value may pass its caption by one pixel on each side but no further, so a column moved
      // in the heading and not in the items is caught.
      for (const char* campo : {"ValorUnitario", "ValorTotal"}) {
        const relatorio::Colocado* valor = p[i].elemento(QStringLiteral("txt") + QLatin1String(campo));
        const relatorio::Colocado* legenda = p[i].elemento(QStringLiteral("lbl") + QLatin1String(campo));
        ASSERT_TRUE(valor && legenda) << campo;
        EXPECT_GE(valor->ret.left(), legenda->ret.left() - 1 - 1e-6) << campo;
        EXPECT_LE(valor->ret.right(), legenda->ret.right() + 1 + 1e-6) << campo;
      }
    }
  }
}
