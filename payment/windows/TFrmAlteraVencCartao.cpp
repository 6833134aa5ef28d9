/*
 * Shows the instalments of one card in a grid and writes edited due dates back into the payment's
 * card part. Row i of the grid stands for instalment i of the card at posicao, and both filling
 * and saving rely on that. The card part is held by reference, so it must outlive the dialog, and
 * the index must point to an existing card when the dialog is built.
 */
#include "payment/windows/TFrmAlteraVencCartao.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "payment/model/Pagamento.h"
#include "platform/ui/MessageService.h"

TFrmAlteraVencCartao::TFrmAlteraVencCartao(QWidget* owner, TPagamentoEmCartao& parte, int indiceCartao, bool somenteLeitura)
    : QDialog(owner), posicao(indiceCartao), m_parte(parte), m_somenteLeitura(somenteLeitura) {
  setObjectName(QStringLiteral("FrmAlteraVencCartao"));
  setWindowTitle(QStringLiteral("Consulta parcela(s) do cartão crédito."));
  auto* v = new QVBoxLayout(this);
  lbl1 = new QLabel(QStringLiteral("Bandeira: ") + m_parte.cartoes.at(posicao).nomeRede, this);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  sgCartao = new QTableWidget(this);
  sgCartao->setObjectName(QStringLiteral("sgCartao"));
  v->addWidget(lbl1);
  v->addWidget(sgCartao);
  auto botao = [&](QPushButton*& b, const char* nome, const QString& texto, const QKeySequence& tecla, auto acao) {
    b = new QPushButton(texto, this);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, acao);
    auto* a = new QAction(this);
    a->setShortcut(tecla);
    // The shortcut clicks the button instead of running the action itself, so key and mouse take
    // the same path.
    connect(a, &QAction::triggered, b, &QPushButton::click);
    addAction(a);
    v->addWidget(b);
  };
  botao(btnConfirmar, "btnConfirmar", QStringLiteral("F2 &Alterar"), Qt::Key_F2, [this] {
    // In read-only use F2 closes the dialog as accepted and writes nothing.
    if (!m_somenteLeitura) gravarVencimentos();
    accept();
  });
  botao(btnCancelar, "btnCancelar", QStringLiteral("F4 Cancelar"), Qt::Key_F4, [this] { reject(); });
  mostrarParcelas();
}

void TFrmAlteraVencCartao::mostrarParcelas() {
  const QList<TParcelaPgto>& p = m_parte.cartoes.at(posicao).parcelas;
  sgCartao->setColumnCount(2);
  sgCartao->setHorizontalHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Vencimento")});
  sgCartao->setColumnWidth(0, 80);
  sgCartao->setColumnWidth(1, 114);
  // The rows must exist before the cells are set, as QTableWidget does not store an item outside
  // its current size.
  sgCartao->setRowCount(int(p.size()));
  for (int i = 0; i < p.size(); ++i) {
    auto* n = new QTableWidgetItem(QString::number(i + 1));
    // The number column stays locked even when the grid as a whole allows editing.
    n->setFlags(n->flags() & ~Qt::ItemIsEditable);
    sgCartao->setItem(i, 0, n);
    auto* d = new QTableWidgetItem(p[i].dataVencimento.toString(QStringLiteral("dd/MM/yyyy")));
    if (m_somenteLeitura) d->setFlags(d->flags() & ~Qt::ItemIsEditable);
    sgCartao->setItem(i, 1, d);
  }
  sgCartao->setEditTriggers(m_somenteLeitura ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
}

void TFrmAlteraVencCartao::gravarVencimentos() {
  // A reference into the payment's own list, so each date assigned below changes the payment at
  // once.
  QList<TParcelaPgto>& p = m_parte.cartoes[posicao].parcelas;
  for (int i = 0; i < p.size() && i < sgCartao->rowCount(); ++i) {
    const QTableWidgetItem* item = sgCartao->item(i, 1);
    // A cell without an item is read as empty text, which gives an invalid date just as 31/02/2025
    // does.
    const QDate d = QDate::fromString(item ? item->text().trimmed() : QString(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) {
      ui::error(QStringLiteral("Você digitou uma data inválida para o vencimento do cartão"), QStringLiteral("Erro"));
      return;
    }
    p[i].dataVencimento = d;
  }
}
