/*
 * Collects the patient, doctor, insurance, attendance, hospital and day of use for a note and
 * copies them into the sale's hospital record. The constructor builds the fields and fills three
 * lists from Pessoa; picking a line puts its code into a member string, while the name stays in
 * the combo as text. Confirming gathers codes and widget values into an EscolhaHospitalar and
 * passes it to aplicarDadosHospitalares, which touches no widget. The record is reached through a
 * reference to the opener's pointer, so that pointer must outlive the window.
 */
#include "sale/dialogs/TFrmDadosCliente_Baixa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/helpers/RotinasTexto.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "sale/dialogs/ControlesJanela.h"

// The three codes and the patient's name are overwritten even when empty, so confirming with
// nothing picked clears the earlier ones. The date is replaced only when its box was ticked.
void aplicarDadosHospitalares(THospitalar& h, const EscolhaHospitalar& e) {
  h._codigoPaciente = e.codigoPaciente;
  const QString paciente = e.textoPaciente.toUpper();
  // Field 1 is the part before the bar in the "name | code" lines that carregar writes. When it
  // comes back empty, the whole upper-cased text is kept as the name.
  const QString nome = ExtrairCampoSeparado(paciente, QStringLiteral("|"), 1);
  h._nomePaciente = nome.isEmpty() ? paciente : nome;
  if (!e.atendimento.isEmpty()) h._atendimento = e.atendimento;
  if (!e.hospital.isEmpty()) h._nomeHospital = e.hospital;
  h._codigoConvenio = e.codigoConvenio;
  h._codigoMedico = e.codigoMedico;
  // The record holds a date with a time while the window asks only for a day, so midnight is used.
  if (e.comData) h._dataUsoMaterial = QDateTime(e.dataUsoMaterial, QTime(0, 0));
}

namespace {
QComboBox* lista(QWidget* dono, const char* nome, const char* dica, bool digitavel) {
  auto* c = new QComboBox(dono);
  c->setObjectName(QLatin1String(nome));
  c->setToolTip(QString::fromUtf8(dica));
  c->setEditable(digitavel);
  // Without NoInsert, pressing Enter on a typed name would add it to the list as if it were a
  // registered person.
  if (digitavel) c->setInsertPolicy(QComboBox::NoInsert);
  return c;
}
}  // namespace

TFrmDadosCliente_Baixa::TFrmDadosCliente_Baixa(db::Connection& conexao, std::unique_ptr<THospitalar>& hospitalar,
                                               QWidget* parent)
    : QDialog(parent), m_hospitalar(hospitalar) {
  setObjectName(QStringLiteral("FrmDadosCliente_Baixa"));
  setWindowTitle(QStringLiteral("Informações Complementares"));
  // Only the title is asked for, so the bar has no close button and the window is left through its
  // buttons, their keys or Esc.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* l = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  l->addLayout(f);
  CbxPaciente = lista(this, "CbxPaciente", "Nome do paciente dessa nota fiscal", true);
  CbxMedico = lista(this, "CbxMedico", "Nome do médico dessa nota fiscal", false);
  CbxConvenio = lista(this, "CbxConvenio", "Nome do convênio dessa nota fiscal", false);
  f->addRow(QStringLiteral("Paciente"), CbxPaciente);
  f->addRow(QStringLiteral("Médico"), CbxMedico);
  f->addRow(QStringLiteral("Convênio"), CbxConvenio);
  edtAtendimento = new QLineEdit(this);
  edtAtendimento->setObjectName(QStringLiteral("edtAtendimento"));
  edtAtendimento->setMaxLength(30);
  f->addRow(QStringLiteral("Atendimento"), edtAtendimento);
  EdtHospital = new QLineEdit(this);
  EdtHospital->setObjectName(QStringLiteral("EdtHospital"));
  EdtHospital->setMaxLength(30);
  EdtHospital->setToolTip(QStringLiteral("Nome do hospital"));
  f->addRow(QStringLiteral("Hospital"), EdtHospital);
  ckbDtUsoMaterial = new QCheckBox(QStringLiteral("Imprimir a data de uso do material no DANF"), this);
  ckbDtUsoMaterial->setObjectName(QStringLiteral("ckbDtUsoMaterial"));
  ckbDtUsoMaterial->setToolTip(QStringLiteral("Imprimir esta data (abaixo) de uso do material no DANF"));
  f->addRow(ckbDtUsoMaterial);
  dataUsoMaterial = new QDateEdit(QDate::currentDate(), this);
  dataUsoMaterial->setObjectName(QStringLiteral("dataUsoMaterial"));
  dataUsoMaterial->setToolTip(QStringLiteral("Data de uso do material"));
  dataUsoMaterial->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  dataUsoMaterial->setCalendarPopup(true);
  f->addRow(dataUsoMaterial);
  auto* b = new QHBoxLayout;
  btnConfirmar = botaoJanela(this, "btnConfirmar", QStringLiteral("[F2] Con&firmar"));
  btnSair = botaoJanela(this, "btnSair", QStringLiteral("[F4] &Cancelar"));
  b->addWidget(btnConfirmar);
  b->addWidget(btnSair);
  l->addLayout(b);
  connect(btnConfirmar, &QPushButton::clicked, this, [this] { confirmar(); });
  connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
  // The keys click the buttons instead of calling the actions, so both ways share one path.
  atalhoJanela(this, "Confirmar", Qt::Key_F2, [this] { btnConfirmar->click(); });
  atalhoJanela(this, "Cancelar", Qt::Key_F4, [this] { btnSair->click(); });

  // The letter is the Ser value in Pessoa that picks the people: M for doctors, V for insurance, X
  // for patients.
  carregar(conexao, CbxMedico, "M");
  carregar(conexao, CbxConvenio, "V");
  carregar(conexao, CbxPaciente, "X");
  const auto codigo = [](QComboBox* c, QString& campo) {
    // The activated signal comes only from a choice by the user, so filling or resetting a list
    // never sets a code. From a line such as "Ana | 42" the part after the bar is stored.
    connect(c, &QComboBox::activated, c, [c, &campo](int i) {
      campo = ExtrairCampoSeparado(c->itemText(i), QStringLiteral("|"), 2);
    });
  };
  codigo(CbxPaciente, codigoPaciente);
  codigo(CbxMedico, codigoMedico);
  codigo(CbxConvenio, codigoConvenio);
  // A name typed by hand is no registered patient: the code of an earlier choice must not stay with it.
  connect(CbxPaciente->lineEdit(), &QLineEdit::textEdited, this, [this] { codigoPaciente.clear(); });
  CbxPaciente->setFocus();
}

// Each line is written as "name | code", for example "Ana | 42". The handlers in the constructor
// and aplicarDadosHospitalares split on that bar, so the format must change in all of them
// together.
void TFrmDadosCliente_Baixa::carregar(db::Connection& c, QComboBox* lista, const char* ser) {
  // The dialect's text goes right after the table name, and the next literal starts with a space
  // so that the two do not run together.
  auto q = c.query(QStringLiteral("SELECT nmPessoa, cdPessoa FROM Pessoa") + c.dialect().noLock() +
                   QStringLiteral(" WHERE dsAtivo = 'S' AND Ser = :ser ORDER BY nmPessoa"));
  q.bind(QStringLiteral("ser"), QString::fromLatin1(ser)).exec();
  lista->clear();
  while (q.next())
    lista->addItem(q.text(QStringLiteral("nmPessoa")) + QStringLiteral(" | ") +
                   QString::number(q.integer(QStringLiteral("cdPessoa"))));
  // Qt selects the first item added to an empty combo. Without this reset the first person would
  // look chosen while the matching code was still empty.
  lista->setCurrentIndex(-1);
}

// Only the lists are switched; codes already picked stay in their members and are still written on
// Confirm.
void TFrmDadosCliente_Baixa::habilitarEscolhas(bool habilitar) {
  CbxPaciente->setEnabled(habilitar);
  CbxMedico->setEnabled(habilitar);
  CbxConvenio->setEnabled(habilitar);
}

void TFrmDadosCliente_Baixa::confirmar() {
  if (!m_hospitalar) m_hospitalar = std::make_unique<THospitalar>();
  EscolhaHospitalar e;
  e.codigoPaciente = codigoPaciente;
  // This is either a picked "name | code" line or free text; aplicarDadosHospitalares tells them
  // apart.
  e.textoPaciente = CbxPaciente->currentText();
  e.codigoMedico = codigoMedico;
  e.codigoConvenio = codigoConvenio;
  e.atendimento = edtAtendimento->text();
  e.hospital = EdtHospital->text();
  e.comData = ckbDtUsoMaterial->isChecked();
  e.dataUsoMaterial = dataUsoMaterial->date();
  aplicarDadosHospitalares(*m_hospitalar, e);
  accept();
}
