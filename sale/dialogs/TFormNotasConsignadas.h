#pragma once
// "Referenciamento notas consignadas": a returned consigned item pointed to the store's own
// consignment note of the recipient it came from, with lot and quantity. Cancelling cancels the item
// the window was opened for; a failure also takes back the reference and lot it had added.
#include <QDialog>

#include "sale/dialogs/AmbienteJanelas.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

class TFormNotasConsignadas : public QDialog {
  Q_OBJECT
 public:
  TFormNotasConsignadas(AmbienteJanelas& a, const QString& codigo, const QString& descricao, int numeroItem,
                        QWidget* parent = nullptr);
  ~TFormNotasConsignadas() override;

  enum Coluna { cId, cNota, cChave, cEmissao, cLote, cValidade, cFabricacao, cValor, cSaldo, cQuantidade };

  QLineEdit *EdtCodigo = nullptr, *EdtDescricao = nullptr, *EdtLote = nullptr, *edtNumeroItem = nullptr,
            *EdtCodigoDest = nullptr, *EdtDest = nullptr;
  QPushButton *BtnDestinatario = nullptr, *btnConfirmarC = nullptr, *btnCancelar = nullptr;
  QTableWidget* sgDados = nullptr;

 private:
  void BtnDestinatarioClick();
  void sgDadosExit();
  void btnConfirmarCClick();
  void btnCancelarClick();
  void formatarQuantidades();
  double valor(int linha, int coluna) const;
  QString celula(int linha, int coluna) const;
  AmbienteJanelas& m_a;
  int m_numeroItem;
  QMetaObject::Connection m_foco;
};
