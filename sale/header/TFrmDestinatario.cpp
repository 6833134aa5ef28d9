/*
 * Lets the user choose the recipient, seller and carrier of a note and keeps the sale's state in
 * step with the screen. A code typed or picked in the search goes through
 * eventoExitCodigoDestinatario, which checks the person's type, clears the old data and calls
 * getDadosPessoaNFE. That reads the person, fills the fields and creates m_estado.dest, whose
 * presence tells the rest of the window that a recipient is set. The path differs between a
 * visible and a hidden window, so the moment of a call matters. A filled EdtCadastradoComo means
 * the person is already loaded.
 */
#include "sale/header/TFrmDestinatario.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/helpers/RotinasTexto.h"
#include "domain/model/ChavesInstalacao.h"
#include "platform/ui/ContainerHelpers.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"
#include "sale/header/BuscaPessoaCabecalho.h"
#include "sale/header/GrupoOpcoes.h"
#include "sale/header/RegrasCabecalho.h"
#include "sale/header/TFormExportacao.h"
#include "sale/header/TabelasCabecalho.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/ServicosTelaVenda.h"

// m_estado refers to the state owned by the sale screen, so changes made here are seen there at
// once. The services, connection and search must outlive the dialog.
TFrmDestinatario::TFrmDestinatario(db::Connection& conexao, ServicosTelaVenda& tela, BuscaPessoaCabecalho& busca,
                                   QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_c(conexao), m_tela(tela), m_estado(tela.estado()), m_busca(busca) {
  setObjectName(QStringLiteral("TFrmDestinatario"));
  setWindowTitle(QStringLiteral("Seleção de Destinatário (obrigatório) e Transportador (opicional)"));
  setToolTip(QStringLiteral("A data de emissão não poderá ser inferior a 30 dias."));
  setModal(true);
  auto* l = new QVBoxLayout(this);
  // These calls create the panels and their fields, so they come before anything that sets a value
  // or connects a signal.
  montarCabecalho();
  montarDestinatario();
  l->addWidget(pnlOpcoesNFe);
  l->addWidget(pnlDestinatario);
  montarMenu();
  // Creation.
  if (lojaNaRegra("cnpjCpfEditavel")) {
    setRequired(EdtCnpjCpf, false);
    travar(EdtCnpjCpf, false);
  }
  DtSaida->setDate(QDate::currentDate());
  DtLancto->setDate(QDate::currentDate());
  EdtCdPais->setText(QStringLiteral("1058"));
  EdtPais->setText(QStringLiteral("Brasil"));
  // An import comes from abroad, so postal code and CNPJ/CPF are not demanded. setCurrentIndex
  // doesn't emit activated, and the signal is not connected yet, so the nature handler is called
  // by hand.
  if (m_tela.marcada(ServicosTelaVenda::Caixa::Importacao)) {
    setRequired(MskCep, false);
    setRequired(EdtCnpjCpf, false);
    CbxNatureza->setCurrentIndex(9);
    CbxNaturezaChange();
  }
  carregarCombos();
  if (m_tela.abaNFC()) btnEndEntrega->setEnabled(false);
  // eventFilter gives these fields their special keys and the work done when focus leaves them.
  for (QWidget* w : {static_cast<QWidget*>(EdtCdDestinatario), static_cast<QWidget*>(EdtLancto),
                     static_cast<QWidget*>(EdtVlFrete), static_cast<QWidget*>(MskPlaca), static_cast<QWidget*>(CbxTransp),
                     static_cast<QWidget*>(EdtCdPais)})
    w->installEventFilter(this);
  connect(RgTipo, &GrupoOpcoes::clicado, this, [this] { RgTipoClick(); });
  // activated fires only for a choice made by the user, so the many setCurrentIndex calls in this
  // class don't run these handlers.
  connect(CbxNatureza, qOverload<int>(&QComboBox::activated), this, [this] { CbxNaturezaChange(); });
  connect(cbxIndPresenca, qOverload<int>(&QComboBox::activated), this, [this] { cbxIndPresencaChange(); });
  connect(RGFrete, &GrupoOpcoes::clicado, this, [this] { RGFreteClick(); });
  connect(CbxTransp, qOverload<int>(&QComboBox::activated), this, [this] { preencheDadosTransportadora(); });
  connect(chkEstrangeiro, &QCheckBox::clicked, this, [this] { chkEstrangeiroClick(); });
  connect(btnConfirmarC, &QPushButton::clicked, this, [this] { btnConfirmarCClick(); });
  connect(btnSairC, &QPushButton::clicked, this, [this] { btnSairCClick(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpBPrevendaPedido, &QToolButton::clicked, this, [this] { SpBPrevendaPedidoClick(); });
  connect(BtnDestinatario, &QToolButton::clicked, this, [this] { BtnDestinatarioClick(); });
  connect(btnEndEntrega, &QPushButton::clicked, this, [this] { btnEndEntregaClick(); });
  connect(btnListarPedidos, &QPushButton::clicked, this, [this] { btnListarPedidosClick(); });
  connect(BtnReferenciamento, &QPushButton::clicked, this, [this] { BtnReferenciamentoClick(); });
  // The seller goes into the header as soon as the user picks one.
  connect(CbxVendedor, qOverload<int>(&QComboBox::activated), this,
          [this] { m_estado.cabecalho.codigoVendedor = codigoDoVendedor(); });
}

// Compares digits only, so the punctuation of the issuer's CNPJ doesn't matter. With no CNPJ known
// the store matches no rule.
bool TFrmDestinatario::lojaNaRegra(const char* regra) const {
  const QString cnpj = cabecalho::somenteDigitos(m_estado.cnpjEmitente);
  return !cnpj.isEmpty() && TChavesInstalacao::instancia().cnpjs(QLatin1String(regra)).contains(cnpj);
}

// Locking makes the field read-only but leaves its enabled state alone, so a disabled field stays
// disabled. Unlocking also enables it. The colour is taken from the dialog, so it returns to
// normal when unlocked.
void TFrmDestinatario::travar(QLineEdit* e, bool travado) {
  e->setEnabled(!travado || e->isEnabled());
  e->setReadOnly(travado);
  QPalette p = e->palette();
  p.setColor(QPalette::Base, palette().color(travado ? QPalette::Button : QPalette::Base));
  e->setPalette(p);
}

void TFrmDestinatario::carregarCombos() {
  CbxVendedor->clear();
  for (const LinhaCombo& l : cabecalho::funcionarios(m_c, true)) CbxVendedor->addItem(l.texto());
  CbxVendedor->setCurrentIndex(-1);
  // Kept in the same order as the combo items, so a combo index is also an index into this list.
  m_transportadoras = cabecalho::transportadoras(m_c);
  CbxTransp->clear();
  for (const LinhaCombo& l : m_transportadoras) CbxTransp->addItem(l.texto());
  // Nothing is preselected; without this the first carrier added would count as chosen.
  CbxTransp->setCurrentIndex(-1);
  CbxPlaca->clear();
  CbxPlaca->addItems(cabecalho::estados(m_c, false));
  CbxPlaca->setCurrentIndex(-1);
}

// Sets the window up for one of three situations: an NFC-e, an NF-e without a recipient, or an
// NF-e whose recipient is already known. Each leaves different fields open.
void TFrmDestinatario::configurarTela() {
  pnlOpcoesNFe->setVisible(true);
  if (!m_estado.isNFC) {
    setWindowTitle(QStringLiteral("Seleção de Destinatário e transportador NF-e"));
  } else {
    setWindowTitle(QStringLiteral("Seleção de Destinatário e transportador NFC-e"));
    cbxIndPresenca->setCurrentIndex(4);
    cbxIndPresenca->setEnabled(false);
    CbxNatureza->setCurrentIndex(0);
    CbxNatureza->setEnabled(false);
    RgTipo->setItemIndex(TipoF7);
    RgTipo->setEnabled(false);
    pnlOpcoesNFe->setVisible(false);
    // Loads the person before the code field is disabled. In a hidden window the call takes the
    // NFC-e branch of eventoExitCodigoDestinatario.
    if (!EdtCdDestinatario->text().trimmed().isEmpty()) eventoExitCodigoDestinatario(true);
    EdtCdDestinatario->setEnabled(false);
    BtnDestinatario->setEnabled(false);
    CbxTransp->setEnabled(true);
    for (QLineEdit* e : {EdtEndTransp, EdtCidTransp, EdtCpf}) setRequired(e);
    return;
  }
  if (!m_estado.dest) {
    RgTipo->setItemIndex(-1);
    atualizarCampoLancamento();
    // An import keeps the nature chosen in the constructor; other notes start at the first one.
    if (!m_tela.marcada(ServicosTelaVenda::Caixa::Importacao)) CbxNatureza->setCurrentIndex(0);
    cbxIndPresenca->setCurrentIndex(1);
    return;
  }
  // With a recipient already set, the choices it depends on are locked. The code stays open only
  // for type F5 with a name containing CONSUMIDOR, so a generic consumer can still be replaced by
  // a real person.
  const bool consumidor = EdtFantasia->text().toUpper().contains(QLatin1String("CONSUMIDOR"));
  EdtCdDestinatario->setEnabled(RgTipo->itemIndex() == TipoF5 && consumidor);
  RgTipo->setEnabled(false);
  BtnDestinatario->setEnabled(false);
  CbxNatureza->setEnabled(false);
}

void TFrmDestinatario::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Chooses F7 when nothing has been decided yet. The test on the index keeps a later show from
  // overriding the user's choice.
  if (RgTipo->itemIndex() < 0 && !m_estado.dest && !m_estado.isNFC) {
    RgTipo->setItemIndex(TipoF7);
    RgTipoClick();
  }
  if (EdtLancto->isEnabled()) {
    EdtLancto->selectAll();
    EdtLancto->setFocus();
  } else if (EdtCdDestinatario->isEnabled()) {
    EdtCdDestinatario->setFocus();
  }
}

// Handles the keys of the code fields and runs each field's exit work on FocusOut. Returning true
// swallows the key; focus events are always passed on.
bool TFrmDestinatario::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // The asterisk opens the search and never reaches the field's text.
    if (o == EdtCdDestinatario && k->text() == QLatin1String("*")) {
      abrirBusca();
      return true;
    }
    if (o == EdtLancto && k->text() == QLatin1String("*")) {
      subirTelaConsultaLancamentos();
      return true;
    }
    if (o == EdtCdDestinatario || o == EdtLancto) {
      // Keys without text, such as the arrows, give a null character, and control keys are not
      // printable, so both pass. For a printable one, a null character after the filter means it
      // was rejected. With nature index 1 the sale number field accepts other characters too.
      QChar c = k->text().isEmpty() ? QChar() : k->text().at(0);
      if (c.isPrint() && !(o == EdtLancto && CbxNatureza->currentIndex() == 1)) {
        FiltrarTeclaNumero(c);
        if (c.isNull()) return true;
      }
    }
  }
  // m_fechando keeps exit handlers, with their messages and database reads, from running while the
  // window closes.
  if (e->type() == QEvent::FocusOut && !m_fechando) {
    const auto razao = static_cast<QFocusEvent*>(e)->reason();
    // Switching to another window or opening a popup takes the focus without the user having left
    // the field, so neither counts as an exit.
    if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
      if (o == EdtCdDestinatario) eventoExitCodigoDestinatario(true);
      else if (o == EdtLancto) EdtLanctoExit();
      else if (o == EdtVlFrete) EdtVlFreteExit();
      else if (o == MskPlaca) MskPlacaExit();
      else if (o == CbxTransp) CbxTranspExit();
    }
  }
  return QDialog::eventFilter(o, e);
}

// Needs a type, and for F7 a nature too, because the nature decides which kinds of person are
// offered.
void TFrmDestinatario::abrirBusca() {
  if (RgTipo->itemIndex() < 0) {
    ui::information(QStringLiteral("É necessário selecionar um tipo de lançamento."), ui::captions::atencao());
    return;
  }
  if (RgTipo->itemIndex() == TipoF7 && CbxNatureza->currentIndex() < 0) {
    ui::information(QStringLiteral("Selecione uma natureza de operação."), ui::captions::atencao());
    return;
  }
  const int n = CbxNatureza->currentIndex();
  m_busca.buscarDestinatario(tiposOferecidos(n, lojaNaRegra("tiposDestinatario")), n == 0 || n == 1 || n == 10);
  activateWindow();  // back from the search, the keys come here again
  EdtCdDestinatario->selectAll();
  EdtCdDestinatario->setFocus();
  // An empty code after the search means there is no recipient, so data of an earlier one is
  // cleared.
  if (EdtCdDestinatario->text().trimmed().isEmpty()) limparTelaDestinatario(true);
}

// Once documents are referenced the recipient is fixed, as they were looked up for that person. A
// name containing CONSUMIDOR is the exception and may still be replaced.
void TFrmDestinatario::BtnDestinatarioClick() {
  if (!m_estado.listas.listaDeReferenciamento || m_estado.listas.listaDeReferenciamento->empty() ||
      EdtFantasia->text().toUpper().contains(QLatin1String("CONSUMIDOR"))) {
    abrirBusca();
    return;
  }
  ui::showMessage(QStringLiteral("No caso de devolução, somente poderá ser alterado o cliente antes do referenciamento."),
                  ui::captions::atencao(), ui::Icon::Information);
}

// Setting the text raises no focus event, so the exit work is called directly. A code set here
// passes the same checks as a typed one.
void TFrmDestinatario::definirDestinatarioEscolhido(int codigo) {
  EdtCdDestinatario->setText(QString::number(codigo));
  eventoExitCodigoDestinatario(true);
}

// Returns true when the person is refused, after telling the user.
bool TFrmDestinatario::tipoDestinatarioInvalido(int codigo) {
  if (!tipoRecusado(CbxNatureza->currentIndex(), cabecalho::serDaPessoa(m_c, codigo))) return false;
  ui::information(QStringLiteral("Esta nota fiscal não poderá ser emitida para este tipo destinatário"),
                  ui::captions::atencao());
  return true;
}

// Turns the code in the field into a loaded recipient. A visible window drops the current
// recipient first and so reads the person again; a hidden one keeps it if the code is unchanged.
// limparListaProdutos set to false keeps the imported lists.
void TFrmDestinatario::eventoExitCodigoDestinatario(bool limparListaProdutos) {
  if (isVisible()) m_estado.dest.reset();
  if (m_tela.marcada(ServicosTelaVenda::Caixa::Importacao)) CbxNatureza->setCurrentIndex(9);
  bool ok = false;
  const int codigo = EdtCdDestinatario->text().trimmed().toInt(&ok);
  // Three outcomes: no usable code and no recipient clears the screen; a recipient with another
  // code is dropped and, if the new code is valid, loaded again; the same code changes nothing.
  // The last two arise only in a hidden window, since a visible one has just reset dest.
  if (!ok || codigo <= 0 || m_estado.dest) {
    if (!m_estado.dest) {
      limparTelaDestinatario(true);
    } else if (m_estado.dest->_CODIGO != EdtCdDestinatario->text().trimmed()) {
      m_estado.dest.reset();
      m_estado.limparListas();
      limparTelaDestinatario(false);
      if (ok && codigo > 0) getDadosPessoaNFE(codigo, retornarVendedor(QString::number(codigo)));
    }
    return;
  }
  if (tipoDestinatarioInvalido(codigo)) {
    EdtCdDestinatario->clear();
    return;
  }
  if (isVisible()) {
    const int tipo = RgTipo->itemIndex();
    // The lists belong to the previous recipient and are dropped with it, except for types F5 and
    // F6, for nature index 1 and when the caller asks to keep them.
    if (tipo != TipoF5 && tipo != TipoF6 && CbxNatureza->currentIndex() != 1 && limparListaProdutos)
      m_estado.limparListas();
    limparTelaDestinatario(false);
    int vendedor = codigoDoVendedor();
    if (vendedor <= 0) vendedor = retornarVendedor(QString::number(codigo));
    getDadosPessoaNFE(codigo, vendedor);
    if (CbxVendedor->currentIndex() < 0) CbxVendedor->setEnabled(true);
  } else if (m_estado.isNFC) {
    limparTelaDestinatario(false);
    getDadosPessoaNFE(codigo, retornarVendedor(QString::number(codigo)));
  }
  marcarCamposDoExterior();
}

// Applies the rules from strict to loose, so the order counts: first by nature and state, then the
// store's exception, then the foreign recipient. "EX" as state marks a recipient abroad.
void TFrmDestinatario::marcarCamposDoExterior() {
  const bool exterior = CbxEstado->text() == QLatin1String("EX");
  const bool semDocumento = CbxNatureza->currentIndex() == 9 && exterior;
  setRequired(EdtCnpjCpf, !semDocumento);
  setRequired(MskCep, !semDocumento);
  if (lojaNaRegra("cnpjCpfEditavel")) {
    setRequired(EdtCnpjCpf, false);
    travar(EdtCnpjCpf, false);
  }
  chkEstrangeiro->setEnabled(exterior);
  // setChecked doesn't emit clicked, so the export question of configurarDestinatarioEstrangeiro
  // is not asked here.
  chkEstrangeiro->setChecked(exterior);
  if (!exterior) return;
  setRequired(EdtCnpjCpf, false);
  travar(EdtCnpjCpf, false);
  if (Edtcidade->text().trimmed().isEmpty()) Edtcidade->setText(QStringLiteral("EX"));
}

// Returns true at once when EdtCadastradoComo is filled, so to read a person again that field has
// to be cleared first, as limparTelaDestinatario does.
bool TFrmDestinatario::getDadosPessoaNFE(int codigo, int codigoVendedor) {
  if (!EdtCadastradoComo->text().isEmpty()) return true;
  const std::optional<PessoaNFe> p = cabecalho::lerPessoa(m_c, codigo);
  if (!p) {
    ui::information(QStringLiteral("O código da pessoa, referente a este lançamento, não foi encontrado no cadastro!"),
                    ui::captions::atencao());
    return false;
  }
  // With nature index 2, a person of type F must be active; other types and natures are not
  // tested.
  if (CbxNatureza->currentIndex() == 2 && p->ser == QLatin1String("F") && p->ativo != QLatin1String("S")) {
    ui::information(QStringLiteral("Este fonecedor não está ativo"), ui::captions::atencao());
    return false;
  }
  // Fills the screen before getDestinatario, which builds the recipient from the header. The
  // seller may be changed by the call, but only in this function's copy.
  atribuiCamposEdits(*p, codigoVendedor);
  if (!m_estado.dest) getDestinatario();
  return true;
}

// The header is taken first because preencherDestinatario works from it.
void TFrmDestinatario::getDestinatario() {
  m_estado.dest = std::make_unique<TDestinatario2G>();
  m_estado.cabecalho = cabecalho();
  cabecalho::preencherDestinatario(*m_estado.dest, m_estado.cabecalho);
}

// Copies the person to the fields, then locks them, then applies the store and import exceptions.
// codigoVendedor is also an output: below 1, it receives the seller registered for a type C
// person.
bool TFrmDestinatario::atribuiCamposEdits(const PessoaNFe& p, int& codigoVendedor) {
  EdtTelefone->setText(p.telefone);
  EdtCdDestinatario->setText(QString::number(p.codigo));
  EdtFantasia->setText(p.nome);
  // A missing company name falls back to the name, and a missing number to S/N, so neither field
  // is blank merely because the register lacks it.
  edtRazaoSocial->setText(p.razao.isEmpty() ? p.nome : p.razao);
  EdtEndereco->setText(p.logradouro);
  EdtNumero->setText(p.numero.isEmpty() ? QStringLiteral("S/N") : p.numero);
  edtCdMunicipio->setText(p.codigoMunicipio);
  EdtBairro->setText(p.bairro);
  Edtcidade->setText(p.cidade);
  MskCep->setText(p.cep);
  EdtCnpjCpf->setText(cabecalho::formatarDocumento(p.cnpj));
  // Type F12 shows the municipal registration instead of the state one.
  EdtIERG->setText(RgTipo->itemIndex() == TipoF12 ? p.inscricaoMunicipal : p.ie);
  CbxEstado->setText(p.uf);
  // Set back for each person, so an exemption from the previous one doesn't carry over; it is set
  // again below only for an exempt type C person.
  m_tela.definirCaixa(ServicosTelaVenda::Caixa::IsencaoICMS, true, false);
  if (const QString c = cadastradoComo(p.ser); !c.isEmpty()) EdtCadastradoComo->setText(c);
  if (p.ser == QLatin1String("C")) {
    if (p.isento) m_tela.definirCaixa(ServicosTelaVenda::Caixa::IsencaoICMS, true, true);
    // Retail pricing applies to a type C person not marked as wholesale. For other types the value
    // left by limparTelaDestinatario stands.
    m_estado.precoDeVarejo = !p.atacado;
    if (codigoVendedor < 1) codigoVendedor = p.codigoVendedor;
    atribuirVendedorNaCombo(codigoVendedor);
  }
  for (QLineEdit* e : {edtRazaoSocial, EdtBairro, Edtcidade, MskCep, EdtTelefone, EdtIERG}) travar(e, true);
  if (lojaNaRegra("cnpjCpfEditavel")) {
    setRequired(EdtCnpjCpf, false);
    travar(EdtCnpjCpf, false);
  } else {
    travar(EdtCnpjCpf, true);
  }
  // Comes last because these values replace the address just copied from the register.
  if (m_tela.marcada(ServicosTelaVenda::Caixa::Importacao)) {
    Edtcidade->setText(QStringLiteral("EXTERIOR"));
    edtCdMunicipio->setText(QStringLiteral("9999999"));
    MskCep->clear();
    CbxEstado->setText(QStringLiteral("EX"));
  }
  // The digit count tells companies from individuals: a 14-digit CNPJ makes the company name
  // required, an 11-digit CPF doesn't.
  setRequired(edtRazaoSocial, cabecalho::somenteDigitos(p.cnpj).size() >= 12);
  return true;
}

// Reloads the list when it is empty, or when nothing is selected and the type is neither F7 nor
// F11. It then selects the item whose code field equals the seller.
void TFrmDestinatario::atribuirVendedorNaCombo(int codigoVendedor) {
  const int tipo = RgTipo->itemIndex();
  const bool vendedores = tipo == TipoF7 || tipo == TipoF11;
  if (CbxVendedor->count() == 0 || (!vendedores && CbxVendedor->currentIndex() < 0)) {
    CbxVendedor->clear();
    for (const LinhaCombo& l : cabecalho::funcionarios(m_c, vendedores && CbxVendedor->count() == 0))
      CbxVendedor->addItem(l.texto());
    CbxVendedor->setCurrentIndex(-1);
  }
  if (codigoVendedor > 0) {
    for (int i = 0; i < CbxVendedor->count(); ++i)
      if (ExtrairCampoSeparado(CbxVendedor->itemText(i), QStringLiteral("|"), 2).trimmed().toInt() == codigoVendedor) {
        CbxVendedor->setCurrentIndex(i);
        break;
      }
  }
  // No match, or no seller given: the combo is opened so that the user can choose.
  if (CbxVendedor->currentIndex() < 0) CbxVendedor->setEnabled(true);
}

int TFrmDestinatario::retornarVendedor(const QString& codigoCliente) {
  return cabecalho::vendedorDoCliente(m_c, codigoCliente.toInt());
}

// Returns 0 when no seller is selected; callers treat values below 1 as none.
int TFrmDestinatario::codigoDoVendedor() const {
  if (CbxVendedor->currentIndex() < 0) return 0;
  return ExtrairCampoSeparado(CbxVendedor->currentText(), QStringLiteral("|"), 2).trimmed().toInt();
}

// Clears the person, the seller, the freight and the carrier. With false the typed code is kept,
// which is what the loading path needs, as it reads the person for that code next.
void TFrmDestinatario::limparTelaDestinatario(bool limparEditDestinatario) {
  EdtLancto->clear();
  cbxIndPresenca->setCurrentIndex(1);
  if (limparEditDestinatario) {
    travar(EdtCdDestinatario, false);
    EdtCdDestinatario->clear();
  }
  // Locked again because a foreign recipient may have unlocked some of them.
  for (QLineEdit* e : {EdtFantasia, edtRazaoSocial, EdtEndereco, EdtNumero, MskCep, EdtBairro, Edtcidade, edtCdMunicipio,
                       EdtCnpjCpf, EdtEndTransp, EdtCidTransp})
    travar(e, true);
  CbxVendedor->setEnabled(true);
  for (QLineEdit* e : {EdtFantasia, edtRazaoSocial, EdtCadastradoComo, EdtEndereco, EdtNumero, MskCep, EdtBairro,
                       EdtTelefone, Edtcidade, edtCdMunicipio, EdtCnpjCpf, EdtIERG})
    e->clear();
  CbxVendedor->setCurrentIndex(-1);
  CbxEstado->clear();
  RGFrete->setItemIndex(kSemFrete);
  EdtVlFrete->setText(QStringLiteral("0,00"));
  limparTelaTransportadora();
  m_estado.precoDeVarejo = false;
}

// Reads the same person again, for instance after a change in the register. Passing false keeps
// the lists already imported into the sale.
void TFrmDestinatario::SpeedButton1Click() {
  m_estado.dest.reset();
  EdtCadastradoComo->clear();
  eventoExitCodigoDestinatario(false);
}

// Addresses belong to a person, so a recipient code must be present before the window opens.
void TFrmDestinatario::btnEndEntregaClick() {
  if (EdtCdDestinatario->text().trimmed().isEmpty()) {
    ui::information(QStringLiteral("Para selecionar um endereço de entrega, primeiro será necessário selecionar um "
                                   "destinatário."),
                    ui::captions::atencao());
    return;
  }
  m_busca.abrirEnderecoEntrega(EdtCdDestinatario->text().trimmed().toInt(), EdtFantasia->text());
  activateWindow();  // back from the addresses, the keys come here again
}

void TFrmDestinatario::chkEstrangeiroClick() { configurarDestinatarioEstrangeiro(); }

// Ticking the box frees the document and country fields and relaxes the document; unticking
// restores Brazil, code 1058, and locks them again.
void TFrmDestinatario::configurarDestinatarioEstrangeiro() {
  if (EdtCnpjCpf->text().trimmed().isEmpty()) EdtCnpjCpf->clear();
  if (chkEstrangeiro->isChecked()) {
    if (EdtBairro->text().trimmed().isEmpty()) EdtBairro->setText(QStringLiteral("EX"));
    if (Edtcidade->text().trimmed().isEmpty()) Edtcidade->setText(QStringLiteral("EX"));
    setRequired(EdtCnpjCpf, false);
    travar(EdtCnpjCpf, false);
    lbl24->setText(QStringLiteral("Doc do estrangeiro"));
    // Only the Brazilian defaults are removed, so a country already typed for this recipient
    // survives.
    if (EdtPais->text() == QLatin1String("Brasil")) EdtPais->clear();
    if (EdtCdPais->text() == QLatin1String("1058")) EdtCdPais->clear();
    travar(EdtPais, false);
    travar(EdtCdPais, false);
    // The export question is asked for nature index 0 and for 2 to 6; 1 or 9, for example, skip
    // it. No is the default answer, so Enter doesn't start an export.
    const int n = CbxNatureza->currentIndex();
    if ((n == 0 || (n >= 2 && n <= 6)) &&
        ui::ask(QStringLiteral("Selecione SIM para exportação, ou NÃO no caso do(s) produto(s) ser(rem) entregue(s) ao "
                               "destinatário aqui mesmo no Brasil?"),
                ui::captions::aviso(), ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No},
                ui::Button::No) == ui::Button::Yes)
      subirTelaExportacao();
    return;
  }
  setRequired(EdtCnpjCpf, true);
  travar(EdtCnpjCpf, true);
  lbl24->setText(QStringLiteral("CNPJ / CPF"));
  EdtPais->setText(QStringLiteral("Brasil"));
  EdtCdPais->setText(QStringLiteral("1058"));
  travar(EdtPais, true);
  travar(EdtCdPais, true);
}

// The window is created on first use and kept as a child of this dialog. It is filled anew for
// each opening, and its result replaces the stored export data even when it is empty.
void TFrmDestinatario::subirTelaExportacao() {
  if (!m_exportacao) m_exportacao = new TFormExportacao(this);
  m_exportacao->preencher(cabecalho::estados(m_c, true), m_estado.cabecalho.vendaExportacao);
  ui::runModal(*m_exportacao);
  m_estado.cabecalho.vendaExportacao = m_exportacao->resultado();
}
