#pragma once
// "Informações Complementares": who used the material of a hospital supplier's note (patient, doctor,
// insurance, attendance, hospital and the day of use), written into the sale's hospital data on
// Confirm. Cancel, F4 and Esc write nothing. A failing list query propagates to the opener.
#include <QDialog>

#include "domain/model/DocumentosVenda.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
namespace db {
class Connection;
}

// What the window holds when confirmed, applied to the sale's record: the patient's name is the
// chosen line's name, or the typed text, upper-cased; empty attendance and hospital keep the old ones.
struct EscolhaHospitalar {
  QString codigoPaciente, textoPaciente, codigoMedico, codigoConvenio, atendimento, hospital;
  bool comData = false;
  QDate dataUsoMaterial;
};
void aplicarDadosHospitalares(THospitalar& h, const EscolhaHospitalar& e);

class TFrmDadosCliente_Baixa : public QDialog {
  Q_OBJECT
 public:
  // `hospitalar` is the sale's record, created on the first Confirm; the lists are loaded here, once.
  TFrmDadosCliente_Baixa(db::Connection& conexao, std::unique_ptr<THospitalar>& hospitalar, QWidget* parent = nullptr);
  // The patient and doctor lists closed for stores outside the hospital-data rule.
  void habilitarEscolhas(bool habilitar);

  QComboBox *CbxPaciente = nullptr, *CbxMedico = nullptr, *CbxConvenio = nullptr;
  QLineEdit *edtAtendimento = nullptr, *EdtHospital = nullptr;
  QCheckBox* ckbDtUsoMaterial = nullptr;
  QDateEdit* dataUsoMaterial = nullptr;
  QPushButton *btnConfirmar = nullptr, *btnSair = nullptr;
  QString codigoPaciente, codigoMedico, codigoConvenio;

 private:
  void carregar(db::Connection& c, QComboBox* lista, const char* ser);
  void confirmar();
  std::unique_ptr<THospitalar>& m_hospitalar;
};
