/*
 * Asks for the CFOP of one item and adds it, with the CST and the repeat choice, to the sale's
 * CFOP list. Leaving the field drives the checks: eventFilter sees the focus go and calls
 * edtCfopExit, which tests the code against the tax rules and then the CFOP table, and returns the
 * focus to the field on failure. Confirm, by button or F2, stores the choice and closes the
 * window.
 */
#include "sale/dialogs/TFormCFOP.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "domain/model/Consultas.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/EnterToTab.h"

TFormCFOP::TFormCFOP(AmbienteJanelas& a, const QString& codigo, const QString& descricao, const QString& cst,
                     QWidget* parent)
    : QDialog(parent), m_a(a) {
  ui::semEnterParaTab(*this);  // moves on or chooses on Enter by itself
  setObjectName(QStringLiteral("FormCFOP"));
  setWindowTitle(QStringLiteral("Selecione um CFOP para este item"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* l = new QGridLayout(this);
  const auto caixa = [this, l](QLineEdit*& e, const char* nome, const char* rotulo, int coluna, const QString& texto) {
    e = new QLineEdit(texto, this);
    e->setObjectName(QLatin1String(nome));
    l->addWidget(new QLabel(QString::fromUtf8(rotulo), this), 0, coluna);
    l->addWidget(e, 1, coluna);
  };
  caixa(EdtCodigo, "EdtCodigo", "Código", 0, codigo);
  caixa(edtDescricao, "edtDescricao", "Descrição", 1, descricao);
  caixa(edtCstIcms, "edtCstIcms", "CST/CSOSN ICMS", 2, cst);
  caixa(edtCfop, "edtCfop", "CFOP", 3, QString());
  for (QLineEdit* e : {EdtCodigo, edtDescricao, edtCstIcms}) e->setEnabled(false);
  edtCfop->setMaxLength(4);
  edtCfop->setToolTip(QStringLiteral("Digite um CFOP válido para este produto."));
  installKeyFilter(edtCfop, FiltrarTeclaNumero);
  edtCfop->installEventFilter(this);
  CheckBox1 = new QCheckBox(QStringLiteral("Repetir o CFOP para os demais itens do mesmo CST"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  CheckBox1->setToolTip(
      QStringLiteral("Quando selecionado, repetirá este CFOP para os demais produtos com o mesmo CST/CSOSN de Icms"));
  l->addWidget(CheckBox1, 2, 0, 1, 3);
  btnConfirmar = new QPushButton(QStringLiteral("[F2] Confirmar"), this);
  btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
  // A QDialog presses an auto-default button on Enter; turning that off keeps Enter for moving
  // through the window.
  btnConfirmar->setAutoDefault(false);
  l->addWidget(btnConfirmar, 2, 3);
  connect(btnConfirmar, &QPushButton::clicked, this, [this] { BtnConfirmarClick(); });
  auto* confirmar = new QAction(QStringLiteral("Confirmar"), this);
  confirmar->setShortcut(QKeySequence(Qt::Key_F2));
  connect(confirmar, &QAction::triggered, this, [this] { BtnConfirmarClick(); });
  addAction(confirmar);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  edtCfop->setFocus();
}

bool TFormCFOP::eventFilter(QObject* o, QEvent* e) {
  if (o == edtCfop && e->type() == QEvent::FocusOut) {
    const auto razao = static_cast<QFocusEvent*>(e)->reason();
    // Switching to another window or opening a popup menu is not leaving the field, so neither
    // starts the check.
    if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
      edtCfopExit();
  }
  if (e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    // Enter moves to the box, and that focus change is what triggers the check above; returning
    // true keeps the key from the field.
    if (o == edtCfop && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
      CheckBox1->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TFormCFOP::edtCfopExit() {
  const QString cfop = edtCfop->text().trimmed();
  // An empty field may be left, so the focus is not trapped here; BtnConfirmarClick is what
  // refuses it.
  if (cfop.isEmpty()) return;
  bool entrada = false;
  if (!m_a.balcao()) {
    const int n = m_a.natureza();
    // Natures 1, 9 and 12 count as incoming; at the counter the note is always outgoing.
    entrada = n == 1 || n == 9 || n == 12;
  }
  // An unidentified consumer at the counter buys in the store's state.
  QString uf = m_a.estado.dest ? m_a.estado.dest->_UF : QString();
  if (uf.isEmpty()) uf = m_a.estado.vEstado;
  // A code the rules refuse is cleared, while one missing from the table stays selected for
  // correction. Without an impostos object the table lookup is the sole check.
  if (m_a.impostos && !m_a.impostos->validarCFOPDoItem(cfop, entrada, uf, m_a.estado)) {
    edtCfop->clear();
    edtCfop->setFocus();
    return;
  }
  try {
    auto q = m_a.conexao.query(QStringLiteral("SELECT cdCFOP, dsCFOP FROM CFOP WHERE cdCFOP = :CONSULTA"));
    q.bind(QStringLiteral("CONSULTA"), cfop).exec();
    if (q.next()) return;
    q.finish();
    ui::information(QStringLiteral("CFOP não existe!"), ui::captions::informacao());
  } catch (const std::exception& e) {
    // A failed query leaves the code unconfirmed, so it falls through to the refocus like an
    // unknown one.
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
  edtCfop->setFocus();
  edtCfop->selectAll();
}

void TFormCFOP::BtnConfirmarClick() {
  const QString cfop = edtCfop->text().trimmed();
  if (cfop.isEmpty()) return;
  TCFOPItem c;
  c._CstIcms = edtCstIcms->text();
  c._CFOP = cfop;
  c._repetir = CheckBox1->isChecked();
  TListasVenda::garantir(m_a.estado.listas.listaDeCFOP).push_back(std::make_unique<TCFOPItem>(c));
  accept();
}
