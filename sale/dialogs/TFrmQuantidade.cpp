/*
 * Shows a small window that asks for the quantity of the next item. A timer started by the
 * constructor keeps copying the scale's weight into the field, and eventFilter watches the field's
 * keys: the first one stops the timer, Enter and Esc close the window. Each path leaves its answer
 * in m_resultado, which the opener reads through resultado() after the window closes.
 */
#include "sale/dialogs/TFrmQuantidade.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "sale/dialogs/Quantidade.h"
#include "platform/ui/EnterToTab.h"

TFrmQuantidade::TFrmQuantidade(const QString& atual, bool nfe, int casasQtd, std::function<QString()> lerPeso,
                               QWidget* parent)
    : QDialog(parent), m_nfe(nfe), m_casas(casasQtd), m_lerPeso(std::move(lerPeso)) {
  ui::semEnterParaTab(*this);  // moves on or chooses on Enter by itself
  setObjectName(QStringLiteral("FrmQuantidade"));
  setWindowTitle(QStringLiteral("Multiplicar a quantidade  por:"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* l = new QVBoxLayout(this);
  auto* x = new QLabel(QStringLiteral("X"), this);
  EdtQuantidade = new QLineEdit(atual, this);
  EdtQuantidade->setObjectName(QStringLiteral("EdtQuantidade"));
  EdtQuantidade->setToolTip(QStringLiteral("Ditite aqui a quantidade para venda deste ítem"));
  EdtQuantidade->setAlignment(Qt::AlignRight);
  EdtQuantidade->installEventFilter(this);
  EdtQuantidade->selectAll();  // the first key replaces the quantity shown
  l->addWidget(x);
  l->addWidget(EdtQuantidade);
  l->addWidget(new QLabel(QStringLiteral("Digite a quantidade ou coloque o produto na balança"), this));
  // The cancelled answer is stored up front, so resultado() is already valid if the window closes
  // without Enter or Esc.
  m_resultado = quantidade::cancelada(nfe);
  tCapturar = new QTimer(this);
  tCapturar->setInterval(1000);
  connect(tCapturar, &QTimer::timeout, this, [this] { tCapturarTimer(); });
  tCapturar->start();
}

void TFrmQuantidade::tCapturarTimer() {
  // The timer also runs without a scale, and calling an empty std::function would throw.
  if (!m_lerPeso) return;
  const QString peso = m_lerPeso();
  QApplication::beep();
  const QString texto = quantidade::lidaDaBalanca(peso);
  EdtQuantidade->setText(texto);
  // Selected only when lidaDaBalanca changed the reading, so that the next key replaces the text
  // instead of adding to it.
  if (texto != peso) EdtQuantidade->selectAll();
}

bool TFrmQuantidade::eventFilter(QObject* o, QEvent* e) {
  if (o != EdtQuantidade || e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
  tCapturar->stop();  // after the first key the scale is no longer read
  const int k = static_cast<QKeyEvent*>(e)->key();
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    m_resultado = quantidade::confirmada(EdtQuantidade->text(), m_casas, m_nfe);
    accept();
    // True consumes the key, so QDialog does not handle Enter a second time.
    return true;
  }
  if (k == Qt::Key_Escape) {
    m_resultado = quantidade::cancelada(m_nfe);
    reject();
    return true;
  }
  // False lets the field itself process the key, so digits are typed as usual.
  return false;
}
