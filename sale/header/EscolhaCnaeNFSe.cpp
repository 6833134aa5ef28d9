/*
 * Asks for a service note's CNAE and ISS exigibility in a modal dialog and packs both into one
 * string. escolherCnaeExigibilidade builds the dialog, runs it and calls resposta after an OK; a
 * cancel gives an empty string. The combos are read while the dialog still exists, so the answer
 * has to be taken before it goes out of scope.
 */
#include "sale/header/EscolhaCnaeNFSe.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/EnterToTab.h"

// The position in this list is the number returned in the answer, so reordering the entries would
// change the meaning of the answers: "Isenção" is 2.
const QStringList& exigibilidadesISS() {
  static const QStringList lista = {QStringLiteral("Exigível"),
                                    QStringLiteral("Não Incidência"),
                                    QStringLiteral("Isenção"),
                                    QStringLiteral("Exportação"),
                                    QStringLiteral("Imunidade"),
                                    QStringLiteral("Suspensa por decisão judicial"),
                                    QStringLiteral("Suspensa por processo administrativo")};
  return lista;
}

EscolhaCnaeNFSe::EscolhaCnaeNFSe(const QStringList& linhas, QWidget* pai) : QDialog(pai) {
  setObjectName(QStringLiteral("escolherCnaeExigibilidade"));
  setWindowTitle(QStringLiteral("Escolha o CNAE que deseja utilizar para emitir esta NFS-e."));
  if (pai) setPalette(pai->palette());
  auto* f = new QFormLayout(this);
  cbxCnae = new QComboBox(this);
  cbxCnae->setObjectName(QStringLiteral("cbxCnae"));
  cbxCnae->addItems(linhas);
  // With no lines there is nothing to choose, so the index is -1 and the current text is empty.
  cbxCnae->setCurrentIndex(linhas.isEmpty() ? -1 : 0);
  cbxExigibilidade = new QComboBox(this);
  cbxExigibilidade->setObjectName(QStringLiteral("cbxExigibilidade"));
  cbxExigibilidade->addItems(exigibilidadesISS());
  cbxExigibilidade->setCurrentIndex(0);
  f->addRow(QStringLiteral("CNAE"), cbxCnae);
  f->addRow(QStringLiteral("Exigibilidade de ISS"), cbxExigibilidade);
  auto* botoes = new QDialogButtonBox(this);
  btnOK = botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  btnCancel = botoes->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  btnOK->setDefault(true);
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  f->addRow(botoes);
  // 370 by 80 dialog units: a quarter of the average character width, an eighth of its height.
  const QFontMetrics m(font());
  // With an average character width of 8 and a height of 16 this gives at least 740 by 160 pixels.
  setMinimumWidth(370 * m.averageCharWidth() / 4);
  setMinimumHeight(80 * m.height() / 8);
  cbxCnae->setFocus();
}

QString EscolhaCnaeNFSe::resposta() const {
  const QString linha = cbxCnae->currentText();
  // The last bar is the separator, so a description may hold bars itself: "Suporte | redes | 6201"
  // gives "6201", and with "Isenção" chosen the answer is "6201|2". A line without a bar is taken
  // whole as the code.
  const qsizetype barra = linha.lastIndexOf(QLatin1Char('|'));
  const QString codigo = barra < 0 ? linha.trimmed() : linha.mid(barra + 1).trimmed();
  return codigo + QLatin1Char('|') + QString::number(cbxExigibilidade->currentIndex());
}

QString escolherCnaeExigibilidade(const QStringList& linhas, QWidget* pai) {
  // Enter answers the window (its default button) instead of moving to the next field.
  const ui::EnterToTabOff semTab;
  EscolhaCnaeNFSe d(linhas, pai);
  return d.exec() == QDialog::Accepted ? d.resposta() : QString();
}
