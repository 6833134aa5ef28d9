#pragma once
// The new-vehicle window: the operator types the vehicle's data or fetches them by chassis from the
// registered vehicles. While its chassis box holds text, every goods line of the note carries the
// vehicle group. Closing hides it; the sale screen's clearing destroys it.
#include <QDialog>
#include <QString>

#include <functional>

namespace db {
class Connection;
}
class QComboBox;
class QLineEdit;
class QPushButton;
class TVeiculo;

// The main form's item-code box, as the window reaches it.
struct CodigoDoItem {
  std::function<void(const QString&)> definir;   // the vehicle's product code
  std::function<void()> selecionarEFocar;        // all its text selected, focused
};

class TFormInfoCarro : public QDialog {
  Q_OBJECT
 public:
  TFormInfoCarro(QWidget* owner, db::Connection& conexao, CodigoDoItem codigoDoItem);

  QLineEdit *EdtChassi, *EdtnMotor, *Edtpot, *EdtCM3, *EdtCMKG, *EdtanoFab, *EdtanoMod, *EdtcCor, *EdtxCor,
      *EdtnSerie, *Edtdist, *EdtcMod, *EdtTpPint, *EdtPesoL, *EdtPesoB, *EdtLota, *EdtTpComb;
  QComboBox *CbxTpOp, *CbxTpVeic, *CbxespVeic, *CbxcondVeic, *EdtVin, *CbxRestricao, *CbxcCorDEN;
  QPushButton *BtnPesquisar, *BtnConfirmar;

  // Looks the typed chassis up and fills the boxes; an unknown chassis is told and changes nothing.
  void retornarVeiculo();
  // Fills the boxes from a registered vehicle.
  void preencher(const TVeiculo& v);
  void confirmar();
  bool veiculoInformado() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QLineEdit* caixa(const char* nome, int tamanho);
  QComboBox* lista(const char* nome, const QStringList& itens, bool editavel = false);
  db::Connection& m_conexao;
  CodigoDoItem m_codigo;
};
