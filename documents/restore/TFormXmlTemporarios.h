#pragma once
// "Restaurar XML de determinada pasta": the period, the model and a folder; "Selecionar xml do
// período ao lado" writes the period's orphaned stored XML into the folder, "Restaurar XML" restores
// every XML file of the folder and shows the summary.
#include <QDialog>

#include "documents/restore/XmlTemporarios.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFormXmlTemporarios : public QDialog {
  Q_OBJECT
 public:
  TFormXmlTemporarios(QWidget* owner, XmlTemporarios& lote, const QString& pasta);

  QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
  QComboBox *ComboBox1 = nullptr, *DriveComboBox1 = nullptr;
  QLineEdit* DirectoryListBox1 = nullptr;  // the current folder, typed or chosen by drive
  QListWidget* FileListBox1 = nullptr;
  QLabel* lblContador = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr;

  void DriveComboBox1Change();
  void Button2Click();
  void Button1Click();
  // The file list shows the current folder's XML files again.
  void atualizarArquivos();

 private:
  void mostrarPosicao(int posicao);
  XmlTemporarios& m_lote;
};
