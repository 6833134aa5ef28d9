/*
 * Builds a dialog with a button column beside three pages and ties its signals to virtual
 * handlers, so a descendant's override runs without being connected again. Status holds the
 * current mode, and botoesDoEstado turns a mode into the set of enabled buttons, which the page
 * handlers then adjust. Moving through the records means moving the grid's current row with
 * moverCursor, which refuses rows outside the grid. The base handlers for new, change, save and
 * delete touch only mode and buttons and leave the data to descendants.
 */
#include "app/registrations/TFrmMdCadastro.h"

#include "platform/ui/MessageService.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

QPushButton* botao(QWidget* pai, QVBoxLayout* l, const char* nome, const QString& texto, const QString& dica) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setToolTip(dica);
  // Push buttons in a QDialog are auto-default, so Enter in a field could press one of them; with
  // this off, Enter there starts no command.
  b->setAutoDefault(false);
  l->addWidget(b);
  return b;
}

}  // namespace

// When a descendant's constructor body starts, the pages, the grid and layoutConsulta already
// exist, so it can hide, fill or extend them there.
TFrmMdCadastro::TFrmMdCadastro(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Modelo"));
  auto* principal = new QHBoxLayout(this);
  PgCtrolMdCadastro = new QTabWidget(this);
  PgCtrolMdCadastro->setObjectName(QStringLiteral("PgCtrolMdCadastro"));
  principal->addWidget(PgCtrolMdCadastro, 1);
  auto* coluna = new QVBoxLayout;
  principal->addLayout(coluna);
  BtnMdNovo = botao(this, coluna, "BtnMdNovo", QStringLiteral("&Novo"), QStringLiteral("Inclui novo"));
  BtnMdSalvar = botao(this, coluna, "BtnMdSalvar", QStringLiteral("&Salvar"), QStringLiteral("Salva dados"));
  BtnMdAlterar = botao(this, coluna, "BtnMdAlterar", QStringLiteral("&Alterar"), QStringLiteral("Altera dados"));
  BtnMdExcluir = botao(this, coluna, "BtnMdExcluir", QStringLiteral("&Excluir"), QStringLiteral("Exclui dados"));
  BtnMdCancelar = botao(this, coluna, "BtnMdCancelar", QStringLiteral("&Cancelar"), QStringLiteral("Cancela as alterações"));
  BtnMdPrimeiro = botao(this, coluna, "BtnMdPrimeiro", QStringLiteral("&Primeiro"), QStringLiteral("Primeiro registro"));
  BtnMdProximo = botao(this, coluna, "BtnMdProximo", QStringLiteral("Pró&ximo"), QStringLiteral("Próximo registro"));
  BtnMdAnterior = botao(this, coluna, "BtnMdAnterior", QStringLiteral("An&terior"), QStringLiteral("Registro anterior"));
  BtnMdUltimo = botao(this, coluna, "BtnMdUltimo", QStringLiteral("Últi&mo"), QStringLiteral("Último registro"));
  BtnMdImprimir = botao(this, coluna, "BtnMdImprimir", QStringLiteral("&Imprimir"), QStringLiteral("Impressão de relatório"));
  BtnMdSair = botao(this, coluna, "BtnMdSair", QStringLiteral("Sai&r"), QStringLiteral("Fecha este formulário"));
  coluna->addStretch();

  TBSheetMdCadastroConsulta = new QWidget;
  TBSheetMdCadastroConsulta->setObjectName(QStringLiteral("TBSheetMdCadastroConsulta"));
  TBSheetMdCadastroDados = new QWidget;
  TBSheetMdCadastroDados->setObjectName(QStringLiteral("TBSheetMdCadastroDados"));
  TBSheetMdCdRelatorio = new QWidget;
  TBSheetMdCdRelatorio->setObjectName(QStringLiteral("TBSheetMdCdRelatorio"));
  // The first page added becomes current and emits currentChanged. The handler is connected
  // further down, once the grid and the filter box exist, so it never runs on a half-built window.
  PgCtrolMdCadastro->addTab(TBSheetMdCadastroConsulta, QStringLiteral("Consulta em &Lista"));
  PgCtrolMdCadastro->addTab(TBSheetMdCadastroDados, QStringLiteral("&Dados"));
  PgCtrolMdCadastro->addTab(TBSheetMdCdRelatorio, QStringLiteral("Imprime Dad&os"));

  layoutConsulta = new QVBoxLayout(TBSheetMdCadastroConsulta);
  auto* filtro = new QHBoxLayout;
  layoutConsulta->addLayout(filtro);
  LblFiltrarPor = new QLabel(QStringLiteral("Filtrar Por:"));
  CmbConsulta = new QComboBox;
  CmbConsulta->setObjectName(QStringLiteral("CmbConsulta"));
  CmbConsulta->setToolTip(QStringLiteral("Gostaria de filtrar por"));
  LblTextoFiltro = new QLabel(QStringLiteral("Texto Para Filtro"));
  EdtConsulta = new QLineEdit;
  EdtConsulta->setObjectName(QStringLiteral("EdtConsulta"));
  EdtConsulta->setToolTip(QStringLiteral("Digite aqui o texto para filtro"));
  EdtConsulta->setMaxLength(35);
  // Sends the box's keys through eventFilter first, so the arrows can move the list while the
  // focus stays in the text.
  EdtConsulta->installEventFilter(this);
  for (QWidget* w : {static_cast<QWidget*>(LblFiltrarPor), static_cast<QWidget*>(CmbConsulta),
                     static_cast<QWidget*>(LblTextoFiltro), static_cast<QWidget*>(EdtConsulta)})
    filtro->addWidget(w);
  DBGrid1 = new QTableWidget;
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setToolTip(QStringLiteral("Resultado da pesquisa"));
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
  layoutConsulta->addWidget(DBGrid1, 1);

  // The lambdas call the handlers through this at the time of the click, so the override is found
  // even though the descendant is not yet constructed when the connection is made.
  connect(BtnMdNovo, &QPushButton::clicked, this, [this] { BtnMdNovoClick(); });
  connect(BtnMdSalvar, &QPushButton::clicked, this, [this] { BtnMdSalvarClick(); });
  connect(BtnMdAlterar, &QPushButton::clicked, this, [this] { BtnMdAlterarClick(); });
  connect(BtnMdExcluir, &QPushButton::clicked, this, [this] { BtnMdExcluirClick(); });
  connect(BtnMdCancelar, &QPushButton::clicked, this, [this] { BtnMdCancelarClick(); });
  connect(BtnMdPrimeiro, &QPushButton::clicked, this, [this] { BtnMdPrimeiroClick(); });
  connect(BtnMdProximo, &QPushButton::clicked, this, [this] { BtnMdProximoClick(); });
  connect(BtnMdAnterior, &QPushButton::clicked, this, [this] { BtnMdAnteriorClick(); });
  connect(BtnMdUltimo, &QPushButton::clicked, this, [this] { BtnMdUltimoClick(); });
  connect(BtnMdSair, &QPushButton::clicked, this, [this] { BtnMdSairClick(); });
  connect(PgCtrolMdCadastro, &QTabWidget::currentChanged, this, [this] { PgCtrolMdCadastroChange(); });
  // The activated signal comes from a choice by the operator, not from an index set by code, so a
  // descendant can fill the box without running the handler.
  connect(CmbConsulta, QOverload<int>::of(&QComboBox::activated), this, [this] { CmbConsultaClick(); });
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
  Help1 = new QAction(QStringLiteral("Ajuda..."), this);
  Help1->setObjectName(QStringLiteral("Help1"));
  Help1->setShortcut(QKeySequence(Qt::Key_F1));
  Help1->setShortcutContext(Qt::WindowShortcut);
  connect(Help1, &QAction::triggered, this, [this] { Help1Click(); });
  addAction(Help1);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  // During this constructor a virtual call stays in this class, so an override is not used here. A
  // descendant that needs another starting state sets it in its own constructor, as TFrmCdTelefone
  // does.
  TBSheetMdCadastroConsultaEnter();
}

// The sender is ignored. Status is not changed here, so callers set it alongside; BtnMdSair is not
// part of the set and stays as it is in any mode.
void TFrmMdCadastro::TrataBotoesPadrao(QObject*, Tstatus estado) {
  const BotoesCadastro b = botoesDoEstado(estado);
  BtnMdNovo->setEnabled(b.novo);
  BtnMdSalvar->setEnabled(b.salvar);
  BtnMdAlterar->setEnabled(b.alterar);
  BtnMdExcluir->setEnabled(b.excluir);
  BtnMdCancelar->setEnabled(b.cancelar);
  BtnMdPrimeiro->setEnabled(b.primeiro);
  BtnMdProximo->setEnabled(b.proximo);
  BtnMdAnterior->setEnabled(b.anterior);
  BtnMdUltimo->setEnabled(b.ultimo);
  BtnMdImprimir->setEnabled(b.imprimir);
}

// Changes no field: a descendant runs this first and then clears and unlocks its own.
void TFrmMdCadastro::BtnMdNovoClick() {
  TrataBotoesPadrao(this, Tstatus::Novo);
  Status = {Tstatus::Novo};
}
void TFrmMdCadastro::BtnMdAlterarClick() {
  TrataBotoesPadrao(this, Tstatus::Alterar);
  Status = {Tstatus::Alterar};
}
void TFrmMdCadastro::BtnMdCancelarClick() {
  TrataBotoesPadrao(this, Tstatus::Padrao);
  Status = {Tstatus::Padrao};
}
// Status is left alone on purpose of order: a descendant calls this first and must still be able
// to read whether the record is new or being changed. Going back to Padrao is left to the
// descendant.
void TFrmMdCadastro::BtnMdSalvarClick() { BtnMdImprimir->setEnabled(false); }
void TFrmMdCadastro::BtnMdExcluirClick() { BtnMdImprimir->setEnabled(false); }
// The row asked for may lie outside the grid, as moverCursor filters it. With no current row
// currentRow() is -1, so the next record is row 0, while the previous one would be -2 and is
// refused; on an empty grid the last one is -1 and is refused too.
void TFrmMdCadastro::BtnMdPrimeiroClick() { moverCursor(0); }
void TFrmMdCadastro::BtnMdProximoClick() { moverCursor(DBGrid1->currentRow() + 1); }
void TFrmMdCadastro::BtnMdAnteriorClick() { moverCursor(DBGrid1->currentRow() - 1); }
void TFrmMdCadastro::BtnMdUltimoClick() { moverCursor(DBGrid1->rowCount() - 1); }
void TFrmMdCadastro::BtnMdSairClick() { close(); }
// The program ships no help file, so the operator is told instead of nothing happening.
void TFrmMdCadastro::Help1Click() {
  ui::information(QStringLiteral("A ajuda do Quelvar não acompanha esta versão."), ui::captions::aviso());
}

// There is no wrapping: with 3 rows and row 2 current, the next button asks for 3 and the cursor
// stays where it was.
bool TFrmMdCadastro::moverCursor(int linha) {
  if (linha < 0 || linha >= DBGrid1->rowCount()) return false;
  // currentColumn() is -1 until some cell is current, and a cell in column -1 would be invalid, so
  // column 0 is used then.
  DBGrid1->setCurrentCell(linha, qMax(0, DBGrid1->currentColumn()));
  DBGrid1->selectRow(linha);
  return true;
}

// Compares the page itself and not its index, so hiding or reordering tabs does not affect the
// answer.
bool TFrmMdCadastro::naListagem() const { return PgCtrolMdCadastro->currentWidget() == TBSheetMdCadastroConsulta; }

// The list has no open record, so the data commands are off while the four cursor buttons work,
// whatever the mode allowed.
void TFrmMdCadastro::TBSheetMdCadastroConsultaEnter() {
  for (QPushButton* b : {BtnMdAlterar, BtnMdExcluir, BtnMdImprimir, BtnMdNovo, BtnMdSalvar, BtnMdCancelar})
    b->setEnabled(false);
  for (QPushButton* b : {BtnMdPrimeiro, BtnMdProximo, BtnMdAnterior, BtnMdUltimo}) b->setEnabled(true);
}

// Called after TrataBotoesPadrao, so printing stays off on the data page even if the mode would
// enable it.
void TFrmMdCadastro::TBSheetMdCadastroDadosEnter() { BtnMdImprimir->setEnabled(false); }

// Only Imprimir and Sair (and the page's own controls) serve on the report page.
void TFrmMdCadastro::TBSheetMdCdRelatorioEnter() {
  // Must come first: it turns off Alterar and Excluir, which the loop below does not name, but it
  // also turns Imprimir off and the cursor buttons on, which the next lines reverse.
  TBSheetMdCadastroConsultaEnter();
  BtnMdImprimir->setEnabled(true);
  for (QPushButton* b : {BtnMdUltimo, BtnMdPrimeiro, BtnMdProximo, BtnMdAnterior, BtnMdNovo, BtnMdSalvar, BtnMdCancelar})
    b->setEnabled(false);
}

// Away from the list Status is kept, so going from the data page to the report and back brings the
// buttons of an open edit again. The mode's buttons are set first and the page's rule then
// overrides them. Returning to the list resets the mode to Padrao.
void TFrmMdCadastro::PgCtrolMdCadastroChange() {
  if (!naListagem()) {
    TrataBotoesPadrao(this, estadoAtual(Status));
    if (PgCtrolMdCadastro->currentWidget() == TBSheetMdCdRelatorio) TBSheetMdCdRelatorioEnter();
    else TBSheetMdCadastroDadosEnter();
    return;
  }
  TBSheetMdCadastroConsultaEnter();
  Status = {Tstatus::Padrao};
  // A descendant may have hidden or disabled the box. Selecting the old text lets the next key
  // typed replace it.
  if (EdtConsulta->isEnabled() && EdtConsulta->isVisible()) {
    EdtConsulta->selectAll();
    EdtConsulta->setFocus();
  }
}

// Only moves the focus to the text; applying the chosen filter is up to a descendant's override.
void TFrmMdCadastro::CmbConsultaClick() {
  if (EdtConsulta->isEnabled() && EdtConsulta->isVisible()) EdtConsulta->setFocus();
}

bool TFrmMdCadastro::eventFilter(QObject* alvo, QEvent* evento) {
  // The arrows of the filter box move the list with the base handlers, never a descendant's.
  if (alvo == EdtConsulta && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Down) {
      TFrmMdCadastro::BtnMdProximoClick();
      // True consumes the key, so the text box does not see it; keys other than the two arrows go
      // on to it as usual.
      return true;
    }
    if (tecla == Qt::Key_Up) {
      TFrmMdCadastro::BtnMdAnteriorClick();
      return true;
    }
  }
  return QDialog::eventFilter(alvo, evento);
}
