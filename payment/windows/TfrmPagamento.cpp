/*
 * Runs the payment window of a sale: it opens a composite payment, lets each button change it
 * through a modal window, and then redraws the labels and grids from it. The payment reached
 * through pagamentoAtual() is the state the handlers share, and atualizarTotais closes most
 * changes by recomputing the totals and the confirm button. The instalment grid is the exception
 * to this flow: its edits live only in the cells until confirmation checks them and copies them
 * back. Discounts also go to the sale as a percentage. A card with an identifier has to be
 * cancelled with its module before it leaves the grid, and blocks cancelling the window until
 * then.
 */
#include "payment/windows/TfrmPagamento.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include "payment/model/Calendario.h"
#include "payment/model/PagamentoAtual.h"
#include "payment/tef/CadastroCartoes.h"
#include "payment/tef/FuncoesAdmTefBanese.h"
#include "payment/tef/TPagamentoEmCartaoTEF.h"
#include "payment/windows/ContextoPagamento.h"
#include "payment/windows/TfrmDescontoEmValor.h"
#include "payment/windows/TfrmDescontoPercentual.h"
#include "payment/windows/EsperaNaJanela.h"
#include "payment/windows/TFrmAlteraVencCartao.h"
#include "payment/windows/TfrmComprovanteCartao.h"
#include "payment/windows/TfrmPagamentoCartao.h"
#include "payment/windows/TfrmCheque.h"
#include "payment/windows/TfrmPagamentoCheque.h"
#include "payment/windows/TfrmPagamentoCrediario.h"
#include "payment/windows/TfrmPagamentoCredito.h"
#include "payment/windows/TfrmPagamentoDinheiro.h"
#include "payment/windows/TfrmPagamentoTransferencia.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "payment/windows/Valores.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/MessageService.h"

namespace {

const QString kAtencao = QStringLiteral("Atenção");

// The grid takes ownership of the new item and deletes the one that was in the cell. Only the
// editable flag is cleared, so a read-only cell can still be selected and double-clicked.
void celula(QTableWidget* g, int linha, int coluna, const QString& texto, bool editavel = false) {
  auto* item = new QTableWidgetItem(texto);
  if (!editavel) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  g->setItem(linha, coluna, item);
}

// A cell that was never filled has no item, so item() gives null. It reads as empty text here, and
// the handlers take an empty first column as the sign of a blank row.
QString textoCelula(const QTableWidget* g, int linha, int coluna) {
  const QTableWidgetItem* item = g->item(linha, coluna);
  return item ? item->text() : QString();
}

}  // namespace

TfrmPagamento::TfrmPagamento(QWidget* owner, db::Connection& conexao, ContextoPagamento& contexto,
                             Currency valorVenda, Currency descontoNF, bool tipoNF)
    : QDialog(owner), m_valorVenda(valorVenda), m_conexao(conexao), m_contexto(contexto) {
  // The screen has to be built first: abrir writes to labels and grids that are null until then.
  montarTela();
  abrir(valorVenda, descontoNF, tipoNF);
}

// Defined here and not in the header, because the unique_ptr to TfrmCheque needs the complete type
// to destroy it and the header only declares that class.
TfrmPagamento::~TfrmPagamento() = default;

// Dereferences without a check, so it may be used only while a payment exists: from abrir until
// btnCancelarClick releases it. Code that can run outside that span asks pagamentoAtual() and
// tests for null.
TPagamentoComposto& TfrmPagamento::pagamento() { return *pagamentoAtual(); }

// The columns are read back later: column 4 decides whether a cancellation goes through the module
// and column 0 which module it is, so their order is part of the contract with sgCartaoDblClick
// and cancelarCartaoComModulo.
void TfrmPagamento::mostrarCartaoNaGrade(int linha, const TCartao& c) {
  sgCartao->setRowCount(linha + 2);
  celula(sgCartao, linha, 0, c.nomeCartaoSistema);
  celula(sgCartao, linha, 1, c.DescricaoTipoTransacao);
  celula(sgCartao, linha, 2, QString::number(c.parcelas.size()));
  celula(sgCartao, linha, 3, mascara2(c.valor));
  celula(sgCartao, linha, 4, c.identificacao);
}

void TfrmPagamento::abrir(Currency valorVenda, Currency descontoNF, bool tipoNF) {
  VendaDoPagamento& venda = *m_contexto.venda;
  const Currency fidelizado = venda.valorProdutoFidelizado();
  TPagamentoComposto* existente = pagamentoAtual();
  // An unconfirmed payment survives a reopening only while a card is authorised in it.
  const bool manter = existente && existente->cartao.valor != Currency();
  // A new payment starts with empty grids; a kept one needs its card rows drawn again, in list
  // order, because a row's index is also the card's index in the list.
  TPagamentoComposto& p = manter ? *existente : novoPagamentoAtual(&m_conexao);
  if (manter) {
    int linha = 0;
    for (const TCartao& c : p.cartao.cartoes) mostrarCartaoNaGrade(linha++, c);
  }
  isNFC = tipoNF;
  if (fidelizado > Currency()) p.addPagamentoEmCredito(fidelizado);
  // valorVenda arrives with the discount already taken off. It is added back so that p.valor is
  // the gross value and the discount is held apart from it.
  const Currency d = descontoNF;
  if (tipoNF) {
    const Currency convenio = venda.valorDescontoConvenioICMS();
    // The ICMS agreement discount leaves both the value and the discount, so it cancels out of the
    // total. With a sale of 95, a discount of 5 and an agreement of 2, p.valor is 98, the subtotal
    // shows 100, the discount is 3 and the total stays 95.
    p.valor = valorVenda + d - convenio;
    lblSubtotal->setText(mascara2(p.valor + convenio));
    p.valorDesconto = d - convenio;
  } else {
    // Withheld ISSQN is taken from the value alone, so it does lower what is to be paid: 95 + 5 -
    // 4 gives 96, and less the discount of 5 the total is 91.
    p.valor = valorVenda + d - venda.valorIssqnRetido();
    lblSubtotal->setText(mascara2(p.valor));
    p.valorDesconto = d;
  }
  atualizarTotais();
}

void TfrmPagamento::mostrarModal(QDialog& janela) {
  ui::runModal(janela);
  // Back to this window, also where the window system does not give the focus back by itself.
  activateWindow();
}

// Called after the parts, the value or the discount change. It only reads the payment and writes
// the labels, some of which are read again later: the change by btnTrocoClick, the total by
// finalizacaoRapida and the percentage by btnCancelarClick.
void TfrmPagamento::atualizarTotais() {
  TPagamentoComposto& p = pagamento();
  // While the sale is not yet covered the change may come out negative; it is shown as zero and
  // must not reduce the amount received below.
  const Currency troco = std::max(p.getTrocoEmDinheiro(), Currency());
  lblDinheiro->setText(mascara2(p.dinheiro.valor));
  lblCartao->setText(mascara2(p.cartao.valor));
  lblCrediario->setText(mascara2(p.crediario.valor));
  lblCheque->setText(mascara2(p.cheque.valor));
  lblCredito->setText(mascara2(p.credito.valor));
  lblTransf->setText(mascara2(p.transferencia.valor));
  // The parts hold what settles the sale, so the change is added to show what was handed over:
  // parts of 30 and a change of 20 show 50.
  lblRecebido->setText(mascara2(p.montante() + troco));
  lblTrocoDinheiro->setText(mascara2(troco));
  lblDesctoValor->setText(mascara2(p.valorDesconto));
  lblTotal->setText(mascara2(p.valor - p.valorDesconto));
  const Currency base = p.valor;
  // A payment of value zero shows zero percent without asking for the percentage, which would have
  // nothing to be measured against.
  lblDesctoPorcentagem->setText(base.isZero() ? mascara4(Currency()) : mascara4(p.getDescontoPorcentagem(Currency())));
  tratarBotoes();
}

// The comparison is exact, with no tolerance in either direction. For a value of 100 and a
// discount of 5, parts of 95.00 enable the button, while 94.99 and 95.01 both disable it. With no
// payment it is disabled too.
void TfrmPagamento::tratarBotoes() {
  const TPagamentoComposto* p = pagamentoAtual();
  btnConfirmar->setEnabled(p && p->valor - p->valorDesconto == p->montante());
}

// Brings the grids back in place of the change breakdown. exibirTroco tells what the next F12 will
// do, not what is on screen: true means the breakdown is hidden. The payment handlers call this
// early so that the tab they select is visible.
void TfrmPagamento::ocultarTroco() {
  pilha->setCurrentWidget(pg);
  exibirTroco = true;
  btnTroco->setText(QStringLiteral("F12 Exibir Troco"));
}

void TfrmPagamento::btnDinheiroClick() {
  ocultarTroco();
  TPagamentoComposto& p = pagamento();
  TfrmPagamentoDinheiro janela(this, p);
  // A cash part already entered is offered again for correction, with the amount received;
  // otherwise the window proposes what is left to pay.
  if (p.dinheiro.valor != Currency()) {
    janela.edtValor->setText(mascara2(p.dinheiro.valor));
    janela.edtRecebido->setText(mascara2(p.dinheiro.recebido));
  } else {
    janela.edtValor->setText(mascara2(p.restante()));
  }
  mostrarModal(janela);
  atualizarTotais();
  // Focus moves to the confirm button only when cash completed the payment, so the operator can
  // finish from the keyboard.
  if (btnConfirmar->isEnabled()) btnConfirmar->setFocus();
}

void TfrmPagamento::btnCrediarioClick() {
  ocultarTroco();
  VendaDoPagamento& venda = *m_contexto.venda;
  if (!venda.permitirAlterarPagamentoPrevenda(3)) {
    ui::error(QStringLiteral("Esta pré-venda não foi feita com a forma de pagamento a prazo."), kAtencao);
    return;
  }
  TPagamentoComposto& p = pagamento();
  // The restriction is checked on what is not paid at sight: for a note of 500 with 200 paid at
  // sight, the sale is asked about 300. The same test guards cheques.
  if (!venda.usuarioSemRestricoesFinanceiras(valorTotalNota() - p.valorPagoAvista())) return;
  try {
    TfrmPagamentoCrediario janela(this, p, venda.codigoDestinatario());
    if (p.crediario.valor != Currency()) {
      janela.edtValor->setText(mascara2(p.crediario.valor));
      janela.edtNumParcelas->setText(QString::number(p.crediario.numeroParcelas));
      janela.selecionarTipoCobranca(p.crediario.codigoTipoCobranca);
    } else {
      janela.edtValor->setText(mascara2(p.restante()));
    }
    mostrarModal(janela);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), kAtencao);
  }
  // Runs after a failure or a cancelled window as well, so the label and the grid show whatever
  // the payment now holds. Rebuilding the grid discards edits typed in its cells, as those reach
  // the payment only on confirmation.
  lblTipoCobranca->setText(p.crediario.descricaoTipoCobranca);
  montarGradeCrediario();
  pg->setCurrentWidget(tabCrediario);
  atualizarTotais();
}

void TfrmPagamento::montarGradeCrediario() {
  LimparStringGrid(sgCrediario);
  const TPagamentoComposto& p = pagamento();
  int linha = 0;
  for (const TParcelaPgto& parcela : p.crediario.parcelas) {
    // Keeps one blank row under the last instalment: the first one, at index 0, makes two rows.
    sgCrediario->setRowCount(linha + 2);
    // The number is read-only and also marks the row as filled. Value, date and note are editable
    // and are read back by column in conferirParcelas and btnConfirmarClick.
    celula(sgCrediario, linha, 0, QString::number(linha + 1));
    celula(sgCrediario, linha, 1, mascara2(parcela.valor), true);
    // The same date format is used to parse the cell on confirmation; changing it in one place
    // alone would make every date invalid.
    celula(sgCrediario, linha, 2, parcela.dataVencimento.toString(QStringLiteral("dd/MM/yyyy")), true);
    celula(sgCrediario, linha, 3, parcela.observacao, true);
    ++linha;
  }
}

void TfrmPagamento::sgCrediarioSelectCell(int linha, int coluna) {
  // Value, due date and note of an instalment row can be edited; its number and empty rows not.
  const bool editavel = coluna != 0 && !textoCelula(sgCrediario, linha, 0).trimmed().isEmpty();
  // Triggers belong to the whole grid and not to a cell, so they are set again at each selection.
  // Item flags would not be enough: a blank cell has no item, and Qt lets such a cell be edited by
  // default.
  sgCrediario->setEditTriggers(editavel ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                              QAbstractItemView::AnyKeyPressed
                                        : QAbstractItemView::NoEditTriggers);
}

// Shared entry check of both discount windows. False means the operator has already been told why,
// so the callers just return.
bool TfrmPagamento::admitirDesconto(bool percentual) {
  VendaDoPagamento& venda = *m_contexto.venda;
  const QString recusa = venda.recusaDesconto(percentual);
  if (!recusa.isEmpty()) {
    ui::information(recusa, kAtencao);
    return false;
  }
  ocultarTroco();
  if (!isNFC) {
    ui::information(QStringLiteral("No caso de NF-e, o desconto é aplicado no próprio formulário da NF-e."), kAtencao);
    return false;
  }
  if (venda.valorProdutosPodemTerDesconto().isZero()) {
    ui::information(QStringLiteral("Nessa venda não existem pordutos com permissão para aplicar desconto."),
                    ui::captions::aviso());
    return false;
  }
  return true;
}

void TfrmPagamento::miDescontoRClick() {
  if (!admitirDesconto(false)) return;
  VendaDoPagamento& venda = *m_contexto.venda;
  TPagamentoComposto& p = pagamento();
  const VendaDoPagamento::Totais antes = venda.totais();
  // A discount already in the note is cleared in the sale and in the payment, so the new one
  // starts from zero. In the other branch vDesconto is zero or negative; the percentage is reset
  // and that amount is handed to the payment.
  if (antes.vDesconto > Currency()) {
    venda.zerarDescontoDaNota();
    p.valorDesconto = Currency();
  } else {
    venda.aplicarDescontoPercentual(Currency());
    p.valorDesconto = antes.vDesconto;
  }
  // Read again because the calls above change the sale's discount; the window and the percentage
  // below must work on the totals after that reset.
  const VendaDoPagamento::Totais t = venda.totais();
  p.valor = t.vTotalNF;
  try {
    TfrmDescontoEmValor janela(this, p.valor, p.valorDesconto, t.vTotalProdutos, p, m_contexto);
    mostrarModal(janela);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), kAtencao);
  }
  const Currency fidelizado = venda.valorProdutoFidelizado();
  if (fidelizado > Currency()) p.addPagamentoEmCredito(fidelizado);
  lblSubtotal->setText(mascara2(p.valor));
  atualizarTotais();
  const Currency n = venda.valorProdutosNaoPodemTerDesconto();
  // The last condition also protects the division below: when no item can take a discount, the
  // divisor would be zero.
  if (n > Currency() && !p.valorDesconto.isZero() && t.vTotalProdutos != n) {
    // Some items take no discount: the others are priced so that the total is the net typed. An
    // increase is spread the same way (negative), or the excluded items would skew the total.
    const Currency x = p.valor - p.valorDesconto - n;
    // With products of 100, of which 20 take no discount, and a discount of 8, x is 100 - 8 - 20 =
    // 72. The percentage is 100 - 72 * 100 / 80 = 10, and 10% of the 80 that may be discounted is
    // the 8 typed.
    venda.aplicarDescontoPercentual(Currency::fromInt(100) - x * Currency::fromInt(100) / (t.vTotalProdutos - n));
    return;
  }
  // Accessories are set apart only in a counter sale. When they make up the whole value nothing
  // remains to be discounted, so zero is passed without computing a percentage.
  const Currency a = t.balcao ? t.acessorios : Currency();
  venda.aplicarDescontoPercentual(p.valor == a ? Currency() : p.getDescontoPorcentagem(a));
}

void TfrmPagamento::btnDescontoClick() {
  if (!admitirDesconto(true)) return;
  VendaDoPagamento& venda = *m_contexto.venda;
  const Currency elegivel = venda.valorProdutosPodemTerDesconto();
  TPagamentoComposto& p = pagamento();
  // Kept for two uses: to restore the discount if the window fails, and to tell at the end whether
  // it changed.
  const Currency antes = p.valorDesconto;
  try {
    // The window receives p.valorDesconto by reference and writes to it directly, which is why a
    // failure has to put the old value back.
    TfrmDescontoPercentual janela(this, elegivel, p.valorDesconto, p, m_contexto);
    mostrarModal(janela);
  } catch (const std::exception& e) {
    p.valorDesconto = antes;
    ui::error(QString::fromUtf8(e.what()), kAtencao);
  }
  // A confirmed discount drops the parts other than cards, so the credit that pays for the loyalty
  // items is entered again.
  const Currency fidelizado = venda.valorProdutoFidelizado();
  if (fidelizado > Currency()) p.addPagamentoEmCredito(fidelizado);
  const Currency n = venda.valorProdutosNaoPodemTerDesconto();
  atualizarTotais();
  // Must follow atualizarTotais, which writes the percentage computed without excluding anything.
  // This one takes into account the items that accept no discount, and the label and the sale must
  // receive the same figure, since btnCancelarClick later reads it from the label.
  const Currency percentual = p.getDescontoPorcentagem(n);
  lblDesctoPorcentagem->setText(mascara4(percentual));
  venda.aplicarDescontoPercentual(percentual);
  // A changed discount means those parts were dropped, so their rows go as well. The card grid is
  // left alone because the cards stay in the payment.
  if (p.valorDesconto != antes) {
    LimparStringGrid(sgCrediario);
    LimparStringGrid(sgCheque);
    LimparStringGrid(sgTransferencia);
  }
}

void TfrmPagamento::btnChequeClick() {
  ocultarTroco();
  VendaDoPagamento& venda = *m_contexto.venda;
  if (!venda.permitirAlterarPagamentoPrevenda(4)) {
    ui::error(QStringLiteral("Essa pré-venda não foi feita com a forma de pagamento a prazo."), kAtencao);
    return;
  }
  TPagamentoComposto& p = pagamento();
  if (!venda.usuarioSemRestricoesFinanceiras(valorTotalNota() - p.valorPagoAvista())) return;
  // The sale decides how cheques are entered: one by one in their register, or as a single amount
  // that can be reopened and corrected.
  if (venda.cadastrarCheques()) {
    cadastrarCheques();
  } else {
    TfrmPagamentoCheque janela(this, p);
    janela.edtValor->setText(mascara2(p.cheque.valor > Currency() ? p.cheque.valor : p.restante()));
    mostrarModal(janela);
  }
  atualizarTotais();
}

void TfrmPagamento::cadastrarCheques() {
  TPagamentoComposto& p = pagamento();
  // The cheque window is created once and then reused, so on later visits its fields must be
  // refreshed by hand with the current amounts.
  if (!m_cheques) {
    m_cheques = std::make_unique<TfrmCheque>(this, m_conexao, p.restante(), m_contexto.venda->dataServidorTexto());
  } else {
    m_cheques->edtValor->setText(mascara2(p.restante()));
    // What is left to pay in cheques counts the cheques already given.
    m_cheques->EdtSolicitado->setText(mascara2(p.restante() + p.cheque.valor));
  }
  mostrarModal(*m_cheques);
  montarGradeCheques();
  pg->setCurrentWidget(tabCheque);
}

void TfrmPagamento::montarGradeCheques() {
  LimparStringGrid(sgCheque);
  const QList<TCheque>& cheques = pagamento().cheque.cheques;
  // One row more than the cheques, so that an empty list still leaves a blank row.
  sgCheque->setRowCount(int(cheques.size()) + 1);
  for (int i = 0; i < cheques.size(); ++i) {
    const TCheque& c = cheques[i];
    celula(sgCheque, i, 0, QString::number(i + 1));
    celula(sgCheque, i, 1, c.numeroBanco);
    celula(sgCheque, i, 2, c.numeroCheque);
    celula(sgCheque, i, 3, c.data.toString(QStringLiteral("dd/MM/yyyy")));
    celula(sgCheque, i, 4, mascara2(c.valor));
  }
}

void TfrmPagamento::btnDepositoClick() {
  ocultarTroco();
  DireitosDoPagamento& direitos = *m_contexto.direitos;
  if (!direitos.usuarioTemPermissao(QStringLiteral("852"))) {
    int supervisor = 0;
    if (direitos.verificarPermissao(QStringLiteral("852"),
                                    QStringLiteral("Liberação para pagamento via transferência bancária"), supervisor)) {
      pagarEmTransferencia();
      tratarBotoes();
    }
    return;
  }
  if (!m_contexto.venda->permitirAlterarPagamentoPrevenda(14)) {
    ui::error(QStringLiteral("Essa pré-venda não foi feita com a forma de pagamento a depósito bancário."), kAtencao);
    return;
  }
  pagarEmTransferencia();
  tratarBotoes();
}

void TfrmPagamento::pagarEmTransferencia() {
  TPagamentoComposto& p = pagamento();
  db::Query q(m_conexao, QStringLiteral("SELECT ControleBancario FROM configuracao"));
  q.exec();
  // With no row in the configuration, the bank control counts as off.
  const bool controle = q.next() && q.integer(QStringLiteral("ControleBancario")) != 0;
  // The query is ended before the modal window opens, as that window can stay open for as long as
  // the operator wants.
  q.finish();
  TfrmPagamentoTransferencia janela(this, p, controle);
  // Proposes what is left even when there are transfers already: the payment keeps a list of them,
  // so a new one does not replace the others.
  janela.edtValor->setText(mascara2(p.restante()));
  mostrarModal(janela);
  montarGradeTransferencias();
  pg->setCurrentWidget(TabTransferencia);
  atualizarTotais();
}

void TfrmPagamento::montarGradeTransferencias() {
  LimparStringGrid(sgTransferencia);
  int linha = 0;
  for (const TTransferencia& t : pagamento().transferencia.listaTransferencias) {
    sgTransferencia->setRowCount(linha + 2);
    // Holds the transfer's own index and not the row number. The double click uses it as the key
    // for removal, so it stays right after other transfers are gone.
    celula(sgTransferencia, linha, 0, QString::number(t._index));
    celula(sgTransferencia, linha, 1, mascara2(t.valor));
    celula(sgTransferencia, linha, 2, t._conta);
    ++linha;
  }
}

void TfrmPagamento::sgTransferenciaDblClick(int linha) {
  const QString id = textoCelula(sgTransferencia, linha, 0);
  if (id.trimmed().isEmpty()) return;
  // No is the default button, and any answer other than Yes leaves the transfer as it is.
  if (ui::ask(QStringLiteral("Deseja realmente cancelar a transferência / PIX: \nValor R$ ") +
                  mascara2(valorOuZero(textoCelula(sgTransferencia, linha, 1))),
              ui::captions::confirmacao(), ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No},
              ui::Button::No) != ui::Button::Yes)
    return;
  pagamento().transferencia.removerTransferencia(id.toInt());
  // The rows are drawn again from the list instead of removing one, so the grid cannot drift from
  // the payment.
  montarGradeTransferencias();
  atualizarTotais();
}

void TfrmPagamento::voltarPrecos(double acrescimo) { m_contexto.venda->voltarPrecos(acrescimo); }

void TfrmPagamento::btnTrocoClick() {
  if (valorOuZero(lblTrocoDinheiro->text()).isZero())
    return ui::information(QStringLiteral("Troco igual a zero."), kAtencao);
  // The breakdown is on screen already, so this press hides it again.
  if (!exibirTroco) return ocultarTroco();
  exibirTroco = false;
  btnTroco->setText(QStringLiteral("F12 Ocultar Troco"));
  pilha->setCurrentWidget(mmTroco);
  // The amount comes from the label, so the breakdown matches the change the operator sees.
  const auto troco = lerValor(lblTrocoDinheiro->text());
  if (!troco) return ui::error(QStringLiteral("Valor invalido"), kAtencao);
  FxTroco1.setValor(*troco);
  mmTroco->setPlainText(FxTroco1.linhas().join(QLatin1Char('\n')));
}

// Takes the operator to the cell that was refused. The tab comes first so that the cell and its
// editor are on screen, and the edit triggers are set for that cell before it is opened.
void TfrmPagamento::selecionarCelula(int linha, int coluna) {
  pg->setCurrentWidget(tabCrediario);
  sgCrediario->setCurrentCell(linha, coluna);
  sgCrediarioSelectCell(linha, coluna);
  sgCrediario->setFocus();
  sgCrediario->editItem(sgCrediario->item(linha, coluna));
}

// Checks the text of the grid and not the stored instalments, since the operator may have edited
// it. All dates are checked first, then the values, then the sum. A false return has already shown
// a message. With no instalments nothing is read, and zero matches a store credit part of zero.
bool TfrmPagamento::conferirParcelas() {
  const TPagamentoComposto& p = pagamento();
  // btnConfirmarClick copies rows up to the same limit; both must change together, or unchecked
  // rows would reach the payment.
  const int n = int(std::min<qsizetype>(p.crediario.parcelas.size(), kMaxParcelas));
  Currency soma;
  for (int i = 0; i < n; ++i) {
    const QString numero = textoCelula(sgCrediario, i, 0), vencimento = textoCelula(sgCrediario, i, 2);
    const QDate data = QDate::fromString(vencimento.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid()) {
      ui::warning(QStringLiteral("A data da parcela ") + numero + QStringLiteral(" é inválida: ") + vencimento, kAtencao);
      selecionarCelula(i, 2);
      return false;
    }
    // A due date that is not a working day is accepted if the operator agrees; only an invalid
    // date is refused outright.
    if (!calendario::EhDiaUtil(data) &&
        ui::ask(QStringLiteral("O vencimento da parcela ") + numero + QStringLiteral(", ") + vencimento +
                    QStringLiteral(", não é um dia útil. Deseja continuar?"),
                ui::captions::confirmacao(), ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No},
                ui::Button::No) != ui::Button::Yes) {
      selecionarCelula(i, 2);
      return false;
    }
  }
  for (int i = 0; i < n; ++i) {
    const QString texto = textoCelula(sgCrediario, i, 1);
    const auto v = lerValor(texto);
    // Text that cannot be read, zero and negative values are all refused, so a negative instalment
    // cannot balance another one.
    if (!v || *v <= Currency()) {
      ui::warning(QStringLiteral("O valor da parcela ") + textoCelula(sgCrediario, i, 0) + QStringLiteral(" é inválido: ") + texto,
                  kAtencao);
      selecionarCelula(i, 1);
      return false;
    }
    soma += *v;
  }
  // Edits may move value between instalments but not change their total. A part of 100 in three
  // rows of 33.33 adds up to 99.99 and is refused until one of them becomes 33.34.
  if (soma != p.crediario.valor) {
    ui::warning(QStringLiteral("A soma dos valores das parcelas está diferente do valor no Crediário. Soma: ") +
                    soma.toString(2), kAtencao);
    return false;
  }
  return true;
}

void TfrmPagamento::btnConfirmarClick() {
  tratarBotoes();
  // Never confirmed with parts that differ from the total, whatever the button showed.
  if (!btnConfirmar->isEnabled() || !conferirParcelas()) return;
  TPagamentoComposto& p = pagamento();
  p.imprimirRecibo = chkRecibo->isChecked();
  // Only here do the edits of the grid reach the payment. The dates and values were accepted by
  // conferirParcelas just before, so they parse again now.
  for (int i = 0; i < std::min<int>(int(p.crediario.parcelas.size()), kMaxParcelas); ++i) {
    TParcelaPgto& parcela = p.crediario.parcelas[i];
    parcela.dataVencimento = QDate::fromString(textoCelula(sgCrediario, i, 2).trimmed(), QStringLiteral("dd/MM/yyyy"));
    parcela.valor = valorOuZero(textoCelula(sgCrediario, i, 1));
    parcela.observacao = textoCelula(sgCrediario, i, 3);
  }
  p.confirmado = true;
  // Tells closeEvent and reject that the exit is intended, so it has to be set before the dialog
  // closes.
  m_saindo = true;
  accept();
}

void TfrmPagamento::confirmarPorTecla() {
  if (btnConfirmar->isEnabled()) btnConfirmarClick();
}

void TfrmPagamento::btnCancelarClick() {
  TPagamentoComposto* p = pagamentoAtual();
  // A value authorised in a card cannot simply be dropped with the window: the card must be
  // cancelled first, from its row in the grid.
  if (p && p->cartao.valor > Currency()) {
    ui::warning(QStringLiteral("Opção não permitida por que existe uma valor autorizado em cartão. Cancele o "
                               "recebimento do cartão para sair."), kAtencao);
    return;
  }
  // From here on the payment is gone: neither p nor pagamento() may be used, which is why the
  // percentage is read from the label.
  liberarPagamentoAtual();
  const Currency percentual = valorOuZero(lblDesctoPorcentagem->text());
  // A negative percentage is an increase. With -5 in the label, the prices are taken back from an
  // increase of 5 and the sale is left with a percentage of zero.
  if (percentual.isNegative()) {
    voltarPrecos(-percentual.toDouble());
    m_contexto.venda->aplicarDescontoPercentual(Currency());
  }
  m_saindo = true;
  QDialog::reject();
}

void TfrmPagamento::finalizacaoRapida() {
  TPagamentoComposto& p = pagamento();
  // Cash is to cover the whole total here, so any part already entered rules this shortcut out,
  // including the credit that abrir adds for loyalty items.
  if (!p.montante().isZero())
    return ui::information(QStringLiteral("Esta operação não é permitida quando já existe pelo menos uma forma de "
                                          "pagamento selecionada pelo usuário."), kAtencao);
  const Currency total = valorOuZero(lblTotal->text());
  // Value and amount received are equal, so there is no change to give.
  p.addPagamentoEmDinheiro(total, total);
  atualizarTotais();
  // Goes through the ordinary confirmation, with all its checks.
  btnConfirmarClick();
}

void TfrmPagamento::closeEvent(QCloseEvent* e) {
  const TPagamentoComposto* p = pagamentoAtual();
  if (!m_saindo && p && !p->confirmado && p->cartao.valor > Currency()) {
    ui::warning(QStringLiteral("Cancele o pagamento em cartão."), kAtencao);
    return e->ignore();
  }
  // QDialog::closeEvent calls reject(), which does nothing here until m_saindo is set; closing
  // from the title bar therefore does not leave the window by itself either.
  QDialog::closeEvent(e);
}

void TfrmPagamento::reject() {
  // Esc does not leave: the window closes through its confirmation or its cancellation.
  if (m_saindo) QDialog::reject();
}


void TfrmPagamento::btnCartaoClick() {
  ocultarTroco();
  if (!m_contexto.venda->permitirAlterarPagamentoPrevenda(2))
    return ui::error(QStringLiteral("Esta pré-venda não foi feita com a forma de pagamento cartão."), kAtencao);
  TPagamentoComposto& p = pagamento();
  // The count tells afterwards whether the window added a card or was left without one; both the
  // new row and the automatic confirmation depend on it.
  const qsizetype antes = p.cartao.cartoes.size();
  {
    // The block ends the card window's life before the grid is updated and this window possibly
    // closes.
    TfrmPagamentoCartao janela(this, m_conexao, p, estacaoCartao());
    janela.edtValor->setText(mascara2(p.restante()));
    mostrarModal(janela);
  }
  if (p.cartao.cartoes.size() > antes) {
    mostrarCartaoNaGrade(int(p.cartao.cartoes.size()) - 1, p.cartao.cartoes.last());
  }
  pg->setCurrentWidget(tabCartao);
  atualizarTotais();
  const bool soCartoes = p.dinheiro.valor.isZero() && p.crediario.valor.isZero() && p.credito.valor.isZero() &&
                         p.cheque.valor.isZero();
  // Cards (and transfers) covering the sale exactly confirm it at once.
  if (soCartoes && p.cartao.cartoes.size() > antes && p.montante() == p.valor - p.valorDesconto) {
    // This does not stop the confirmation: btnConfirmarClick first calls tratarBotoes, which
    // enables the button again when the parts match the total.
    btnConfirmar->setEnabled(false);
    btnConfirmarClick();
  }
}

// With no card station in the context a substitute is returned, so the callers need no null check.
EstacaoCartao& TfrmPagamento::estacaoCartao() { return m_contexto.cartao ? *m_contexto.cartao : estacaoSemCartao(); }

// Rows and cards share their index, so the card must leave the payment's list together with its
// row; otherwise the rows below would point to the wrong cards.
void TfrmPagamento::excluirCartaoDaGrid(int linha) {
  sgCartao->removeRow(linha);
  if (sgCartao->rowCount() < 1) sgCartao->setRowCount(1);
}

void TfrmPagamento::consultarParcelasCartao() {
  TPagamentoComposto& p = pagamento();
  const int linha = sgCartao->currentRow();
  // Does nothing unless the card tab is in front and the selected row is a real card, as the grid
  // also has a blank row.
  if (pg->currentWidget() != tabCartao || p.cartao.valor <= Currency() || linha < 0 ||
      linha >= p.cartao.cartoes.size() || textoCelula(sgCartao, linha, 0).trimmed().isEmpty())
    return;
  TFrmAlteraVencCartao janela(this, p.cartao, linha, estacaoCartao().vencimentosCartaoSomenteLeitura());
  mostrarModal(janela);
}

void TfrmPagamento::sgCartaoDblClick(int linha) {
  TPagamentoComposto& p = pagamento();
  const QString nome = textoCelula(sgCartao, linha, 0);
  if (linha < 0 || nome.trimmed().isEmpty() || linha >= p.cartao.cartoes.size()) return;
  const QString id = textoCelula(sgCartao, linha, 4);
  if (ui::ask(QStringLiteral("Deseja realmente cancelar o cartão: \n") + nome + QLatin1Char(' ') + id +
                  QStringLiteral("\nR$ ") + mascara2(valorOuZero(textoCelula(sgCartao, linha, 3))),
              ui::captions::confirmacao(), ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No},
              ui::Button::No) != ui::Button::Yes)
    return;
  // A card without an identifier has nothing to be cancelled with a module, so it is just taken
  // out of the payment and the grid.
  if (id.isEmpty()) {
    p.cartao.cancelarCartao(linha);
    excluirCartaoDaGrid(linha);
    return atualizarTotais();
  }
  cancelarCartaoComModulo(linha, id);
}

bool TfrmPagamento::cancelarCartaoComModulo(int linha, const QString& id) {
  TPagamentoComposto& p = pagamento();
  // The index must be valid here; both callers compare it with the size of the card list first.
  TfrmComprovanteCartao viewer(this, p.cartao.cartoes.at(linha).nomeArquivoRetorno);
  viewer.show();
  // Draws the receipt at once, without waiting for the event loop, because the cancellation that
  // follows may keep it busy.
  viewer.repaint();
  EsperaNaJanela espera(nullptr);
  const bool banese = textoCelula(sgCartao, linha, 0) == QLatin1String("BANESECARD");
  const bool ok = banese ? cancelarCartaoBanese(linha, id, espera) : cancelarCartaoTEF(id, espera);
  // When the cancellation fails, the row and the totals stay as they were and the card still
  // counts in the payment.
  if (ok) {
    excluirCartaoDaGrid(linha);
    atualizarTotais();
  }
  return ok;
}

bool TfrmPagamento::cancelarCartaoBanese(int linha, const QString& id, EsperaTEF& espera) {
  EstacaoCartao& estacao = estacaoCartao();
  FuncoesAdmTefBanese adm(espera, {estacao.configuracaoTEF(), estacao.unidadeC(),
                                   [](const QString& t, bool informacao) {
                                     if (informacao)
                                       ui::information(t, ui::captions::aviso());
                                     else
                                       ui::warning(t, kAtencao);
                                   },
                                   {}});
  // If the administration fails or is abandoned, it returns before the payment is touched.
  if (!adm.funcoesAdmTefBanese(true, false)) return false;
  // the module cancelled it: the card leaves the payment
  return tefDaEstacao(pagamento().cartao, m_conexao, espera, estacao)
      ->cancelamentoAutorizadoBanese(id, valorOuZero(textoCelula(sgCartao, linha, 3)));
}

bool TfrmPagamento::cancelarCartaoTEF(const QString& id, EsperaTEF& espera) {
  QString op, cli;
  bool ok = false;
  try {
    // op and cli come back with the messages for the operator and the customer. An exception takes
    // the place of the operator's message and leaves ok false, so the card is kept.
    ok = tefDaEstacao(pagamento().cartao, m_conexao, espera, estacaoCartao())->cancelarCartao(id, op, cli);
  } catch (const std::exception& e) {
    op = QString::fromUtf8(e.what());
  }
  if (!op.trimmed().isEmpty()) ui::warning(op.trimmed(), kAtencao);
  if (!cli.trimmed().isEmpty()) ui::warning(cli.trimmed(), kAtencao);
  return ok;
}

void TfrmPagamento::cancelarCartoesTEFVenda() {
  TPagamentoComposto& p = pagamento();
  // The callback ignores what it is given, so looking up the cards does not interrupt the run with
  // messages.
  CadastroCartoes cadastro(m_conexao, [](const QString&, const QString&) {});
  int linha = 0;
  // A cancelled row is removed: the row that moves up into its place is looked at next.
  while (linha < sgCartao->rowCount() && linha < p.cartao.cartoes.size() && !textoCelula(sgCartao, linha, 0).trimmed().isEmpty()) {
    // A reference into the list: it must not be used after the cancellation below, which can
    // remove that card.
    const TCartao& c = p.cartao.cartoes.at(linha);
    const QString id = textoCelula(sgCartao, linha, 4);
    // the Banese module cancels through its own administration
    const bool banese = textoCelula(sgCartao, linha, 0) == QLatin1String("BANESECARD");
    // The index advances only past a card that stays. With a TEF card, a typed card and another
    // TEF card, the first is cancelled at row 0, the typed one moves up and is skipped, and the
    // last is cancelled at row 1. Each pass removes a row or moves on, so the loop ends.
    if (banese || id.isEmpty() || !cadastro.isTEF(c.codigo) || !cancelarCartaoComModulo(linha, id)) ++linha;
  }
}

void TfrmPagamento::btnCreditoClick() {
  ocultarTroco();
  VendaDoPagamento& venda = *m_contexto.venda;
  if (!venda.permitirAlterarPagamentoPrevenda(5))
    return ui::error(QStringLiteral("Esta pré-venda não foi feita com a forma de pagamento a crédito."), kAtencao);
  // Loyalty items are themselves paid through the credit part, so a credit typed by the operator
  // is refused for such a sale.
  if (venda.valorProdutoFidelizado() > Currency())
    return ui::error(QStringLiteral("Esta venda possoui um produto oriundo do programa de filelidade, com isso, não é "
                                    "permidito pagar com crédito."),
                     kAtencao);
  TPagamentoComposto& p = pagamento();
  try {
    TfrmPagamentoCredito janela(this, m_conexao, p, venda.codigoDestinatario(), venda.conferenciaCredito());
    janela.edtValor->setText(mascara2(p.credito.valor > Currency() ? p.credito.valor : p.restante()));
    mostrarModal(janela);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), kAtencao);
  }
  atualizarTotais();
}

void TfrmPagamento::outrosProcedimentos() {
  const QString titulo = QStringLiteral("Reconstrução de NFC-e");
  const auto senha = ui::passwordQuery(titulo, QStringLiteral("Para iniciar o processo digite a senha:"));
  // A cancelled prompt gives no value and ends quietly; only a wrong password is reported.
  if (!senha) return;
  VendaDoPagamento& venda = *m_contexto.venda;
  if (!venda.codigoManutencaoConfere(senha->toUpper()))
    return ui::warning(QStringLiteral("Senha inválida."), kAtencao);
  const QString numero = ui::inputBox(titulo, QStringLiteral("Digite o número da NFC-e:")).trimmed();
  std::optional<NotaReconstruida> nota;
  try {
    nota = nfceParaReconstruir(m_conexao, numero, venda.codigoDestinatario());
  } catch (const db::DbError& e) {
    return ui::error(e.databaseText(), kAtencao);
  }
  if (!nota) return ui::information(QStringLiteral("Lançamento não encontrado."), kAtencao);
  // The note is finished as it was authorised only when the parts pay it; else nothing is handed over.
  tratarBotoes();
  if (!btnConfirmar->isEnabled())
    return ui::information(QStringLiteral("Informe as formas de pagamento da NFC-e antes de reconstruí-la."), kAtencao);
  // The note is handed to the sale before the confirmation, because a successful confirmation
  // closes this window.
  venda.reconstruirNFCe(*nota);
  btnConfirmarClick();
}
