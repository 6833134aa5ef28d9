// The product search on both databases: the seven modes and their parameters over fixture
// products, the in-memory filters, and the window opened by "*" on the counter, typed into and
// handing its product back so the counter rings it up.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QTableView>

#include "platform/helpers/RotinasArquivo.h"
#include "sale/dialogs/ConsultaProdutos.h"
#include "sale/dialogs/TFrmConsultaProduto.h"
#include "sale/dialogs/TFrmEspecificacao.h"
#include "sale_dialogs/JanelasFixture.h"

#include <tuple>

namespace saledialogstest {
namespace {

// Adds two products to the base fixture's data, chosen for awkward matches: one description has a
// quote and a percent sign, the other an accented lower-case letter. Each test runs once per
// database, so a difference between the two in case, accents or escaping shows up.
class TFrmConsultaProduto_ : public Janelas {
 protected:
  void SetUp() override {
    Janelas::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function only, so it is
    // checked here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    produto(20, QStringLiteral("COPO D'AGUA 50% OFF"), QStringLiteral("7891000100103"), 3.5);
    produto(21, QStringLiteral("café especial"), QStringLiteral("2000021000007"), 40);
    // REF-7 begins REF-77, and INT9 begins INT90, so a search by the shorter text has to find both
    // products and one by the longer text just one.
    conexao.exec(QStringLiteral("UPDATE Produto SET dsReferencia = 'REF-77', cdCodigoDic = 'INT9' WHERE cdProduto = 20"));
    conexao.exec(QStringLiteral("UPDATE Produto SET dsReferencia = 'REF-7', cdCodigoDic = 'INT90' WHERE cdProduto = 21"));
    conexao.exec(QStringLiteral("INSERT INTO CodAdicional (cdProduto, cdAdicional) VALUES (21, 'ADX-4455')"));
  }
  // Runs one search and returns the codes sorted, so the tests that use it compare which products
  // are found, not their order. The order is checked by the page tests.
  std::vector<int> codigos(int tipo, const QString& texto, const QString& tipos = QStringLiteral("00,")) {
    ParametrosConsulta p;
    p.TIPO = tipo;
    p.CDPRODUTO = texto;
    p.TIPO_ITEM = tipos;
    p.ICMS_ISSQN = QStringLiteral("C");
    std::vector<int> r;
    for (const auto& l : VND_PRODUTOS_NOTA(conexao, p)) r.push_back(l.cdproduto);
    std::sort(r.begin(), r.end());
    return r;
  }
};

TEST_P(TFrmConsultaProduto_, SeteModosDePesquisa) {
  using V = std::vector<int>;
  EXPECT_EQ(codigos(1, "7890000000024"), V{2});
  EXPECT_EQ(codigos(1, "789000000002"), V{}) << "the bar code is matched whole";
  EXPECT_EQ(codigos(2, "REF-7"), (V{20, 21}));
  EXPECT_EQ(codigos(2, "REF-77"), V{20});
  EXPECT_EQ(codigos(3, "3"), V{3});
  // A conversion to a number would accept the first three as 3, and the last is too large for a
  // 64-bit integer; all of them must find nothing, without an error.
  for (const char* outro : {"03", "3 ", "+3", "abc", "99999999999999999999"})
    EXPECT_EQ(codigos(3, outro), V{}) << outro << ": only the code as written";
  EXPECT_EQ(codigos(4, "fei"), V{2});
  EXPECT_EQ(codigos(4, "CAF"), (V{3, 21})) << "description start, whatever the case";
  EXPECT_EQ(codigos(5, "INT9"), (V{20, 21}));
  EXPECT_EQ(codigos(6, "MUSSA"), V{4});
  EXPECT_EQ(codigos(6, "50%"), V{20}) << "a percent sign is matched literally";
  // As a wildcard the underscore would match the "0%" of product 20, so an empty result shows that
  // it is escaped.
  EXPECT_EQ(codigos(6, "0_"), V{}) << "so is an underscore";
  EXPECT_EQ(codigos(6, "D'AG"), V{20}) << "a quote is matched literally";
  EXPECT_EQ(codigos(7, "4455"), V{21});
  // An empty text matches the start of every description, which leaves the item type as the filter
  // that excludes them all.
  EXPECT_EQ(codigos(4, "", "99,"), V{}) << "only the item types asked";
  // An inactive product disappears even from a search by its exact bar code, which found it at the
  // start of this test.
  conexao.exec(QStringLiteral("UPDATE Produto SET dsAtivo = 'N' WHERE cdProduto = 2"));
  EXPECT_EQ(codigos(1, "7890000000024"), V{});
}

// Read a page at a time, a search finds the same products in the same order, and counts them all.
TEST_P(TFrmConsultaProduto_, PaginasDaPesquisaNaOrdemDaLeituraInteira) {
  for (const auto& [tipo, texto] : {std::pair{2, "REF-7"}, std::pair{4, ""}, std::pair{6, "a"}, std::pair{7, "4"}}) {
    ParametrosConsulta p;
    p.TIPO = tipo;
    p.CDPRODUTO = QString::fromUtf8(texto);
    p.TIPO_ITEM = QStringLiteral("00,");
    p.ICMS_ISSQN = QStringLiteral("C");
    std::vector<int> inteira, paginada;
    for (const auto& l : VND_PRODUTOS_NOTA(conexao, p)) inteira.push_back(l.cdproduto);
    PaginaProdutos pagina = VND_PRODUTOS_NOTA_PAGINA(conexao, p, 1);
    // One row fills a page of size 1, so the page cannot tell whether more follow and reports -1.
    // An empty page is known to be a total of 0, and the page of 100 below is not full, so it
    // gives the exact total.
    EXPECT_EQ(pagina.total, inteira.size() < 1 ? 0 : -1) << texto << ": a full page is counted apart";
    EXPECT_EQ(contarProdutosNota(conexao, p), static_cast<int>(inteira.size())) << texto;
    EXPECT_EQ(VND_PRODUTOS_NOTA_PAGINA(conexao, p, 100).total, static_cast<int>(inteira.size())) << texto;
    // Each further page is asked for by the last row read, not by a position, until an empty one
    // comes back. A row repeated or skipped where descriptions or codes meet would make the two
    // lists differ.
    std::vector<ProdutoConsulta> linhas = std::move(pagina.linhas);
    while (!linhas.empty()) {
      paginada.push_back(linhas.front().cdproduto);
      linhas = continuarConsulta(conexao, p, linhas.front(), 1);
    }
    EXPECT_EQ(paginada, inteira) << texto;
  }
}

// A reference start or an additional code that many products share is read along the description, a
// rarer one by its range or its codes: the same first page either way, and every product that matches.
TEST_P(TFrmConsultaProduto_, ReferenciaComumOuRaraDaAMesmaPagina) {
  // Creates codes 5001 to 6200 with descriptions numbered downwards from ITEM 1999 to ITEM 800, so
  // the order by code or reference is not the order by description. The remaining required columns
  // are copied from product 20.
  conexao.exec(QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
      "INSERT INTO Produto (cdProduto, nmProduto, dsUnidade, dsAtivo, dsTIPO_ITEM, tipoComposicao, dsReferencia, "
      "cdCodigoDic, cdGrupo, cdPessoa, cdPessoa_1, cdClassificacaoFiscal, dsCodTributacao, dsSituacaoTributaria, vlPreco) "
      "SELECT 5000 + i, 'ITEM ' || (2000 - i), 'UN', 'S', '00', 0, 'ref-' || i, 'CI-' || i, P.cdGrupo, P.cdPessoa, "
      "P.cdPessoa_1, P.cdClassificacaoFiscal, P.dsCodTributacao, P.dsSituacaoTributaria, 1 FROM n, Produto P "
      "WHERE P.cdProduto = 20"));
  conexao.exec(QStringLiteral("INSERT INTO ItePromocao (cdProduto, dsPromocao, dsPromocaoAtacado) "
                              "SELECT cdProduto, 'N', 'N' FROM Produto WHERE cdProduto > 5000"));
  conexao.exec(QStringLiteral("INSERT INTO CodAdicional (cdProduto, cdAdicional) "
                              "SELECT cdProduto, 'AX-' || cdProduto FROM Produto WHERE cdProduto > 5000"));
  // "R" finds the 1200 new references plus REF-7 and REF-77. "ref-11" finds 11, 110 to 119 and
  // 1100 to 1199: 1 + 10 + 100 = 111, and "ci-11" likewise. "ax" is not contained in ADX-4455, so
  // it stays at 1200, and "X-511" finds AX-5110 to AX-5119.
  for (const auto& [tipo, texto, quantos] : {std::tuple{2, "R", 1202}, std::tuple{2, "ref-11", 111}, std::tuple{5, "ci-11", 111},
                                             std::tuple{5, "CI-", 1200}, std::tuple{7, "ax", 1200}, std::tuple{7, "X-511", 10}}) {
    ParametrosConsulta p;
    p.TIPO = tipo;
    p.CDPRODUTO = QString::fromUtf8(texto);
    p.TIPO_ITEM = QStringLiteral("00,");
    p.ICMS_ISSQN = QStringLiteral("C");
    const std::vector<ProdutoConsulta> inteira = VND_PRODUTOS_NOTA(conexao, p);
    EXPECT_EQ(static_cast<int>(inteira.size()), quantos) << texto;
    EXPECT_EQ(contarProdutosNota(conexao, p), quantos) << texto;
    const PaginaProdutos pagina = VND_PRODUTOS_NOTA_PAGINA(conexao, p, 100);
    // Also guards the loop below, which uses the same index in both lists. A search that finds
    // fewer than 100 gives a shorter page, as "X-511" does with 10 rows.
    ASSERT_EQ(pagina.linhas.size(), std::min<std::size_t>(100, inteira.size())) << texto;
    for (std::size_t i = 0; i < pagina.linhas.size(); ++i) EXPECT_EQ(pagina.linhas[i].cdproduto, inteira[i].cdproduto) << texto;
  }
}

TEST_P(TFrmConsultaProduto_, ParametrosDaVenda) {
  // The window numbers its modes from 0 in the order of its buttons, while the search has its own
  // numbers from 1. They do not differ by a fixed step: mode 2, the bar code, is search 1.
  EXPECT_EQ(consulta::tipoDoModo(0), 3);
  EXPECT_EQ(consulta::tipoDoModo(1), 4);
  EXPECT_EQ(consulta::tipoDoModo(2), 1);
  EXPECT_EQ(consulta::tipoDoModo(6), 7);
  // The cut applies in the bar-code mode to this code starting with 2; the one starting with 7 is
  // sent whole, and so is the same label in the description mode.
  EXPECT_EQ(consulta::textoEnviado(2, "2000021000007"), "2000021") << "a scale label is cut to 7";
  EXPECT_EQ(consulta::textoEnviado(2, "7891000100103"), "7891000100103");
  EXPECT_EQ(consulta::textoEnviado(1, "2000021000007"), "2000021000007");
  // The true flag leaves out type 99. An index of -1, no choice made, gives the same full list as
  // index 2.
  EXPECT_EQ(consulta::tiposDeItem(true, 0), "00,01,04,09,");
  EXPECT_EQ(consulta::tiposDeItem(false, 0), "00,01,04,09,99,");
  EXPECT_EQ(consulta::tiposDeItem(false, 2), "00,01,02,03,04,05,06,07,08,09,10,99,");
  EXPECT_EQ(consulta::tiposDeItem(false, -1), "00,01,02,03,04,05,06,07,08,09,10,99,");
  // Without a recipient the retail price is asked.
  TFrmConsultaProduto f(ambiente());
  // Mode 0 searches by code as written, so after the second key the match is product 20 alone and
  // its row is the current one.
  f.definirModo(0);
  QTest::keyClicks(f.EdtConsulta, "20");
  ASSERT_NE(f.atual(), nullptr);
  EXPECT_DOUBLE_EQ(f.atual()->precoUnitario, 3.5);
}

TEST_P(TFrmConsultaProduto_, AsteriscoNoBalcaoEscolhePorDescricaoEVende) {
  ScriptedMessageService m;
  // The search window runs modally inside the key press that opens it, so the steps to perform in
  // it are handed over before "*" is typed. By the time that keyClick returns, the window has
  // closed and its product is in the counter's fields.
  m.expectModal(janela<TFrmConsultaProduto>([](TFrmConsultaProduto& f) {
    EXPECT_EQ(f.rgPesquisa->checkedId(), 1) << "F3 Descrição";
    EXPECT_EQ(f.LblListados->text(), "Encontrados--> 7");
    QTest::keyClicks(f.EdtConsulta, "caf");
    EXPECT_EQ(f.LblListados->text(), "Encontrados--> 2");
    QTest::keyClicks(f.EdtConsulta, "e");
    EXPECT_EQ(f.LblListados->text(), "Encontrados--> 1") << "\"cafe\" is not \"café\"";
    // Only one row is left, so moving up stays on product 3, and Enter hands that product back.
    QTest::keyClick(f.EdtConsulta, Qt::Key_Up);
    EXPECT_EQ(f.atual()->cdproduto, 3);
    QTest::keyClick(f.EdtConsulta, Qt::Key_Return);
  }));
  QTest::keyClick(principal->edtCodigoC, '*');
  EXPECT_EQ(principal->edtCodigoC->text(), "3");
  EXPECT_EQ(principal->edtCaixaLivreC->text(), "CAFE TORRADO 500G (EXEMPLO)");
  EXPECT_EQ(principal->edtPrecoC->text(), "18,75");
  // The search only fills in the code, description and price; it takes another Enter on the
  // counter to put the item in the grid.
  QTest::keyClick(principal->edtCodigoC, Qt::Key_Return);
  EXPECT_EQ(celula(1, 1), "3");
  EXPECT_EQ(celula(1, 6), "18,75");
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(TFrmConsultaProduto_, TeclasDeModoFiltrosEscEModoGuardado) {
  ScriptedMessageService m;
  // Leaves an old price in the field, to show that a search closed without a choice resets it to
  // 0,00 and empties the code.
  principal->edtPrecoC->setText(QStringLiteral("9,99"));
  m.expectModal(janela<TFrmConsultaProduto>([](TFrmConsultaProduto& f) {
    QTest::keyClicks(f.EdtConsulta, "%");
    EXPECT_EQ(f.LblListados->text(), "Encontrados--> 7") << "\"%\" lists every loaded row";
    f.EdtConsulta->clear();
    QTest::keyClicks(f.EdtConsulta, "copo d'");
    EXPECT_EQ(f.LblListados->text(), "Encontrados--> 1");
    QTest::keyClick(&f, Qt::Key_F4);
    EXPECT_EQ(f.rgPesquisa->checkedId(), 2);
    EXPECT_EQ(f.EdtConsulta->text(), "") << "a new mode clears the text";
    // Part of a bar code is enough in the window, while the search itself matches it whole.
    // Product 2 also starts with 789, so it takes the fourth digit to leave one row.
    QTest::keyClicks(f.EdtConsulta, "7891");
    EXPECT_EQ(f.LblListados->text(), "Encontrados--> 1");
    QTest::keyClick(f.EdtConsulta, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible()) << "Enter in the bar-code mode neither chooses nor closes";
    QTest::keyClick(&f, Qt::Key_F7);
    QTest::keyClicks(f.EdtConsulta, "ESPECIAL");
    EXPECT_EQ(f.LblListados->text(), "Encontrados--> 1");
    QTest::keyClick(f.EdtConsulta, Qt::Key_Escape);
  }));
  QTest::keyClick(principal->edtCodigoC, '*');
  EXPECT_EQ(principal->edtCodigoC->text(), "");
  EXPECT_EQ(principal->edtPrecoC->text(), "0,00");
  // Escape chooses nothing but still saves the mode and the text: F7 is mode 5, as F3 is 1 and F4
  // is 2.
  EXPECT_EQ(LerIniVandrel("FrmConsultaProduto", "RadioGroup1.ItemIndex", ""), "5");
  EXPECT_EQ(LerIniVandrel("FrmConsultaProduto", "EdtConsulta.Text", ""), "ESPECIAL");
  m.expectModal(janela<TFrmConsultaProduto>([](TFrmConsultaProduto& f) {
    EXPECT_EQ(f.rgPesquisa->checkedId(), 5) << "the mode of the last opening";
    // With nothing found the count reads 0, and leaving by the button brings no product to the
    // counter.
    QTest::keyClicks(f.EdtConsulta, "NADA ASSIM");
    EXPECT_EQ(f.LblListados->text(), "Encontrados--> 0");
    QTest::mouseClick(f.btnSair, Qt::LeftButton);
  }));
  QTest::keyClick(principal->edtCodigoC, '*');
  EXPECT_EQ(principal->edtCodigoC->text(), "");
  EXPECT_EQ(linhasComItem(), 0);
  EXPECT_EQ(m.pending(), 0);
}

// A search that finds more than a page: the first page at once, the count once the typing pauses, the
// next rows as the cursor goes past the last one read, and "Útimo" on the last of all.
TEST_P(TFrmConsultaProduto_, PaginasSeguemOCursorEAContagemAPausa) {
  // One full page of 100 plus 30 rows, numbered 000 to 129. The zeros in front make the order of
  // the descriptions the order of the numbers.
  for (int i = 0; i < consulta::kLinhasPorPagina + 30; ++i)
    produto(500 + i, QStringLiteral("PARAFUSO %1").arg(i, 3, 10, QLatin1Char('0')), QString(), 1);
  ScriptedMessageService m;
  m.expectModal(janela<TFrmConsultaProduto>([](TFrmConsultaProduto& f) {
    QTest::keyClick(&f, Qt::Key_F7);  // "contains"
    QTest::keyClicks(f.EdtConsulta, "parafuso");
    EXPECT_EQ(f.linhasListadas(), consulta::kLinhasPorPagina);
    // The rows are there at once, but the total of a full page comes from a separate count after
    // the typing pauses, so the label is polled instead of read straight away.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.LblListados->text() == "Encontrados--> 130"; }, 60000)) << f.LblListados->text().toStdString();
    // Starting on row 0, a hundred steps down end on row 100, the first one beyond the page.
    // Getting there reads the next page, which holds the 30 rows left, so all 130 are listed.
    for (int i = 0; i < consulta::kLinhasPorPagina; ++i) QTest::keyClick(f.EdtConsulta, Qt::Key_Down);
    ASSERT_TRUE(f.atual());
    EXPECT_EQ(f.atual()->nmproduto, "PARAFUSO 100") << "the row after the first page";
    EXPECT_EQ(f.linhasListadas(), 130);
    // The blank before 12 keeps out 012 and 112. Ten rows do not fill a page, so the count is
    // exact without waiting.
    QTest::keyClicks(f.EdtConsulta, " 12");
    EXPECT_EQ(f.LblListados->text(), "Encontrados--> 10");  // 120 to 129
    f.EdtConsulta->clear();
    QTest::keyClicks(f.EdtConsulta, "parafuso");
    // Jumping to the end has to reach rows that the new search has not read yet, and the full
    // count shows without a pause.
    QTest::mouseClick(f.btnUltimo, Qt::LeftButton);
    ASSERT_TRUE(f.atual());
    EXPECT_EQ(f.atual()->nmproduto, "PARAFUSO 129");
    EXPECT_EQ(f.LblListados->text(), "Encontrados--> 130");
    QTest::keyClick(f.EdtConsulta, Qt::Key_Escape);
  }));
  QTest::keyClick(principal->edtCodigoC, '*');
  EXPECT_EQ(m.pending(), 0);
}

// The quick menu picks a mode; F12 shows the product under the cursor with its text, picture and
// additional codes, and Next moves the search's cursor on; a picture that cannot be read is said so.
TEST_P(TFrmConsultaProduto_, MenuRapidoEF12MostramAEspecificacaoEAndamPelaPesquisa) {
  // The folder is deleted with this object, so it stays in scope for as long as the windows may
  // read the picture from it.
  QTemporaryDir pasta;
  QImage foto(40, 30, QImage::Format_RGB32);
  foto.fill(Qt::blue);
  const QString arquivo = pasta.filePath(QStringLiteral("copo.png"));
  ASSERT_TRUE(foto.save(arquivo));
  // Product 20 gets a text and a real picture, product 21 an empty text and the path of a file
  // that is never written, which is what raises the picture message below.
  for (const auto& [produto, texto, caminho] : {std::tuple{20, QStringLiteral("COPO DE VIDRO 300 ML"), arquivo},
                                                std::tuple{21, QString(), pasta.filePath(QStringLiteral("sumiu.jpg"))}}) {
    auto q = conexao.query(QStringLiteral("UPDATE Produto SET dsEspecificacao = :e, dsCaminho = :c WHERE cdProduto = :p"));
    q.bind("e", texto).bind("c", caminho).bind("p", produto).exec();
  }
  conexao.exec(QStringLiteral("INSERT INTO CodAdicional (cdProduto, cdAdicional) VALUES (21, 'ADX-9')"));
  ScriptedMessageService m;
  m.expectModal(janela<TFrmConsultaProduto>([&m](TFrmConsultaProduto& f) {
    EXPECT_EQ(f.btnMenu->toolTip(), "Acesso ao menu rápido");
    // The click on the button does not return while the menu is open, so the keys for the menu are
    // queued beforehand and run from the menu's own event loop. Four steps down reach the fourth
    // entry, which is mode 3 because modes count from 0.
    QTimer::singleShot(0, [] {  // the menu below the button: the fourth entry
      QWidget* menu = QApplication::activePopupWidget();
      ASSERT_TRUE(menu);
      for (int i = 0; i < 4; ++i) QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(f.btnMenu, Qt::LeftButton);
    EXPECT_EQ(f.rgPesquisa->checkedId(), 3) << "Pesquisar por Referência";
    // Without a window manager the closed popup stays the active window: give the keys back.
    ASSERT_TRUE(QTest::qWaitFor([&f] {
      if (QApplication::activeWindow() == &f) return true;
      f.activateWindow();
      return false;
    }, 60000));
    QTest::keyClicks(f.EdtConsulta, "REF-7");
    ASSERT_EQ(f.linhasListadas(), 2);
    // The steps for the inner window are registered while the outer one is still running, and F12
    // below uses them.
    m.expectModal(janela<TFrmEspecificacao>([&m](TFrmEspecificacao& v) {
      EXPECT_EQ(v.windowTitle(), "Cnsulta especificações dos itens");
      EXPECT_EQ(v.LblProduto->text(), "COPO D'AGUA 50% OFF");
      EXPECT_EQ(v.LblFab->text(), "7891000100103");
      EXPECT_EQ(v.LblRefer->text(), "REF-77");
      EXPECT_EQ(v.LblCod->text(), "20");
      EXPECT_EQ(v.MemoEspecificacao->toPlainText(), "COPO DE VIDRO 300 ML");
      EXPECT_FALSE(v.Image1->pixmap().isNull());
      // Product 20 has no additional codes, so the first cell has no item at all, not an empty
      // one.
      EXPECT_EQ(v.SgCodigos->item(0, 0), nullptr);
      // Expected before the click, because moving to product 21 tries to load its missing picture
      // while the click is still being handled.
      m.expectMessage(ui::Button::Ok).text(QStringLiteral("Erro ao buscar a foto!"));
      QTest::mouseClick(v.btnProximo, Qt::LeftButton);
      EXPECT_EQ(v.LblCod->text(), "21");
      EXPECT_EQ(v.MemoEspecificacao->toPlainText(), "");
      // The picture of product 20 must not stay on view beside the data of product 21.
      EXPECT_TRUE(v.Image1->pixmap().isNull());
      ASSERT_TRUE(v.SgCodigos->item(0, 1));
      // The additional codes of a product run across the columns of row 0, the one added in SetUp
      // first.
      EXPECT_EQ(v.SgCodigos->item(0, 0)->text(), "ADX-4455");
      EXPECT_EQ(v.SgCodigos->item(0, 1)->text(), "ADX-9");
      m.expectMessage(ui::Button::Ok).text(QStringLiteral("Erro ao buscar a foto!"));  // each time it is shown
      QTest::mouseClick(v.btnProximo, Qt::LeftButton);  // the last row stays
      EXPECT_EQ(v.LblCod->text(), "21");
      QTest::keyClick(&v, Qt::Key_Escape);
    }));
    // Next and then Previous return the cursor to product 20, so that is the product F12 opens
    // with.
    QTest::mouseClick(f.btnProximo, Qt::LeftButton);
    QTest::mouseClick(f.btnAnterior, Qt::LeftButton);
    QTest::keyClick(f.EdtConsulta, Qt::Key_F12);
    ASSERT_TRUE(f.atual());
    EXPECT_EQ(f.atual()->cdproduto, 21) << "the viewer moved the search's cursor";
    QTest::keyClick(f.EdtConsulta, Qt::Key_Escape);
  }));
  QTest::keyClick(principal->edtCodigoC, '*');
  EXPECT_EQ(m.pending(), 0);
}

// Runs each test above against both databases and names them by driver, so a failure tells which
// one it came from.
INSTANTIATE_TEST_SUITE_P(Bancos, TFrmConsultaProduto_, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saledialogstest
