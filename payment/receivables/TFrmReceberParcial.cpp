/*
 * Runs the window that settles a customer's open instalments: pick the customer, mark lines or
 * type an amount, and spread the payment over the boxes. A choice by list, code or document number
 * ends in carregarDadosCliente and montaParcelas, which loads m_linhas. Methods change the marks
 * in m_linhas, and mostrarLinhas redraws the list from it, row for row. Amounts pass between
 * methods as the text of the boxes: EdtSomaCheque for the selection, EdtBaixa for the amount to
 * settle, EdtTotal for its ceiling.
 */
#include "payment/receivables/TFrmReceberParcial.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/helpers/RotinasTexto.h"
#include "payment/receivables/ConsultasBaixa.h"
#include "payment/receivables/Reselecao.h"
#include "payment/windows/ContextoPagamento.h"
#include "payment/windows/Valores.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"

namespace {

QString z() { return QStringLiteral("0,00"); }

// The shortcut works wherever the focus is inside the window of w. With w as the context, the
// connection ends when w is destroyed, so a callback that captures the form does not outlive it.
void atalho(QWidget* w, const QString& texto, Qt::Key tecla, const std::function<void()>& f) {
  auto* a = new QAction(texto, w);
  a->setShortcut(tecla);
  a->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(a, &QAction::triggered, w, f);
  w->addAction(a);
}

}  // namespace

TFrmReceberParcial::TFrmReceberParcial(QWidget* owner, db::Connection& conexao, DireitosDoPagamento& direitos,
                                       ServicosBaixaParcelas& servicos, ConfiguracaoBaixa cfg)
    : DialogoPagamento(owner, QStringLiteral("Baixa de documentos"), QStringLiteral("FrmReceberParcial")),
      m_conexao(conexao),
      m_direitos(direitos),
      m_servicos(servicos),
      m_cfg(std::move(cfg)) {
  montarTela();
  usaControleBancario = controleBancario(m_conexao);
  CbnmBanco->addItems(bancosComConta(m_conexao));
  // QComboBox selects its first entry when it is filled, so -1 takes that away and makes the
  // operator choose. The change also runs CbnmBancoChange, already connected in montarTela, which
  // empties the account list.
  CbnmBanco->setCurrentIndex(-1);
  DtBaixas->setDate(QDate::currentDate());
  // Uses m_cfg and not cfg, whose contents the initialiser list moved into the member.
  Label10->setText(cabecalhoLista(m_cfg.layoutBruto));
  CbxCliente->addItems(clientesComParcelas(m_conexao));
  CbxCliente->setCurrentIndex(-1);
}

QLineEdit* TFrmReceberParcial::somenteLeitura(const char* nome, const QString& rotulo) {
  auto* e = new QLineEdit(this);
  e->setObjectName(QString::fromLatin1(nome));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  // The row number is read before anything is added: addWidget makes the grid grow, so a second
  // rowCount call would put the box one row below its label. The row variables in montarTela exist
  // for the same reason.
  const int linha = grade->rowCount();
  grade->addWidget(new QLabel(rotulo, this), linha, 0);
  grade->addWidget(e, linha, 1, 1, 3);
  return e;
}

void TFrmReceberParcial::montarTela() {
  EdtCdCliente = caixaNumero(QStringLiteral("EdtCdCliente"), QStringLiteral("Código"), 10);
  // caixaNumero makes the label itself, so it is fetched from column 0 of the last row. This has
  // to follow the call directly, or another row's label is taken. montaParcelas later shows the
  // customer's discount in it.
  Label1 = qobject_cast<QLabel*>(grade->itemAtPosition(grade->rowCount() - 1, 0)->widget());
  Label1->setObjectName(QStringLiteral("Label1"));
  EdtCdCliente->installEventFilter(this);
  CbxCliente = new QComboBox(this);
  CbxCliente->setObjectName(QStringLiteral("CbxCliente"));
  CbxCliente->setToolTip(QStringLiteral("Nome do cliente para este orçamento"));
  SpeedButton1 = new QPushButton(QStringLiteral("CPF/CNPJ"), this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setToolTip(QStringLiteral("Localiza cliente por CNPJ ou CPF"));
  SpeedButton1->setAutoDefault(false);
  const int lc = grade->rowCount();
  grade->addWidget(new QLabel(QStringLiteral("Cliente"), this), lc, 0);
  grade->addWidget(CbxCliente, lc, 1, 1, 2);
  grade->addWidget(SpeedButton1, lc, 3);
  EdtRazaoSocial = somenteLeitura("EdtRazaoSocial", QStringLiteral("Razão Social"));
  EdtEndereco = somenteLeitura("EdtEndereco", QStringLiteral("Endereço"));
  MskCep = somenteLeitura("MskCep", QStringLiteral("Cep"));
  EdtBairro = somenteLeitura("EdtBairro", QStringLiteral("Bairro / Distrito"));
  Edtcidade = somenteLeitura("Edtcidade", QStringLiteral("Município"));
  CbxEstado = somenteLeitura("CbxEstado", QStringLiteral("Estado"));
  EdtTelefone = somenteLeitura("EdtTelefone", QStringLiteral("Fone / Fax"));
  EdtCnpjCpf = somenteLeitura("EdtCnpjCpf", QStringLiteral("CNPJ / CPF"));
  EdtIERG = somenteLeitura("EdtIERG", QStringLiteral("IE / RG"));

  BtnMarcarTodas = new QPushButton(QStringLiteral("&Selecionar todas"), this);
  Button1 = new QPushButton(QStringLiteral("&Desmarcar todas"), this);
  BtnSelecionadas = new QPushButton(QStringLiteral("&Destacar as selecionadas"), this);
  LblListados = new QLabel(QStringLiteral("Listados:"), this);
  const int ls = grade->rowCount();
  int col = 0;
  for (QPushButton* b : {BtnMarcarTodas, Button1, BtnSelecionadas}) {
    b->setAutoDefault(false);
    grade->addWidget(b, ls, col++);
  }
  grade->addWidget(LblListados, ls, col);
  BtnMarcarTodas->setObjectName(QStringLiteral("BtnMarcarTodas"));
  Button1->setObjectName(QStringLiteral("Button1"));
  BtnSelecionadas->setObjectName(QStringLiteral("BtnSelecionadas"));
  Label10 = new QLabel(this);
  Label10->setObjectName(QStringLiteral("Label10"));
  CheckListBox1 = new QListWidget(this);
  CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
  CheckListBox1->setToolTip(QStringLiteral("Selecione as parcelas a dar baixa, ou digite o valor para baixa"));
  // Header and rows share a fixed-pitch font so that their columns of text line up.
  const QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  CheckListBox1->setFont(fixa);
  Label10->setFont(fixa);
  grade->addWidget(Label10, grade->rowCount(), 0, 1, 4);
  grade->addWidget(CheckListBox1, grade->rowCount(), 0, 1, 4);

  EdtSomaCheque = caixaValor(QStringLiteral("EdtSomaCheque"), QStringLiteral("Valor seleção"));
  EdtSomaCheque->setEnabled(false);
  EdtTotal = caixaValor(QStringLiteral("EdtTotal"), QStringLiteral("Soma todas"));
  EdtTotal->setEnabled(false);
  EdtBaixa = caixaValor(QStringLiteral("EdtBaixa"), QStringLiteral("Valor para Baixa"));
  DtBaixas = new QDateEdit(this);
  DtBaixas->setObjectName(QStringLiteral("DtBaixas"));
  DtBaixas->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  DtBaixas->setToolTip(QStringLiteral("Data em que o título foi pago ou recebido"));
  const int ld = grade->rowCount();
  grade->addWidget(new QLabel(QStringLiteral("Data efetiva PGTO"), this), ld, 0);
  grade->addWidget(DtBaixas, ld, 1);
  EdtAcrescimo = new QLineEdit(z(), this);
  EdtAcrescimo->setObjectName(QStringLiteral("EdtAcrescimo"));
  EdtAcrescimo->setAlignment(Qt::AlignRight);
  EdtAcrescimo->setToolTip(QStringLiteral("Valor do acréscimo. É preciso selecionar pelo menos uma parcela.\r\n"
                                          "O valor do acréscimo será creditado sempre na 1º parcela."));
  const int la = grade->rowCount();
  grade->addWidget(new QLabel(QStringLiteral("Acréscimo"), this), la, 0);
  grade->addWidget(EdtAcrescimo, la, 1);
  grade->addWidget(new QLabel(QStringLiteral("Crédito->"), this), la, 2);
  LblCredito = new QLabel(z(), this);
  LblCredito->setObjectName(QStringLiteral("LblCredito"));
  grade->addWidget(LblCredito, la, 3);

  CbImprime = new QCheckBox(QStringLiteral("&Imprime Recibo"), this);
  CbImprime->setObjectName(QStringLiteral("CbImprime"));
  CheckBox1 = new QCheckBox(QStringLiteral("Imprime Restant&e"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CbImprime->setChecked(true);
  CheckBox1->setChecked(true);
  connect(CbImprime, &QCheckBox::toggled, CheckBox1, &QWidget::setEnabled);
  const int li = grade->rowCount();
  grade->addWidget(CbImprime, li, 0);
  grade->addWidget(CheckBox1, li, 1);

  // Each row pairs the address of a member with its object name and label, so one loop creates and
  // stores the nine boxes. The labels are read as UTF-8 for their accents.
  const std::pair<QLineEdit**, std::pair<const char*, const char*>> meios[] = {
      {&EdtDinheiro, {"EdtDinheiro", "Dinheiro"}},           {&EdtBoleto, {"EdtBoleto", "Duplic. / Boleto"}},
      {&edtTransf, {"edtTransf", "Transf Bancária"}},        {&edtPix, {"edtPix", "Pix"}},
      {&EdtDeposito, {"EdtDeposito", "Dep. Bancário"}},      {&EdtChequeV, {"EdtChequeV", "Cheque a Vista"}},
      {&EdtChequeP, {"EdtChequeP", "Cheque a Prazo"}},       {&EdtCredito, {"EdtCredito", "Crédito"}},
      {&edtCartao, {"edtCartao", "Cartão"}},
  };
  for (const auto& [campo, nomes] : meios) {
    *campo = caixaValor(QString::fromLatin1(nomes.first), QString::fromUtf8(nomes.second));
    (*campo)->setMaxLength(10);
    formatarAoSair(*campo);
  }
  for (QLineEdit* e : {EdtSomaCheque, EdtBaixa, EdtAcrescimo}) formatarAoSair(e);
  EdtObs = new QLineEdit(this);
  EdtObs->setObjectName(QStringLiteral("EdtObs"));
  EdtObs->setMaxLength(200);
  const int lo = grade->rowCount();
  grade->addWidget(new QLabel(QStringLiteral("Observação para o recibo"), this), lo, 0);
  grade->addWidget(EdtObs, lo, 1, 1, 3);
  CbnmBanco = new QComboBox(this);
  CbnmBanco->setObjectName(QStringLiteral("CbnmBanco"));
  CbConta = new QComboBox(this);
  CbConta->setObjectName(QStringLiteral("CbConta"));
  const int lb = grade->rowCount();
  grade->addWidget(new QLabel(QStringLiteral("Banco | Número | Agência"), this), lb, 0);
  grade->addWidget(CbnmBanco, lb, 1);
  grade->addWidget(new QLabel(QStringLiteral("Conta | Código"), this), lb, 2);
  grade->addWidget(CbConta, lb, 3);
  CbnmBanco->setEnabled(false);
  CbConta->setEnabled(false);

  montarBotoes();
  // BtnConfirmar and BtnCancelar are second names for the buttons behind btnConfirmar and
  // btnCancelar, not new widgets.
  BtnConfirmar = btnConfirmar;
  BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
  BtnConfirmar->setText(QStringLiteral("[F2] Con&firmar"));
  BtnCancelar = btnCancelar;
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  BtnCancelar->setText(QStringLiteral("[F4] Sai&r"));
  BtnJuros = new QPushButton(QStringLiteral("&C. Juros"), this);
  BtnJuros->setObjectName(QStringLiteral("BtnJuros"));
  BtnJuros->setToolTip(QStringLiteral("Calcula juros e multa para parcelas em atraso"));
  BtnJuros->setAutoDefault(false);
  grade->addWidget(BtnJuros, grade->rowCount() - 1, 2);

  atalho(this, QStringLiteral("Habilitar desconto na baixa..."), Qt::Key_F3, [this] { habilitarDesconto(); });
  atalho(this, QStringLiteral("Dar desconto em porcentagem"), Qt::Key_F8, [this] { descontoPorcentagem(); });
  atalho(this, QStringLiteral("Selecionar todos as parcelas de um lançamento"), Qt::Key_F10, [this] { selecionarLancamento(); });
  atalho(this, QStringLiteral("Selecionar apenas um lançamento"), Qt::Key_F11, [this] { filtrarLancamento(); });

  // activated fires for the operator's choice and not for setCurrentIndex, so the other ways to
  // pick a customer load the data themselves. limparCliente comes first because it also empties
  // the code, which carregarDadosCliente then fills from the entry.
  connect(CbxCliente, &QComboBox::activated, this, [this] {
    limparCliente(true);
    if (CbxCliente->currentIndex() < 0) return;
    carregarDadosCliente();
    montaParcelas(ExtrairCampoSeparado(CbxCliente->currentText(), QStringLiteral("|"), 2), QString());
  });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(BtnMarcarTodas, &QPushButton::clicked, this, [this] { marcarTodas(true); });
  connect(Button1, &QPushButton::clicked, this, [this] { marcarTodas(false); });
  connect(BtnSelecionadas, &QPushButton::clicked, this, [this] { destacarSelecionadas(); });
  connect(BtnJuros, &QPushButton::clicked, this, [this] { BtnJurosClick(); });
  connect(CbnmBanco, &QComboBox::currentIndexChanged, this, [this] { CbnmBancoChange(); });
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // mostrarLinhas sets flags and ticks on items already in the list, and those calls raise
    // itemChanged. Without this test the handler would store the still unticked state in m_linhas
    // and lose marks before they are drawn.
    if (m_montando) return;
    m_linhas[std::size_t(CheckListBox1->row(item))].marcada = item->checkState() == Qt::Checked;
    somarSelecionadas();
  });
}

int TFrmReceberParcial::codigoCliente() const { return EdtCdCliente->text().trimmed().toInt(); }

// The box's state is itself the record of the mode, so enabling it for another reason would also
// stop EdtBaixaExit from re-selecting instalments.
bool TFrmReceberParcial::modoDesconto() const { return EdtSomaCheque->isEnabled(); }

// limparCodigo is false when the code has just been typed and must survive. The list is redrawn
// right after m_linhas is emptied, so no row is left without a line behind it.
void TFrmReceberParcial::limparCliente(bool limparCodigo) {
  for (QLineEdit* e : {EdtRazaoSocial, EdtEndereco, MskCep, EdtBairro, Edtcidade, CbxEstado, EdtTelefone, EdtCnpjCpf, EdtIERG})
    e->clear();
  if (limparCodigo) EdtCdCliente->clear();
  m_linhas.clear();
  mostrarLinhas();
  for (QLineEdit* e : {EdtSomaCheque, EdtTotal, EdtBaixa, EdtAcrescimo, EdtDinheiro, EdtChequeV, EdtChequeP, EdtDeposito,
                       edtTransf, edtPix})
    e->setText(z());
  DtBaixas->setDate(QDate::currentDate());
}

void TFrmReceberParcial::carregarDadosCliente() {
  // The code box is filled first because codigoCliente reads it back for the query below.
  EdtCdCliente->setText(ExtrairCampoSeparado(CbxCliente->currentText(), QStringLiteral("|"), 2));
  if (EdtCdCliente->text().isEmpty()) return;
  const DadosClienteBaixa d = dadosClienteBaixa(m_conexao, codigoCliente());
  EdtRazaoSocial->setText(d.razaoSocial);
  EdtEndereco->setText(d.endereco);
  MskCep->setText(d.cep);
  EdtBairro->setText(d.bairro);
  Edtcidade->setText(d.cidade);
  CbxEstado->setText(d.uf);
  EdtTelefone->setText(d.telefone);
  EdtCnpjCpf->setText(d.cnpjCpf);
  EdtIERG->setText(d.ieRg);
}

// Finds the customer by comparing text, not numbers, so a code typed as 007 does not match 7. When
// no entry matches, the form stays cleared and the list shows no customer.
void TFrmReceberParcial::EdtCdClienteExit() {
  limparCliente(false);
  const QString codigo = EdtCdCliente->text().trimmed();
  if (codigo.isEmpty()) return;
  CbxCliente->setCurrentIndex(-1);
  for (int i = 0; i < CbxCliente->count(); ++i)
    if (ExtrairCampoSeparado(CbxCliente->itemText(i), QStringLiteral("|"), 2) == codigo) {
      CbxCliente->setCurrentIndex(i);
      carregarDadosCliente();
      montaParcelas(codigo, QString());
      return;
    }
}

void TFrmReceberParcial::SpeedButton1Click() {
  const QString digitado = ui::inputBox(QStringLiteral("Localizar cliente"),
                                        QStringLiteral("Entre com o número do CPF ou CNPJ do cliente para pesquisar."));
  // A CNPJ with its punctuation takes 18 characters and a CPF 14, so the cut at 20 loses nothing.
  // Once the signs are removed, the length alone tells them apart, 14 or 11; check digits are not
  // tested here.
  QString d = digitado.left(20);
  for (const char* s : {".", ",", "-", "/", "\\"}) d = RemoverTrecho(d, QString::fromLatin1(s));
  const QString aviso = ui::captions::aviso();
  if (d.size() != 11 && d.size() != 14)
    return ui::information(QStringLiteral("Cliente não encontrado... Tente novamente!"), aviso);
  const int cliente = clientePorDocumento(m_conexao, d);
  if (cliente == 0)
    return ui::information(d.size() == 11 ? QStringLiteral("CPF não encontrado... Tente novamente!")
                                          : QStringLiteral("CNPJ não encontrado... Tente novamente!"),
                           aviso);
  EdtCdCliente->setText(QString::number(cliente));
  // From here the search follows the same path as a code typed by hand.
  EdtCdClienteExit();
}

// Replaces m_linhas with a fresh query, which drops the marks, and therefore zeroes the selection
// and the amount too. numeroLancamento is empty except when filtrarLancamento passes the number to
// filter by.
void TFrmReceberParcial::montaParcelas(const QString& codigo, const QString& numeroLancamento) {
  const int cliente = codigo.trimmed().toInt();
  if (m_cfg.notaDesconto)
    Label1->setText(QStringLiteral("Selecione as parcelas  Desc: ") + descontoDoCliente(m_conexao, cliente) + QStringLiteral("%"));
  // aoSair reads this label back as the limit for EdtCredito.
  LblCredito->setText(mascara2(creditoDoCliente(m_conexao, cliente)));
  m_linhas = parcelasAbertas(m_conexao, cliente, numeroLancamento, m_cfg.layoutBruto);
  LblListados->setText(QStringLiteral("Listados: ") + QString::number(m_linhas.size()));
  EdtSomaCheque->setText(z());
  EdtBaixa->setText(z());
  EdtTotal->setText(mascara2(somaSaldos(m_linhas, false)));
  mostrarLinhas();
}

// Rebuilds the list in the order of m_linhas; the tick handler finds the line by row number, so no
// line may be skipped here. Lines that are not habilitada get no flags and cannot be ticked.
void TFrmReceberParcial::mostrarLinhas() {
  m_montando = true;
  CheckListBox1->clear();
  for (const LinhaParcela& l : m_linhas) {
    auto* item = new QListWidgetItem(textoLinha(l, m_cfg.layoutBruto), CheckListBox1);
    item->setFlags(l.habilitada ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
    item->setCheckState(l.marcada ? Qt::Checked : Qt::Unchecked);
  }
  m_montando = false;
}

// Rounds each balance before adding: 10.004 twice gives 20.00, where the raw sum would be 20.008.
// EdtBaixa receives the same text, so EdtBaixaExit sees no difference and leaves the marks alone.
// With several marked lines vLancamentoMarcado ends with the last one's entry; with none it keeps
// its old value.
void TFrmReceberParcial::somarSelecionadas() {
  Currency soma;
  for (const LinhaParcela& l : m_linhas)
    if (l.marcada) {
      soma += l.saldo.arredondado(2);
      vLancamentoMarcado = l.lancamento;
    }
  EdtSomaCheque->setText(mascara2(soma));
  EdtBaixa->setText(EdtSomaCheque->text());
  CheckListBox1->setFocus();
}

// mostrarLinhas mutes the tick handler, so the sums have to be written here. Disabled lines keep
// the mark they had.
void TFrmReceberParcial::marcarTodas(bool marcar) {
  for (LinhaParcela& l : m_linhas)
    if (l.habilitada) l.marcada = marcar;
  mostrarLinhas();
  const QString v = marcar ? mascara2(somaSaldos(m_linhas, true)) : z();
  EdtBaixa->setText(v);
  EdtSomaCheque->setText(v);
}

// Moves the marked lines to the top and keeps the order within both groups: with the second and
// third of three marked, the list becomes second, third, first, and the first can no longer be
// ticked. EdtTotal takes the selection's sum, which becomes the ceiling in EdtBaixaExit, until the
// instalments are loaded again.
void TFrmReceberParcial::destacarSelecionadas() {
  LinhasParcela marcadas, outras;
  for (const LinhaParcela& l : m_linhas) (l.marcada ? marcadas : outras).push_back(l);
  if (marcadas.empty())
    return ui::information(QStringLiteral("Selecione pelo menos uma parcela."), ui::captions::aviso());
  for (LinhaParcela& l : outras) l.habilitada = false;
  m_linhas = marcadas;
  m_linhas.insert(m_linhas.end(), outras.begin(), outras.end());
  mostrarLinhas();
  const QString soma = mascara2(somaSaldos(m_linhas, true));
  EdtSomaCheque->setText(soma);
  EdtTotal->setText(soma);
}

// Adds the entry's instalments to the marks already there instead of replacing them. achados
// counts the enabled lines that match, marked before or not, and 0 is reported the same way.
void TFrmReceberParcial::selecionarLancamento() {
  const QString aviso = ui::captions::aviso();
  if (m_linhas.empty()) return ui::information(QStringLiteral("Não existem lançamentos para esse cliente"), aviso);
  const QString numero =
      ui::inputBox(QStringLiteral("Localizar Lançamento"), QStringLiteral("Entre com o número do lançamento:")).trimmed();
  int achados = 0;
  for (LinhaParcela& l : m_linhas)
    if (l.habilitada && l.lancamento == numero) {
      l.marcada = true;
      ++achados;
    }
  mostrarLinhas();
  somarSelecionadas();
  ui::information(QStringLiteral("Esse lançamento foi encontrado: %1 vez(es)").arg(achados), aviso);
}

void TFrmReceberParcial::filtrarLancamento() {
  if (EdtCdCliente->text().trimmed().isEmpty()) {
    ui::warning(QStringLiteral("Para localizar um lançamento, é preciso ter um cliente selecionado!"), ui::captions::atencao());
    return focar(EdtCdCliente);
  }
  const QString numero = ManterSomenteDigitos(
      ui::inputBox(QStringLiteral("Localizar Lançamento"), QStringLiteral("Entre com o número do lançamento para filtro")));
  montaParcelas(ExtrairCampoSeparado(CbxCliente->currentText(), QStringLiteral("|"), 2), numero);
}

// The second check runs only when the user lacks right 614, and its answer then decides.
bool TFrmReceberParcial::permitirDesconto() {
  const QString direito = QStringLiteral("614");
  int liberou = 0;
  return m_direitos.usuarioTemPermissao(direito) ||
         m_direitos.verificarPermissao(direito, QStringLiteral("Permitir acréscimo na baixa."), liberou);
}

// Turns discount mode on by enabling the selection box. The addition is zeroed and locked so that
// it cannot be typed together with a discount.
void TFrmReceberParcial::habilitarDesconto() {
  if (!permitirDesconto()) return;
  EdtSomaCheque->setEnabled(true);
  EdtSomaCheque->setStyleSheet(QStringLiteral("background-color: palette(highlight);"));
  EdtAcrescimo->setText(z());
  EdtAcrescimo->setEnabled(false);
  focar(EdtSomaCheque);
}

void TFrmReceberParcial::descontoPorcentagem() {
  if (!permitirDesconto()) return;
  const std::optional<QString> t = ui::inputQuery(QStringLiteral("Desconto em porcentagem"), QStringLiteral("Desconto"));
  const Currency p = t ? valorOuZero(*t) : Currency();
  if (p > Currency()) {
    // 10 typed over a selection of 200,00 gives 200 * (1 - 10 / 100) = 180,00. At 100 or more the
    // result is not above zero and the selection stays as it was; cancelling or typing 0 also
    // leaves it, yet habilitarDesconto still follows.
    const Currency novo = valorOuZero(EdtSomaCheque->text()) * (Currency::fromInt(1) - p / Currency::fromInt(100));
    if (novo > Currency()) EdtSomaCheque->setText(mascara2(novo));
  }
  habilitarDesconto();
}

bool TFrmReceberParcial::eventFilter(QObject* o, QEvent* e) {
  if (o == EdtCdCliente && operadorSaiu(e)) EdtCdClienteExit();
  return DialogoPagamento::eventFilter(o, e);
}

// Picks the check by the box. EdtBaixa and the four bank means return early, so the tests below
// never see them. The credit and addition warnings bring the focus back but leave the typed amount
// in place.
void TFrmReceberParcial::aoSair(QLineEdit* caixa) {
  const QString atencao = ui::captions::atencao();
  if (caixa == EdtBaixa) return EdtBaixaExit();
  if (caixa == EdtBoleto || caixa == EdtDeposito || caixa == edtTransf || caixa == edtPix) return habilitarContaBancaria();
  if (caixa == EdtCredito && !m_cfg.semAvisoCredito && valorOuZero(EdtCredito->text()) > valorOuZero(LblCredito->text())) {
    ui::warning(QStringLiteral("O valor do crédito digitado é maior que o do cliente!"), atencao);
    return focar(EdtCredito);
  }
  if (caixa == EdtAcrescimo && valorOuZero(EdtSomaCheque->text()).isZero() && valorOuZero(EdtAcrescimo->text()) > Currency()) {
    ui::warning(QStringLiteral("Para lançar um acréscimo é preciso selecionar pelo menos uma parcela!"), atencao);
    return focar(EdtAcrescimo);
  }
  if (caixa == EdtSomaCheque && modoDesconto()) {
    const Currency soma = somaSaldos(m_linhas, true);
    // With 100,00 selected, 105,00 still passes, because 105 - 5 is not above the selection. An
    // excess beyond 5 plus the raw allowance is refused and the box returns to the selection's
    // sum; a lower amount, the discount itself, raises no warning.
    if (soma + Currency::fromRaw(1000) < valorOuZero(EdtSomaCheque->text()) - Currency::fromInt(5)) {
      ui::warning(QStringLiteral("O valor da baixa não pode ser maior ou igual ao valor total da seleção  ou acréscimo "
                                 "maior que (R$ 5,00) cinco reais!"),
                  atencao);
      EdtSomaCheque->setText(mascara2(soma));
      return focar(EdtSomaCheque);
    }
  }
}

void TFrmReceberParcial::EdtBaixaExit() {
  const Currency valor = valorOuZero(EdtBaixa->text());
  // An amount equal to the total passes; a larger one is zeroed before any mark is touched.
  if (valorOuZero(EdtTotal->text()) < valor) {
    ui::warning(QStringLiteral("O valor da baixa não pode ser maior que o somatório de todas as parcelas."),
                ui::captions::atencao());
    EdtBaixa->setText(z());
    return focar(EdtBaixa);
  }
  // Changes the marks in m_linhas, so mostrarLinhas must follow. Outside discount mode, with one
  // instalment of 100,00 marked and 30,00 typed, it stays marked, cont is 1, parcSel is its index
  // and the selection shows 0,00.
  const Reselecao r = reselecionarParcelas(m_linhas, valor, valorOuZero(EdtSomaCheque->text()), modoDesconto());
  cont = r.cont;
  parcSel = r.parcSel;
  EdtSomaCheque->setText(mascara2(r.selecao));
  mostrarLinhas();
  if (r.avisar) ui::information(QStringLiteral("As parcelas foram re-selecionadas!"), ui::captions::atencao());
}

// The four boxes are added up, so an amount in one of them opens the bank choice. When the sum is
// back at zero, bank and account are cleared, or a choice no longer needed would remain.
void TFrmReceberParcial::habilitarContaBancaria() {
  Currency banco;
  for (QLineEdit* e : {EdtBoleto, EdtDeposito, edtTransf, edtPix}) banco += valorOuZero(e->text());
  const bool comBanco = !banco.isZero();
  if (!comBanco) {
    CbnmBanco->setCurrentIndex(-1);
    CbConta->clear();
  }
  CbnmBanco->setEnabled(comBanco);
  CbConta->setEnabled(comBanco);
}

// Runs on changes made by code as well, such as the -1 set in habilitarContaBancaria. The old
// accounts go first so that those of two banks do not mix, and -1 at the end leaves the account
// for the operator to pick.
void TFrmReceberParcial::CbnmBancoChange() {
  CbConta->clear();
  if (CbnmBanco->currentIndex() < 0) return;
  const QString l = CbnmBanco->currentText();
  CbConta->addItems(contasDoBanco(m_conexao, ExtrairCampoSeparado(l, QStringLiteral("|"), 2),
                                  ExtrairCampoSeparado(l, QStringLiteral("|"), 3)));
  CbConta->setCurrentIndex(-1);
}

void TFrmReceberParcial::BtnJurosClick() {
  if (valorOuZero(EdtTotal->text()).isZero())
    return ui::information(QStringLiteral("O valor dos documentos desse cliente, tem que ser maior que zero."),
                           ui::captions::atencao());
  m_servicos.calcularJuros(codigoCliente(), CbxCliente->currentText());
  // The charges may have changed the balances, so the instalments are loaded again afterwards;
  // marks, typed amount and a filter by entry are lost.
  montaParcelas(EdtCdCliente->text(), QString());
}
