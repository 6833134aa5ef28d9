// The header and consumer windows as the imports use them: the consumer filled with an imported
// document's customer, the NF-e recipient read from the person, the fee written after an import and
// the recipient window set up for an interrupted NF-e.
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/shell/JanelasCabecalho.h"
#include "app/shell/TPrincipal.h"
#include "domain/registrations/BuscaPessoa.h"
#include "platform/ui/MessageService.h"
#include "sale/header/ConsultasCabecalho.h"
#include "sale/header/TConsulta_prevenca.h"
#include "sale/header/TFrmVendaComanda.h"
#include "sale/imports/ImportacoesVenda.h"
#include "domain/model/ChavesInstalacao.h"
#include "platform/ui/EnterToTab.h"
#include "sale/header/GrupoOpcoes.h"
#include "sale/header/TabelasCabecalho.h"
#include "sale/state/EstadoPrincipal.h"

#include <QComboBox>

// Works with or without the main window's import object: when either is absent, the same clean-up
// goes through the command object instead.
void JanelasCabecalho::excluirArquivosEspelho() {
  if (m_principal && m_principal->importacoes()) m_principal->importacoes()->excluirArquivosEspelho();
  else m_comandos.excluirArquivosEspelho();
}

// Returns at once while estado.dest is unset, so callers may call it after a failed load without
// testing first. Without an import object the mirror is not filled, but the loyalty step still
// runs.
void JanelasCabecalho::espelharDestinatario() {
  if (!m_principal || !m_principal->estado.dest) return;
  if (m_principal->importacoes()) m_principal->importacoes()->preencherEspelhoNFDestinatario();
  m_principal->fidelidadeCliente();
}

// Returns true once a person was read, accepted and put in the window, whichever way the window
// was then closed. A caller that must know whether a consumer stands has to look at estado.dest. A
// sale that already has one is refused before anything changes.
bool JanelasCabecalho::identificarConsumidorNFCe(int codigo, int vendedor, Currency taxa) {
  EstadoPrincipal& e = m_principal->estado;
  if (e.dest) return false;
  // Away from the counter tab the document goes on as an NF-e: the flag is cleared before
  // iniciarNFe runs, and false tells the caller that no consumer was identified here.
  if (!abaNFC()) {
    e.isNFC = false;
    iniciarNFe();
    return false;
  }
  e.isNFC = true;
  TFrmNotaCidada& n = criarNotaCidada();
  n.fechaForm = false;
  if (taxa > Currency()) ui::information(QStringLiteral("Essa NFCe possui taxa de entrega."), ui::captions::aviso());
  // The fee decides the button in both directions: a taxa of 5,00 shows the notice and closes
  // confirmation, a taxa of zero opens it.
  n.BtnConfirmar->setEnabled(taxa <= Currency());
  // With -1 there is no person to look up. The window opens without imported data and the answer
  // is false, whatever is entered in it.
  if (codigo == -1) {
    ui::runModal(n);
    return false;
  }
  const std::optional<PessoaNFe> p = cabecalho::lerPessoa(m_c, codigo);
  // The missing person must be tested first, because the other two tests read through p. Any of
  // the three refusals also empties the pre-sale field, so the refused number does not stay on
  // screen.
  if (!p || p->ser != QLatin1String("C") || n.clienteDeOutroEstado(p->uf)) {
    m_principal->edtPrevendaC->clear();
    delete m_notaCidada;
    return false;
  }
  // The flag is the reverse of the person's wholesale mark and is set before the window opens, so
  // a wholesale customer switches the retail price off.
  e.precoDeVarejo = !p->atacado;
  PessoaEncontrada encontrada;
  encontrada.codigo = codigo;
  encontrada.nome = p->nome;
  encontrada.cpfCnpj = p->cnpj;
  encontrada.uf = p->uf;
  n.definirConsumidor(encontrada);
  // The name comes from the register, so the operator can read it here but not retype it.
  n.EdtNome->setReadOnly(true);
  n.inserirVendedorCombo(vendedor);
  ui::runModal(n);
  m_principal->activateWindow();
  // Has to come after the modal window has closed, because it acts on estado.dest as the window
  // left it.
  espelharDestinatario();
  return true;
}

// The result is kept in a variable so that the mirror can be refreshed before returning. The
// caller gets the outcome of the load, not of the refresh.
bool JanelasCabecalho::getDadosPessoaNFE(int codigo, int vendedor) {
  const bool lido = criarDestinatario().getDadosPessoaNFE(codigo, vendedor);
  espelharDestinatario();
  return lido;
}

// What the look-up needs of the sale on screen, for pre-sales or for orders.
VendaDaConsulta JanelasCabecalho::vendaDaConsulta(bool prevendas) {
  // The leading :: is needed: inside the class the plain name finds this method, which hides the
  // free function that builds the data from the state.
  VendaDaConsulta v = ::vendaDaConsulta(m_principal->estado, prevendas ? TTipoConsulta::prevenda : TTipoConsulta::pedido);
  v.abaNFC = abaNFC();
  // Both callbacks hold this object's address, so it must outlive the look-up window they are
  // handed to.
  v.voltar = [this] { focarCodigoProduto(); };
  v.mostrarListas = [this] { mostrarConteudoListas(); };
  return v;
}

void JanelasCabecalho::consultarPrevendas() {
  // The number is declared outside the block because the window and the Enter guard both end with
  // it. The rest of the method then runs with the guard gone.
  QString numero;
  {
    ui::EnterToTabOff semEnter;  // Enter in the search confirms
    TConsulta_prevenca f(m_c, TTipoConsulta::prevenda, vendaDaConsulta(true), m_principal);
    ui::runModal(f);
    numero = f.entregue();
  }
  m_principal->activateWindow();
  if (numero.isEmpty()) return;
  // Writing the text from code does not count as the operator leaving the field, so exitPrevenda
  // is called explicitly to process the number. It must follow the text, which it works from.
  definirPrevenda(numero);
  focarPrevenda();
  m_principal->exitPrevenda();
}

void JanelasCabecalho::consultarPedidos() {
  EstadoPrincipal& e = m_principal->estado;
  // Not const, because the date captions are added next and the whole value is then moved into the
  // window. It must not be read after that.
  VendaDaConsulta v = vendaDaConsulta(false);
  v.datas = QStringList{QStringLiteral("Pedidos/O.S. do dia"), QStringLiteral("Pedidos/O.S. do mês"),
                        QStringLiteral("Todos os Pedidos/O.S.")};
  QString numero;
  int cliente = 0;
  {
    ui::EnterToTabOff semEnter;  // Enter in the search confirms
    TConsulta_prevenca f(m_c, TTipoConsulta::pedido, std::move(v), m_principal);
    ui::runModal(f);
    numero = f.entregue();
    cliente = f.clienteEntregue();
  }
  m_principal->activateWindow();
  // A cancelled search gives an empty number and loads nothing. The loader's result is not tested;
  // the check that follows judges by the state instead, by orders in the list with no consumer.
  if (!numero.isEmpty()) carregarPedidoCupomFiscalSelecionado(numero, 1, cliente, QString());
  // An order brought in without its consumer would be sold to nobody: the counter starts over.
  if (!e.dest && !e.listaDePedidosEstaVazia()) cancelarTela(1);
  focarCodigoProduto();
}

void JanelasCabecalho::desmarcarFatura() {
  if (m_principal) m_principal->marcar(Opcao::Fatura, false);
}

// Without a main window the answer is false, the same as for a refused load.
bool JanelasCabecalho::carregarPedidoCupomFiscalSelecionado(const QString& numero, int tipo, int codigoPessoa,
                                                            const QString& dtEmissao) {
  return m_principal && m_principal->carregarPedidoCupomFiscalSelecionado(numero, tipo, codigoPessoa, dtEmissao);
}

bool JanelasCabecalho::carregarPrevendaSelecionada(int numero) {
  return m_principal && m_principal->carregarPrevendaSelecionada(numero);
}

// Returns the chosen number as text, or an empty string when the window closed without one. The
// table list is created on first use and stays in the state, so the window and the closing
// callback work on the same vector.
QString JanelasCabecalho::selecionarComanda() {
  EstadoPrincipal& e = m_principal->estado;
  if (!e.listaDeMesas) e.listaDeMesas = std::make_unique<std::vector<int>>();
  TPrincipal* p = m_principal;
  // The import object is fetched when the callback fires, not when it is built, and without one
  // the callback does nothing. The list must exist by then, which the line above ensures.
  const auto finalizar = [p](int orcamento) {
    if (ImportacoesVenda* i = p->importacoes())
      i->comandas().finalizaComanda_e_AbreMesa(orcamento, *p->estado.listaDeMesas, false, QDateTime::currentDateTime());
  };
  const bool comoDigitada = TChavesInstalacao::instancia().empresaNaRegra(QStringLiteral("comandaComoDigitada"), e.vEmpresa);
  // Stays true from before the window opens until the number has been processed by exitPrevenda.
  // Both ways out clear it, and a new early return must do the same.
  m_comandaAberta = true;
  int numero = 0;
  {
    TFrmVendaComanda f(m_c, *e.listaDeMesas, finalizar, comoDigitada, m_principal);
    ui::runModal(f);
    numero = f.vNrOrcamento;
  }
  m_principal->activateWindow();
  if (numero == 0) {
    m_comandaAberta = false;
    focarCodigoProduto();
    return QString();
  }
  definirPrevenda(QString::number(numero));
  m_principal->exitPrevenda();
  m_comandaAberta = false;
  return QString::number(numero);
}

void JanelasCabecalho::definirPrevenda(const QString& texto) { m_principal->edtPrevendaC->setText(texto); }

void JanelasCabecalho::focarPrevenda() {
  // A disabled field cannot take the focus, so the method stops before it would bring the main
  // window forward for nothing.
  if (!m_principal->edtPrevendaC->isEnabled()) return;
  m_principal->activateWindow();
  // With the whole text selected, the next number typed replaces the old one.
  m_principal->edtPrevendaC->selectAll();
  m_principal->edtPrevendaC->setFocus();
}

void JanelasCabecalho::limparNumeroDoLancamento() {
  if (!m_destinatario) return;
  m_destinatario->EdtLancto->clear();
  m_destinatario->EdtLancto->setFocus();
}

// The fee is written only while the entry number is open. With it disabled, only the exit button's
// caption changes. A fee above zero also selects freight option 1, while a zero fee leaves the
// option as it was.
void JanelasCabecalho::freteDaPrevenda(Currency taxa) {
  if (!m_destinatario) return;
  if (!m_destinatario->EdtLancto->isEnabled()) {
    m_destinatario->btnSairC->setText(QStringLiteral("F4 Continuar..."));
    return;
  }
  m_destinatario->EdtVlFrete->setText(taxa.toString(2, false));
  if (taxa > Currency()) m_destinatario->RGFrete->setItemIndex(1);
  limparNumeroDoLancamento();
}

// Sets the window up, loads the person and, if asked, shows it. The return value is that of the
// load, not of how the window was closed. A negative tipo keeps the type that configurarTela left.
bool JanelasCabecalho::restaurarDestinatarioNFe(int tipo, int indPres, int codigo, int vendedor, bool mostrar) {
  TFrmDestinatario& f = criarDestinatario();
  f.configurarTela();
  if (tipo >= 0) f.RgTipo->setItemIndex(tipo);
  f.CbxNatureza->setCurrentIndex(0);
  // The list position is not the presence code, so each position is translated and compared. If
  // none matches indPres, the selection stays as it was.
  for (int i = 0; i < f.cbxIndPresenca->count(); ++i)
    if (codigoPresenca(i) == indPres) f.cbxIndPresenca->setCurrentIndex(i);
  // The casts give the list one element type, which the loop needs to deduce it. Disabling stops
  // the operator only; code can still write to these controls, as the person's load after it may
  // need.
  for (QWidget* w : {static_cast<QWidget*>(f.CbxNatureza), static_cast<QWidget*>(f.RgTipo),
                     static_cast<QWidget*>(f.cbxIndPresenca), static_cast<QWidget*>(f.EdtCdDestinatario)})
    w->setEnabled(false);
  f.btnConfirmarC->setEnabled(true);
  f.btnSairC->setEnabled(false);
  const bool lido = f.getDadosPessoaNFE(codigo, vendedor);
  espelharDestinatario();
  if (mostrar) mostrarDestinatario();
  return lido;
}

// The order of the steps matters: the first loop closes the controls, and the later branches
// reopen some of them. With natureza 1 and doArquivo false, for example, the freight fields open
// again while btnSairC stays closed.
bool JanelasCabecalho::restaurarCabecalhoNFe(const CabecalhoDaJanela& c, const QString& codigo, int vendedor) {
  TFrmDestinatario& f = criarDestinatario();
  f.configurarTela();
  for (QWidget* w : std::initializer_list<QWidget*>{f.EdtCdDestinatario, f.btnSairC, f.RgTipo, f.CbxNatureza, f.RGFrete,
                                                    f.EdtVlFrete})
    w->setEnabled(false);
  // A negative index means nothing was selected when the header was taken, so the window keeps its
  // own choice. Invalid dates are passed over in the same way.
  if (c.tipo >= 0) f.RgTipo->setItemIndex(c.tipo);
  if (c.natureza >= 0) f.CbxNatureza->setCurrentIndex(c.natureza);
  if (c.presenca >= 0) f.cbxIndPresenca->setCurrentIndex(c.presenca);
  if (c.frete >= 0) f.RGFrete->setItemIndex(c.frete);
  f.EdtVlFrete->setText(c.valorFrete);
  if (c.emissao.isValid()) f.DtLancto->setDate(c.emissao);
  if (c.saida.isValid()) f.DtSaida->setDate(c.saida);
  if (c.doArquivo)
    for (QWidget* w : std::initializer_list<QWidget*>{f.btnSairC, f.CbxNatureza, f.BtnReferenciamento}) w->setEnabled(true);
  if (c.natureza == 1 || c.natureza == 2) {  // the two returns
    for (QWidget* w : std::initializer_list<QWidget*>{f.BtnReferenciamento, f.RGFrete, f.CbxTransp, f.EdtVlFrete})
      w->setEnabled(true);
    f.abilitarCamposParaDevolucaoFornecedor(true);
  }
  // The code goes into the field, the field's exit handler runs, and the code is then read back
  // from the field rather than from the parameter, so a change made by the handler counts. Text
  // that is not a number loads as code 0.
  f.EdtCdDestinatario->setText(codigo);
  f.eventoExitCodigoDestinatario(true);
  const bool lido = f.getDadosPessoaNFE(f.EdtCdDestinatario->text().trimmed().toInt(), vendedor);
  // A blank carrier skips this whole block, so the stored address, documents and plate are not
  // written either.
  if (!c.transportadora.trimmed().isEmpty()) {
    // The stored carrier has its "|" as a blank: the entry is the one that reads the same.
    const auto semBarra = [](QString t) { return t.replace(QLatin1Char('|'), QLatin1Char(' ')).simplified(); };
    // Both sides are normalized before comparing: "12|TRANS  SUL" and "12 TRANS SUL" both read "12
    // TRANS SUL".
    for (int i = 0; i < f.CbxTransp->count(); ++i)
      if (semBarra(f.CbxTransp->itemText(i)) == semBarra(c.transportadora)) f.CbxTransp->setCurrentIndex(i);
    // Runs between choosing the carrier and writing its data, so the stored texts have the last
    // word over anything the selection brings.
    f.setarItenIndexComboTransportadora();
    f.EdtEndTransp->setText(c.enderecoTransp);
    f.EdtCidTransp->setText(c.cidadeTransp);
    f.CbxUFTransp->setText(c.ufTransp);
    f.EdtCpf->setText(c.cpfTransp);
    f.EdtRg->setText(c.rgTransp);
    f.MskPlaca->setText(c.placa);
    // A state that is not in the list gives -1, which leaves the box with no selection.
    f.CbxPlaca->setCurrentIndex(f.CbxPlaca->findText(c.ufPlaca));
  }
  espelharDestinatario();
  return lido;
}

// Destruction waits for the event loop, so this may be called from a handler of the window itself.
void JanelasCabecalho::fecharDestinatario() {
  if (!m_destinatario) return;
  m_destinatario->close();
  m_destinatario->deleteLater();
}

void JanelasCabecalho::mostrarDestinatario() {
  if (!m_destinatario) return;
  ui::runModal(*m_destinatario);
  m_principal->activateWindow();
}

// Takes the snapshot that restaurarCabecalhoNFe puts back, or nothing when there is no window. The
// carrier is kept as text, not as a position, so it can be found again in a list of another order.
// The recipient's code and the seller are not part of it, and doArquivo keeps its default.
std::optional<CabecalhoDaJanela> JanelasCabecalho::cabecalhoDaJanela() const {
  if (!m_destinatario) return std::nullopt;
  const TFrmDestinatario& f = *m_destinatario;
  CabecalhoDaJanela c;
  c.tipo = f.RgTipo->itemIndex();
  c.natureza = f.CbxNatureza->currentIndex();
  c.presenca = f.cbxIndPresenca->currentIndex();
  c.frete = f.RGFrete->itemIndex();
  c.valorFrete = f.EdtVlFrete->text();
  c.transportadora = f.CbxTransp->currentText();
  c.enderecoTransp = f.EdtEndTransp->text();
  c.cidadeTransp = f.EdtCidTransp->text();
  c.ufTransp = f.CbxUFTransp->text();
  c.cpfTransp = f.EdtCpf->text();
  c.rgTransp = f.EdtRg->text();
  c.placa = f.MskPlaca->text();
  c.ufPlaca = f.CbxPlaca->currentText();
  c.emissao = f.DtLancto->date();
  c.saida = f.DtSaida->date();
  return c;
}
