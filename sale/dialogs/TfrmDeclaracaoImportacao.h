#pragma once
// "Formulário de Importação": the import declaration of an import note. The window is the store of
// its values: it lives, hidden between openings, while the note's import box stays ticked, and the
// sale screen reads its boxes when it builds the import groups. Confirm also writes the recipient's
// country, destination indicator and foreign identification.
#include <QDialog>

#include <functional>

#include "sale/dialogs/DeclaracaoImportacao.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TDestinatario2G;
namespace db {
class Connection;
}

class TfrmDeclaracaoImportacao : public QDialog {
  Q_OBJECT
 public:
  // `destinatario` answers the note's recipient at Confirm (null: none).
  TfrmDeclaracaoImportacao(db::Connection& conexao, std::function<TDestinatario2G*()> destinatario,
                           QWidget* parent = nullptr);

  int intermediacao() const;  // 1 own account, 2 on behalf and by order, 3 by order
  int via() const;            // 1 sea ... 10 fictitious entry or exit
  DeclaracaoImportacaoTela declaracao() const;

  QLineEdit *edtnrDI = nullptr, *edtLocalDes = nullptr, *edtcdExp = nullptr, *edtcdFab = nullptr,
            *edtcdPais = nullptr, *edtnmPais = nullptr, *edtIdEstrangeiro = nullptr, *EdtSiscomex = nullptr,
            *edtvlAFRMM = nullptr, *EdtCapatazia = nullptr, *EdtArmazenagem = nullptr, *edtTotalBcIcms = nullptr,
            *edtIcmsRecolhido = nullptr, *edtCNPJAd = nullptr, *edtUFCNPJAd = nullptr;
  QDateEdit *dtpDI = nullptr, *dtpDes = nullptr;
  QComboBox *edtUFDes = nullptr, *cbxIntermediacao = nullptr, *cbxVia = nullptr;
  QPushButton* btnConfirmar = nullptr;

  // Writes the declaration's recipient fields into `dest`.
  static void confirmarDestinatario(TDestinatario2G& dest, const QString& cdPais, const QString& nmPais,
                                    const QString& nrDI, const QString& idEstrangeiro);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void cbxIntermediacaoChange();
  void btnConfirmarClick();
  std::function<TDestinatario2G*()> m_destinatario;
};
