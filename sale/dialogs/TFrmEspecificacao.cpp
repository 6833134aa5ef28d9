/*
 * Shows one product at a time, with labels taken from its search row and codes, text and picture
 * read from the database. The window keeps no list of its own: each step calls m_mover, which
 * moves the opener's cursor and returns the row, and mostrar then refills every part. The
 * constructor loads nothing, so the fields stay blank until mostrar is called. A failed read or
 * picture is reported in a message and the window stays open.
 */
#include "sale/dialogs/TFrmEspecificacao.h"

#include <QAction>

#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"

namespace {
// The least number of columns in the strip of additional codes, so that a short list still fills
// the same grid.
constexpr int kColunasCodigos = 7;
}

// The callback must hold a target, because andar calls it without testing it.
TFrmEspecificacao::TFrmEspecificacao(db::Connection& c, std::function<const ProdutoConsulta*(int)> mover, QWidget* parent)
    : QDialog(parent), m_conexao(c), m_mover(std::move(mover)) {
  ui::semEnterParaTab(*this);  // nothing here is typed into
  setObjectName(QStringLiteral("FrmEspecificacao"));
  setWindowTitle(QStringLiteral("Cnsulta especificações dos itens"));
  resize(760, 520);
  auto* l = new QGridLayout(this);
  // Adds a caption in column 0 and a value label across columns 1 and 2, and stores the label in
  // the member passed by reference. The value can be selected with the mouse for copying.
  const auto rotulo = [this, l](QLabel*& r, const char* nome, const char* titulo, int linha) {
    l->addWidget(new QLabel(QString::fromUtf8(titulo), this), linha, 0);
    r = new QLabel(this);
    r->setObjectName(QLatin1String(nome));
    r->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(r, linha, 1, 1, 2);
  };
  rotulo(LblProduto, "LblProduto", "Descrição:", 0);
  rotulo(LblFab, "LblFab", "Código de Barras:", 1);
  rotulo(LblRefer, "LblRefer", "Referência:", 2);
  rotulo(LblCod, "LblCod", "Código:", 3);
  auto* texto = new QGroupBox(QStringLiteral("Especificações gerais"), this);
  auto* lt = new QVBoxLayout(texto);
  MemoEspecificacao = new QPlainTextEdit(texto);
  MemoEspecificacao->setObjectName(QStringLiteral("MemoEspecificacao"));
  MemoEspecificacao->setReadOnly(true);
  lt->addWidget(MemoEspecificacao);
  l->addWidget(texto, 4, 0, 1, 2);
  auto* foto = new QGroupBox(QStringLiteral("Foto"), this);
  auto* lf = new QVBoxLayout(foto);
  Image1 = new QLabel(foto);
  Image1->setObjectName(QStringLiteral("Image1"));
  // This size is also the box that mostrar scales the picture into.
  Image1->setMinimumSize(240, 240);
  Image1->setAlignment(Qt::AlignCenter);
  lf->addWidget(Image1);
  l->addWidget(foto, 4, 2);
  auto* codigos = new QGroupBox(QStringLiteral("Códigos adicionais do produto"), this);
  auto* lc = new QVBoxLayout(codigos);
  SgCodigos = new QTableWidget(1, kColunasCodigos, codigos);
  SgCodigos->setObjectName(QStringLiteral("SgCodigos"));
  SgCodigos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SgCodigos->setFocusPolicy(Qt::NoFocus);
  SgCodigos->horizontalHeader()->hide();
  SgCodigos->verticalHeader()->hide();
  // With both headers hidden, one row's height plus a small margin keeps the table a single strip.
  SgCodigos->setMaximumHeight(SgCodigos->verticalHeader()->defaultSectionSize() + 6);
  lc->addWidget(SgCodigos);
  l->addWidget(codigos, 5, 0, 1, 3);
  auto* botoes = new QHBoxLayout;
  btnAnterior = new QPushButton(QStringLiteral("Anterior"), this);
  btnAnterior->setObjectName(QStringLiteral("btnAnterior"));
  btnProximo = new QPushButton(QStringLiteral("Próximo"), this);
  btnProximo->setObjectName(QStringLiteral("btnProximo"));
  // Buttons in a QDialog are auto-default, so Enter could otherwise step to another product.
  for (QPushButton* b : {btnAnterior, btnProximo}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  botoes->addStretch();
  botoes->addWidget(new QLabel(QStringLiteral("Pressione Esc para sair"), this));
  l->addLayout(botoes, 6, 0, 1, 3);
  connect(btnAnterior, &QPushButton::clicked, this, [this] { andar(-1); });
  connect(btnProximo, &QPushButton::clicked, this, [this] { andar(1); });
  // One action serves twice: its shortcut closes the window on Esc, and the ActionsContextMenu
  // policy lists it in the right-click menu.
  auto* sair = new QAction(QStringLiteral("Sair"), this);
  sair->setShortcut(Qt::Key_Escape);
  connect(sair, &QAction::triggered, this, &QDialog::reject);
  addAction(sair);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TFrmEspecificacao::andar(int passo) {
  // A null answer means there is no row to show, so the product on screen stays.
  if (const ProdutoConsulta* p = m_mover(passo)) mostrar(*p);
}

void TFrmEspecificacao::mostrar(const ProdutoConsulta& p) {
  LblProduto->setText(p.nmproduto);
  LblFab->setText(p.cdfabricante);
  LblRefer->setText(p.dsreferencia);
  LblCod->setText(QString::number(p.cdproduto));
  // If the read throws, e keeps its empty defaults, and the code below then blanks the codes, text
  // and picture instead of leaving the previous product's under the new labels.
  EspecificacaoProduto e;
  try {
    e = lerEspecificacao(m_conexao, p.cdproduto);
  } catch (const std::exception& x) {
    ui::error(QString::fromUtf8(x.what()), ui::captions::erro());
  }
  // Old cells must go first: after a product with 5 codes, one with 2 would still show the last 3.
  SgCodigos->clearContents();
  // Three codes give 7 columns with 4 blank; nine codes give 9 columns.
  SgCodigos->setColumnCount(std::max<int>(kColunasCodigos, static_cast<int>(e.codigos.size())));
  for (int i = 0; i < e.codigos.size(); ++i) SgCodigos->setItem(0, i, new QTableWidgetItem(e.codigos[i]));
  MemoEspecificacao->setPlainText(e.dsEspecificacao);
  // Cleared before the early returns, so a product without a usable picture does not show the last
  // one.
  Image1->clear();
  if (e.dsCaminho.trimmed().isEmpty()) return;  // no picture named
  QPixmap foto;
  if (!foto.load(e.dsCaminho)) {
    ui::information(QStringLiteral("Erro ao buscar a foto!"), ui::captions::informacao());
    return;
  }
  // The ratio is kept inside 240 by 240: an 800 by 600 picture becomes 240 by 180, and a smaller
  // one is enlarged.
  Image1->setPixmap(foto.scaled(Image1->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
