/*
 * Collects one card payment in a dialog and appends it to the card part of the caller's payment.
 * The constructor builds the widgets, then loads the administrators and the cards of the selected
 * one; the enabled buttons depend on m_emVenda, the card table and the station. The POS button
 * builds the card record from the boxes, while both TEF buttons leave the exchange to
 * TPagamentoEmCartaoTEF and finish in aprovado. While an exchange runs, m_ocupado turns closing
 * into a cancel of the wait and silences the amount check; m_fechada silences it once the window
 * is closing.
 */
#include "payment/windows/TfrmPagamentoCartao.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "payment/model/Pagamento.h"
#include "payment/tef/CadastroCartoes.h"
#include "payment/tef/PastasTEF.h"
#include "payment/tef/TPagamentoEmCartaoTEF.h"
#include "payment/windows/ContextoPagamento.h"
#include "payment/windows/EsperaNaJanela.h"
#include "payment/windows/Valores.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

namespace {

const QString kAtencao = QStringLiteral("Atenção");
const QStringList kTipos{QStringLiteral("Crédito Vencimento"), QStringLiteral("Débito"), QStringLiteral("Parc. Loja"),
                         QStringLiteral("Parc. ADM")};
// Runs parallel to kTipos: the index chosen in cbxTipoPagamento picks the code, so "Débito" at
// index 1 gives "20". Reordering one list means reordering the other.
const QStringList kCodigosTipo{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("11"), QStringLiteral("12")};

// Counts fields from 0: in "VISA | 12 | ADM" field 1 is "12". A missing field comes back empty,
// which the callers' toInt turns into 0.
QString campo(const QString& linha, int n) { return linha.split(QLatin1Char('|')).value(n).trimmed(); }

void avisar(const QString& texto) { ui::warning(texto, kAtencao); }

}  // namespace

QString EstacaoCartao::unidadeC() { return PastaUnidadeC(); }

// One instance shared by all callers, created on the first call; a change made through the
// reference is seen by the others.
EstacaoCartao& estacaoSemCartao() {
  static EstacaoCartao e;
  return e;
}

std::unique_ptr<TPagamentoEmCartaoTEF> tefDaEstacao(TPagamentoEmCartao& parte, db::Connection& conexao,
                                                    EsperaTEF& espera, EstacaoCartao& estacao) {
  // The warning callback receives the title first and the text second, while ui::warning takes the
  // text first, hence the swap.
  TPagamentoEmCartaoTEF::Ambiente a{estacao.configuracaoTEF(), estacao.unidadeC(), estacao.ufEmpresa(),
                                    estacao.numeroNota(), nullptr,
                                    [](const QString& t, const QString& x) { ui::warning(x, t); }};
  return std::make_unique<TPagamentoEmCartaoTEF>(parte, conexao, espera, a);
}

TfrmPagamentoCartao::TfrmPagamentoCartao(QWidget* owner, db::Connection& conexao, TPagamentoComposto& pagamento,
                                         EstacaoCartao& estacao, bool emVenda)
    : QDialog(owner), m_conexao(conexao), m_pagamento(pagamento), m_estacao(estacao), m_emVenda(emVenda) {
  // The widgets must exist before the rest: m_espera is given lblMensagem, and both loaders fill
  // combo boxes. The Banese button is set last because montarTela leaves it disabled.
  montarTela();
  m_espera = std::make_unique<EsperaNaJanela>(lblMensagem);
  carregarAdministradoras();
  carregarCartoes();
  btnTefBanese->setEnabled(m_estacao.tipoTEF());
}

// Child widgets are deleted by the base destructor, after this class's own members are gone, so a
// late signal must not reach its handlers.
TfrmPagamentoCartao::~TfrmPagamentoCartao() {
  // The box may lose the focus while the window goes: nothing is checked any more.
  edtValor->disconnect(this);
  cbxTipoPagamento->disconnect(this);
  cbxAdm->disconnect(this);
}

void TfrmPagamentoCartao::done(int r) {
  // Set before the base call, because hiding the window can take the focus from edtValor and fire
  // editingFinished; valorSaiu then returns without showing a message.
  m_fechada = true;
  QDialog::done(r);
}

void TfrmPagamentoCartao::montarTela() {
  setObjectName(QStringLiteral("frmPagamentoCartao"));
  setWindowTitle(QStringLiteral("Pagamento com Cartão"));
  auto* g = new QGridLayout(this);
  auto rotulo = [&](const QString& t, int linha) { g->addWidget(new QLabel(t, this), linha, 0); };
  edtValor = new QLineEdit(QStringLiteral("0,00"), this);
  edtValor->setObjectName(QStringLiteral("edtValor"));
  edtValor->setAlignment(Qt::AlignRight);
  // Only limits which characters can be typed. Text such as "1,,2" still passes here, so the
  // amount is parsed again before it is used.
  edtValor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,.]*")), edtValor));
  cbxAdm = new QComboBox(this);
  cbxAdm->setObjectName(QStringLiteral("cbxAdm"));
  cbxCartao = new QComboBox(this);
  cbxCartao->setObjectName(QStringLiteral("cbxCartao"));
  cbxTipoPagamento = new QComboBox(this);
  cbxTipoPagamento->setObjectName(QStringLiteral("cbxTipoPagamento"));
  cbxTipoPagamento->addItems(kTipos);
  cbxNumParcelas = new QComboBox(this);
  cbxNumParcelas->setObjectName(QStringLiteral("cbxNumParcelas"));
  for (int i = 1; i <= 20; ++i) cbxNumParcelas->addItem(QString::number(i));
  cbxNumParcelas->setEnabled(false);
  EdtAutorizacao = new QLineEdit(this);
  EdtAutorizacao->setObjectName(QStringLiteral("EdtAutorizacao"));
  EdtAutorizacao->setMaxLength(10);
  // textEdited fires only for typing, not for setText, so the replacement does not call this
  // handler again.
  connect(EdtAutorizacao, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t != t.toUpper()) EdtAutorizacao->setText(t.toUpper());
  });
  rotulo(QStringLiteral("Valor"), 0), g->addWidget(edtValor, 0, 1);
  rotulo(QStringLiteral("Administradora|Cód."), 1), g->addWidget(cbxAdm, 1, 1);
  rotulo(QStringLiteral("Bandeira | Código"), 2), g->addWidget(cbxCartao, 2, 1);
  rotulo(QStringLiteral("Tipo de pagamento"), 3), g->addWidget(cbxTipoPagamento, 3, 1);
  rotulo(QStringLiteral("Nº de parcelas"), 4), g->addWidget(cbxNumParcelas, 4, 1);
  rotulo(QStringLiteral("Código Autorização"), 5), g->addWidget(EdtAutorizacao, 5, 1);
  // Creates a button and a shortcut that clicks it, so key and mouse share one path and a disabled
  // button also blocks its key. The inner lambda copies the pointer, so b has to be assigned
  // before the connection is made.
  auto botao = [&](QPushButton*& b, const char* nome, const QString& texto, const QKeySequence& tecla,
                   void (TfrmPagamentoCartao::*acao)(), int coluna) {
    b = new QPushButton(texto, this);
    b->setObjectName(QLatin1String(nome));
    // Keeps Enter in one of the boxes from pressing a button.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, acao);
    auto* atalho = new QAction(this);
    atalho->setShortcut(tecla);
    connect(atalho, &QAction::triggered, this, [b] {
      if (b->isEnabled() && b->isVisible()) b->click();
    });
    addAction(atalho);
    g->addWidget(b, 6, coluna);
  };
  auto* botoes = new QWidget(this);
  g->addWidget(botoes, 6, 0, 1, 2);
  botao(btnPOS, "btnPOS", QStringLiteral("F2 POS"), Qt::Key_F2, &TfrmPagamentoCartao::btnPOSClick, 0);
  botao(btnTEF, "btnTEF", QStringLiteral("F3 TEF..."), Qt::Key_F3, &TfrmPagamentoCartao::btnTEFClick, 1);
  botao(btnTefBanese, "btnTefBanese", QStringLiteral("F7 TEF Banse"), Qt::Key_F7, &TfrmPagamentoCartao::btnTefBaneseClick, 2);
  botao(btnCancelar, "btnCancelar", QStringLiteral("F4 Cancelar"), Qt::Key_F4, &TfrmPagamentoCartao::reject, 3);
  // All three start disabled; carregarCartoes and the constructor turn on those that apply.
  btnPOS->setEnabled(false), btnTEF->setEnabled(false), btnTefBanese->setEnabled(false);
  lblMensagem = new QLabel(this);
  lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
  g->addWidget(lblMensagem, 7, 0, 1, 4);
  // Connected after the boxes were given their first contents, so building the window does not run
  // these handlers.
  connect(edtValor, &QLineEdit::editingFinished, this, &TfrmPagamentoCartao::valorSaiu);
  connect(cbxTipoPagamento, &QComboBox::currentIndexChanged, this, &TfrmPagamentoCartao::tipoPagamentoMudou);
  connect(cbxAdm, &QComboBox::currentIndexChanged, this, [this] {
    cbxCartao->setCurrentIndex(-1);
    carregarCartoes();
  });
}

void TfrmPagamentoCartao::carregarAdministradoras() {
  // The first row in Prioridade order becomes the preselected administrator.
  db::Query q(m_conexao, QStringLiteral("SELECT P.nmPessoa, P.cdPessoa FROM admCartao A INNER JOIN Pessoa P "
                                        "ON A.cdPessoa = P.cdPessoa WHERE P.dsAtivo = 'S' "
                                        "ORDER BY A.Prioridade, P.nmPessoa DESC"));
  q.exec();
  // The first item added to an empty combo box selects itself, which would load the cards from
  // here; the constructor loads them once, afterwards.
  const QSignalBlocker b(cbxAdm);
  while (q.next()) cbxAdm->addItem(q.text(QStringLiteral("nmPessoa")) + QStringLiteral(" | ") + q.text(QStringLiteral("cdPessoa")));
  if (cbxAdm->count() > 0) cbxAdm->setCurrentIndex(0);
}

// Runs at construction and at each change of administrator. Besides refilling the list it decides
// whether POS and TEF are enabled.
void TfrmPagamentoCartao::carregarCartoes() {
  cbxCartao->clear();
  QString filtro;
  if (m_emVenda) {
    // With no card registered at all, the early return leaves the list empty and POS and TEF as
    // they were, which at construction means disabled.
    if (!m_conexao.query(QStringLiteral("SELECT cdPessoa FROM Cartao") + m_conexao.dialect().limit(1)).scalar().isValid()) {
      ui::error(QStringLiteral("Não existem cartões de crédito cadastrado no sistema"), kAtencao);
      return;
    }
    btnPOS->setEnabled(true);
    // Looks at the whole card table, not just the selected administrator: one card with cdRede
    // above 0 is enough to enable TEF.
    btnTEF->setEnabled(m_conexao.query(QStringLiteral("SELECT cdPessoa FROM Cartao WHERE cdRede > 0") +
                                       m_conexao.dialect().limit(1)).scalar().isValid());
    // When TEF is available, cards with a code below 10 are listed even if inactive.
    filtro = btnTEF->isEnabled() ? QStringLiteral("(P.dsAtivo = 'S' OR P.cdPessoa < 10) AND A.cdPessoa = :ADM")
                                 : QStringLiteral("P.dsAtivo = 'S' AND A.cdPessoa = :ADM");
  } else {
    // Outside a sale only cards with cdRede above 0 are listed, and POS is never enabled.
    filtro = QStringLiteral("C.cdRede > 0 AND (P.dsAtivo = 'S' OR P.cdPessoa < 10) AND A.cdPessoa = :ADM");
    btnTEF->setEnabled(true);
  }
  // Despite the LEFT JOINs, a card without an administrator is not listed: its A.cdPessoa is null
  // and fails the :ADM condition in every filter.
  db::Query q(m_conexao, QStringLiteral("SELECT UPPER(P.nmPessoa) AS nome, P.cdPessoa, A.nmPessoa AS adm FROM Pessoa P "
                                        "INNER JOIN Cartao C ON C.cdPessoa = P.cdPessoa "
                                        "LEFT JOIN admCartao AD ON AD.cdPessoa = C.idADM "
                                        "LEFT JOIN Pessoa A ON A.cdPessoa = AD.cdPessoa WHERE ") +
                             filtro + QStringLiteral(" ORDER BY P.nmPessoa"));
  // The code is read back from the item text "name | code". With no administrator selected the
  // text is empty and the query looks for code 0.
  q.bind(QStringLiteral("ADM"), campo(cbxAdm->currentText(), 1).toInt()).exec();
  while (q.next())
    cbxCartao->addItem(q.text(QStringLiteral("nome")) + QStringLiteral(" | ") + q.text(QStringLiteral("cdPessoa")) +
                       QStringLiteral(" | ") + q.text(QStringLiteral("adm")));
}

Currency TfrmPagamentoCartao::restante() const { return m_pagamento.restante(); }

// Reformats the amount when the box is left. In a sale an excess is cut to what is left: with
// 80,00 remaining, typing 100 shows the message and puts 80,00 in the box.
void TfrmPagamentoCartao::valorSaiu() {
  if (m_fechada || m_ocupado) return;
  const Currency v = valorOuZero(edtValor->text());
  if (m_emVenda && v > restante()) {
    ui::information(QStringLiteral("O valor do pagamento em cartão está maior que o montante a receber do cliente."),
                    kAtencao);
    edtValor->setText(mascara2(restante()));
    edtValor->setFocus();
    return;
  }
  edtValor->setText(mascara2(v));
}

// "Parc. Loja" clears the instalment count so that the operator has to choose one, since
// btnPOSClick refuses index -1. The other types lock it at the first item, 1.
void TfrmPagamentoCartao::tipoPagamentoMudou() {
  const bool loja = cbxTipoPagamento->currentText() == QLatin1String("Parc. Loja");
  cbxNumParcelas->setEnabled(loja);
  if (loja) cbxNumParcelas->setCurrentIndex(-1);
  else cbxNumParcelas->setCurrentIndex(0);
}

// Registers a card already passed on a POS terminal. Every check comes before the append, so a
// refusal leaves the payment untouched and the window open.
void TfrmPagamentoCartao::btnPOSClick() {
  // Decides two things: whether the authorisation number is mandatory, and whether cAut, tBand and
  // CNPJ are filled below.
  const bool grupo = cartoes::obrigadoGrupoCartao(m_estacao.ufEmpresa());
  auto recusar = [](const QString& texto, QWidget* foco) {
    avisar(texto);
    foco->setFocus();
  };
  if (grupo && EdtAutorizacao->text().isEmpty()) return recusar(QStringLiteral("Informe o número da autorização"), EdtAutorizacao);
  if (cbxAdm->currentIndex() < 0) return recusar(QStringLiteral("Informe a administradora do cartão"), cbxAdm);
  if (cbxCartao->currentIndex() < 0) return recusar(QStringLiteral("Informe o cartão"), cbxCartao);
  if (cbxTipoPagamento->currentIndex() < 0) return recusar(QStringLiteral("Informe o tipo de pagamento"), cbxTipoPagamento);
  if (cbxNumParcelas->currentIndex() < 0) return recusar(QStringLiteral("Informe o número de parcelas"), cbxNumParcelas);
  const auto lido = lerValor(edtValor->text());
  if (!lido) return recusar(QStringLiteral("Valor inválido!"), edtValor);
  // For amounts that parse but are out of range: the box gets the remaining amount, selected so
  // that typing replaces it.
  auto devolver = [this](const QString& texto) {
    avisar(texto);
    edtValor->setText(mascara2(restante()));
    edtValor->setFocus();
    edtValor->selectAll();
  };
  // Checked again although valorSaiu does the same, because the F2 shortcut does not move the
  // focus and the box may never have been left.
  if (m_emVenda && *lido > restante()) return devolver(QStringLiteral("O valor é maior que o que resta a pagar!"));
  if (lido->isNegative()) return devolver(QStringLiteral("O valor deve ser maior ou igual a zero"));
  // A zero amount closes the window as a cancel and adds no card.
  if (lido->isZero()) return reject();
  CadastroCartoes cadastro(m_conexao, [](const QString& t, const QString& x) { ui::warning(x, t); });
  TCartao c;
  c.dataTransacao = QDateTime::currentDateTime();
  c.nomeCartaoSistema = campo(cbxCartao->currentText(), 0);
  c.codigo = campo(cbxCartao->currentText(), 1).toInt();
  c.valor = *lido;
  c.numeroTransacaoNSU = EdtAutorizacao->text();
  c.TipoPagamentoSistema = cbxTipoPagamento->currentText();
  c.tipoTransacao = kCodigosTipo.value(cbxTipoPagamento->currentIndex());
  c.numeroParcelas = cbxNumParcelas->currentText().toInt();
  // The term, the rate and the amount are filled before gerarParcelas, which receives the whole
  // card.
  c.prazoCadastro = cadastro.diasCadastro(c.codigo, c.tipoTransacao.toInt());
  c.taxaAdiministracao = cadastro.taxaAdministracao(c.codigo, c.TipoPagamentoSistema, c.numeroParcelas);
  c.parcelas = cartoes::gerarParcelas(c, c.numeroParcelas, QDate::currentDate());
  c.tpIntegra = 2;
  c.DescricaoTipoTransacao = cartoes::descricaoTipoTransacao(c.tipoTransacao, c.TipoPagamentoSistema);
  if (grupo) {
    c.cAut = EdtAutorizacao->text();
    c.tBand = cartoes::tband(c.nomeCartaoSistema);
    c.CNPJ = cadastro.cnpjCartao(c.codigo);
    // Stops before the append, so a card without its CNPJ does not enter the payment when the
    // group is required.
    if (c.CNPJ.isEmpty())
      return avisar(QStringLiteral("Informe o número do CNPJ da bandeira do cartão. Esse campo está no cadastro de "
                                   "cartão de crédito no VOSK."));
  }
  // The list and the total change together: with 30,00 already on cards, a card of 50,00 makes the
  // total 80,00.
  m_pagamento.cartao.cartoes.append(c);
  m_pagamento.cartao.valor += c.valor;
  accept();
}

// Shared by both TEF buttons. `valor` is written only when the result is true. A missing receipt
// printer only warns and does not stop the payment.
bool TfrmPagamentoCartao::conferirValorTEF(Currency& valor) {
  if (!m_estacao.temImpressoraRecibo())
    avisar(QStringLiteral("Não existe uma impressora de 48 colunas para impressão do comprovante TEF nesta máquina!"));
  // The typed text read as an amount: "50" is fifty reais, whether or not the box was left.
  const auto lido = lerValor(edtValor->text());
  if (!lido) {
    avisar(QStringLiteral("Valor inválido!"));
    return false;
  }
  // Zero is refused here, whereas btnPOSClick takes it as a cancel.
  if (*lido <= Currency()) {
    avisar(QStringLiteral("O valor deve ser maior que zero"));
    edtValor->setText(mascara2(restante()));
    return false;
  }
  if (m_emVenda && *lido > restante()) {
    ui::information(QStringLiteral("O valor do pagamento em cartão está maior que o montante a receber do cliente."),
                    kAtencao);
    edtValor->setText(mascara2(restante()));
    return false;
  }
  valor = *lido;
  edtValor->setText(mascara2(valor));
  return true;
}

// Call it with false before an exchange and with true after a failed one. The false call saves
// which buttons were enabled and the true call brings back just those, so a disabled Banese button
// stays disabled. Two false calls in a row would save the disabled state and lose the original
// one.
void TfrmPagamentoCartao::habilitarBotoes(bool sim) {
  QPushButton* botoes[] = {btnPOS, btnTEF, btnTefBanese};
  for (int i = 0; i < 3; ++i) {
    // The state has to be read before the next line disables the button.
    if (!sim) m_botoesAtivos[i] = botoes[i]->isEnabled();
    botoes[i]->setEnabled(sim && m_botoesAtivos[i]);
  }
  btnCancelar->setEnabled(sim);
  m_ocupado = !sim;
  if (sim) lblMensagem->clear();
}

void TfrmPagamentoCartao::aprovado() {
  // Needs the exchange to have appended its card: last() requires a list that is not empty.
  const TCartao& c = m_pagamento.cartao.cartoes.last();
  cbxNumParcelas->setCurrentText(QString::number(c.parcelas.size()));
  cbxTipoPagamento->setCurrentText(c.TipoPagamentoSistema);
  // The buttons are not restored, because the window closes on the next line.
  m_ocupado = false;
  accept();
}

// Requests the payment, then waits for the authorisation under the same id. Each failure
// re-enables the buttons before its message, so the operator can try again or choose another way
// to pay.
void TfrmPagamentoCartao::btnTEFClick() {
  Currency valor;
  if (!conferirValorTEF(valor)) return edtValor->setFocus();
  if (cbxAdm->currentIndex() < 0) return avisar(QStringLiteral("Informe a administradora do cartão"));
  habilitarBotoes(false);
  const auto troca = tefDaEstacao(m_pagamento.cartao, m_conexao, *m_espera, m_estacao);
  TPagamentoEmCartaoTEF& tef = *troca;
  // An exception from the exchange is caught so that the window does not stay locked with
  // m_ocupado set.
  try {
    QString id, op, cli;
    int linhas = 0;
    if (!tef.requisitarTEF(m_estacao.numeroNota(), valor, id)) {
      habilitarBotoes(true);
      return avisar(QStringLiteral("Módulo TEF não está ativo!"));
    }
    if (!tef.pagamentoAutorizado(id, op, cli, linhas, cbxNumParcelas->currentText().toInt(),
                                 cbxTipoPagamento->currentText())) {
      habilitarBotoes(true);
      // `op` carries the text to show for a refusal; a blank one is replaced by a general message.
      return avisar(op.trimmed().isEmpty() ? QStringLiteral("Transação não aprovada.") : op.trimmed());
    }
  } catch (const std::exception& e) {
    habilitarBotoes(true);
    return avisar(QString::fromUtf8(e.what()));
  }
  aprovado();
}

// Same frame as btnTEFClick, but no administrator is required and the exchange has three steps:
// request, wait for the answer, then check the authorisation. The buttons are locked across all of
// them.
void TfrmPagamentoCartao::btnTefBaneseClick() {
  Currency valor;
  if (!conferirValorTEF(valor)) return edtValor->setFocus();
  habilitarBotoes(false);
  const auto troca = tefDaEstacao(m_pagamento.cartao, m_conexao, *m_espera, m_estacao);
  TPagamentoEmCartaoTEF& tef = *troca;
  try {
    QString id, op;
    if (!tef.requisitarTEFBanese(valor, id)) {
      habilitarBotoes(true);
      return avisar(QStringLiteral("Módulo TEF não está ativo!"));
    }
    lblMensagem->setText(QStringLiteral("Aguarde, a resposta do TEF Banese..."));
    if (!tef.chegouRespostaTEFBanese()) {
      habilitarBotoes(true);
      return avisar(QStringLiteral("A resposta do TEF Banese não foi aguardada."));
    }
    if (!tef.pagamentoAutorizadoBanese(id, op, cbxNumParcelas->currentText().toInt(), valor)) {
      habilitarBotoes(true);
      return avisar(op.trimmed());
    }
  } catch (const std::exception& e) {
    habilitarBotoes(true);
    return avisar(QString::fromUtf8(e.what()));
  }
  aprovado();
}

void TfrmPagamentoCartao::reject() {
  // Esc during an exchange stops the wait, not the window: the exchange decides what is left.
  if (m_ocupado) return m_espera->cancelar();
  QDialog::reject();
}
