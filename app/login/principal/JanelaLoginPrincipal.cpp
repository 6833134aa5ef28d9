/*
 * Joins the login form to the main form. JanelaLoginPrincipal owns the login's configuration and
 * services, hands them to TFrmPedeSenha in mostrar(), and on acceptance passes the configuration
 * to the main form's EstadoPrincipal through copiarLoginParaPrincipal(). TelaPrincipalLogin
 * carries the login's requests to the main form, such as enabling it, setting its status panels or
 * restoring a pending sale. Until a login is accepted, the overridden accessors answer null or
 * false.
 */
#include "app/login/principal/JanelaLoginPrincipal.h"

#include "app/data/TDModulo.h"
#include "platform/helpers/RotinasTexto.h"
#include "app/login/ImpressoraReciboEstacao.h"
#include "app/login/ServicosLoginIndisponiveis.h"
#include "app/login/TFormConfImpresNFCe.h"
#include "app/login/TFrmPedeSenha.h"
#include "app/login/principal/CaixaLogin.h"
#include "app/login/principal/BalancaLogin.h"
#include "app/login/principal/ComponenteFechadoLogin.h"
#include "app/login/principal/ComponentesFiscaisLogin.h"
#include "app/login/principal/EmissaoDoLogin.h"
#include "app/login/principal/JanelaConfiguracaoFiscal.h"
#include "app/permissions/Permissoes.h"
#include "app/permissions/SenhaUsuario.h"
#include "app/shell/TPrincipal.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "platform/core/Caminhos.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

void TelaPrincipalLogin::habilitar(bool habilitada) { m_p.setEnabled(habilitada); }

void TelaPrincipalLogin::fecharAplicacao(int codigoSaida) {
  // encerrar is a callable that may be unset, and then the request does nothing.
  if (m_p.encerrar) m_p.encerrar(codigoSaida);
}

void TelaPrincipalLogin::definirPainelStatus(int painel, const QString &texto) {
  // Panels 0 to 2 exist; another index, or a label not created, is ignored instead of reaching
  // outside the array.
  if (painel >= 0 && painel < 3 && m_p.statStbPrincipal[painel]) m_p.statStbPrincipal[painel]->setText(texto);
}

// With balcao the tsNFC page is shown and its code field takes the focus; otherwise tsNFE is shown
// and no field is focused here.
void TelaPrincipalLogin::ativarAbaNFC(bool balcao) {
  if (!m_p.pgcNFC) return;
  m_p.pgcNFC->setCurrentWidget(balcao ? m_p.tsNFC : m_p.tsNFE);
  if (balcao && m_p.edtCodigoC) m_p.edtCodigoC->setFocus();
}

void TelaPrincipalLogin::atribuirLogoMarca() {
  m_p.vLogoMarca = m_cfg.vLogoMarca;
  m_p.atribuirLogoMarca();
}

void TelaPrincipalLogin::defaltCheckBox() { m_p.defaltCheckBox(); }

void TelaPrincipalLogin::mostrarIsencaoICMS(bool visivel) {
  // value() gives null for an option that has no box, so the request is then ignored.
  if (QCheckBox *c = m_p.caixas.value(Opcao::IsentarIcms)) c->setVisible(visivel);
}

void TelaPrincipalLogin::habilitarEdicaoItens() {
  if (QCheckBox *c = m_p.caixas.value(Opcao::Editar)) {
    c->setEnabled(true);
    // Brings the box above sibling widgets that overlap it, which could otherwise take its clicks.
    c->raise();
  }
}

void TelaPrincipalLogin::montarComboCST_CSOSN() { m_p.montarComboCST_CSOSN(); }
void TelaPrincipalLogin::definirTamanhoCST(int caracteres) { m_p.definirTamanhoCST(caracteres); }

void TelaPrincipalLogin::restaurarVendaPendente() {
  // The interrupted sale is rebuilt with the formats and tax settings of this login.
  copiarLoginParaPrincipal(m_cfg, m_p);
  m_p.restaurarVendaPendente();
}

// The form is enabled first because a disabled window's fields cannot take the keyboard focus,
// which then goes to the code field of the active tab.
void TelaPrincipalLogin::entregarAoOperador() {
  m_p.setEnabled(true);
  m_p.raise();
  m_p.activateWindow();
  if (m_p.abaAtiva() == EstadoPrincipal::AbaNFE) m_p.focarCodigoNFE(true);
  else m_p.focarCodigoNFC();
}

void TelaPrincipalLogin::minimizar(bool minimizada) {
  if (minimizada) m_p.showMinimized();
  else m_p.showNormal();
}

// Assigns the login's values field by field. It may run twice in one login, from
// restaurarVendaPendente() and again on acceptance, and the second run brings in whatever the
// login changed in between. The volumes are the exception: they are cleared only while no sale is
// under way.
void copiarLoginParaPrincipal(TConfiguracaoPrincipal &cfg, TPrincipal &principal) {
  EstadoPrincipal &e = principal.estado;
  // toInt() gives 0 when the code is not a number.
  e.vCodigoOperador = cfg.vCodigoOperador.toInt();
  e.vEmpresa = cfg.vEmpresa.toUpper();
  // Kept as digits alone, whatever punctuation the configuration holds.
  e.cnpjEmitente = ManterSomenteDigitos(cfg.CNPJ_Emitente);
  e.liberarPrecoVenda = cfg.liberarPrecoVenda;
  e.imprimeCancelamentoTela = cfg.imprimeCancelamentoTela;
  e.tipoAtividade = cfg.tipoAtividade;
  e.danfeDuasLinhas = cfg.danfeDuasLinhas;
  e.vEstado = cfg.vEstado;
  e.imprimeEnderecoECF = cfg.imprimeEnderecoECF;
  e.usarLoteValidade = cfg.usarLoteValidade;
  e.clienteConserssionaria = cfg.clienteConserssionaria;
  e.vCasasPreco = cfg.vCasasPreco;
  e.vCasasQtd = cfg.vCasasQtd;
  e.vMaxQtd = cfg.vMaxQtd;
  e.vTipoCodigoBalanca = cfg.vTipoCodigoBalanca;
  e.vAmbienteEmissao = cfg.vAmbienteEmissao;
  e.vEstqNegativo = cfg.vEstqNegativo;
  e.vTipoEmpresa = cfg.vTipoEmpresa;
  e.cdMunicipioDoEmitente = cfg.cdMunicipioDoEmitente;
  e.vAtacadista = cfg.vAtacadista;
  e.destacarIcmsNotaDeCupom = cfg.destacarIcmsNotaDeCupom;
  e.vDescontoCliente = cfg.vDescontoCliente;
  e.aliquotaInterna_ICMS = cfg.aliquotaInterna_ICMS;
  e.descontoPermitido = cfg.descontoPermitido;
  e.vLimiteCredito = cfg.vLimiteCredito;
  e.modeloImpressora = cfg.modeloImpressora;
  e.numeroDoCaixaECF = cfg.numeroDoCaixaECF;
  e.vTurno = cfg.vTurno;
  e.vMarca = cfg.vMarca;
  e.vEspecie = cfg.vEspecie;
  e.vProxyUsuario = cfg.vProxyUsuario;
  e.vProxySenha = cfg.vProxySenha;
  if (!e.dest && e.listaDeItensEstaVazia()) principal.limparVolumes();  // a restored sale keeps its own
  e.vDataBanco = cfg.vDataBanco;
  e.isAtacarejo = cfg.isAtacarejo;
  e.forcarNumeroPedido = cfg.forcarNumeroPedido;
  e.vPreVendaEmUso = cfg.vPreVendaEmUso;
  e.vConferencia = cfg.vConferencia;
  e.UsaVoskDelivery = cfg.UsaVoskDelivery;
  e.mostrarDescontoItemPrevenda = cfg.mostrarDescontoItemPrevenda;
  e.gerarSpedFiscal = cfg.gerarSpedFiscal;
  e.vTpDesconto = cfg.vTpDesconto;
  e.vCaminhoCatraca = cfg.vCaminhoCatraca;
  principal.vNomeUsuario = cfg.nomeUsuarioLogado;
  // This passes the matrix's address, not a copy, so cfg must live as long as the rights are
  // tested; JanelaLoginPrincipal's destructor withdraws it.
  definirMatrizPermissoes(&cfg.matrizPermissoes); // the rights tests read the login's own matrix
}

namespace {

// Lives on after the login is accepted, because the main form goes on using its configuration,
// components and scale through the accessors.
class JanelaLoginPrincipal : public JanelaLogin {
public:
  explicit JanelaLoginPrincipal(TPrincipal &principal)
      : m_principal(principal), m_tela(principal, m_cfg), m_impressora(estacaoImpressao(), m_cfg, &DModulo().Conexao) {
    // The function is kept and runs later, so it works from m_cfg as it stands at that moment and
    // not from the empty one of construction.
    estacaoImpressao().definirConfiguracao([this] { return configuracaoRecibos(m_cfg, &DModulo().Conexao); });
  }
  ~JanelaLoginPrincipal() override {
    // Withdraws the matrix only while it is still this object's; one set by another login in the
    // meantime is left alone.
    if (&matrizPermissoes() == &m_cfg.matrizPermissoes) definirMatrizPermissoes(nullptr);
  }

  // Gathers the services, builds the login form and shows it without waiting: the call returns
  // with the login still open, and the rest happens in the accepted handler.
  void mostrar() override {
    DependenciasLogin d;
    d.conexao = &DModulo().Conexao;
    d.cfg = &m_cfg;
    d.servicos.tela = &m_tela;
    d.servicos.balanca = &m_balanca;
    d.servicos.impressora = &m_impressora;
    d.servicos.caixa = &m_caixa;
    d.servicos.componentes = &m_componentes;
    d.servicos.certificado = &m_componentes;
    d.servicos.componenteFechado = &m_componenteFechado;
    d.servicos.emissao = &m_reenvio;
    m_indisponiveis.completar(d.servicos);
    d.cifrarSenha = [](const QString &t) { return CifrarSenhaUsuario(t, QStringLiteral("C")); };
    d.bloqueioVosk = m_principal.estado.bloqueioVosk;
    d.inicioTempo = m_principal.estado.vInicioTempo;
    d.chaveAcessoImpressora = TFormConfImpresNFCe::chaveDaInstalacao();
    // Only stored as a function here; each use opens a new dialog, which reads the station's
    // settings afresh.
    d.configurarEstacao = [this](QWidget *pai) {
      JanelaConfiguracaoFiscal janela(DModulo().Conexao, m_estacaoFiscal, pai);
      ui::runModal(janela);
    };
    d.aplicarEstacao = [this](TConfiguracaoPrincipal &cfg) {
      // The station's own CSC replaces the configured one only when there is one; otherwise
      // cfg.vCSC keeps its value.
      if (const QString csc = m_estacaoFiscal.csc(); !csc.isEmpty()) cfg.vCSC = csc;
    };
    // Its own top-level window: a child of the main form would be disabled with it.
    m_janela = std::make_unique<TFrmPedeSenha>(d);
    // m_principal is the context object, so Qt drops the connection if the main form goes first.
    // The copy must come before the option boxes, which depend on it.
    QObject::connect(m_janela.get(), &QDialog::accepted, &m_principal, [this] {
      copiarLoginParaPrincipal(m_cfg, m_principal);
      // The option boxes' defaults read the company's keys and CNPJ, which reach the sale only now; a
      // restored sale keeps the boxes it came back with.
      if (!m_principal.estado.dest && m_principal.estado.listaDeItensEstaVazia()) m_principal.defaltCheckBox();
      // Set before the hand-over, so the accessors already answer when the operator gets the form.
      m_logado = true;
      m_tela.entregarAoOperador();
    });
    try {
      // A false result ends here without showing the window. An exception is reported first and
      // then asks the application to close with exit code 1.
      if (!m_janela->FormCreate()) return;
    } catch (const std::exception &e) {
      ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
      m_tela.fecharAplicacao(1);
      return;
    }
    m_janela->show();
    m_janela->raise();
    m_janela->activateWindow();
  }

  // Gives the configuration at any time, whereas the const override below gives null before the
  // login. On a non-const object of this class the compiler picks this one.
  TConfiguracaoPrincipal &configuracao() { return m_cfg; }
  const TConfiguracaoPrincipal *configuracao() const override { return m_logado ? &m_cfg : nullptr; }
  TFxNFe *componenteNFe() override { return m_logado ? &m_componentes.FxNFe : nullptr; }
  ComponentesFiscaisLogin *componentesFiscais() override { return m_logado ? &m_componentes : nullptr; }
  // Needs a scale brand in the configuration as well as a login; without either the caller gets
  // null.
  balanca::TFxBAL *balanca() override { return m_logado && !m_cfg.marcaBalanca.isEmpty() ? &m_FxBAL : nullptr; }
  // True says that the dialog was shown, not that something was changed in it; false means nobody
  // has logged in yet.
  bool definirImpressora() override {
    if (!m_logado) return false;
    TFormConfImpresNFCe janela(m_cfg, TFormConfImpresNFCe::chaveDaInstalacao(), false, &DModulo().Conexao, &m_principal);
    ui::runModal(janela);
    return true;
  }

private:
  TPrincipal &m_principal;
  // Members are built in the order declared, so each stands before those that take it: m_cfg
  // before the services, m_FxBAL before m_balanca, m_indisponiveis before m_componentes,
  // m_impressora before m_caixa, and m_componentes before m_reenvio.
  TConfiguracaoPrincipal m_cfg;
  EstacaoFiscal m_estacaoFiscal{PastaDoPrograma()};
  TelaPrincipalLogin m_tela;
  balanca::TFxBAL m_FxBAL; // the program's scale
  BalancaLogin m_balanca{m_FxBAL};
  ServicosLoginIndisponiveis m_indisponiveis;
  ComponentesFiscaisLogin m_componentes{PastaDoPrograma(), m_indisponiveis};
  ImpressoraReciboEstacao m_impressora;
  CaixaLogin m_caixa{DModulo().Conexao, m_cfg, m_principal.estado, m_impressora};
  ComponenteFechadoLogin m_componenteFechado;
  ReenvioNoLogin m_reenvio{DModulo().Conexao, m_cfg, m_componentes.FxNFe, PastaDoPrograma(), &m_componentes.NFSe.FxNFSe};
  // Declared after the services, so it is destroyed before them: the form was given their
  // addresses.
  std::unique_ptr<TFrmPedeSenha> m_janela;
  bool m_logado = false;
};

} // namespace

// The class is local to this source, so callers know it only as a JanelaLogin. It keeps principal
// by reference, which must outlive the result, and nothing appears until mostrar() is called.
std::unique_ptr<JanelaLogin> criarJanelaLogin(TPrincipal &principal) {
  return std::make_unique<JanelaLoginPrincipal>(principal);
}
