#pragma once
// "Funções Administrativas TEF": at a station with further card modules, the menu of the default
// modules' administration (F2) and of the Banese module's menu (F3), cancellation (F5) and reprint of
// its last authorisation (F6); F4 closes. Each button runs its exchange on the other-options window.
#include <QDialog>

#include <functional>

class QPushButton;

class TFormAdmTef : public QDialog {
  Q_OBJECT
 public:
  struct Acoes {
    std::function<void()> outros, banese, cancelarBanese, reimpressaoBanese;
  };
  TFormAdmTef(QWidget* owner, Acoes acoes);

  QPushButton *btnOutros = nullptr, *BtnBanese = nullptr, *btnCancelarBanese = nullptr, *btnReimpressaoBanese = nullptr,
              *btnSair = nullptr;

 private:
  QPushButton* botao(const char* nome, const QString& texto, const QString& dica, Qt::Key tecla, const QString& item,
                     std::function<void()> acao);
  Acoes m_acoes;
};
