/*
 * Turns a total that includes IPI into a unit price without it and hands that price, as text, to
 * the callback given by whoever opened the window. Leaving the total box shows a preview through
 * calcular(), and confirming runs the same calculation again before the callback and the close. A
 * failed calculation empties the price box and keeps the window open.
 */
#include "sale/dialogs/TFrmCalculaPrecoPetrobas.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/NumeroBr.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"
#include "sale/dialogs/ControlesJanela.h"

// With a total of 110, an IPI of 10 and a quantity of 4, this gives 110 / 1.1 / 4 = 25.
std::optional<double> precoUnitarioSemIpi(const QString& total, const QString& ipi, const QString& quantidade) {
  const std::optional<double> t = lerNumeroBr(total);
  const std::optional<double> q = lerNumeroBr(quantidade);
  if (!t || !q || *q <= 0) return std::nullopt;
  return *t / (1 + lerNumeroBr(ipi, 0) / 100) / *q;
}

TFrmCalculaPrecoPetrobas::TFrmCalculaPrecoPetrobas(const QString& quantidade, const QString& ipi,
                                                   std::function<void(const QString&)> aoConfirmar, QWidget* parent)
    : QDialog(parent), m_aoConfirmar(std::move(aoConfirmar)) {
  setObjectName(QStringLiteral("FrmCalculaPrecoPetrobas"));
  setWindowTitle(QStringLiteral("Calcula preço unitário"));
  setToolTip(QStringLiteral("Calcula preço unitário a partir do preço total com  IPI"));
  auto* l = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  l->addLayout(f);
  const auto edit = [&](QLineEdit*& e, const char* nome, const char* rotulo, const QString& texto, bool leitura,
                        const char* dica) {
    e = new QLineEdit(texto, this);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(leitura);
    e->setAlignment(Qt::AlignRight);
    if (*dica) e->setToolTip(QString::fromUtf8(dica));
    // The read-only boxes are left out of the Tab order, so the total is the only box that takes
    // the keyboard.
    if (leitura) e->setFocusPolicy(Qt::NoFocus);
    f->addRow(QString::fromUtf8(rotulo), e);
  };
  edit(EdtQtd, "EdtQtd", "Quantidade", quantidade, true, "");
  edit(EdtPrecoTotal, "EdtPrecoTotal", "Preço total", QStringLiteral("0,00"), false, "Preço total com IPI");
  edit(EdtIpi, "EdtIpi", "IPI ( % )", ipi, true, "Alíquota do IPI");
  edit(EdtUnitario, "EdtUnitario", "Preço unitário", QString(), true, "Preço unitário sem IPI");
  installKeyFilter(EdtPrecoTotal, FiltrarTeclaValor);
  EdtPrecoTotal->installEventFilter(this);
  auto* b = new QHBoxLayout;
  btnConfirmar = botaoJanela(this, "btnConfirmar", QStringLiteral("Con&firmar"));
  btnCancelar = botaoJanela(this, "btnCancelar", QStringLiteral("&Cancelar"));
  b->addWidget(btnConfirmar);
  b->addWidget(btnCancelar);
  l->addLayout(b);
  connect(btnConfirmar, &QPushButton::clicked, this, [this] { confirmar(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
  // The initial 0,00 is selected so that the first digit typed replaces it.
  EdtPrecoTotal->selectAll();
  EdtPrecoTotal->setFocus();
}

// Empties the unit price when there is no result, so a price from an earlier total never stays
// beside a new, invalid one.
bool TFrmCalculaPrecoPetrobas::calcular() {
  const std::optional<double> p = precoUnitarioSemIpi(EdtPrecoTotal->text(), EdtIpi->text(), EdtQtd->text());
  EdtUnitario->setText(p ? formatarNumeroBr(*p, 4, false) : QString());
  return p.has_value();
}

bool TFrmCalculaPrecoPetrobas::eventFilter(QObject* o, QEvent* e) {
  // The event is not consumed: the line edit still handles its own loss of focus.
  if (o == EdtPrecoTotal && e->type() == QEvent::FocusOut) calcular();
  return QDialog::eventFilter(o, e);
}

void TFrmCalculaPrecoPetrobas::confirmar() {
  // Calculated again rather than trusting the preview, so the text handed on matches what the
  // boxes hold now.
  if (!calcular()) {
    ui::warning(QStringLiteral("Informe um preço total válido e uma quantidade maior que zero.\nO preço não foi alterado."),
                ui::captions::atencao());
    EdtPrecoTotal->selectAll();
    EdtPrecoTotal->setFocus();
    return;
  }
  // Calling an empty std::function would throw, hence the test.
  if (m_aoConfirmar) m_aoConfirmar(EdtUnitario->text());
  accept();
}
