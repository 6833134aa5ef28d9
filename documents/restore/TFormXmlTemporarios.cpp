/*
 * Gives the operator a folder to fill with stored XML and then to restore from. The dialog holds
 * only the choices, the file list and a counter; the work on notes is done by the XmlTemporarios
 * it is given. The folder box is the single source of the path for listing, exporting and
 * restoring, so the list has to be refreshed whenever the folder or its contents change.
 */
#include "documents/restore/TFormXmlTemporarios.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/ui/MessageService.h"

// The batch object is kept by reference and must outlive the dialog. The widgets have the dialog
// as parent, so Qt deletes them with it.
TFormXmlTemporarios::TFormXmlTemporarios(QWidget* owner, XmlTemporarios& lote, const QString& pasta)
    : QDialog(owner), m_lote(lote) {
  setObjectName(QStringLiteral("FormXmlTemporarios"));
  setWindowTitle(QStringLiteral("Restaurar XML de determinada pasta"));
  auto* g = new QGridLayout(this);
  const auto nomear = [](QWidget* w, const char* nome) {
    w->setObjectName(QLatin1String(nome));
    return w;
  };
  // Both dates start at today, and since the export includes both ends, the untouched period is
  // one whole day.
  DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
  DateTimePicker2 = new QDateEdit(QDate::currentDate(), this);
  nomear(DateTimePicker1, "DateTimePicker1");
  nomear(DateTimePicker2, "DateTimePicker2");
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  ComboBox1 = new QComboBox(this);
  nomear(ComboBox1, "ComboBox1");
  // The first entry is the default, and the chosen text goes to the export as the model to match,
  // so these must equal the stored model codes.
  ComboBox1->addItems({QStringLiteral("65"), QStringLiteral("55")});
  ComboBox1->setToolTip(QStringLiteral("Selecione um modelo"));
  DriveComboBox1 = new QComboBox(this);
  nomear(DriveComboBox1, "DriveComboBox1");
  for (const QFileInfo& d : QDir::drives()) DriveComboBox1->addItem(d.absoluteFilePath());
  DirectoryListBox1 = new QLineEdit(QDir::toNativeSeparators(pasta), this);
  nomear(DirectoryListBox1, "DirectoryListBox1");
  FileListBox1 = new QListWidget(this);
  nomear(FileListBox1, "FileListBox1");
  lblContador = new QLabel(QStringLiteral("0"), this);
  nomear(lblContador, "lblContador");
  lblContador->setToolTip(QStringLiteral("Numero de notas encontradas"));
  Button2 = new QPushButton(QStringLiteral("Selecionar xml do período ao lado"), this);
  nomear(Button2, "Button2");
  Button1 = new QPushButton(QStringLiteral("Restaurar XML"), this);
  nomear(Button1, "Button1");
  Button1->setToolTip(QStringLiteral("Importa o xml do lançamento para ser restaurado."));
  // Push buttons in a QDialog react to Enter by default; without this, pressing Enter to commit a
  // typed folder could also start an export or a restore.
  for (QPushButton* b : {Button1, Button2}) b->setAutoDefault(false);
  g->addWidget(new QLabel(QStringLiteral("Período"), this), 0, 0);
  g->addWidget(DateTimePicker1, 0, 1);
  g->addWidget(DateTimePicker2, 0, 2);
  g->addWidget(ComboBox1, 0, 3);
  g->addWidget(Button2, 0, 4);
  g->addWidget(DriveComboBox1, 1, 0);
  g->addWidget(DirectoryListBox1, 1, 1, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("(*.xml)"), this), 2, 0);
  g->addWidget(lblContador, 2, 1);
  g->addWidget(FileListBox1, 3, 0, 1, 5);
  g->addWidget(Button1, 4, 4);
  // The activated signal answers only to a choice by the user, so filling the box above does not
  // replace the starting folder.
  connect(DriveComboBox1, &QComboBox::activated, this, &TFormXmlTemporarios::DriveComboBox1Change);
  // A typed path is listed on Enter or when the box loses focus, not at each keystroke.
  connect(DirectoryListBox1, &QLineEdit::editingFinished, this, &TFormXmlTemporarios::atualizarArquivos);
  connect(Button2, &QPushButton::clicked, this, &TFormXmlTemporarios::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TFormXmlTemporarios::Button1Click);
  atualizarArquivos();
}

void TFormXmlTemporarios::DriveComboBox1Change() {
  DirectoryListBox1->setText(DriveComboBox1->currentText());
  // Setting the text from code does not emit editingFinished, so the list must be refreshed here.
  atualizarArquivos();
}

void TFormXmlTemporarios::atualizarArquivos() {
  FileListBox1->clear();
  const QDir pasta(DirectoryListBox1->text().trimmed());
  // The empty test is needed because a QDir made from empty text means the working directory,
  // which exists and would be listed.
  if (!DirectoryListBox1->text().trimmed().isEmpty() && pasta.exists())
    FileListBox1->addItems(pasta.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name));
}

void TFormXmlTemporarios::mostrarPosicao(int posicao) {
  lblContador->setText(QString::number(posicao));
  // The batch runs inside a click handler and keeps the event loop busy; an immediate repaint lets
  // the number move meanwhile.
  lblContador->repaint();
}

void TFormXmlTemporarios::Button2Click() {
  mostrarPosicao(0);
  try {
    m_lote.exportar(DateTimePicker1->date(), DateTimePicker2->date(), ComboBox1->currentText(),
                    DirectoryListBox1->text().trimmed(), [this](int p) { mostrarPosicao(p); });
  } catch (const std::exception& e) {
    // A failed export leaves here, without refreshing the list or announcing the end.
    return ui::error(QStringLiteral("Não foi possível ler os XML do período: ") + QString::fromUtf8(e.what()),
                     ui::captions::erro());
  }
  atualizarArquivos();
  ui::information(QStringLiteral("Processo finalizado, faça o reload do diretorio para que a lista dos arquivos seja montada."),
                  ui::captions::informacao());
}

void TFormXmlTemporarios::Button1Click() {
  if (FileListBox1->count() == 0) return;
  const QDir pasta(DirectoryListBox1->text().trimmed());
  QStringList arquivos;
  // The list holds bare names, so full paths are rebuilt from the folder box, and all are
  // collected before the first note is restored.
  for (int i = 0; i < FileListBox1->count(); ++i) arquivos << pasta.filePath(FileListBox1->item(i)->text());
  const ResumoLote r = m_lote.restaurar(arquivos, [this](int p) { mostrarPosicao(p); });
  ui::information(r.mensagem(), ui::captions::informacao());
}
