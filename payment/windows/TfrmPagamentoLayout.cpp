// The window's controls, laid out as the operator knows them: two rows of large buttons, the
// grids with the change detail over them, twelve boxes of totals and the three commands.
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "payment/windows/TfrmPagamento.h"

namespace {

// Auto-default is switched off because Qt would otherwise let Enter press a push button in a
// dialog. The key in the caption, such as [F5], is plain text; the key itself works through the
// actions made in atalho.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setToolTip(dica);
  b->setAutoDefault(false);
  b->setMinimumHeight(40);
  return b;
}

// The grid fills the widget it is given, since the layout made here is installed on aba. A widget
// takes one layout, so aba must not have one yet. The column count comes from the titles, and the
// grid starts with one blank row. Editing is off, which leaves a double click free for the
// handlers connected in montarTela.
QTableWidget* grade(QWidget* aba, const char* nome, const QStringList& titulos) {
  auto* g = new QTableWidget(1, int(titulos.size()), aba);
  g->setObjectName(QString::fromLatin1(nome));
  g->setHorizontalHeaderLabels(titulos);
  g->verticalHeader()->hide();
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* l = new QVBoxLayout(aba);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(g);
  return g;
}

// Puts a titled box in the cell and returns the label inside it, so that the caller can change the
// amount later. The box has no parent here; Qt gives it one when the grid layout is added to the
// window's layout.
QLabel* caixaTotal(QGridLayout* l, int linha, int coluna, const QString& titulo, const char* nome) {
  auto* caixa = new QGroupBox(titulo);
  auto* rotulo = new QLabel(QStringLiteral("0,00"), caixa);
  rotulo->setObjectName(QString::fromLatin1(nome));
  rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* v = new QVBoxLayout(caixa);
  v->addWidget(rotulo);
  l->addWidget(caixa, linha, coluna);
  return rotulo;
}

}  // namespace

// Makes a menu entry that also answers to a key; ppmPagamentos must exist by now. The action is
// added to the window as well, because a shortcut held only by a popup menu does not fire while
// the menu is closed. Window context lets it work whichever control has the focus. An empty key
// sequence gives an entry without a shortcut.
QAction* TfrmPagamento::atalho(const QString& texto, const QKeySequence& tecla, void (TfrmPagamento::*acao)()) {
  auto* a = ppmPagamentos->addAction(texto);
  a->setShortcut(tecla);
  a->setShortcutContext(Qt::WindowShortcut);
  connect(a, &QAction::triggered, this, [this, acao] { (this->*acao)(); });
  addAction(a);
  return a;
}

// Order matters towards the end: the table of entries copies the button pointers and atalho fills
// ppmPagamentos, so the buttons and the menu have to be created before the table is used.
void TfrmPagamento::montarTela() {
  setObjectName(QStringLiteral("frmPagamento"));
  setWindowTitle(QStringLiteral("Formas de Pagamento"));
  // Only the title is asked for, so the title bar has no close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* raiz = new QVBoxLayout(this);
  auto* botoes = new QGridLayout;
  btnDinheiro = botao(this, "btnDinheiro", QStringLiteral("[F5] &Dinheiro"), QStringLiteral("Pagamento com dinheiro"));
  btnDesconto = botao(this, "btnDesconto", QStringLiteral("[F3] &Desconto em %"), QStringLiteral("Aplicar um desconto em porcentagem"));
  btnCartao = botao(this, "btnCartao", QStringLiteral("[F6] &Cartão"), QStringLiteral("Pagamento com cartão"));
  btnDeposito = botao(this, "btnDeposito", QStringLiteral("[F10] PIX / &Transf."), QStringLiteral("Pagamento através de transferência bancária"));
  btnCrediario = botao(this, "btnCrediario", QStringLiteral("[F7] C&rediário"), QStringLiteral("Pagamento a prazo"));
  btnCheque = botao(this, "btnCheque", QStringLiteral("[F8] C&heque"), QStringLiteral("Pagamento com cheque"));
  btnCredito = botao(this, "btnCredito", QStringLiteral("[F9] Cr&édito"), QStringLiteral("Pagamento com crédito de devolução"));
  chkRecibo = new QCheckBox(QStringLiteral("&Imprimir Recibo"), this);
  chkRecibo->setObjectName(QStringLiteral("chkRecibo"));
  chkRecibo->setToolTip(QStringLiteral("Imprimir recibo papel A4"));
  botoes->addWidget(btnDinheiro, 0, 0);
  botoes->addWidget(btnDesconto, 0, 1);
  botoes->addWidget(btnCartao, 0, 2);
  botoes->addWidget(btnDeposito, 0, 3);
  botoes->addWidget(btnCrediario, 1, 0);
  botoes->addWidget(btnCheque, 1, 1);
  botoes->addWidget(btnCredito, 1, 2);
  botoes->addWidget(chkRecibo, 1, 3);
  raiz->addLayout(botoes);

  // Two pages share this space: the tabs with the grids, and mmTroco. The first one added, pg, is
  // the page shown at the start.
  pilha = new QStackedWidget(this);
  pg = new QTabWidget(pilha);
  pg->setObjectName(QStringLiteral("pg"));
  tabCartao = new QWidget;
  tabCrediario = new QWidget;
  tabCheque = new QWidget;
  TabTransferencia = new QWidget;
  sgCartao = grade(tabCartao, "sgCartao", {"CARTÃO", "TIPO PAGAMENTO", "Nº PARCELAS", "VALOR", "ID"});
  // grade puts a layout on the widget it receives, so the grid gets an inner widget and
  // tabCrediario keeps its own layout for stacking the grid above the charge type.
  auto* crediario = new QWidget;
  sgCrediario = grade(crediario, "sgCrediario", {"PARCELA", "VALOR", "VENCIMENTO", "OBSERVAÇÃO"});
  auto* lc = new QVBoxLayout(tabCrediario);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->addWidget(crediario);
  auto* cobranca = new QGroupBox(QStringLiteral("TIPO DE COBRANÇA:"));
  lblTipoCobranca = new QLabel(cobranca);
  lblTipoCobranca->setObjectName(QStringLiteral("lblTipoCobranca"));
  (new QVBoxLayout(cobranca))->addWidget(lblTipoCobranca);
  lc->addWidget(cobranca);
  sgCheque = grade(tabCheque, "sgCheque", {"CHEQUE", "BANCO", "N. CHEQUE", "BOM PARA", "VALOR"});
  sgTransferencia = grade(TabTransferencia, "sgTransferencia", {"ID", "VALOR", "CONTA"});
  sgTransferencia->setToolTip(QStringLiteral("Dois clicks para excluir a transferência."));
  pg->addTab(tabCartao, QStringLiteral("Cartão"));
  pg->addTab(tabCrediario, QStringLiteral("Crediário"));
  pg->addTab(tabCheque, QStringLiteral("Cheque(s)"));
  pg->addTab(TabTransferencia, QStringLiteral("Transferência(s)"));
  // Index 2 is the cheque tab, by the order of the addTab calls above: 0 card, 1 crediário, 2
  // cheque, 3 transfer. It starts disabled; a tab inserted before it would shift the index.
  pg->setTabEnabled(2, false);
  mmTroco = new QPlainTextEdit(pilha);
  mmTroco->setObjectName(QStringLiteral("mmTroco"));
  mmTroco->setReadOnly(true);
  pilha->addWidget(pg);
  pilha->addWidget(mmTroco);
  // The stretch of 1 gives spare height to the grids, as the rows around them have none.
  raiz->addWidget(pilha, 1);

  auto* totais = new QGridLayout;
  lblDinheiro = caixaTotal(totais, 0, 0, QStringLiteral("Dinheiro"), "lblDinheiro");
  lblCartao = caixaTotal(totais, 0, 1, QStringLiteral("Cartão"), "lblCartao");
  lblCrediario = caixaTotal(totais, 0, 2, QStringLiteral("Crediário"), "lblCrediario");
  lblCheque = caixaTotal(totais, 0, 3, QStringLiteral("Cheque"), "lblCheque");
  lblCredito = caixaTotal(totais, 1, 0, QStringLiteral("Crédito"), "lblCredito");
  lblDesctoPorcentagem = caixaTotal(totais, 1, 1, QStringLiteral("Desconto em %"), "lblDesctoPorcentagem");
  lblRecebido = caixaTotal(totais, 1, 2, QStringLiteral("Recebido"), "lblRecebido");
  lblTransf = caixaTotal(totais, 1, 3, QStringLiteral("Transferência"), "lblTransf");
  lblSubtotal = caixaTotal(totais, 2, 0, QStringLiteral("Subtotal"), "lblSubtotal");
  lblDesctoValor = caixaTotal(totais, 2, 1, QStringLiteral("Desconto"), "lblDesctoValor");
  lblTotal = caixaTotal(totais, 2, 2, QStringLiteral("Total"), "lblTotal");
  lblTrocoDinheiro = caixaTotal(totais, 2, 3, QStringLiteral("Troco em Dinheiro"), "lblTrocoDinheiro");
  raiz->addLayout(totais);

  auto* comandos = new QHBoxLayout;
  btnConfirmar = botao(this, "btnConfirmar", QStringLiteral("F2 &Confirmar"), QString());
  btnTroco = botao(this, "btnTroco", QStringLiteral("F12 Exibir Troco"), QStringLiteral("Visualizar troco detalhado"));
  btnCancelar = botao(this, "btnCancelar", QStringLiteral("F4 Cancelar"), QString());
  comandos->addWidget(btnConfirmar);
  comandos->addWidget(btnTroco);
  comandos->addWidget(btnCancelar);
  raiz->addLayout(comandos);

  ppmPagamentos = new QMenu(this);
  ppmPagamentos->setObjectName(QStringLiteral("ppmPagamentos"));
  // Qt menus hide the tool tips of their actions by default; the ones set in the loop below need
  // this to appear.
  ppmPagamentos->setToolTipsVisible(true);
  setContextMenuPolicy(Qt::CustomContextMenu);
  // The signal gives a point relative to the window, while popup expects screen coordinates.
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { ppmPagamentos->popup(mapToGlobal(p)); });
  // Each row ties a command's menu text, key, method and button together. A null button means the
  // loop connects no click. Confirmar is such a row: F2 runs confirmarPorTecla, while a click on
  // btnConfirmar is connected separately to btnConfirmarClick.
  const struct {
    const char* texto;
    QKeySequence tecla;
    void (TfrmPagamento::*acao)();
    QPushButton* botao;
  } entradas[] = {
      {"Pagar com Dinheiro", Qt::Key_F5, &TfrmPagamento::btnDinheiroClick, btnDinheiro},
      {"Pagar com Cartão", Qt::Key_F6, &TfrmPagamento::btnCartaoClick, btnCartao},
      {"Pagamento com Crediário", Qt::Key_F7, &TfrmPagamento::btnCrediarioClick, btnCrediario},
      {"Pagar com Cheque", Qt::Key_F8, &TfrmPagamento::btnChequeClick, btnCheque},
      {"Pagar com Crédito", Qt::Key_F9, &TfrmPagamento::btnCreditoClick, btnCredito},
      {"Pagar com Transferência Bancaria", Qt::Key_F10, &TfrmPagamento::btnDepositoClick, btnDeposito},
      {"Desconto em %", Qt::Key_F3, &TfrmPagamento::btnDescontoClick, btnDesconto},
      {"Desconto ou acréscimo em Valor (alterar o total).", QKeySequence(Qt::CTRL | Qt::Key_F3),
       &TfrmPagamento::miDescontoRClick, nullptr},
      {"Confirmar", Qt::Key_F2, &TfrmPagamento::confirmarPorTecla, nullptr},
      {"Cancelar", Qt::Key_F4, &TfrmPagamento::btnCancelarClick, btnCancelar},
      {"Exibir ou ocultar o detalhe do troco", Qt::Key_F12, &TfrmPagamento::btnTrocoClick, btnTroco},
      {"Finalização rápida em dinheiro", QKeySequence(Qt::CTRL | Qt::Key_F11), &TfrmPagamento::finalizacaoRapida, nullptr},
      {"Consultar parcela(s) cartão(ões)", QKeySequence(), &TfrmPagamento::consultarParcelasCartao, nullptr},
      {"Outros procedimentos...", QKeySequence(), &TfrmPagamento::outrosProcedimentos, nullptr},
  };
  for (const auto& e : entradas) {
    QAction* a = atalho(QString::fromUtf8(e.texto), e.tecla, e.acao);
    // This entry is recognised by its key; the next one has no key, so it is recognised by its
    // method.
    if (e.tecla == QKeySequence(Qt::CTRL | Qt::Key_F11)) a->setToolTip(QStringLiteral("Finaliza a venda em dinheiro, e sem troco"));
    if (e.acao == &TfrmPagamento::outrosProcedimentos)
      a->setToolTip(QStringLiteral("Uso exclusivo dos técnicos da Vandrel Informática"));
    // The click calls the same method as the key and the menu entry. acao is copied into the
    // lambda because entradas is gone once montarTela returns.
    if (e.botao) connect(e.botao, &QPushButton::clicked, this, [this, acao = e.acao] { (this->*acao)(); });
  }
  connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
  connect(sgTransferencia, &QTableWidget::cellDoubleClicked, this, [this](int l, int) { sgTransferenciaDblClick(l); });
  connect(sgCartao, &QTableWidget::cellDoubleClicked, this, [this](int l, int) { sgCartaoDblClick(l); });
  // Both grids share one handler, which receives the new row and column but not which grid sent
  // them. Both numbers are -1 when a grid is left without a current cell.
  for (QTableWidget* g : {sgCrediario, sgCheque})
    connect(g, &QTableWidget::currentCellChanged, this, [this](int l, int c) { sgCrediarioSelectCell(l, c); });
}
