/*
 * Lets the operator pick the stock lot that supplies an item and writes it into that item. The
 * combo's lines are the working data: montarGridLotes builds them as "lot | made | expiry |
 * balance" and the other methods split them again with campo. Adding copies the chosen line into a
 * grid row, and gravarLotesNoItem turns the active rows into TLoteValidade objects. The combo's
 * balances are kept net of the active grid rows, so a change to the grid goes between
 * devolverLotesAoCombo and descontarLotesDoCombo. Confirming rebuilds the item's list from the
 * grid.
 */
#include "sale/dialogs/TFrmSelecionarLote.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "platform/helpers/RotinasTexto.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/model/ItemNF.h"
#include "domain/schema/Servidor.h"
#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"
#include "sale/items/FormatosItem.h"

namespace {
// Written over the quantity of a removed row. The row itself stays, so the numbers of the other
// rows do not shift, and each loop over the grid has to skip it.
const QString kExcluido = QStringLiteral("Excluído");
// Grid columns, in the same order as the titles the constructor writes in row 0.
enum { gIndice, gLote, gFabricacao, gValidade, gQuantidade };

// Fields count from 1: in "A1 | 01/02/2024 | 01/02/2025 | 5,00" field 1 is "A1", field 3 the
// expiry date and field 4 the balance.
QString campo(const QString& linha, int n) { return ExtrairCampoSeparado(linha, QStringLiteral("|"), n).trimmed(); }
double numero(const QString& t) { return itens::valorDoTexto(t); }
QString dataBr(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
// Text that is not a full dd/MM/yyyy date, empty text included, gives an invalid QDate, which
// avisoDeValidade answers with no warning.
QDate lerData(const QString& t) { return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy")); }
// True when the issuer's CNPJ is in the list the installation keeps under this rule's name.
bool naRegra(const EstadoPrincipal& e, const char* regra) {
  return TChavesInstalacao::instancia().cnpjs(QString::fromLatin1(regra)).contains(e.cnpjEmitente);
}

// The label goes in `linha` and the field in the row below, so each call takes two rows of the
// layout; that is why the second line of item fields starts at row 2.
QLineEdit* caixa(QWidget* dono, QGridLayout* l, int linha, int coluna, const char* nome, const char* rotulo) {
  auto* e = new QLineEdit(dono);
  e->setObjectName(QLatin1String(nome));
  l->addWidget(new QLabel(QString::fromUtf8(rotulo), dono), linha, coluna);
  l->addWidget(e, linha + 1, coluna);
  return e;
}
}  // namespace

TFrmSelecionarLote::TFrmSelecionarLote(AmbienteJanelas& a, TItemNF& item, QWidget* parent)
    : QDialog(parent), m_a(a), m_item(item) {
  setObjectName(QStringLiteral("FrmSelecionarLote"));
  setWindowTitle(QStringLiteral("Seleção de lote(s) do produto"));
  auto* l = new QVBoxLayout(this);
  auto* dados = new QGroupBox(QStringLiteral("Dados do Item"), this);
  auto* dl = new QGridLayout(dados);
  edtNumeroItem = caixa(dados, dl, 0, 0, "edtNumeroItem", "Número do item");
  edtCodigoItem = caixa(dados, dl, 0, 1, "edtCodigoItem", "Código");
  edtDescricaoItem = caixa(dados, dl, 0, 2, "edtDescricaoItem", "Descrição");
  edtUnidadeItem = caixa(dados, dl, 0, 3, "edtUnidadeItem", "Unidade");
  edtQuantidadeItem = caixa(dados, dl, 2, 0, "edtQuantidadeItem", "Quantidade");
  edtPrecoItem = caixa(dados, dl, 2, 1, "edtPrecoItem", "Preço unitário");
  edtPrecoTotalItem = caixa(dados, dl, 2, 2, "edtPrecoTotalItem", "Preço total");
  // These fields only mirror the item. The loop is limited to the children of `dados`, so the lot
  // quantity created further down stays editable.
  for (QLineEdit* e : dados->findChildren<QLineEdit*>()) e->setEnabled(false);
  l->addWidget(dados);
  auto* sel = new QGroupBox(QStringLiteral("Selecionar Lote"), this);
  auto* sl = new QGridLayout(sel);
  sl->addWidget(new QLabel(QStringLiteral("Lote  | Fabricação  | Validade     | Estoque |"), sel), 0, 0);
  cbxLote = new QComboBox(sel);
  cbxLote->setObjectName(QStringLiteral("cbxLote"));
  cbxLote->setToolTip(QStringLiteral("Selecione o lote"));
  cbxLote->setMinimumWidth(320);
  sl->addWidget(cbxLote, 1, 0);
  btnAtualizar = new QPushButton(QStringLiteral("↻"), sel);
  btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
  btnAtualizar->setToolTip(QStringLiteral("Atualizar lista de lotes"));
  sl->addWidget(btnAtualizar, 1, 1);
  EdtQtdLote = caixa(sel, sl, 0, 2, "EdtQtdLote", "Quantidade");
  EdtQtdLote->setText(QStringLiteral("0,00"));
  installKeyFilter(EdtQtdLote, FiltrarTeclaValor);
  Edtdiferenca = caixa(sel, sl, 0, 3, "Edtdiferenca", "");
  Edtdiferenca->setText(QStringLiteral("0,00"));
  Edtdiferenca->setEnabled(false);
  Edtdiferenca->setToolTip(QStringLiteral("Diferença entre a quantidade do item e a quantidade selecionada dos lotes"));
  Label10 = new QLabel(QStringLiteral("Falta digitar"), sel);
  Label10->setObjectName(QStringLiteral("Label10"));
  sl->addWidget(Label10, 2, 4);
  // Both headers are hidden and row 0 carries the titles, so lots start at row 1 and the index
  // shown equals the table row.
  SgLoteValidade = new QTableWidget(2, 5, sel);
  SgLoteValidade->setObjectName(QStringLiteral("SgLoteValidade"));
  SgLoteValidade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SgLoteValidade->verticalHeader()->setVisible(false);
  SgLoteValidade->horizontalHeader()->setVisible(false);
  const QStringList titulos = {QStringLiteral("Indice"), QStringLiteral("Lote"), QStringLiteral("Fabricação"),
                               QStringLiteral("Validade"), QStringLiteral("Quantidade")};
  for (int c = 0; c < 5; ++c) definirCelula(0, c, titulos[c]);
  sl->addWidget(SgLoteValidade, 3, 0, 1, 5);
  ckbValidarQuantidade = new QCheckBox(QStringLiteral("Validar a quantidade digitada"), sel);
  ckbValidarQuantidade->setObjectName(QStringLiteral("ckbValidarQuantidade"));
  ckbValidarQuantidade->setChecked(true);
  sl->addWidget(ckbValidarQuantidade, 4, 0);
  l->addWidget(sel);
  auto* b = new QHBoxLayout;
  btnExcluir = new QPushButton(QStringLiteral("[F3] Excluir Lote"), this);
  btnConfirmar = new QPushButton(QStringLiteral("[F2] Confirmar"), this);
  btnAdicionar = new QPushButton(QStringLiteral("[F5] Adicionar Lote"), this);
  btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
  btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
  btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
  for (QPushButton* p : {btnExcluir, btnConfirmar, btnAdicionar}) {
    // Keeps Enter from clicking one of these buttons while it has the focus.
    p->setAutoDefault(false);
    b->addWidget(p);
  }
  l->addLayout(b);
  connect(btnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
  connect(btnConfirmar, &QPushButton::clicked, this, [this] { BtnConfirmarClick(); });
  connect(btnAdicionar, &QPushButton::clicked, this, [this] { BtnAdicionarClick(); });
  connect(btnAtualizar, &QPushButton::clicked, this, [this] { montarGridLotes(); });
  // On leaving the field the text is rewritten with the configured number of decimals, so later
  // reads see the formatted quantity.
  connect(EdtQtdLote, &QLineEdit::editingFinished, this, [this] {
    EdtQtdLote->setText(itens::retornarQuantidadeFormatada(EdtQtdLote->text(), m_a.estado.vCasasQtd));
  });
  const int n = m_a.natureza();
  // For these natures the check starts switched off, unless the issuer is listed under
  // validarQuantidadeLote. The operator can still tick it again.
  if (m_a.cabecalhoExiste() && (n == 1 || n == 8 || n == 9 || n == 10) && !naRegra(m_a.estado, "validarQuantidadeLote"))
    ckbValidarQuantidade->setChecked(false);
  // The item as the opener fills it.
  edtNumeroItem->setText(QString::number(item._numeroItem));
  edtCodigoItem->setText(item._codigo);
  edtDescricaoItem->setText(item._descricao);
  edtUnidadeItem->setText(item._unidade);
  const QString qtd = formatarMascara(itens::mascaraDecimais(m_a.estado.vCasasQtd, 5), item._quantidade);
  edtQuantidadeItem->setText(qtd);
  edtPrecoItem->setText(formatarMascara(itens::mascaraDecimais(m_a.estado.vCasasPreco, 10), item._precoUnitario));
  edtPrecoTotalItem->setText(formatarMascara(QStringLiteral("0.00"), item._quantidade * item._precoUnitario));
  // With no row in the grid yet, the whole quantity is both the proposal for the first lot and the
  // difference still to cover.
  EdtQtdLote->setText(qtd);
  Edtdiferenca->setText(qtd);
  try {
    // The server's date is preferred for judging expiry; the workstation's date stands in when the
    // query fails. It is read once and kept while the window lives.
    m_hoje = esquema::dataHoraServidor(m_a.conexao).date();
  } catch (const std::exception&) {
    m_hoje = QDate::currentDate();
  }
  // Has to come after the fields are filled, because it takes the product code from edtCodigoItem.
  montarGridLotes();
}

// Reloads only the combo; the grid and the item are left alone. Entries of the same lot are
// grouped into one line with their quantities summed and their latest dates, and the lines run
// from the earliest expiry to the latest. A database error is shown and leaves whatever lines were
// read by then.
void TFrmSelecionarLote::montarGridLotes() {
  const int n = m_a.natureza();
  const bool nfe = !m_a.balcao();
  const bool limitar = nfe && (n == 1 || n == 8 || n == 10);
  // Lots with no balance are hidden only for nature 0 outside the counter, and not for issuers
  // listed under lotesSemEstoqueNaVenda.
  const bool soComEstoque = nfe && n == 0 && !naRegra(m_a.estado, "lotesSemEstoqueNaVenda");
  cbxLote->clear();
  try {
    auto q = m_a.conexao.query(
        QStringLiteral("SELECT nrLote, MAX(dtFabricacao) AS dtFabricacao, MAX(validade) AS validade, "
                       "SUM(COALESCE(nrQtd, 0)) AS nrQtd FROM IteLote WHERE cdProduto = :CODIGO GROUP BY nrLote ") +
        (soComEstoque ? QStringLiteral("HAVING SUM(nrQtd) > 0 ") : QString()) + QStringLiteral("ORDER BY MAX(validade)") +
        (limitar ? m_a.conexao.dialect().limit(500) : QString()));
    q.bind(QStringLiteral("CODIGO"), edtCodigoItem->text().toInt()).exec();
    while (q.next())
      cbxLote->addItem(q.text(QStringLiteral("nrLote")).trimmed() + QStringLiteral(" | ") +
                       dataBr(q.date(QStringLiteral("dtFabricacao"))) + QStringLiteral(" | ") +
                       dataBr(q.date(QStringLiteral("validade"))) + QStringLiteral(" | ") +
                       formatarMascara(QStringLiteral("0.00"), q.real(QStringLiteral("nrQtd"))));
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
  // QComboBox selects the first line by itself when it is filled. Clearing that makes the operator
  // choose, and leaves currentText() empty, which the checks read as no lot chosen.
  cbxLote->setCurrentIndex(-1);
  // The balances just read know nothing of the rows in the grid, so a refresh has to subtract them
  // again.
  descontarLotesDoCombo();
}

QString TFrmSelecionarLote::celula(int linha, int coluna) const {
  const QTableWidgetItem* i = SgLoteValidade->item(linha, coluna);
  return i ? i->text() : QString();
}

// Cells of a new table have no item object, so the first write creates one, which the table then
// owns.
void TFrmSelecionarLote::definirCelula(int linha, int coluna, const QString& texto) {
  if (auto* i = SgLoteValidade->item(linha, coluna)) i->setText(texto);
  else SgLoteValidade->setItem(linha, coluna, new QTableWidgetItem(texto));
}

// Number of the last used row, found by walking down until an index cell is empty. Removed rows
// keep their index and count too: with rows 1 and 2 used, one of them removed, the answer is 2 and
// the next lot goes to row 3. It relies on rows being filled without gaps.
int TFrmSelecionarLote::linhasDaGrade() const {
  int n = 0;
  while (n + 1 < SgLoteValidade->rowCount() && !celula(n + 1, gIndice).isEmpty()) ++n;
  return n;
}

// Counts whole days from `hoje` to the expiry. A lot that expires today gives 0 and gets the
// "Restam 0 dias" text, 10 days still warns, 11 gives nothing, and yesterday gives -1, which is
// expired. An invalid date on either side gives no warning.
std::optional<QString> TFrmSelecionarLote::avisoDeValidade(const QDate& validade, const QDate& hoje) {
  if (!validade.isValid() || !hoje.isValid()) return std::nullopt;
  const qint64 dias = hoje.daysTo(validade);
  if (dias < 0) return QStringLiteral("O produto, está com a validade vencida.");
  if (dias <= 10)
    return QStringLiteral("Este produto, está com a validade próxima de vencer. Restam ") + QString::number(dias) +
           QStringLiteral(" dias.");
  return std::nullopt;
}

// Looks at the line selected in the combo, not at the grid. It only informs and never stops the
// operation.
void TFrmSelecionarLote::verificarValidadeDoLote() {
  if (cbxLote->currentText().isEmpty()) return;
  if (const auto aviso = avisoDeValidade(lerData(campo(cbxLote->currentText(), 3)), m_hoje))
    ui::warning(*aviso, ui::captions::atencao());
}

// False stops the add or the confirmation. The checks run in order and the first failure is the
// only one shown; with the box unticked all of them are skipped, the question at the end included.
bool TFrmSelecionarLote::validarQuantidades(bool confirmando) {
  if (!ckbValidarQuantidade->isChecked()) return true;
  const double digitada = numero(EdtQtdLote->text());
  // The balance in the line is already net of the grid: a line ending in "| 5,00" refuses 6 but
  // takes 5.
  if (digitada > 0 && !cbxLote->currentText().isEmpty() && digitada > numero(campo(cbxLote->currentText(), 4))) {
    ui::error(QStringLiteral("A quantidade digitada é maior que a quantidade disponível no lote"), ui::captions::atencao());
    return false;
  }
  // With 10 in the item and 7 already in the grid the difference is 3, so typing 4 is refused.
  if (digitada > numero(Edtdiferenca->text())) {
    ui::error(QStringLiteral("A quantidade do(s) lote(s) digitada é maior que a quantidade digitada no item"),
              ui::captions::atencao());
    return false;
  }
  // Asked on confirming only, since an add may leave part of the quantity for later.
  if (confirmando && numero(Edtdiferenca->text()) != 0)
    return ui::confirm(QStringLiteral("A quantidade do(s) lote(s) digitada é menor que a quantidade digitada no item. "
                                      "Deseja confirmar mesmo assim?"),
                       ui::captions::confirmacao(), ui::Button::No);
  return true;
}

void TFrmSelecionarLote::BtnAdicionarClick() {
  if (!validarQuantidades(false)) return;
  verificarValidadeDoLote();
  // Count() looks at the item, not at the grid, so another lot can be added once the present one
  // has been removed.
  if (m_item.Count() > 0) {
    ui::warning(QStringLiteral("Só é permitido um lote por item da nota."), ui::captions::aviso());
    return;
  }
  adicionarLoteNaGrade();
  // Writes every active row, not just the new one. The empty list required above is what keeps
  // lots from being entered twice.
  gravarLotesNoItem();
}

void TFrmSelecionarLote::adicionarLoteNaGrade() {
  // Without a chosen lot or with a zero quantity nothing is added and no message appears.
  if (cbxLote->currentIndex() < 0 || numero(EdtQtdLote->text()) == 0) return;
  const int escolhido = cbxLote->currentIndex();
  // The discount is undone while the grid still has its old rows. The index saved above stays
  // valid because only the texts of the lines change, not their number or order.
  devolverLotesAoCombo();
  const QString linha = cbxLote->itemText(escolhido);
  const int r = linhasDaGrade() + 1;
  // Keeps a blank row below the last lot: for r = 1 in the initial table of 2 rows, 2 <= 2 holds
  // and it grows to 3.
  if (SgLoteValidade->rowCount() <= r + 1) SgLoteValidade->setRowCount(r + 2);
  definirCelula(r, gIndice, QString::number(r));
  definirCelula(r, gLote, campo(linha, 1));
  definirCelula(r, gFabricacao, campo(linha, 2));
  definirCelula(r, gValidade, campo(linha, 3));
  definirCelula(r, gQuantidade, EdtQtdLote->text());
  calcularDiferenca();
  // Now the new row is in the grid, so its quantity also comes off the balance shown.
  descontarLotesDoCombo();
  cbxLote->setCurrentIndex(-1);
  EdtQtdLote->setText(QStringLiteral("0,00"));
}

// Appends to the item's list without looking at what it holds, so callers make sure it is empty
// first: the add by its Count() check, the confirmation by Clear().
void TFrmSelecionarLote::gravarLotesNoItem() {
  for (int r = 1; r <= linhasDaGrade(); ++r) {
    if (celula(r, gQuantidade) == kExcluido) continue;
    verificarValidadeDoLote();
    auto l = std::make_unique<TLoteValidade>();
    l->_nLote = celula(r, gLote);
    l->_dFab = QDateTime(lerData(celula(r, gFabricacao)), QTime(0, 0));
    l->_dVal = QDateTime(lerData(celula(r, gValidade)), QTime(0, 0));
    l->_qLote = numero(celula(r, gQuantidade));
    l->_vPMC = numero(edtPrecoItem->text());
    l->_flAlterarEstoque = true;
    // Ownership passes to the item here; `l` is empty afterwards.
    m_item.Add(std::move(l));
  }
}

// Item quantity less the active rows: 10 with a row of 4 leaves 6, "Falta digitar"; a row of 12
// would give -2, "Excesso de quantidade".
void TFrmSelecionarLote::calcularDiferenca() {
  double falta = numero(edtQuantidadeItem->text());
  for (int r = 1; r <= linhasDaGrade(); ++r)
    if (celula(r, gQuantidade) != kExcluido) falta -= numero(celula(r, gQuantidade));
  Edtdiferenca->setText(formatarMascara(QStringLiteral("0.000"), falta));
  // Read back from the text rounded to three decimals, so a tiny floating-point remainder counts
  // as zero and the label can say the quantities match.
  const double f = numero(Edtdiferenca->text());
  Label10->setText(f < 0 ? QStringLiteral("Excesso de quantidade")
                         : f > 0 ? QStringLiteral("Falta digitar") : QStringLiteral("Quantidades ok"));
}

// Adds (+1) or subtracts (-1) the active rows' quantities in the combo's balances. A line at 10,00
// with a row of 4 goes to 6,00 on -1 and back to 10,00 on +1. Calls have to alternate; two
// discounts in a row would take the quantity twice. A row whose lot is not in the combo changes
// nothing.
void TFrmSelecionarLote::ajustarCombo(int sinal) {
  for (int r = 1; r <= linhasDaGrade(); ++r) {
    if (celula(r, gQuantidade) == kExcluido) continue;
    for (int i = 0; i < cbxLote->count(); ++i) {
      const QString linha = cbxLote->itemText(i);
      if (campo(linha, 1) != celula(r, gLote)) continue;
      const double resto = numero(campo(linha, 4)) + sinal * numero(celula(r, gQuantidade));
      cbxLote->setItemText(i, campo(linha, 1) + QStringLiteral(" | ") + campo(linha, 2) + QStringLiteral(" | ") +
                                  campo(linha, 3) + QStringLiteral(" | ") + formatarMascara(QStringLiteral("0.00"), resto));
      break;
    }
  }
}

void TFrmSelecionarLote::devolverLotesAoCombo() { ajustarCombo(+1); }
void TFrmSelecionarLote::descontarLotesDoCombo() { ajustarCombo(-1); }

void TFrmSelecionarLote::BtnExcluirClick() {
  const auto resposta = ui::inputQuery(QStringLiteral("Cancelamento de item"),
                                       QStringLiteral("Digite o número do item a ser cancelado"));
  bool ok = false;
  const int r = resposta ? resposta->trimmed().toInt(&ok) : 0;
  // A cancelled prompt, text that is not a number, a row out of range and a row already removed
  // all end here without a message.
  if (!ok || r < 1 || r > linhasDaGrade() || celula(r, gQuantidade) == kExcluido) return;
  int posicao = -1;
  // The item's position is searched by lot number because it can differ from the grid's: removed
  // rows stay in the grid but leave the item's list.
  for (int i = 0; i < static_cast<int>(m_item._listaDeLoteValidade.size()) && posicao < 0; ++i)
    if (m_item._listaDeLoteValidade[i] && m_item._listaDeLoteValidade[i]->_nLote == celula(r, gLote)) posicao = i;
  // Has to run before the row is marked: ajustarCombo skips removed rows, so afterwards this
  // quantity would never return to the balance.
  devolverLotesAoCombo();
  definirCelula(r, gQuantidade, kExcluido);
  if (posicao >= 0) m_item.Delete(posicao);
  calcularDiferenca();
  descontarLotesDoCombo();
  cbxLote->setCurrentIndex(-1);
  EdtQtdLote->setText(QStringLiteral("0,00"));
}

void TFrmSelecionarLote::BtnConfirmarClick() {
  // With no lots to offer, the window closes without any check and leaves the item as it is.
  if (cbxLote->count() == 0) {
    accept();
    return;
  }
  if (!validarQuantidades(true)) return;
  // Lots added earlier are already in the item, so without this they would be there twice after
  // the rebuild.
  m_item.Clear();
  gravarLotesNoItem();
  accept();
}

void TFrmSelecionarLote::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F2: BtnConfirmarClick(); return;
    case Qt::Key_F3: BtnExcluirClick(); return;
    case Qt::Key_F5: BtnAdicionarClick(); return;
    case Qt::Key_Return: case Qt::Key_Enter: return;  // Enter moves between fields, never confirms
    // Esc arrives here and QDialog closes the window; lots already added stay in the item.
    default: QDialog::keyPressEvent(e);
  }
}
