/*
 * Builds a row of clickable captions and recolours them as the mouse moves. Each call to adicionar
 * lays a label over a frame, makes the bar the event filter of both and stores the pair with its
 * callback in m_botoes. From then on eventFilter looks up the pair an event belongs to and either
 * repaints it or runs its callback.
 */
#include "app/shell/BarraBotoes.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStackedLayout>

BarraBotoes::BarraBotoes(const QString& nome, QWidget* parent) : QFrame(parent) {
  setObjectName(nome);
  setMouseTracking(true);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(4, 4, 4, 4);
}

QLabel* BarraBotoes::adicionar(const QString& nomeLabel, const QString& legenda, const QString& nomeForma,
                               std::function<void()> clique) {
  auto* forma = new QFrame(this);
  forma->setObjectName(nomeForma);
  // The frame must fill its own background for the palette's Window colour to show; the label
  // below keeps filling off so that this colour stays visible behind the caption.
  forma->setAutoFillBackground(true);
  forma->setMinimumSize(96, 36);
  auto* pilha = new QStackedLayout(forma);
  pilha->setStackingMode(QStackedLayout::StackAll);
  auto* label = new QLabel(legenda, forma);
  label->setObjectName(nomeLabel);
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(false);
  label->setMouseTracking(true);
  pilha->addWidget(label);
  label->installEventFilter(this);
  forma->installEventFilter(this);
  static_cast<QHBoxLayout*>(layout())->addWidget(forma);
  m_botoes.append({label, forma, std::move(clique)});
  pintar(m_botoes.last(), false);
  return label;
}

void BarraBotoes::pintar(const Botao& b, bool realce) {
  QPalette pf = b.forma->palette();
  pf.setColor(QPalette::Window, realce ? corRealce() : corRepouso());
  b.forma->setPalette(pf);
  QPalette pl = b.label->palette();
  pl.setColor(QPalette::WindowText, realce ? Qt::white : Qt::black);
  b.label->setPalette(pl);
}

void BarraBotoes::restaurarCoresBotoes() {
  for (const Botao& b : m_botoes) pintar(b, false);
}

bool BarraBotoes::eventFilter(QObject* o, QEvent* e) {
  for (const Botao& b : m_botoes) {
    if (o != b.label && o != b.forma) continue;
    switch (e->type()) {
      case QEvent::Enter:
      case QEvent::MouseMove:
        pintar(b, true);
        break;
      case QEvent::Leave:
        // Only the label's Leave restores the colours; the frame's is ignored. The restore covers
        // the whole list, so no other button stays highlighted.
        if (o == b.label) restaurarCoresBotoes();
        break;
      case QEvent::MouseButtonRelease:
        if (o == b.label && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && b.label->isEnabled() &&
            b.clique)
          b.clique();
        break;
      default:
        break;
    }
  }
  // Events are observed, not consumed: the base filter lets the label and the frame still handle
  // them.
  return QFrame::eventFilter(o, e);
}

void BarraBotoes::enterEvent(QEnterEvent* e) {
  restaurarCoresBotoes();
  QFrame::enterEvent(e);
}

void BarraBotoes::leaveEvent(QEvent* e) {
  restaurarCoresBotoes();
  QFrame::leaveEvent(e);
}
