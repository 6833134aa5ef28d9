/*
 * Asks for the recipient and seller of a sale and records them in the shared m_estado. The
 * constructor clears dest and loads the default consumer and the sellers; BtnConfirmarClick then
 * validates the fields and builds the recipient through getDestinatario, btnEntregarDomicilioClick
 * closes and hands over to the m_selecionar callback, and BtnCancelarClick empties the pending
 * pre-sales or orders. done() closes the dialog only when fechaForm is set, so each handler sets
 * it before accept or reject. Behaviour that varies by store depends on lojaNaRegra, which looks
 * for the issuer's CNPJ in a named list.
 */
#include "sale/header/TFrmNotaCidada.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/helpers/RotinasTexto.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/registrations/BuscaPessoa.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"
#include "sale/header/BuscaPessoaCabecalho.h"
#include "sale/header/ConsultasCabecalho.h"
#include "sale/header/RegrasCabecalho.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/ServicosTelaVenda.h"

using namespace cabecalho;

TFrmNotaCidada::TFrmNotaCidada(db::Connection& conexao, ServicosTelaVenda& tela, BuscaPessoaCabecalho& busca,
                               SelecionarDestinatario selecionarDestinatario, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_c(conexao), m_tela(tela), m_estado(tela.estado()), m_busca(busca), m_selecionar(std::move(selecionarDestinatario)) {
  setObjectName(QStringLiteral("TFrmNotaCidada"));
  setWindowTitle(QStringLiteral("Identificação do destinatário"));
  setModal(true);
  montar();
  // Drops the recipient of an earlier use. BtnConfirmarClick depends on this: a dest that is not
  // null there has been filled since the dialog was built.
  m_estado.dest.reset();
  if (m_estado.isECF) {
    BtnConfirmar->setText(QStringLiteral("[F2] Con&firmar"));
    // This disables F3 as well, because the shortcut goes through the button.
    btnEntregarDomicilio->setEnabled(false);
  }
  ufDestinatario = m_estado.vEstado;
  carregarConsumidorPadrao();
  // Stores under this rule get the batch fields, and the two shared labels change their meaning to
  // match. observacao() tests the same rule before it adds those fields to the text.
  const bool lotes = lojaNaRegra("dadosDeLote");
  for (QWidget* w : {static_cast<QWidget*>(Edit3), static_cast<QWidget*>(MaskEdit1), static_cast<QWidget*>(MaskEdit2),
                     static_cast<QWidget*>(lblFabricacao)})
    w->setVisible(lotes);
  Label4->setText(lotes ? QStringLiteral("Partida") : QStringLiteral("Observações"));
  Label10->setText(lotes ? QStringLiteral("Validade") : QStringLiteral("Caracteres Restantes:"));
  cbbVendedor->clear();
  const bool soVendedores = m_tela.numeroPrevenda().isEmpty();
  // Each entry has the form "NAME | code". inserirVendedorCombo searches for that text and the
  // confirm handlers cut the code out after the bar, so the three places must change together:
  // "ANA | 12" gives seller 12.
  for (const LinhaCombo& l : funcionarios(m_c, soVendedores))
    cbbVendedor->addItem(l.nome.toUpper() + QStringLiteral(" | ") + QString::number(l.codigo));
  // A combo box that is not editable selects its first entry when filled. Clearing that keeps
  // vendedorSelecionado() from accepting a seller nobody chose.
  cbbVendedor->setCurrentIndex(-1);
  // Has to come last: it reads the client code set by carregarConsumidorPadrao and searches the
  // list filled just above.
  if (!lojaNaRegra("vendedorSemPadrao")) inserirVendedorCombo(getCodigoVendedor(edtCodCliente->text()));
}

void TFrmNotaCidada::montar() {
  auto* g = new QGridLayout(this);
  // A limit of 0 leaves Qt's default maximum length in place.
  auto edit = [this](const char* nome, int limite) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(nome));
    if (limite) e->setMaxLength(limite);
    return e;
  };
  EdtNome = edit("EdtNome", 40);
  EdtNome->setToolTip(QStringLiteral("Digite ou pressione * para consultar o cadastro"));
  edtCodCliente = edit("edtCodCliente", 0);
  edtCodCliente->setToolTip(QStringLiteral("Código do cliente"));
  edtCodCliente->setReadOnly(true);
  edtCodCliente->setFocusPolicy(Qt::NoFocus);
  EdtCpfCnpj = edit("EdtCpfCnpj", 14);
  EdtCpfCnpj->setToolTip(QStringLiteral("Digite o CPF ou CNPJ e pressione a tecla Enter, ou pressione * para consultar o cadastro"));
  cbbVendedor = new QComboBox(this);
  cbbVendedor->setObjectName(QStringLiteral("cbbVendedor"));
  chkEmail = new QCheckBox(QStringLiteral("Enviar XML via email para o cliente"), this);
  chkEmail->setObjectName(QStringLiteral("chkEmail"));
  chkEmail->setToolTip(QStringLiteral("Quando selecionado, será enviado um email para o cliente com o XML da NFC-e."));
  edtEmail = edit("edtEmail", 80);
  edtEmail->setToolTip(QStringLiteral("Digite um email válido para enviar o XML"));
  edtEmail->setEnabled(false);
  Edit3 = edit("Edit3", 14);
  Edit3->setToolTip(QStringLiteral("Entre com a Inscrição Estadual ou RG para esse cliente"));
  MaskEdit1 = edit("MaskEdit1", 0);
  // The part after the semicolon sets the blank character. text() leaves blanks out but keeps the
  // separator, so an untouched field reads as "/" and not as empty.
  MaskEdit1->setInputMask(QStringLiteral("99/9999;_"));
  MaskEdit2 = edit("MaskEdit2", 0);
  MaskEdit2->setInputMask(QStringLiteral("99/9999;_"));
  memo1 = new QPlainTextEdit(this);
  memo1->setObjectName(QStringLiteral("memo1"));
  memo1->setToolTip(QStringLiteral("Campo opcional do endereço do cliente"));
  // Otherwise Tab would type a tab character into the text instead of moving on.
  memo1->setTabChangesFocus(true);
  lblCaracteresRestantes = new QLabel(QStringLiteral("80"), this);
  lblCaracteresRestantes->setObjectName(QStringLiteral("lblCaracteresRestantes"));
  Label4 = new QLabel(this);
  Label10 = new QLabel(this);
  lblFabricacao = new QLabel(QStringLiteral("Fabricação"), this);
  auto botao = [this](const char* nome, const char* texto, const char* dica) {
    auto* b = new QPushButton(QString::fromUtf8(texto), this);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(QString::fromUtf8(dica));
    // ClickFocus keeps the buttons out of the Tab order, and without autoDefault Enter in a field
    // does not press one of them.
    b->setFocusPolicy(Qt::ClickFocus);
    b->setAutoDefault(false);
    return b;
  };
  BtnConfirmar = botao("BtnConfirmar", "[F2] Con&firmar NFC-e", "Confirmar o destinatario da NFC-e");
  btnEntregarDomicilio = botao("btnEntregarDomicilio", "[F3] NFC-e com entrega em domicílio...",
                               "Caso a entrega seja em domicílio do cliente, será necessário informar o endereço completo "
                               "e uma transportadora.");
  BtnCancelar = botao("BtnCancelar", "[F4] Cancelar", "Cancelar e retornar para tela de venda.");
  g->addWidget(new QLabel(QStringLiteral("Cliente   (Digite * para buscar do cadastro)"), this), 0, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 2);
  g->addWidget(EdtNome, 1, 0, 1, 2);
  g->addWidget(edtCodCliente, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("CPF / CNPJ    (Digite * para buscar do cadastro)"), this), 2, 0, 1, 3);
  g->addWidget(EdtCpfCnpj, 3, 0, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Vendedor"), this), 4, 0);
  g->addWidget(cbbVendedor, 5, 0, 1, 3);
  g->addWidget(chkEmail, 6, 0, 1, 3);
  g->addWidget(edtEmail, 7, 0, 1, 3);
  g->addWidget(Label4, 8, 0);
  g->addWidget(Edit3, 9, 0);
  g->addWidget(lblFabricacao, 8, 1);
  g->addWidget(MaskEdit1, 9, 1);
  g->addWidget(Label10, 8, 2);
  g->addWidget(lblCaracteresRestantes, 9, 2);
  g->addWidget(MaskEdit2, 10, 2);
  g->addWidget(memo1, 11, 0, 1, 3);
  g->addWidget(BtnConfirmar, 12, 0, 1, 3);
  g->addWidget(btnEntregarDomicilio, 13, 0, 1, 3);
  g->addWidget(BtnCancelar, 14, 0, 1, 3);
  // Only these three widgets are filtered, so eventFilter can treat whatever is not memo1 as the
  // name or document field.
  for (QWidget* w : {static_cast<QWidget*>(EdtNome), static_cast<QWidget*>(EdtCpfCnpj), static_cast<QWidget*>(memo1)})
    w->installEventFilter(this);
  connect(chkEmail, &QCheckBox::clicked, this, [this] { chkEmailClick(); });
  connect(memo1, &QPlainTextEdit::textChanged, this, [this] {
    // Counts down from 80, so 30 characters show 50. eventFilter reads this label's text to decide
    // when typing must stop, so it has to remain a bare number.
    lblCaracteresRestantes->setText(QString::number(80 - memo1->toPlainText().size()));
  });
  connect(BtnConfirmar, &QPushButton::clicked, this, [this] { BtnConfirmarClick(); });
  connect(btnEntregarDomicilio, &QPushButton::clicked, this, [this] { btnEntregarDomicilioClick(); });
  connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
  auto acao = [this](int tecla, std::function<void()> f) {
    auto* a = new QAction(this);
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, std::move(f));
  };
  // Function keys click the real button, so keyboard and mouse run the same handler and a disabled
  // button ignores its key.
  auto clicar = [](QPushButton* b) { return [b] { if (b->isEnabled()) b->click(); }; };
  acao(Qt::Key_F2, clicar(BtnConfirmar));
  acao(Qt::Key_F3, clicar(btnEntregarDomicilio));
  acao(Qt::Key_F4, clicar(BtnCancelar));
  acao(Qt::Key_F5, [this] {
    if (!EdtCpfCnpj->isEnabled()) return;
    EdtCpfCnpj->selectAll();
    EdtCpfCnpj->setFocus();
  });
}

// Compares digits only, so punctuation in the configured CNPJ does not matter. With no CNPJ the
// answer is false for every rule, and the store gets the general behaviour.
bool TFrmNotaCidada::lojaNaRegra(const char* regra) const {
  const QString cnpj = somenteDigitos(m_estado.cnpjEmitente);
  return !cnpj.isEmpty() && TChavesInstalacao::instancia().cnpjs(QLatin1String(regra)).contains(cnpj);
}

// Leaves the document field alone. The state is set to the issuer's own, so the default consumer
// passes clienteDeOutroEstado.
void TFrmNotaCidada::carregarConsumidorPadrao() {
  const LinhaCombo padrao = consumidorPadrao(m_c);
  edtCodCliente->setText(QString::number(padrao.codigo));
  EdtNome->setText(padrao.nome);
  ufDestinatario = m_estado.vEstado;
  memo1->setPlainText(getEndereco(padrao.codigo));
}

QString TFrmNotaCidada::getEndereco(int codigoCliente) {
  // Unless the setting is exactly "S", callers get an empty string and no query is made.
  if (m_estado.imprimeEnderecoECF != QLatin1String("S")) return {};
  return linhaDeEndereco(m_c, codigoCliente);
}

// Selects the seller in the combo and returns whether that worked. Code 1 is replaced by the
// current operator's code; zero or a negative code selects nothing.
bool TFrmNotaCidada::inserirVendedorCombo(int codigoVendedor) {
  if (codigoVendedor == 1) codigoVendedor = m_estado.vCodigoOperador;
  if (codigoVendedor <= 0) return false;
  const QString nome = nomeDaPessoa(m_c, codigoVendedor);
  if (nome.isEmpty()) {
    // An earlier call may have locked the combo, so it is opened again to let the operator choose
    // by hand.
    cbbVendedor->setEnabled(true);
    return false;
  }
  const int i = cbbVendedor->findText(nome + QStringLiteral(" | ") + QString::number(codigoVendedor));
  if (i < 0) return false;
  cbbVendedor->setCurrentIndex(i);
  // With a pre-sale open, a seller that was found is fixed and the operator cannot change it.
  if (!m_tela.numeroPrevenda().isEmpty()) cbbVendedor->setEnabled(false);
  return true;
}

int TFrmNotaCidada::getCodigoVendedor(const QString& parametro) {
  const QString prevenda = m_tela.numeroPrevenda();
  return prevenda.isEmpty() ? vendedorDoCliente(m_c, parametro.toInt()) : vendedorDaPrevenda(m_c, parametro);
}

// Shows the warning itself, so a caller that gets true only has to stop. Outside the NFC tab
// another state is accepted.
bool TFrmNotaCidada::clienteDeOutroEstado(const QString& uf) {
  if (uf == m_estado.vEstado || !m_tela.abaNFC()) return false;
  ui::warning(QStringLiteral("A legislação não permite emitir um NFC-e para um destinatário de outro estado. Favor "
                             "emitir uma NF-e."),
              ui::captions::atencao());
  return true;
}

// Reads the flag from the header but requires dest as well, because without a recipient that flag
// may be left from earlier data.
bool TFrmNotaCidada::recusarNaoContribuinte() {
  if (!m_estado.dest || !m_estado.cabecalho.destinatario.naoContribuinteICMS) return false;
  ui::warning(QStringLiteral("Não é permitido emissão de NFC-e para não contribuinte. Favor emitir uma NF-e."),
              ui::captions::atencao());
  return true;
}

bool TFrmNotaCidada::vendedorSelecionado() {
  if (!cbbVendedor->currentText().isEmpty() && cbbVendedor->currentIndex() >= 0) return true;
  ui::warning(QStringLiteral("Para prosseguir com a venda, você precisa selecionar um vendedor."), ui::captions::atencao());
  return false;
}

void TFrmNotaCidada::definirConsumidor(const PessoaEncontrada& p) {
  // Goes first because the seller lookup at the end reads the code back from this field.
  edtCodCliente->setText(QString::number(p.codigo));
  // The field holds 14 characters and a punctuated CNPJ has 18, so without stripping it would be
  // cut short.
  EdtCpfCnpj->setText(somenteDigitos(p.cpfCnpj));
  EdtNome->setText(p.nome.left(40));
  ufDestinatario = p.uf;
  inserirVendedorCombo(getCodigoVendedor(edtCodCliente->text()));
}

void TFrmNotaCidada::chkEmailClick() {
  edtEmail->setEnabled(chkEmail->isChecked());
  // The address is fetched again on each tick for the client then shown; unticking discards
  // whatever was typed.
  edtEmail->setText(chkEmail->isChecked() ? emailNFe(m_c, edtCodCliente->text().toInt()) : QString());
}

void TFrmNotaCidada::buscarPorDocumento() {
  const QString doc = EdtCpfCnpj->text().trimmed();
  // 11 digits make a CPF and 14 a CNPJ; any other length is treated as unfinished and ignored
  // without a message.
  if (doc.size() != 11 && doc.size() != 14) return;
  // Gives up only when a pre-sale is open and the name is read-only; either condition alone still
  // allows the lookup.
  if (!(m_tela.numeroPrevenda().isEmpty() || !EdtNome->isReadOnly())) return;
  const QList<LinhaCombo> achados = clientesPorDocumento(m_c, doc);
  // Several clients share the document, so the operator has to pick one in the search window.
  if (achados.size() >= 2 && !edtCodCliente->text().isEmpty()) {
    abrirBusca(doc);
    return;
  }
  // With no match the fields stay as typed, so a document that is not registered can still be
  // used.
  if (achados.size() != 1) return;
  EdtNome->setText(achados.first().nome.left(40));
  edtCodCliente->setText(QString::number(achados.first().codigo));
}

void TFrmNotaCidada::abrirBusca(const QString& documento) {
  m_busca.buscarConsumidor(documento);
  activateWindow();
  // Read after the search returns, so it uses whatever client code the field holds by then. The
  // address is appended, which keeps text already in the memo.
  const QString endereco = getEndereco(edtCodCliente->text().toInt());
  if (!endereco.isEmpty()) memo1->appendPlainText(endereco);
  // An empty argument means the search was opened with "*", so the operator goes to the document
  // field; after a search by document the seller is the next step.
  if (documento.isEmpty()) {
    EdtCpfCnpj->selectAll();
    EdtCpfCnpj->setFocus();
  } else if (cbbVendedor->isEnabled()) {
    cbbVendedor->setFocus();
  }
}

bool TFrmNotaCidada::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
  auto* k = static_cast<QKeyEvent*>(e);
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  if (o == memo1) {
    // The limit is tested before the upper-case branch, because insertPlainText would add the
    // letter without any check.
    if (lblCaracteresRestantes->text() == QLatin1String("0") && (enter || !k->text().isEmpty())) return true;
    // Enter is swallowed, so typing cannot start a new line.
    if (enter) return true;
    if (k->text().size() == 1 && k->text().at(0) >= QLatin1Char('a') && k->text().at(0) <= QLatin1Char('z')) {
      // The capital is inserted by hand and the original key consumed, or both would appear: "b"
      // gives "B". Accented letters fall outside a to z and go in as typed.
      memo1->insertPlainText(k->text().toUpper());
      return true;
    }
    return false;
  }
  // Consumed so that the asterisk does not end up in the field. A read-only name turns this
  // shortcut off.
  if (k->text() == QLatin1String("*") && !EdtNome->isReadOnly()) {
    abrirBusca(QString());
    return true;
  }
  if (enter) {
    buscarPorDocumento();
    // The lookup is an extra, so the key still goes on to the field.
    return false;
  }
  // Backspace and similar keys carry text that is not printable; they skip the digit filter and
  // keep working. The filter marks a rejected character by making it null.
  if (o == EdtCpfCnpj && !k->text().isEmpty() && k->text().at(0).isPrint()) {
    QChar c = k->text().at(0);
    FiltrarTeclaNumero(c);
    if (c.isNull()) return true;
  }
  return QDialog::eventFilter(o, e);
}

QString TFrmNotaCidada::observacao() const {
  QString texto;
  // Lines are joined with nothing between them and blank ones dropped: "AB", an empty line and
  // "CD" become "ABCD".
  for (const QString& l : memo1->toPlainText().split(QLatin1Char('\n')))
    if (!l.trimmed().isEmpty()) texto += l;
  if (lojaNaRegra("dadosDeLote"))
    texto = QStringLiteral("Partida: ") + Edit3->text() + QStringLiteral(" Fabric.: ") + MaskEdit1->text() +
            QStringLiteral(" Validade: ") + MaskEdit2->text() + QStringLiteral(" ") + texto;
  return texto;
}

void TFrmNotaCidada::getDestinatario(int codigo, int vendedor, const QString& obs) {
  const std::optional<PessoaNFe> p = lerPessoa(m_c, codigo);
  // With no record for the code nothing is written and dest stays null, which is why
  // BtnConfirmarClick tests dest again after the call.
  if (!p) return;
  m_estado.dest = std::make_unique<TDestinatario2G>();
  m_estado.dest->_UF = p->uf.isEmpty() ? m_estado.vEstado : p->uf;
  DestinatarioNFe& d = m_estado.cabecalho.destinatario;
  // d refers to the header's own recipient; starting from a fresh value stops fields of a previous
  // recipient from surviving.
  d = DestinatarioNFe();
  d.codigo = codigo;
  // Name and document come from the screen, so what the operator typed wins over the register,
  // while the address comes from the register.
  d.nome = EdtNome->text().trimmed();
  d.razaoSocial = p->razao;
  d.cpfCnpj = EdtCpfCnpj->text().trimmed();
  d.endereco = p->logradouro;
  d.numero = p->numero;
  d.bairro = p->bairro;
  d.cidade = p->cidade;
  d.cep = p->cep;
  d.codigoMunicipio = p->codigoMunicipio;
  d.uf = m_estado.dest->_UF;
  d.ie = p->ie;
  d.observacao = obs;
  // recusarNaoContribuinte tests this flag, so a recipient built here is refused in stores under
  // the calcularSTNaoContribuinte rule.
  d.naoContribuinteICMS = true;
  d.idDest = 1;
  if (chkEmail->isChecked() && !edtEmail->text().trimmed().isEmpty()) d.email = edtEmail->text().trimmed();
  m_estado.cabecalho.codigoVendedor = vendedor;
  // Runs last because it is given the header, which must already hold the recipient and the
  // seller.
  preencherDestinatario(*m_estado.dest, m_estado.cabecalho);
}

void TFrmNotaCidada::BtnConfirmarClick() {
  if (clienteDeOutroEstado(ufDestinatario)) {
    EdtCpfCnpj->setFocus();
    return;
  }
  if (!vendedorSelecionado()) return;
  m_estado.cabecalho.indPres = 1;
  m_estado.isNFC = true;
  EdtCpfCnpj->setText(QString(EdtCpfCnpj->text()).remove(QLatin1Char(' ')));
  // A blank document is accepted and the sale goes on without one; only a filled one has to be
  // valid.
  if (!EdtCpfCnpj->text().isEmpty() && !ValidaCpfCnpj(EdtCpfCnpj->text())) {
    ui::warning(QStringLiteral("Digite novamente ou deixe em branco!"), QStringLiteral("CPF ou CNPJ inválido."));
    EdtCpfCnpj->setFocus();
    return;
  }
  const int codigo = edtCodCliente->text().toInt();
  PegaVencimento(m_c, codigo, m_estado);
  // Stores under this rule keep the value already in m_estado; for the others it is read for the
  // chosen client.
  if (!lojaNaRegra("precoDeVarejo")) m_estado.precoDeVarejo = precoDeVarejo(m_c, codigo);
  const int vendedor = ExtrairCampoSeparado(cbbVendedor->currentText(), QStringLiteral("|"), 2).trimmed().toInt();
  // A recipient filled since the dialog was built is kept as it is and only its seller is updated,
  // in the header and in dest alike.
  if (m_estado.dest) {
    m_estado.cabecalho.codigoVendedor = vendedor;
    m_estado.dest->_codigoVendedor = QString::number(vendedor);
  }
  else getDestinatario(codigo, vendedor, observacao());
  if (m_estado.dest && lojaNaRegra("calcularSTNaoContribuinte") && recusarNaoContribuinte()) {
    // The dialog stays open after a refusal, so dest is cleared to make the next attempt build the
    // recipient again from the fields.
    m_estado.dest.reset();
    return;
  }
  fechaForm = true;
  accept();
}

void TFrmNotaCidada::btnEntregarDomicilioClick() {
  if (clienteDeOutroEstado(ufDestinatario)) {
    EdtCpfCnpj->setFocus();
    return;
  }
  if (!vendedorSelecionado()) return;
  EdtCpfCnpj->setText(QString(EdtCpfCnpj->text()).remove(QLatin1Char(' ')));
  buscarPorDocumento();
  // indPres is 4 for home delivery, while BtnConfirmarClick uses 1.
  m_estado.cabecalho.indPres = 4;
  m_estado.isNFC = true;
  const int vendedor = ExtrairCampoSeparado(cbbVendedor->currentText(), QStringLiteral("|"), 2).trimmed().toInt();
  fechaForm = true;
  // accept() hides the dialog but this handler runs on, so the selection callback starts with this
  // window already out of the way.
  accept();
  if (m_selecionar) m_selecionar(edtCodCliente->text().toInt(), vendedor, Currency());
  // The callback may have set the recipient, so the rule can only be tested now. The dialog is
  // already closed, and a refusal just leaves the sale without a recipient.
  if (m_estado.dest && lojaNaRegra("calcularSTNaoContribuinte") && recusarNaoContribuinte()) m_estado.dest.reset();
}

void TFrmNotaCidada::BtnCancelarClick() {
  const QString prevenda = m_tela.numeroPrevenda();
  if (!m_estado.listaDePrevendaEstaVazia() || !prevenda.isEmpty()) {
    m_tela.desbloquearPrevenda(prevenda.toInt());
    // The branch can be entered on the pre-sale number alone, so the list may not exist yet.
    if (m_estado.listas.listaDePrevendas) m_estado.listas.listaDePrevendas->clear();
  } else if (!m_estado.listaDePedidosEstaVazia()) {
    m_estado.listas.listaDePedidos->clear();
  }
  fechaForm = true;
  reject();
  m_tela.limparCamposBalcao();
}

// accept, reject and the Esc key all end here. Without fechaForm the call returns before
// QDialog::done, so Esc leaves the dialog open.
void TFrmNotaCidada::done(int r) {
  if (!m_estado.dest && !m_estado.listaDePedidosEstaVazia()) m_estado.listas.listaDePedidos.reset();
  if (!fechaForm) return;
  QDialog::done(r);
}
