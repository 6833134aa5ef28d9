/*
 * Collects cheques in a table, compares their sum with the amount requested and, on Confirm, makes
 * them the cheque part of a payment. The boxes are filled by hand or from the reader line in
 * Edit1Exit(); leaving the amount box runs edtValorExit(), which copies them into the last table
 * row. The table is the source for everything after that: grdChequeExit() sums it and
 * chequesDaGrade() turns it into TCheque values. When m_registro is set, the cheques are first
 * written to the database and then go to a new payment instead of the one in progress.
 */
#include "payment/windows/TfrmCheque.h"

#include <QAction>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "payment/model/PagamentoAtual.h"
#include "payment/windows/Valores.h"
#include "platform/core/DataBr.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ContainerHelpers.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/MessageService.h"

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// The order is shared with kTitulos and with the textos array in edtValorExit(), so a new column
// has to be placed in all three. Colunas is 12 although Telefone is 10: the column at index 11 has
// no title and is not filled here.
enum Coluna { Numero, Banco, Data, Agencia, Conta, Comp, Valor, Obs, CpfCnpj, Titular, Telefone, Colunas = 12 };

struct Titulo {
  const char* texto;
  int largura;
};
// Indexed by column number up to Colunas, so it needs one entry for each, the untitled last one
// included. The texts are decoded as UTF-8 when the headers are made.
constexpr Titulo kTitulos[] = {{"Nº Cheque", 64}, {"Banco", 64},    {"Dt Depósito", 64}, {"Agência", 64},
                               {"Conta", 64},     {"Comp", 36},     {"Valor", 64},       {"Observação", 300},
                               {"CpfCnpj", 100},  {"Titular", 35},  {"Telefone", 20},    {"", 64}};

// textEdited fires for the user's typing and not for setText(), so the handler does not call
// itself. setText() sends the cursor to the end; restoring the position allows corrections in the
// middle of the text.
void maiusculas(QLineEdit* e) {
  e->setMaxLength(35);
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    const int pos = e->cursorPosition();
    e->setText(t.toUpper());
    e->setCursorPosition(pos);
  });
}

}  // namespace

// Cuts by fixed positions, counted from 0: bank 1 to 3, agency 4 to 7, clearing 10 to 12, cheque
// 13 to 18, account 22 to 31; the characters between are skipped. For example,
// "-99912345-0180001235-60012345678" gives 999, 1234, 018, 000123 and 0012345678. A line that is
// too short gives shortened or empty pieces, not an error.
LinhaCmc7 lerCmc7(const QString& l) {
  return {l.mid(1, 3), l.mid(4, 4), l.mid(10, 3), l.mid(13, 6), l.mid(22, 10)};
}

void gravarCheques(db::Connection& c, const QList<TCheque>& cheques, const RegistroCheques& r) {
  // Opened before the highest code is read, so that the reading and the inserts that depend on it
  // belong to the same write transaction.
  db::Transaction t(c, db::Lock::Write);
  // An empty table gives 1. If the highest code is 41, the cheques get 42, 43 and so on, in list
  // order.
  int codigo = c.query(QStringLiteral("SELECT COALESCE(MAX(nrCodigo), 0) + 1 FROM Cheque")).scalar().toInt();
  for (const TCheque& ch : cheques) {
    auto q = c.query(QStringLiteral(
        "INSERT INTO Cheque (nrCodigo, DtCompensacao, vlCheque, dtcadastro, dsstatus, dsDeb_Cred, dsCheque, nrConta, "
        "dsMemo, dtBompara, cdBanco, cdPessoa, dscomp, dsAgencia, CpfCnpj, dtAlteracao, dsUsuario, dsVendedor, "
        "dsCorrentista, dsNota, dsTel, dsSitCheque) VALUES (:codigo, :data, :valor, :cadastro, 'A', 'C', :cheque, "
        ":conta, :memo, :data, :banco, :pessoa, :comp, :agencia, :cpfcnpj, :alteracao, :usuario, :vendedor, "
        ":correntista, NULL, :tel, NULL)"));
    // The single "data" value fills both DtCompensacao and dtBompara.
    q.bind(QStringLiteral("codigo"), codigo++).bind(QStringLiteral("data"), ch.data).bind(QStringLiteral("valor"), ch.valor);
    q.bind(QStringLiteral("cadastro"), QDate::currentDate()).bind(QStringLiteral("cheque"), ch.numeroCheque);
    q.bind(QStringLiteral("conta"), ch.numeroConta).bind(QStringLiteral("memo"), ch.observacao);
    // The trip through an integer drops leading zeros, so "001" is stored as "1"; text that is not
    // a number becomes "0".
    q.bind(QStringLiteral("banco"), QString::number(ch.numeroBanco.toInt())).bind(QStringLiteral("pessoa"), r.cdPessoa);
    q.bind(QStringLiteral("comp"), ch.compensacao).bind(QStringLiteral("agencia"), ch.agencia);
    q.bind(QStringLiteral("cpfcnpj"), ch.CnpjTitular).bind(QStringLiteral("alteracao"), r.dataServidor);
    q.bind(QStringLiteral("usuario"), r.usuario.left(10)).bind(QStringLiteral("vendedor"), r.vendedor);
    q.bind(QStringLiteral("correntista"), ch.nomeTitular).bind(QStringLiteral("tel"), ch.foneTitular).exec();
  }
  // Reached only after every insert went through; an exception leaves the function before it.
  t.commit();
}

TfrmCheque::TfrmCheque(QWidget* owner, db::Connection& conexao, Currency valorEmCheque, const QString& dataServidorTexto,
                       std::optional<RegistroCheques> registro)
    : DialogoPagamento(owner, QStringLiteral("Cadastro de Cheques"), QStringLiteral("frmCheque")),
      m_conexao(conexao),
      m_registro(std::move(registro)) {
  // Has to come first, because it creates the boxes used in the next two lines.
  montarTela(dataServidorTexto);
  EdtSolicitado->setText(mascara2(valorEmCheque));
  DialogoPagamento::focar(Edit1);
}

QLineEdit* TfrmCheque::caixaTexto(const QString& nome, const QString& rotulo) {
  auto* e = new QLineEdit(this);
  e->setObjectName(nome);
  maiusculas(e);
  // Taken once, before anything is added: the label makes the row exist, so a second rowCount()
  // would put the box one row lower.
  const int linha = grade->rowCount();
  grade->addWidget(new QLabel(rotulo, this), linha, 0);
  grade->addWidget(e, linha, 1);
  return e;
}

// Builds the screen from top to bottom, each part taking the next free grid row, so the order of
// the calls is the order on screen. The lookups are connected at the end, so filling the boxes
// here starts no query.
void TfrmCheque::montarTela(const QString& dataServidorTexto) {
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
  // actions() returns the list by value, so removing from the widget does not disturb the loop.
  for (QAction* a : actions())
    if (a->shortcut() == QKeySequence(Qt::Key_F4)) removeAction(a);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->installEventFilter(this);
  grade->addWidget(new QLabel(QStringLiteral("Passe a folha do cheque pela leitora, e/ou pressione enter para continuar"), this),
                   0, 0, 1, 2);
  grade->addWidget(Edit1, 1, 0, 1, 2);
  edtBanco = caixaNumero(QStringLiteral("edtBanco"), QStringLiteral("N° Banco"), 4);
  lbNmBanco = new QLabel(this);
  lbNmBanco->setObjectName(QStringLiteral("lbNmBanco"));
  // Uses the last row in existence to stand beside the bank box, so it must stay directly after
  // that box is made.
  grade->addWidget(lbNmBanco, grade->rowCount() - 1, 2);
  edtComp = caixaNumero(QStringLiteral("edtComp"), QStringLiteral("Comp."), 3);
  edtComp->setText(QStringLiteral("006"));
  EdtCNPJ = caixaNumero(QStringLiteral("EdtCNPJ"), QStringLiteral("CPF / CNPJ do Titular Cheque"), 20);
  EdtTitular = caixaTexto(QStringLiteral("EdtTitular"), QStringLiteral("Nome do Titular do Cheque"));
  EdtTelefone = caixaTexto(QStringLiteral("EdtTelefone"), QStringLiteral("Tel do Titular"));
  MMObs = new QPlainTextEdit(this);
  MMObs->setObjectName(QStringLiteral("MMObs"));
  MMObs->setTabChangesFocus(true);
  MMObs->setMaximumHeight(48);
  MMObs->installEventFilter(this);
  const int linhaObs = grade->rowCount();
  grade->addWidget(new QLabel(QStringLiteral("Observação"), this), linhaObs, 0);
  grade->addWidget(MMObs, linhaObs, 1);
  edtAgencia = caixaNumero(QStringLiteral("edtAgencia"), QStringLiteral("Agência"), 10);
  dtDeposito = new QDateEdit(this);
  dtDeposito->setObjectName(QStringLiteral("dtDeposito"));
  dtDeposito->setDisplayFormat(kFormatoData);
  dtDeposito->setCalendarPopup(true);
  // A server date that cannot be read falls back to this computer's date.
  dtDeposito->setDate(lerData(dataServidorTexto).value_or(QDate::currentDate()));
  const int linhaData = grade->rowCount();
  grade->addWidget(new QLabel(QStringLiteral("Bom Para"), this), linhaData, 0);
  grade->addWidget(dtDeposito, linhaData, 1);
  edtConta = caixaNumero(QStringLiteral("edtConta"), QStringLiteral("Conta"), 10);
  setRequired(edtConta);
  edtCheque = caixaNumero(QStringLiteral("edtCheque"), QStringLiteral("Nº Cheque"), 10);
  edtValor = caixaValor(QStringLiteral("edtValor"), QStringLiteral("Valor"));
  formatarAoSair(edtValor);
  edtVlDigitado = caixaValor(QStringLiteral("edtVlDigitado"), QStringLiteral("Val. Digitado"));
  EdtSolicitado = caixaValor(QStringLiteral("EdtSolicitado"), QStringLiteral("Val. a Rreceber"));
  // Both totals are written by code only, so they take neither typing nor focus.
  for (QLineEdit* e : {edtVlDigitado, EdtSolicitado}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  // Starts with one empty row. The rest of the class relies on the last row being the free one
  // where the next cheque goes.
  grdCheque = new QTableWidget(1, Colunas, this);
  grdCheque->setObjectName(QStringLiteral("grdCheque"));
  for (int c = 0; c < Colunas; ++c) {
    grdCheque->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kTitulos[c].texto)));
    grdCheque->setColumnWidth(c, kTitulos[c].largura);
  }
  grdCheque->installEventFilter(this);
  grade->addWidget(grdCheque, grade->rowCount(), 0, 1, 3);
  // Double-clicking opens the same prompt for a number; the row clicked is not passed on.
  connect(grdCheque, &QTableWidget::cellDoubleClicked, this, [this] { BitBtn1Click(); });
  connect(grdCheque, &QTableWidget::cellChanged, this, [this] {
    // Typing into the last row makes it a cheque: one empty row stays at the end.
    const int ultima = grdCheque->rowCount() - 1;
    // One filled cell is enough. With three rows, ultima is 2 and the count becomes 4, which
    // leaves row 3 empty.
    for (int c = 0; c < Telefone + 1; ++c)
      if (!celula(ultima, c).trimmed().isEmpty()) return grdCheque->setRowCount(ultima + 2);
  });
  montarBotoes();
  btnConfirmar->setText(QStringLiteral("[F2] Confirmar"));
  btnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
  btnCancelar->hide();
  BitBtn1 = btnCancelar;
  // The base class's cancel button is reused for excluding. Its old connections to this dialog are
  // dropped before the new one is made, or one click would run both.
  BitBtn1->disconnect(this);
  BitBtn1->setText(QStringLiteral("[F3] E&xcluir..."));
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->show();
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  auto* acExcluir = new QAction(QStringLiteral("Excluir cheque"), this);
  acExcluir->setShortcut(Qt::Key_F3);
  connect(acExcluir, &QAction::triggered, this, [this] { BitBtn1Click(); });
  addAction(acExcluir);
  // textChanged also fires on setText(), so a line from the reader looks the bank up just as
  // typing does.
  connect(edtBanco, &QLineEdit::textChanged, this, [this] { buscarBanco(); });
  connect(EdtCNPJ, &QLineEdit::textChanged, this, [this] { buscarBanco(); });
}

// Keeps the bank name label in step with the number. edtValorExit() takes an empty label to mean
// an unregistered bank, so an empty box or a number that is not found must clear it.
void TfrmCheque::buscarBanco() {
  const QString numero = edtBanco->text().trimmed();
  if (numero.isEmpty()) return lbNmBanco->clear();
  // Stored as typed by the registration, with or without the leading zeros.
  const int n = numero.toInt();
  try {
    auto q = m_conexao.query(QStringLiteral("SELECT nmBanco FROM Banco") + m_conexao.dialect().noLock() +
                             QStringLiteral(" WHERE cdBanco IN (:curto, :longo)"));
    // For bank 1 the query looks for "1" and "001"; a number of three or more digits gives the
    // same text twice.
    q.bind(QStringLiteral("curto"), QString::number(n))
        .bind(QStringLiteral("longo"), QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
    q.exec();
    lbNmBanco->setText(q.next() ? q.text(QStringLiteral("nmBanco")).toUpper() : QString());
  } catch (const db::DbError& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
}

bool TfrmCheque::eventFilter(QObject* o, QEvent* e) {
  if (o == MMObs && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      // Enter moves on to the next field, so it does not break the line in the note.
      focusNextChild();
      return true;
    }
  }
  // Done on key release, when the typed character is already in the text. The comparison avoids
  // rewriting text that is in capitals already, and the cursor is put back because setPlainText()
  // resets it.
  if (o == MMObs && e->type() == QEvent::KeyRelease && MMObs->toPlainText() != MMObs->toPlainText().toUpper()) {
    QTextCursor cursor = MMObs->textCursor();
    const int pos = cursor.position();
    MMObs->setPlainText(MMObs->toPlainText().toUpper());
    cursor.setPosition(pos);
    MMObs->setTextCursor(cursor);
  }
  // The reader line is split when Edit1 is left, and the total is summed again when the table is
  // left. The event still goes on to the base class.
  if (operadorSaiu(e)) {
    if (o == Edit1) Edit1Exit();
    if (o == grdCheque) grdChequeExit();
  }
  return DialogoPagamento::eventFilter(o, e);
}

void TfrmCheque::aoSair(QLineEdit* caixa) {
  if (caixa == edtValor) edtValorExit();
}

void TfrmCheque::Edit1Exit() {
  // With nothing read, what was typed by hand stays; a line that was read replaces all five boxes.
  if (Edit1->text().isEmpty()) return;
  const LinhaCmc7 l = lerCmc7(Edit1->text());
  edtBanco->setText(l.banco);
  edtAgencia->setText(l.agencia);
  edtComp->setText(l.compensacao);
  edtCheque->setText(l.cheque);
  edtConta->setText(l.conta);
}

QString TfrmCheque::celula(int linha, int coluna) const {
  // A cell that was never filled has no item, so the null pointer is turned into empty text.
  const QTableWidgetItem* i = grdCheque->item(linha, coluna);
  return i ? i->text() : QString();
}

// Decides what counts as a cheque for searching and confirming: a row whose amount is zero, such
// as the free one at the end, does not.
bool TfrmCheque::linhaComValor(int linha) const { return !valorOuZero(celula(linha, Valor)).isZero(); }

// Closes the entry of one cheque. Required fields, a registered bank and a positive amount are
// checked in that order, and the first failure leaves table and total unchanged.
void TfrmCheque::edtValorExit() {
  if (!ValidarCamposObrigatorios(this)) return;
  if (lbNmBanco->text().isEmpty()) {
    ui::warning(QStringLiteral("Informe um Banco que esteja Cadastrado"), ui::captions::atencao());
    return focar(edtBanco);
  }
  const Currency valor = valorOuZero(edtValor->text());
  if (!(valor > Currency())) {
    ui::warning(QStringLiteral("Informe um valor maior que zero para o cheque."), ui::captions::atencao());
    return focar(edtConta);
  }
  const int linha = grdCheque->rowCount() - 1;
  // Must follow the order of Coluna, since the index is used directly as the column.
  const QString textos[] = {edtCheque->text(), edtBanco->text(), dtDeposito->date().toString(kFormatoData),
                            edtAgencia->text(), edtConta->text(), edtComp->text(), mascara2(valor),
                            MMObs->toPlainText(), EdtCNPJ->text(), EdtTitular->text(), EdtTelefone->text()};
  // Without the blocker each setItem() would fire cellChanged, whose handler adds a row too; the
  // one new row is added below instead.
  const QSignalBlocker bloqueio(grdCheque);
  for (int c = 0; c <= Telefone; ++c) grdCheque->setItem(linha, c, new QTableWidgetItem(textos[c]));
  grdCheque->setRowCount(linha + 2);
  // Adds to the running total: 150,00 shown and a cheque of 80,50 give 230,50.
  edtVlDigitado->setText(mascara2(valorOuZero(edtVlDigitado->text()) + valor));
  // Only the amount and the cheque number are reset. Bank, account and holder stay for the next
  // cheque of the same person.
  edtValor->setText(QStringLiteral("0,00"));
  edtCheque->clear();
  focar(Edit1);
}

// Sums from the beginning because cells can be edited directly, and the running total does not
// follow such changes.
void TfrmCheque::grdChequeExit() {
  Currency soma;
  for (int l = 0; l < grdCheque->rowCount(); ++l) soma += valorOuZero(celula(l, Valor));
  edtVlDigitado->setText(mascara2(soma));
}

void TfrmCheque::BitBtn1Click() {
  const auto resposta = ui::inputQuery(QStringLiteral("Exclusão de cheque"),
                                       QStringLiteral("Entre com o número do cheque que você deseja excluir"));
  if (!resposta) return focar(Edit1);
  const QString numero = resposta->left(15);
  int achada = -1;
  // The search does not stop at the first match, so of several rows with the same number the last
  // one is taken.
  for (int l = 0; l < grdCheque->rowCount(); ++l)
    if (linhaComValor(l) && celula(l, Numero) == numero) achada = l;
  if (achada < 0) {
    ui::information(QStringLiteral("Cheque não encontrado!"), ui::captions::informacao());
    return focar(Edit1);
  }
  // Reads the amount from the row, so it has to run before the row is deleted.
  edtVlDigitado->setText(mascara2(valorOuZero(edtVlDigitado->text()) - valorOuZero(celula(achada, Valor))));
  // With m_registro set, the cheques do not belong to the sale's payment, which is left alone.
  if (TPagamentoComposto* p = pagamentoAtual(); p && !m_registro) p->cheque.removerCheque(numero);
  const QSignalBlocker bloqueio(grdCheque);
  ExcluirLinhaGrid(grdCheque, achada, true);
  ui::information(QStringLiteral("Cheque excluído com sucesso!"), ui::captions::informacao());
  focar(Edit1);
}

QList<TCheque> TfrmCheque::chequesDaGrade() const {
  QList<TCheque> lista;
  for (int l = 0; l < grdCheque->rowCount(); ++l) {
    if (!linhaComValor(l)) continue;
    TCheque c;
    c.numeroCheque = celula(l, Numero);
    c.numeroBanco = celula(l, Banco);
    // Uses the format in which edtValorExit() wrote the cell; a date edited into something else
    // gives an invalid QDate.
    c.data = QDate::fromString(celula(l, Data), kFormatoData);
    c.agencia = celula(l, Agencia);
    c.numeroConta = celula(l, Conta);
    c.compensacao = celula(l, Comp);
    c.valor = valorOuZero(celula(l, Valor));
    c.observacao = celula(l, Obs);
    c.CnpjTitular = celula(l, CpfCnpj);
    c.nomeTitular = celula(l, Titular);
    c.foneTitular = celula(l, Telefone);
    lista << c;
  }
  return lista;
}

void TfrmCheque::confirmar() {
  // Summed again so that the comparisons below use the table as it is now.
  grdChequeExit();
  const Currency solicitado = valorOuZero(EdtSolicitado->text());
  const Currency digitado = valorOuZero(edtVlDigitado->text());
  // With nothing requested the dialog closes without touching any payment.
  if (!(solicitado > Currency())) return accept();
  // The settlement's cheques never touch a sale's payment in progress.
  TPagamentoComposto* existente = m_registro ? nullptr : pagamentoAtual();
  if (solicitado < digitado) {
    // These cheques will replace the current cheque part, so that part is added back to what
    // remains. With 100 remaining and 50 already in cheques the limit is 150, and 160 brings the
    // warning.
    if (existente && digitado > existente->restante() + existente->cheque.valor)
      ui::warning(QStringLiteral("O somatório dos cheques digitados é MAIOR que o que resta a pagar!"),
                  ui::captions::atencao());
    return;
  }
  const QList<TCheque> cheques = chequesDaGrade();
  if (cheques.isEmpty()) {
    ui::warning(QStringLiteral("Nenhum cheque foi informado!"), ui::captions::atencao());
    // Every cheque excluded since the last Confirm: the part goes with them, so the two agree.
    if (existente && existente->cheque.cheques.isEmpty() && !existente->cheque.valor.isZero())
      existente->addPagamentoEmCheque(Currency());
    return accept();
  }
  // The database comes first: on failure the dialog stays open with its rows, and no payment has
  // been changed.
  if (m_registro) {
    try {
      gravarCheques(m_conexao, cheques, *m_registro);
    } catch (const std::exception& e) {
      ui::error(QStringLiteral("Os cheques não foram gravados; nenhum cheque foi gravado.\n") + QString::fromUtf8(e.what()),
                ui::captions::erro());
      return;
    }
  }
  TPagamentoComposto& p = existente ? *existente : novoPagamentoAtual(&m_conexao);
  // The list is replaced and not extended, so confirming again does not double the cheques. A
  // total below the amount requested also gets here and is recorded as typed.
  p.cheque.cheques.clear();
  p.addPagamentoEmCheque(digitado);
  p.cheque.cheques = cheques;
  accept();
}
