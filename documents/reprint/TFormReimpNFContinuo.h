#pragma once
// "Reimpressão de Nota Fiscal em formulário contínuo": the note number typed (Return or F3 looks it
// up), its date, value and recipient shown, F3 again reprints it on the paper-note form; F4 clears,
// F12 closes.
#include <QDialog>

#include "documents/reprint/ReimpressaoNFContinuo.h"

class QLineEdit;
class QPushButton;

class TFormReimpNFContinuo : public QDialog {
  Q_OBJECT
 public:
  TFormReimpNFContinuo(QWidget* owner, AmbienteReimpressaoContinuo a);

  QLineEdit *edtNumeroNota = nullptr, *edtDataEmissao = nullptr, *edtValor = nullptr, *edtDestinatario = nullptr;
  QPushButton *btnBuscar = nullptr, *btnReimprimir = nullptr, *btnCancelar = nullptr, *btnSair = nullptr;

  void btnBuscarClick();
  void btnReimprimirClick();
  void btnCancelarClick();

 private:
  void teclaF3();
  ReimpressaoNFContinuo m_reimpressao;
};
