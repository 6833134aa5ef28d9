// The imported-lists view: what it reads of the sale (one list, its tab, the masked CSC), its
// window worked by keys and clicks, and the Ctrl+F11 of the header and of the pre-sale look-up.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "CabecalhoTestSupport.h"
#include "sale/header/ConteudoListas.h"
#include "sale/header/TConsulta_prevenca.h"
#include "sale/header/TFrmConsultaListas.h"
#include "sale/header/TFrmDestinatario.h"
#include "sale/header/TabelasCabecalho.h"

namespace {

using Aba = ConteudoListas::Aba;

// Appends an empty T and returns a reference to it, so the helpers below fill the element in
// place. The list owns the element through its unique_ptr, so the reference is good only while the
// list still holds it.
template <class T>
T& novo(std::unique_ptr<Lista<T>>& l) {
  return *TListasVenda::garantir(l).emplace_back(std::make_unique<T>());
}

// The mixed-case store name matters: the tests expect it back as "LOJA CENTRO", which shows that
// the reading upper-cases it.
void comDestinatario(EstadoPrincipal& e) {
  e.dest = std::make_unique<TDestinatario2G>();
  e.dest->_CODIGO = QStringLiteral("2");
  e.dest->_xNome = QStringLiteral("MARIA SOUZA");
  e.vEmpresa = QStringLiteral("Loja Centro");
}

void prevenda(EstadoPrincipal& e, const char* numero, const char* valor, int forma) {
  TPrevenda& p = novo(e.listas.listaDePrevendas);
  p._numero = QLatin1String(numero);
  // The parse result is dereferenced unchecked, so valor must be valid amount text with a decimal
  // comma; "21,8" is later shown as "21,80".
  p._valor = *Currency::fromString(QLatin1String(valor));
  p._formaDePagamento = forma;
}

void referencia(EstadoPrincipal& e, const char* modelo, const char* numero) {
  TNotaReferenciada& n = novo(e.listas.listaDeReferenciamento);
  n._modelo = QLatin1String(modelo);
  n._numero = QLatin1String(numero);
  // The number ends the key, so each row's third column can be told apart: "10" gives "1325...10".
  n._chaveAcesso = QStringLiteral("1325...%1").arg(QLatin1String(numero));
}

TEST(ConteudoListas, FirstNonEmptyListItsTabAndTheHeaderFields) {
  struct Caso {
    const char* nome;
    std::function<void(EstadoPrincipal&)> montar;
    OrigemConsultaListas origem;
    Aba aba;
    QList<QStringList> linhas;
    QString documento;
  } casos[] = {
      {"pre-sales before orders",
       [](EstadoPrincipal& e) {
         prevenda(e, "700", "21,8", 1);
         // Form 15 has no name and falls back to "Não Identificado", while 14, checked in the next
         // test, still has one.
         prevenda(e, "701", "5", 15);
         // The order is there to be ignored: pre-sales come first, so 9401 must not show up among
         // the expected rows.
         TPedido& p = novo(e.listas.listaDePedidos);
         p._numero = QStringLiteral("9401");
       },
       {TipoF9, QStringLiteral("VENDA"), false, {}, {}, {}}, Aba::Prevendas,
       {{"700", "21,80", "A Prazo"}, {"701", "5,00", "Não Identificado"}}, QStringLiteral("NF-e VENDA")},
      {"only references",
       [](EstadoPrincipal& e) {
         // The model picks the first column: 55 gives NF-e, 65 NFC-e, 2D Cupom Fiscal and 1 Nota
         // Manual. With TipoF11 the document type reads "NFS-e " and the nature "VENDA" is left
         // out.
         referencia(e, "55", "10");
         referencia(e, "65", "11");
         referencia(e, "2D", "12");
         referencia(e, "1", "13");
       },
       {TipoF11, QStringLiteral("VENDA"), false, {}, {}, {}}, Aba::Referenciados,
       {{"NF-e", "10", "1325...10"}, {"NFC-e", "11", "1325...11"}, {"Cupom Fiscal", "12", "1325...12"},
        {"Nota Manual", "13", "1325...13"}},
       QStringLiteral("NFS-e ")},
      {"only returns",
       [](EstadoPrincipal& e) {
         TDevCliente& d = novo(e.listas.listaDeDevCliente);
         d._numero = QStringLiteral("55");
         // Set as a number instead of parsed text; it is shown as "1234,50", with two decimals and
         // no thousands separator.
         d._valor = 1234.5;
       },
       {TipoF8, {}, false, {}, {}, {}}, Aba::Devolucao, {{"55", "1234,50"}}, QStringLiteral("NFS-e ")},
      {"coupons at the counter",
       [](EstadoPrincipal& e) {
         // This case and "nothing imported" both use a default origin, so the flag alone turns
         // "NF-e " into "NFC-e".
         e.isNFC = true;
         TCupomFiscal& c = novo(e.listas.listaDeCupons);
         c._numero = QStringLiteral("77");
         c._valor = *Currency::fromString(QStringLiteral("3,5"));
       },
       {}, Aba::Cupons, {{"77", "3,50"}}, QStringLiteral("NFC-e")},
      {"nothing imported", [](EstadoPrincipal&) {}, {}, Aba::Prevendas, {}, QStringLiteral("NF-e ")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A fresh state for each case: lists left from an earlier one could be the first non-empty
    // list and decide the tab.
    EstadoPrincipal e;
    comDestinatario(e);
    c.montar(e);
    const ConteudoListas r = lerConteudoListas(e, c.origem);
    EXPECT_EQ(r.aba, c.aba);
    EXPECT_EQ(r.linhas, c.linhas);
    EXPECT_EQ(r.tipoDocumento, c.documento);
    EXPECT_EQ(r.destinatario, "2 - MARIA SOUZA");
    EXPECT_EQ(r.flag, "LOJA CENTRO");
    // The title is filled only for pre-sales that have rows; "nothing imported" also lands on the
    // Prevendas tab, yet its title stays empty.
    EXPECT_EQ(r.titulo.isEmpty(), c.aba != Aba::Prevendas || c.linhas.isEmpty());
  }
}

TEST(ConteudoListas, NoRecipientShowsNothingAndTheCscIsMasked) {
  EstadoPrincipal e;
  prevenda(e, "700", "1", 0);
  const ConteudoListas vazio = lerConteudoListas(e, {TipoF7, QStringLiteral("VENDA"), true, "1", "ABCDEFGHIJKLMNOP", {}});
  // Joining the five fields checks them at once, as a single filled one would make the text
  // non-empty. Pre-sale 700 is in the state, but without a recipient its row is not read either.
  EXPECT_EQ(vazio.destinatario + vazio.tipoDocumento + vazio.flag + vazio.csc + vazio.endereco, "");
  EXPECT_TRUE(vazio.linhas.isEmpty());
  EXPECT_EQ(vazio.tipoXML, "Dados importados a partir de um Xml de distribuição");
  comDestinatario(e);
  // The values below go in by position, so a field added or moved in TEnderecoEntrega can put the
  // street or city in the wrong place.
  e.enderecoEntrega = std::make_unique<TEnderecoEntrega>();
  *e.enderecoEntrega = {0, 2, {}, {}, {}, {}, "RUA A", "10", {}, "CENTRO", {}, "BELEM", "PA", {}, {}, {}, {}, {}};
  const ConteudoListas r = lerConteudoListas(e, {TipoF7, QStringLiteral("VENDA"), false, "000001", "ABCDEFGHIJKLMNOP", {}});
  // One asterisk stands for each character, 16 here, and the identifier before the bar stays
  // readable.
  EXPECT_EQ(r.csc, "000001 | ****************");
  EXPECT_EQ(r.tipoXML, "Dados digitados");
  EXPECT_EQ(r.endereco, "Endereco de entrega: RUA A, Numero 10, Bairro: CENTRO, Cidade BELEM-PA");
  e.dest->_CODIGO.clear();  // not confirmed yet: the header's code field names it
  OrigemConsultaListas doCabecalho;
  doCabecalho.codigoDestinatario = QStringLiteral("5");
  EXPECT_EQ(lerConteudoListas(e, doCabecalho).destinatario, "5 - MARIA SOUZA");
  EXPECT_EQ(formaPagamentoListas(14), "Deposito em Banco");
  EXPECT_EQ(formaPagamentoListas(-1), "Não Identificado");
}

// The window as the operator meets it: the fields read-only, the filled grid's tab open, the other
// tabs reachable by click, F12, the button and the popup's "Sair" each closing it.
TEST(TFrmConsultaListas, ShowsTheListAndClosesByF12ButtonAndPopup) {
  // Qt needs its application object before the first widget is built; the ConteudoListas tests
  // above create no widget.
  testsupport::testApp();
  EstadoPrincipal e;
  comDestinatario(e);
  referencia(e, "55", "10");
  e.enderecoEntrega = std::make_unique<TEnderecoEntrega>();
  e.enderecoEntrega->_logradouro = QStringLiteral("RUA A");
  // Each pass builds a new window and closes it one way: 0 by F12, 1 by the button, 2 by the
  // popup.
  for (int fechar = 0; fechar < 3; ++fechar) {
    SCOPED_TRACE(fechar);
    TFrmConsultaListas f(e, {TipoF7, QStringLiteral("VENDA"), false, "1", "XY", {}});
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Consulta lançamentos selecionados");
    EXPECT_EQ(f.pgcConsulta->tabText(f.pgcConsulta->currentIndex()), "Doc Referenciados");
    ASSERT_EQ(f.sgReferenciamento->rowCount(), 1);
    EXPECT_EQ(f.sgReferenciamento->item(0, 0)->text(), "NF-e");
    EXPECT_EQ(f.edtCSC->text(), "1 | **");
    EXPECT_EQ(f.edtTipoDocumento->text(), "NF-e VENDA");
    QTest::keyClicks(f.edtDestinatario, "x");  // read-only
    EXPECT_EQ(f.edtDestinatario->text(), "2 - MARIA SOUZA");
    QTabBar* abas = f.pgcConsulta->tabBar();
    // Tab indexes start at 0, so this is the sixth tab. Its memo counts as visible only once its
    // page is the current one.
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(5).center());
    EXPECT_TRUE(f.mmEndereco->isVisible());
    EXPECT_TRUE(f.mmEndereco->toPlainText().startsWith("Endereco de entrega: RUA A"));
    if (fechar == 0) QTest::keyClick(&f, Qt::Key_F12);
    if (fechar == 1) {
      ASSERT_TRUE(f.btnSair->isVisible() && f.btnSair->isEnabled());
      QTest::mouseClick(f.btnSair, Qt::LeftButton);
    }
    if (fechar == 2) {
      QContextMenuEvent menuPedido(QContextMenuEvent::Mouse, QPoint(5, 5), f.mapToGlobal(QPoint(5, 5)));
      // sendEvent delivers at once and does not take ownership, so the event can live on the
      // stack. The menu has to open without blocking, or this call would not return and the keys
      // below would never be sent.
      QApplication::sendEvent(&f, &menuPedido);
      auto* menu = f.findChild<QMenu*>();
      ASSERT_TRUE(menu && QTest::qWaitFor([menu] { return menu->isVisible(); }));
      // A popup opens with no entry highlighted, so Down is needed to reach the first one before
      // Return can trigger it.
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    }
    EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.isVisible(); }));
  }
}

class ListasDoCabecalho : public testcabecalho::JanelaCabecalho {};

// Ctrl+F11 in the header and in the pre-sale look-up asks the sale screen for the view; the look-up
// then has its search text selected again.
TEST_P(ListasDoCabecalho, CtrlF11InTheHeaderAndInThePresaleLookUp) {
  {
    // The inner block destroys this form before the look-up opens.
    TFrmDestinatario f(conn(), tela, busca);
    f.configurarTela();
    ativar(f);
    QTest::keyClick(&f, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(tela.listasMostradas, 1);
  }
  VendaDaConsulta v;
  v.dataServidor = QDate::currentDate();
  // The look-up reaches the sale screen only through this callback, so both windows raise the same
  // counter: 1 after the header, 2 after the look-up.
  v.mostrarListas = [this] { tela.mostrarConteudoListas(); };
  TConsulta_prevenca c(conn(), TTipoConsulta::prevenda, std::move(v));
  ativar(c);
  QTest::keyClicks(c.EdtConsulta, "MAR");
  QTest::keyClick(&c, Qt::Key_F11, Qt::ControlModifier);
  EXPECT_EQ(tela.listasMostradas, 2);
  // Typing leaves no selection behind, so a selected "MAR" can only come from the shortcut's
  // handling.
  EXPECT_EQ(c.EdtConsulta->selectedText(), "MAR");
  EXPECT_TRUE(c.EdtConsulta->hasFocus());
}

// TEST_P cases run only for the parameters their suite is instantiated with, so the test above
// depends on this line.
QUELVAR_BOTH_DATABASES(ListasDoCabecalho);

}  // namespace
