/*
 * Creates, shows and discards the recipient and consumer windows of a sale, and carries their
 * requests to the main window's controls. Each window is built on first use and reused until the
 * sale releases it. The openers run it modally and then call espelharDestinatario, so the sale
 * state is read after the window has closed. Commands and window questions not handled here go on
 * to m_comandos and m_anteriores. definirPrincipal has to run before any opener, since m_principal
 * starts null and they use it.
 */
#include "app/shell/JanelasCabecalho.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

#include <tuple>

#include "app/registrations/TFrmCdEndEntrega.h"
#include "app/registrations/TfrmCdPessoa.h"
#include "app/shell/TPrincipal.h"
#include "domain/schema/Servidor.h"
#include "emission/servicenote/EnvioServico.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "sale/header/EscolhaEnderecoEntrega.h"
#include "sale/header/GrupoOpcoes.h"
#include "sale/header/TFrmConsultaListas.h"
#include "sale/header/TFrmDestinatario.h"
#include "sale/header/TFrmNotaCidada.h"
#include "sale/header/TabelasCabecalho.h"
#include "sale/imports/ConsultasImportacao.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

Opcao opcao(ServicosTelaVenda::Caixa c) {
  using C = ServicosTelaVenda::Caixa;
  switch (c) {
    case C::GerarFinanceiro: return Opcao::GerarFinanceiro;
    case C::ImprimirFatura: return Opcao::Fatura;
    case C::CalcularST: return Opcao::CalcularIcmsSubst;
    case C::Editar: return Opcao::Editar;
    case C::ComprasNet: return Opcao::ComprasNet;
    case C::IsencaoICMS: return Opcao::IsentarIcms;
    case C::Importacao: return Opcao::Importacao;
  }
  // Reached only by a value outside the cases above.
  return Opcao::Editar;
}

// The search's choice goes to the window that opened it.
class DestinoCabecalho : public DestinoBuscaPessoa {
 public:
  // Callers pass one window and null for the other; isNFC answers from which pointer is set, and
  // each setter does nothing when its own window is null.
  DestinoCabecalho(TFrmDestinatario* nfe, TFrmNotaCidada* nfce) : m_nfe(nfe), m_nfce(nfce) {}
  bool isNFC() override { return m_nfce; }
  void definirDestinatarioNFe(int codigo) override {
    if (m_nfe) m_nfe->definirDestinatarioEscolhido(codigo);
  }
  void definirConsumidorNFCe(const PessoaEncontrada& pessoa) override {
    if (m_nfce) m_nfce->definirConsumidor(pessoa);
  }

 private:
  TFrmDestinatario* m_nfe;
  TFrmNotaCidada* m_nfce;
};

}  // namespace

JanelasCabecalho::JanelasCabecalho(db::Connection& conexao, ServicosDialogos& anteriores, ComandosVenda& comandos,
                                   ServicoCadastros* cadastros, AmbienteCadastro* ambiente)
    : m_c(conexao), m_anteriores(anteriores), m_comandos(comandos), m_cadastros(cadastros), m_ambiente(ambiente) {}

// The pointers are QPointers, so a window already destroyed elsewhere reads as null and is not
// deleted twice.
JanelasCabecalho::~JanelasCabecalho() {
  delete m_destinatario;
  delete m_notaCidada;
}

void JanelasCabecalho::definirPrincipal(TPrincipal& principal) { m_principal = &principal; }

TFrmDestinatario& JanelasCabecalho::criarDestinatario() {
  if (!m_destinatario) m_destinatario = new TFrmDestinatario(m_c, *this, *this, m_principal);
  return *m_destinatario;
}

void JanelasCabecalho::iniciarNFe() {
  TFrmDestinatario& f = criarDestinatario();
  f.configurarTela();
  // The modal loop can run liberarJanelasDaVenda, which clears m_destinatario; that is why the
  // member is tested again below and f is not used after this call.
  ui::runModal(f);
  m_principal->activateWindow();
  espelharDestinatario();
  // Without a recipient the window is not kept.
  if (m_destinatario && !m_principal->estado.dest) m_destinatario->deleteLater();
}

bool JanelasCabecalho::selecionarDestinatario(int codigo, int vendedor, Currency taxa) {
  // Outside an NFC-e sale nothing is opened: the answer only tells whether the recipient window
  // already exists.
  if (!m_principal->estado.isNFC) return m_destinatario;
  TFrmDestinatario& f = criarDestinatario();
  if (codigo > 0) f.EdtCdDestinatario->setText(QString::number(codigo));
  f.configurarTela();
  if (vendedor > 0) f.atribuirVendedorNaCombo(vendedor);
  // A fee of zero leaves the freight fields as configurarTela set them; a positive one is written
  // with two decimals and moves the freight choice to its second option, index 1.
  if (taxa > Currency()) {
    f.EdtVlFrete->setText(taxa.toString(2, false));
    f.RGFrete->setItemIndex(1);
  }
  ui::runModal(f);
  espelharDestinatario();
  // True means the window still exists after closing, not that a recipient was chosen; the sale's
  // dest tells that.
  return m_destinatario;
}

bool JanelasCabecalho::janelaDestinatarioVisivel() { return m_destinatario && m_destinatario->isVisible(); }
// Without a window the answer is -1, which matches none of the launch types tested by
// ComandosShell, so the note is taken neither as a service nor, on the NF-e tab, as a sale.
int JanelasCabecalho::tipoDeLancamento() { return m_destinatario ? m_destinatario->RgTipo->itemIndex() : -1; }
int JanelasCabecalho::naturezaOperacao() { return m_destinatario ? m_destinatario->CbxNatureza->currentIndex() : -1; }
QString JanelasCabecalho::numeroDoLancamento() { return m_destinatario ? m_destinatario->EdtLancto->text() : QString(); }
bool JanelasCabecalho::gerarFinanceiro() { return m_principal && marcada(Caixa::GerarFinanceiro); }

void JanelasCabecalho::liberarJanelasDaVenda() {
  // A window may be the one whose button cleared the sale: it goes once its handler has returned.
  if (m_destinatario) m_destinatario->deleteLater();
  if (m_notaCidada) m_notaCidada->deleteLater();
  // deleteLater leaves the object alive until the event loop runs, so the pointers are cleared at
  // once; otherwise criarDestinatario or criarNotaCidada could hand out a window about to be
  // destroyed.
  m_destinatario = nullptr;
  m_notaCidada = nullptr;
  m_anteriores.liberarJanelasDaVenda();
}

bool JanelasCabecalho::subirTelaReferenciamento(int codigoPessoa, const QString& nome, const QString& lancamento) {
  // With no recipient window there is nothing to refer to, and the answer is true so the caller
  // goes on.
  return !m_destinatario || m_destinatario->subirTelaReferenciamento(codigoPessoa, nome, lancamento);
}

bool JanelasCabecalho::consignacaoAguardandoVenda() { return m_destinatario && m_destinatario->aguardandoVenda(); }

// The callback lets the consumer window open the recipient window through selecionarDestinatario
// without knowing this class's other methods.
TFrmNotaCidada& JanelasCabecalho::criarNotaCidada() {
  if (!m_notaCidada)
    m_notaCidada = new TFrmNotaCidada(m_c, *this, *this,
                                      [this](int codigo, int vendedor, Currency taxa) {
                                        return selecionarDestinatario(codigo, vendedor, taxa);
                                      },
                                      m_principal);
  return *m_notaCidada;
}

bool JanelasCabecalho::identificarConsumidor(EstadoPrincipal& estado) {
  criarNotaCidada();
  // The window is reused, so fechaForm may still hold the value of an earlier showing; it is reset
  // before each modal run.
  m_notaCidada->fechaForm = false;
  ui::runModal(*m_notaCidada);
  m_principal->activateWindow();
  espelharDestinatario();
  return estado.dest != nullptr;
}

bool JanelasCabecalho::escolherOutroVendedor() {
  if (!m_notaCidada) return false;
  m_notaCidada->cbbVendedor->setEnabled(true);
  for (QLineEdit* campo : {m_notaCidada->EdtCpfCnpj, m_notaCidada->EdtNome}) {
    // Document and name are locked and given the tooltip background so that they read as fixed,
    // leaving the seller as the choice to make.
    campo->setEnabled(false);
    QPalette cores = campo->palette();
    cores.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    campo->setPalette(cores);
  }
  m_notaCidada->fechaForm = false;
  ui::runModal(*m_notaCidada);
  if (m_principal) m_principal->activateWindow();
  espelharDestinatario();
  return true;
}

// A command is taken here only when its condition also holds. IniciarNFe during an NFC-e sale, or
// IdentificarConsumidor off the counter's tab, falls through to m_comandos like any other command.
void JanelasCabecalho::executar(ComandoVenda comando, EstadoPrincipal& estado) {
  if (comando == ComandoVenda::IniciarNFe && !estado.isNFC) iniciarNFe();
  else if (comando == ComandoVenda::IdentificarConsumidor && abaNFC()) identificarConsumidor(estado);
  else if (comando == ComandoVenda::LancamentosSelecionados) mostrarConteudoListas();
  else m_comandos.executar(comando, estado);
}

EstadoPrincipal& JanelasCabecalho::estado() { return m_principal->estado; }
bool JanelasCabecalho::abaNFC() const { return m_principal->abaAtiva() == EstadoPrincipal::AbaNFC; }
bool JanelasCabecalho::marcada(Caixa caixa) const { return m_principal->marcada(opcao(caixa)); }

void JanelasCabecalho::definirCaixa(Caixa caixa, bool habilitada, bool marcada) {
  m_principal->habilitar(opcao(caixa), habilitada);
  m_principal->marcar(opcao(caixa), marcada);
}

QString JanelasCabecalho::freteDaTela() const { return m_principal->EdtVlFrete->text(); }

void JanelasCabecalho::definirFrete(const QString& valor, const QString& rotulo) {
  m_principal->EdtVlFrete->setText(valor);
  // The label is found by object name; if the main window has none called lbl30, only the value
  // changes.
  if (auto* l = m_principal->findChild<QLabel*>(QStringLiteral("lbl30"))) l->setText(rotulo);
}

void JanelasCabecalho::liberarCampoItem(const QString& nome, bool liberado) {
  m_principal->habilitarCampo(nome, liberado);
  // Enabling and read-only are separate states, so both are set: a released field is enabled and
  // editable, a held one is disabled and read-only.
  if (auto* e = m_principal->findChild<QLineEdit*>(nome)) e->setReadOnly(!liberado);
}

bool JanelasCabecalho::habilitaEditFCP() { return m_principal->habilitaEditFCP(); }

void JanelasCabecalho::abilitarCamposParaDevolucaoFornecedor(bool abilita) {
  if (m_destinatario) m_destinatario->abilitarCamposParaDevolucaoFornecedor(abilita);
}

void JanelasCabecalho::liberarFrete(bool liberado) { m_principal->EdtVlFrete->setReadOnly(!liberado); }

void JanelasCabecalho::liberarDescontoNota(bool liberado, bool corDeBotao) {
  QLineEdit* e = m_principal->EdtDesconto;
  e->setReadOnly(!liberado);
  // Starts from the main window's palette rather than the field's own, so a button colour set by
  // an earlier call is dropped when corDeBotao is false.
  QPalette p = m_principal->palette();
  if (corDeBotao) p.setColor(QPalette::Base, p.color(QPalette::Button));
  e->setPalette(p);
}

void JanelasCabecalho::mostrarConteudoListas() {
  OrigemConsultaListas o;
  if (m_destinatario) {
    o.tipoNota = m_destinatario->RgTipo->itemIndex();
    o.natureza = m_destinatario->CbxNatureza->currentText();
    o.codigoDestinatario = m_destinatario->EdtCdDestinatario->text().trimmed();
  }
  o.importadaDeXml = m_principal->estado.notaCarregadaDoXML;
  // csc is an optional callback; while it is unset the token fields keep their defaults.
  if (csc) std::tie(o.idTokenCSC, o.tokenCSC) = csc();
  // The list opens over the recipient window when that one is on screen, and focus returns to the
  // same parent afterwards.
  QWidget* pai = m_destinatario && m_destinatario->isVisible() ? static_cast<QWidget*>(m_destinatario) : m_principal;
  TFrmConsultaListas f(m_principal->estado, o, pai);
  ui::runModal(f);
  pai->activateWindow();
}

// Goes straight to m_comandos instead of executar, since recalculating is not one of the commands
// taken here.
void JanelasCabecalho::calcularTotaisNF() { m_comandos.executar(ComandoVenda::RecalcularTributos, m_principal->estado); }

void JanelasCabecalho::rotuloIniciarNota(const QString& texto, const QString& dica, bool painelHabilitado) {
  if (m_principal->lblIniciarNF) {
    m_principal->lblIniciarNF->setText(texto);
    m_principal->lblIniciarNF->setToolTip(dica);
  }
  m_principal->habilitaPainel(painelHabilitado);
}

void JanelasCabecalho::focarCodigoProduto() {
  m_principal->activateWindow();
  if (abaNFC()) m_principal->focarCodigoNFC();
  else m_principal->focarCodigoNFE(false);
}

void JanelasCabecalho::cancelarTela(int tela) { m_principal->cancelarTela(tela, false, false); }
void JanelasCabecalho::cancelarDadosAnteriores() { m_principal->cancelarDadosAnteriores(); }
QString JanelasCabecalho::numeroPrevenda() const { return m_principal->edtPrevendaC->text().trimmed(); }

void JanelasCabecalho::limparCamposBalcao() {
  m_principal->edtPrevendaC->clear();
  m_principal->edtCodigoC->clear();
  // Price and quantity go back to starting values instead of blank, so the next item begins at
  // quantity 1 and price 0,00.
  m_principal->edtPrecoC->setText(QStringLiteral("0,00"));
  m_principal->edtQtdC->setText(QStringLiteral("1"));
}

void JanelasCabecalho::desbloquearPrevenda(int numero) { importacao::DesbloqueiaAlteracaoPreVenda(m_c, numero); }

QDate JanelasCabecalho::dataServidor() { return esquema::dataHoraServidor(m_c).date(); }

bool JanelasCabecalho::NfseSemInscricaoMunicipal() {
  // The leading :: reaches the free function of the same name, which this method hides. Before the
  // main window is set the answer is false, and an unset callback passes an empty registration.
  return m_principal && ::NfseSemInscricaoMunicipal(m_principal->aNotaIsServico(), inscricaoMunicipal ? inscricaoMunicipal() : QString());
}

void JanelasCabecalho::buscarDestinatario(const QStringList& tipos, bool cadastroClientes) {
  // The search keeps a reference to destino, so destino is declared first and outlives it; both
  // end with this call, after the modal run has delivered the choice.
  DestinoCabecalho destino(m_destinatario, nullptr);
  TfrmCdPessoa busca(m_c, destino, m_cadastros, m_destinatario);
  busca.BtnCadastro->setEnabled(cadastroClientes);
  busca.executaAdoDestinatario(tipos, QString());
  busca.Edit1->setFocus();  // the operator types the name at once
  ui::runModal(busca);
}

void JanelasCabecalho::abrirEnderecoEntrega(int codigo, const QString& nome) {
  // The address window works on the registration environment, which is optional in the
  // constructor; without it the request is ignored silently.
  if (!m_ambiente) return;
  TFrmCdEndEntrega janela(*m_ambiente, codigo, nome,
                          [this](const TEnderecoEntrega& e) { return selecionarEnderecoEntrega(*this, e); },
                          m_destinatario);
  ui::runModal(janela);
}

void JanelasCabecalho::buscarConsumidor(const QString& cpfCnpj) {
  // The mirror of buscarDestinatario: only the consumer window is set, so the choice arrives
  // through definirConsumidorNFCe. The kind is fixed to "C" and the registration button is always
  // enabled here.
  DestinoCabecalho destino(nullptr, m_notaCidada);
  TfrmCdPessoa busca(m_c, destino, m_cadastros, m_notaCidada);
  busca.BtnCadastro->setEnabled(true);
  busca.executaAdoDestinatario({QStringLiteral("C")}, cpfCnpj);
  busca.Edit1->setFocus();
  ui::runModal(busca);
}
