// The widgets of the main form: both tabs, the entry boxes, the grids and the options box.
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QRegion>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/shell/TPrincipal.h"
#include "platform/ui/KeyFilters.h"
#include "sale/state/ConfiguracaoInstalacao.h"

namespace {

// The box belongs to dono, which deletes it. nome goes through QLatin1String, so it must stay
// plain ASCII. A read-only box blocks typing only; setText from code still changes it.
QLineEdit* caixa(QWidget* dono, const char* nome, const QString& texto = QString(), bool somenteLeitura = false) {
  auto* e = new QLineEdit(texto, dono);
  e->setObjectName(QLatin1String(nome));
  e->setReadOnly(somenteLeitura);
  return e;
}

// The ten columns match the ten titles that titulosDaGrade returns in PassosInicializacao, so a
// column added here needs a title there as well.
QTableWidget* grade(QWidget* dono, const char* nome) {
  auto* g = new QTableWidget(1, 10, dono);
  g->setObjectName(QLatin1String(nome));
  g->verticalHeader()->setVisible(false);
  // The arrows walk the cells; Tab leaves the grid for the next box, as the operator's keys expect
  // (a table view would otherwise keep Tab among its cells for ever).
  g->setTabKeyNavigation(false);
  return g;
}

// A mask is a fixed region in the widget's own coordinates and does not stretch, so it has to be
// cut again after each size change. Whatever lies outside the rounded corners is neither painted
// nor clickable.
void aplicarMascara(QWidget* w) {
  QPainterPath caminho;
  caminho.addRoundedRect(QRectF(w->rect()), 7.5, 7.5);
  w->setMask(QRegion(caminho.toFillPolygon().toPolygon()));
}

// The mask follows the box's own size: the window's resize comes before its layout sizes the boxes, and a
// hidden grid keeps its first size until shown, so a mask cut then would clip them for good.
class MascaraArredondada : public QObject {
 public:
  // The widget is the parent, so the filter is deleted with it. The object name is the mark
  // arredondar searches for: change the text in one place only and another filter would pile up on
  // each call.
  explicit MascaraArredondada(QWidget* w) : QObject(w) { setObjectName(QStringLiteral("mascaraArredondada")); }
  // By the time the Resize event arrives the widget already has its new size, so rect() gives the
  // right mask. Returning false lets the widget handle the event too. The cast holds because
  // arredondar installs this filter on widgets only.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize) aplicarMascara(static_cast<QWidget*>(o));
    return false;
  }
};

// Runs again on each resize of the window, so it first looks among the direct children for a
// filter from an earlier call and installs one only when there is none.
void arredondar(QWidget* w) {
  if (!w->findChild<QObject*>(QStringLiteral("mascaraArredondada"), Qt::FindDirectChildrenOnly))
    w->installEventFilter(new MascaraArredondada(w));
  // Cut at once as well: the widget may already have its final size, and then no Resize event
  // would come to trigger the filter.
  aplicarMascara(w);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setTextMargins(4, 4, 4, 4);
}

}  // namespace

// Creates both pages before the methods that fill them, since each page is the parent of its
// widgets and of its layout.
void TPrincipal::montarTela() {
  // The window opens maximized; this is the size it returns to when the operator restores it.
  resize(1016, 659);
  setWindowState(Qt::WindowMaximized);
  auto* barra = new QStatusBar(this);
  barra->setObjectName(QStringLiteral("statStbPrincipal"));
  const int larguras[3] = {250, 380, 35};
  for (int i = 0; i < 3; ++i) {
    statStbPrincipal[i] = new QLabel(barra);
    statStbPrincipal[i]->setObjectName(QStringLiteral("statStbPrincipal%1").arg(i));
    statStbPrincipal[i]->setMinimumWidth(larguras[i]);
    barra->addWidget(statStbPrincipal[i]);
  }
  setStatusBar(barra);

  pgcNFC = new QTabWidget(this);
  pgcNFC->setObjectName(QStringLiteral("pgcNFC"));
  // Keeps the tab bar out of the focus chain, so that neither Tab nor a click on a tab takes the
  // keyboard away from the entry boxes.
  pgcNFC->setFocusPolicy(Qt::NoFocus);
  tsNFC = new QWidget(pgcNFC);
  tsNFC->setObjectName(QStringLiteral("tsNFC"));
  tsNFE = new QWidget(pgcNFC);
  tsNFE->setObjectName(QStringLiteral("tsNFE"));
  pgcNFC->addTab(tsNFC, QStringLiteral("[F10] Emissão de NFC-e"));
  pgcNFC->addTab(tsNFE, QStringLiteral("[F10] Emissão de NF-e"));
  setCentralWidget(pgcNFC);
  montarAbaNFC();
  montarAbaNFE();
  montarMenus();
  pgcNFC->setCurrentIndex(EstadoPrincipal::AbaNFC);
  // Connected last on purpose: addTab and setCurrentIndex above can emit currentChanged, and
  // abaMudou must not run while the form is still being built.
  connect(pgcNFC, &QTabWidget::currentChanged, this, [this](int i) { abaMudou(i); });
}

// Lays the page out in five columns: captions in row 0, entry boxes in row 1, and below them rows
// that span several columns.
void TPrincipal::montarAbaNFC() {
  auto* l = new QGridLayout(tsNFC);
  edtCodigoC = caixa(tsNFC, "edtCodigoC");
  edtCodigoC->setMaxLength(15);
  edtQtdC = caixa(tsNFC, "edtQtdC", QStringLiteral("1"), true);
  edtPrecoC = caixa(tsNFC, "edtPrecoC", QStringLiteral("0,00"), true);
  edtPrevendaC = caixa(tsNFC, "edtPrevendaC");
  edtPrevendaC->setMaxLength(10);
  edtSubTotalC = caixa(tsNFC, "edtSubTotalC", QStringLiteral("0,00"), true);
  edtCaixaLivreC = caixa(tsNFC, "edtCaixaLivreC", QString(), true);
  sgProdutosC = grade(tsNFC, "sgProdutosC");
  imgLivre = new QLabel(QStringLiteral("Caixa Livre"), tsNFC);
  imgLivre->setObjectName(QStringLiteral("imgLivre"));
  imgLivre->setAlignment(Qt::AlignCenter);
  imgLogoClienteC = new QLabel(tsNFC);
  imgLogoClienteC->setObjectName(QStringLiteral("imgLogoClienteC"));
  SpeedButton2 = new QToolButton(tsNFC);
  SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
  SpeedButton2->setText(QStringLiteral("≡"));
  lblLinkSite = new QLabel(ConfiguracaoInstalacao(m_pasta).siteFabricante(), tsNFC);
  lblLinkSite->setObjectName(QStringLiteral("lblLinkSite"));
  lblLinkSite->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so the form watches the label's events and eventFilter does
  // the underline and the opening of the address.
  lblLinkSite->installEventFilter(this);
  pnlButonsC = new BarraBotoes(QStringLiteral("pnlButonsC"), tsNFC);

  l->addWidget(new QLabel(QStringLiteral("Código"), tsNFC), 0, 0);
  l->addWidget(edtCodigoC, 1, 0);
  l->addWidget(new QLabel(QStringLiteral("Quantidade"), tsNFC), 0, 1);
  l->addWidget(edtQtdC, 1, 1);
  l->addWidget(new QLabel(QStringLiteral("Preço"), tsNFC), 0, 2);
  l->addWidget(edtPrecoC, 1, 2);
  l->addWidget(new QLabel(QStringLiteral("Pré-venda"), tsNFC), 0, 3);
  l->addWidget(edtPrevendaC, 1, 3);
  l->addWidget(new QLabel(QStringLiteral("Subtotal"), tsNFC), 0, 4);
  l->addWidget(edtSubTotalC, 1, 4);
  l->addWidget(edtCaixaLivreC, 2, 0, 1, 5);
  l->addWidget(imgLivre, 3, 0, 1, 4);
  l->addWidget(sgProdutosC, 4, 0, 1, 4);
  // Spans rows 3 and 4 in the last column, so it stands beside whichever of imgLivre and
  // sgProdutosC is on show.
  l->addWidget(imgLogoClienteC, 3, 4, 2, 1);
  l->addWidget(SpeedButton2, 5, 0);
  l->addWidget(lblLinkSite, 5, 1, 1, 4);
  l->addWidget(pnlButonsC, 6, 0, 1, 5);
  // The page starts with the "Caixa Livre" label showing and the grid hidden; a hidden widget
  // takes no room in the layout, so the label gets the space.
  sgProdutosC->setVisible(false);
  lblHint = new QLabel(tsNFC);
  lblHint->setObjectName(QStringLiteral("lblHint"));
  lblHint->setVisible(false);
  l->addWidget(lblHint, 7, 0, 1, 5);
}

// Uses ten columns, one for each entry of campos; the spans of the rows below are counted on that
// number, so a new field means revising them.
void TPrincipal::montarAbaNFE() {
  auto* l = new QGridLayout(tsNFE);
  EdtCodigo = caixa(tsNFE, "EdtCodigo");
  EdtDescricao = caixa(tsNFE, "EdtDescricao");
  EdtUnd = caixa(tsNFE, "EdtUnd");
  EdtCFOP = caixa(tsNFE, "EdtCFOP");
  EdtPreco = caixa(tsNFE, "EdtPreco", QStringLiteral("0,00"));
  EdtQtd = caixa(tsNFE, "EdtQtd", QStringLiteral("0,00"));
  EdtComissao = caixa(tsNFE, "EdtComissao", QStringLiteral("0,00"));
  EdtANVISA = caixa(tsNFE, "EdtANVISA");
  EdtCodigoNoDestinatario = caixa(tsNFE, "EdtCodigoNoDestinatario");
  EdtVlFrete = caixa(tsNFE, "EdtVlFrete", QStringLiteral("0,00"));
  EdtComissao->setVisible(false);
  EdtANVISA->setVisible(false);
  EdtCodigoNoDestinatario->setVisible(false);
  const QList<QPair<const char*, QLineEdit*>> campos = {
      {"Código", EdtCodigo}, {"Descrição", EdtDescricao}, {"Und.", EdtUnd}, {"CFOP", EdtCFOP},
      {"Preço", EdtPreco},   {"Quantidade", EdtQtd},      {"Comissão", EdtComissao},
      {"Cód. ANVISA", EdtANVISA}, {"Cód. produto do destinatário", EdtCodigoNoDestinatario}, {"Frete", EdtVlFrete}};
  for (int i = 0; i < campos.size(); ++i) {
    // The captions carry accents and are stored as UTF-8, hence fromUtf8 and not the QLatin1String
    // used for object names. The index is the column: "Preço" is entry 4, so its caption goes to
    // row 0 and its box to row 1 of column 4.
    l->addWidget(new QLabel(QString::fromUtf8(campos[i].first), tsNFE), 0, i);
    l->addWidget(campos[i].second, 1, i);
  }
  sgProdutosE = grade(tsNFE, "sgProdutosE");
  // Columns 0 to 7 go to the grid and 8 to 9 to the options box, which together fill the ten
  // columns.
  l->addWidget(sgProdutosE, 2, 0, 1, 8);
  pnlOpcao = new QFrame(tsNFE);
  pnlOpcao->setObjectName(QStringLiteral("pnlOpcao"));
  montarOpcoes(pnlOpcao);
  l->addWidget(pnlOpcao, 2, 8, 1, 2);
  Panel1 = new QFrame(tsNFE);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setMouseTracking(true);
  // Lets eventFilter see the pointer enter the panel, where it calls restaurarCoresBotoes.
  Panel1->installEventFilter(this);
  montarVolumes(Panel1);
  l->addWidget(Panel1, 3, 0, 1, 6);
  lbl17 = new QLabel(QStringLiteral("Disponibilidade dos\n Serviços NF-e, NFC-e"), tsNFE);
  lbl17->setObjectName(QStringLiteral("lbl17"));
  lbl17->setCursor(Qt::PointingHandCursor);
  lbl17->installEventFilter(this);
  l->addWidget(lbl17, 3, 6, 1, 4);
  img3 = new QLabel(tsNFE);
  img3->setObjectName(QStringLiteral("img3"));
  l->addWidget(img3, 4, 6, 1, 4);
  SpeedButton1 = new QToolButton(tsNFE);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("≡"));
  l->addWidget(SpeedButton1, 4, 0);
  pnlButonsE = new BarraBotoes(QStringLiteral("pnlButonsE"), tsNFE);
  l->addWidget(pnlButonsE, 5, 0, 1, 10);
}

// The note's volumes: what the NF-e carries in transp/vol (the weights live with the totals).
void TPrincipal::montarVolumes(QFrame* painel) {
  auto* v = new QGridLayout(painel);
  EdtQtdNota = caixa(painel, "EdtQtdNota", QStringLiteral("0"));
  EdtEspecieNota = caixa(painel, "EdtEspecieNota", QStringLiteral("VOL"));
  EdtMarcaNota = caixa(painel, "EdtMarcaNota");
  EdtNumeroNota = caixa(painel, "EdtNumeroNota", QStringLiteral("0"));
  const QList<QPair<const char*, QLineEdit*>> campos = {
      {"Qtd. volumes", EdtQtdNota}, {"Espécie", EdtEspecieNota}, {"Marca", EdtMarcaNota}, {"Numeração", EdtNumeroNota}};
  for (int i = 0; i < campos.size(); ++i) {
    v->addWidget(new QLabel(QString::fromUtf8(campos[i].first), painel), 0, i);
    v->addWidget(campos[i].second, 1, i);
  }
  EdtEspecieNota->setMaxLength(60);
  EdtMarcaNota->setMaxLength(60);
  EdtNumeroNota->setMaxLength(60);
  installKeyFilter(EdtQtdNota, FiltrarTeclaValor);
  installKeyFilter(EdtNumeroNota, FiltrarTeclaNumero);
}

namespace {
// Keeps a sheet at its own height across the top of its box: a box lower than the sheet cuts it off
// at the bottom instead of squeezing every row of it.
class FolhaNoTopo : public QObject {
 public:
  // The box owns the filter and is also the parent of the sheet, so m_folha needs no delete here.
  // The box must have no layout of its own, or that layout and this filter could both set the
  // sheet's geometry.
  FolhaNoTopo(QWidget* caixa, QWidget* folha) : QObject(caixa), m_folha(folha) { caixa->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    // Resize covers a change of the box; LayoutRequest reaches the box when the sheet's own size
    // hint changes, for instance when a button on it is shown. In a box 56 high, a sheet that asks
    // for 300 still gets 300, and its lower 244 pixels are cut off.
    if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
      m_folha->setGeometry(0, 0, static_cast<QWidget*>(o)->width(), m_folha->sizeHint().height());
    return false;
  }

 private:
  QWidget* m_folha;
};
}  // namespace

// Fills the sheet from one table, then wires the boxes and folds the panel. The expand button
// works on the pnlOpcao member and not on the caixa parameter, so the caller must have set
// pnlOpcao before a click can come.
void TPrincipal::montarOpcoes(QWidget* caixa) {
  auto* dono = new QWidget(caixa);
  dono->setObjectName(QStringLiteral("pnlOpcaoFolha"));
  new FolhaNoTopo(caixa, dono);
  auto* l = new QGridLayout(dono);
  l->setContentsMargins(4, 2, 4, 2);
  l->setVerticalSpacing(2);
  // The order here is the order on screen. An option used by the connections below must be listed,
  // because caixas.value gives a null pointer for a missing one and connect would then fail with
  // just a warning.
  const QList<std::tuple<Opcao, const char*, const char*>> lista = {
      {Opcao::DataSaida, "CkbDtSaida", "Data e Hr da Saída"},
      {Opcao::GerarFinanceiro, "CkbDuplicata", "Gerar Financeiro"},
      {Opcao::HabilitarIPI, "ckbHabilitarCampoIPI", "Habilitar IPI"},
      {Opcao::Fatura, "CkbFatura", "Imprimir Fatura"},
      {Opcao::AlterarEstoque, "chkBaixaEstoque", "Alterar Estoque"},
      {Opcao::Importacao, "chkImportacao", "Importação"},
      {Opcao::ComprasNet, "chkComprasNet", "ComprasNet"},
      {Opcao::GNRE, "CkbGNRE", "Gerar a GNRE"},
      {Opcao::LoteValidade, "chkLoteValidade", "Lote e Validade"},
      {Opcao::BcIcmsSoItens, "chkBcIcmsItens", "Bc ICMS só itens"},
      {Opcao::RetIssTomador, "chkRetIssTomador", "Ret ISS Tomador"},
      {Opcao::CalcularIcmsSubst, "chkCalcularST", "Calcular ICMS Subst."},
      {Opcao::Editar, "CkbEditar", "Editar"},
      {Opcao::Especificacao, "CkbEspecificacao", "Especificação"},
      {Opcao::IcmsDesonerado, "chkIcmsDesonerado", "ICMS Desonerado"},
      {Opcao::AgregarIpiIcms, "chkAgregarIpiIcms", "Agregar IPI ao ICMS"},
      {Opcao::AgregarFreteIpi, "chkAgregarFreteIpi", "Agregar Frete ao IPI"},
      {Opcao::IsentarIcms, "chkIsentarIcms", "Isentar de ICMS"},
      {Opcao::ZerarIpiIcmsSt, "chkZerarIpiIcmsSt", "Zerar IPI do ICMS ST"},
  };
  btnExpandir = new QToolButton(dono);
  btnExpandir->setObjectName(QStringLiteral("btnExpandir"));
  l->addWidget(btnExpandir, 0, 0);
  int i = 0;
  for (const auto& [opcao, nome, legenda] : lista) {
    auto* c = new QCheckBox(QString::fromUtf8(legenda), dono);
    c->setObjectName(QLatin1String(nome));
    caixas.insert(opcao, c);
    // Two boxes to a row, starting under the expand button: i = 0 goes to row 1, column 0; i = 1
    // to row 1, column 1; i = 5 to row 3, column 1.
    l->addWidget(c, 1 + i / 2, i % 2);
    ++i;
  }
  BtBTnCarro = new QToolButton(dono);
  BtBTnCarro->setObjectName(QStringLiteral("BtBTnCarro"));
  BtBTnCarro->setVisible(false);
  l->addWidget(BtBTnCarro, 1 + i / 2, 0);
  btnExibirII = new QToolButton(dono);
  btnExibirII->setObjectName(QStringLiteral("btnExibirII"));
  btnExibirII->setText(QStringLiteral("II"));
  // With nineteen options i ends at 19, so the button lands in row 10, column 1, the cell beside
  // the last option.
  l->addWidget(btnExibirII, 1 + i / 2, 1);
  // The button is always there but opens the import declaration only while "Importação" is ticked.
  connect(btnExibirII, &QToolButton::clicked, this, [this] {
    if (marcada(Opcao::Importacao)) m_servicos.dialogos->mostrarDeclaracaoImportacao();
  });
  // The lambdas read m_opcoes when a box toggles, not now, so it must be set before the first
  // tick, even one made by code.
  connect(caixas.value(Opcao::GerarFinanceiro), &QCheckBox::toggled, this, [this] { m_opcoes->gerarFinanceiroClicado(); });
  connect(caixas.value(Opcao::AlterarEstoque), &QCheckBox::toggled, this, [this] { m_opcoes->alterarEstoqueClicado(); });
  connect(caixas.value(Opcao::Importacao), &QCheckBox::toggled, this, [this] { m_opcoes->importacaoClicada(); });
  connect(caixas.value(Opcao::HabilitarIPI), &QCheckBox::toggled, this, [this] { m_opcoes->habilitarIpiClicado(); });
  for (Opcao o : {Opcao::GNRE, Opcao::RetIssTomador})
    connect(caixas.value(o), &QCheckBox::toggled, this, [this] { m_opcoes->gnreClicado(); });
  for (Opcao o : {Opcao::ComprasNet, Opcao::ZerarIpiIcmsSt, Opcao::AgregarIpiIcms, Opcao::AgregarFreteIpi})
    connect(caixas.value(o), &QCheckBox::toggled, this, [this] {
      // With no items in the list there are no taxes to work out again, so the tick alone is
      // enough.
      if (!estado.listaDeItensEstaVazia()) venda(ComandoVenda::RecalcularTributos);
    });
  // Toggled, not clicked: the header ticks "Editar" itself for the natures whose totals are typed.
  for (Opcao o : {Opcao::Editar, Opcao::IcmsDesonerado})
    connect(caixas.value(o), &QCheckBox::toggled, this, [this] { venda(ComandoVenda::EditarTotais); });
  // Clicked, not toggled: only the operator's own click sends the focus back to the code box,
  // while a tick made by code leaves it where it is. Qt emits toggled before clicked, so the
  // handlers above have already run.
  for (QCheckBox* c : caixas) connect(c, &QCheckBox::clicked, this, [this] { colocarFocoNoCodigoNFE(true); });
  connect(btnExpandir, &QToolButton::clicked, this, [this, dono] {
    // No flag holds the state; the panel's height does. Up to 56 counts as folded and the click
    // opens it, to at least 215: a sheet asking for 180 gets 215, one asking for 300 gets 300. Any
    // other code that folds the panel must keep to 56 or less.
    const bool expandir = pnlOpcao->height() <= 56;
    pnlOpcao->setFixedHeight(expandir ? qMax(215, dono->sizeHint().height()) : 56);
    btnExpandir->setArrowType(expandir ? Qt::UpArrow : Qt::DownArrow);
    btnExpandir->setToolTip(expandir ? QStringLiteral("Ocultar opções de nota fiscal")
                                     : QStringLiteral("Expandir opções de nota fiscal"));
  });
  connect(BtBTnCarro, &QToolButton::clicked, this, [this] { m_servicos.emissao->abrirVeiculoNovo(); });
  // The box has no layout to pass on the sheet's width, so without this minimum a narrow column
  // would cut the options at the right.
  caixa->setMinimumWidth(dono->sizeHint().width());
  recolherOpcoes();
}

// Repeated calls only cut the masks again, since arredondar keeps to one filter for each box.
void TPrincipal::arredondarComponente() {
  for (QWidget* w : {static_cast<QWidget*>(edtCodigoC), static_cast<QWidget*>(edtPrecoC),
                     static_cast<QWidget*>(edtQtdC), static_cast<QWidget*>(edtPrevendaC),
                     static_cast<QWidget*>(edtSubTotalC)})
    arredondar(w);
}

void TPrincipal::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // A resize may arrive before montarAbaNFC has made the boxes. edtCodigoC answers for all of
  // them, so it has to start as null.
  if (!edtCodigoC) return;
  arredondarComponente();
  arredondar(edtCaixaLivreC);
  arredondar(sgProdutosC);
}

// The code keys are tried first, and only an event taken by teclaDeCodigo stops here. The rest is
// acted on and still passed to the base class, so the labels and the panel behave as usual.
bool TPrincipal::eventFilter(QObject* o, QEvent* e) {
  if (teclaDeCodigo(o, e)) return true;
  if (o == lblLinkSite || o == lbl17) {
    auto* l = static_cast<QLabel*>(o);
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
      QFont f = l->font();
      f.setUnderline(e->type() == QEvent::Enter);
      l->setFont(f);
    } else if (e->type() == QEvent::MouseButtonRelease) {
      // Built at each click from m_pasta, not kept from when the form was made.
      const ConfiguracaoInstalacao conf(m_pasta);
      abrirEndereco(o == lbl17 ? conf.disponibilidadeNFe() : conf.siteFabricante());
    }
  } else if (o == Panel1 && e->type() == QEvent::Enter) {
    restaurarCoresBotoes();
  }
  return QMainWindow::eventFilter(o, e);
}
