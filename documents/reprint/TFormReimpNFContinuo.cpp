/*
 * A modal dialog that drives one ReimpressaoNFContinuo object: a search fills the read-only boxes
 * and enables the reprint button, and clearing undoes both. That button's enabled state is also
 * the form's memory of whether a note is ready, since F3 chooses its action by it. Searching and
 * clearing therefore disable it before anything else, and only a successful search enables it
 * again.
 */
#include "documents/reprint/TFormReimpNFContinuo.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/NumeroBr.h"
#include "platform/ui/MessageService.h"

namespace {

// A read-only box also refuses the focus, so Tab and the mouse leave the operator in the number
// field.
QLineEdit* caixa(QWidget* dono, const char* nome, bool leitura) {
  auto* e = new QLineEdit(dono);
  e->setObjectName(QLatin1String(nome));
  e->setReadOnly(leitura);
  if (leitura) e->setFocusPolicy(Qt::NoFocus);
  return e;
}

QPushButton* botao(QWidget* dono, const char* nome, const QString& texto, const QString& dica) {
  auto* b = new QPushButton(texto, dono);
  b->setObjectName(QLatin1String(nome));
  b->setToolTip(dica);
  // Push buttons in a QDialog are auto-default, so Return could press one of them; with this off,
  // Return in the number field only starts the search it is connected to.
  b->setAutoDefault(false);
  return b;
}

// The action is a child of the dialog and is destroyed with it. It must be added to the dialog for
// the shortcut to work, and the key then answers wherever the focus is inside the window.
void atalho(QDialog* d, Qt::Key tecla, const std::function<void()>& f) {
  auto* a = new QAction(d);
  a->setShortcut(tecla);
  a->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(a, &QAction::triggered, d, f);
  d->addAction(a);
}

}  // namespace

TFormReimpNFContinuo::TFormReimpNFContinuo(QWidget* owner, AmbienteReimpressaoContinuo a)
    : QDialog(owner), m_reimpressao(std::move(a)) {
  setObjectName(QStringLiteral("FormReimpNFContinuo"));
  setWindowTitle(QStringLiteral("Reimpressão de Nota Fiscal em formulário contínuo"));
  setModal(true);
  edtNumeroNota = caixa(this, "edtNumeroNota", false);
  edtNumeroNota->setMaxLength(10);
  edtNumeroNota->setToolTip(QStringLiteral("Digite o número da Nota Fiscal que deseja reimprimir"));
  edtDataEmissao = caixa(this, "edtDataEmissao", true);
  edtValor = caixa(this, "edtValor", true);
  edtValor->setText(QStringLiteral("0,00"));
  edtDestinatario = caixa(this, "edtDestinatario", true);
  btnBuscar = botao(this, "btnBuscar", QStringLiteral("[F3] Buscar"), QStringLiteral("Localizar a Nota Fiscal"));
  btnReimprimir = botao(this, "btnReimprimir", QStringLiteral("[F3] Reimprimir"), QStringLiteral("Buscar dados da Nota Fiscal e reimprime"));
  // Nothing has been found yet, so the first F3 has to search.
  btnReimprimir->setEnabled(false);
  btnCancelar = botao(this, "btnCancelar", QStringLiteral("[F4] Limpar a Tela"), QStringLiteral("Limpar a tela"));
  btnSair = botao(this, "btnSair", QStringLiteral("[F12] Sai&r"), QStringLiteral("Fecha este formulário"));
  auto* campos = new QFormLayout;
  campos->addRow(QStringLiteral("Número da NF"), edtNumeroNota);
  campos->addRow(QStringLiteral("Data Emissão"), edtDataEmissao);
  campos->addRow(QStringLiteral("Valor"), edtValor);
  campos->addRow(QStringLiteral("Código | Destinatário"), edtDestinatario);
  auto* botoes = new QHBoxLayout;
  for (QPushButton* b : {btnBuscar, btnReimprimir, btnCancelar, btnSair}) botoes->addWidget(b);
  auto* raiz = new QVBoxLayout(this);
  raiz->addLayout(campos);
  raiz->addLayout(botoes);
  connect(btnBuscar, &QPushButton::clicked, this, &TFormReimpNFContinuo::btnBuscarClick);
  connect(btnReimprimir, &QPushButton::clicked, this, &TFormReimpNFContinuo::btnReimprimirClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TFormReimpNFContinuo::btnCancelarClick);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
  // Return searches even when a note is already loaded; only F3 switches to the reprint.
  connect(edtNumeroNota, &QLineEdit::returnPressed, this, &TFormReimpNFContinuo::btnBuscarClick);
  // One action serves both buttons marked F3. Two separate shortcuts on the same key in one window
  // would be ambiguous to Qt, and neither would trigger normally.
  atalho(this, Qt::Key_F3, [this] { teclaF3(); });
  atalho(this, Qt::Key_F4, [this] { btnCancelarClick(); });
  atalho(this, Qt::Key_F12, [this] { reject(); });
  edtNumeroNota->setFocus();
}

void TFormReimpNFContinuo::teclaF3() {
  // Both buttons show F3: it reprints once a note was found, else it looks the number up.
  if (btnReimprimir->isEnabled()) btnReimprimirClick();
  else btnBuscarClick();
}

void TFormReimpNFContinuo::btnBuscarClick() {
  // Disabled before the search, so a note not found or a database error cannot leave F3 reprinting
  // the previous one.
  btnReimprimir->setEnabled(false);
  try {
    if (m_reimpressao.buscarNota(edtNumeroNota->text())) {
      // The reference points into the rows kept by m_reimpressao and is valid only until the next
      // search or limpar().
      const LinhaNotaContinua& l = m_reimpressao.linhas().front();
      // The value shown is net of the discount, the same difference the reprint uses as the note's
      // total.
      edtValor->setText(formatarMascara(QStringLiteral("0.000"), (l.valor - l.desconto).toDouble()));
      edtDestinatario->setText(l.destinatario);
      edtDataEmissao->setText(l.emissao.toString(QStringLiteral("dd/MM/yyyy")));
      btnReimprimir->setEnabled(true);
      btnReimprimir->setFocus();
      return;
    }
  } catch (const std::exception& e) {
    // After an exception the object may still hold the former note's rows beside the new number;
    // dropping them keeps the two from being mixed.
    m_reimpressao.limpar();
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return;
  }
  // Not found: the boxes go back to their empty look, while the typed number stays for the
  // operator to correct.
  edtValor->setText(QStringLiteral("0,00"));
  edtDestinatario->clear();
  edtDataEmissao->clear();
  ui::warning(QStringLiteral("Nota Fiscal não encontrda."), ui::captions::atencao());
  edtNumeroNota->setFocus();
}

// The button stays enabled and the rows stay loaded, so a further press prints the note again.
void TFormReimpNFContinuo::btnReimprimirClick() { m_reimpressao.reimprimirNota(); }

void TFormReimpNFContinuo::btnCancelarClick() {
  btnReimprimir->setEnabled(false);
  // Drops the kept rows too, not just the display, so nothing of the former note remains to be
  // printed.
  m_reimpressao.limpar();
  edtNumeroNota->clear();
  edtDataEmissao->clear();
  edtDestinatario->clear();
  edtValor->setText(QStringLiteral("0,00"));
  edtNumeroNota->setFocus();
}
