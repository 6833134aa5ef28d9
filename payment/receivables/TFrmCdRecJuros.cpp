/*
 * Loads a customer's late instalments into a grid, works out interest and fine per line, then
 * stores or prints the result. carregar fills m_linhas and the grid row for row; calcular writes
 * the charges into the grid alone; linhasDaGrade merges the grid's texts into a copy of m_linhas
 * for salvar and imprimir. EdtTotal carries the sum of balances from carregar to calcular as text.
 * The save button goes off with each load and comes on only when calcular finds a total other than
 * zero, so a reload requires a new calculation.
 */
#include "payment/receivables/TFrmCdRecJuros.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "payment/windows/Valores.h"
#include "platform/db/DbError.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"

namespace {

// The order is shared by hand with the header labels in montarTela and the celulas array in
// carregar; a column moved in one place must move in all three. cColunas stays last so that it
// equals the number of columns.
enum Coluna { cParc, cDocumento, cValor, cAmortizado, cSaldo, cVencimento, cAcrescimo, cDesconto, cObs, cAtraso,
              cLancto, cStatus, cColunas };

QLineEdit* caixa(QWidget* dono, const char* nome, const QString& dica) {
  auto* e = new QLineEdit(dono);
  e->setObjectName(QLatin1String(nome));
  e->setToolTip(dica);
  return e;
}

QDateEdit* caixaData(QWidget* dono, const char* nome, const QString& dica, const QDate& d) {
  auto* e = new QDateEdit(d, dono);
  e->setObjectName(QLatin1String(nome));
  e->setToolTip(dica);
  e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  return e;
}

// A rate left empty or negative becomes 0, shown with three decimals.
void normalizarTaxa(QLineEdit* e) {
  const Currency v = valorOuZero(e->text());
  e->setText((v < Currency() ? Currency() : v).toString(3, false));
}

}  // namespace

TFrmCdRecJuros::TFrmCdRecJuros(QWidget* owner, db::Connection& conexao, ImpressaoSimulacaoJuros& impressao, int cliente,
                               const QString& nomeCliente, const QDate& dataServidor)
    : QDialog(owner), m_conexao(conexao), m_impressao(impressao), m_cliente(cliente), m_dataServidor(dataServidor) {
  setObjectName(QStringLiteral("FrmCdRecJuros"));
  setWindowTitle(QStringLiteral("Cálculo de Juros / Multa em parcelas atrasadas"));
  // CustomizeWindowHint drops the default title bar buttons and only the title is asked back, so
  // the window is left through its own buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  montarTela();
  EdtCdCredDeb->setText(QString::number(cliente));
  EdtCliente->setText(nomeCliente);
  EdtJuros->setText(mascara2(jurosAoDiaConfigurado(conexao)));
  // Comes last because it reads the dates and the entry number from the widgets made in
  // montarTela.
  carregar();
}

void TFrmCdRecJuros::montarTela() {
  auto* g = new QGridLayout(this);
  const QDate hoje = QDate::currentDate();
  EdtCdCredDeb = caixa(this, "EdtCdCredDeb", QString());
  EdtCliente = caixa(this, "EdtCliente", QString());
  EdtJuros = caixa(this, "EdtJuros", QStringLiteral("Taxa de juros cobrado ao dia"));
  EdtMulta = caixa(this, "EdtMulta", QStringLiteral("Multa Cobrada"));
  EdtTotal = caixa(this, "EdtTotal", QStringLiteral("Valor deste lançamento"));
  edtLancto = caixa(this, "edtLancto", QStringLiteral("Entre com o numero do lançamento para calcular o juros no mesmo"));
  // The read-only boxes are shown, not typed in: Tab goes from rate to rate.
  for (QLineEdit* e : {EdtCdCredDeb, EdtCliente, EdtTotal}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  EdtTotal->setMaxLength(10);
  edtLancto->setMaxLength(12);
  EdtMulta->setText(QStringLiteral("0,00"));
  for (QLineEdit* e : {EdtJuros, EdtMulta}) {
    installKeyFilter(e, FiltrarTeclaValor);
    e->installEventFilter(this);
  }
  edtLancto->installEventFilter(this);
  dtDataBase = caixaData(this, "dtDataBase", QStringLiteral("Data base para cálculo do juros"), hoje);
  dtDataBase->setEnabled(false);
  dtInicial = caixaData(this, "dtInicial", QStringLiteral("Data inicial"), hoje.addDays(-3650));
  dtFinal = caixaData(this, "dtFinal", QStringLiteral("Data final"), hoje);
  const std::pair<QString, QWidget*> campos[] = {
      {QStringLiteral("Código"), EdtCdCredDeb}, {QStringLiteral("Cliente"), EdtCliente},
      {QStringLiteral("Taxa de Juros (%)"), EdtJuros}, {QStringLiteral("Multa (%)"), EdtMulta},
      {QStringLiteral("Valor Total"), EdtTotal}, {QStringLiteral("Data base"), dtDataBase},
      {QStringLiteral("Vencidas entre"), dtInicial}, {QStringLiteral("a"), dtFinal},
      {QStringLiteral("Lançamento ----->"), edtLancto}};
  // Three label and box pairs go on each row: i = 4 lands on row 1, columns 2 and 3. Nine fields
  // fill rows 0 to 2, so a tenth would collide with the grid placed at row 3.
  int i = 0;
  for (const auto& [rotulo, w] : campos) {
    g->addWidget(new QLabel(rotulo, this), i / 3, (i % 3) * 2);
    g->addWidget(w, i / 3, (i % 3) * 2 + 1);
    ++i;
  }
  SgContas = new QTableWidget(0, cColunas, this);
  SgContas->setObjectName(QStringLiteral("SgContas"));
  SgContas->setToolTip(QStringLiteral("Parcelas deste lançamento"));
  SgContas->setHorizontalHeaderLabels({"Parc.", "Documento", "Valor", "Amortizado", "Saldo", "Vencimento", "Acréscimo",
                                       "Desconto", "Observação", "Atraso", "Lancto", "Status"});
  SgContas->verticalHeader()->hide();
  g->addWidget(SgContas, 3, 0, 1, 6);
  LblTotal = new QLabel(QStringLiteral("0,00"), this);
  LblTotal->setObjectName(QStringLiteral("LblTotal"));
  LblValorTotal = new QLabel(QStringLiteral("0,00"), this);
  LblValorTotal->setObjectName(QStringLiteral("LblValorTotal"));
  for (QLabel* l : {LblTotal, LblValorTotal}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  g->addWidget(new QLabel(QStringLiteral("Juros + Multa ="), this), 4, 0);
  g->addWidget(LblTotal, 4, 1);
  g->addWidget(new QLabel(QStringLiteral("Total ="), this), 4, 2);
  g->addWidget(LblValorTotal, 4, 3);
  // Each row holds the address of a button member, so the loop creates the button and stores it
  // before connecting its action. autoDefault is off so that Enter in a box does not press a
  // button.
  const struct {
    QPushButton** b;
    const char* nome;
    QString texto, dica;
    void (TFrmCdRecJuros::*acao)();
  } botoes[] = {
      {&BtnMdExcluir, "BtnMdExcluir", QStringLiteral("Calcular &taxas"),
       QStringLiteral("Calcula o juros e a multa de cada parcela em atraso mostrada na grid"), &TFrmCdRecJuros::calcular},
      {&BtnMdSalvar, "BtnMdSalvar", QStringLiteral("&Salvar"), QStringLiteral("Salvar dados"), &TFrmCdRecJuros::salvar},
      {&BitBtn1, "BitBtn1", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir simulação"), &TFrmCdRecJuros::imprimir},
      {&BtnMdSair, "BtnMdSair", QStringLiteral("Sai&r"), QStringLiteral("Fecha esta janela"), &TFrmCdRecJuros::sair}};
  int col = 0;
  for (const auto& b : botoes) {
    *b.b = new QPushButton(b.texto, this);
    (*b.b)->setObjectName(QLatin1String(b.nome));
    (*b.b)->setToolTip(b.dica);
    (*b.b)->setAutoDefault(false);
    connect(*b.b, &QPushButton::clicked, this, b.acao);
    g->addWidget(*b.b, 5, col++);
  }
  BtnMdSalvar->setEnabled(false);
  g->setColumnStretch(3, 1);  // the customer's name
  resize(1020, 480);          // every column of the grid in sight
  connect(dtInicial, &QDateEdit::dateChanged, this, [this] { carregar(); });
  connect(dtFinal, &QDateEdit::dateChanged, this, [this] { carregar(); });
}

// Acts when a box loses the focus and still passes the event on to the base class. Leaving
// edtLancto queries again even when the number did not change.
bool TFrmCdRecJuros::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    if (o == EdtJuros || o == EdtMulta) normalizarTaxa(static_cast<QLineEdit*>(o));
    if (o == edtLancto) carregar();
  }
  return QDialog::eventFilter(o, e);
}

void TFrmCdRecJuros::carregar() {
  BtnMdSalvar->setEnabled(false);
  m_linhas = parcelasEmAtraso(m_conexao, {m_cliente, dtInicial->date(), dtFinal->date(), m_dataServidor, edtLancto->text()},
                              dtDataBase->date());
  Currency total;
  SgContas->setRowCount(int(m_linhas.size()));
  // Row r must stay the line m_linhas[r], since calcular and linhasDaGrade pair them by index;
  // sorting the grid would break that. setItem deletes the item it replaces, so a reload does not
  // leak.
  for (int r = 0; r < m_linhas.size(); ++r) {
    const ParcelaJuros& l = m_linhas[r];
    total += l.saldo;
    const QString celulas[cColunas] = {QString::number(l.parcela), l.documento, mascara2(l.valor), mascara2(l.amortizado),
                                       mascara2(l.saldo), l.vencimento.toString(QStringLiteral("dd/MM/yyyy")),
                                       mascara2(l.acrescimo), mascara2(l.desconto), l.observacao,
                                       l.atraso > 0 ? QString::number(l.atraso) : QStringLiteral("0,00"), l.lancamento, l.status};
    for (int c = 0; c < cColunas; ++c) SgContas->setItem(r, c, new QTableWidgetItem(celulas[c]));
  }
  EdtTotal->setText(mascara2(total));
  SgContas->resizeColumnsToContents();
}

void TFrmCdRecJuros::calcular() {
  const Currency juros = valorOuZero(EdtJuros->text()), multa = valorOuZero(EdtMulta->text());
  // One rate above zero is enough: no interest with a fine of 2 goes on to the calculation.
  if (juros <= Currency() && multa <= Currency()) {
    ui::warning(QStringLiteral("Você precisa definir uma taxa de juros ou multa maior que zero!"), ui::captions::atencao());
    EdtJuros->selectAll();
    return EdtJuros->setFocus();
  }
  Currency encargos;
  for (int r = 0; r < m_linhas.size(); ++r) {
    // Counts from the balance in m_linhas, not from the grid, so pressing the button twice
    // replaces the charge instead of adding to it. An increase typed by hand is overwritten as
    // well.
    const Currency e = encargoDaParcela(m_linhas[r].saldo, juros, multa, m_linhas[r].atraso);
    SgContas->item(r, cAcrescimo)->setText(mascara2(e));
    encargos += e;
  }
  LblTotal->setText(mascara2(encargos));
  // Balances of 500,00 with charges of 12,50 show 512,50.
  LblValorTotal->setText(mascara2(encargos + valorOuZero(EdtTotal->text())));
  // A zero total means that carregar had no balance to add up, so there is nothing to charge and
  // the window closes after the message.
  if (!valorOuZero(EdtTotal->text()).isZero()) return BtnMdSalvar->setEnabled(true);
  ui::information(QStringLiteral("Este cliente não possui parcelas vencidas!"), ui::captions::aviso());
  sair();
}

// Reads back the increase, the discount and the note; text typed in another column is ignored, and
// m_linhas itself keeps the loaded values.
QList<ParcelaJuros> TFrmCdRecJuros::linhasDaGrade() const {
  QList<ParcelaJuros> linhas = m_linhas;
  for (int r = 0; r < linhas.size(); ++r) {
    linhas[r].acrescimo = valorOuZero(SgContas->item(r, cAcrescimo)->text());
    linhas[r].desconto = valorOuZero(SgContas->item(r, cDesconto)->text());
    linhas[r].observacao = SgContas->item(r, cObs)->text();
  }
  return linhas;
}

void TFrmCdRecJuros::salvar() {
  if (!ui::confirm(QStringLiteral("Tem certeza que deseja atualizar a(s) parcela(s)?"), ui::captions::confirmacao(),
                   ui::Button::No))
    return;
  // A failure leaves the window open with the grid as edited, so the operator can try again;
  // success closes it.
  try {
    gravarEncargos(m_conexao, m_cliente, linhasDaGrade());
  } catch (const std::exception&) {
    return ui::error(QStringLiteral("Não foi possivel salvar os dados!"), ui::captions::erro());
  }
  ui::information(QStringLiteral("Alteração Ok!"), ui::captions::informacao());
  sair();
}

void TFrmCdRecJuros::imprimir() {
  m_impressao.imprimir({EdtCliente->text(), EdtJuros->text(), EdtMulta->text(), dtDataBase->date(), linhasDaGrade()});
}

// The base reject is not called, so Esc leaves the window open after printing; closing goes
// through sair.
void TFrmCdRecJuros::reject() { imprimir(); }

// The exit button and a successful save both end here with Accepted, so the result code does not
// tell the caller whether anything was written.
void TFrmCdRecJuros::sair() { done(QDialog::Accepted); }
