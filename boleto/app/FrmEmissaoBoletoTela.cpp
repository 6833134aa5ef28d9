// The emission form's controls and their places: a fixed dialog of 565 x 398 on the form's blue.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "boleto/app/FrmEmissaoBoleto.h"

namespace {

// The parent passed in owns the new control, so no caller deletes it. The object name is the
// member's own name, by which findChild and style sheets reach it.
template <typename W>
W* criar(QWidget* dono, const char* nome) {
  auto* w = new W(dono);
  w->setObjectName(QLatin1String(nome));
  return w;
}

// A disabled box still shows text set by code; only typing is blocked. The document number and
// both amounts start out that way.
QLineEdit* caixa(QWidget* dono, const char* nome, const QString& texto, bool habilitada) {
  auto* e = criar<QLineEdit>(dono, nome);
  e->setText(texto);
  e->setEnabled(habilitada);
  return e;
}

QDateEdit* seletorData(QWidget* dono, const char* nome) {
  auto* d = criar<QDateEdit>(dono, nome);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  return d;
}

// A label over its control.
QVBoxLayout* rotulado(const QString& rotulo, QWidget* w) {
  // The layout starts without a parent; the caller's addLayout takes it over.
  auto* v = new QVBoxLayout;
  v->setSpacing(1);
  // The label goes under the control's parent, so the control must already have one when it comes
  // here.
  v->addWidget(new QLabel(rotulo, w->parentWidget()));
  v->addWidget(w);
  return v;
}

}  // namespace

// Sets the member pointers, so it must run before any other method touches a control. The rows go
// top to bottom into one vertical layout, and the combo and grid signals are connected last, once
// every control exists.
void TFormEmissaoBoleto::montarTela() {
  setObjectName(QStringLiteral("FormEmissaoBoleto"));
  setWindowTitle(QStringLiteral("Emissão de boleto bancário"));
  // The flags replace the whole set: naming just these hints leaves the window without minimize
  // and maximize buttons.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(565, 398);
  setAutoFillBackground(true);
  // palette() answers a copy, so the new colour counts only after setPalette.
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(204, 218, 255));
  setPalette(p);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(6, 4, 6, 4);
  v->setSpacing(3);
  auto* topo = new QHBoxLayout;
  CBXBanco = criar<QComboBox>(this, "CBXBanco");
  CBXBanco->setToolTip(QStringLiteral("Cliente que receberá o boleto"));
  // The form's eventFilter sees the combo's events before the combo does.
  CBXBanco->installEventFilter(this);
  topo->addLayout(rotulado(QStringLiteral("Banco | Número | Agência | Conta Corrente | LayOut"), CBXBanco), 1);
  v->addLayout(topo);
  rgLayout = criar<QGroupBox>(this, "rgLayout");
  rgLayout->setTitle(QStringLiteral("Layout"));
  // The group places nothing on screen; it keeps one choice at a time and maps each button to a
  // number.
  rgLayoutItens = new QButtonGroup(this);
  auto* g = new QGridLayout(rgLayout);
  g->setContentsMargins(4, 0, 4, 0);
  g->setVerticalSpacing(0);
  // Every layout the printer draws, each item's index being the layout's number.
  const QStringList itens = {QStringLiteral("Padrão"),         QStringLiteral("Carne"),     QStringLiteral("Fatura"),
                             QStringLiteral("Entrega"),        QStringLiteral("Recibo no topo"), QStringLiteral("Entrega 2"),
                             QStringLiteral("Fatura detalhada"), QStringLiteral("Térmica 80mm")};
  // Four items to a row: index 6 gets the name rgLayout6, the id 6 and the place row 1, column 2.
  // ImpressoraBoleto casts a layout number to TFxBolLayOut, so changing the order here without the
  // enum would make a caption stand for another layout.
  for (int i = 0; i < itens.size(); ++i) {
    auto* r = new QRadioButton(itens[i], rgLayout);
    r->setObjectName(QStringLiteral("rgLayout%1").arg(i));
    rgLayoutItens->addButton(r, i);
    g->addWidget(r, i / 4, i % 4);
  }
  // With an item checked from the start, checkedId() does not answer -1 when the form opens.
  rgLayoutItens->button(0)->setChecked(true);
  v->addWidget(rgLayout);

  v->addWidget(new QLabel(QStringLiteral("Parcelas"), this));
  SGConsulta = criar<QTableWidget>(this, "SGConsulta");
  SGConsulta->setToolTip(
      QStringLiteral("Boletos existentes. Duplo clique para selecionar a parcela para impressão do respectivo boleto."));
  SGConsulta->setSelectionBehavior(QAbstractItemView::SelectRows);
  SGConsulta->setSelectionMode(QAbstractItemView::SingleSelection);
  // With no edit trigger a double click opens no cell editor and is left to SGConsultaDblClick,
  // connected below.
  SGConsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SGConsulta->verticalHeader()->setVisible(false);
  SGConsulta->verticalHeader()->setDefaultSectionSize(18);
  SGConsulta->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
  SGConsulta->installEventFilter(this);     // Space and Enter tick the current row
  // The grid alone has a stretch factor, so it takes the height the other rows leave in the fixed
  // window.
  v->addWidget(SGConsulta, 1);

  auto* contagem = new QHBoxLayout;
  Lblqtdnrdoc = criar<QLabel>(this, "Lblqtdnrdoc");
  Lblqtdnrdoc->setText(QStringLiteral("Selecionados--> "));
  LblListados = criar<QLabel>(this, "LblListados");
  LblListados->setText(QStringLiteral("Listados--> "));
  contagem->addWidget(Lblqtdnrdoc);
  contagem->addStretch();
  contagem->addWidget(LblListados);
  v->addLayout(contagem);

  auto* campos = new QGridLayout;
  campos->setVerticalSpacing(1);
  DtDocumento = seletorData(this, "DtDocumento");
  DtVencimento = seletorData(this, "DtVencimento");
  DtProcessamento = seletorData(this, "DtProcessamento");
  edtNumDoc = caixa(this, "edtNumDoc", {}, false);
  // The limit holds for setText too: longer text set by code is cut to 50 characters.
  edtNumDoc->setMaxLength(50);
  edtValor = caixa(this, "edtValor", QStringLiteral("0,00"), false);
  edtDesconto = caixa(this, "edtDesconto", QStringLiteral("0,00"), false);
  EdtNumLancamento = caixa(this, "EdtNumLancamento", {}, true);
  // It sits in no layout, so it has to stay hidden; shown, it would lie over the form's top left
  // corner.
  EdtNumLancamento->hide();
  // Dates on the left, the slip's document and amounts on the right.
  campos->addLayout(rotulado(QStringLiteral("Data Documento"), DtDocumento), 0, 0);
  campos->addLayout(rotulado(QStringLiteral("Data Vencimento"), DtVencimento), 0, 1);
  campos->addLayout(rotulado(QStringLiteral("Data Processamento"), DtProcessamento), 0, 2);
  campos->addLayout(rotulado(QStringLiteral("Num. Documento "), edtNumDoc), 0, 3);
  campos->addLayout(rotulado(QStringLiteral("Valor(R$)"), edtValor), 1, 0);
  campos->addLayout(rotulado(QStringLiteral("Desconto(R$)"), edtDesconto), 1, 1);
  v->addLayout(campos);

  auto* opcoes = new QHBoxLayout;
  CbxGeraArquivoRemessa = criar<QCheckBox>(this, "CbxGeraArquivoRemessa");
  CbxGeraArquivoRemessa->setText(QStringLiteral("Gerar arquivo de Remessa "));
  cbxEnviarEmail = criar<QCheckBox>(this, "cbxEnviarEmail");
  cbxEnviarEmail->setText(QStringLiteral("Enviar email para"));
  cbxEnviarEmail->setToolTip(QStringLiteral("Enviar boleto via email"));
  cbxEnviarEmail->setChecked(true);
  edtEmail = caixa(this, "edtEmail", {}, true);
  opcoes->addWidget(CbxGeraArquivoRemessa);
  opcoes->addWidget(cbxEnviarEmail);
  opcoes->addWidget(edtEmail, 1);
  v->addLayout(opcoes);

  auto* botoes = new QHBoxLayout;
  // The button is taken as a reference to the member pointer, so the call fills btnImprimir or
  // BtnCancelar itself. Mouse and key share one path: the action calls click(), which emits
  // clicked and runs acao.
  auto botao = [&](QPushButton*& b, const char* nome, const QString& texto, const QString& dica, Qt::Key tecla, auto acao) {
    b = criar<QPushButton>(this, nome);
    b->setText(texto);
    b->setToolTip(dica);
    // In a QDialog, Enter can press an auto-default button; here Enter belongs to the grid, where
    // it ticks the current row.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, acao);
    // The keys the captions name; a disabled button takes neither click nor key.
    auto* a = new QAction(this);
    a->setShortcut(tecla);
    // The lambda copies the pointer, and b as context object ends the connection when the button
    // is destroyed.
    connect(a, &QAction::triggered, b, [b] {
      if (b->isEnabled()) b->click();
    });
    // A shortcut fires only once its action belongs to a widget; on the form it works from
    // whichever control has the focus.
    addAction(a);
    botoes->addWidget(b);
  };
  botoes->addStretch();
  botao(btnImprimir, "btnImprimir", QStringLiteral("[F2]  Imprimir"), QStringLiteral("Imprimir boleto selecionado"), Qt::Key_F2,
        [this] { btnImprimirClick(); });
  botao(BtnCancelar, "BtnCancelar", QStringLiteral("[F4] Cancelar"), QStringLiteral("Cancela a impressao do(s) boleto(s)"), Qt::Key_F4,
        [this] { BtnCancelarClick(); });
  v->addLayout(botoes);

  // activated comes from the operator's choice alone, so filling the combo or setting its index by
  // code does not run CBXBancoChange. It also comes when the same item is picked again.
  connect(CBXBanco, &QComboBox::activated, this, [this] { CBXBancoChange(); });
  connect(SGConsulta, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { SGConsultaDblClick(linha); });
}
