#pragma once
// The CNAE and ISS exigibility of a service note, asked once when the service kind is chosen in the
// header window. The answer is the code, "|" and the exigibility's index ("0" to "6"), or empty when
// the operator cancels.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

class EscolhaCnaeNFSe : public QDialog {
  Q_OBJECT
 public:
  // `linhas`: "description | code", the first chosen.
  EscolhaCnaeNFSe(const QStringList& linhas, QWidget* pai = nullptr);
  QString resposta() const;

  QComboBox *cbxCnae, *cbxExigibilidade;
  QPushButton *btnOK, *btnCancel;
};

// The exigibility choices, by index.
const QStringList& exigibilidadesISS();
// Shows the choice modally; empty when cancelled.
QString escolherCnaeExigibilidade(const QStringList& linhas, QWidget* pai);
