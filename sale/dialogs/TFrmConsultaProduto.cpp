/*
 * Searches products by one of seven modes, lists them in a grid and writes the chosen one into the
 * item boxes of the sale screen. Text changes either filter the rows held in memory (modes 1 and
 * 2) or run a new query that reads one page, which carregarAte() extends as the cursor or the
 * scroll bar goes down. Cursor moves made by keys, buttons and searches pass through mover(),
 * which loads what is needed, selects the row and refreshes the counter display. A negative
 * m_total means that the number of matches is not known yet; a timer or the last page settles it.
 * The keyboard focus stays in the search box, whose event filter drives the grid.
 */
#include "sale/dialogs/TFrmConsultaProduto.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <limits>

#include "platform/helpers/RotinasArquivo.h"
#include "domain/neg/NEGQuelvar.h"
#include "platform/core/NumeroBr.h"
#include "platform/ui/MessageService.h"
#include "sale/dialogs/TFrmEspecificacao.h"
#include "sale/items/FormatosItem.h"
#include "platform/ui/EnterToTab.h"

namespace {
// The position in this list is the mode number: it is the button id, the value saved in the ini
// and what the tests on modo() compare with. Reordering the entries changes all three.
const char* const kModos[] = {"F2 Código", "F3 Descrição", "F4 Código de Barras", "F5 Ref. Fábrica",
                              "F6 Ref. Interna", "F7 Descrição Contendo", "F8 Código adicional"};
// Same order as the enum Coluna below, since headerData() indexes this list by column number.
const char* const kTitulos[] = {"Código", "Código de Barras", "Ref. Fábrica", "Ref. Interna", "Descrição",
                                "Unidade", "Preço", "Promoção", "Fator Atacarejo", "Preco Atacado",
                                "Estoque", "Fabricante", "NCM", "Prateleira"};
// cColunas must stay last: it is the column count, not a column.
enum Coluna { cCodigo, cBarras, cRefFabrica, cRefInterna, cDescricao, cUnidade, cPreco, cPromocao, cFator,
              cAtacado, cEstoque, cFabricante, cNCM, cPrateleira, cColunas };
// Entry i selects mode i, so this order has to follow kModos.
const char* const kEntradasMenu[] = {"Pesquisar por Código", "Pesquisar por Descrição", "Pesquisar por Código de Barras",
                                     "Pesquisar por Referência", "Referência Interna",
                                     "Pesquisar qualquer descrição que contenha uma determinada palavra"};
const QString kSecao = QStringLiteral("FrmConsultaProduto");
using consulta::kLinhasPorPagina;
}  // namespace

// Table model with one level of indirection: `linhas` owns the rows read and `visiveis` holds the
// positions in it that are shown, in display order. Grid row r is linhas[visiveis[r]], so a filter
// replaces only the positions and leaves the rows in place.
class ModeloConsulta : public QAbstractTableModel {
 public:
  std::vector<ProdutoConsulta> linhas;
  std::vector<int> visiveis;
  QString mascaraPreco = QStringLiteral("0.00"), mascaraQtd = QStringLiteral("0.00");

  // Rows and positions change inside one reset, because old positions could point past the end of
  // a shorter new list.
  void trocar(std::vector<ProdutoConsulta> l, std::vector<int> v) {
    beginResetModel();
    linhas = std::move(l);
    visiveis = std::move(v);
    endResetModel();
  }
  // The next page of a search read in pages: it comes after the rows already shown.
  void acrescentar(std::vector<ProdutoConsulta> mais) {
    // Qt requires the last inserted row not to come before the first, which an empty page would
    // break.
    if (mais.empty()) return;
    // With 50 rows shown and 20 more arriving, the inserted range is 50 to 69.
    beginInsertRows({}, static_cast<int>(visiveis.size()), static_cast<int>(visiveis.size() + mais.size()) - 1);
    for (auto& l : mais) {
      // The size is taken before the push, so it is the position the new row is about to get.
      visiveis.push_back(static_cast<int>(linhas.size()));
      linhas.push_back(std::move(l));
    }
    endInsertRows();
  }
  // The reset also drops the view's current row, so the caller has to set it again.
  void filtrar(std::vector<int> v) {
    beginResetModel();
    visiveis = std::move(v);
    endResetModel();
  }
  // Gives null for a row out of range, including the -1 of an invalid index. The pointer refers
  // into `linhas` and must not be kept across a search or a page load, which may move the rows.
  const ProdutoConsulta* linha(int r) const {
    return r >= 0 && r < static_cast<int>(visiveis.size()) ? &linhas[visiveis[r]] : nullptr;
  }
  int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(visiveis.size()); }
  int columnCount(const QModelIndex& = {}) const override { return cColunas; }
  QVariant headerData(int s, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < cColunas) return QString::fromUtf8(kTitulos[s]);
    return {};
  }
  QVariant data(const QModelIndex& i, int role) const override {
    const ProdutoConsulta* p = linha(i.row());
    if (!p) return {};
    // The colour applies to the whole row: red when the stock is zero or negative.
    if (role == Qt::ForegroundRole) return p->Estoque <= 0 ? QColor(Qt::red) : QColor(Qt::black);
    // Only the promotion cell is tinted, and only when its price differs from the normal one.
    if (role == Qt::BackgroundRole && i.column() == cPromocao && p->precoPromocao != p->precoUnitario)
      return QColor(0xC0, 0xDC, 0xC0);
    if (role == Qt::TextAlignmentRole && (i.column() == cPreco || i.column() == cPromocao || i.column() == cEstoque))
      return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (i.column()) {
      case cCodigo: return QString::number(p->cdproduto);
      case cBarras: return p->cdfabricante;
      case cRefFabrica: return p->dsreferencia;
      case cRefInterna: return p->cdCodigoDic;
      case cDescricao: return p->nmproduto;
      case cUnidade: return p->dsunidade;
      case cPreco: return formatarMascara(mascaraPreco, p->precoUnitario);
      case cPromocao: return formatarMascara(mascaraPreco, p->precoPromocao);
      case cFator: return formatarMascara(QStringLiteral("0.000"), p->FatorAtacarejo);
      case cAtacado: return formatarMascara(mascaraPreco, p->PrecoAtacado);
      case cEstoque: return formatarMascara(mascaraQtd, p->Estoque);
      case cFabricante: return p->Fabricante;
      case cNCM: return p->NCM;
      case cPrateleira: return p->dsprateleira;
      default: return {};
    }
  }
};

TFrmConsultaProduto::TFrmConsultaProduto(AmbienteJanelas& a, QWidget* parent) : QDialog(parent), m_a(a) {
  ui::semEnterParaTab(*this);  // moves on or chooses on Enter by itself
  setObjectName(QStringLiteral("FrmConsultaProduto"));
  setWindowTitle(QStringLiteral("Consulta de Produtos"));
  resize(900, 520);
  auto* l = new QGridLayout(this);
  auto* grupo = new QGroupBox(QStringLiteral("Pesquisar por"), this);
  grupo->setObjectName(QStringLiteral("rgPesquisa"));
  auto* gl = new QGridLayout(grupo);
  rgPesquisa = new QButtonGroup(this);
  for (int i = 0; i < 7; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(kModos[i]), grupo);
    r->setObjectName(QStringLiteral("rgPesquisa%1").arg(i));
    // No button or grid here takes focus, so that keys keep reaching the search box and its event
    // filter.
    r->setFocusPolicy(Qt::NoFocus);
    rgPesquisa->addButton(r, i);
    gl->addWidget(r, i / 2, i % 2);
  }
  rgPesquisa->button(1)->setChecked(true);
  // idClicked fires for the operator's clicks and not for setChecked(), so code that changes the
  // mode has to go through definirModo().
  connect(rgPesquisa, &QButtonGroup::idClicked, this, [this] { rgPesquisaClick(); });
  l->addWidget(grupo, 0, 0, 2, 1);
  l->addWidget(new QLabel(QStringLiteral("Texto Para Pesquisa"), this), 0, 1);
  EdtConsulta = new QLineEdit(this);
  EdtConsulta->setObjectName(QStringLiteral("EdtConsulta"));
  EdtConsulta->setMaxLength(30);
  EdtConsulta->installEventFilter(this);
  connect(EdtConsulta, &QLineEdit::textChanged, this, [this] { EdtConsultaChange(); });
  l->addWidget(EdtConsulta, 1, 1);
  LblListados = new QLabel(QStringLiteral("Encontrados--> 0"), this);
  LblListados->setObjectName(QStringLiteral("LblListados"));
  l->addWidget(LblListados, 1, 2);
  m_modelo = new ModeloConsulta;
  m_modelo->mascaraPreco = itens::mascaraDecimais(m_a.estado.vCasasPreco, 5);
  m_modelo->mascaraQtd = itens::mascaraDecimais(m_a.estado.vCasasQtd, 5);
  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setModel(m_modelo);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setFocusPolicy(Qt::NoFocus);
  DBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: #A6CAF0; selection-color: black; }"));
  DBGrid1->verticalHeader()->setDefaultSectionSize(20);
  // Matches the starting mode 1; rgPesquisaClick() swaps the two reference columns later.
  DBGrid1->setColumnHidden(cRefInterna, true);
  DBGrid1->setColumnHidden(cFator, !m_a.estado.isAtacarejo);
  DBGrid1->setColumnHidden(cAtacado, !m_a.estado.isAtacarejo);
  DBGrid1->setColumnWidth(cDescricao, 280);
  // After a click the search text is selected, so typing at once starts a new search.
  connect(DBGrid1, &QTableView::clicked, this, [this] {
    EdtConsulta->setFocus();
    EdtConsulta->selectAll();
  });
  l->addWidget(DBGrid1, 2, 0, 1, 3);
  auto* botoes = new QHBoxLayout;
  const auto botao = [this, botoes](QPushButton*& b, const char* nome, const char* texto) {
    b = new QPushButton(QString::fromUtf8(texto), this);
    b->setObjectName(QLatin1String(nome));
    b->setFocusPolicy(Qt::NoFocus);
    botoes->addWidget(b);
  };
  botao(btnPrimeiro, "btnPrimeiro", "&Primeiro");
  botao(btnAnterior, "btnAnterior", "An&terior");
  botao(btnProximo, "btnProximo", "Pró&ximo");
  botao(btnUltimo, "btnUltimo", "Úti&mo");
  botao(btnSair, "btnSair", "Sai&r");
  l->addLayout(botoes, 3, 0, 1, 3);
  connect(btnPrimeiro, &QPushButton::clicked, this, [this] { mover(0); });
  connect(btnAnterior, &QPushButton::clicked, this, [this] { mover(DBGrid1->currentIndex().row() - 1); });
  connect(btnProximo, &QPushButton::clicked, this, [this] { mover(DBGrid1->currentIndex().row() + 1); });
  connect(btnUltimo, &QPushButton::clicked, this, [this] {
    // The remaining rows must be read first, because rowCount() knows only the loaded ones and
    // would give the end of the current page.
    carregarAte(-1);
    mover(m_modelo->rowCount() - 1);
  });
  m_contagem = new QTimer(this);
  m_contagem->setSingleShot(true);
  // Each new start restarts the 300 ms, so a burst of keystrokes leads to a single count.
  m_contagem->setInterval(300);
  connect(m_contagem, &QTimer::timeout, this, [this] { contarEncontrados(); });
  // Scrolled to the end of the rows read, the next page follows.
  connect(DBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    // Asking for the row just past the loaded ones brings one more page. The test v > 0 skips a
    // list that fits without scrolling, where the maximum is also 0.
    if (v > 0 && v >= DBGrid1->verticalScrollBar()->maximum()) carregarAte(m_modelo->rowCount());
  });
  connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
  // The quick menu: the button's, the window's and its controls' own; "F8 Código adicional" has no key.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  for (int i = 0; i < 6; ++i) {
    auto* acao = PopupMenu1->addAction(QString::fromUtf8(kEntradasMenu[i]));
    // The function keys have consecutive codes: i = 0 gives F2 and i = 5 gives F7.
    acao->setShortcut(QKeySequence(Qt::Key_F2 + i));
    acao->setShortcutContext(Qt::WindowShortcut);
    connect(acao, &QAction::triggered, this, [this, i] { definirModo(i); });
    // Also added to the window, so that the shortcut works while the menu is closed.
    addAction(acao);
  }
  auto* especificacao = new QAction(QStringLiteral("Consulta Especificação"), this);  // not listed
  especificacao->setShortcut(Qt::Key_F12);
  especificacao->setShortcutContext(Qt::WindowShortcut);
  connect(especificacao, &QAction::triggered, this, [this] { consultarEspecificacao(); });
  addAction(especificacao);
  btnMenu = new QToolButton(this);
  btnMenu->setObjectName(QStringLiteral("btnMenu"));
  btnMenu->setText(QStringLiteral("..."));
  btnMenu->setToolTip(QStringLiteral("Acesso ao menu rápido"));
  btnMenu->setFocusPolicy(Qt::NoFocus);
  connect(btnMenu, &QToolButton::clicked, this, [this] { PopupMenu1->exec(btnMenu->mapToGlobal(QPoint(0, btnMenu->height()))); });
  l->addWidget(btnMenu, 0, 2, Qt::AlignRight);
  EdtConsulta->setContextMenuPolicy(Qt::NoContextMenu);  // the window's menu instead of the edit's
  pesquisarProdutos();
}

// The model was created without a parent, so Qt's object tree does not free it.
TFrmConsultaProduto::~TFrmConsultaProduto() { delete m_modelo; }

QString TFrmConsultaProduto::arquivoIni() const { return m_a.pasta + QStringLiteral("/Vandrel.ini"); }

// The constructor has already searched in mode 1; the saved mode is applied here, and only when it
// is a valid number from 0 to 6, since button() returns null for an unknown id.
void TFrmConsultaProduto::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  bool ok = false;
  const int salvo = LerIniVandrel(kSecao, QStringLiteral("RadioGroup1.ItemIndex"), QStringLiteral("1")).toInt(&ok);
  if (ok && salvo >= 0 && salvo < 7 && salvo != modo()) definirModo(salvo);
  EdtConsulta->setFocus();
}

// accept() and reject() both end here, so the mode and text are saved whichever way the window
// closes. The base call comes last and outside the try, so a failed write does not keep the window
// open.
void TFrmConsultaProduto::done(int r) {
  try {
    GravarValorIni(kSecao, QStringLiteral("RadioGroup1.ItemIndex"), QString::number(modo()), arquivoIni());
    GravarValorIni(kSecao, QStringLiteral("EdtConsulta.Text"), EdtConsulta->text(), arquivoIni());
  } catch (const std::exception&) {
    // an unwritable ini only forgets the mode
  }
  QDialog::done(r);
}

int TFrmConsultaProduto::modo() const { return rgPesquisa->checkedId(); }
int TFrmConsultaProduto::linhasListadas() const { return m_modelo->rowCount(); }
// Null when the grid has no current row; the pointer is valid only until the rows change.
const ProdutoConsulta* TFrmConsultaProduto::atual() const { return m_modelo->linha(DBGrid1->currentIndex().row()); }

void TFrmConsultaProduto::definirModo(int indice) {
  // The button is checked before the text is cleared, because clearing can fire textChanged, whose
  // handler reads modo().
  rgPesquisa->button(indice)->setChecked(true);
  rgPesquisaClick();
}

// Clears the text and shows a single reference column: the internal one in mode 4, the factory one
// in the others.
void TFrmConsultaProduto::rgPesquisaClick() {
  EdtConsulta->clear();
  EdtConsulta->setFocus();
  const bool interna = modo() == 4;
  DBGrid1->setColumnHidden(cRefFabrica, interna);
  DBGrid1->setColumnHidden(cRefInterna, !interna);
  if (interna) DBGrid1->setColumnWidth(cRefInterna, 70);
}

ParametrosConsulta TFrmConsultaProduto::parametros() const {
  ParametrosConsulta p;
  const EstadoPrincipal& e = m_a.estado;
  // Price 1 applies without a recipient or when the retail price is set; price 2 needs a recipient
  // and no retail price.
  p.PRECO = (!e.dest || e.precoDeVarejo) ? 1 : 2;
  p.TIPO = consulta::tipoDoModo(modo());
  const bool servico = e.dest && !m_a.balcao() && m_a.natureza() == 10;
  p.ICMS_ISSQN = servico ? QStringLiteral("S") : QStringLiteral("C");
  // The header is tested before natureza() is asked; -1 stands for no header.
  p.TIPO_ITEM = consulta::tiposDeItem(m_a.balcao(), m_a.cabecalhoExiste() ? m_a.natureza() : -1);
  p.CDPRODUTO = consulta::textoEnviado(modo(), EdtConsulta->text());
  return p;
}

// EdtConsultaChange() makes the same test on the mode by itself, so both must change together.
bool TFrmConsultaProduto::naMemoria() const { return modo() == 1 || modo() == 2; }

// The description and bar-code modes load every row once and filter them as the text is typed; the
// others search again at each keystroke and read the first page only, the rest as the operator goes down.
void TFrmConsultaProduto::pesquisarProdutos() {
  try {
    const ParametrosConsulta p = parametros();
    std::vector<ProdutoConsulta> linhas;
    int total = 0;
    if (naMemoria()) {
      linhas = VND_PRODUTOS_NOTA(m_a.conexao, p);
      total = static_cast<int>(linhas.size());
    } else {
      PaginaProdutos pagina = VND_PRODUTOS_NOTA_PAGINA(m_a.conexao, p, kLinhasPorPagina);
      linhas = std::move(pagina.linhas);
      total = pagina.total;
    }
    std::vector<int> todas(linhas.size());
    for (int i = 0; i < static_cast<int>(todas.size()); ++i) todas[i] = i;
    // From here on the query has succeeded. Rows, parameters and total are replaced together, so
    // after a failure the old rows still match the m_consulta that later pages and the count use.
    m_modelo->trocar(std::move(linhas), std::move(todas));
    m_consulta = p;
    m_total = total;
    m_aberto = true;
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());  // the rows shown before stay
  }
  // A full page is counted once the typing pauses, not at every keystroke.
  if (m_total < 0) m_contagem->start();
  else m_contagem->stop();
  mostrarEncontrados();
  mover(0);
}

// Shows the rows left by the filter in the memory modes, the rows loaded so far while the total is
// unknown, and otherwise the real total.
void TFrmConsultaProduto::mostrarEncontrados() {
  const int n = naMemoria() || m_total < 0 ? m_modelo->rowCount() : m_total;
  LblListados->setText(QStringLiteral("Encontrados--> ") + QString::number(n));
}

void TFrmConsultaProduto::contarEncontrados() {
  // By the time the timer fires the mode may have changed, or the last page may already have given
  // the total. If the count fails, m_total stays negative and the label keeps the loaded number.
  if (naMemoria() || m_total >= 0) return;
  try {
    m_total = contarProdutosNota(m_a.conexao, m_consulta);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
  mostrarEncontrados();
}

// `linha` < 0 reads every row left.
void TFrmConsultaProduto::carregarAte(int linha) {
  // Besides having nothing to continue, an empty list has no last row, and back() on it would be
  // undefined.
  if (naMemoria() || m_modelo->linhas.empty()) return;
  const bool tudo = linha < 0;
  try {
    // An unknown total sets no upper limit here; a short page ends the loop instead.
    while (m_modelo->rowCount() < (m_total < 0 ? std::numeric_limits<int>::max() : m_total) &&
           (tudo || m_modelo->rowCount() <= linha)) {
      // Never less than a page, but enough to reach the row in one query: with 100 rows loaded and
      // pages of 100, row 350 asks for 351 - 100 = 251 rows. For the full read, 0 is passed and
      // one pass is enough.
      const int pedidas = tudo ? 0 : std::max(kLinhasPorPagina, linha + 1 - m_modelo->rowCount());
      // The last row read marks where the query resumes, so `linhas` must keep the order in which
      // the rows arrived.
      auto mais = continuarConsulta(m_a.conexao, m_consulta, m_modelo->linhas.back(), pedidas);
      const bool acabou = tudo || static_cast<int>(mais.size()) < pedidas;
      m_modelo->acrescentar(std::move(mais));
      // Fewer rows than requested means the end was reached, so the loaded count becomes the total
      // and the pending count has nothing left to do.
      if (acabou) {
        m_total = m_modelo->rowCount();
        mostrarEncontrados();
        break;
      }
    }
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
}

void TFrmConsultaProduto::EdtConsultaChange() {
  const int m = modo();
  if (m == 1 || m == 2) {
    // Filters from the full `linhas` each time, not from the rows still shown, so deleting a
    // letter brings rows back without a query.
    m_modelo->filtrar(consulta::filtrar(m_modelo->linhas, m, EdtConsulta->text()));
    LblListados->setText(QStringLiteral("Encontrados--> ") + QString::number(m_modelo->rowCount()));
    mover(0);
    return;
  }
  pesquisarProdutos();
}

void TFrmConsultaProduto::contextMenuEvent(QContextMenuEvent* e) { PopupMenu1->exec(e->globalPos()); }

// The viewer of the product under the cursor; its Next and Previous move this window's cursor.
void TFrmConsultaProduto::consultarEspecificacao() {
  if (!m_aberto || !atual()) return;
  TFrmEspecificacao viewer(
      m_a.conexao,
      [this](int passo) {
        // mover() keeps the cursor within the list, so a step past either end returns the same
        // product. It may also load a page, which is why the product is fetched again afterwards.
        mover(DBGrid1->currentIndex().row() + passo);
        return atual();
      },
      this);
  viewer.mostrar(*atual());
  ui::runModal(viewer);
  // As a window manager would once the viewer closes: the keys come back here, asked again after the
  // viewer's own closing events, which may otherwise leave no window active.
  activateWindow();
  EdtConsulta->setFocus();
  QTimer::singleShot(0, this, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    // Checked when the event loop gets here, since the window may have been hidden or another
    // modal window opened in between.
    if (isVisible() && !isActiveWindow() && (!modal || modal == this)) activateWindow();
  });
}

// Loads as far as the requested row before limiting it to what exists, so moving down from the
// last loaded row continues into the next page.
void TFrmConsultaProduto::mover(int linha) {
  carregarAte(linha);
  const int n = m_modelo->rowCount();
  // With no rows the upper limit would be -1, below the lower one, which std::clamp does not
  // allow.
  if (n > 0) {
    linha = std::clamp(linha, 0, n - 1);
    DBGrid1->setCurrentIndex(m_modelo->index(linha, 0));
    DBGrid1->selectRow(linha);
  }
  // Runs for an empty list too, so that the counter display does not keep the previous product.
  mostrarProdutoNoVisor();
}

void TFrmConsultaProduto::mostrarProdutoNoVisor() {
  if (!m_a.balcao()) return;
  const ProdutoConsulta* p = atual();
  if (!p) {
    m_a.visao.definirTexto(CampoItem::CaixaLivreC, QString());
    return;
  }
  // A promotion price of 0 means none here: 0 with a unit price of 12.5 shows 12.500, while a
  // promotion of 9.9 shows 9.900, with the mask's own separators.
  const double preco = p->precoPromocao > 0 ? p->precoPromocao : p->precoUnitario;
  m_a.visao.definirTexto(CampoItem::CaixaLivreC,
                         p->dsprodutonota + QStringLiteral("   R$  ") + formatarMascara(QStringLiteral("0.000"), preco));
}

// Fills the boxes of the sale screen and then accepts, so they are already set when the modal call
// returns. Without a current row it rejects and leaves the boxes as they were.
void TFrmConsultaProduto::escolher() {
  const ProdutoConsulta* p = atual();
  if (!p) {
    reject();
    return;
  }
  const bool referencia = TNEGQuelvar::procurarProdutoPelaReferenciaInterna(m_a.estado.vEmpresa, m_a.estado.cnpjEmitente);
  // The company's settings decide which code goes to the sale screen: the product's reference or
  // its number.
  const QString codigo = referencia ? p->dsreferencia : QString::number(p->cdproduto);
  // The helper gets text with a decimal comma: 12.5 becomes "12,5000".
  const QString preco = itens::retornarPrecoFormatado(QString::number(p->precoUnitario, 'f', 4).replace('.', ','),
                                                      m_a.estado.vCasasPreco,
                                                      !m_a.estado.listaDePrevendaEstaVazia() || !m_a.estado.listaDePedidosEstaVazia());
  VisaoItens& v = m_a.visao;
  // The counter screen has its own set of boxes, and the unit is written only on the other one.
  if (m_a.balcao()) {
    v.definirTexto(CampoItem::CodigoC, codigo);
    v.definirTexto(CampoItem::CaixaLivreC, p->nmproduto);
    v.definirTexto(CampoItem::PrecoC, preco);
    v.focar(CampoItem::CodigoC, true);
  } else {
    v.definirTexto(CampoItem::Codigo, codigo);
    v.definirTexto(CampoItem::Descricao, p->nmproduto);
    v.definirTexto(CampoItem::Preco, preco);
    v.definirTexto(CampoItem::Und, p->dsunidade);
    v.focar(CampoItem::Codigo, true);
  }
  m_escolhido = codigo;
  accept();
}

// The Escape route: it blanks the item boxes, sets the price to 0,00 and returns the focus to the
// code. The exit button only rejects and leaves the boxes alone.
void TFrmConsultaProduto::sairSemProduto() {
  VisaoItens& v = m_a.visao;
  const bool b = m_a.balcao();
  v.definirTexto(b ? CampoItem::CodigoC : CampoItem::Codigo, QString());
  v.definirTexto(b ? CampoItem::CaixaLivreC : CampoItem::Descricao, QString());
  v.definirTexto(b ? CampoItem::PrecoC : CampoItem::Preco, QStringLiteral("0,00"));
  v.focar(b ? CampoItem::CodigoC : CampoItem::Codigo, true);
  reject();
}

bool TFrmConsultaProduto::eventFilter(QObject* o, QEvent* e) {
  if (o != EdtConsulta || e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
  const int k = static_cast<QKeyEvent*>(e)->key();
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    // In the bar-code mode Enter chooses nothing. It is consumed in every mode, since QDialog
    // would otherwise press its default button.
    if (m_aberto && modo() != 2) escolher();
    return true;
  }
  // Caught before QDialog sees it, because its own Escape handling would close the window without
  // clearing the item boxes.
  if (k == Qt::Key_Escape) {
    sairSemProduto();
    return true;
  }
  // The grid never has the focus, so the arrow keys are turned into cursor moves here.
  if ((k == Qt::Key_Up || k == Qt::Key_Down) && m_modelo->rowCount() > 0) {
    mover(DBGrid1->currentIndex().row() + (k == Qt::Key_Up ? -1 : 1));
    return true;
  }
  // Other keys go on to the line edit as ordinary typing.
  return false;
}
