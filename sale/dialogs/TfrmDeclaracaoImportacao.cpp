/*
 * Shows the import data of a note as a form of boxes, and the boxes themselves hold the values
 * between openings. The constructor creates them through three small lambdas, loads the states
 * from the database and then wires the intermediation list, which rules whether the two
 * third-party boxes keep their text. Confirm writes four of the texts into the recipient that the
 * callback answers and closes the window. declaracao() copies other boxes out as raw text, dates
 * and list positions, whether or not Confirm was pressed.
 */
#include "sale/dialogs/TfrmDeclaracaoImportacao.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/helpers/RotinasTexto.h"
#include "domain/model/Destinatario2G.h"
#include "platform/db/Query.h"
#include "platform/ui/KeyFilters.h"
#include "sale/dialogs/ControlesJanela.h"

namespace {

// The order is part of the logic: intermediacao() answers the position plus 1, and
// cbxIntermediacaoChange() tests for 2 and 3. A new entry may only go at the end.
const char* const kIntermediacoes[] = {"Importação por conta própria", "Importação por conta e ordem",
                                       "Importação por encomenda"};
// Position plus 1 is the code via() answers, so "Aérea", at position 3, gives 4. Reordering the
// texts would change the codes.
const char* const kVias[] = {"Marítima",    "Fluvial",    "Lacustre",   "Aérea",
                             "Postal",      "Ferroviária", "Rodoviária", "Conduto / Rede Transmissão",
                             "Meios Próprios", "Entrada / Saída ficta"};

// The box keeps what is typed in upper case, the cursor where it was.
void maiusculas(QLineEdit* e) {
  // textEdited fires for the user's typing but not for setText(), so the replacement below does
  // not call this handler again.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    const QString u = t.toUpper();
    if (u == t) return;
    // setText() moves the cursor to the end, which would disturb typing in the middle of a word,
    // so the position is kept and put back.
    const int pos = e->cursorPosition();
    e->setText(u);
    e->setCursorPosition(pos);
  });
}

// Takes the colour from the application's palette, not from the box's own, so that asking for Base
// again restores the normal background after a tint.
void cor(QLineEdit* e, QPalette::ColorRole papel) {
  QPalette p = e->palette();
  p.setColor(QPalette::Base, QApplication::palette(e).color(papel));
  e->setPalette(p);
}

}  // namespace

TfrmDeclaracaoImportacao::TfrmDeclaracaoImportacao(db::Connection& conexao,
                                                   std::function<TDestinatario2G*()> destinatario, QWidget* parent)
    : QDialog(parent), m_destinatario(std::move(destinatario)) {
  setObjectName(QStringLiteral("frmDeclaracaoImportacao"));
  setWindowTitle(QStringLiteral("Formulário de Importação"));
  // CustomizeWindowHint drops the default title bar buttons and only the title is put back, so the
  // window offers no close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* l = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  l->addLayout(f);
  // Takes the member pointer by reference and sets it. `valor` filters the keys, but only a box
  // that also has a starting text is aligned right: the amounts are, the exporter, manufacturer
  // and country codes are not. 32767 is QLineEdit's own default length, in effect no limit.
  const auto edit = [&](QLineEdit*& e, const char* nome, const char* rotulo, int max, bool maiuscula, bool valor,
                        const char* inicial = "") {
    e = new QLineEdit(QString::fromUtf8(inicial), this);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(max);
    if (maiuscula) maiusculas(e);
    if (valor) installKeyFilter(e, FiltrarTeclaValor);
    if (valor && *inicial) e->setAlignment(Qt::AlignRight);
    f->addRow(QString::fromUtf8(rotulo), e);
  };
  const auto data = [&](QDateEdit*& d, const char* nome, const char* rotulo) {
    // The dates start at today, so a date box left untouched still delivers a date.
    d = new QDateEdit(QDate::currentDate(), this);
    d->setObjectName(QLatin1String(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    f->addRow(QString::fromUtf8(rotulo), d);
  };
  const auto lista = [&](QComboBox*& c, const char* nome, const char* rotulo) {
    c = new QComboBox(this);
    c->setObjectName(QLatin1String(nome));
    f->addRow(QString::fromUtf8(rotulo), c);
  };
  edit(edtnrDI, "edtnrDI", "Número da DI", 10, false, false);
  data(dtpDI, "dtpDI", "Data do Registro da DI");
  edit(edtLocalDes, "edtLocalDes", "Local do desembaraço", 40, true, false);
  lista(edtUFDes, "edtUFDes", "UF do desembaraço");
  data(dtpDes, "dtpDes", "Data do desembaraço");
  edit(edtcdExp, "edtcdExp", "Código do exportador", 10, false, true);
  edit(edtcdFab, "edtcdFab", "Código do fabricante", 10, false, true);
  edit(edtcdPais, "edtcdPais", "Código do país", 10, false, true);
  edit(edtnmPais, "edtnmPais", "País", 40, true, false);
  edit(edtIdEstrangeiro, "edtIdEstrangeiro", "Identificação do Estrangeiro", 20, true, false);
  lista(cbxIntermediacao, "cbxIntermediacao", "Intermediação");
  for (const char* t : kIntermediacoes) cbxIntermediacao->addItem(QString::fromUtf8(t));
  edit(EdtSiscomex, "EdtSiscomex", "Siscomex", 32767, false, true, "0,00");
  edit(edtvlAFRMM, "edtvlAFRMM", "ARRMM", 32767, false, true, "0,00");
  edit(EdtCapatazia, "EdtCapatazia", "Capatazia", 32767, false, true, "0,00");
  edit(EdtArmazenagem, "EdtArmazenagem", "Armazenagem", 32767, false, true, "0,00");
  lista(cbxVia, "cbxVia", "Via de transporte");
  for (const char* t : kVias) cbxVia->addItem(QString::fromUtf8(t));
  edit(edtTotalBcIcms, "edtTotalBcIcms", "Total BC Icms", 32767, false, true, "0,00");
  edit(edtIcmsRecolhido, "edtIcmsRecolhido", "ICMS Recolhido", 32767, false, true, "0,00");
  edit(edtCNPJAd, "edtCNPJAd", "CNPJ adquirente/encomendante", 14, false, false);
  edit(edtUFCNPJAd, "edtUFCNPJAd", "UF do CNPJ", 2, true, false);
  edtvlAFRMM->setToolTip(QStringLiteral("Valor da taxa do AFRMM (será agregada a base de cálculo do ICMS)"));
  EdtCapatazia->setToolTip(QStringLiteral("Valor da taxa de capatazia (será agregada a base de cálculo do ICMS)."));
  EdtArmazenagem->setToolTip(QStringLiteral("Valor da taxa de armazenagem (será agregada a base de cálculo do ICMS)"));
  edtTotalBcIcms->setToolTip(QStringLiteral(
      "Total da Base de cálculo do ICMS (se preenchido, será usado na fórmula para o cálculo do ICMS). "));
  edtIcmsRecolhido->setToolTip(
      QStringLiteral("Valor do ICMS Recolhido (se preenchido, será usado na fórmula para o cálculo do ICMS)."));
  for (QLineEdit* e : {edtCNPJAd, edtUFCNPJAd})
    e->setToolTip(QStringLiteral("Obrigatório nas importações por conta e ordem ou por encomenda de terceiros."));

  btnConfirmar = botaoJanela(this, "btnConfirmar", QStringLiteral("[F2] Confirmar"));
  l->addWidget(btnConfirmar);
  connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
  atalhoJanela(this, "Confirmar", Qt::Key_F2, [this] { btnConfirmarClick(); });

  // The combo box selects the first state by itself once it is added, so ufDesembaraco holds the
  // first one in alphabetical order until the user picks another.
  db::Query q(conexao, QStringLiteral("SELECT dsUf FROM Estado ORDER BY dsUf"));
  q.exec();
  while (q.next()) edtUFDes->addItem(q.text(QStringLiteral("dsUf")));
  // Connected after the list was filled, so adding the entries triggers nothing. The direct call
  // then sets the starting state of the third-party boxes.
  connect(cbxIntermediacao, &QComboBox::currentIndexChanged, this, [this] { cbxIntermediacaoChange(); });
  cbxIntermediacaoChange();
}

int TfrmDeclaracaoImportacao::intermediacao() const { return cbxIntermediacao->currentIndex() + 1; }
int TfrmDeclaracaoImportacao::via() const { return cbxVia->currentIndex() + 1; }

DeclaracaoImportacaoTela TfrmDeclaracaoImportacao::declaracao() const {
  DeclaracaoImportacaoTela d;
  d.nDI = edtnrDI->text();
  d.dataDI = dtpDI->date();
  d.localDesembaraco = edtLocalDes->text();
  d.ufDesembaraco = edtUFDes->currentText();
  d.dataDesembaraco = dtpDes->date();
  d.exportador = edtcdExp->text();
  d.fabricante = edtcdFab->text();
  // These two are positions counted from 0, unlike via() and intermediacao(), which count from 1:
  // "Aérea" is 3 here and 4 there. The amounts below stay as typed text, for the reader to
  // convert.
  d.via = cbxVia->currentIndex();
  d.intermediacao = cbxIntermediacao->currentIndex();
  d.vlAFRMM = edtvlAFRMM->text();
  d.cnpj = edtCNPJAd->text();
  d.ufTerceiro = edtUFCNPJAd->text();
  d.siscomex = EdtSiscomex->text();
  d.capatazia = EdtCapatazia->text();
  d.armazenagem = EdtArmazenagem->text();
  d.totalBcIcms = edtTotalBcIcms->text();
  d.icmsRecolhido = edtIcmsRecolhido->text();
  return d;
}

void TfrmDeclaracaoImportacao::cbxIntermediacaoChange() {
  // On behalf of a third party the acquirer's fields are to be filled; otherwise they go.
  const bool terceiro = intermediacao() == 2 || intermediacao() == 3;
  // The boxes stay enabled in both cases and only the colour tells them apart. Going from 2 to 3
  // keeps what was typed, while going back to 1 erases it.
  for (QLineEdit* e : {edtCNPJAd, edtUFCNPJAd}) {
    if (!terceiro) e->clear();
    cor(e, terceiro ? QPalette::Base : QPalette::ToolTipBase);
  }
}

// The country code and name are overwritten even by empty boxes. The destination indicator and the
// foreign identification change only when their box is filled, and otherwise keep the value they
// had.
void TfrmDeclaracaoImportacao::confirmarDestinatario(TDestinatario2G& dest, const QString& cdPais,
                                                     const QString& nmPais, const QString& nrDI,
                                                     const QString& idEstrangeiro) {
  dest._cPais = cdPais;
  dest._xPais = RetiraAcento(nmPais);
  if (!nrDI.isEmpty()) dest._idDest = 3;  // an operation with a foreign country
  if (!idEstrangeiro.isEmpty()) dest._idEstrangeiro = idEstrangeiro;
}

void TfrmDeclaracaoImportacao::btnConfirmarClick() {
  // Both an unset callback and a null answer mean there is no recipient to write to. The window is
  // accepted all the same.
  if (TDestinatario2G* d = m_destinatario ? m_destinatario() : nullptr)
    confirmarDestinatario(*d, edtcdPais->text(), edtnmPais->text(), edtnrDI->text(), edtIdEstrangeiro->text());
  accept();
}

void TfrmDeclaracaoImportacao::keyPressEvent(QKeyEvent* e) {
  // Only Confirm closes the window: it has no border icons and no cancel.
  if (e->key() == Qt::Key_Escape) {
    // This accepts the key event, not the dialog. It keeps Escape from QDialog, which would reject
    // and close the window.
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
