// The main form's side of the item entry: its widgets offered through the item view, the code
// fields' keys, the hint line and the item commands of the menus and bars.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include "app/permissions/Permissoes.h"
#include "app/shell/TPrincipal.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/KeyFilters.h"

namespace {
// Set as the field's tooltip, from which edtCodigoCEnter copies the text to the hint line, so both
// places show the same words.
const QString kDicaCodigoC = QStringLiteral(
    "Digite o código do produto ou pressione a tecla * para visualizar todos, ou + para alterar a quantidade.");
const QString kDicaCodigo =
    QStringLiteral("Digite o código do produto ou pressione a tecla * para visualizar todos os produtos.");
}  // namespace

// Builds the tax fields and the totals of the NF-e tab. The object names are part of the contract:
// textoDoCampo, habilitarCampo, mostrarCampo and their siblings find widgets by them, and
// teclaDeCodigo picks the totals' exit handler by name.
void TPrincipal::montarPainelImpostos() {
  // The tab must already have a grid layout; the cast gives null for another kind, and both panels
  // are added through this pointer.
  auto* l = qobject_cast<QGridLayout*>(tsNFE->layout());
  pnlCamposImposto = new QFrame(tsNFE);
  pnlCamposImposto->setObjectName(QStringLiteral("pnlCamposImposto"));
  auto* p = new QGridLayout(pnlCamposImposto);
  cbxCST = new QComboBox(pnlCamposImposto);
  cbxCST->setObjectName(QStringLiteral("cbxCST"));
  // Being editable gives the combo an inner line edit, which campo() returns for the CST and
  // definirTamanhoCST limits.
  cbxCST->setEditable(true);
  p->addWidget(new QLabel(QStringLiteral("CST/CSOSN"), pnlCamposImposto), 0, 0);
  p->addWidget(cbxCST, 1, 0);
  // Each entry carries the address of a member pointer, so the loop below both creates the edit
  // and stores it in the form.
  const QList<std::tuple<QLineEdit**, const char*, const char*>> campos = {
      {&EdtIcmsDevolucao, "EdtIcmsDevolucao", "% ICMS"}, {&edtReducaoICMS, "edtReducaoICMS", "Red ICMS"},
      {&EdtMVA, "EdtMVA", "M.V.A."},                     {&EdtIcmsST, "EdtIcmsST", "% ICMS ST"},
      {&EdtAliqFCP, "EdtAliqFCP", "% FCP"},              {&EdtIpi, "EdtIpi", "% IPI"},
      {&edtImpostoImp, "edtImpostoImp", "% II"}};
  // Column 0 belongs to the CST, so the seven fields take columns 1 to 7 and coluna ends at 8,
  // where the ISSQN panel goes.
  int coluna = 1;
  for (const auto& [membro, nome, legenda] : campos) {
    *membro = new QLineEdit(QStringLiteral("0,00"), pnlCamposImposto);
    (*membro)->setObjectName(QLatin1String(nome));
    auto* rotulo = new QLabel(QString::fromUtf8(legenda), pnlCamposImposto);
    // These two labels get names because their columns, 2 and 3, are shared with the PIS and
    // COFINS edits, so the captions can be reached by name too.
    if (*membro == edtReducaoICMS) rotulo->setObjectName(QStringLiteral("lblReducaoICMS"));
    if (*membro == EdtMVA) rotulo->setObjectName(QStringLiteral("lblMVA"));
    p->addWidget(rotulo, 0, coluna);
    p->addWidget(*membro, 1, coluna++);
  }
  // An import note's PIS and COFINS rates take the places of the base reduction and the margin.
  for (const auto& [membro, nome, lugar] : {std::tuple{&EdtPIS, "EdtPIS", 2}, std::tuple{&EdtCOFINS, "EdtCOFINS", 3}}) {
    *membro = new QLineEdit(QStringLiteral("0,00"), pnlCamposImposto);
    (*membro)->setObjectName(QLatin1String(nome));
    (*membro)->setVisible(false);
    // Shares its grid cell with edtReducaoICMS (column 2) or EdtMVA (column 3). It starts hidden;
    // whoever shows one must hide the other, or the two overlap.
    p->addWidget(*membro, 1, lugar);
  }
  // As a child of pnlCamposImposto, its three edits are also found by the recursive findChildren
  // calls below and get the same filters.
  pnlAliqAdicionaisISSQN = new QFrame(pnlCamposImposto);
  pnlAliqAdicionaisISSQN->setObjectName(QStringLiteral("pnlAliqAdicionaisISSQN"));
  auto* r = new QGridLayout(pnlAliqAdicionaisISSQN);
  r->setContentsMargins(0, 0, 0, 0);
  int k = 0;
  for (const auto& [membro, nome, rotulo, legenda] :
       {std::tuple{&EdtAliqIR, "EdtAliqIR", "Label10", "Alíq IR"}, std::tuple{&edtAliqCSLL, "edtAliqCSLL", "Label11", "Alíq CSLL"},
        std::tuple{&edtAliqINSS, "edtAliqINSS", "Label12", "Alíq INSS"}}) {
    *membro = new QLineEdit(QStringLiteral("0,00"), pnlAliqAdicionaisISSQN);
    (*membro)->setObjectName(QLatin1String(nome));
    auto* lbl = new QLabel(QString::fromUtf8(legenda), pnlAliqAdicionaisISSQN);
    lbl->setObjectName(QLatin1String(rotulo));
    r->addWidget(lbl, 0, k);
    r->addWidget(*membro, 1, k++);
  }
  p->addWidget(pnlAliqAdicionaisISSQN, 0, coluna, 2, 3);
  l->addWidget(pnlCamposImposto, 6, 0, 1, 8);
  auto* totais = new QFrame(tsNFE);
  totais->setObjectName(QStringLiteral("pnlTotais"));
  auto* t = new QGridLayout(totais);
  // Local pointers serve just to fit the table's shape. The edits belong to the totals frame and
  // are reached later by object name; EdtDesconto and EdtSubTotal are the members among them.
  QLineEdit *bc = nullptr, *icms = nullptr, *bcst = nullptr, *st = nullptr, *ipi = nullptr, *pis = nullptr,
            *cofins = nullptr, *bciss = nullptr, *iss = nullptr, *ir = nullptr, *csll = nullptr, *inss = nullptr,
            *ii = nullptr, *seguro = nullptr, *outras = nullptr, *bruto = nullptr, *liquido = nullptr, *total = nullptr;
  const QList<std::tuple<QLineEdit**, const char*, const char*>> somas = {
      {&bc, "EdtBaseCalculoICMS", "BC ICMS"}, {&icms, "EdtValorIcms", "ICMS"}, {&bcst, "EdtBaseCalcIcmsSub", "BC ST"},
      {&st, "EdtIcmsSub", "ICMS ST"}, {&ipi, "EdtTotalIpi", "IPI"}, {&pis, "EdtvlPIS", "PIS"},
      {&cofins, "EdtvlCOFINS", "COFINS"}, {&bciss, "EdtBaseCalculoISSQN", "BC ISSQN"}, {&iss, "EdtValorISSQN", "ISSQN"},
      {&ir, "EdtValorIR", "IR"}, {&csll, "edtValorCSLL", "CSLL"}, {&inss, "EdtValorINSS", "INSS"},
      {&ii, "edtVlII", "II"}, {&seguro, "edtvlSeguro", "Seguro"}, {&outras, "EdtOutrasDesp", "Outras desp."},
      {&bruto, "EdtPesoBruto", "Peso bruto"}, {&liquido, "EdtPesoLiquido", "Peso líquido"},
      {&EdtDesconto, "EdtDesconto", "% Desconto"}, {&EdtSubTotal, "EdtSubTotal", "Subtotal"},
      {&total, "EdtTotal", "Total"}};
  coluna = 0;
  for (const auto& [membro, nome, legenda] : somas) {
    *membro = new QLineEdit(QStringLiteral("0,00"), totais);
    (*membro)->setObjectName(QLatin1String(nome));
    // Seven fields to a line, with the captions in the even row and the edits below. The IR field
    // is index 9: 9 / 7 = 1 and 9 % 7 = 2, so its caption is at row 2, column 2 and its edit at
    // row 3.
    t->addWidget(new QLabel(QString::fromUtf8(legenda), totais), 2 * (coluna / 7), coluna % 7);
    t->addWidget(*membro, 2 * (coluna / 7) + 1, coluna % 7);
    ++coluna;
  }
  for (QLineEdit* e : totais->findChildren<QLineEdit*>()) e->installEventFilter(this);
  for (QLineEdit* e : pnlCamposImposto->findChildren<QLineEdit*>()) e->installEventFilter(this);
  cbxCST->installEventFilter(this);  // the box, not its edit, holds the focus
  // The panel's boxes take only what a number holds (the CST box keeps its own list).
  for (QWidget* painel : {static_cast<QWidget*>(totais), static_cast<QWidget*>(pnlCamposImposto)})
    for (QLineEdit* e : painel->findChildren<QLineEdit*>())
      if (e != cbxCST->lineEdit()) installKeyFilter(e, FiltrarTeclaValor);
  auto* lbl30 = new QLabel(QStringLiteral("Tipo de Frete"), totais);
  lbl30->setObjectName(QStringLiteral("lbl30"));
  // The twenty totals fill three pairs of rows, 0 to 5, so row 6 is the first free one.
  t->addWidget(lbl30, 6, 0, 1, 7);
  // Blocks typing only; setText from the program still changes the subtotal.
  EdtSubTotal->setReadOnly(true);
  l->addWidget(totais, 7, 0, 1, 10);
}

// Wires the item entry, and the order matters: the panel's widgets first, then the neighbours,
// then ItensVenda, which is given the neighbours as filled so far.
void TPrincipal::montarItens() {
  montarPainelImpostos();
  m_vizinhosItens.janelas = &m_janelasIndisponiveis;
  m_impostos = std::make_unique<ImpostosDoMotor>(m_conexao, *this, m_servicos.dialogos);
  m_vizinhosItens.impostos = m_impostos.get();
  m_vizinhosItens.consumidor = &m_consumidorNaoIdentificado;
  m_vizinhosItens.pasta = m_pasta;
  m_vizinhosItens.pagamento = m_servicos.pagamento;
  // Created before DescontosDaVenda, which takes it by reference. The lambdas read the user name
  // and the tab when asked, so a login after this point is still seen.
  m_direitosDesconto = std::make_unique<DireitosDescontoShell>(
      this, m_conexao, estado, [this] { return vNomeUsuario; }, [this] { return abaAtiva(); });
  m_descontos = std::make_unique<DescontosDaVenda>(m_conexao, this, m_servicos.dialogos, *m_direitosDesconto);
  m_vizinhosItens.descontos = m_descontos.get();
  m_vizinhosItens.direitos = this;
  m_vizinhosItens.dialogos = m_servicos.dialogos;
  m_vizinhosItens.auditoria = m_servicos.auditoria;
  // Abandoning the sale clears the counter without a confirmation question.
  m_vizinhosItens.abandonarVenda = [this] { m_limpeza->cancelarTela(LimpezaTela::Balcao, false, false); };
  m_vizinhosItens.semFinanceiro = [this] { return m_servicos.emissao && m_servicos.emissao->lancamentoSemFinanceiro(estado); };
  m_vizinhosItens.numeroDaProximaNota = [this] { return getNumeroNotaFiscal(); };
  m_vizinhosItens.iniciarNFe = [this] { venda(ComandoVenda::IniciarNFe); };
  m_itens = std::make_unique<ItensVenda>(estado, m_conexao, *this, m_vizinhosItens);
  edtCodigoC->setToolTip(kDicaCodigoC);
  EdtCodigo->setToolTip(kDicaCodigo);
  EdtCodigo->setMaxLength(15);
  // Installed before the form's own filter, which sees Escape and the quantity keys first.
  for (QLineEdit* e : {EdtQtd, EdtPreco, EdtVlFrete, EdtComissao}) installKeyFilter(e, FiltrarTeclaValor);
  for (QLineEdit* e : {EdtCFOP, EdtANVISA}) installKeyFilter(e, FiltrarTeclaNumero);
  // Qt runs the filter installed last first, so this line has to stay after the two that install
  // the key filters.
  for (QLineEdit* e : {edtCodigoC, EdtCodigo, EdtCFOP, EdtQtd, EdtPreco, EdtVlFrete, EdtComissao}) e->installEventFilter(this);
  sgProdutosC->setToolTip(QStringLiteral("Clique duas vezes no item para visualizar todo seu conteúdo"));
  sgProdutosE->setToolTip(QStringLiteral(
      "Clique duas vezes no item para visualizar todo seu conteúdo. Não funciona para item que esteja cancelado."));
  // Without this a double click would open Qt's own cell editor along with the item window.
  for (QTableWidget* g : {sgProdutosC, sgProdutosE}) g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(sgProdutosC, &QTableWidget::cellDoubleClicked, this, [this] { sgProdutosCDblClick(); });
  connect(sgProdutosE, &QTableWidget::cellDoubleClicked, this, [this] { sgProdutosEDblClick(); });
  // Goes through m_itens, so it cannot move above the line that creates it.
  liberarEdicaoTotaisNFE();
}

// A null argument leaves that neighbour as it was, so a caller can replace just one. The objects
// passed in stay the caller's and must outlive the item entry.
void TPrincipal::usarVizinhosItens(JanelasItem* janelas, ImpostosItem* impostos, ConsumidorVenda* consumidor,
                                   EstoqueItem* estoque) {
  if (janelas) m_vizinhosItens.janelas = janelas;
  if (impostos) m_vizinhosItens.impostos = impostos;
  if (consumidor) m_vizinhosItens.consumidor = consumidor;
  if (estoque) m_vizinhosItens.estoque = estoque;
  m_vizinhosItens.auditoria = m_servicos.auditoria;
  // Replaces the whole item entry, so a reference taken earlier from itens() is no longer valid.
  // The sale itself survives because it lives in estado.
  m_itens = std::make_unique<ItensVenda>(estado, m_conexao, *this, m_vizinhosItens);
  // The imports were built on the previous ItensVenda and must be rebuilt on the new one.
  montarImportacoes();
}

// Turns a key press into the single character the handlers expect: both Enter keys give '\r',
// Escape 0x1b, Backspace 0x08 and a paste shortcut 0x16. For other keys without printable text,
// such as F5 or an arrow, it returns false and leaves tecla untouched.
bool TPrincipal::caractereDaTecla(QKeyEvent* k, QChar& tecla) {
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) tecla = QLatin1Char('\r');
  else if (k->key() == Qt::Key_Escape) tecla = QChar(0x1b);
  else if (k->key() == Qt::Key_Backspace) tecla = QChar(0x08);
  else if (k->matches(QKeySequence::Paste)) tecla = QChar(0x16);
  else if (!k->text().isEmpty() && k->text().at(0).isPrint()) tecla = k->text().at(0);
  else return false;
  return true;
}

// Handles the focus and key events of the watched fields. True swallows the event and false lets
// it continue. The focus handlers run first and do not stop the event, so Qt still does its own
// focus work.
bool TPrincipal::teclaDeCodigo(QObject* o, QEvent* e) {
  if (o == edtPrevendaC) return teclaDePrevenda(o, e);
  if (e->type() == QEvent::FocusIn && o == EdtCFOP) EdtCFOPEnter();
  if (e->type() == QEvent::FocusIn && o == EdtCodigo) m_itens->painel.EdtCodigoEnter();
  if (e->type() == QEvent::FocusOut) {
    // Leaving a field for another of the form; a box or another window taking the focus is no exit.
    const auto razao = static_cast<QFocusEvent*>(e)->reason();
    if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
      // One exit handler runs at most. The totals are recognised by name, and the match is
      // case-sensitive: the prefix "EdtValorI" covers ICMS, ISSQN, IR and INSS, while
      // edtValorCSLL, with its small e, needs its own test.
      if (o == EdtCodigo) m_itens->painel.EdtCodigoExit();
      else if (o == EdtCFOP) EdtCFOPExit();
      else if (o == EdtQtd) EdtQtdExit();
      else if (o == EdtPreco) EdtPrecoExit();
      else if (o == cbxCST) m_itens->painel.cbxCSTExit();
      else if (PainelTotaisNFe::casasDoCampo(o->objectName()) >= 0 || o->objectName().startsWith(QLatin1String("EdtValorI")) ||
               o->objectName() == QLatin1String("edtValorCSLL"))
        m_itens->totais.saiuDoCampo(o->objectName());
    }
  }
  if (e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    // Enter in the total stores it before Enter moves on.
    if (o->objectName() == QLatin1String("EdtTotal") && (k == Qt::Key_Return || k == Qt::Key_Enter))
      m_itens->totais.saiuDoCampo(o->objectName());
    QChar tecla;
    // A digit in the note discount: leaving the field checks it against the operator's rights.
    if (o == EdtDesconto && caractereDaTecla(static_cast<QKeyEvent*>(e), tecla) && tecla.isDigit()) estado.usuarioAlterouDesconto = true;
    // For these three fields the panel decides whether the key is swallowed. Keys that give no
    // character fall through and reach the field as usual.
    if ((o == EdtQtd || o == EdtPreco || o == EdtCFOP) && caractereDaTecla(static_cast<QKeyEvent*>(e), tecla))
      return m_itens->painel.teclaNoCampo(o == EdtQtd ? CampoItem::Qtd : o == EdtPreco ? CampoItem::Preco : CampoItem::CFOP, tecla);
  }
  // From here on just the two product code fields matter; the others have had their handling
  // above.
  if (o != edtCodigoC && o != EdtCodigo) return false;
  if (e->type() == QEvent::FocusIn && o == edtCodigoC) edtCodigoCEnter();
  if (e->type() == QEvent::FocusOut && o == edtCodigoC) edtCodigoCExit();
  if (e->type() != QEvent::KeyPress) return false;
  QChar tecla;
  // Cursor keys, Tab and the like go on to the field without passing through the code handlers.
  if (!caractereDaTecla(static_cast<QKeyEvent*>(e), tecla)) return false;
  if (o == edtCodigoC) edtCodigoCKeyPress(tecla);
  else EdtCodigoKeyPress(tecla);
  // A swallowed key never reaches the field; Enter and Escape have done their work here.
  return tecla.isNull() || tecla == QLatin1Char('\r') || tecla == QChar(0x1b);
}

// Grid rows count from 0 and items from 1, so row 2 opens item 3. With no current row Qt gives -1,
// and item 0 is passed.
void TPrincipal::sgProdutosCDblClick() {
  m_itens->editor.abrirEdicaoItem(EstadoPrincipal::AbaNFC, sgProdutosC->currentRow() + 1);
}

void TPrincipal::sgProdutosEDblClick() {
  m_itens->editor.abrirEdicaoItem(EstadoPrincipal::AbaNFE, sgProdutosE->currentRow() + 1);
}

void TPrincipal::edtCodigoCEnter() {
  lblHint->setText(edtCodigoC->toolTip());
  lblHint->setVisible(true);
}

void TPrincipal::edtCodigoCExit() { lblHint->setVisible(false); }

// Follows the state of the button bar's label: a disabled label blocks the deletion, and a label
// that does not exist does not.
void TPrincipal::ExcluirItem1Click() {
  if (auto* l = findChild<QLabel*>(QStringLiteral("lblExcluirItemC")); !l || l->isEnabled())
    m_itens->cancelamento.excluirItemNFCe();
}

// The NF-e counterpart, tied to its own label, so the two tabs can allow deletion independently.
void TPrincipal::ExcluirItem2Click() {
  if (auto* l = findChild<QLabel*>(QStringLiteral("lblExcluirItemE")); !l || l->isEnabled())
    m_itens->cancelamento.excluirItemNFE();
}

// Offers the command to the imports first. A false from there may just mean the wrong tab; none of
// the import commands appears in the switch below, so it then ends in false here as well.
bool TPrincipal::comandoDeItens(ComandoVenda c) {
  if (comandoDeImportacao(c)) return true;
  switch (c) {
    case ComandoVenda::ExcluirItem:
      abaAtiva() == EstadoPrincipal::AbaNFC ? ExcluirItem1Click() : ExcluirItem2Click();
      return true;
    case ComandoVenda::AlterarValorUnitario: Alterarvaloritem1Click(); return true;
    case ComandoVenda::ZerarPisCofins: ZerarvalordoPiseCofinsdetodososprodutos1Click(); return true;
    case ComandoVenda::EditarTotais: liberarEdicaoTotaisNFE(); return true;
    case ComandoVenda::AlterarCfopItens:
      abaAtiva() == EstadoPrincipal::AbaNFC ? AlterartodososCFOPdositensdaNFCe1Click() : AlterartodososCFOPdositensdaNFCe2Click();
      return true;
    default: return false;
  }
}

// Refills the list without losing what the operator typed, even when that code is not in the new
// list.
void TPrincipal::montarComboCST_CSOSN() {
  const QString texto = cbxCST->currentText();
  cbxCST->clear();
  cbxCST->addItems(m_itens->regras.montarComboCST_CSOSN());
  // Filling an empty combo can select its first entry, so the selection is removed. This also
  // blanks the edit, which is why the saved text is put back last.
  cbxCST->setCurrentIndex(-1);
  cbxCST->setEditText(texto);
}

// A shorter limit also cuts the text already in the box.
void TPrincipal::definirTamanhoCST(int caracteres) { cbxCST->lineEdit()->setMaxLength(caracteres); }

// Together with pedirLiberacao this answers the item entry's questions about rights; the form is
// handed over as its direitos neighbour in montarItens.
bool TPrincipal::temPermissao(const QString& tag) { return UsuarioTemPermissao(tag, QStringLiteral("V")); }
void TPrincipal::pedirLiberacao(int acao) { subirTelaSenhaParaLibercao(acao); }

// The one place that ties the view's field codes to widgets. A new CampoItem value needs a case
// here; without it the result is null and the callers treat the field as absent.
QLineEdit* TPrincipal::campo(CampoItem c) const {
  switch (c) {
    case CampoItem::CodigoC: return edtCodigoC;
    case CampoItem::QtdC: return edtQtdC;
    case CampoItem::PrecoC: return edtPrecoC;
    case CampoItem::CaixaLivreC: return edtCaixaLivreC;
    case CampoItem::SubTotalC: return edtSubTotalC;
    case CampoItem::Codigo: return EdtCodigo;
    case CampoItem::Descricao: return EdtDescricao;
    case CampoItem::Und: return EdtUnd;
    case CampoItem::Qtd: return EdtQtd;
    case CampoItem::Preco: return EdtPreco;
    case CampoItem::CFOP: return EdtCFOP;
    case CampoItem::SubTotal: return EdtSubTotal;
    case CampoItem::Desconto: return EdtDesconto;
    case CampoItem::CST: return cbxCST->lineEdit();
  }
  return nullptr;
}

// An absent field reads as empty text, so the caller cannot tell it from an empty one.
QString TPrincipal::texto(CampoItem c) const {
  QLineEdit* e = campo(c);
  return e ? e->text() : QString();
}

void TPrincipal::definirTexto(CampoItem c, const QString& t) {
  if (c == CampoItem::CST && t.isEmpty()) cbxCST->setCurrentIndex(-1);  // no code chosen either
  if (QLineEdit* e = campo(c)) e->setText(t);
}

// A missing or disabled field is skipped and the focus stays where it was.
void TPrincipal::focar(CampoItem c, bool selecionar) {
  QLineEdit* e = campo(c);
  if (!e || !e->isEnabled()) return;
  // Back from a box of its own the window takes the keys again: without a window manager nothing
  // else gives them back (never over a window still open).
  if (!isActiveWindow() && isVisible() && !QApplication::activeModalWidget()) activateWindow();
  e->setFocus();
  if (!selecionar) return;
  e->selectAll();
  // Sent back from its own exit, the field would lose the selection as its focus-out ends.
  QTimer::singleShot(0, e, [e] {
    // Runs once the pending events are done. The check leaves the text alone if the focus has
    // moved on meanwhile, and using e as the timer's context drops the call if the field is
    // destroyed.
    if (e->hasFocus()) e->selectAll();
  });
}

// A field that does not exist counts as disabled.
bool TPrincipal::habilitado(CampoItem c) const {
  QLineEdit* e = campo(c);
  return e && e->isEnabled();
}

bool TPrincipal::especificacao() const { return marcada(Opcao::Especificacao); }

// The grid keeps one blank line at the end. The item fills that line, a new blank one follows, and
// the result is the item's number from 1. With three items there are 4 rows: linha is 3, the grid
// grows to 5 rows and 4 is returned.
int TPrincipal::adicionarLinha(int aba, const QStringList& celulas) {
  QTableWidget* g = aba == EstadoPrincipal::AbaNFC ? sgProdutosC : sgProdutosE;
  // An entirely empty grid first gets the blank line that the next step writes into.
  if (g->rowCount() < 1) g->setRowCount(1);
  const int linha = g->rowCount() - 1;
  // Cells beyond the grid's columns are dropped, and missing ones stay without an item, which
  // celula reads as empty text.
  for (int c = 0; c < celulas.size() && c < g->columnCount(); ++c) {
    auto* i = new QTableWidgetItem(celulas[c]);
    if (c >= 4 && c <= 6) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(linha, c, i);
  }
  // Selects the item just written, before the blank line is added below it.
  g->setCurrentCell(linha, 0);
  g->insertRow(g->rowCount());
  g->viewport()->update();
  return linha + 1;
}

// The item number counts from 1. A cell never filled, or a row outside the grid, gives empty text.
QString TPrincipal::celula(int aba, int item, int coluna) const {
  const QTableWidget* g = aba == EstadoPrincipal::AbaNFC ? sgProdutosC : sgProdutosE;
  const QTableWidgetItem* i = g->item(item - 1, coluna);
  return i ? i->text() : QString();
}

// An item number outside the grid is ignored. The trailing blank line is accepted, and a cell
// without an item gets one, which the grid then owns.
void TPrincipal::definirCelula(int aba, int item, int coluna, const QString& t) {
  QTableWidget* g = aba == EstadoPrincipal::AbaNFC ? sgProdutosC : sgProdutosE;
  if (item < 1 || item > g->rowCount()) return;
  if (QTableWidgetItem* i = g->item(item - 1, coluna)) i->setText(t);
  else g->setItem(item - 1, coluna, new QTableWidgetItem(t));
}

void TPrincipal::limparGrade(int aba) { LimparStringGrid(aba == EstadoPrincipal::AbaNFC ? sgProdutosC : sgProdutosE); }

void TPrincipal::removerLinha(int aba, int item) {
  QTableWidget* g = aba == EstadoPrincipal::AbaNFC ? sgProdutosC : sgProdutosE;
  // The strict comparison protects the trailing blank line: with 4 rows, items 1 to 3 can be
  // removed and 4 cannot. Removing item 2 makes the former item 3 the new item 2, so numbers held
  // by the caller shift.
  if (item >= 1 && item < g->rowCount()) g->removeRow(item - 1);
}

// Searches the form's whole widget tree, first for an edit, then a combo, then a label. A name
// that matches none gives empty text, so a misspelling goes unnoticed.
QString TPrincipal::textoDoCampo(const QString& nome) const {
  if (auto* e = findChild<QLineEdit*>(nome)) return e->text();
  if (auto* c = findChild<QComboBox*>(nome)) return c->currentText();
  if (auto* l = findChild<QLabel*>(nome)) return l->text();
  return QString();
}

// Writes to an edit or a label; other widgets, combos included, are left unchanged.
void TPrincipal::definirTextoDoCampo(const QString& nome, const QString& t) {
  if (auto* e = findChild<QLineEdit*>(nome)) e->setText(t);
  else if (auto* l = findChild<QLabel*>(nome)) l->setText(t);
}

// A line edit is enabled and recoloured, while another kind of widget, such as a whole panel, is
// just enabled or disabled.
void TPrincipal::habilitarCampo(const QString& nome, bool h) {
  auto* e = findChild<QLineEdit*>(nome);
  if (!e) {
    if (auto* w = findChild<QWidget*>(nome)) w->setEnabled(h);
    return;
  }
  e->setEnabled(h);
  QPalette p = e->palette();
  // Both colours come from the form's palette, not the edit's own, so enabling the field again
  // restores the normal background.
  p.setColor(QPalette::Base, h ? palette().color(QPalette::Base) : palette().color(QPalette::ToolTipBase));
  e->setPalette(p);
}

bool TPrincipal::campoVisivel(const QString& nome) const {
  const QWidget* w = findChild<QWidget*>(nome);
  // Asks whether the field itself was hidden. isVisible() would also be false for a field on the
  // tab not being shown.
  return w && !w->isHidden();
}

void TPrincipal::mostrarCampo(const QString& nome, bool visivel) {
  if (auto* w = findChild<QWidget*>(nome)) w->setVisible(visivel);
}

void TPrincipal::definirDicaDoCampo(const QString& nome, const QString& dica) {
  if (auto* w = findChild<QWidget*>(nome)) w->setToolTip(dica);
}

void TPrincipal::limitarCampo(const QString& nome, int caracteres) {
  // Text already longer than the limit is cut at once.
  if (auto* e = findChild<QLineEdit*>(nome)) e->setMaxLength(caracteres);
}

bool TPrincipal::campoHabilitado(const QString& nome) const {
  const QWidget* w = findChild<QWidget*>(nome);
  // Qt counts the parents too, so a field inside a disabled panel is reported as disabled.
  return w && w->isEnabled();
}

bool TPrincipal::itemDaLista(const QString& combo) const {
  const auto* c = findChild<QComboBox*>(combo);
  // An editable combo may hold typed text that is no entry. findText compares whole text and case
  // by default, so a partial code does not count as chosen.
  return c && !c->currentText().isEmpty() && c->findText(c->currentText()) >= 0;
}

// A check box that does not exist counts as unchecked.
bool TPrincipal::marcado(const QString& caixa) const {
  auto* c = findChild<QCheckBox*>(caixa);
  return c && c->isChecked();
}
