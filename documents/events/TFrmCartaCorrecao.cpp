/*
 * Drives the correction letter window. A search by note number fills m_nota and the key box and
 * proposes the next sequence; sending gathers the boxes and m_nota into a PedidoCartaCorrecao and
 * passes it to enviarCartaCorrecao. The key box works as the sign that a note was found: it is
 * filled by the search alone, sending refuses while it is empty, and clearing the window empties
 * it, so each new letter has to begin with a search.
 */
#include "documents/events/TFrmCartaCorrecao.h"

#include <algorithm>

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/events/ControlesJanela.h"
#include "platform/db/DbError.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"

namespace {

const char kLimites[] =
    "A Carta de Correção não pode corrigir valores de impostos, quantidades, o remetente ou o destinatário, nem a data de "
    "emissão ou de saída. Somente é possível para NF-e (modelo 55).";

}  // namespace

TFrmCartaCorrecao::TFrmCartaCorrecao(QWidget* owner, AmbienteCartaCorrecao a) : QDialog(owner), m_a(std::move(a)) {
  setObjectName(QStringLiteral("FrmCartaCorrecao"));
  setWindowTitle(QStringLiteral("Carta de Correção Eletrônica (Somente para NF-e)"));
  setModal(true);
  EdtLancto = new QLineEdit(this);
  EdtLancto->setObjectName(QStringLiteral("EdtLancto"));
  EdtLancto->setToolTip(QStringLiteral("A chave é buscada pelo número da nota"));
  btnLocalizarLancto = botaoDaJanela(this, "btnLocalizarLancto", QStringLiteral("Localizar"));
  edChaveNFe = new QLineEdit(this);
  edChaveNFe->setObjectName(QStringLiteral("edChaveNFe"));
  edChaveNFe->setReadOnly(true);
  edChaveNFe->setFocusPolicy(Qt::ClickFocus);
  edtDestinatario = new QLineEdit(this);
  edtDestinatario->setObjectName(QStringLiteral("edtDestinatario"));
  edtDestinatario->setReadOnly(true);
  edtDestinatario->setFocusPolicy(Qt::ClickFocus);
  cbxModelo = new QComboBox(this);
  cbxModelo->setObjectName(QStringLiteral("cbxModelo"));
  cbxModelo->addItem(QStringLiteral("55"));
  cbxModelo->setEnabled(false);
  edTextoCorrecao = new QPlainTextEdit(this);
  edTextoCorrecao->setObjectName(QStringLiteral("edTextoCorrecao"));
  // Tab moves on to the sequence instead of entering a tab character in the correction.
  edTextoCorrecao->setTabChangesFocus(true);
  ui::mantemEnter(*edTextoCorrecao);  // Enter stays a line break
  cbNroCCe = new QComboBox(this);
  cbNroCCe->setObjectName(QStringLiteral("cbNroCCe"));
  // The list starts at 1 and has no gaps, so an item's index is always its sequence less one; the
  // search and the sending both rely on that.
  for (int i = 1; i <= 20; ++i) cbNroCCe->addItem(QString::number(i));
  cbNroCCe->setCurrentIndex(0);
  cbNroCCe->setToolTip(QStringLiteral("Começa em 1, no máximo 20"));
  cbIndAcentuacao = new QComboBox(this);
  cbIndAcentuacao->setObjectName(QStringLiteral("cbIndAcentuacao"));
  cbIndAcentuacao->addItems({QStringLiteral("N"), QStringLiteral("S")});
  // The time is taken when the window is built and cannot be edited; btEnviaCCeClick sends this
  // text, not the time of the click.
  edDHCCe = new QLineEdit(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), this);
  edDHCCe->setObjectName(QStringLiteral("edDHCCe"));
  edDHCCe->setReadOnly(true);
  edDHCCe->setFocusPolicy(Qt::ClickFocus);
  btEnviaCCe = botaoDaJanela(this, "btEnviaCCe", QStringLiteral("[F2] Enviar CC-e"));
  btnCancelar = botaoDaJanela(this, "btnCancelar", QStringLiteral("F4 Sair"));
  repetirNoMenu(this, {{btEnviaCCe, Qt::Key_F2, QStringLiteral("Enviar Carta de Correção Eletrônica")},
                       {btnCancelar, Qt::Key_F4, QStringLiteral("Fechar este formulário")}});
  auto* nota = new QHBoxLayout;
  nota->addWidget(EdtLancto);
  nota->addWidget(btnLocalizarLancto);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Número da NF-e"), nota);
  form->addRow(QStringLiteral("Chave de acesso"), edChaveNFe);
  form->addRow(QStringLiteral("Destinatário"), edtDestinatario);
  form->addRow(QStringLiteral("Modelo"), cbxModelo);
  form->addRow(QStringLiteral("Correção"), edTextoCorrecao);
  form->addRow(QStringLiteral("Sequência"), cbNroCCe);
  form->addRow(QStringLiteral("Acentuação"), cbIndAcentuacao);
  form->addRow(QStringLiteral("Data e hora"), edDHCCe);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btEnviaCCe);
  botoes->addWidget(btnCancelar);
  auto* raiz = new QVBoxLayout(this);
  auto* limites = new QLabel(QString::fromUtf8(kLimites), this);
  limites->setWordWrap(true);
  raiz->addWidget(limites);
  raiz->addLayout(form);
  raiz->addLayout(botoes);
  setTabOrder(EdtLancto, edTextoCorrecao);
  setTabOrder(edTextoCorrecao, cbNroCCe);
  setTabOrder(cbNroCCe, cbIndAcentuacao);
  setTabOrder(cbIndAcentuacao, btEnviaCCe);

  connect(EdtLancto, &QLineEdit::returnPressed, this, &TFrmCartaCorrecao::btnLocalizarLanctoClick);
  // Leaving the number box searches too, but only while no key is shown. Enter emits returnPressed
  // and then editingFinished, and the test on the key keeps a note found by the first from being
  // searched again by the second.
  connect(EdtLancto, &QLineEdit::editingFinished, this, [this] {
    if (!EdtLancto->text().trimmed().isEmpty() && edChaveNFe->text().isEmpty()) btnLocalizarLanctoClick();
  });
  connect(btnLocalizarLancto, &QPushButton::clicked, this, &TFrmCartaCorrecao::btnLocalizarLanctoClick);
  connect(btEnviaCCe, &QPushButton::clicked, this, &TFrmCartaCorrecao::btEnviaCCeClick);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::close);
  // Turns what is typed or pasted into capitals. Replacing the whole text sends the cursor to the
  // start, so its position is saved and put back: typing "b" after "A" leaves the cursor at 2,
  // behind "AB". The early return avoids rewriting a text already in capitals, and the blocked
  // signals keep setPlainText from calling this handler again.
  connect(edTextoCorrecao, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = edTextoCorrecao->toPlainText();
    if (t == t.toUpper()) return;
    QTextCursor c = edTextoCorrecao->textCursor();
    const int pos = c.position();
    QSignalBlocker bloqueio(edTextoCorrecao);
    edTextoCorrecao->setPlainText(t.toUpper());
    c = edTextoCorrecao->textCursor();
    c.setPosition(pos);
    edTextoCorrecao->setTextCursor(c);
  });
  resize(620, 520);
}

// Searches through the global function of the same name, which needs the leading :: because this
// member hides it. Returns the note's access key, or an empty string when there is none to use.
QString TFrmCartaCorrecao::ProcuraChave(const QString& nota) {
  std::optional<NotaDaCarta> n;
  try {
    n = ::ProcuraChave(*m_a.conexao, nota, cbxModelo->currentText());
  } catch (const db::DbError& e) {
    ui::error(QStringLiteral("Não foi possível procurar a nota: ") + e.databaseText(), ui::captions::erro());
  }
  // A search that finds nothing resets m_nota, so the data of the previous note cannot travel with
  // the next letter.
  m_nota = n.value_or(NotaDaCarta{});
  if (!n) {
    edtDestinatario->clear();
    ui::warning(cbxModelo->currentText() == QLatin1String("55") ? QStringLiteral("NF-e não encontrada.")
                                                                : QStringLiteral("NFC-e não encontrada."),
                ui::captions::atencao());
    return {};
  }
  edtDestinatario->setText(QString::number(n->cdPessoa) + QStringLiteral(" | ") + n->nmPessoa);
  return n->chave;
}

// The key box takes the result even when it is empty, which removes the key of an earlier note.
// Only with a key in hand is the sequence asked for; without a back-end a null pointer is passed
// on.
void TFrmCartaCorrecao::btnLocalizarLanctoClick() {
  edChaveNFe->setText(ProcuraChave(EdtLancto->text()));
  if (edChaveNFe->text().isEmpty()) return;
  // The letter takes the sequence after the authority's last one for the note.
  const int seq = proximaSequenciaCartaCorrecao(m_a.backend ? m_a.backend() : nullptr, *m_a.conexao, edChaveNFe->text());
  // The answer is held within 1 to 20 and then turned into an index: 3 selects index 2, while 0
  // selects index 0 and 21 selects index 19.
  cbNroCCe->setCurrentIndex(std::clamp(seq, 1, cbNroCCe->count()) - 1);
}

// Joins the lines of the correction into one, with a space between them. Each turn trims what was
// gathered before adding the next line, so blank lines leave no trace: "A", "", "B" goes through "
// A" and "A " to "A B". Spaces at the start of a later line do stay.
QString TFrmCartaCorrecao::retornarStringMemo() const {
  QString r;
  for (const QString& l : edTextoCorrecao->toPlainText().split(QLatin1Char('\n'))) r = r.trimmed() + QStringLiteral(" ") + l;
  return r.trimmed();
}

void TFrmCartaCorrecao::btEnviaCCeClick() {
  const QString texto = retornarStringMemo();
  // The length is that of the joined text, not of what the box shows. An empty correction is let
  // through here and goes on to enviarCartaCorrecao, while 1 to 14 characters stop.
  if (!texto.isEmpty() && texto.size() < 15) {
    ui::showMessage(QStringLiteral("A correção deve conter no mínimo 15 caracteres."), ui::captions::atencao(), ui::Icon::Error);
    edTextoCorrecao->setFocus();
    return;
  }
  if (edChaveNFe->text().trimmed().isEmpty()) {
    ui::warning(QStringLiteral("Localize a NF-e pelo número antes de enviar a carta de correção."), ui::captions::atencao());
    EdtLancto->setFocus();
    return;
  }
  // Disabled for the length of the sending so that a second click cannot start another letter. The
  // boxes are cleared only on success; otherwise the text stays for a new attempt.
  btEnviaCCe->setEnabled(false);
  PedidoCartaCorrecao p;
  p.numeroNota = m_nota.numero.isEmpty() ? EdtLancto->text().trimmed() : m_nota.numero;  // as the note's files name it
  p.chave = edChaveNFe->text();
  p.correcao = texto;
  p.dataHora = edDHCCe->text();
  p.sequencia = cbNroCCe->currentIndex() + 1;
  p.indicadorAcentos = cbIndAcentuacao->currentText() == QLatin1String("S") ? 1 : 0;
  p.nota = m_nota;
  if (enviarCartaCorrecao(m_a, p)) LimparTela();
  btEnviaCCe->setEnabled(true);
}

void TFrmCartaCorrecao::LimparTela() {
  EdtLancto->clear();
  edChaveNFe->clear();
  edTextoCorrecao->clear();
  // No sequence is left selected, which would read as 0 if sent. The emptied key box prevents
  // that: sending stops until a search has found a note, and the search selects a sequence again.
  cbNroCCe->setCurrentIndex(-1);
  // The next letter starts at the note's number, by keys.
  EdtLancto->setFocus();
}
