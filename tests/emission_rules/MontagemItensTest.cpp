// The note's items from the sale's lines: texts, codes, the rounding reconciliation, the discount
// residue, the taxes' edge cases and the specific groups.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DeclaracaoExemplo.h"
#include "emission/assembly/MontagemItens.h"
#include "platform/core/PaginaCodigo.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/ui/testing/ScriptedMessageService.h"

namespace {

// A sale with its lines, its totals and the screen that points at both. The screen holds the
// addresses of this object's own members, so a copied Venda would still point at the first one;
// build each in place.
struct Venda {
  Lista<TItemNF> itens;
  TImpostosNF totais;
  ItensDaTela tela;
  // Both states are AM, so a sale is intrastate until a test changes one of them.
  Venda(bool nfc = false) {
    tela.itens = &itens;
    tela.totais = &totais;
    tela.isNFC = nfc;
    tela.pagina = nfc ? 0 : 1;
    tela.natureza = nfc ? -1 : 0;
    tela.ufDestinatario = tela.ufEmpresa = QStringLiteral("AM");
  }
  // Appends a valid product line and returns it for further changes. The price and quantity given
  // here also feed the totals, so changing them later on the returned line leaves the totals
  // behind.
  TItemNF& linha(const char* codigo, double qtd, double preco, const char* cfop = "5102") {
    auto i = std::make_unique<TItemNF>();
    i->_codigo = QString::fromLatin1(codigo);
    i->_descricao = QStringLiteral("ARROZ  TIPO   1");
    i->_unidade = QStringLiteral("UN");
    i->_NCM = QStringLiteral("10063021");
    i->_CFOP = QString::fromLatin1(cfop);
    i->_isProduto = true;
    i->_quantidade = qtd;
    i->_precoReal = preco;
    i->_PrecoRealTotal = Currency::fromDouble(qtd * preco);
    i->_CST_ICMS = QStringLiteral("0102");
    i->_Orig_ICMS = QStringLiteral("0");
    i->_CST_PIS = i->_CST_COFINS = QStringLiteral("49");
    i->_CST_IPI = QStringLiteral("99");
    itens.push_back(std::move(i));
    // Keeps the product total equal to the sum of the lines. A test that wants a rounding
    // difference overwrites the total afterwards.
    totais._vTotalProdutos += itens.back()->_PrecoRealTotal;
    return *itens.back();
  }
};

}  // namespace

TEST(MontagemItens, TextoCodigoEQuantidade) {
  for (const bool nfc : {true, false}) {
    Venda v(nfc);
    // The line's specification reaches only the NF-e, in capitals and with a bar after each broken
    // line; the NFC-e gets an empty text.
    v.linha("1", 1.5, 2)._especificacao = QStringLiteral("cor azul");
    // With CFOP 5603 the product's code 2 is replaced by "CFOP" and the number.
    v.linha("2", 1, 1, "5603");
    v.tela.quebrarTexto = [](const QString& t) { return QStringList{t}; };
    MontagemItens m(v.tela);
    const auto itens = m.getProdutosFD();
    ASSERT_EQ(itens->size(), 2);
    EXPECT_EQ(itens->at(0)->_infAdProd->_infAdProd, nfc ? QString() : QStringLiteral("COR AZUL|"));
    EXPECT_EQ(itens->at(0)->_detalhe->_qCOM, QStringLiteral("1,5"));
    EXPECT_EQ(itens->at(0)->_detalhe->_xProd, QStringLiteral("ARROZ TIPO 1"));
    EXPECT_EQ(itens->at(1)->_detalhe->_cProd, QStringLiteral("CFOP5603"));
    EXPECT_EQ(itens->at(0)->_detalhe->_vUnCOM, QStringLiteral("2,00"));
  }
  Venda ajuste;
  // Nature 12 sends the CFOP as code and a quantity of 0, although the line sells 3.
  ajuste.tela.natureza = 12;
  ajuste.linha("7", 3, 1, "5949");
  const auto r = MontagemItens(ajuste.tela).getProdutosFD();
  EXPECT_EQ(r->at(0)->_detalhe->_cProd, QStringLiteral("CFOP5949"));
  EXPECT_EQ(r->at(0)->_detalhe->_qCOM, QStringLiteral("0"));
  EXPECT_DOUBLE_EQ(r->at(0)->_imposto->_vTotTrib, 0);
  Venda servico;
  servico.linha("8", 1, 1)._isProduto = false;
  EXPECT_TRUE(MontagemItens(servico.tela).getProdutosFD()->isEmpty()) << "service lines are skipped";
}

TEST(MontagemItens, ReconciliacaoDoArredondamentoEResiduoDoDesconto) {
  Venda v;
  v.linha("1", 1, 0.005);  // rounds to 0.01: not above the difference
  v.linha("2", 2, 0.505);  // 1.01
  v.linha("3", 1, 1);
  v.totais._vTotalProdutos = Currency::fromDouble(2.01);  // the rounded lines sum 2.02
  MontagemItens m(v.tela);
  auto itens = m.getProdutosFD();
  EXPECT_DOUBLE_EQ(v.itens[0]->_precoReal, 0.005);
  EXPECT_DOUBLE_EQ(v.itens[1]->_precoReal, 0.5);
  EXPECT_DOUBLE_EQ(itens->at(1)->_detalhe->_vProd, 1.0);
  EXPECT_DOUBLE_EQ(v.itens[2]->_precoReal, 1) << "later lines are left alone";
  // Since the corrected price was stored, the lines now sum 2.01 and match the total. Building
  // again must not take off a second cent.
  itens = MontagemItens(v.tela).getProdutosFD();
  EXPECT_DOUBLE_EQ(v.itens[1]->_precoReal, 0.5) << "a second build finds no difference";

  Venda d;
  d.linha("1", 1, 0.01);
  d.linha("2", 1, 5)._vDesconto = 1;
  d.linha("3", 1, 5)._vDesconto = 2;
  d.totais._vDesconto = Currency::fromDouble(10);
  d.totais._vDesconto2Casas = Currency::fromDouble(9.99);
  const auto r = MontagemItens(d.tela).getProdutosFD();
  EXPECT_DOUBLE_EQ(r->at(0)->_detalhe->_vDesc, 0) << "its value does not exceed the residue";
  EXPECT_DOUBLE_EQ(r->at(1)->_detalhe->_vDesc, 1.01);
  EXPECT_DOUBLE_EQ(r->at(2)->_detalhe->_vDesc, 2);
}

TEST(MontagemItens, Impostos) {
  Venda s;
  // For company type S the approximate taxes are 2 + 1.5 = 3.5; the 9 of ordinary ICMS is left
  // out.
  s.tela.vTipoEmpresa = QStringLiteral("S");
  auto& l = s.linha("1", 1, 10);
  l._vICMS_ST = 2;
  l._vCredICMSSN = 1.5;
  l._vICMS = 9;
  EXPECT_DOUBLE_EQ(MontagemItens(s.tela).getProdutosFD()->at(0)->_imposto->_vTotTrib, 3.5);

  Venda i;
  // Another recipient state makes the sale interstate: the FCP base of 10 is still sent, but its
  // rate and value become 0.
  i.tela.ufDestinatario = QStringLiteral("SP");
  auto& f = i.linha("1", 1, 10);
  f._vBCFCP = Currency::fromDouble(10);
  f._pFCP = Currency::fromDouble(2);
  f._vFCP = Currency::fromDouble(0.2);
  f._vIPIDevol_Opc = 0.01;
  f._vBC_IPI = 10;
  f._pIPI = 10;
  f._vIPI = 1;
  MontagemItens m(i.tela);
  const auto icms = m.getICMS2GFD(f);
  EXPECT_DOUBLE_EQ(icms->_vBCFCP, 10);
  EXPECT_DOUBLE_EQ(icms->_pFCP, 0) << "interstate";
  EXPECT_DOUBLE_EQ(icms->_vFCP, 0);
  // The line holds a four-digit code, 0102, and the group sends the last three.
  EXPECT_EQ(icms->_CST, QStringLiteral("102"));
  const auto ipi = m.getIPIFD(f);
  EXPECT_DOUBLE_EQ(ipi->_pIPI, 0);
  EXPECT_TRUE(ipi->getXML().isEmpty()) << "returned IPI outside an import";
  // The importation flag alone brings the IPI group back for the same line, so returned IPI
  // suppresses it only outside an import. A new builder is made because the screen has changed.
  i.tela.importacao = true;
  EXPECT_FALSE(MontagemItens(i.tela).getIPIFD(f)->getXML().isEmpty());
  EXPECT_TRUE(m.getIIFD(f)->_isNFe) << "the NF-e tab";
}

TEST(MontagemItens, LotesDeclaracaoMedicamentoECombustivel) {
  Venda v;
  auto& med = v.linha("55", 2, 10);
  // Two batches with different names, so the checks can count the groups and confirm that they
  // keep the order in which they were added.
  for (int k = 1; k <= 2; ++k) {
    auto lote = std::make_unique<TLoteValidade>();
    lote->_nLote = QStringLiteral("L%1").arg(k);
    lote->_qLote = 1;
    lote->_dFab = QDateTime(QDate(2023, k, 1), QTime(0, 0));
    lote->_dVal = QDateTime(QDate(2025, k, 1), QTime(0, 0));
    med.Add(std::move(lote));
  }
  med._codigoANVISA = QStringLiteral("1234567890123");
  // Building the item also changes the sale's line: this reason is emptied and the ministry's
  // registration, fetched by the product code as a number, is stored in the line.
  med._xMotivoIsencao_Opc = QStringLiteral("X");
  v.tela.precoMaximo = [](int codigo) { return codigo == 55 ? 45.9 : 0; };
  v.tela.registroMS = [](int) { return QStringLiteral("MS123"); };
  v.tela.declaracao = declaracaoDeExemplo();
  MontagemItens m(v.tela);
  // The maximum price is written with two decimals and a point, 45.9 as 45.90. The declaration's
  // typed 12,50 likewise becomes 12.50, and its date goes out as year-month-day.
  const auto p = m.getProdutosFD()->at(0)->_detalhe;
  EXPECT_EQ(p->_rastro_Opc.count(QStringLiteral("<rastro>")), 2);
  EXPECT_LT(p->_rastro_Opc.indexOf(QLatin1String("L1")), p->_rastro_Opc.indexOf(QLatin1String("L2")));
  EXPECT_TRUE(p->_DetEspecifico.contains(QStringLiteral("<vPMC>45.90</vPMC>"))) << p->_DetEspecifico.toStdString();
  EXPECT_EQ(med._codigoRegistroMS, QStringLiteral("MS123"));
  EXPECT_TRUE(med._xMotivoIsencao_Opc.isEmpty());
  EXPECT_TRUE(p->_DI.contains(QStringLiteral("<dDI>2023-06-07</dDI>"))) << p->_DI.toStdString();
  EXPECT_TRUE(p->_DI.contains(QStringLiteral("<vAFRMM>12.50</vAFRMM>")));
  // The declaration is read from the same builder after getProdutosFD has run on it.
  ASSERT_TRUE(m.DI());
  EXPECT_EQ(m.DI()->_adi->_cFabricante, QStringLiteral("FAB"));

  Venda c;
  c.linha("9", 10, 5.99, "5656")._codigoANP = QStringLiteral("320102001");
  // The description comes through this callback, so the test needs no fuel table on disk.
  c.tela.descricaoANP = [](const QString&) { return QStringLiteral("GASOLINA C COMUM"); };
  const QString comb = MontagemItens(c.tela).getProdutosFD()->at(0)->_detalhe->_DetEspecifico;
  EXPECT_TRUE(comb.contains(QStringLiteral("<descANP>GASOLINA C COMUM</descANP>"))) << comb.toStdString();
  EXPECT_TRUE(comb.contains(QStringLiteral("<UFCons>AM</UFCons>")));

  Venda semAnp;
  // A fuel CFOP without an ANP code first tells the operator which product is at fault and then
  // throws, so no item list is returned.
  semAnp.linha("10", 1, 5, "5656");
  ui::testing::ScriptedMessageService falas;
  falas.expectMessage(ui::Button::Ok).caption(QStringLiteral("Atenção")).textContains(QStringLiteral("código 10, está com CFOP de combustível"));
  EXPECT_THROW(MontagemItens(semAnp.tela).getProdutosFD(), std::runtime_error) << "the note stops there";
  EXPECT_EQ(cfopsCombustivel().size(), 60);
}

// The fuel table the installation keeps in the program's folder, in code page 850 and named in any case:
// missing, the operator is told and the description stays empty (and it is looked for again); found, it
// is read once.
TEST(MontagemItens, DescricaoAnpDaTabelaNaPastaDoPrograma) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  // qgetenv gives a null array when the variable is not set and an empty one when it is set to
  // nothing. The restore at the end relies on that difference.
  const QByteArray antes = qgetenv("QUELVAR_HOME");
  qputenv("QUELVAR_HOME", pasta.path().toLocal8Bit());
  {
    // One box is expected for the whole block, and it belongs to the first lookup. The later
    // lookups must find their answer, or an empty one, without speaking.
    ui::testing::ScriptedMessageService m;
    m.expectMessage(ui::Button::Ok).textContains("T012-ANP.CSV").caption("Aviso").icon(ui::Icon::Information);
    // This must run before the file exists: a failed search is not remembered, whereas a
    // successful read is kept and could not be undone for this test.
    EXPECT_EQ(getDescricaoANP("320102001"), "");
    // The extension is in small letters while the message names it in capitals, which shows that
    // the search ignores case.
    QFile f(QDir(pasta.path()).filePath("T012-ANP.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The fifth field is the description and the sixth the code. The second row has blanks around
    // its description, which must be trimmed, and an accent that comes out right only if the bytes
    // are read as code page 850.
    f.write(paraCp850(QString::fromUtf8(
        "COMBUSTIVEIS;GASOLINAS;GASOLINA C;COMUM;GASOLINA C COMUM;320102001;VOLUME;M3;;202001;\r\n"
        "COMBUSTIVEIS;OLEOS;DIESEL;S10; ÓLEO DIESEL B S10 ;820101034;VOLUME;M3;;202001;\r\n")));
    f.close();
    // The code asked for is trimmed too, so blanks around it do not prevent a match.
    EXPECT_EQ(getDescricaoANP(" 320102001 "), "GASOLINA C COMUM");
    EXPECT_EQ(getDescricaoANP("820101034"), QString::fromUtf8("ÓLEO DIESEL B S10"));
    // A code that is not in the table gives an empty description without a box; the box is for the
    // missing file.
    EXPECT_EQ(getDescricaoANP("999"), "");
    // With the file gone, a correct answer can only come from the table kept in memory.
    ASSERT_TRUE(QFile::remove(f.fileName()));
    EXPECT_EQ(getDescricaoANP("320102001"), "GASOLINA C COMUM") << "read once: no box, no second read";
  }
  if (antes.isNull()) qunsetenv("QUELVAR_HOME");
  else qputenv("QUELVAR_HOME", antes);
}

// The item text's box: 10 pixels a character here, so 18 characters fit in 185 pixels.
TEST(MontagemItens, TextoDoItemQuebradoNaLarguraDaCaixa) {
  const auto medir = [](const QString& t) { return int(t.size()) * 10; };
  struct Caso {
    const char* texto;
    QStringList linhas;
  };
  // "CHASSI" plus the 17-character number would be 24 characters, so the line breaks at the blank,
  // and again before "COR". A word longer than the box is cut after 18 letters, and its remaining
  // 8 share the next line with "FIM". A line break in the text is kept even where both parts would
  // fit.
  for (const Caso& c : {Caso{"CURTO", {"CURTO"}},
                        Caso{"CHASSI 9BWZZZ377VT004251 COR PRATA", {"CHASSI", "9BWZZZ377VT004251", "COR PRATA"}},
                        Caso{"ABCDEFGHIJKLMNOPQRSTUVWXYZ FIM", {"ABCDEFGHIJKLMNOPQR", "STUVWXYZ FIM"}},
                        Caso{"LINHA UM\nLINHA DOIS", {"LINHA UM", "LINHA DOIS"}}}) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(quebrarNaLargura(QString::fromUtf8(c.texto), 185, medir), c.linhas);
  }
}
