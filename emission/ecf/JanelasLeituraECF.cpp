/*
 * Builds the range window from a Modelo table and turns a click into a PedidoLeituraECF for the
 * caller's callback. The radio buttons drive the rest: choosing one runs escolherFaixa, which
 * swaps the date boxes for the counter boxes, and pedir later reads whichever pair belongs to the
 * chosen range. The three derived classes add no behaviour, just their tables. A command leaves
 * the window open, so several readings can be asked for in a row.
 */
#include "emission/ecf/JanelasLeituraECF.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QDateEdit* caixaData(QWidget* pai, const char* nome, const QString& dica) {
  auto* d = new QDateEdit(QDate::currentDate(), pai);
  d->setObjectName(QLatin1String(nome));
  d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  d->setCalendarPopup(true);
  d->setToolTip(dica);
  return d;
}

// Starts hidden because the dates share its place in the grid; escolherFaixa shows it when the
// counter range is chosen.
QLineEdit* contador(QWidget* pai, const char* nome, int casas) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QLatin1String(nome));
  e->setMaxLength(casas);
  e->setToolTip(QStringLiteral("Digite o COO inicial"));
  e->hide();
  return e;
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QLatin1String(nome));
  // Inside a dialog a push button is auto-default, so Enter in a counter box would press one and
  // start a reading.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// Everything is created before the first radio button is checked at the end, since that check
// already runs escolherFaixa over the labels, boxes and buttons.
JanelaLeituraECF::JanelaLeituraECF(QWidget* owner, const Modelo& m, LeituraECF ler)
    : QDialog(owner), m_modelo(m), m_ler(std::move(ler)) {
  setObjectName(QLatin1String(m.nome));
  setWindowTitle(m.titulo);
  // Closing just hides the window, so whoever opened it can still read its fields; the owner
  // deletes it as a Qt child.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* grupo = new QGroupBox(QStringLiteral("Faixa de dados"), this);
  grupo->setObjectName(QStringLiteral("rgFaixa"));
  auto* itens = new QVBoxLayout(grupo);
  // rgFaixa is filled in the order of m.faixas, and faixa() relies on both lists sharing the same
  // index.
  for (const auto& [texto, tipo] : m.faixas) {
    auto* r = new QRadioButton(texto, grupo);
    itens->addWidget(r);
    rgFaixa << r;
    // A change of choice toggles two buttons, the old one off and the new one on; acting on the
    // one switched on runs escolherFaixa once.
    connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
      if (marcado) escolherFaixa();
    });
  }
  lblFaixa = new QLabel(QStringLiteral("Período"), this);
  lblInicio = new QLabel(QStringLiteral("De"), this);
  lblFim = new QLabel(QStringLiteral("á"), this);
  DtInicial = caixaData(this, "DtInicial", QStringLiteral("Data de início para leitura da memória fiscal"));
  DtFinal = caixaData(this, "DtFinal", QStringLiteral("Data final para leitura da memória fiscal"));
  EdtCOOi = contador(this, "EdtCOOi", m.casas);
  EdtCOOf = contador(this, "EdtCOOf", m.casas);
  // The filter is what brings the focus-out of both boxes to eventFilter, where the mask is
  // applied.
  for (QLineEdit* e : {EdtCOOi, EdtCOOf}) e->installEventFilter(this);
  lblMensagem = new QLabel(this);
  lblMensagem->setObjectName(QStringLiteral("lblMensagem"));

  auto* faixa = new QGridLayout;
  faixa->addWidget(lblFaixa, 0, 0, 1, 4);
  faixa->addWidget(lblInicio, 1, 0);
  faixa->addWidget(DtInicial, 1, 1);
  // Same cell as DtInicial, as EdtCOOf below shares that of DtFinal: one pair is visible at a
  // time, so the layout does not move.
  faixa->addWidget(EdtCOOi, 1, 1);
  faixa->addWidget(lblFim, 1, 2);
  faixa->addWidget(DtFinal, 1, 3);
  faixa->addWidget(EdtCOOf, 1, 3);

  auto* botoes = new QHBoxLayout;
  // Without printing the button is not created and BtnArqMFD stays null, which escolherFaixa has
  // to test for.
  if (m.impressao) {
    BtnArqMFD = botao(this, "BtnArqMFD", QStringLiteral("Impressão"));
    botoes->addWidget(BtnArqMFD);
    connect(BtnArqMFD, &QPushButton::clicked, this, [this] { pedir(false); });
  }
  BitBtn1 = botao(this, "BitBtn1", QStringLiteral("Arquivo"));
  btnSair = botao(this, "btnSair", QStringLiteral("Sai&r"));
  botoes->addWidget(BitBtn1);
  botoes->addWidget(btnSair);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { pedir(true); });
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);

  auto* tudo = new QVBoxLayout(this);
  tudo->addWidget(grupo);
  tudo->addLayout(faixa);
  tudo->addWidget(lblMensagem);
  tudo->addLayout(botoes);
  // Fires toggled and so puts labels, boxes and buttons in their starting state; it must stay
  // after all of them are built.
  if (!rgFaixa.isEmpty()) rgFaixa.first()->setChecked(true);
}

// Falls back to the period when no button is checked, which also covers an empty table.
JanelaLeituraECF::Faixa JanelaLeituraECF::faixa() const {
  for (int i = 0; i < rgFaixa.size(); ++i)
    if (rgFaixa[i]->isChecked()) return m_modelo.faixas[i].second;
  return Faixa::Periodo;
}

void JanelaLeituraECF::escolherFaixa() {
  // The COTEPE range is chosen by dates too, so the counter range alone switches to the number
  // boxes.
  const bool datas = faixa() != Faixa::Contador;
  lblFaixa->setText(datas ? QStringLiteral("Período") : QStringLiteral("Redução"));
  lblInicio->setText(datas ? QStringLiteral("De") : QStringLiteral("Inicial"));
  lblFim->setText(datas ? QStringLiteral("á") : QStringLiteral("Final"));
  DtInicial->setVisible(datas);
  DtFinal->setVisible(datas);
  EdtCOOi->setVisible(!datas);
  EdtCOOf->setVisible(!datas);
  // The COTEPE range exists as a file only, so printing is disabled for it.
  if (BtnArqMFD) BtnArqMFD->setEnabled(faixa() != Faixa::Cotepe);
}

// Leaving a counter box rewrites it with zeros up to m_modelo.casas: with 4 digits "12" becomes
// "0012", and empty, negative or non-numeric text becomes "0000". The event still goes on to the
// base class, so the line edit handles its own loss of focus.
bool JanelaLeituraECF::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut && (o == EdtCOOi || o == EdtCOOf)) {
    auto* caixa = static_cast<QLineEdit*>(o);
    bool ok = false;
    const qlonglong n = caixa->text().trimmed().toLongLong(&ok);
    caixa->setText(QStringLiteral("%1").arg(ok && n > 0 ? n : 0, m_modelo.casas, 10, QLatin1Char('0')));
  }
  return QDialog::eventFilter(o, e);
}

// Where the table says the commands pass no range, inicio and fim go out empty whatever the boxes
// show. Counter texts are sent as they stand, since their mask is applied on leaving the box and
// not here.
void JanelaLeituraECF::pedir(bool arquivo) {
  PedidoLeituraECF p{QLatin1String(m_modelo.nome), arquivo, {}, {}};
  if (m_modelo.faixaNoPedido) {
    const Faixa f = faixa();
    // 5 March 2024 goes out as "05032024" for a COTEPE file and as "05/03/2024" otherwise.
    const QString formato = f == Faixa::Cotepe && arquivo ? QStringLiteral("ddMMyyyy") : QStringLiteral("dd/MM/yyyy");
    p.inicio = f == Faixa::Contador ? EdtCOOi->text() : DtInicial->date().toString(formato);
    p.fim = f == Faixa::Contador ? EdtCOOf->text() : DtFinal->date().toString(formato);
  }
  if (m_ler) m_ler(p);
}

// The values after the ranges are positional: counters of 4 digits, printing offered, range passed
// to the caller.
TMFLMFC::TMFLMFC(QWidget* owner, LeituraECF ler)
    : JanelaLeituraECF(owner,
                       {"TMFLMFC",
                        QStringLiteral("MFLMFC"),
                        {{QStringLiteral("Período"), Faixa::Periodo},
                         {QStringLiteral("CRZ"), Faixa::Contador},
                         {QStringLiteral("Ato COTEPE 17/04"), Faixa::Cotepe}},
                        4,
                        true,
                        true},
                       std::move(ler)) {}

// Offers printing but passes no range, so the caller's request carries just the window name and
// the printed-or-file choice.
TMFLMFS::TMFLMFS(QWidget* owner, LeituraECF ler)
    : JanelaLeituraECF(owner,
                       {"TMFLMFS",
                        QStringLiteral("MFLMFS"),
                        {{QStringLiteral("Período"), Faixa::Periodo}, {QStringLiteral("CRZ"), Faixa::Contador}},
                        4,
                        true,
                        false},
                       std::move(ler)) {}

// Counters take 6 digits here, so "123" is sent as "000123"; there is no print button and no range
// in the request.
TFrmEspelhoMDF::TFrmEspelhoMDF(QWidget* owner, LeituraECF ler)
    : JanelaLeituraECF(owner,
                       {"TFrmEspelhoMDF",
                        QStringLiteral("Espelho MDF"),
                        {{QStringLiteral("Período"), Faixa::Periodo}, {QStringLiteral("COO"), Faixa::Contador}},
                        6,
                        false,
                        false},
                       std::move(ler)) {}
