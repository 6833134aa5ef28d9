#pragma once
// "Calcula preço unitário": the unit price without IPI of an NF-e item from the total with IPI the
// buyer states. A quantity of 0 or no number is refused and the sale screen's price stays.
#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

// total ÷ (1 + IPI ÷ 100) ÷ quantity; an IPI that is no number counts as 0; nothing when the
// quantity is not above 0 or either text is no number.
std::optional<double> precoUnitarioSemIpi(const QString& total, const QString& ipi, const QString& quantidade);

class TFrmCalculaPrecoPetrobas : public QDialog {
  Q_OBJECT
 public:
  // `quantidade` and `ipi` as the sale screen's boxes show them; `aoConfirmar` receives the price text.
  TFrmCalculaPrecoPetrobas(const QString& quantidade, const QString& ipi, std::function<void(const QString&)> aoConfirmar,
                           QWidget* parent = nullptr);

  QLineEdit *EdtQtd = nullptr, *EdtPrecoTotal = nullptr, *EdtIpi = nullptr, *EdtUnitario = nullptr;
  QPushButton *btnConfirmar = nullptr, *btnCancelar = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool calcular();
  void confirmar();
  std::function<void(const QString&)> m_aoConfirmar;
};
