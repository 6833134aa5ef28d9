#pragma once
// "Multiplicar a quantidade  por:": the quantity of the next item, typed or taken from the scale
// once a second until the first key. The answer is the text for the sale screen's quantity field,
// on Enter and on Esc alike.
#include <QDialog>

#include <functional>

class QLineEdit;
class QTimer;

class TFrmQuantidade : public QDialog {
  Q_OBJECT
 public:
  // `lerPeso` empty: no scale on this sale screen.
  TFrmQuantidade(const QString& atual, bool nfe, int casasQtd, std::function<QString()> lerPeso,
                 QWidget* parent = nullptr);

  QString resultado() const { return m_resultado; }

  QLineEdit* EdtQuantidade = nullptr;
  QTimer* tCapturar = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void tCapturarTimer();
  bool m_nfe;
  int m_casas;
  std::function<QString()> m_lerPeso;
  QString m_resultado;
};
