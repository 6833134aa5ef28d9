#pragma once
// The common shape of the small payment dialogs: F2 confirms, F4 and Esc cancel, Enter moves to
// the next box, money boxes filter their keys, show "0,00" until typed and are selected whenever they
// get the focus, so that the first key replaces what they show.
#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

#include "platform/core/Currency.h"

class QLineEdit;
class QPushButton;
class QGridLayout;

class DialogoPagamento : public QDialog {
  Q_OBJECT
 public:
  explicit DialogoPagamento(QWidget* owner, const QString& titulo, const QString& nome);

  QPushButton* btnConfirmar = nullptr;
  QPushButton* btnCancelar = nullptr;

 protected:
  virtual void confirmar() = 0;
  virtual void cancelar() { reject(); }
  // A money box labelled in the form's grid, at the next row.
  QLineEdit* caixaValor(const QString& nome, const QString& rotulo);
  QLineEdit* caixaNumero(const QString& nome, const QString& rotulo, int maximo);
  // The money box is rewritten with the mask "0.00" each time the operator leaves it.
  void formatarAoSair(QLineEdit* caixa);
  // Called after a box the operator left was rewritten.
  virtual void aoSair(QLineEdit* caixa) {}
  // A focus change the operator made (a message box or pop-up taking the focus is not one).
  static bool operadorSaiu(QEvent* e);
  bool eventFilter(QObject* o, QEvent* e) override;
  // Selects and focuses the box at fault.
  static void focar(QLineEdit* caixa);
  // The amount of a part that replaces the current one: a number, within the room the part has and
  // not negative; otherwise the message, the open amount written back and the box selected.
  static std::optional<Currency> valorDaParte(QLineEdit* caixa, Currency espaco, Currency restante,
                                              const QString& negativo);
  void keyPressEvent(QKeyEvent* e) override;
  void reject() override;
  QGridLayout* grade = nullptr;
  void montarBotoes();

 private:
  bool m_cancelando = false;
  QList<QLineEdit*> m_formatadas;
  QList<QLineEdit*> m_valores;  // the money boxes
};
