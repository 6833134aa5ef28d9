/*
 * Collects the export data of a note and keeps it as one optional result. preencher loads the
 * states and seeds the fields and the result with what the note already has; confirming replaces
 * that result only when a state is selected and the place of embarkation is filled. Confirming
 * closes the dialog in both cases, so an incomplete form leaves the earlier result standing.
 */
#include "sale/header/TFormExportacao.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// These flags give a title bar without a close button.
TFormExportacao::TFormExportacao(QWidget* pai) : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("TFormExportacao"));
  setWindowTitle(QStringLiteral("Dados da saída para exportação"));
  setModal(true);
  auto* l = new QVBoxLayout(this);
  auto texto = [this, l](const char* t) {
    auto* r = new QLabel(QString::fromUtf8(t), this);
    r->setWordWrap(true);
    l->addWidget(r);
  };
  cbbUF = new QComboBox(this);
  cbbUF->setObjectName(QStringLiteral("cbbUF"));
  texto("Informar a sigla da UF de Embarque ou de transposição de fronteira. A UF de embarque é a UF do local onde "
        "será embarcada para o exterior (porto/aeroporto), no caso de ser transporte terrestre deve ser o local de "
        "transposição de fronteira. Não aceita o valor \"EX\".");
  l->addWidget(cbbUF);
  EdtLocalEmbarque = new QLineEdit(this);
  EdtLocalEmbarque->setObjectName(QStringLiteral("EdtLocalEmbarque"));
  EdtLocalEmbarque->setMaxLength(60);
  texto("Informar o local de embarque, local onde será embarcada para o exterior (porto/aeroporto), no caso de ser "
        "transporte terrestre deve ser o local de transposição de fronteira.");
  l->addWidget(EdtLocalEmbarque);
  EdtLocalDespacho = new QLineEdit(this);
  EdtLocalDespacho->setObjectName(QStringLiteral("EdtLocalDespacho"));
  EdtLocalDespacho->setMaxLength(60);
  texto("Informação do Recinto Alfandegado do local de despacho. (campo não obrigatório)");
  l->addWidget(EdtLocalDespacho);
  btnConfirmar = new QPushButton(QStringLiteral("[F2] Con&firmar"), this);
  btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
  btnConfirmar->setToolTip(QStringLiteral("Confirmar e sair"));
  // Keeps Enter in a text field from confirming the form.
  btnConfirmar->setAutoDefault(false);
  l->addWidget(btnConfirmar);
  connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
  auto* f2 = new QAction(QStringLiteral("[F2] Confirmar"), this);
  f2->setShortcut(Qt::Key_F2);
  addAction(f2);
  // F2 goes through the button's click, so both follow one path.
  connect(f2, &QAction::triggered, btnConfirmar, &QPushButton::click);
}

void TFormExportacao::preencher(const QStringList& estados, const std::optional<ExportacaoNFe>& atual) {
  cbbUF->clear();
  cbbUF->addItems(estados);
  cbbUF->addItem(QStringLiteral(" "));
  // Filling an empty combo selects its first entry; without this reset that state would count as
  // the operator's choice.
  cbbUF->setCurrentIndex(-1);
  m_resultado = atual;
  if (!atual) return;
  // A stored state that is not in the list gives -1, so nothing is selected and the operator has
  // to choose again.
  cbbUF->setCurrentIndex(cbbUF->findText(atual->UFSaidaPais));
  EdtLocalEmbarque->setText(atual->xLocEmbarq);
  EdtLocalDespacho->setText(atual->xLocDspacho);
}

void TFormExportacao::btnConfirmarClick() {
  // The place of dispatch is optional and is not tested.
  if (cbbUF->currentIndex() >= 0 && !EdtLocalEmbarque->text().isEmpty())
    m_resultado = ExportacaoNFe{cbbUF->currentText(), EdtLocalEmbarque->text(), EdtLocalDespacho->text()};
  accept();
}
