/*
 * Builds the item editor from a table of controls, shows one note line in it and writes the
 * corrections back. preencher() loads the texts. Leaving a box runs through eventFilter() to
 * saiu(), which either writes to the item at once or only recalculates the PIS and COFINS boxes.
 * Save hands the texts to gravarAlteracoesNoItem() and then refreshes the note's totals. The item
 * is found anew each time by the number shown in edtNumeroItem, so the window has to be filled
 * before anything can be written.
 */
#include "sale/dialogs/TfrmEditarItem.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "domain/model/ItemNF.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"
#include "sale/dialogs/CamposEditorItem.h"
#include "sale/items/FormatosItem.h"
#include "sale/totals/SomasItens.h"

using editor::Campo;
using editor::Entrada;

namespace {
// Indexed by the value of editor::Aba, so the order must follow that enum. The data group sits
// above the tabs and takes no title from here.
const char* const kAbas[] = {"", "ICMS", "ICMS ST Retido", "PIS / COFINS", "IPI / II / ISSQN", "Lote e validade",
                             "Informação Adicional", "Consignação"};
// Object names of the controls that saiu() writes together through gravarDadosAdicionais(). They
// must match the names in the control table exactly.
const QStringList kAdicionais = {"mmoInfAdicional", "edtCodigoItemOrigem", "edtNotaOrigem", "edtSerieNotaOrigem",
                                 "edtNumItemNotaOrigem", "edtDescontoEmValor", "EdtNotaFiscalConsignada",
                                 "edtQtdConsignada"};
const QString kDicaDevolucao =
    QStringLiteral("Usado somente em notas de devolução para fornecedor. Não é obrigatório essa informação.");
}  // namespace

// The environment is kept by reference and must outlive the window. `aba` is the tab of the sale
// grid whose rows the navigation buttons walk. The boxes stay empty until preencher() runs.
TfrmEditarItem::TfrmEditarItem(AmbienteJanelas& a, int aba, QWidget* parent) : QDialog(parent), m_a(a), m_aba(aba) {
  setObjectName(QStringLiteral("frmEditarItem"));
  setWindowTitle(QStringLiteral("Edição de item"));
  montar();
  pgcItem->setCurrentIndex(0);
}

// Lays out the controls of one group in table order. Each takes two grid rows, the label above and
// the box below. With 4 columns the sixth control has n = 5, so its label goes to row 2, column 1
// and its box to row 3.
QWidget* TfrmEditarItem::montarGrupo(editor::Aba aba, QWidget* dono) {
  auto* g = aba == editor::Dados ? new QGroupBox(QStringLiteral("DADOS DO ITEM"), dono) : new QWidget(dono);
  auto* l = new QGridLayout(g);
  int n = 0;
  const int colunas = aba == editor::Dados ? 6 : 4;
  for (const Campo& k : editor::campos()) {
    if (k.aba != aba) continue;
    const QString nome = QLatin1String(k.nome);
    const int linha = 2 * (n / colunas), coluna = n % colunas;
    ++n;
    // A check box carries its own text, so it gets no label and sits in the lower row, level with
    // the edit boxes beside it.
    if (k.entrada == Entrada::Caixa || k.entrada == Entrada::CaixaDesabilitada) {
      auto* c = new QCheckBox(QString::fromUtf8(k.rotulo), g);
      c->setObjectName(nome);
      c->setEnabled(k.entrada == Entrada::Caixa);
      m_caixas.insert(nome, c);
      l->addWidget(c, linha + 1, coluna);
      continue;
    }
    l->addWidget(new QLabel(QString::fromUtf8(k.rotulo), g), linha, coluna);
    // The memo is held in its own member and not in m_edits, which is why texto() and preencher()
    // treat it apart.
    if (k.entrada == Entrada::Memo) {
      mmoInfAdicional = new QPlainTextEdit(g);
      mmoInfAdicional->setObjectName(nome);
      mmoInfAdicional->installEventFilter(this);
      l->addWidget(mmoInfAdicional, linha + 1, coluna, 1, colunas);
      // Rounds the count up to a full line so that the next control starts below the memo: with 4
      // columns, n = 1 becomes 4, which is row 2, column 0.
      n = ((n + colunas - 1) / colunas) * colunas;
      continue;
    }
    auto* e = new QLineEdit(g);
    e->setObjectName(nome);
    if (k.maximo > 0) e->setMaxLength(k.maximo);
    if (k.entrada == Entrada::Valor) installKeyFilter(e, FiltrarTeclaValor);
    if (k.entrada == Entrada::Digitos) installKeyFilter(e, FiltrarTeclaNumero);
    e->setEnabled(k.entrada != Entrada::Desabilitado);
    e->setReadOnly(k.entrada == Entrada::SomenteLeitura);
    if (k.entrada == Entrada::Valor) e->setAlignment(Qt::AlignRight);
    if (aba == editor::InfoAdicional && nome != QLatin1String("edtDescontoEmValor")) e->setToolTip(kDicaDevolucao);
    e->installEventFilter(this);
    m_edits.insert(nome, e);
    l->addWidget(e, linha + 1, coluna);
  }
  return g;
}

// The groups must be built before the lookups by name further down, because montarGrupo() is what
// fills m_edits and m_caixas.
void TfrmEditarItem::montar() {
  auto* l = new QVBoxLayout(this);
  l->addWidget(montarGrupo(editor::Dados, this));
  pgcItem = new QTabWidget(this);
  pgcItem->setObjectName(QStringLiteral("pgcItem"));
  for (int aba = editor::Icms; aba <= editor::Consignacao; ++aba) {
    // The lot tab holds a read-only table instead of controls from the table of fields, so it does
    // not go through montarGrupo().
    QWidget* p = aba == editor::Lotes ? new QWidget(pgcItem) : montarGrupo(static_cast<editor::Aba>(aba), pgcItem);
    if (aba == editor::Lotes) {
      auto* pl = new QVBoxLayout(p);
      SgLoteValidade = new QTableWidget(0, 5, p);
      SgLoteValidade->setObjectName(QStringLiteral("SgLoteValidade"));
      SgLoteValidade->setHorizontalHeaderLabels({QStringLiteral("Indice"), QStringLiteral("Lote"), QStringLiteral("Fabricação"),
                                                 QStringLiteral("Validade"), QStringLiteral("Quantidade")});
      SgLoteValidade->setEditTriggers(QAbstractItemView::NoEditTriggers);
      pl->addWidget(SgLoteValidade);
    }
    if (aba == editor::PisCofins) {
      auto* g = qobject_cast<QGridLayout*>(p->layout());
      const auto botao = [p](QToolButton*& b, const char* nome, const char* dica) {
        b = new QToolButton(p);
        b->setObjectName(QLatin1String(nome));
        b->setText(QStringLiteral("="));
        b->setToolTip(QString::fromUtf8(dica));
      };
      botao(SpBPrevendaPedido, "SpBPrevendaPedido", "Igualar base de cálculo do PIS ao valor do produto multiplicado pela quantidade");
      botao(SpeedButton1, "SpeedButton1", "Igualar base de cálculo do COFIINS ao valor do produto multiplicado pela quantidade");
      botao(SpeedButton2, "SpeedButton2", "Zerar valor do Pis e Confins dessa nota fiscal.");
      SpeedButton2->setText(QStringLiteral("Zerar"));
      // Column 4 lies just past the four columns montarGrupo() uses, and rows 1 and 3 are the box
      // rows of the first two lines of controls.
      g->addWidget(SpBPrevendaPedido, 1, 4);
      g->addWidget(SpeedButton1, 3, 4);
      g->addWidget(SpeedButton2, 4, 0);
      connect(SpBPrevendaPedido, &QToolButton::clicked, this, [this] { igualarBases(true); });
      connect(SpeedButton1, &QToolButton::clicked, this, [this] { igualarBases(false); });
      connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    }
    pgcItem->addTab(p, QString::fromUtf8(kAbas[aba]));
  }
  l->addWidget(pgcItem);
  // The box is hidden but stays in m_edits, so preencher() still fills it and texto() can still
  // read it.
  m_edits.value(QStringLiteral("edtReducaoBaseSubstituto"))->setVisible(false);
  m_edits.value(QStringLiteral("EdtMotDesoneracao"))->setToolTip(
      QStringLiteral("Motivo da desoneração do ICMS. Informe zero quando a operação não tenha isenção condicional."));
  auto* b = new QHBoxLayout;
  const auto botao = [this, b](QPushButton*& p, const char* nome, const char* texto) {
    p = new QPushButton(QString::fromUtf8(texto), this);
    p->setObjectName(QLatin1String(nome));
    // An auto-default button would be clicked by Enter while it has the focus.
    p->setAutoDefault(false);
    b->addWidget(p);
  };
  botao(BtnMdPrimeiro, "BtnMdPrimeiro", "&Primeiro");
  botao(BtnMdAnterior, "BtnMdAnterior", "An&terior");
  botao(BtnMdProximo, "BtnMdProximo", "Pró&ximo");
  botao(BtnMdUltimo, "BtnMdUltimo", "Últi&mo");
  botao(BitMdSalvar, "BitMdSalvar", "[F2] Salvar");
  botao(BtnMdSair, "BtnMdSair", "[F4] Sair");
  BitMdSalvar->setToolTip(QStringLiteral("Altera as informações somente desse item."));
  l->addLayout(b);
  connect(BtnMdPrimeiro, &QPushButton::clicked, this, [this] { mover(1); });
  // Row 0 and the last row of the grid are not items. With 5 rows in all the items are rows 1 to
  // 3, so the last one is 5 - 2 = 3.
  connect(BtnMdUltimo, &QPushButton::clicked, this, [this] { mover(m_a.grade->totalDeLinhas(m_aba) - 2); });
  connect(BtnMdAnterior, &QPushButton::clicked, this, [this] {
    if (m_a.grade->linhaAtual(m_aba) > 1) mover(m_a.grade->linhaAtual(m_aba) - 1);
  });
  connect(BtnMdProximo, &QPushButton::clicked, this, [this] {
    if (m_a.grade->linhaAtual(m_aba) < m_a.grade->totalDeLinhas(m_aba) - 2) mover(m_a.grade->linhaAtual(m_aba) + 1);
  });
  connect(BitMdSalvar, &QPushButton::clicked, this, [this] { BitMdSalvarClick(); });
  connect(BtnMdSair, &QPushButton::clicked, this, [this] { BtnMdSairClick(); });
  // clicked comes only from the user, not from the setChecked() in preencher(). The mark goes to
  // the item at once, without waiting for Save.
  connect(m_caixas.value(QStringLiteral("chkCupomTroca")), &QCheckBox::clicked, this, [this](bool marcada) {
    if (TItemNF* i = item()) i->_imprimeCupomTroca = marcada;
  });
}

// A name that is neither the memo nor an edit box, such as that of a check box, gives an empty
// text.
QString TfrmEditarItem::texto(const char* nome) const {
  const QString n = QLatin1String(nome);
  if (n == QLatin1String("mmoInfAdicional")) return mmoInfAdicional->toPlainText();
  QLineEdit* e = m_edits.value(n);
  return e ? e->text() : QString();
}

// Replaces the whole content: a field absent from `d` empties its box, and a check box is ticked
// only for "S". While the flag is set saiu() does nothing, so a focus change during loading cannot
// write half-loaded texts into an item.
void TfrmEditarItem::preencher(const DadosEditorItem& d) {
  m_preenchendo = true;
  for (QLineEdit* e : m_edits) e->setText(d.campos.value(e->objectName()));
  for (QCheckBox* c : m_caixas) c->setChecked(d.campos.value(c->objectName()) == QLatin1String("S"));
  mmoInfAdicional->setPlainText(d.campos.value(QStringLiteral("mmoInfAdicional")));
  SgLoteValidade->setRowCount(0);
  for (const QStringList& linha : d.lotes) {
    const int r = SgLoteValidade->rowCount();
    SgLoteValidade->insertRow(r);
    for (int c = 0; c < linha.size() && c < 5; ++c) SgLoteValidade->setItem(r, c, new QTableWidgetItem(linha[c]));
  }
  m_preenchendo = false;
}

// Uses the same row limits as the buttons: with 5 rows and row 3 current, 5 = 3 + 2, so Next and
// Last are disabled. On row 1 First and Previous are.
void TfrmEditarItem::atualizarBotoesDeNavegacao() {
  if (!m_a.grade) return;
  const int atual = m_a.grade->linhaAtual(m_aba), total = m_a.grade->totalDeLinhas(m_aba);
  BtnMdPrimeiro->setEnabled(atual != 1);
  BtnMdAnterior->setEnabled(atual != 1);
  BtnMdUltimo->setEnabled(total != atual + 2);
  BtnMdProximo->setEnabled(total != atual + 2);
}

void TfrmEditarItem::habilitarSalvar(bool habilitado) { BitMdSalvar->setEnabled(habilitado); }

// Selects the row and then loads it, replacing texts that were not saved. A row below 1 is
// refused, which covers a grid without items, where Last asks for 2 - 2 = 0. If the callback
// answers nothing, the boxes keep their content.
void TfrmEditarItem::mover(int linha) {
  if (!m_a.grade || linha < 1) return;
  m_a.grade->selecionarLinha(m_aba, linha);
  if (m_a.preencherEditor)
    if (const auto d = m_a.preencherEditor(m_aba, linha)) preencher(*d);
  atualizarBotoesDeNavegacao();
}

// An empty or non-numeric box converts to 0. The result can be null, so callers test it.
TItemNF* TfrmEditarItem::item() const {
  return TItemNF::retonrarItemNF(m_a.estado.listas, texto("edtNumeroItem").toInt());
}

// Built on each call, so the nature and the header state are those of the moment of writing.
editor::ContextoItem TfrmEditarItem::contexto() const {
  editor::ContextoItem c{m_a.estado};
  c.natureza = m_a.natureza();
  c.cabecalho = m_a.cabecalhoExiste();
  return c;
}

void TfrmEditarItem::BitMdSalvarClick() {
  // F2 calls this directly, without passing through the button, so the state set by
  // habilitarSalvar() has to be tested here too.
  if (!BitMdSalvar->isEnabled()) return;
  TItemNF* i = item();
  if (!i) return;
  const auto textos = [this](const char* nome) { return texto(nome); };
  // On an error the window stays open with the typed texts, the totals are not touched and the
  // focus goes to the consigned quantity.
  if (const auto erro = editor::gravarAlteracoesNoItem(*i, textos, contexto())) {
    ui::warning(*erro, ui::captions::atencao());
    m_edits.value(QStringLiteral("edtQtdConsignada"))->setFocus();
    return;
  }
  if (auto& t = m_a.estado.totaisNF; t && m_a.estado.listas.listaDeItensNF) {
    const auto& l = *m_a.estado.listas.listaDeItensNF;
    // The PIS and COFINS sums are stored before calcularTotaisTributos() is called, so it can work
    // with the new values.
    t->_vPisProdutos = Currency::fromDouble(somas::getValorPisProdutos(l));
    t->_vCofinsProdutos = Currency::fromDouble(somas::getValorCofinsProdutos(l));
    if (m_a.calcularTotaisTributos) m_a.calcularTotaisTributos();
    t->_vICMSUFDest_Opc = somas::getICMSUFDest_Opc(l);
    t->_vICMSUFRemet_Opc = somas::getICMSUFRemet_Opc(l);
    t->_vFCPUFDest_Opc = somas::getFCPUFDest_opc(l);
    t->_vFCP = somas::getFCP(l);
    t->_vFCPST = somas::getFCPST(l);
    t->_vFCPSTRet = somas::getFCPSTRet(l);
  }
  if (m_a.limparMemoFormularioObservacao) m_a.limparMemoFormularioObservacao();
  accept();
}

// Closes first and then hands the focus to the sale screen's code box, which differs in counter
// mode. What saiu() already wrote to the item is not undone.
void TfrmEditarItem::BtnMdSairClick() {
  reject();
  const CampoItem codigo = m_a.balcao() ? CampoItem::CodigoC : CampoItem::Codigo;
  if (m_a.visao.habilitado(codigo)) m_a.visao.focar(codigo, false);
}

// Picks the treatment by the control's name, and the first match ends the method. Nothing happens
// while the boxes are being loaded or when no item has the number shown.
void TfrmEditarItem::saiu(QObject* o) {
  TItemNF* i = item();
  if (!i || m_preenchendo) return;
  const QString nome = o->objectName();
  if (kAdicionais.contains(nome)) {
    editor::gravarDadosAdicionais(*i, [this](const char* n) { return texto(n); });
    return;
  }
  if (nome == QLatin1String("edtLocalEntrega")) {
    i->_codigoFCI = texto("edtCodigoFCIItem");
    return;
  }
  // These boxes are only recalculated on screen here; this path does not write to the item.
  if (nome.contains(QLatin1String("PIS")) || nome.contains(QLatin1String("COFINS"))) {
    saiuPisCofins(nome);
    return;
  }
  const QByteArray n = nome.toLatin1();
  // The sale grid shows the CFOP as well, so its cell is refreshed, with the item number serving
  // as the row, but only when the write returned true.
  if (editor::gravarNaSaida(*i, n.constData(), texto(n.constData()), contexto()) && nome == QLatin1String("edtCFOPItem"))
    m_a.visao.definirCelula(m_a.visao.abaDaVenda(), i->_numeroItem, 8, i->_CFOP);
}

// Keeps the PIS and COFINS boxes in step. The CST and the base are copied to the other tax, while
// each keeps its own rate. Leaving edtBasePIS with 100,00 puts 100,00 in edtBaseCOFINS and
// recalculates both values, each with its own rate.
void TfrmEditarItem::saiuPisCofins(const QString& nome) {
  const bool pis = nome.contains(QLatin1String("PIS"));
  const QString grupo = pis ? QStringLiteral("PIS") : QStringLiteral("COFINS");
  const QString outro = pis ? QStringLiteral("COFINS") : QStringLiteral("PIS");
  QLineEdit* e = m_edits.value(nome);
  const auto valor = [this](const QString& g) {
    m_edits.value(QStringLiteral("edtValor") + g)->setText(editor::calcularValorDoImposto(
        m_edits.value(QStringLiteral("edtBase") + g)->text(), m_edits.value(QStringLiteral("edtAliquota") + g)->text()));
  };
  if (nome.startsWith(QLatin1String("edtCST"))) {
    m_edits.value(QStringLiteral("edtCST") + outro)->setText(e->text());
    return;
  }
  // The text is formatted before valor() reads it back from the box. For the value boxes this is
  // all that happens.
  e->setText(itens::FormatarEditDecimal(e->text(), 2, true));
  if (nome.startsWith(QLatin1String("edtAliquota"))) valor(grupo);
  if (nome.startsWith(QLatin1String("edtBase"))) {
    valor(grupo);
    m_edits.value(QStringLiteral("edtBase") + outro)->setText(e->text());
    // setText() causes no focus change, so saiu() does not run for the other tax and its value has
    // to be recalculated here.
    valor(outro);
  }
}

// Sets both bases to the item's total price whichever button was pressed; the argument only
// decides which tax is done first. Only the boxes change here.
void TfrmEditarItem::igualarBases(bool pisPrimeiro) {
  const QString total = texto("edtPrecoTotalItem");
  for (const QString& g : pisPrimeiro ? QStringList{"PIS", "COFINS"} : QStringList{"COFINS", "PIS"}) {
    m_edits.value(QStringLiteral("edtBase") + g)->setText(total);
    m_edits.value(QStringLiteral("edtValor") + g)->setText(
        editor::calcularValorDoImposto(total, m_edits.value(QStringLiteral("edtAliquota") + g)->text()));
  }
}

void TfrmEditarItem::SpeedButton2Click() {
  if (ui::ask(QStringLiteral("Tem certeza que deseja zerar o Pis e o Cofins dessa nota fiscal?"), ui::captions::aviso(),
              ui::Icon::Warning, {ui::Button::Yes, ui::Button::No}, ui::Button::No) != ui::Button::Yes)
    return;
  // This covers every item the list passes on, not just the one shown. The boxes are then set to
  // match, so that a later Save does not bring the old figures back.
  if (m_a.estado.listas.listaDeItensNF) editor::zerarPisCofins(*m_a.estado.listas.listaDeItensNF);
  m_edits.value(QStringLiteral("edtCSTPIS"))->setText(QStringLiteral("06"));
  m_edits.value(QStringLiteral("edtCSTCOFINS"))->setText(QStringLiteral("06"));
  for (const char* n : {"edtBasePIS", "edtAliquotaPIS", "edtValorPIS", "edtBaseCOFINS", "edtAliquotaCOFINS", "edtValorCOFINS"})
    m_edits.value(QLatin1String(n))->setText(QStringLiteral("0,00"));
  if (m_a.calcularTotaisNF) m_a.calcularTotaisNF(m_a.estado.totaisNF ? m_a.estado.totaisNF->_pDesconto : 0);
}

bool TfrmEditarItem::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    const auto razao = static_cast<QFocusEvent*>(e)->reason();
    // Switching to another window or opening a popup menu also takes the focus away, but the user
    // has not left the field, so nothing is written.
    if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) saiu(o);
  }
  return QDialog::eventFilter(o, e);
}

void TfrmEditarItem::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F2) {
    BitMdSalvarClick();
    return;
  }
  // Escape is caught here so that it also returns the focus to the sale screen, which QDialog's
  // own handling would not do.
  if (e->key() == Qt::Key_F4 || e->key() == Qt::Key_Escape) {
    BtnMdSairClick();
    return;
  }
  // Enter is swallowed, so it cannot reach QDialog and press a default button.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(e);
}
