/*
 * Paints a fixed-size window by hand, without child widgets. The constructor sets the size before
 * the position, because centring relies on rect(), and paintEvent redraws the whole surface each
 * time.
 */
#include "app/startup/TfrmSobre.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TfrmSobre::TfrmSobre(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSobre"));
  // Closing also deletes the object, so it must be created with new and not used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(622, 363);
  if (const QScreen* tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
}

void TfrmSobre::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(130, 164, 255));
  p.setPen(Qt::white);
  QFont grande = font();
  grande.setPointSize(36);
  grande.setBold(true);
  p.setFont(grande);
  p.drawText(QRect(0, 60, width(), 120), Qt::AlignCenter, QStringLiteral("Quelvar"));
  QFont normal = font();
  normal.setPointSize(11);
  p.setFont(normal);
  p.drawText(QRect(0, 220, width(), 100), Qt::AlignHCenter | Qt::AlignTop,
             QStringLiteral("Vandrel Informática\nwww.vandrel.com.br"));
}
