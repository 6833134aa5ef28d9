/*
 * Collects comandas in a grid and turns them into one pre-sale number for the caller. Each entry
 * is looked up in the database by table and comanda before it becomes a row; on confirmation a
 * single row is used as it stands, while several go through juntarComandas. The grid itself is the
 * list: listadas() rebuilds it from the cell texts on each call, so there is no second copy to
 * keep in step. The result leaves through vNrOrcamento and, by reference, through the caller's
 * table list.
 */
#include "sale/header/TFrmVendaComanda.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/ui/EnterToTab.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"

namespace {

// A cell that was never filled has no item and item() gives null; the empty string lets the blank
// row at the end be read like the others.
QString texto(const QTableWidget* g, int linha, int coluna) {
  const QTableWidgetItem* i = g->item(linha, coluna);
  return i ? i->text() : QString();
}

}  // namespace

// The connection and `mesas` are kept as references, so both must outlive the window; confirmar()
// changes the caller's own vector.
TFrmVendaComanda::TFrmVendaComanda(db::Connection& c, std::vector<int>& mesas, std::function<void(int)> finalizar,
                                   bool comandaComoDigitada, QWidget* parent)
    : QDialog(parent), m_c(c), m_mesas(mesas), m_finalizar(std::move(finalizar)), m_comandaComoDigitada(comandaComoDigitada) {
  setObjectName(QStringLiteral("FrmVendaComanda"));
  setWindowTitle(QStringLiteral("Seleção de comandas"));
  auto* l = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  EdtComanda = new QLineEdit(this);
  EdtComanda->setObjectName(QStringLiteral("EdtComanda"));
  EdtComanda->setToolTip(QStringLiteral("Digite o número da comanda"));
  // Table 0 is filled in beforehand because adicionarComanda() refuses an empty table; a comanda
  // without table needs no typing here.
  EdtCdMesa = new QLineEdit(QStringLiteral("0"), this);
  EdtCdMesa->setObjectName(QStringLiteral("EdtCdMesa"));
  EdtCdMesa->setToolTip(QStringLiteral("Digite o número da mesa"));
  installKeyFilter(EdtCdMesa, FiltrarTeclaNumero);
  const auto botao = [this](QPushButton*& b, const char* nome, const char* t, const char* dica) {
    b = new QPushButton(QString::fromUtf8(t), this);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(QString::fromUtf8(dica));
    // Inside a QDialog a push button is auto-default, and Enter in a field would press it; that
    // would add or cancel without being asked.
    b->setAutoDefault(false);
  };
  botao(BtnAdd, "BtnAdd", "+", "");
  botao(BtnConfirmar, "BtnConfirmar", "[F2] Con&firmar", "Confirma as comandas digitadas");
  botao(BtnCancelar, "BtnCancelar", "[F4] &Cancelar", "Cancela e retorna para a tela principal");
  // Enabled only after adicionarComanda() has put in a row, and off again when removerComanda()
  // takes the last one.
  BtnConfirmar->setEnabled(false);
  g->addWidget(new QLabel(QStringLiteral("Nº da Comanda "), this), 0, 0);
  g->addWidget(new QLabel(QStringLiteral("Nº Mesa"), this), 0, 1);
  g->addWidget(EdtComanda, 1, 0);
  g->addWidget(EdtCdMesa, 1, 1);
  g->addWidget(BtnAdd, 1, 2);
  l->addLayout(g);
  auto* painel = new QGroupBox(QStringLiteral("Comandas Lançadas"), this);
  auto* pl = new QVBoxLayout(painel);
  // Starts with one blank row, because adicionarComanda() writes into the last row and then
  // appends a new blank one.
  SGComandas = new QTableWidget(1, 3, painel);
  SGComandas->setObjectName(QStringLiteral("SGComandas"));
  SGComandas->setToolTip(QStringLiteral("Duplo clique remove a comanda"));
  SGComandas->setHorizontalHeaderLabels({QStringLiteral("Comanda"), QStringLiteral("Mesa"), QStringLiteral("Lançamento")});
  // listadas() converts the cell texts back to numbers, so the cells must hold only what
  // adicionarComanda() wrote.
  SGComandas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SGComandas->verticalHeader()->hide();
  // Click focus keeps the grid out of the Tab chain, so the walk from the table field leads on to
  // the buttons.
  SGComandas->setFocusPolicy(Qt::ClickFocus);
  pl->addWidget(SGComandas);
  l->addWidget(painel);
  auto* b = new QHBoxLayout;
  b->addWidget(BtnConfirmar);
  b->addWidget(BtnCancelar);
  l->addLayout(b);
  // Enter walks from the comanda to the table and then presses "+"; elsewhere it is the window's own.
  ui::mantemEnter(*this);
  ui::mantemEnter(*EdtComanda, false);
  ui::mantemEnter(*EdtCdMesa, false);
  EdtComanda->installEventFilter(this);
  EdtCdMesa->installEventFilter(this);
  BtnAdd->installEventFilter(this);
  connect(BtnAdd, &QPushButton::clicked, this, [this] { adicionarComanda(); });
  connect(BtnConfirmar, &QPushButton::clicked, this, [this] { confirmar(); });
  connect(BtnCancelar, &QPushButton::clicked, this, [this] {
    vNrOrcamento = 0;
    reject();
  });
  connect(SGComandas, &QTableWidget::cellDoubleClicked, this, [this](int linha) { removerComanda(linha); });
  // The actions use the window's shortcut context, so the keys work whichever field has the focus.
  // Both go through click(), so key and mouse run the same handler.
  const auto atalho = [this](int tecla, std::function<void()> f) {
    auto* a = new QAction(this);
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, std::move(f));
  };
  atalho(Qt::Key_F2, [this] {
    if (BtnConfirmar->isEnabled()) BtnConfirmar->click();
  });
  atalho(Qt::Key_F4, [this] { BtnCancelar->click(); });
  EdtComanda->setFocus();
}

// Only Enter on "+" is consumed. The focus-out branches rewrite the text and let the event go on,
// since the line edit still has to process its own loss of focus.
bool TFrmVendaComanda::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress && o == BtnAdd) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      // With auto-default off a QPushButton does not react to Enter, so the addition is run from
      // here.
      adicionarComanda();
      return true;
    }
  }
  // The table becomes a whole number on leaving the field: "2,6" is read as 2.6 and shown as 3. An
  // empty or unreadable text converts to 0, so the field is never left blank.
  if (e->type() == QEvent::FocusOut && o == EdtCdMesa)
    EdtCdMesa->setText(QString::number(qRound(EdtCdMesa->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble())));
  // "0012" turns into "12" unless comandas are to be used as typed. A text that is not an integer
  // fitting 64 bits stays as it is.
  if (e->type() == QEvent::FocusOut && o == EdtComanda && !m_comandaComoDigitada) {
    bool inteiro = false;
    const qlonglong n = EdtComanda->text().trimmed().toLongLong(&inteiro);
    if (inteiro) EdtComanda->setText(QString::number(n));  // leading zeros dropped
  }
  return QDialog::eventFilter(o, e);
}

// Validates, looks up and appends one line. An empty field, a failed look-up, a zero result or a
// repeated line leaves the grid as it was.
void TFrmVendaComanda::adicionarComanda() {
  const QString comanda = EdtComanda->text().trimmed();
  const QString mesa = EdtCdMesa->text().trimmed();
  if (comanda.isEmpty() || mesa.isEmpty()) return;
  int orcamento = 0;
  try {
    orcamento = comandas::buscarOrcamentoDaComanda(m_c, mesa.toInt(), comanda);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return;
  }
  if (orcamento == 0) return;
  // Only an exact repeat of comanda, table and pre-sale is dropped; the comanda is compared as
  // text, the table as a number.
  for (const ComandaListada& c : listadas())
    if (c.comanda == comanda && c.mesa == mesa.toInt() && c.orcamento == orcamento) return;
  BtnConfirmar->setEnabled(true);
  // With the initial single row, linha is 0 and the grid grows to 2 rows; the next comanda goes to
  // row 1 and the grid grows to 3.
  const int linha = SGComandas->rowCount() - 1;  // the empty row at the end
  SGComandas->setItem(linha, 0, new QTableWidgetItem(comanda));
  SGComandas->setItem(linha, 1, new QTableWidgetItem(QString::number(mesa.toInt())));
  SGComandas->setItem(linha, 2, new QTableWidgetItem(QString::number(orcamento)));
  SGComandas->setRowCount(linha + 2);
  EdtComanda->selectAll();
  EdtComanda->setFocus();
}

// The blank row has no text in its first cell, so a double click on it is ignored and the place
// for the next comanda stays.
void TFrmVendaComanda::removerComanda(int linha) {
  if (linha < 0 || texto(SGComandas, linha, 0).isEmpty()) return;
  SGComandas->removeRow(linha);
  if (SGComandas->rowCount() == 0) SGComandas->setRowCount(1);
  SGComandas->setCurrentCell(SGComandas->rowCount() - 1, 0);
  if (listadas().isEmpty()) BtnConfirmar->setEnabled(false);
}

// A row counts when its third cell, the pre-sale number, is filled; that skips the blank row. The
// lines come in the order they were added.
QList<ComandaListada> TFrmVendaComanda::listadas() const {
  QList<ComandaListada> l;
  for (int r = 0; r < SGComandas->rowCount(); ++r)
    if (!texto(SGComandas, r, 2).isEmpty())
      l.append({texto(SGComandas, r, 0), texto(SGComandas, r, 1).toInt(), texto(SGComandas, r, 2).toInt()});
  return l;
}

void TFrmVendaComanda::confirmar() {
  if (!ui::confirm(QStringLiteral("Confirma o lançamento da(s) comanda(s) listada(s)?"), ui::captions::confirmacao())) return;
  BtnConfirmar->setEnabled(false);
  const QList<ComandaListada> l = listadas();
  // A single comanda needs no merge and no database write here: its pre-sale number is the result
  // and its table, even 0, joins the sale's list.
  if (l.size() == 1) {
    vNrOrcamento = l.first().orcamento;
    m_mesas.push_back(l.first().mesa);
    accept();
    return;
  }
  try {
    // vNrOrcamento is assigned only once the merge has returned, so an exception leaves the value
    // it had before.
    vNrOrcamento = comandas::juntarComandas(m_c, l, m_mesas, m_finalizar, QDateTime::currentDateTime());
  } catch (const std::exception& e) {
    // Rolled back whole; the cashier sees why and may try again.
    ui::error(QStringLiteral("As comandas não foram lançadas: ") + QString::fromUtf8(e.what()), ui::captions::erro());
    return;
  }
  accept();
}
