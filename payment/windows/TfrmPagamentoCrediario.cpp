/*
 * Collects the terms of a store credit sale and passes them to the payment, which receives either
 * one interval in days or a list of twelve day counts. The constructor builds both sets of boxes,
 * reads the customer's due-date kind and the store's settings, and lets montarModo choose which
 * set applies. Leaving the instalment count adjusts the day boxes for some stores. confirmar
 * checks the fields one at a time and stops at the first bad one, with the window still open.
 */
#include "payment/windows/TfrmPagamentoCrediario.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/helpers/RotinasTexto.h"
#include "domain/model/ChavesInstalacao.h"
#include "payment/model/Crediario.h"
#include "payment/model/Pagamento.h"
#include "payment/windows/Valores.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"

namespace {

void avisar(const QString& texto) { ui::warning(texto, ui::captions::atencao()); }

// Starting values of the twelve day boxes, in steps of 10.
const int kDiasIniciais[12] = {30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140};

// The store listed under this setting, by company key or by CNPJ, uses the twelve boxes.
const char* kRegraDozeCaixas = "CrediarioDozeDias";

}  // namespace

TfrmPagamentoCrediario::TfrmPagamentoCrediario(QWidget* owner, TPagamentoComposto& pagamento, int cliente)
    : DialogoPagamento(owner, QStringLiteral("Pagamento com Crediário"), QStringLiteral("frmPagamentoCrediario")),
      codigoCliente(cliente),
      m_pagamento(pagamento) {
  edtValor = caixaValor(QStringLiteral("edtValor"), QStringLiteral("Valor"));
  edtNumParcelas = caixaNumero(QStringLiteral("edtNumParcelas"), QStringLiteral("Parcelas"), 3);
  edtNumParcelas->setText(QStringLiteral("1"));
  cbxTipoCobranca = new QComboBox(this);
  cbxTipoCobranca->setObjectName(QStringLiteral("cbxTipoCobranca"));
  // Read once, before anything is added: the first addWidget makes rowCount grow, and the label
  // and its combo box must share a row.
  const int linha = grade->rowCount();
  grade->addWidget(new QLabel(QStringLiteral("Tipo de cobrança"), this), linha, 0);
  grade->addWidget(cbxTipoCobranca, linha, 1);
  edtVencimento = caixaNumero(QStringLiteral("edtVencimento"), QStringLiteral("Vencimento"), 2);
  // Relies on caixaNumero having just put its label in column 0 of the last row; adding a row in
  // between would pick up the wrong widget.
  lblVencimento = qobject_cast<QLabel*>(grade->itemAtPosition(grade->rowCount() - 1, 0)->widget());
  lblDias = new QLabel(QStringLiteral("Dias"), this);
  grade->addWidget(lblDias, grade->rowCount() - 1, 2);
  for (int i = 0; i < 12; ++i) {
    auto* caixa = new QLineEdit(QString::number(kDiasIniciais[i]), this);
    caixa->setObjectName(QStringLiteral("edtNumDias%1").arg(i + 1));
    caixa->setMaxLength(3);
    installKeyFilter(caixa, FiltrarTeclaNumero);
    // Hidden at first; montarModo shows them only in the twelve-box mode.
    caixa->hide();
    edtNumDias << caixa;
  }
  // The day boxes in three rows of four.
  const int base = grade->rowCount();
  // `base` is fixed before the loop because the grid grows inside it. Box index 5 goes to row base
  // + 1, column 1.
  for (int i = 0; i < 12; ++i) grade->addWidget(edtNumDias[i], base + i / 4, i % 4);
  montarBotoes();

  // The payment must already have its connection set, as the pointer is dereferenced unchecked.
  db::Connection& c = *m_pagamento.conexao;
  db::Query q(c, QStringLiteral("Select cdCobranca, dsDescricao From Tp_Cobranca") + c.dialect().noLock());
  q.exec();
  while (q.next())
    cbxTipoCobranca->addItem(q.text(QStringLiteral("cdCobranca")) + QStringLiteral(" | ") + q.text(QStringLiteral("dsDescricao")));
  q.finish();
  // Adding items selects the first one; clearing that makes the operator choose, since confirmar
  // refuses an empty selection.
  cbxTipoCobranca->setCurrentIndex(-1);

  int d1 = 0, d2 = 0;
  const QString tipo = getTipoVencimento(c, codigoCliente, d1, d2);
  const QString ramo = getRamoAtividade(c);
  const QString empresa = getFlagEmpresa(c), cnpj = getFlagCNPJ(c);
  const QStringList lista = TChavesInstalacao::instancia().cnpjs(QString::fromLatin1(kRegraDozeCaixas));
  const bool porCnpj = !cnpj.isEmpty() && lista.contains(cnpj);
  const bool porEmpresa = !empresa.isEmpty() && lista.contains(empresa);
  // Branch D, the CNPJ and the company key each turn on the twelve boxes, but a match by company
  // key alone does not make edtNumParcelasExit enable and disable them.
  m_porRamoOuCnpj = ramo == QLatin1String("D") || porCnpj;
  m_dozeCaixas = m_porRamoOuCnpj || porEmpresa;
  if (ramo == QLatin1String("H")) edtVencimento->setMaxLength(3);
  montarModo(tipo, d1);
  edtNumParcelas->installEventFilter(this);
  formatarAoSair(edtValor);
}

// In the twelve-box mode the single interval is hidden and the due-date kind is ignored. Otherwise
// kinds 1 and 3 take an interval, and any other kind disables the box, which makes confirmar pass
// 0 days.
void TfrmPagamentoCrediario::montarModo(const QString& tipo, int dia1) {
  if (m_dozeCaixas) {
    edtVencimento->hide();
    lblVencimento->hide();
    for (auto* caixa : edtNumDias) caixa->show();
    return;
  }
  // A kind that is not a number counts as 1.
  const int k = lerInteiro(tipo).value_or(1);
  const bool intervalo = k == 1 || k == 3;
  edtVencimento->setEnabled(intervalo);
  lblVencimento->setEnabled(intervalo);
  lblDias->setEnabled(intervalo);
  // A first day of 0 becomes 30; a first day of 15 is shown as 15.
  if (intervalo) edtVencimento->setText(QString::number(dia1 == 0 ? 30 : dia1));
}

// Compares as text, so 5 matches the line "5 | BOLETO". If no line matches, the selection stays as
// it was.
void TfrmPagamentoCrediario::selecionarTipoCobranca(int codigo) {
  for (int i = 0; i < cbxTipoCobranca->count(); ++i)
    if (ExtrairCampoSeparado(cbxTipoCobranca->itemText(i), QStringLiteral("|"), 1) == QString::number(codigo))
      return cbxTipoCobranca->setCurrentIndex(i);
}

bool TfrmPagamentoCrediario::eventFilter(QObject* o, QEvent* e) {
  if (o == edtNumParcelas && operadorSaiu(e)) edtNumParcelasExit();
  // The event still goes to the base class, so leaving the box behaves as usual.
  return DialogoPagamento::eventFilter(o, e);
}

void TfrmPagamentoCrediario::edtNumParcelasExit() {
  if (!m_porRamoOuCnpj) return;
  const int n = lerInteiro(edtNumParcelas->text()).value_or(1);
  if (n < 1 || n > 12) return;
  // A count of 3 enables indexes 1 and 2 and disables 3 to 11. Index 0 is left alone, as there is
  // at least one instalment.
  for (int i = 1; i < 12; ++i) edtNumDias[i]->setEnabled(i < n);
}

// On success it has appended twelve entries, whatever the count, with 0 for unused boxes left
// blank; the caller therefore passes an empty vector. With a count of 3, a blank third box fails
// and a blank fourth one does not.
bool TfrmPagamentoCrediario::conferirDias(std::vector<int>& dias) {
  for (int i = 0; i < 12; ++i) {
    const auto d = lerInteiro(edtNumDias[i]->text());
    // Boxes past the count are not used; every box that is must hold a number of days.
    const int n = lerInteiro(edtNumParcelas->text()).value_or(1);
    if (!d && i < n) {
      avisar(QStringLiteral("Número de dias da parcela %1 inválido!").arg(i + 1));
      // A disabled box cannot take the focus.
      edtNumDias[i]->setEnabled(true);
      focar(edtNumDias[i]);
      return false;
    }
    dias.push_back(d.value_or(0));
  }
  return true;
}

void TfrmPagamentoCrediario::confirmar() {
  if (cbxTipoCobranca->currentIndex() < 0) {
    avisar(QStringLiteral("Selecione um tipo de cobrança."));
    return cbxTipoCobranca->setFocus();
  }
  const auto v = lerValor(edtValor->text());
  if (!v) {
    avisar(QStringLiteral("Valor inválido!"));
    return focar(edtValor);
  }
  // Instalment credit already in the payment is about to be entered again, so it is added back:
  // 20,00 left plus 50,00 already there allows 70,00.
  if (*v > m_pagamento.restante() + m_pagamento.crediario.valor) {
    avisar(QStringLiteral("O valor é maior que o que resta a pagar!"));
    edtValor->setText(m_pagamento.restante().toString(2));
    return focar(edtValor);
  }
  const auto n = lerInteiro(edtNumParcelas->text());
  if (!n || *n <= 0 || *n > kMaxParcelas) {
    avisar(!n ? QStringLiteral("Número de parcelas inválido!")
              : *n <= 0 ? QStringLiteral("O número de parcelas deve ser maior que zero!")
                        : QStringLiteral("O número de parcelas deve ser no máximo %1!").arg(kMaxParcelas));
    return focar(edtNumParcelas);
  }
  // False in the twelve-box mode, where the box is hidden, and for kinds that disabled it; its
  // content is then neither checked nor used.
  const bool comDias = edtVencimento->isEnabled() && edtVencimento->isVisible();
  const auto dias = lerInteiro(edtVencimento->text());
  if (comDias && (!dias || *dias <= 0)) {
    avisar(!dias ? QStringLiteral("Número de dias para o vencimento, inválido!")
                 : QStringLiteral("O número de dias para o vencimento deve ser maior que zero!"));
    return focar(edtVencimento);
  }
  const QString linha = cbxTipoCobranca->currentText();
  // ExtrairCampoSeparado counts fields from 1: the code is field 1 and the description field 2.
  const int codigo = lerInteiro(ExtrairCampoSeparado(linha, QStringLiteral("|"), 1)).value_or(-1);
  const QString descricao = ExtrairCampoSeparado(linha, QStringLiteral("|"), 2);
  try {
    if (m_dozeCaixas) {
      std::vector<int> doze;
      if (!conferirDias(doze)) return;
      m_pagamento.addPagamentoEmCrediario(codigoCliente, *v, *n, doze, codigo, descricao);
    } else {
      m_pagamento.addPagamentoEmCrediario(codigoCliente, *v, *n, comDias ? *dias : 0, codigo, descricao);
    }
  } catch (const std::exception& e) {
    // An unknown due-date kind or a failed look-up: told, nothing generated, the window open.
    avisar(QString::fromUtf8(e.what()));
    return focar(edtValor);
  }
  accept();
}
