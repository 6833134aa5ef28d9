/*
 * Records a deposit, PIX or bank transfer, with the account that receives it, as part of a
 * payment. The constructor loads the banks that have active accounts; choosing one runs
 * CbnmBancoChange, which loads the accounts of that bank and agency. The combo boxes hold no
 * separate keys: codes travel inside the label text, between bars, and are cut out again by
 * position. confirmar checks the amount and, where bank control is in use, the account before it
 * adds the transfer and accepts the dialog.
 */
#include "payment/windows/TfrmPagamentoTransferencia.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/helpers/RotinasTexto.h"
#include "payment/model/Pagamento.h"
#include "payment/windows/Valores.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

namespace {

// The payment-means codes of the fiscal document, by the kind chosen.
const char* const kTPag[] = {"16", "17", "18"};

QComboBox* lista(QGridLayout* g, QWidget* pai, const char* nome, const QString& rotulo, const QString& dica) {
  auto* c = new QComboBox(pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->setToolTip(dica);
  // Read once, before anything is added: the label makes the grid grow, so a second call would put
  // the combo box one row lower.
  const int linha = g->rowCount();
  g->addWidget(new QLabel(rotulo, pai), linha, 0);
  g->addWidget(c, linha, 1);
  return c;
}

}  // namespace

TfrmPagamentoTransferencia::TfrmPagamentoTransferencia(QWidget* owner, TPagamentoComposto& pagamento,
                                                       bool usaControleBancario)
    : DialogoPagamento(owner, QStringLiteral("Pagamento com PIX ou transferência"),
                       QStringLiteral("frmPagamentoTransferencia")),
      m_pagamento(pagamento),
      m_controleBancario(usaControleBancario) {
  edtValor = caixaValor(QStringLiteral("edtValor"), QStringLiteral("Valor Transferido"));
  CbnmBanco = lista(grade, this, "CbnmBanco", QStringLiteral("Banco | Número | Agência"),
                    QStringLiteral("Banco que esta despesa será debitada"));
  CbConta = lista(grade, this, "CbConta", QStringLiteral("Conta | Código"),
                  QStringLiteral("Conta corrente que esta despesa será debitada"));
  auto* caixa = new QGroupBox(QStringLiteral("Tipo"), this);
  caixa->setToolTip(QStringLiteral("Esse campo será utilizado para gerar o SPED Fiscal."));
  auto* v = new QVBoxLayout(caixa);
  // The button ids 0, 1 and 2 are also the indexes into kTPag, so the order of itens and of the
  // codes must stay the same.
  rgTipo = new QButtonGroup(this);
  const char* itens[] = {"F6 - Depósito Bancário", "F7 - PIX", "F8 - Transferência bancária, Carteira Digital"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(itens[i]), caixa);
    b->setObjectName(QStringLiteral("rgTipo%1").arg(i));
    rgTipo->addButton(b, i);
    v->addWidget(b);
    auto* a = new QAction(this);
    // Qt's function key codes are consecutive, so i = 0, 1, 2 gives F6, F7, F8, matching the
    // captions.
    a->setShortcut(Qt::Key(Qt::Key_F6 + i));
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, b, [b] { b->setChecked(true); });
    addAction(a);
  }
  // PIX, id 1, is preselected, so a confirmation without touching the choice sends "17".
  rgTipo->button(1)->setChecked(true);
  grade->addWidget(caixa, grade->rowCount(), 0, 1, 2);
  montarBotoes();
  formatarAoSair(edtValor);

  db::Connection& c = *m_pagamento.conexao;
  // DISTINCT gives one row for each bank and agency instead of one for each account. A bank with
  // active accounts in two agencies is listed twice.
  db::Query q(c, QStringLiteral("SELECT DISTINCT B.nmBanco, B.cdBanco, C.nrAgencia FROM Banco B INNER JOIN Conta C "
                                "ON C.cdBanco = B.cdBanco WHERE C.ativo = 1 ORDER BY B.nmBanco"));
  q.exec();
  while (q.next())
    CbnmBanco->addItem(q.text(QStringLiteral("nmBanco")) + QStringLiteral(" | ") + q.text(QStringLiteral("cdBanco")) +
                       QStringLiteral(" | ") + q.text(QStringLiteral("nrAgencia")));
  q.finish();
  // Qt selects the first item added to an empty combo box, so the choice is cleared here. The
  // signal is connected afterwards, which keeps the loading from querying accounts.
  CbnmBanco->setCurrentIndex(-1);
  connect(CbnmBanco, &QComboBox::currentIndexChanged, this, [this] { CbnmBancoChange(); });
}

void TfrmPagamentoTransferencia::CbnmBancoChange() {
  // Emptied before the early return too, so no account of the bank chosen before stays on offer.
  CbConta->clear();
  if (CbnmBanco->currentIndex() < 0) return;
  const QString linha = CbnmBanco->currentText();
  db::Connection& c = *m_pagamento.conexao;
  db::Query q(c, QStringLiteral("SELECT C.nrConta, C.cdConta FROM Conta C INNER JOIN Banco B ON B.cdBanco = C.cdBanco "
                                "WHERE C.ativo = 1 AND C.cdBanco = :banco AND C.nrAgencia = :agencia ORDER BY C.nrConta"));
  // Fields count from 1: in "name | code | agency" the second is the bank code and the third the
  // agency. The label built in the constructor must keep that order.
  q.bind(QStringLiteral("banco"), ExtrairCampoSeparado(linha, QStringLiteral("|"), 2))
      .bind(QStringLiteral("agencia"), ExtrairCampoSeparado(linha, QStringLiteral("|"), 3))
      .exec();
  while (q.next()) CbConta->addItem(q.text(QStringLiteral("nrConta")) + QStringLiteral(" | ") + q.text(QStringLiteral("cdConta")));
  q.finish();
  CbConta->setCurrentIndex(-1);
}

void TfrmPagamentoTransferencia::confirmar() {
  const QString atencao = ui::captions::atencao();
  const auto v = lerValor(edtValor->text());
  if (!v) {
    ui::warning(QStringLiteral("Valor inválido!"), atencao);
    return focar(edtValor);
  }
  if (v->isZero()) return;
  // What is still open is the whole limit, as transfers add up: with 60,00 open, 60,01 is refused
  // and the box goes back to 60,00.
  const Currency aberto = m_pagamento.restante();
  if (*v > aberto || v->isNegative()) {
    ui::warning(*v > aberto ? QStringLiteral("O valor é maior que o que resta a pagar!")
                            : QStringLiteral("O pagamento em transferência deve ser maior que zero."),
                atencao);
    edtValor->setText(mascara2(aberto));
    return focar(edtValor);
  }
  // Without bank control a transfer may go in with no account chosen.
  const bool semConta = CbConta->currentIndex() < 0;
  if (m_controleBancario && semConta) {
    ui::warning(QStringLiteral("É obrigatório a seleção de uma conta corrente."), atencao);
    return focar(edtValor);
  }
  const QString conta = semConta ? QString() : CbConta->currentText();
  // The account label is "number | code", so field 1 is the number and field 2 the code. checkedId
  // is -1 when nothing is checked, which max turns into index 0.
  m_pagamento.addPagamentoEmTransferencia(*v, ExtrairCampoSeparado(conta, QStringLiteral("|"), 1),
                                          QString::fromLatin1(kTPag[std::max(0, rgTipo->checkedId())]),
                                          ExtrairCampoSeparado(conta, QStringLiteral("|"), 2));
  accept();
}
