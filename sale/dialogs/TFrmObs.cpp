/*
 * Gathers the free text that goes with a note, in two separate windows. TFrmObs edits the
 * additional data: its constructor builds the controls and loads the operation natures,
 * inicializarTela then sets the tax box, order number and first memo text from the state of the
 * sale, and linhas gives the memo back line by line. The tax text, the preview and the note's data
 * come through callbacks supplied by the opener. TFrmObsNFCe is a bare memo that writes into the
 * opener's string on Confirm.
 */
#include "sale/dialogs/TFrmObs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "sale/dialogs/ControlesJanela.h"

namespace {
// Both the counter and the key filter work from this limit through restantes.
constexpr int kLimiteMemo = 1000;
}

// Maps a sale's nature to the itTipo used in the table: 1 and 9 give 1; 0, 2 to 7 and 10 give 0;
// others, such as 8 or 12, give -1.
int tipoDaNaturezaDanfe(int natureza) {
  if (natureza == 1 || natureza == 9) return 1;
  if (natureza == 0 || (natureza >= 2 && natureza <= 7) || natureza == 10) return 0;
  return -1;
}

// A type of -1 is bound like the others, so the list is empty unless rows carry that value. The
// rows come in no set order; the constructor sorts them.
QStringList naturezasDanfe(db::Connection& c, int natureza) {
  auto q = c.query(QStringLiteral("SELECT dsNatOperacao FROM TB_NaturezaOperacao") + c.dialect().noLock() +
                   QStringLiteral(" WHERE itTipo = :TIPO"));
  q.bind(QStringLiteral("TIPO"), tipoDaNaturezaDanfe(natureza)).exec();
  QStringList l;
  while (q.next()) l << q.text(QStringLiteral("dsNatOperacao"));
  return l;
}

TFrmObs::TFrmObs(db::Connection& conexao, AmbienteObs ambiente, int natureza, bool notaEmPapel, QWidget* parent)
    : QDialog(parent), m_a(std::move(ambiente)) {
  setObjectName(QStringLiteral("FrmObs"));
  setWindowTitle(QStringLiteral("Dados Adicionais da NF-e"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  auto* l = new QVBoxLayout(this);
  chkTributos = new QCheckBox(
      QStringLiteral("Imprimir valor dos tributos nos dados adicionais ( Lei da Transparência Fiscal – Nº 12.741/2012 )"), this);
  chkTributos->setObjectName(QStringLiteral("chkTributos"));
  // Tab skips the box, which can still be clicked.
  chkTributos->setFocusPolicy(Qt::ClickFocus);
  l->addWidget(chkTributos);
  edtTributos = new QLineEdit(this);
  edtTributos->setObjectName(QStringLiteral("edtTributos"));
  edtTributos->setReadOnly(true);
  edtTributos->setFocusPolicy(Qt::NoFocus);
  l->addWidget(edtTributos);
  MemoAdd = new QPlainTextEdit(this);
  MemoAdd->setObjectName(QStringLiteral("MemoAdd"));
  MemoAdd->setMinimumSize(602, 153);
  // Tab moves to the next control instead of putting a tab character into the text.
  MemoAdd->setTabChangesFocus(true);
  // Sends the memo's keys through eventFilter, which enforces the limit and upper-cases letters.
  MemoAdd->installEventFilter(this);
  l->addWidget(MemoAdd);
  auto* g = new QGridLayout;
  l->addLayout(g);
  g->addWidget(new QLabel(QStringLiteral("Caracteres Restantes: "), this), 0, 0);
  LblCaracteresRestantes = new QLabel(QString::number(kLimiteMemo), this);
  LblCaracteresRestantes->setObjectName(QStringLiteral("LblCaracteresRestantes"));
  g->addWidget(LblCaracteresRestantes, 0, 1);
  lblNumeroPedido = new QLabel(QStringLiteral("Número do pedido:"), this);
  lblNumeroPedido->setObjectName(QStringLiteral("lblNumeroPedido"));
  edtNumeroPedido = new QLineEdit(this);
  edtNumeroPedido->setObjectName(QStringLiteral("edtNumeroPedido"));
  edtNumeroPedido->setMaxLength(15);
  edtNumeroPedido->setToolTip(QStringLiteral(
      "Digite o número do pedido de compra para ser adicionado ao XML da NF-e. Campo opcional para NF-e, e não disponível "
      "para NFC-e e NFS-e. \r\n (Este campo preenche a tag <xPed> do XML)"));
  // Both stay hidden until inicializarTela knows the kind of note.
  lblNumeroPedido->hide();
  edtNumeroPedido->hide();
  g->addWidget(lblNumeroPedido, 1, 0);
  g->addWidget(edtNumeroPedido, 1, 1);
  lblNatureza = new QLabel(QStringLiteral("Natureza operação impressa no DANFE (opcional)"), this);
  lblNatureza->setObjectName(QStringLiteral("lblNatureza"));
  cbbNaturezaDanfe = new QComboBox(this);
  cbbNaturezaDanfe->setObjectName(QStringLiteral("cbbNaturezaDanfe"));
  cbbNaturezaDanfe->setToolTip(QStringLiteral("Escolha a natureza fiscal da operação para ser impressa na NF ou NF-e."));
  g->addWidget(lblNatureza, 2, 0);
  g->addWidget(cbbNaturezaDanfe, 2, 1);
  auto* b = new QHBoxLayout;
  l->addLayout(b);
  btnConfirmar = botaoJanela(this, "btnConfirmar", QStringLiteral("[F2] Con&firmar"), QStringLiteral("Confirmar e imprimir a NF."));
  btnSair = botaoJanela(this, "btnSair", QStringLiteral("[F4] &Cancelar"), QStringLiteral("Retornar a tela anterior."));
  btnVisualizar = botaoJanela(this, "btnVisualizar", QStringLiteral("[F5] Pré-Visualizar DANFE"),
                              QStringLiteral("Visualizar o DANFE antes da emissão da NF-e."));
  for (QPushButton* x : {btnConfirmar, btnSair, btnVisualizar}) b->addWidget(x);
  // The flag is set before the window closes, so it is already right when the opener gets control
  // back.
  connect(btnConfirmar, &QPushButton::clicked, this, [this] {
    confirmouObservacao = true;
    accept();
  });
  connect(btnSair, &QPushButton::clicked, this, [this] {
    confirmouObservacao = false;
    reject();
  });
  connect(btnVisualizar, &QPushButton::clicked, this, [this] {
    if (!m_a.visualizarDanfe) return;
    m_a.visualizarDanfe();
    activateWindow();  // the keys come back here once the preview closes
  });
  atalhoJanela(this, "Confirmar", Qt::Key_F2, [this] { btnConfirmar->click(); });
  atalhoJanela(this, "Cancelar", Qt::Key_F4, [this] { btnSair->click(); });
  atalhoJanela(this, "Pré visualização do DANF", Qt::Key_F5, [this] {
    if (btnVisualizar->isEnabled()) btnVisualizar->click();
  });
  // The clicked signal is not sent by setChecked, so marcarTributos can set the box without
  // calling itself again.
  connect(chkTributos, &QCheckBox::clicked, this, [this](bool marcado) { marcarTributos(marcado); });
  // Follows every change of the text, including the one made by inicializarTela, so the count
  // needs no other update.
  connect(MemoAdd, &QPlainTextEdit::textChanged, this,
          [this] { LblCaracteresRestantes->setText(QString::number(restantes())); });

  if (notaEmPapel) setWindowTitle(QStringLiteral("Dados Adicionais da Nota Fiscal"));
  // A paper note has no DANFE; without the note's builder there is no preview to offer either.
  btnVisualizar->setEnabled(!notaEmPapel && m_a.visualizarDanfe);
  QStringList naturezas = naturezasDanfe(conexao, natureza);
  // Upper-cased before sorting, because the sort is case-sensitive and would put lower-case names
  // after all the capitals.
  for (QString& n : naturezas) n = n.toUpper();
  naturezas.sort();
  // With no nature for this type there is nothing to choose, so the caption and list are hidden.
  if (naturezas.isEmpty()) {
    lblNatureza->hide();
    cbbNaturezaDanfe->hide();
  } else {
    cbbNaturezaDanfe->addItems(naturezas);
    // The empty last line lets the user go back to no nature after picking one, which this
    // non-editable list could not do otherwise.
    cbbNaturezaDanfe->addItem(QString());
    cbbNaturezaDanfe->setCurrentIndex(-1);  // nothing chosen: the note keeps its computed nature
  }
}

// Line breaks count as one character each: 250 characters leave 750. Text set by the program is
// not cut, so 1040 characters give -40, and callers must test for zero or less.
int TFrmObs::restantes() const { return kLimiteMemo - static_cast<int>(MemoAdd->toPlainText().size()); }

// Keeps the box and the tax text in step, for a click as well as for inicializarTela. The text is
// asked for again each time the box is ticked and is empty when there is no callback.
void TFrmObs::marcarTributos(bool marcado) {
  chkTributos->setChecked(marcado);
  if (marcado)
    edtTributos->setText((m_a.textoTributos ? m_a.textoTributos() : QString()).toUpper());
  else
    edtTributos->clear();
}

// Called after the constructor, with the state of the sale.
void TFrmObs::inicializarTela(const TelaObs& t) {
  // For an NFC the tax text is compulsory, so the box is ticked and locked. Otherwise it only
  // starts ticked, for natures 0 and 3 and for services, and the user may change it.
  if (t.isNFC) {
    marcarTributos(true);
    chkTributos->setEnabled(false);
  } else {
    marcarTributos(t.natureza == 0 || t.natureza == 3 || t.servico);
  }
  const bool comPedido = !t.isNFC && !t.servico;
  lblNumeroPedido->setVisible(comPedido);
  edtNumeroPedido->setVisible(comPedido);
  // On the NF-e tab the text is composed only into an empty memo, so what the user typed survives:
  // nature 5 with an empty memo is composed, nature 8 is not. The fcpComDesconto flag overrides
  // all of this and replaces any text already there.
  const bool compor = (t.abaNFe && t.natureza != 8 && t.natureza != 12 && MemoAdd->toPlainText().isEmpty()) ||
                      t.fcpComDesconto;
  // The note's data is requested only when text is to be composed.
  if (compor && t.nota) {
    QStringList l = comporDadosAdicionais(t.nota());
    // For these four types the service order, when there is one, becomes the last line.
    if ((t.tipo == 1 || t.tipo == 3 || t.tipo == 4 || t.tipo == 6) && !t.ordemServico.isEmpty()) l << t.ordemServico;
    // Goes straight into the memo, past the key filter, so it is neither upper-cased nor limited
    // here.
    MemoAdd->setPlainText(l.join(QLatin1Char('\n')));
  }
  MemoAdd->setFocus();
}

// Splitting an empty string would give one empty line, so an empty memo is answered with an empty
// list. Blank lines between others are kept: "A", a blank and "B" give three entries.
QStringList TFrmObs::linhas() const {
  const QString texto = MemoAdd->toPlainText();
  return texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
}

bool TFrmObs::eventFilter(QObject* o, QEvent* e) {
  if (o == MemoAdd && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    // Backspace is named because its text is not printable. Enter is not counted as a character
    // for the same reason, so it passes even when the memo is full.
    const bool caractere = k->key() == Qt::Key_Backspace || (!t.isEmpty() && t.at(0).isPrint());
    // A full memo takes no more characters, nor Backspace; Delete and cutting still remove text.
    if (caractere && restantes() <= 0) return true;
    // Plain letters are inserted in upper case, replacing any selection, and the key is consumed
    // so that the small letter does not follow. Accented letters fall outside a to z and reach the
    // memo as typed.
    if (t.size() == 1 && t.at(0) >= QLatin1Char('a') && t.at(0) <= QLatin1Char('z')) {
      MemoAdd->insertPlainText(t.toUpper());
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// The memo starts empty whatever the string holds, and Confirm replaces the whole string. The
// reference is kept by the button's handler, so the string must outlive the window.
TFrmObsNFCe::TFrmObsNFCe(QString& observacao, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmObsNFCe"));
  setWindowTitle(QString());
  // No title hint is given, so there is no title bar and no close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Observações:"), this));
  mmoAdd = new QPlainTextEdit(this);
  mmoAdd->setObjectName(QStringLiteral("mmoAdd"));
  mmoAdd->setMinimumSize(473, 153);
  mmoAdd->setTabChangesFocus(true);
  l->addWidget(mmoAdd);
  btnConfirmar = botaoJanela(this, "btnConfirmar", QStringLiteral("[F2] Con&firmar"), QStringLiteral("Confirmar e imprimir a NF."));
  l->addWidget(btnConfirmar);
  connect(btnConfirmar, &QPushButton::clicked, this, [this, &observacao] {
    // Written before accept, so the opener finds the text as soon as the window closes.
    observacao = mmoAdd->toPlainText();
    accept();
  });
  atalhoJanela(this, "Confirmar", Qt::Key_F2, [this] { btnConfirmar->click(); });
  mmoAdd->setFocus();
}

// QDialog would turn Esc into a reject; accepting the event here stops that and keeps it from the
// parent. Other keys keep their usual handling.
void TFrmObsNFCe::keyPressEvent(QKeyEvent* e) {
  // There is no cancel: only Confirm closes it.
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
