/*
 * Collects the year, series, model, number range and justification of a voiding and passes them as
 * typed to the global InutilizarNF, which decides and does everything else. The window's own part
 * is to keep the boxes filled until that call succeeds and to block a second click meanwhile. Two
 * flat buttons open the public consultation pages, through a function the caller may replace.
 */
#include "documents/events/TFrmInutilizaNF.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/events/ControlesJanela.h"
#include "platform/ui/KeyFilters.h"

namespace {

// A size of 0 sets no limit of its own, which leaves the default of QLineEdit; digitos adds the
// key filter for numbers.
QLineEdit* caixa(QWidget* pai, const char* nome, int tamanho, bool digitos) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  if (tamanho > 0) e->setMaxLength(tamanho);
  if (digitos) installKeyFilter(e, FiltrarTeclaNumero);
  return e;
}

const char kRegras[] =
    "Só é possível inutilizar números que nunca foram utilizados (uma nota autorizada deve ser cancelada), no máximo dois mil "
    "números por pedido, nenhum já inutilizado ou usado.\nPrazo: Até o 10º dia do mês subsequente da quebra da numeração.";

}  // namespace

TFrmInutilizaNF::TFrmInutilizaNF(QWidget* owner, AmbienteInutilizacao a, QUrl paginaNFe, QUrl paginaNFCe,
                                 std::function<void(const QUrl&)> abrirUrl)
    : QDialog(owner), m_a(std::move(a)) {
  setObjectName(QStringLiteral("FrmInutilizaNF"));
  setWindowTitle(QStringLiteral("Inutilização de NF"));
  setModal(true);
  // The default has to be in place before the two connections below copy abrirUrl; an empty
  // std::function would throw when called.
  if (!abrirUrl) abrirUrl = [](const QUrl& u) { QDesktopServices::openUrl(u); };
  EdtAno = caixa(this, "EdtAno", 2, true);
  EdtAno->setToolTip(QStringLiteral("O ano em que a numeração foi quebrada, ex.: \"09\""));
  EdtSerie = caixa(this, "EdtSerie", 2, true);
  EdtSerie->setText(QStringLiteral("1"));
  cbxModelo = new QComboBox(this);
  cbxModelo->setObjectName(QStringLiteral("cbxModelo"));
  cbxModelo->addItems({QStringLiteral("55"), QStringLiteral("65")});
  // The model starts unchosen, so its text is empty until the operator picks 55 or 65; the series,
  // in contrast, starts at "1".
  cbxModelo->setCurrentIndex(-1);
  EdtInicial = caixa(this, "EdtInicial", 0, false);
  EdtFinal = caixa(this, "EdtFinal", 0, false);
  EdtJustificativa = caixa(this, "EdtJustificativa", 0, false);
  EdtJustificativa->setToolTip(QStringLiteral("No mínimo 15 caracteres"));
  BtBtnInutilizar = botaoDaJanela(this, "BtBtnInutilizar", QStringLiteral("[F2] Inutilizar"));
  btnLimpar = botaoDaJanela(this, "btnLimpar", QStringLiteral("[F3] Limpar"));
  btnSair = botaoDaJanela(this, "btnSair", QStringLiteral("[F4] Sair"));
  Label8 = botaoDaJanela(this, "Label8", QStringLiteral("NF-e"));
  Label9 = botaoDaJanela(this, "Label9", QStringLiteral("NFC-e"));
  // Flat and without focus, these two buttons look like links and stay out of the Tab order
  // between the boxes and the actions.
  for (QPushButton* l : {Label8, Label9}) {
    l->setFlat(true);
    l->setFocusPolicy(Qt::NoFocus);
  }
  repetirNoMenu(this, {{BtBtnInutilizar, Qt::Key_F2, {}}, {btnLimpar, Qt::Key_F3, {}}, {btnSair, Qt::Key_F4, {}}});
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Ano"), EdtAno);
  form->addRow(QStringLiteral("Série"), EdtSerie);
  form->addRow(QStringLiteral("Modelo"), cbxModelo);
  form->addRow(QStringLiteral("Número inicial"), EdtInicial);
  form->addRow(QStringLiteral("Número final"), EdtFinal);
  form->addRow(QStringLiteral("Justificativa"), EdtJustificativa);
  auto* links = new QHBoxLayout;
  links->addWidget(new QLabel(QStringLiteral("Consultar inutilizações:"), this));
  links->addWidget(Label8);
  links->addWidget(Label9);
  auto* botoes = new QHBoxLayout;
  for (QPushButton* b : {BtBtnInutilizar, btnLimpar, btnSair}) botoes->addWidget(b);
  auto* raiz = new QVBoxLayout(this);
  raiz->addLayout(form);
  auto* regras = new QLabel(QString::fromUtf8(kRegras), this);
  regras->setObjectName(QStringLiteral("Label7"));
  regras->setWordWrap(true);
  raiz->addWidget(regras);
  raiz->addLayout(links);
  raiz->addLayout(botoes);

  emMaiusculas(EdtJustificativa);
  connect(BtBtnInutilizar, &QPushButton::clicked, this, &TFrmInutilizaNF::BtBtnInutilizarClick);
  connect(btnLimpar, &QPushButton::clicked, this, &TFrmInutilizaNF::LimpaTela);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
  // Function and address are captured by value because they are parameters of the constructor and
  // are gone by the time the button is clicked.
  connect(Label8, &QPushButton::clicked, this, [abrirUrl, paginaNFe] { abrirUrl(paginaNFe); });
  connect(Label9, &QPushButton::clicked, this, [abrirUrl, paginaNFCe] { abrirUrl(paginaNFCe); });
  resize(520, 400);
}

// The braces fill PedidoInutilizacao by position: year, series, model, first number, last number,
// justification. All six are QString, so two swapped values would compile and void the wrong
// range.
bool TFrmInutilizaNF::InutilizarNF() {
  return ::InutilizarNF(m_a, {EdtAno->text(), EdtSerie->text(), cbxModelo->currentText(), EdtInicial->text(), EdtFinal->text(),
                              EdtJustificativa->text()});
}

// The button is disabled while the request runs, so one click gives one request. After a false
// result the range and the justification stay on screen for the operator to correct or send again.
void TFrmInutilizaNF::BtBtnInutilizarClick() {
  BtBtnInutilizar->setEnabled(false);
  if (InutilizarNF()) LimpaTela();
  BtBtnInutilizar->setEnabled(true);
}

// Returns the window to its opening state, which means the series goes back to "1" and is not
// emptied, and the model must be chosen anew.
void TFrmInutilizaNF::LimpaTela() {
  for (QLineEdit* e : {EdtAno, EdtInicial, EdtFinal, EdtJustificativa}) e->clear();
  EdtSerie->setText(QStringLiteral("1"));
  cbxModelo->setCurrentIndex(-1);
}
