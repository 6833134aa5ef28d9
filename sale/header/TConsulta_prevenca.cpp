/*
 * Runs a modal search in which a change of option, date or typed text queries again, fills
 * m_linhas and the upper grid, and goes to the first row, whose items then fill the lower grid.
 * Row i of the upper grid is m_linhas[i], and moving, showing items and confirming all rely on
 * that shared index. The queries do nothing until the dialog is visible, so the first one comes
 * from showEvent. After the dialog closes, the opener reads entregue(), which is empty when
 * nothing was handed over.
 */
#include "sale/header/TConsulta_prevenca.h"

#include <algorithm>

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "domain/model/ChavesInstalacao.h"
#include "platform/core/NumeroBr.h"
#include "platform/ui/MessageService.h"
#include "sale/header/GradeConsulta.h"
#include "sale/header/GrupoOpcoes.h"
#include "sale/state/EstadoPrincipal.h"

using namespace consultaprevenda;

VendaDaConsulta vendaDaConsulta(const EstadoPrincipal& e, TTipoConsulta tipo) {
  VendaDaConsulta v;
  v.cliente = e.dest ? e.dest->_CODIGO.toInt() : 0;
  const bool prevendas = tipo == TTipoConsulta::prevenda || tipo == TTipoConsulta::prevendaOS;
  if (prevendas && !e.listaDePrevendaEstaVazia()) {
    for (const auto& p : *e.listas.listaDePrevendas) v.importadas << p->_numero;
    // The first imported pre-sale gives the payment form for the query. For orders and NFC-e the
    // optional stays empty.
    v.formaPagamento = e.listas.listaDePrevendas->front()->_formaDePagamento;
  }
  if (!prevendas && !e.listaDePedidosEstaVazia())
    for (const auto& p : *e.listas.listaDePedidos) v.importadas << p->_numero;
  const TChavesInstalacao& chaves = TChavesInstalacao::instancia();
  v.buscaPorNumero = chaves.empresaNaRegra(QStringLiteral("consultaPrevendaPorNumero"), e.vEmpresa);
  v.avisoDeEstoque = chaves.empresaNaRegra(QStringLiteral("estoqueNaConsultaPrevenda"), e.vEmpresa);
  // Only the first ten characters are parsed, so a time after the date does no harm. A text in
  // another format gives an invalid date, which montarTela replaces.
  v.dataServidor = QDate::fromString(e.vDataBanco.left(10), QStringLiteral("dd/MM/yyyy"));
  return v;
}

TConsulta_prevenca::TConsulta_prevenca(db::Connection& c, TTipoConsulta tipo, VendaDaConsulta venda, QWidget* parent)
    : QDialog(parent), tipoConsulta(tipo), m_c(c), m_venda(std::move(venda)) {
  setObjectName(QStringLiteral("Consulta_prevenca"));
  setWindowTitle(QStringLiteral("Consulta Pré Venda"));
  // Has to come before montarBotoes, which adds its row to the layout created here and whose
  // actions use DBGrid1 and EdtConsulta.
  montarTela();
  montarBotoes();
}

void TConsulta_prevenca::montarTela() {
  auto* l = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  // Creates RgTipo, so it must run before the widget is added to the top row and connected below.
  montarOpcoesListar();
  // The opener's texts are taken only when there are exactly three, because the chosen index is
  // compared with Dia and Mes and passed on in the filter.
  const QStringList datas = m_venda.datas.size() == 3 ? m_venda.datas
                                                      : QStringList{QStringLiteral("Pré-vendas do &dia"), QStringLiteral("Pré-vendas do mê&s"),
                                                                    QStringLiteral("&Todas as pré-vendas")};
  rgData = new GrupoOpcoes(QStringLiteral("Filtrar"), datas, 3, this);
  rgData->setObjectName(QStringLiteral("rgData"));
  rgData->setItemIndex(Dia);
  // Starts from the server's date, so a wrong clock on this computer does not move the day being
  // listed; the local date is the fallback when the server's is invalid.
  DateTimePicker1 = new QDateEdit(m_venda.dataServidor.isValid() ? m_venda.dataServidor : QDate::currentDate(), this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  DateTimePicker1->setFocusPolicy(Qt::ClickFocus);
  topo->addWidget(RgTipo);
  topo->addWidget(rgData);
  topo->addWidget(DateTimePicker1);
  l->addLayout(topo);
  auto* busca = new QHBoxLayout;
  LblMdConsulta = new QLabel(this);
  LblMdConsulta->setObjectName(QStringLiteral("LblMdConsulta"));
  EdtConsulta = new QLineEdit(this);
  EdtConsulta->setObjectName(QStringLiteral("EdtConsulta"));
  EdtConsulta->setMaxLength(35);
  // The filter handles Enter, Esc and the up and down arrows while the focus stays in the search
  // field, so the operator can type and walk the list without leaving it.
  EdtConsulta->installEventFilter(this);
  EdtDesconto = new QLineEdit(QStringLiteral("0,00"), this);
  EdtDesconto->setObjectName(QStringLiteral("EdtDesconto"));
  EdtDesconto->hide();
  LblListados = new QLabel(QStringLiteral("Encontrados--> 0"), this);
  LblListados->setObjectName(QStringLiteral("LblListados"));
  busca->addWidget(LblMdConsulta);
  busca->addWidget(EdtConsulta, 1);
  busca->addWidget(LblListados);
  l->addLayout(busca);
  DBGrid1 = gradeDeConsulta(this, "DBGrid1", {QStringLiteral("Lancamento"), QStringLiteral("Data"), QStringLiteral("Valor"),
                                    QStringLiteral("Cliente"), QStringLiteral("Forma Pagamento"), QStringLiteral("Origem"),
                                    QStringLiteral("PedidoWeb"), QStringLiteral("Codigo")});
  DBGrid1->setColumnWidth(1, 61);
  DBGrid1->setColumnWidth(2, 60);
  DBGrid1->setColumnWidth(3, 230);
  l->addWidget(DBGrid1, 2);
  SgDados = gradeDeConsulta(this, "SgDados", {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Quantd"),
                                    QStringLiteral("Valor"), QStringLiteral("CFOP"), QStringLiteral("Entrega")});
  SgDados->setToolTip(QStringLiteral("Itens da pré venda"));
  l->addWidget(SgDados, 1);
  auto* rodape = new QHBoxLayout;
  Label4 = new QLabel(QStringLiteral("Vendedor:"), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  LblValorBruto = new QLabel(QStringLiteral("Valor Bruto:"), this);
  LblValorBruto->setObjectName(QStringLiteral("LblValorBruto"));
  LblValorBruto->setToolTip(QStringLiteral("Valor da pre-venda sem desconto"));
  rodape->addWidget(Label4, 1);
  rodape->addWidget(LblValorBruto);
  l->addLayout(rodape);
  connect(RgTipo, &GrupoOpcoes::clicado, this, [this] {
    // For orders and NFC-e the items and seller are cleared before the query, because a failing
    // query returns early and never reaches mostrarItens, which would otherwise clear them.
    if (!dePrevenda()) {
      limparItens();
      if (tipoConsulta != TTipoConsulta::cupom)
        LblMdConsulta->setText(RgTipo->itemIndex() == PorCliente ? QStringLiteral("Cliente") : QStringLiteral("Lançamento"));
      Label4->setText(QStringLiteral("Vendedor: "));
    }
    consultar();
  });
  connect(rgData, &GrupoOpcoes::clicado, this, [this] {
    // Only the display changes for a month: filtro() still passes the picker's whole date, and the
    // query gets the option beside it.
    DateTimePicker1->setDisplayFormat(rgData->itemIndex() == Mes ? QStringLiteral("MM/yyyy") : QStringLiteral("dd/MM/yyyy"));
    consultar();
  });
  connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { consultar(); });
  // textEdited fires for the operator's typing only, so a setText from code would not start a
  // query.
  connect(EdtConsulta, &QLineEdit::textEdited, this, [this] { consultar(); });
  connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int linha) {
    irPara(linha);
    try {
      // The tooltip is read from the database at each click. The try keeps a failing read from
      // leaving the slot as an exception, and value() gives an empty row for an index out of
      // range.
      if (dePrevenda()) DBGrid1->setToolTip(dicaDoMemo(m_c, m_linhas.value(linha).numero));
    } catch (const std::exception& e) {
      ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    }
    EdtConsulta->selectAll();
    EdtConsulta->setFocus();
  });
  connect(SgDados, &QTableWidget::cellClicked, this, [this] {
    EdtConsulta->selectAll();
    EdtConsulta->setFocus();
  });
}

// Pre-sales by their launched state; orders and NFC-e by number or customer, by number alone (and
// fixed) once the sale has its recipient.
void TConsulta_prevenca::montarOpcoesListar() {
  // The order of the texts must agree with NaoLancadas, PorLancamento and PorCliente, since
  // itemIndex() is compared with them all over this class. "Cliente" comes last, so leaving it out
  // does not move "Lançamento".
  QStringList itens{QStringLiteral("As não lançadas"), QStringLiteral("As lançadas"), QStringLiteral("Todas")};
  if (!dePrevenda()) {
    itens = {QStringLiteral("Lançamento")};
    if (m_venda.cliente <= 0) itens << QStringLiteral("Cliente");
  }
  RgTipo = new GrupoOpcoes(QStringLiteral("Listar"), itens, int(itens.size()), this);
  RgTipo->setObjectName(QStringLiteral("RgTipo"));
  if (dePrevenda()) {
    RgTipo->setItemIndex(NaoLancadas);
    return;
  }
  RgTipo->setItemIndex(m_venda.cliente > 0 ? PorLancamento : PorCliente);
  RgTipo->setEnabled(m_venda.cliente <= 0);
}

// Collects what the kinds have in common. The pre-sale query adds the search mode and payment form
// afterwards, and the NFC-e query adds the header's recipient.
Filtro TConsulta_prevenca::filtro() const {
  Filtro f;
  f.tipo = tipoConsulta;
  f.listar = RgTipo->itemIndex();
  f.data = rgData->itemIndex();
  f.referencia = DateTimePicker1->date();
  f.busca = EdtConsulta->text();
  f.cliente = m_venda.cliente;
  f.importadas = m_venda.importadas;
  return f;
}

void TConsulta_prevenca::consultar() {
  if (dePrevenda()) consultarPrevendas();
  else consultarLancamentos();
}

void TConsulta_prevenca::montarBotoes() {
  auto* b = new QHBoxLayout;
  auto botao = [this, b](QPushButton*& p, const char* nome, const char* texto, std::function<void()> f) {
    p = new QPushButton(QString::fromUtf8(texto), this);
    p->setObjectName(QLatin1String(nome));
    // Without this, Enter could press one of the buttons as the dialog's default. Click focus also
    // keeps the buttons out of the Tab order.
    p->setAutoDefault(false);
    p->setFocusPolicy(Qt::ClickFocus);
    b->addWidget(p);
    connect(p, &QPushButton::clicked, this, std::move(f));
  };
  // Takes a function rather than a row, so the target is worked out at the click from the current
  // row and list size. The empty-list test comes first, so "Último" never asks for row -1.
  const auto navegar = [this](std::function<int()> linha) {
    return [this, linha] {
      if (m_linhas.isEmpty()) return;
      irPara(linha());
      if (EdtConsulta->isEnabled()) EdtConsulta->setFocus();
    };
  };
  botao(btnPrimeiro, "btnPrimeiro", "&Primeiro", navegar([] { return 0; }));
  botao(btnAnterior, "btnAnterior", "An&terior", navegar([this] { return std::max(0, DBGrid1->currentRow() - 1); }));
  // Stops at the last row: with 5 rows and row 4 current, min(4, 5) stays at 4. "Anterior" stops
  // at 0 in the same way.
  botao(btnProximo, "btnProximo", "Pró&ximo",
        navegar([this] { return std::min(int(m_linhas.size()) - 1, DBGrid1->currentRow() + 1); }));
  botao(btnUltimo, "btnUltimo", "Últi&mo", navegar([this] { return int(m_linhas.size()) - 1; }));
  botao(btnConfirmar, "btnConfirmar", "[F2] &Confirmar", [this] { confirmarSelecao(); });
  botao(btnSair, "btnSair", "[F4] Sai&r", [this] { reject(); });
  qobject_cast<QVBoxLayout*>(layout())->addLayout(b);
  const auto atalho = [this](const QKeySequence& tecla, std::function<void()> f) {
    auto* a = new QAction(this);
    a->setShortcut(tecla);
    // Window-wide, so the keys work whichever control of the dialog has the focus.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, std::move(f));
  };
  atalho(Qt::Key_F2, [this] { confirmarSelecao(); });
  atalho(Qt::Key_F4, [this] { reject(); });
  atalho(Qt::CTRL | Qt::Key_F11, [this] {
    if (m_venda.mostrarListas) m_venda.mostrarListas();
    // The documents' view may have taken the activation, so the dialog takes it back before the
    // search field gets the focus.
    activateWindow();
    EdtConsulta->selectAll();
    EdtConsulta->setFocus();
  });
}

void TConsulta_prevenca::showEvent(QShowEvent* e) {
  // Qt has already marked the dialog visible when this event arrives, so the consultar() below
  // passes the isVisible() test in both queries. It queries again each time the dialog is shown.
  QDialog::showEvent(e);
  const bool numero = m_venda.buscaPorNumero;
  if (dePrevenda()) LblMdConsulta->setText(numero ? QStringLiteral("Pré-venda") : QStringLiteral("Cliente"));
  else if (tipoConsulta == TTipoConsulta::cupom)
    LblMdConsulta->setText(numero || RgTipo->itemIndex() == PorLancamento ? QStringLiteral("Lançamento") : QStringLiteral("Cliente"));
  else LblMdConsulta->setText(RgTipo->itemIndex() == PorCliente ? QStringLiteral("Cliente") : QStringLiteral("Lancamento"));
  LblValorBruto->setVisible(dePrevenda());
  SgDados->setColumnHidden(5, !dePrevenda());  // only pre-sales have a delivery place
  consultar();
  EdtConsulta->setFocus();
}

void TConsulta_prevenca::consultarPrevendas() {
  // Signals raised while the dialog is being built or is hidden end here without touching the
  // database.
  if (!isVisible()) return;
  setWindowTitle(QStringLiteral("Consulta Pré-Vendas"));
  Filtro f = filtro();
  f.buscaPorNumero = m_venda.buscaPorNumero;
  f.formaPagamento = m_venda.formaPagamento;
  try {
    // Assigned only when the read succeeds. On failure the old rows remain in both m_linhas and
    // the grid, so the two still match.
    m_linhas = consultaprevenda::consultarPrevendas(m_c, f);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return;
  }
  mostrarLinhas({QStringLiteral("Lancamento"), QStringLiteral("Data"), QStringLiteral("Valor"), QStringLiteral("Cliente"),
                 QStringLiteral("Forma Pagamento"), QStringLiteral("Origem"), QStringLiteral("PedidoWeb"), QStringLiteral("Codigo")},
                [](const Linha& l) {
                  return QStringList{l.numero, l.data.toString(QStringLiteral("dd/MM/yyyy")), l.valor.toString(2, false),
                                     l.cliente, l.forma, l.origem, l.pedidoWeb, QString::number(l.codigo)};
                });
  LblListados->setText(QStringLiteral("Encontrados--> ") + QString::number(m_linhas.size()));
  DBGrid1->setColumnWidth(3, 230);
  // Also called with an empty list: irPara then sets no row but still clears the items of the
  // previous result.
  irPara(0);
}

// Orders and NFC-e show the same columns; the status stays hidden.
static QStringList titulosDeLancamento() {
  return {QStringLiteral("Lancamento"), QStringLiteral("Data"), QStringLiteral("Valor"), QStringLiteral("Codigo"),
          QStringLiteral("Cliente"), QStringLiteral("dsstatus")};
}

static QStringList textosDeLancamento(const Linha& l) {
  return {l.numero, l.data.toString(QStringLiteral("dd/MM/yyyy")), l.valor.toString(2, false), QString::number(l.codigo),
          l.cliente, l.status};
}

void TConsulta_prevenca::consultarLancamentos() {
  if (!isVisible()) return;
  const bool cupom = tipoConsulta == TTipoConsulta::cupom;
  setWindowTitle(cupom ? QStringLiteral("Consultar NFCe") : QStringLiteral("Consultar Pedidos"));
  Filtro f = filtro();
  // The header's recipient goes into the query only from the NF-e tab; with abaNFC set it is 0.
  if (cupom) f.clienteDoCabecalho = m_venda.abaNFC ? 0 : m_venda.clienteDoCabecalho;
  try {
    m_linhas = cupom ? consultaprevenda::consultarNFCe(m_c, f) : consultaprevenda::consultarPedidos(m_c, f);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return;
  }
  mostrarLinhas(titulosDeLancamento(), textosDeLancamento);
  LblListados->setText(QStringLiteral("Listados -> ") + QString::number(m_linhas.size()));
  DBGrid1->setColumnWidth(3, 50);
  // Column 5 is the status in this six-column layout; in the pre-sale layout the same index is
  // "Origem", which stays visible.
  DBGrid1->setColumnHidden(5, true);
  irPara(0);
}

void TConsulta_prevenca::mostrarLinhas(const QStringList& titulos, const std::function<QStringList(const Linha&)>& textos) {
  // The titles are rewritten only when the number of columns changes, as from the 8 set in
  // montarTela to the 6 of orders and NFC-e. A new layout with the same number of columns would
  // keep the old titles.
  if (DBGrid1->columnCount() != titulos.size()) {
    DBGrid1->setColumnCount(int(titulos.size()));
    DBGrid1->setHorizontalHeaderLabels(titulos);
  }
  DBGrid1->setRowCount(int(m_linhas.size()));
  // Keeps grid row i equal to m_linhas[i]. Sorting the grid on its own would make the items and
  // the confirmed number come from another document.
  for (int i = 0; i < m_linhas.size(); ++i) preencherLinha(DBGrid1, i, textos(m_linhas[i]));
  DBGrid1->setColumnWidth(1, 61);
  DBGrid1->setColumnWidth(2, 60);
}

void TConsulta_prevenca::irPara(int linha) {
  if (!m_linhas.isEmpty()) DBGrid1->setCurrentCell(linha, 0);
  mostrarItens();
}



void TConsulta_prevenca::limparItens() { SgDados->setRowCount(0); }


void TConsulta_prevenca::mostrarItens() {
  limparItens();
  const int linha = DBGrid1->currentRow();
  // An empty result and a grid without a current row both end with no items and no seller, before
  // m_linhas is indexed.
  if (m_linhas.isEmpty() || linha < 0) {
    Label4->setText(QStringLiteral("Vendedor : "));
    return;
  }
  Itens it;
  try {
    it = dePrevenda() ? consultaprevenda::mostrarItensPrevenda(m_c, m_linhas[linha].numero, RgTipo->itemIndex())
                      : consultaprevenda::mostrarItensPedido(m_c, m_linhas[linha]);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return;
  }
  Label4->setText(it.vendedor > 0 ? QStringLiteral("Vendedor : %1 - %2").arg(it.vendedor).arg(it.nomeVendedor) : QString());
  bool acima = false;
  SgDados->setRowCount(int(it.itens.size()));
  for (int i = 0; i < it.itens.size(); ++i) {
    const Item& item = it.itens[i];
    const QStringList t{QString::number(item.codigo), item.descricao, formatarNumeroBr(item.quantidade, 2, false),
                        formatarNumeroBr(item.valor, 2, false), item.cfop, item.entrega};
    preencherLinha(SgDados, i, t);
    // One item above the stock is enough, since the colour belongs to the whole grid and not to
    // its row.
    acima = acima || item.acimaDoEstoque;
  }
  // Issued NFC-e are past any stock question.
  const bool aviso = m_venda.avisoDeEstoque && acima && tipoConsulta != TTipoConsulta::cupom;
  QPalette cor = SgDados->palette();
  // Black is set explicitly so that the red of the previous document does not stay.
  cor.setColor(QPalette::Text, aviso ? Qt::red : Qt::black);
  SgDados->setPalette(cor);
  QFont fonte = SgDados->font();
  fonte.setBold(true);
  SgDados->setFont(fonte);
  LblValorBruto->setText(QStringLiteral("Valor Bruto: ") + formatarNumeroBr(it.bruto, 2, false));
}

void TConsulta_prevenca::confirmarSelecao() {
  const int linha = DBGrid1->currentRow();
  // A plain pre-sale is handed over only from the "As não lançadas" list. Orders, NFC-e and
  // service orders' pre-sales do not depend on that option.
  const bool podeEntregar = !dePrevenda() || tipoConsulta == TTipoConsulta::prevendaOS || RgTipo->itemIndex() == NaoLancadas;
  // Only the counter loads a service order's pre-sale through the header; the counter takes plain ones.
  const bool destino = !m_venda.abaNFC || tipoConsulta != TTipoConsulta::prevendaOS;
  // When a condition fails the dialog is still accepted, with m_entregue empty: confirming a plain
  // pre-sale under "Todas" does just that. The opener must therefore test entregue() and not the
  // dialog's result.
  if (podeEntregar && destino && linha >= 0 && linha < m_linhas.size()) {
    m_entregue = m_linhas[linha].numero;
    m_clienteEntregue = m_linhas[linha].codigo;
  }
  accept();
}

bool TConsulta_prevenca::eventFilter(QObject* o, QEvent* e) {
  if (o != EdtConsulta || e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
  const int k = static_cast<QKeyEvent*>(e)->key();
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    confirmarSelecao();
    // Returning true consumes the key, so neither the line edit nor QDialog acts on it a second
    // time.
    return true;
  }
  if (k == Qt::Key_Escape) {
    // The dialog closes first, so that voltar can move the focus in the opener's window. F4 and
    // "Sair" close without calling voltar.
    reject();
    if (m_venda.voltar) m_venda.voltar();
    return true;
  }
  if ((k == Qt::Key_Down || k == Qt::Key_Up) && !m_linhas.isEmpty()) {
    // Held within the list: with 3 rows and row 2 current, Down gives 3 and is brought back to 2.
    const int linha = std::clamp(DBGrid1->currentRow() + (k == Qt::Key_Down ? 1 : -1), 0, int(m_linhas.size()) - 1);
    irPara(linha);
    return true;
  }
  return false;
}
