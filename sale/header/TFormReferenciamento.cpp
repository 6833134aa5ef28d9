/*
 * Builds the referencing window: a shared top area, three tabs and the function keys. The
 * constructor creates the widgets tab by tab, then the shortcuts, and fills in starting values
 * last, because the values and the handlers touch widgets made by the earlier steps. Button
 * clicks, box clicks and grid double clicks lead to the search, typing, removal and confirmation
 * handlers, which work on the grid in the first tab. The connection and the sale's lists are held
 * by reference in m_a, so both must outlive the window.
 */
#include "sale/header/TFormReferenciamento.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "platform/ui/KeyFilters.h"
#include "sale/header/CriarControle.h"
#include "sale/header/Referenciamento.h"

using namespace referenciamento;

namespace {

// A maximo of 0 means no length limit. With a limit, QLineEdit also cuts text set by code, not
// just typed text.
QLineEdit* campo(QWidget* pai, const char* nome, int maximo, bool numerico) {
  auto* e = criar<QLineEdit>(pai, nome);
  if (maximo > 0) e->setMaxLength(maximo);
  if (numerico) installKeyFilter(e, FiltrarTeclaNumero);
  return e;
}

// Buttons in a QDialog are auto-default unless told otherwise, so Enter in a field could press one
// of them. Turning that off leaves confirmation to a click or a function key.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = criar<QPushButton>(pai, nome);
  b->setText(texto);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// These window flags give a title bar without a close button. Esc still reaches QDialog::reject,
// which leaves the window without running the confirmation.
TFormReferenciamento::TFormReferenciamento(Ambiente ambiente, int codigoDestinatario, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_a(std::move(ambiente)) {
  setObjectName(QStringLiteral("FormReferenciamento"));
  setWindowTitle(QStringLiteral("Referenciamento de notas para devolução ou complemento"));
  setModal(true);
  criarTela();
  criarAbaBuscar();
  criarAbaDigitar();
  criarAtalhos();
  // referenciarNotaDevolucao later reads this text back as a number to narrow the search to the
  // recipient.
  edtDestinatario->setText(QString::number(codigoDestinatario));
  for (const QString& m : modelosDocumento()) cbbModelo->addItem(m);
  // Adding the first item to an empty combo box selects it, so the selection is removed afterwards
  // to start with no model chosen.
  cbbModelo->setCurrentIndex(-1);
  pgcReferenciamento->setCurrentWidget(tsDados);
  // natureza may be an empty function, hence the test before the call. Only nature index 1 offers
  // the consignment box, and it is read once, here.
  chkConsignado->setEnabled(m_a.natureza && m_a.natureza() == 1);
  // The first type was selected while the combo was filled, before its signal was connected. This
  // call therefore applies the starting state by hand: access key enabled, coupon and paper fields
  // disabled.
  cbbTipoChange();
}

void TFormReferenciamento::criarTela() {
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
  EdtCodigo = campo(this, "EdtCodigo", 0, false);
  EdtCodigo->setReadOnly(true);
  g->addWidget(EdtCodigo, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Destinatário"), this), 0, 2);
  EdtRazao = campo(this, "EdtRazao", 0, false);
  EdtRazao->setReadOnly(true);
  g->addWidget(EdtRazao, 0, 3, 1, 3);
  chkConsignado = criar<QCheckBox>(this, "chkConsignado");
  chkConsignado->setText(QStringLiteral("Retorno Consignado"));
  chkConsignado->setToolTip(QStringLiteral(
      "Deixar para referenciar automaticamente quando for escolher as notas consignadas do(s) produto(s)."));
  chkAguardandoVenda = criar<QCheckBox>(this, "chkAguardandoVenda");
  chkAguardandoVenda->setText(QStringLiteral("Aguardando autorização p venda"));
  chkAguardandoVenda->setEnabled(false);
  chkCredito = criar<QCheckBox>(this, "chkCredito");
  chkCredito->setText(QStringLiteral("&Gerar crédito"));
  chkCredito->setToolTip(QStringLiteral("Quando selecionado, gera um crédito para o cliente"));
  btnConfirmarC = botao(this, "btnConfirmarC", QStringLiteral("[F2] Confirmar"));
  g->addWidget(chkConsignado, 1, 0, 1, 2);
  g->addWidget(chkAguardandoVenda, 1, 2, 1, 2);
  g->addWidget(chkCredito, 1, 4);
  g->addWidget(btnConfirmarC, 1, 5);
  pgcReferenciamento = criar<QTabWidget>(this, "pgcReferenciamento");
  g->addWidget(pgcReferenciamento, 2, 0, 1, 6);
  // The page is created without a parent; addTab hands it over to the tab widget, which then owns
  // it.
  tsDados = criar<QWidget>(nullptr, "tsDados");
  // The grid starts with one empty row, and the code keeps one such row at the end at all times.
  // The number of documents is therefore rowCount() - 1, which is 0 here.
  StringGrid1 = new QTableWidget(1, NumeroDeColunas, tsDados);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setToolTip(QStringLiteral("Duplo clique para excluir a linha."));
  StringGrid1->setHorizontalHeaderLabels(titulos());
  // Hidden from the user, but still filled in by both ways of adding and read by listaDaGrade.
  StringGrid1->setColumnHidden(Codigo, true);
  // Without this a double click would open the cell editor, while here it has to reach
  // excluirLinha.
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->verticalHeader()->hide();
  (new QGridLayout(tsDados))->addWidget(StringGrid1, 0, 0);
  pgcReferenciamento->addTab(tsDados, QStringLiteral("[F4] Documentos Selecionados"));
  // The dependent box is cleared as well as disabled, so it can't stay ticked while out of reach.
  // The toggled signal also covers changes made by code.
  connect(chkConsignado, &QCheckBox::toggled, this, [this](bool marcado) {
    chkAguardandoVenda->setEnabled(marcado);
    if (!marcado) chkAguardandoVenda->setChecked(false);
  });
  for (QCheckBox* c : {chkCredito, chkAguardandoVenda}) connect(c, &QCheckBox::clicked, this, [this] { aplicarCredito(); });
  connect(btnConfirmarC, &QPushButton::clicked, this, [this] { btnConfirmarCClick(); });
  connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { excluirLinha(linha); });
  // Connected after the first tab was added, since that addition already emits currentChanged. An
  // earlier connection would compare against tsBuscar and tsNF before they are assigned.
  connect(pgcReferenciamento, &QTabWidget::currentChanged, this, [this] {
    if (pgcReferenciamento->currentWidget() == tsBuscar) focarLancto();
    else if (pgcReferenciamento->currentWidget() == tsNF && edtChaveAcesso->isEnabled()) edtChaveAcesso->setFocus();
  });
}

void TFormReferenciamento::criarAbaBuscar() {
  tsBuscar = criar<QWidget>(nullptr, "tsBuscar");
  auto* g = new QGridLayout(tsBuscar);
  g->addWidget(new QLabel(QStringLiteral("Número do Lançamento"), tsBuscar), 0, 0);
  EdtLancto = campo(tsBuscar, "EdtLancto", 10, false);
  EdtLancto->setToolTip(QStringLiteral("Digite o número do lançameto e clique no botão Buscar"));
  g->addWidget(EdtLancto, 0, 1);
  BtnAdicionar = botao(tsBuscar, "BtnAdicionar", QStringLiteral("[F7] Buscar"));
  g->addWidget(BtnAdicionar, 0, 2);
  g->addWidget(new QLabel(QStringLiteral("Código do Destinatário"), tsBuscar), 1, 0);
  edtDestinatario = campo(tsBuscar, "edtDestinatario", 0, true);
  edtDestinatario->setReadOnly(true);
  g->addWidget(edtDestinatario, 1, 1);
  chkBuscarLancamento = criar<QCheckBox>(tsBuscar, "chkBuscarLancamento");
  chkBuscarLancamento->setText(QStringLiteral("&Vincular o lançamento ao destinatário abaixo"));
  chkBuscarLancamento->setToolTip(QStringLiteral("Quando selecionado, permite buscar o lançamento pelo número, mesmo "
                                                 "que a nota fiscal tenha sido emitida para outro destinatário."));
  chkBuscarLancamento->setChecked(true);
  g->addWidget(chkBuscarLancamento, 2, 0, 1, 3);
  g->setRowStretch(3, 1);
  pgcReferenciamento->addTab(tsBuscar, QStringLiteral("[F5] Buscar na Base de Dados"));
  connect(BtnAdicionar, &QPushButton::clicked, this, [this] { BtnAdicionarClick(); });
  connect(chkBuscarLancamento, &QCheckBox::clicked, this, [this] { aplicarCredito(); });
}

void TFormReferenciamento::criarAbaDigitar() {
  tsNF = criar<QWidget>(nullptr, "tsNF");
  auto* g = new QGridLayout(tsNF);
  int linha = 0;
  // Puts a label and its control on the current row and moves on to the next, so the order of the
  // calls is the order on screen.
  auto rotulo = [&](const char* t, QWidget* w) {
    g->addWidget(new QLabel(QString::fromUtf8(t), tsNF), linha, 0);
    g->addWidget(w, linha++, 1);
  };
  cbbTipo = criar<QComboBox>(tsNF, "cbbTipo");
  // The item order must match TipoDigitado, because the handlers compare currentIndex() with that
  // enum.
  cbbTipo->addItems({QStringLiteral("NF-e ou NFC-e"), QStringLiteral("Cupom Fiscal"), QStringLiteral("NF Formulário Contínuo")});
  rotulo("Tipo de documento", cbbTipo);
  edtChaveAcesso = campo(tsNF, "edtChaveAcesso", 44, true);
  rotulo("Chave de Acesso", edtChaveAcesso);
  btnChaveAcesso = botao(tsNF, "btnChaveAcesso", QStringLiteral("[F8] Adicionar"));
  // Row 1 is the access key's row: the type took row 0 and linha has already moved on to 2.
  g->addWidget(btnChaveAcesso, 1, 2);
  cbbModelo = criar<QComboBox>(tsNF, "cbbModelo");
  rotulo("Modelo", cbbModelo);
  edtSerie = campo(tsNF, "edtSerie", 2, true);
  rotulo("Série", edtSerie);
  cbbUF = criar<QComboBox>(tsNF, "cbbUF");
  cbbUF->addItems(siglasUF());
  cbbUF->setCurrentIndex(-1);
  rotulo("UF", cbbUF);
  edtCodigoMunicipio = campo(tsNF, "edtCodigoMunicipio", 2, true);
  rotulo("Código IBGE da UF", edtCodigoMunicipio);
  edtNumeroNota = campo(tsNF, "edtNumeroNota", 8, true);
  rotulo("Número da Nota", edtNumeroNota);
  EdtEmissao = campo(tsNF, "EdtEmissao", 4, false);
  // AAMM is two digits of the year and two of the month, such as 2403 for March 2024.
  EdtEmissao->setText(QStringLiteral("AAMM"));
  EdtEmissao->setToolTip(QStringLiteral(
      "Digite a data de emissão da seguinte forma AAMM. (Somente o ano e o mês com dois caracteres cada)"));
  rotulo("Emissão", EdtEmissao);
  edtCupomFiscal = campo(tsNF, "edtCupomFiscal", 8, true);
  rotulo("Número do Cupom Fiscal", edtCupomFiscal);
  edtCNPJ = campo(tsNF, "edtCNPJ", 14, true);
  rotulo("CPF ou CNPJ", edtCNPJ);
  g->setRowStretch(linha, 1);
  pgcReferenciamento->addTab(tsNF, QStringLiteral("[F6] Digitar as Informações"));
  // Connected after addItems, so filling the combo doesn't run the handler while later fields are
  // still missing.
  connect(cbbTipo, &QComboBox::currentIndexChanged, this, [this] { cbbTipoChange(); });
  // Choosing a state fills in its code. Index -1 is skipped, so limparDigitacao can clear the
  // state without a code being written back.
  connect(cbbUF, &QComboBox::currentIndexChanged, this, [this] {
    if (cbbUF->currentIndex() >= 0) edtCodigoMunicipio->setText(QString::number(CodigoUFIBGE(cbbUF->currentText())));
  });
  // Keys are often written in groups, so spaces are dropped when the field is left.
  connect(edtChaveAcesso, &QLineEdit::editingFinished, this,
          [this] { edtChaveAcesso->setText(edtChaveAcesso->text().remove(u' ')); });
  connect(btnChaveAcesso, &QPushButton::clicked, this, [this] { btnChaveAcessoClick(); });
}

// An action's shortcut works only once the action is added to a widget, hence addAction. F2, F7
// and F8 go through click(), so the keys and the mouse run the same handlers.
void TFormReferenciamento::criarAtalhos() {
  auto atalho = [this](Qt::Key tecla, const QString& texto, std::function<void()> f) {
    auto* a = new QAction(texto, this);
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, std::move(f));
  };
  atalho(Qt::Key_F2, QStringLiteral("Confirmar"), [this] { btnConfirmarC->click(); });
  atalho(Qt::Key_F4, QStringLiteral("Documentos Selecionados"), [this] { pgcReferenciamento->setCurrentWidget(tsDados); });
  atalho(Qt::Key_F5, QStringLiteral("Buscar na Base de Dados"), [this] { pgcReferenciamento->setCurrentWidget(tsBuscar); });
  atalho(Qt::Key_F6, QStringLiteral("Digitar as Informações"), [this] { pgcReferenciamento->setCurrentWidget(tsNF); });
  // Works from whichever tab is showing. The button is disabled once a complementary note has used
  // its search, and the key then does nothing.
  atalho(Qt::Key_F7, QStringLiteral("Buscar"), [this] { if (BtnAdicionar->isEnabled()) BtnAdicionar->click(); });
  atalho(Qt::Key_F8, QStringLiteral("Adicionar"), [this] { if (btnChaveAcesso->isEnabled()) btnChaveAcesso->click(); });
}
