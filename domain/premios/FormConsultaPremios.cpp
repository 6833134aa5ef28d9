/*
 * Lets the operator spend a customer's loyalty points on a prize. BuscaPremios first asks whether
 * a prize is within reach, then runs the dialog modally. The constructor loads the prizes into
 * m_premios and shows them row for row in the grid. F2 passes through confirmar, which may ask a
 * question first, while Enter in the grid goes straight to pegarSelecionado. The chosen prize is
 * moved into the caller's pointer through the m_escolha reference, which stays null when none is
 * taken.
 */
#include "domain/premios/FormConsultaPremios.h"

#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/NEGFidelidade.h"
#include "domain/neg/NEGLoja.h"
#include "domain/neg/NEGPessoa.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include "platform/ui/EnterToTab.h"

namespace {
QString valorComVirgula(const Currency& v) { return v.toString(2, false); }
}  // namespace

// Premio and conexao are held by reference and must outlive the dialog. Cliente is read just
// during construction.
TFormConsultaPremios::TFormConsultaPremios(QWidget* AOwner, db::Connection& conexao, const TCliente& Cliente,
                                           std::unique_ptr<TPremio>& Premio, const QDateTime& agora)
    : QDialog(AOwner), m_conexao(conexao), m_escolha(Premio) {
  ui::semEnterParaTab(*this);  // moves on or chooses on Enter by itself
  // Cleared at once, so closing the window by any route that takes no prize leaves the caller with
  // null.
  m_escolha.reset();
  setWindowTitle(QStringLiteral("Consulta de prêmios para escolha do cliente"));
  setObjectName(QStringLiteral("FormConsultaPremios"));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  // BuscaPremios creates the dialog on the stack; deleting it on close would free memory that was
  // never allocated on the heap.
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto* dados = new QGroupBox(QStringLiteral("Dados do Cliente"), this);
  auto* ld = new QVBoxLayout(dados);
  ld->addWidget(new QLabel(QStringLiteral("CPF/ CNPJ: ") + Cliente.CPF_CNPJ(), dados));
  ld->addWidget(new QLabel(QStringLiteral("Nome........:") + Cliente.nome, dados));
  auto* pontuacao = new QGroupBox(QStringLiteral("Pontuação:"), this);
  auto* lp = new QVBoxLayout(pontuacao);
  // The same agora is used for the points and the prizes, so both refer to the same moment.
  m_pontos = new QLabel(QString::number(TNEGCliente::GetTotalPontosClienteFidelidade(conexao, &Cliente, agora)), pontuacao);
  m_pontos->setStyleSheet(QStringLiteral("color: green; font-size: 28pt; font-weight: bold;"));
  lp->addWidget(m_pontos);

  m_grade = new QTableWidget(0, 6, this);
  m_grade->setObjectName(QStringLiteral("SgDados"));
  m_grade->setHorizontalHeaderLabels({QStringLiteral("Prêmio"), QStringLiteral("Tipo"), QStringLiteral("Valor"),
                                      QStringLiteral("Codigo do Produto"), QStringLiteral("Descrição do produto"),
                                      QStringLiteral("Id Premio")});
  // The product code and prize id stay in the grid for reading but are hidden from the operator.
  m_grade->setColumnHidden(3, true);
  m_grade->setColumnHidden(5, true);
  m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grade->verticalHeader()->setDefaultSectionSize(35);
  m_grade->verticalHeader()->hide();
  // The filter sees key presses before the table does, which is how Enter can choose a prize.
  m_grade->installEventFilter(this);

  // Grid row i stands for m_premios[i]. pegarSelecionado depends on this, so sorting or removing
  // rows in the grid alone would hand over the wrong prize.
  m_premios = TNegPremio::getPremios(conexao, Cliente, agora);
  m_grade->setRowCount(static_cast<int>(m_premios.size()));
  for (int i = 0; i < static_cast<int>(m_premios.size()); ++i) {
    const TPremio& p = *m_premios[static_cast<size_t>(i)];
    m_grade->setItem(i, 0, new QTableWidgetItem(p.dsPremio));
    m_grade->setItem(i, 1, new QTableWidgetItem(p.tipo ? p.tipo->dsTipo : QString()));
    m_grade->setItem(i, 2, new QTableWidgetItem(valorComVirgula(p.vlValor)));
    // Without a product, columns 3 and 4 get no item, so item() returns null there. With product
    // 17 described as Caneca, column 4 shows "17 - Caneca".
    if (p.produto) {
      const QString codigo = QString::number(p.produto->cdProduto);
      m_grade->setItem(i, 3, new QTableWidgetItem(codigo));
      m_grade->setItem(i, 4, new QTableWidgetItem(codigo + QStringLiteral(" - ") + p.produto->descricao));
    }
    m_grade->setItem(i, 5, new QTableWidgetItem(QString::number(p.idPremio)));
  }
  // A first row selected from the start lets F2 or Enter work without a click.
  if (!m_premios.empty()) m_grade->selectRow(0);

  auto* confirmarBtn = new QPushButton(QStringLiteral("F2 Confirmar"), this);
  auto* cancelarBtn = new QPushButton(QStringLiteral("F4 Cancelar"), this);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
  // one of them.
  confirmarBtn->setAutoDefault(false);
  cancelarBtn->setAutoDefault(false);
  connect(confirmarBtn, &QPushButton::clicked, this, &TFormConsultaPremios::confirmar);
  connect(cancelarBtn, &QPushButton::clicked, this, &TFormConsultaPremios::cancelar);
  m_grade->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* acConfirmar = new QAction(QStringLiteral("Confirmar"), m_grade);
  acConfirmar->setShortcut(Qt::Key_F2);
  // Window context makes F2 work whichever widget of the dialog has the focus. The action must
  // also be added to the grid, which supplies both the shortcut and the context menu entry.
  acConfirmar->setShortcutContext(Qt::WindowShortcut);
  auto* acCancelar = new QAction(QStringLiteral("Cancelar"), m_grade);
  acCancelar->setShortcut(Qt::Key_F4);
  acCancelar->setShortcutContext(Qt::WindowShortcut);
  connect(acConfirmar, &QAction::triggered, this, &TFormConsultaPremios::confirmar);
  connect(acCancelar, &QAction::triggered, this, &TFormConsultaPremios::cancelar);
  m_grade->addAction(acConfirmar);
  m_grade->addAction(acCancelar);

  auto* topo = new QHBoxLayout;
  topo->addWidget(dados, 3);
  topo->addWidget(pontuacao, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(confirmarBtn);
  botoes->addWidget(cancelarBtn);
  auto* raiz = new QVBoxLayout(this);
  raiz->addLayout(topo);
  raiz->addWidget(m_grade);
  raiz->addLayout(botoes);
  resize(760, 420);
  setFixedSize(size());
}

void TFormConsultaPremios::pegarSelecionado() {
  const int linha = m_grade->currentRow();
  // A current row can remain after its selection is cleared, so both are checked. The move leaves
  // a null entry in m_premios, which is acceptable because the dialog closes right after; it
  // closes as accepted even when nothing was selected.
  if (linha >= 0 && linha < static_cast<int>(m_premios.size()) && m_grade->selectionModel()->hasSelection())
    m_escolha = std::move(m_premios[static_cast<size_t>(linha)]);
  accept();
}

void TFormConsultaPremios::confirmar() {
  const QStringList lojas = TChavesInstalacao::instancia().cnpjs(QString::fromLatin1(kConfirmarUsoPremio));
  // The isEmpty test must come first, because first() needs a non-empty list; it also spares the
  // CNPJ lookup.
  if (!lojas.isEmpty() && lojas.first() == TNEGLoja::getCongiguracaoCNPJ(m_conexao)) {
    ui::MessageRequest m;
    m.text = QStringLiteral("Confirma o uso do premio de fidelidade agora?");
    m.caption = ui::captions::aviso();
    m.icon = ui::Icon::Confirmation;
    m.buttons = {ui::Button::Yes, ui::Button::No};
    // No is the default, so a hasty Enter does not use up the prize.
    m.defaultButton = ui::Button::No;
    if (ui::messages().message(m) != ui::Button::Yes) {
      // Answering No still closes the dialog as accepted, but with no prize. Callers must
      // therefore test the pointer, not the dialog's result.
      accept();
      return;
    }
  }
  pegarSelecionado();
}

void TFormConsultaPremios::cancelar() {
  m_escolha.reset();
  reject();
}

void TFormConsultaPremios::keyPressEvent(QKeyEvent* e) {
  // Esc is sent through cancelar, so that it takes the same path as F4.
  if (e->key() == Qt::Key_Escape) {
    cancelar();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TFormConsultaPremios::mousePressEvent(QMouseEvent* e) {
  // A click that reaches the dialog itself gives the focus back to the grid, keeping arrows and
  // Enter on the prize list.
  m_grade->setFocus();
  QDialog::mousePressEvent(e);
}

bool TFormConsultaPremios::eventFilter(QObject* alvo, QEvent* e) {
  if (alvo == m_grade && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (!m_premios.empty()) pegarSelecionado();
      // Enter is swallowed even with an empty list, so it neither closes the dialog nor reaches
      // another handler.
      return true;
    }
  }
  return QDialog::eventFilter(alvo, e);
}

std::unique_ptr<TPremio> TBuscaObjeto::BuscaPremios(db::Connection& conexao, const TCliente& Cliente,
                                                    const QDateTime& agora) {
  if (!TNegPremio::VerificaSeClienteFoiContempladoFidelidade(conexao, Cliente, agora)) return nullptr;
  // Declared before the dialog so that it is destroyed after it, since the dialog keeps a
  // reference to it.
  std::unique_ptr<TPremio> escolha;
  TFormConsultaPremios dialogo(QApplication::activeWindow(), conexao, Cliente, escolha, agora);
  ui::messages().runModal(dialogo);
  return escolha;
}
