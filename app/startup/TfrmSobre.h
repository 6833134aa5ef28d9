#pragma once
// The splash window shown while the program starts: borderless, 622 by 363, centred, the
// product's name and the maker's contact lines.
#include <QWidget>

class TfrmSobre : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmSobre(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;
};
