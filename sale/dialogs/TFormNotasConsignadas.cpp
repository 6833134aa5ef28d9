/*
 * Links one sale item to a consignment note line that still has balance. The search fills the grid
 * from the database, the operator types a quantity in one row, and Confirm turns that row into a
 * referenced note, a lot and a consignment link on the item, then copies quantity and price to the
 * sale screen. The grid's texts are the working data: later steps read them back by column.
 * Leaving the grid checks the quantities, and Confirm forces that check by moving the focus first.
 * Cancelling the window cancels the item itself.
 */
#include "sale/dialogs/TFormNotasConsignadas.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "domain/model/DocumentosVenda.h"
#include "domain/model/ItemNF.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"
#include "sale/dialogs/ControlesJanela.h"
#include "sale/items/FormatosItem.h"

namespace {

// The order is that of the texts BtnDestinatarioClick puts in a row and of the column constants,
// so a column has to move in the three places together.
const char* const kTitulosNotas[] = {"ID", "N da Nota", "Chave Acesso", "Emissão", "Lote",
                                "Validade", "Fabricação", "Valor", "Saldo", "Quantidade"};

// The quantity cells take digits only.
class EditorQuantidade : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The cell editor exists just while a cell is edited, so the filter is installed each time one
  // is created.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QWidget* e = QStyledItemDelegate::createEditor(parent, o, i);
    if (e) installKeyFilter(e, FiltrarTeclaNumero);
    return e;
  }
};

// An invalid date becomes an empty text, and lerDataDaNota turns an empty text back into an
// invalid date, so a missing date survives the trip through the grid.
QString dataDaNota(const QDateTime& d) { return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QDateTime lerDataDaNota(const QString& t) {
  return QDateTime(QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
}

}  // namespace

TFormNotasConsignadas::TFormNotasConsignadas(AmbienteJanelas& a, const QString& codigo, const QString& descricao,
                                             int numeroItem, QWidget* parent)
    : QDialog(parent), m_a(a), m_numeroItem(numeroItem) {
  setObjectName(QStringLiteral("FormNotasConsignadas"));
  setWindowTitle(QStringLiteral("Referenciamento notas consignadas"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* l = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  l->addLayout(g);
  // Puts the label in linha and the box one row below, which is why the second group starts at 2.
  // Read-only boxes refuse focus, so Tab skips them.
  const auto caixa = [&](QLineEdit*& e, const char* nome, const char* rotulo, int coluna, int linha, bool leitura) {
    e = new QLineEdit(this);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(leitura);
    if (leitura) e->setFocusPolicy(Qt::NoFocus);
    g->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, coluna);
    g->addWidget(e, linha + 1, coluna);
  };
  caixa(EdtCodigo, "EdtCodigo", "Código", 0, 0, true);
  caixa(EdtDescricao, "EdtDescricao", "Descrição", 1, 0, true);
  caixa(EdtLote, "EdtLote", "Lote", 2, 0, false);
  EdtLote->setMaxLength(20);
  EdtLote->setToolTip(QStringLiteral("Digite o lote do produto e clique no botão ao lado para selecionar."));
  BtnDestinatario = botaoJanela(this, "BtnDestinatario", QStringLiteral("..."),
                                QStringLiteral("Selecionar notas fiscais desse produto. CFOP (1917, 2917, 1918, 2918). "));
  g->addWidget(new QLabel(QStringLiteral("Visualizar notas fiscais com CFOP (1918, 2918) ->"), this), 0, 3);
  g->addWidget(BtnDestinatario, 1, 3);
  caixa(edtNumeroItem, "edtNumeroItem", "Item", 0, 2, true);
  caixa(EdtCodigoDest, "EdtCodigoDest", "Código", 1, 2, true);
  caixa(EdtDest, "EdtDest", "Destinatário", 2, 2, true);
  EdtCodigo->setText(codigo);
  EdtDescricao->setText(descricao);
  edtNumeroItem->setText(QString::number(numeroItem));
  // Without a recipient the boxes stay empty, and the search then reads the person code as 0.
  if (const TDestinatario2G* d = a.estado.dest.get()) {
    EdtCodigoDest->setText(d->_CODIGO);
    EdtDest->setText(d->_xNome);
  }

  sgDados = new QTableWidget(0, 10, this);
  sgDados->setObjectName(QStringLiteral("sgDados"));
  sgDados->setToolTip(QStringLiteral("Notas fiscais com CFOP de consignação."));
  QStringList titulos;
  for (const char* t : kTitulosNotas) titulos << QString::fromUtf8(t);
  sgDados->setHorizontalHeaderLabels(titulos);
  // The view does not own its delegate, so the grid is given as parent to free it.
  sgDados->setItemDelegateForColumn(cQuantidade, new EditorQuantidade(sgDados));
  sgDados->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::EditKeyPressed);
  sgDados->setMinimumWidth(760);
  l->addWidget(sgDados);

  auto* b = new QHBoxLayout;
  btnConfirmarC = botaoJanela(this, "btnConfirmarC", QStringLiteral("[F2] Confirmar"),
                              QStringLiteral("Confirmar o referenciamento."));
  btnCancelar = botaoJanela(this, "btnCancelar", QStringLiteral("[F4] Cancelar"), QStringLiteral("Cancelar o referenciamento."));
  b->addWidget(btnConfirmarC);
  b->addWidget(btnCancelar);
  l->addLayout(b);
  connect(BtnDestinatario, &QPushButton::clicked, this, [this] { BtnDestinatarioClick(); });
  connect(btnConfirmarC, &QPushButton::clicked, this, [this] { btnConfirmarCClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
  atalhoJanela(this, "Confirmar", Qt::Key_F2, [this] { btnConfirmarCClick(); });
  atalhoJanela(this, "Cancelar", Qt::Key_F4, [this] { btnCancelarClick(); });
  // Leaving the grid (its cell editor included) checks the typed quantities.
  m_foco = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
    // The cell editor is a descendant of the grid, so moving between a cell and its editor is not
    // leaving.
    const auto naGrade = [this](QWidget* w) { return w && (w == sgDados || sgDados->isAncestorOf(w)); };
    if (naGrade(antes) && !naGrade(agora)) sgDadosExit();
  });
}

// Destroying the child widgets can move the focus, and the handler would then reach a grid that is
// going away; the connection is cut first.
TFormNotasConsignadas::~TFormNotasConsignadas() { disconnect(m_foco); }

QString TFormNotasConsignadas::celula(int linha, int coluna) const {
  const QTableWidgetItem* i = sgDados->item(linha, coluna);
  return i ? i->text() : QString();
}

double TFormNotasConsignadas::valor(int linha, int coluna) const { return itens::valorDoTexto(celula(linha, coluna)); }

void TFormNotasConsignadas::BtnDestinatarioClick() {
  // A new search starts from an empty grid, so quantities typed before it are dropped.
  sgDados->setRowCount(0);
  // A consignment line already pointed to by another item of this sale is not offered again.
  QVariantList usadas;
  if (const auto& l = m_a.estado.listas.listaDeItensNF)
    for (const auto& i : *l)
      for (const auto& n : i->_listaNotasConsignadas)
        if (n) {
          usadas << n->_chaveItemTabelaItelcto;
          // One link per item is enough, as the grid lets an item take one reference at a time.
          break;
        }
  // The LEFT JOIN keeps lines whose lot has no IteLote record; their dates come out blank.
  QString sql = QStringLiteral(
      "SELECT L.dsLancamento AS numero, L.dtEmissao AS Emissao, I.nrLote AS Lote, I.cdIteLcto AS ID, "
      "L.nrChvAcesso AS ChaveAcesso, IL.dtFabricacao AS Fabricacao, IL.validade AS Validade, "
      "COALESCE(I.nrSaldoConsignado, I.nrQtd) AS Saldo, I.vlUnitario AS valor "
      "FROM IteLcto I INNER JOIN Lancto L ON L.cdPessoa = I.cdPessoa AND L.dsStatus = I.dsStatus "
      "AND L.dsLancamento = I.dsLancamento "
      "LEFT JOIN IteLote IL ON IL.nrLote = I.nrLote AND IL.cdProduto = I.cdProduto "
      "WHERE L.dsCancelado IS NULL AND I.nrSaldoConsignado > 0 AND L.cdPessoa = :PESSOA AND L.dsEmitente = 'P' "
      "AND I.cdProduto = :PRODUTO AND I.dsCfop IN ('5917', '6917')");
  // An empty NOT IN () is not valid SQL in common databases, so the clause is added just when
  // there are keys. The binds below repeat the same conditions, since a name must be bound exactly
  // when its clause is present.
  if (!usadas.isEmpty()) sql += QStringLiteral(" AND I.cdIteLcto NOT IN (:USADAS)");
  const QString lote = EdtLote->text().trimmed();
  if (!lote.isEmpty()) sql += QStringLiteral(" AND I.nrLote = :LOTE");
  // Oldest notes first, with the line key settling equal dates so that the order is stable.
  sql += QStringLiteral(" ORDER BY L.dtEmissao, I.cdIteLcto");
  try {
    auto q = m_a.conexao.query(sql);
    q.bind(QStringLiteral("PESSOA"), EdtCodigoDest->text().trimmed().toInt())
        .bind(QStringLiteral("PRODUTO"), EdtCodigo->text().trimmed().toInt());
    if (!usadas.isEmpty()) q.bindList(QStringLiteral("USADAS"), usadas);
    if (!lote.isEmpty()) q.bind(QStringLiteral("LOTE"), lote);
    q.exec();
    const int casas = m_a.estado.vCasasPreco;
    while (q.next()) {
      const int r = sgDados->rowCount();
      sgDados->insertRow(r);
      const QStringList c = {QString::number(q.integer(QStringLiteral("ID"))),
                             q.text(QStringLiteral("numero")),
                             q.text(QStringLiteral("ChaveAcesso")),
                             dataDaNota(q.dateTime(QStringLiteral("Emissao"))),
                             q.text(QStringLiteral("Lote")),
                             dataDaNota(q.dateTime(QStringLiteral("Validade"))),
                             dataDaNota(q.dateTime(QStringLiteral("Fabricacao"))),
                             itens::FormatarCasasDecimais(casas, q.real(QStringLiteral("valor"))),
                             itens::FormatarCasasDecimais(m_a.estado.vCasasQtd, q.real(QStringLiteral("Saldo"))),
                             QStringLiteral("0,00")};
      for (int k = 0; k < c.size(); ++k) {
        auto* i = new QTableWidgetItem(c[k]);
        // The locked cells are read back by Confirm, so the quantity is the one column open to
        // typing.
        if (k != cQuantidade) i->setFlags(i->flags() & ~Qt::ItemIsEditable);
        sgDados->setItem(r, k, i);
      }
    }
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
}

void TFormNotasConsignadas::formatarQuantidades() {
  // An empty cell is left empty; a filled one is rewritten with the quantity decimals.
  for (int r = 0; r < sgDados->rowCount(); ++r)
    if (QTableWidgetItem* i = sgDados->item(r, cQuantidade); i && !i->text().trimmed().isEmpty())
      i->setText(itens::FormatarCasasDecimais(m_a.estado.vCasasQtd, itens::valorDoTexto(i->text())));
}

void TFormNotasConsignadas::sgDadosExit() {
  // Lives to the end of the method, so it covers each warning shown below.
  ui::EnterToTabOff semEnter;
  formatarQuantidades();
  double total = 0;
  int comQuantidade = -1;
  for (int r = 0; r < sgDados->rowCount(); ++r) {
    QTableWidgetItem* q = sgDados->item(r, cQuantidade);
    const double qtd = valor(r, cQuantidade);
    // With balances of 10 and 5 and typed quantities of 12 and 3, the first row is reset to 0,00
    // and the second becomes the referenced one.
    if (qtd > valor(r, cSaldo)) {
      ui::warning(QStringLiteral("Quantidade digitada maior que o saldo."), ui::captions::atencao());
      q->setText(QStringLiteral("0,00"));
      continue;
    }
    if (qtd <= 0) continue;
    // A row was already accepted, so the later one is reset and the first stands.
    if (comQuantidade >= 0) {
      ui::warning(QStringLiteral("Cada item digitado na nota fiscal só pode ter um referenciamento por vez."),
                  ui::captions::atencao());
      q->setText(QStringLiteral("0,00"));
      continue;
    }
    comQuantidade = r;
    total += qtd;
  }
  // Past this point total is above 0, so comQuantidade is a real row and can index the grid.
  if (total <= 0) return;
  if (total != itens::valorDoTexto(m_a.visao.texto(CampoItem::Qtd)))
    ui::warning(QStringLiteral("Quantidade digitada maior que a quantidade do produto dititado na nota fiscal."),
                ui::captions::atencao());
  const double unitario = valor(comQuantidade, cValor);
  // A difference in price warns and changes nothing; a row without a price is not compared.
  if (unitario > 0 && unitario != itens::valorDoTexto(m_a.visao.texto(CampoItem::Preco)))
    ui::warning(QStringLiteral("Valor digitado diferente do valor da nota."), ui::captions::aviso());
}

void TFormNotasConsignadas::btnConfirmarCClick() {
  // A quantity still being typed is taken, and checked, as the grid is left.
  if (QWidget* w = QApplication::focusWidget(); w && (w == sgDados || sgDados->isAncestorOf(w))) btnConfirmarC->setFocus();
  formatarQuantidades();
  int r = -1;
  for (int k = 0; k < sgDados->rowCount() && r < 0; ++k)
    if (valor(k, cQuantidade) > 0) r = k;
  if (r < 0) {
    ui::error(QStringLiteral("Quantidade incorreta para o referenciamento."), ui::captions::atencao());
    return;
  }
  TListasVenda& listas = m_a.estado.listas;
  TItemNF* item = TItemNF::retonrarItemNF(listas, m_numeroItem);
  // Declared outside the try so that the catch can undo what was added; a null referencia or lote
  // means nothing of that kind was added.
  Lista<TNotaReferenciada>* referencias = nullptr;
  TNotaReferenciada* referencia = nullptr;
  TLoteValidade* lote = nullptr;
  try {
    if (!item) throw std::runtime_error("item not found");
    referencias = &TListasVenda::garantir(listas.listaDeReferenciamento);
    // Items may share a note, so one already in the list is not added again; referencia then stays
    // null and a failure leaves the older entry alone.
    if (!TNotaReferenciada::notaJaReferenciada(listas, celula(r, cNota))) {
      auto n = std::make_unique<TNotaReferenciada>(TNotaReferenciada::novo());
      n->_numero = celula(r, cNota);
      n->_chaveAcesso = celula(r, cChave);
      n->_emissao = celula(r, cEmissao);
      n->_gerarCredito = false;
      // Taken before the move: the object keeps its address when the list takes ownership.
      referencia = n.get();
      referencias->push_back(std::move(n));
    }
    const double quantidade = valor(r, cQuantidade);
    if (!celula(r, cLote).trimmed().isEmpty()) {
      auto l = std::make_unique<TLoteValidade>(TLoteValidade::novo());
      l->_nLote = celula(r, cLote);
      l->_dFab = lerDataDaNota(celula(r, cFabricacao));
      l->_dVal = lerDataDaNota(celula(r, cValidade));
      l->_qLote = quantidade;
      l->_vPMC = valor(r, cValor);
      l->_flAlterarEstoque = true;
      lote = l.get();
      item->Add(std::move(l));
    }
    auto m = std::make_unique<TNotaMaeConsignacao>(TNotaMaeConsignacao::novo());
    m->_numeroNota = celula(r, cNota);
    m->_lote = celula(r, cLote);
    m->_quantidade = quantidade;
    // This key is what a later search leaves out, so the same line is not offered to another item.
    m->_chaveItemTabelaItelcto = celula(r, cId).toInt();
    item->AddConsignado(std::move(m));
    const int casas = m_a.estado.vCasasQtd;
    if (quantidade > 0) m_a.visao.definirTexto(CampoItem::Qtd, itens::FormatarCasasDecimais(casas, quantidade));
    if (valor(r, cValor) > 0)
      m_a.visao.definirTexto(CampoItem::Preco, itens::FormatarCasasDecimais(casas, valor(r, cValor)));
  } catch (const std::exception&) {
    // What this window added goes with the item it was opened for.
    if (referencia)
      std::erase_if(*referencias, [referencia](const auto& n) { return n.get() == referencia; });
    // The slot is emptied, not erased, and this comes before cancelarItem because the item is not
    // used after that call.
    if (item && lote)
      for (auto& l : item->_listaDeLoteValidade)
        if (l.get() == lote) l.reset();
    if (item && m_a.cancelarItem) m_a.cancelarItem(m_numeroItem);
    ui::error(QStringLiteral("Não foi possível fazer o referenciamento."), ui::captions::atencao());
  }
  accept();
}

void TFormNotasConsignadas::btnCancelarClick() {
  // Cancelling drops the item for which the window was opened, unless the sale's item list is
  // empty or no cancelarItem was supplied.
  if (!m_a.estado.listaDeItensEstaVazia() && m_a.cancelarItem) m_a.cancelarItem(m_numeroItem);
  reject();
}
