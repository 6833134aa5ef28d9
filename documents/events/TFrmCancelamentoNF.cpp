/*
 * Drives the cancellation window: a search fills m_documento and the boxes, and the confirmation
 * hands a copy of that document to CancelamentoNF, which does the work and reports progress
 * through a callback. m_documento is the state shared between the two steps; changing the kind or
 * the number discards it, so a confirmation cannot act on a document other than the one asked for.
 * The fiscal-printer coupon uses the same two methods without the window being shown, which is why
 * the widget code in them is guarded by kind.
 */
#include "documents/events/TFrmCancelamentoNF.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/events/ControlesJanela.h"
#include "platform/ui/ContainerHelpers.h"
#include "platform/ui/KeyFilters.h"

namespace {

// A read-only box takes focus by click alone, which keeps it out of the Tab order while its text
// can still be selected and copied.
QLineEdit* caixa(QWidget* pai, const char* nome, bool leitura = true) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->setReadOnly(leitura);
  if (leitura) e->setFocusPolicy(Qt::ClickFocus);
  return e;
}

const char kCondicoes[] =
    "Condições para Cancelamento\n*  Prazo cancelamento NFC-e 30min, NF-e 24hs\n*  Possuir o número do protocolo de "
    "autorização de uso;\n*  A mercadoria não pode ter circulado;\n*  A NF-e, NFC-e não pode ter registro de passagem na "
    "fiscalização de trânsito;\n*  A NF-e não pode ter a confirmação de recebimento a partir de seu manifesto;\n*  A "
    "justificativa do cancelamento deverá ter no mínimo 15 caracteres;";

}  // namespace

TFrmCancelamentoNF::TFrmCancelamentoNF(QWidget* owner, AmbienteCancelamento a, const QString& vTipoNF)
    : QDialog(owner), m_cancelamento(std::move(a)) {
  setObjectName(QStringLiteral("FrmCancelamentoNF"));
  setWindowTitle(QStringLiteral("Cancelamento de notas emitidas pelo sistema"));
  setModal(true);
  // The boxes that must be filled share this parent, because ValidarCamposObrigatorios is given
  // the container and not a list. The recipient is among them although read-only: it is filled by
  // a successful search, not by typing.
  m_obrigatorios = new QWidget(this);
  cbbTipo = new QComboBox(m_obrigatorios);
  cbbTipo->setObjectName(QStringLiteral("cbbTipo"));
  // The order matters: tipoEscolhido returns the index of these three items as the document kind,
  // so an item inserted or moved here would change which kind is searched and cancelled.
  cbbTipo->addItems({QStringLiteral("NFC-e"), QStringLiteral("NF-e"), QStringLiteral("NFS-e")});
  if (vTipoNF == QLatin1String("0")) cbbTipo->addItem(QStringLiteral("NF F. Contínuo"));
  cbbTipo->setCurrentIndex(-1);
  edtNumeroNota = caixa(m_obrigatorios, "edtNumeroNota", false);
  edtNumeroNota->setMaxLength(10);
  installKeyFilter(edtNumeroNota, FiltrarTeclaNumero);
  edtEmissao = caixa(this, "edtEmissao");
  edtValor = caixa(this, "edtValor");
  edtChaveAcesso = caixa(this, "edtChaveAcesso");
  edtProtocolo = caixa(this, "edtProtocolo");
  edtModelo = caixa(this, "edtModelo");
  edtDestinatario = caixa(m_obrigatorios, "edtDestinatario");
  edtJustificativa = caixa(m_obrigatorios, "edtJustificativa", false);
  edtJustificativa->setMaxLength(150);
  for (QWidget* w : {static_cast<QWidget*>(cbbTipo), static_cast<QWidget*>(edtNumeroNota), static_cast<QWidget*>(edtDestinatario),
                     static_cast<QWidget*>(edtJustificativa)})
    setRequired(w);
  lblMensagem = new QLabel(QStringLiteral("Mensagem:"), this);
  lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
  btnBuscar = botaoDaJanela(this, "btnBuscar", QStringLiteral("[F3] Buscar"));
  btnConfirmar = botaoDaJanela(this, "btnConfirmar", QStringLiteral("[F2] Confirmar"));
  btnCancelar = botaoDaJanela(this, "btnCancelar", QStringLiteral("[F4] Limpar a Tela"));
  btnSair = botaoDaJanela(this, "btnSair", QStringLiteral("[F12] Sai&r"));
  repetirNoMenu(this, {{btnBuscar, Qt::Key_F3, {}}, {btnConfirmar, Qt::Key_F2, {}}, {btnCancelar, Qt::Key_F4, {}},
                       {btnSair, Qt::Key_F12, {}}});

  auto* form = new QFormLayout(m_obrigatorios);
  form->addRow(QStringLiteral("Tipo"), cbbTipo);
  form->addRow(QStringLiteral("Número"), edtNumeroNota);
  form->addRow(QStringLiteral("Destinatário"), edtDestinatario);
  form->addRow(QStringLiteral("Justificativa"), edtJustificativa);
  auto* dados = new QFormLayout;
  dados->addRow(QStringLiteral("Emissão"), edtEmissao);
  dados->addRow(QStringLiteral("Valor"), edtValor);
  dados->addRow(QStringLiteral("Chave de acesso"), edtChaveAcesso);
  dados->addRow(QStringLiteral("Protocolo"), edtProtocolo);
  dados->addRow(QStringLiteral("Modelo"), edtModelo);
  auto* botoes = new QHBoxLayout;
  for (QPushButton* b : {btnBuscar, btnConfirmar, btnCancelar, btnSair}) botoes->addWidget(b);
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(m_obrigatorios);
  raiz->addLayout(dados);
  raiz->addWidget(new QLabel(QString::fromUtf8(kCondicoes), this));
  raiz->addWidget(lblMensagem);
  raiz->addLayout(botoes);
  setTabOrder(cbbTipo, edtNumeroNota);
  setTabOrder(edtNumeroNota, edtJustificativa);

  emMaiusculas(edtJustificativa);
  // Connected after the boxes are built, so the setup above triggers no clearing. From here on,
  // each edit of the kind or number drops the document found and its data, the justification
  // included.
  connect(cbbTipo, &QComboBox::currentIndexChanged, this, &TFrmCancelamentoNF::limparCampos);
  connect(edtNumeroNota, &QLineEdit::textChanged, this, &TFrmCancelamentoNF::limparCampos);
  connect(btnBuscar, &QPushButton::clicked, this, &TFrmCancelamentoNF::btnBuscarClick);
  connect(btnConfirmar, &QPushButton::clicked, this, &TFrmCancelamentoNF::btnConfirmarClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TFrmCancelamentoNF::btnCancelarClick);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
  resize(640, 520);
}

// Index 3 must be translated, since kind 3 is the fiscal-printer coupon and not the
// continuous-form note listed fourth. With nothing chosen the result is -1, which
// localizarLancamento treats as no kind.
int TFrmCancelamentoNF::tipoEscolhido() const {
  const int i = cbbTipo->currentIndex();
  return i == 3 ? kContinuo : i;
}

// The number box is left alone because this runs on its textChanged: clearing it here would erase
// each digit as it is typed.
void TFrmCancelamentoNF::limparCampos() {
  m_documento.reset();
  for (QLineEdit* e : {edtEmissao, edtValor, edtChaveAcesso, edtProtocolo, edtDestinatario, edtJustificativa, edtModelo}) e->clear();
}

// Looks the document up and keeps it in m_documento for cancelarLancamento. The old one is dropped
// first, so a failed search leaves nothing to cancel.
bool TFrmCancelamentoNF::localizarLancamento(int tipoLancamento, const QString& numeroLancamento) {
  m_documento.reset();
  if (tipoLancamento != kCupomECF) btnConfirmar->setEnabled(true);
  std::optional<DocumentoCancelavel> d = m_cancelamento.localizar(tipoLancamento, numeroLancamento, cbbTipo->currentText());
  if (!d) {
    // The number is erased for retyping only when a kind was chosen and a number given. An NFC-e
    // searched while the shop is off line keeps its number in the box; an unset nfceOffLine counts
    // as on line.
    if (tipoLancamento != kCupomECF && !numeroLancamento.trimmed().isEmpty() && tipoLancamento >= 0 &&
        !(tipoLancamento == kNFCe && m_cancelamento.ambiente().nfceOffLine && m_cancelamento.ambiente().nfceOffLine())) {
      edtNumeroNota->clear();
      edtNumeroNota->setFocus();
    }
    return false;
  }
  if (tipoLancamento != kCupomECF) {
    QSignalBlocker bloqueio(edtNumeroNota);
    edtEmissao->setText(d->dtEmissao.date().toString(QStringLiteral("dd/MM/yyyy")));
    edtValor->setText(d->valor.toString(2).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')));
    edtChaveAcesso->setText(d->chave);
    edtProtocolo->setText(d->protocolo);
    edtModelo->setText(d->modelo);
    edtDestinatario->setText(QString::number(d->cdPessoa) + QStringLiteral(" | ") + d->nmPessoa);
    edtJustificativa->setFocus();
  }
  m_documento = std::move(d);
  return true;
}

// Cancels the document already found when kind and number still match, and searches by itself
// otherwise, so confirming without a search first also works. The number may match either as typed
// and trimmed or in the form numeroDoTipo gives it. Returns true only when CancelamentoNF reports
// success; on failure the boxes keep their data for another try.
bool TFrmCancelamentoNF::cancelarLancamento(int tipoLancamento, const QString& numeroLancamento, const QString& justificativa) {
  const QString numero = numeroLancamento.trimmed();
  if (!m_documento || m_documento->tipo != tipoLancamento ||
      (m_documento->numero != numero && m_documento->numero != numeroDoTipo(tipoLancamento, numero))) {
    if (!localizarLancamento(tipoLancamento, numeroLancamento)) return false;
  }
  const bool papel = tipoLancamento == kCupomECF;
  if (!papel && tipoLancamento <= kNFSe) {
    // Kinds up to kNFSe need a justification: 14 characters end here, 15 go on to the check of the
    // required boxes. The coupon passes by both, as it arrives with an empty justification.
    if (justificativa.size() < 15)
      return m_cancelamento.cancelar(*m_documento, cbbTipo->currentText(), justificativa, {});  // says why
    if (!ValidarCamposObrigatorios(m_obrigatorios)) return false;
  }
  if (!papel) btnConfirmar->setEnabled(false);
  // The protocol is changed in a copy, so m_documento still holds the one the search found if this
  // attempt fails.
  DocumentoCancelavel d = *m_documento;
  // The box as shown is what the step works from: an emptied protocol box sends no event unasked.
  if (!papel) d.protocolo = edtProtocolo->text().trimmed();
  // The work runs inside this click, so setText alone would show nothing until the event loop
  // returned; repaint draws each progress text at once.
  const bool ok = m_cancelamento.cancelar(d, cbbTipo->currentText(), justificativa, [this](const QString& t) {
    lblMensagem->setText(t);
    lblMensagem->repaint();
  });
  if (!papel) {
    btnConfirmar->setEnabled(true);
    lblMensagem->setText(QStringLiteral("Mensagem:"));
  }
  if (!ok) return false;
  if (!papel) {
    // With its signals blocked, emptying the number does not call limparCampos through
    // textChanged; the explicit call after it does the clearing once.
    QSignalBlocker bloqueio(edtNumeroNota);
    edtNumeroNota->clear();
    limparCampos();
    edtNumeroNota->setFocus();
    if (m_cancelamento.fecharAposCancelar()) close();
  }
  return true;
}

void TFrmCancelamentoNF::btnBuscarClick() { localizarLancamento(tipoEscolhido(), edtNumeroNota->text()); }

void TFrmCancelamentoNF::btnConfirmarClick() {
  cancelarLancamento(tipoEscolhido(), edtNumeroNota->text(), edtJustificativa->text());
}

void TFrmCancelamentoNF::btnCancelarClick() {
  limparCampos();
  edtNumeroNota->clear();
  edtNumeroNota->setFocus();
}

// The window exists only as the holder of the two steps and is destroyed on return. The search
// leaves the coupon in m_documento, and the second call finds kind and number matching and does
// not search again.
void cancelarCupomNoBanco(const AmbienteCancelamento& a, const QString& numero) {
  TFrmCancelamentoNF janela(nullptr, a, QString());
  if (janela.localizarLancamento(kCupomECF, numero)) janela.cancelarLancamento(kCupomECF, numero, QString());
}
