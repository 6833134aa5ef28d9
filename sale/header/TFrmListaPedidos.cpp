/*
 * Lets the operator filter one client's orders by date range and number, browse them with their
 * items, and collect several in a list. Filter changes, additions and removals all go through
 * AtualizaLancto, which queries again, refills the order grid and ends in irPara; irPara moves the
 * current row and has MontaItens load that order's items. m_pedidos mirrors the rows of DBGrid1,
 * so a row number is also an index into it. The chosen numbers are kept in ListBox1, and
 * escolhidos() reads them back for the query filter.
 */
#include "sale/header/TFrmListaPedidos.h"

#include <algorithm>

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "platform/core/NumeroBr.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"
#include "sale/header/GradeConsulta.h"

// No query runs here: both grids stay without rows until the first AtualizaLancto, from a filter
// change or a direct call.
TFrmListaPedidos::TFrmListaPedidos(db::Connection& c, int cliente, bool agrupar, std::function<void(bool)> agruparPedidos,
                                   QWidget* parent)
    : QDialog(parent), m_c(c), m_cliente(cliente), m_agrupar(std::move(agruparPedidos)) {
  setObjectName(QStringLiteral("FrmListaPedidos"));
  setWindowTitle(QStringLiteral("Lista de pedidos do cliente"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* g = new QGridLayout(this);
  edtCliente = new QLineEdit(this);
  edtCliente->setObjectName(QStringLiteral("edtCliente"));
  edtCliente->setReadOnly(true);
  edtCliente->setFocusPolicy(Qt::NoFocus);
  DtInicial = new QDateEdit(QDate::currentDate().addDays(-60), this);
  DtInicial->setObjectName(QStringLiteral("DtInicial"));
  Dt_Final = new QDateEdit(QDate::currentDate(), this);
  Dt_Final->setObjectName(QStringLiteral("Dt_Final"));
  for (QDateEdit* d : {DtInicial, Dt_Final}) {
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    connect(d, &QDateEdit::dateChanged, this, [this] { AtualizaLancto(); });
  }
  EdtLancamento = new QLineEdit(this);
  EdtLancamento->setObjectName(QStringLiteral("EdtLancamento"));
  EdtLancamento->setToolTip(QStringLiteral("Digite o número do pedido ou pressione seta para cima ou para baixo"));
  installKeyFilter(EdtLancamento, FiltrarTeclaNumero);
  // The dialog watches this field itself so that Up and Down can walk through the orders while the
  // cursor stays here.
  EdtLancamento->installEventFilter(this);
  connect(EdtLancamento, &QLineEdit::textChanged, this, [this] { AtualizaLancto(); });
  DBGrid1 = gradeDeConsulta(this, "DBGrid1", {QStringLiteral("PEDIDO"), QStringLiteral("Valor"), QStringLiteral("Data")});
  DBGrid2 = gradeDeConsulta(this, "DBGrid2", {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Quantidade"),
                                    QStringLiteral("Valor"), QStringLiteral("Total")});
  DBGrid2->setColumnWidth(2, 64);
  DBGrid2->setColumnWidth(3, 64);
  DBGrid2->setColumnWidth(4, 94);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setToolTip(QStringLiteral("Nº dos cupons para impressão da nota fiscal (selecione no máximo 10 cupons)"));
  chkAgrupar = new QCheckBox(QStringLiteral("Agrupar os Produtos"), this);
  chkAgrupar->setObjectName(QStringLiteral("chkAgrupar"));
  chkAgrupar->setToolTip(QStringLiteral("Agrupar os produtos na emissão da nota fiscal."));
  // Set before the connect below, so the initial value is not reported back through m_agrupar.
  chkAgrupar->setChecked(agrupar);
  connect(chkAgrupar, &QCheckBox::toggled, this, [this](bool b) {
    // Calling an empty std::function throws, so this test is what makes the callback optional.
    if (m_agrupar) m_agrupar(b);
  });
  LblListados = new QLabel(QStringLiteral("Listados--> "), this);
  LblListados->setObjectName(QStringLiteral("LblListados"));
  g->addWidget(edtCliente, 0, 0, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("Emitidos entre -->"), this), 1, 0);
  g->addWidget(DtInicial, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("e"), this), 1, 2);
  g->addWidget(Dt_Final, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("N° do Pedido ---->"), this), 2, 0);
  g->addWidget(EdtLancamento, 2, 1, 1, 3);
  g->addWidget(DBGrid1, 3, 0, 1, 2);
  g->addWidget(DBGrid2, 3, 2, 1, 2);
  g->addWidget(LblListados, 4, 0);
  g->addWidget(new QLabel(QStringLiteral("Pedidos adicionados"), this), 5, 2);
  g->addWidget(ListBox1, 6, 2, 2, 2);
  g->addWidget(chkAgrupar, 8, 2);
  montarBotoes(g);
  // The click alone would not load the items, because nothing listens for a change of the current
  // row; irPara does it. Focus returns to the number field so that the arrow keys keep working.
  connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int r) {
    irPara(r);
    EdtLancamento->setFocus();
  });
  EdtLancamento->setFocus();
}

void TFrmListaPedidos::montarBotoes(QGridLayout* g) {
  // b refers to the member pointer, so the button is stored in its field before the connect.
  // autoDefault is off so that Enter in the number field does not press a button.
  const auto botao = [this](QPushButton*& b, const char* nome, const char* texto, const char* dica, std::function<void()> f) {
    b = new QPushButton(QString::fromUtf8(texto), this);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(QString::fromUtf8(dica));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, std::move(f));
  };
  botao(BtnAdd, "BtnAdd", "&Adicionar", "Adiciona os itens a grade a direita", [this] {
    const int r = DBGrid1->currentRow();
    // currentRow() is -1 when there is no current cell, and the number is taken from m_pedidos, so
    // the row must exist there too.
    if (r < 0 || r >= m_pedidos.size()) return;
    ListBox1->addItem(m_pedidos[r].numero);
    // The filter carries the chosen numbers, so the query has to run again whenever that list
    // changes.
    AtualizaLancto();
  });
  botao(BtnRem, "BtnRem", "&Remover", "Remove os itens da grade da direita", [this] {
    // An item can be current without being selected; both are required, so nothing is removed that
    // is not highlighted.
    if (ListBox1->currentRow() < 0 || ListBox1->selectedItems().isEmpty()) return;
    // takeItem passes ownership to the caller, so the item must be deleted here or it leaks.
    delete ListBox1->takeItem(ListBox1->currentRow());
    AtualizaLancto();
  });
  botao(BtnMdAnterior, "BtnMdAnterior", "An&terior", "", [this] { irPara(DBGrid1->currentRow() - 1); });
  botao(BtnMdProximo, "BtnMdProximo", "Pró&ximo", "", [this] { irPara(DBGrid1->currentRow() + 1); });
  botao(BtnMdSair, "BtnMdSair", "&Concluir / Sair", "Fecha este formulário e confirma a seleção de pedidos", [this] { accept(); });
  g->addWidget(BtnAdd, 5, 0);
  g->addWidget(BtnRem, 5, 1);
  g->addWidget(BtnMdAnterior, 6, 0);
  g->addWidget(BtnMdProximo, 6, 1);
  g->addWidget(BtnMdSair, 9, 0, 1, 4);
}

void TFrmListaPedidos::AtualizaLancto() {
  listapedidos::Filtro f{m_cliente, DtInicial->date(), Dt_Final->date(), EdtLancamento->text(), escolhidos()};
  try {
    // If the query throws, the assignment never happens: m_pedidos, the grid rows and the count
    // all stay as they were and still agree.
    m_pedidos = listapedidos::pedidos(m_c, f);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return;
  }
  DBGrid1->setRowCount(int(m_pedidos.size()));
  for (int r = 0; r < m_pedidos.size(); ++r)
    preencherLinha(DBGrid1, r, {m_pedidos[r].numero, m_pedidos[r].valor.toString(2, false), m_pedidos[r].data.toString(QStringLiteral("dd/MM/yyyy"))});
  LblListados->setText(QStringLiteral("Listados --> ") + QString::number(m_pedidos.size()));
  irPara(0);
}

// Pulls r into the valid range, so callers can pass currentRow() plus or minus 1 unchecked: with 3
// orders, 3 becomes 2 and -1 becomes 0.
void TFrmListaPedidos::irPara(int r) {
  // Must come before the clamp: with no orders its upper bound would be -1, below the lower bound
  // 0, which std::clamp does not allow.
  if (m_pedidos.isEmpty()) {
    DBGrid2->setRowCount(0);
    return;
  }
  DBGrid1->setCurrentCell(std::clamp(r, 0, int(m_pedidos.size()) - 1), 0);
  MontaItens();
}

void TFrmListaPedidos::MontaItens() {
  // Emptied first, so that an invalid row or a failed read does not leave another order's items on
  // view.
  DBGrid2->setRowCount(0);
  const int r = DBGrid1->currentRow();
  if (r < 0 || r >= m_pedidos.size()) return;
  QList<listapedidos::ItemPedido> itens;
  try {
    itens = listapedidos::itens(m_c, m_pedidos[r].numero, m_cliente);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return;
  }
  DBGrid2->setRowCount(int(itens.size()));
  for (int i = 0; i < itens.size(); ++i)
    preencherLinha(DBGrid2, i, {QString::number(itens[i].codigo), itens[i].descricao, formatarNumeroBr(itens[i].quantidade, 3, false),
                       formatarNumeroBr(itens[i].valor, 2, false), formatarNumeroBr(itens[i].total, 2, false)});
}

QStringList TFrmListaPedidos::escolhidos() const {
  QStringList l;
  for (int i = 0; i < ListBox1->count(); ++i) l << ListBox1->item(i)->text();
  return l;
}

bool TFrmListaPedidos::eventFilter(QObject* o, QEvent* e) {
  if (o == EdtLancamento && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Down || k == Qt::Key_Up) {
      // With row 4 current, Down asks for 5 and Up for 3. Returning true consumes the key, so the
      // field never sees it.
      irPara(DBGrid1->currentRow() + (k == Qt::Key_Down ? 1 : -1));
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}
