/*
 * Connects the other-options window to the running program by filling its dependencies and entry
 * callbacks with lambdas. The constructor installs those that need just the connection, the folder
 * and the user's rights; definirPrincipal adds the ones that need the main form, and definirLogin,
 * definirLote, definirComprovantes and definirReimpressao bring the rest later. A chosen entry
 * reaches EntradasDoPrograma::abrir, which runs the matching callback; typically that gathers an
 * environment struct from the login's configuration, the main form's state and Instalacao.ini and
 * shows a modal window over it. Login and state are looked up when the entry is opened, so one
 * opened too early warns or does nothing.
 */
#include "app/program/OutrasOpcoesNoPrograma.h"

#include <QLabel>
#include <QRegularExpression>

#include "app/login/ConfiguracaoPrincipal.h"
#include "app/program/ConsultaNFeNoPrograma.h"
#include "app/program/ManifestoNoPrograma.h"
#include "app/login/principal/EmissaoDoLogin.h"
#include "app/permissions/Permissoes.h"
#include "app/shell/TPrincipal.h"
#include "app/login/principal/ComponenteFechadoLogin.h"
#include "app/login/principal/ComponentesFiscaisLogin.h"
#include "platform/helpers/RotinasBanco.h"
#include "app/program/EmailNoPrograma.h"
#include "documents/events/TFrmCancelamentoNF.h"
#include "documents/events/CartaCorrecao.h"
#include "documents/events/TFrmCartaCorrecao.h"
#include "documents/events/TFrmInutilizaNF.h"
#include "documents/nfse/CancelamentoProvedorNFSe.h"
#include "documents/nfse/TfrmConsultaNFs.h"
#include "documents/restore/RestauracaoXml.h"
#include "documents/restore/TFormXmlTemporarios.h"
#include "documents/reprint/TFormReimpNFContinuo.h"
#include "domain/model/ChavesInstalacao.h"
#include "emission/receipts/ConsultasRecibo.h"
#include "emission/saving/DiarioEmissao.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/ecf/DriverECF.h"
#include "emission/ecf/FuncoesECF.h"
#include "emission/ecf/JanelasLeituraECF.h"
#include "payment/cash/FechamentoParcial.h"
#include "payment/cash/ImpressoraEstacao.h"
#include "payment/windows/ContextoPagamento.h"
#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"
#include "platform/core/DataBr.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/nfseutil/NFSeUtil.h"
#include "platform/mail/TFxMail.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Saida.h"
#include "platform/ui/MessageDlgDef.h"
#include "platform/ui/MessageService.h"
#include "sale/imports/ImportacoesVenda.h"

// The lambdas capture this, and the dependencies keep the address of m_entradas, so the object
// must stay where it was built; its unique_ptr member already rules out copying. The rights are
// captured by reference and have to outlive this object.
OutrasOpcoesNoPrograma::OutrasOpcoesNoPrograma(db::Connection& conexao, const Servicos& servicos,
                                               DireitosDoPagamento& direitos, EstacaoCartao& estacao, QString pasta)
    : m_conexao(conexao),
      m_pasta(std::move(pasta)),
      m_entradas({&conexao, &estacao, {}, {}, {}, {}, {}, {}, {}, {}}),
      m_opcoes(DependenciasOutrasOpcoes{}) {
  // The window object starts with empty dependencies and is completed through this reference;
  // definirPrincipal later fills the remaining fields of the same struct.
  DependenciasOutrasOpcoes& d = m_opcoes.dependencias();
  d.conexao = &conexao;
  d.direitos = &direitos;
  // The access check answers with text. Exactly "S" grants; a lower-case "s" or an empty answer
  // refuses.
  d.validarAcesso = [](const QString& codigo, const QString& tipo) {
    return ValidarAcessoUsuario(codigo, tipo) == QLatin1String("S");
  };
  d.recebimentos = servicos.recebimentos;
  d.cadastros = servicos.cadastros;
  d.auditoria = servicos.auditoria;
  d.entradas = &m_entradas;
  // Computed on request and not stored, because the login's configuration and the main form arrive
  // after construction.
  d.contexto = [this] { return contexto(); };
  d.reenviarNFCeOffLine = [this] { reenviarNFCeOffLine(); };
  m_entradas.ambiente().reducaoZ = [this, &direitos] { emitirReducaoZ(direitos); };
  m_entradas.ambiente().leituraECF = [](EntradaOpcoes entrada, QWidget* janela) { abrirLeituraECF(entrada, janela); };
  m_entradas.consultaNFSe = [this](QWidget* dono) { abrirConsultaNFSe(dono); };
  // The login, the state and the two public callbacks are read when the entry is opened, so values
  // set after the constructor still reach the window. The list gets its reprint of a correction
  // letter from imprimirCartaCorrecao.
  m_entradas.consultaNFe = [this, &direitos](QWidget* dono) {
    abrirConsultaNFe(dono, {&m_conexao, m_pasta, &direitos, m_login, m_estado, reimprimirNFCe,
                            [this](const QString& xml, const QString& numero) { imprimirCartaCorrecao(xml, numero); },
                            balcaoRegeracao});
  };
  m_entradas.manifesto = [this](QWidget* dono) { abrirManifesto(dono, {&m_conexao, m_pasta, m_login, m_estado}); };
  m_entradas.cancelamento = [this](QWidget* dono) { abrirCancelamento(dono); };
  m_entradas.inutilizacao = [this](QWidget* dono) { abrirInutilizacao(dono); };
  m_entradas.cartaCorrecao = [this](QWidget* dono) { abrirCartaCorrecao(dono); };
}

// Defined here because the header just forward-declares TFxMail, and the unique_ptr that holds it
// needs the complete type to destroy it.
OutrasOpcoesNoPrograma::~OutrasOpcoesNoPrograma() = default;

// The login's sending back-end for the issued-document events; none when it is not configured.
std::unique_ptr<BackendEventos> OutrasOpcoesNoPrograma::backendEventos(const TConfiguracaoPrincipal& cfg) {
  // Both the accessor and the component it returns may be absent; either case hands a null
  // component on.
  return backendEventosDoLogin(cfg, m_login.componente ? m_login.componente() : nullptr);
}

// The printed letter's company: logo, header lines for the installation's listed companies, environment.
AmbienteCartaCorrecao OutrasOpcoesNoPrograma::cartaDaEmpresa(const TConfiguracaoPrincipal& cfg) const {
  // Shared by the correction-letter window and the preview of a stored letter, so both print the
  // same company block. The caller adds the back-end, the server date, tpEmis and the station when
  // it needs them.
  const ArquivoIni instalacao(arquivoDoPrograma(QStringLiteral("Instalacao.ini")));
  const QStringList cabecalho = instalacao.lerTexto(QStringLiteral("Clientes"), QStringLiteral("CabecalhoCCe"), QString())
                                    .split(QLatin1Char(';'), Qt::SkipEmptyParts);
  AmbienteCartaCorrecao a;
  a.conexao = &m_conexao;
  a.pastaPrograma = m_pasta;
  a.ambienteEmissao = cfg.vAmbienteEmissao;
  a.vLogoMarca = cfg.vLogoMarca;
  a.vLogoFormato = cfg.vLogoFormato;
  // Company keys are compared trimmed and in upper case: with "Loja A; loja b" in the ini, a
  // vEmpresa of "LOJA B" matches the second entry despite the blank and the case. With no match
  // the field keeps its default.
  for (const QString& k : cabecalho)
    if (k.trimmed().toUpper() == cfg.vEmpresa.trimmed().toUpper()) a.cabecalhoEmpresa = true;
  a.razaoSocial = cfg.razaoSocialEmitente;
  a.endereco = cfg.enderecoEmitente;
  a.numero = cfg.numeroLogradouroEmitente;
  a.cep = cfg.cepEmitente;
  a.bairro = cfg.bairroEmitente;
  a.cidade = cfg.cidadeEmitente;
  a.uf = cfg.vEstado;
  a.fone = cfg.foneEmitente;
  return a;
}

// Needs both the login's configuration and the main form's state; the lambdas below read m_estado
// without testing it again, relying on this check.
void OutrasOpcoesNoPrograma::abrirCartaCorrecao(QWidget* dono) {
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  if (!cfg || !m_estado)
    return ui::warning(QStringLiteral("A carta de correção precisa do login concluído."), ui::captions::atencao());
  // This local owns the back-end while the environment just lends its raw pointer. It is declared
  // before the window, so it is destroyed after it and the pointer stays valid for as long as the
  // window lives.
  const std::unique_ptr<BackendEventos> backend = backendEventos(*cfg);
  AmbienteCartaCorrecao a = cartaDaEmpresa(*cfg);
  a.backend = [b = backend.get()] { return b; };
  // The server's date is kept as text in the state and parsed on each request; text that can't be
  // read as a date falls back to this computer's date.
  a.dataServidor = [this] { return lerData(m_estado->vDataBanco).value_or(QDate::currentDate()); };
  const int modo = cfg->vAmbienteEmissao;
  // The off-line flag is tested first and wins over the mode: off-line with mode 4 gives 9.
  // Otherwise 4 becomes 5, 6 and 7 pass through unchanged, and a mode such as 1 or 3 gives 1.
  a.tpEmis = m_estado->emissao.nfceOffline ? 9 : modo == 4 ? 5 : modo == 6 || modo == 7 ? modo : 1;
  a.estacao = DiarioEmissao::estacaoDaPasta(m_pasta);
  TFrmCartaCorrecao janela(dono, std::move(a));
  ui::runModal(janela);
}

// A stored correction letter of the issued-note list, previewed.
void OutrasOpcoesNoPrograma::imprimirCartaCorrecao(const QString& xml, const QString& numero) {
  // Without a login there is no company to print, and the request is dropped without a message,
  // unlike the entries that open a window.
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  if (!cfg) return;
  relatorio::visualizar(paginasCartaCorrecaoDoXml(cartaDaEmpresa(*cfg), xml, numero), {},
                        QStringLiteral("Carta de Correção Eletrônica"));
}

void OutrasOpcoesNoPrograma::abrirInutilizacao(QWidget* dono) {
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  if (!cfg || !m_estado)
    return ui::warning(QStringLiteral("A inutilização de números precisa do login concluído."), ui::captions::atencao());
  // Has to outlive the window below, which reaches it through the raw pointer in the lambda.
  const std::unique_ptr<BackendEventos> backend = backendEventos(*cfg);
  AmbienteInutilizacao a;
  a.conexao = &m_conexao;
  a.backend = [b = backend.get()] { return b; };
  a.dataServidor = [this] { return lerData(m_estado->vDataBanco).value_or(QDate::currentDate()); };
  a.vEstado = cfg->vEstado;
  // The operator's code is text in the configuration; toInt turns a blank or non-numeric one into
  // 0.
  a.cdUsuario = cfg->vCodigoOperador.trimmed().toInt();
  a.estacao = DiarioEmissao::estacaoDaPasta(m_pasta);
  const ArquivoIni instalacao(arquivoDoPrograma(QStringLiteral("Instalacao.ini")));
  // The environment is moved into the window, so it must be complete by this point. A page absent
  // from the ini is passed as an empty QUrl.
  TFrmInutilizaNF janela(dono, std::move(a),
                         QUrl(instalacao.lerTexto(QStringLiteral("Inutilizacao"), QStringLiteral("PaginaNFe"), QString())),
                         QUrl(instalacao.lerTexto(QStringLiteral("Inutilizacao"), QStringLiteral("PaginaNFCe"), QString())));
  ui::runModal(janela);
}

// Gathers what a cancellation may touch: the back-end for the event, the shop's database, the
// NFS-e route, the fiscal printer's subtotal and the e-mail to the customer. Optional abilities
// are std::function fields, left unset when their conditions are not met.
void OutrasOpcoesNoPrograma::abrirCancelamento(QWidget* dono) {
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  if (!cfg || !m_estado)
    return ui::warning(QStringLiteral("O cancelamento de notas precisa do login concluído."), ui::captions::atencao());
  const ConfiguracaoEmissao emissao = configuracaoEmissao(*cfg);
  const std::unique_ptr<BackendEventos> backend = backendEventos(*cfg);
  const ArquivoIni instalacao(arquivoDoPrograma(QStringLiteral("Instalacao.ini")));
  // Reads one list of company keys, separated by semicolons, from the ini's "Clientes" section.
  // Empty pieces are dropped, so "A;;B" gives two keys and an absent entry gives an empty list.
  // The keys are not trimmed here.
  const auto chaves = [&instalacao](const char* nome) {
    return instalacao.lerTexto(QStringLiteral("Clientes"), QString::fromLatin1(nome), QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  };
  AmbienteCancelamento a;
  a.conexao = &m_conexao;
  a.pastaPrograma = m_pasta;
  a.backend = [b = backend.get()] { return b; };
  a.dataServidor = [this] { return lerData(m_estado->vDataBanco).value_or(QDate::currentDate()); };
  // Asked through a callback, so a change of the off-line flag while the window is open is seen;
  // the operator code on the next line is instead fixed at opening.
  a.nfceOffLine = [this] { return m_estado->emissao.nfceOffline; };
  a.cdOperadorCancelamento = m_estado->cdOperadorCancelamento;
  a.estacao = DiarioEmissao::estacaoDaPasta(m_pasta);
  a.ambienteEmissao = emissao.modoEmissao;
  // The setting comes from the database and the read may throw. A failure counts as false, so the
  // cancellation window still opens.
  try {
    a.livraria = ConfiguracaoLivraria(m_conexao);
  } catch (const std::exception&) {
    a.livraria = false;
  }
  a.cnpjEmitente = cfg->CNPJ_Emitente;
  a.empresa = cfg->vEmpresa;
  a.chavesConsignacao = chaves("Consignacao");
  a.chavesFecharAposCancelar = chaves("FecharAposCancelamento");
  a.chavesLiberarPrevenda = chaves("LiberarPrevenda");
  a.chavesQuantidadeConvertida = chaves("QuantidadeConvertida");
  // The SIAM portal's web service has no cancellation: there the Part's question stands.
  const QString siam = instalacao.lerTexto(QStringLiteral("NFSe"), QStringLiteral("ClienteSIAM"), QString()).trimmed();
  // The blank test comes first because an absent key would otherwise equal a blank vEmpresa and
  // take the NFS-e cancellation away from that company. The callback stays unset just when a
  // filled key matches.
  if (siam.isEmpty() || siam.toUpper() != cfg->vEmpresa.trimmed().toUpper()) a.cancelarNFSe = cancelamentoNFSe(*cfg);
  // Builds a small printer environment at each call, with the shared driver and the printer model
  // the state holds at that moment.
  a.subtotalECF = [this] {
    AmbienteECF e;
    e.driver = &driverECF();
    return SubtotalCupomECF(e, m_estado->modeloImpressora);
  };
  const ConfiguracaoEmail email = lerConfiguracaoEmail(m_pasta);
  // Without a relay host enviarEmail stays unset. The mail object is created at the first need and
  // then kept in a member, not in this method, so that a message still being sent is not cut off
  // when the window closes. The account is copied into the lambda.
  if (!email.relay.host.isEmpty()) {
    if (!m_mail) m_mail = std::make_unique<TFxMail>();
    a.enviarEmail = [this, conta = email.relay](const MensagemEmail& m) { m_mail->enviar(conta, m); };
  }
  a.remetenteEmail = email.remetente;
  a.destinatarioTeste = instalacao.lerTexto(QStringLiteral("Email"), QStringLiteral("DestinatarioTeste"), QString());
  // The domain text is appended as it stands, with nothing put between. The blank test keeps a
  // lone domain from being used as an address.
  a.copiaEmail = cfg->emailParaEnviarDanf.trimmed().isEmpty() ? QString() : cfg->emailParaEnviarDanf.trimmed() + email.dominioWebmail;
  a.linhaPortal = email.portalNFe;
  a.linhaFabricante = email.textoFabricante;
  a.razaoSocial = cfg->razaoSocialEmitente;
  a.endereco = cfg->enderecoEmitente;
  a.numero = cfg->numeroLogradouroEmitente;
  a.bairro = cfg->bairroEmitente;
  a.cidade = cfg->cidadeEmitente;
  a.uf = cfg->vEstado;
  a.fone = cfg->foneEmitente;
  a.emailEmitente = cfg->emailEmitente;
  a.homePage = cfg->homePageEmitente;
  // The environment, with its callbacks, moves into the window. The back-end lent to it above
  // belongs to this method, so the window must not live past this call.
  TFrmCancelamentoNF janela(dono, std::move(a), cfg->vTipoNF);
  ui::runModal(janela);
}

// The station has no fiscal printer: a reading asked for says so, and nothing is printed or written.
void OutrasOpcoesNoPrograma::abrirLeituraECF(EntradaOpcoes entrada, QWidget* janela) {
  const LeituraECF ler = [](const PedidoLeituraECF&) { ui::warning(DriverSemECF::motivo(), ui::captions::atencao()); };
  std::unique_ptr<JanelaLeituraECF> j;
  // Two entries are named and whatever else arrives opens TFrmEspelhoMDF, so a new kind of reading
  // sent here needs its own branch before the last one.
  if (entrada == EntradaOpcoes::LMFCompleta) j = std::make_unique<TMFLMFC>(janela, ler);
  else if (entrada == EntradaOpcoes::LMFSimplificada) j = std::make_unique<TMFLMFS>(janela, ler);
  else j = std::make_unique<TFrmEspelhoMDF>(janela, ler);
  ui::runModal(*j);
}

void OutrasOpcoesNoPrograma::abrirConsultaNFSe(QWidget* dono) {
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  // Just the login is required here, not the main form. That is why the date lambda below tests
  // m_estado itself, where the other windows rely on a check made at the start.
  if (!cfg) return ui::warning(QStringLiteral("A consulta de NFS-e precisa do login concluído."), ui::captions::atencao());
  const ArquivoIni instalacao(arquivoDoPrograma(QStringLiteral("Instalacao.ini")));
  AmbienteConsultaNFs a;
  a.conexao = &m_conexao;
  a.pastaPrograma = m_pasta;
  a.empresa = cfg->vEmpresa;
  a.clienteSiam = instalacao.lerTexto(QStringLiteral("NFSe"), QStringLiteral("ClienteSIAM"), QString());
  a.portalSiam = instalacao.lerTexto(QStringLiteral("NFSe"), QStringLiteral("PortalSIAM"), QString());
  a.portalWebiss = instalacao.lerTexto(QStringLiteral("NFSe"), QStringLiteral("PortalWEBISS"), QString());
  a.provedorNFSe = cfg->vProvedorNFSe;
  a.cdMunicipioDoEmitente = cfg->cdMunicipioDoEmitente;
  a.dataServidor = [this] { return m_estado ? lerData(m_estado->vDataBanco).value_or(QDate::currentDate()) : QDate::currentDate(); };
  // Set for each company, the SIAM customer included, as this window also receives clienteSiam and
  // portalSiam; abrirCancelamento leaves its callback unset for that customer.
  a.cancelar = cancelamentoNFSe(*cfg);
  TfrmConsultaNFs janela(dono, std::move(a));
  ui::runModal(janela);
}

// The NFS-e cancelled at the municipality: through the login's NFS-e component for an issuer with a
// provider, else through the closed NFS-e component's stand-in.
std::function<CancelamentoNFSe(const QString&)> OutrasOpcoesNoPrograma::cancelamentoNFSe(const TConfiguracaoPrincipal& cfg) {
  // May be null, for want of the accessor or of the components; cancelamentoDaNFSe then gets a
  // null component together with the fallback lambda.
  ComponentesFiscaisLogin* componentes = m_login.componentes ? m_login.componentes() : nullptr;
  const ConfiguracaoEmissao emissao = configuracaoEmissao(cfg);
  // Keeps the digits alone: "12.345.678/0001-90" becomes "12345678000190".
  const QString cnpj = QString(cfg.CNPJ_Emitente).remove(QRegularExpression(QStringLiteral("\\D")));
  // The fallback lambda captures copies of the emission settings, the tax number and the
  // municipality, so it doesn't depend on cfg after this method returns. The component is passed
  // as a pointer into the login's components, which must therefore outlive the returned function.
  return cancelamentoDaNFSe(cfg.vProvedorNFSe, componentes ? &componentes->NFSe.FxNFSe : nullptr,
                            [emissao, cnpj, municipio = cfg.cdMunicipioDoEmitente](const QString& numero) {
    // Setup runs just while the schemas folder is blank, so a configuration already in place is
    // not overwritten. It has to come before the component is created and used.
    if (ConfiguracaoNFSeUtil::instancia().pastaSchemas.isEmpty()) configurarComponenteFechado();
    const std::unique_ptr<NFSe_Util_Interface> util = nfseutil::CoUtil::Create();
    CancelamentoNFSe r;
    // The call's return value goes into codigo, while the message, the alert and the answer's XML
    // are output arguments written straight into the result.
    r.codigo = util->CancelaNfse(municipio, emissao.certificadoDigital, emissao.vAmbienteNFs, QStringLiteral("1"), cnpj,
                                 emissao.imEmitente, numero, emissao.proxyHost, emissao.proxyUsuario, emissao.proxySenha,
                                 r.mensagem, r.alerta, r.xmlResposta);
    return r;
  });
}

// Fills the printer environment from the main form's state, lets EmitirReducaoZ do the work and
// then carries its blocked flag back. Before definirPrincipal has run, it does nothing.
void OutrasOpcoesNoPrograma::emitirReducaoZ(DireitosDoPagamento& direitos) {
  if (!m_estado) return;
  EstadoPrincipal& e = *m_estado;
  AmbienteECF a;
  a.driver = &driverECF();
  a.numeroDoCaixaECF = e.numeroDoCaixaECF;
  a.dataServidorTexto = e.vDataBanco;
  // The user's own right is tried first; thanks to the short circuit, verificarPermissao is called
  // just when that right is missing. The code it returns in supervisor is not used further.
  a.liberar = [&direitos](const QString& direito, const QString& titulo) {
    int supervisor = 0;
    return direitos.usuarioTemPermissao(direito) || direitos.verificarPermissao(direito, titulo, supervisor);
  };
  // Runs as a callback of the day close and reports failure as false, so that a database error
  // doesn't travel as an exception through the printer routine.
  a.marcarCaixaFechado = [this, &e] {
    try {
      db::Transaction tx(m_conexao, db::Lock::Write);
      // The rows are picked by cash number and date. An unreadable date binds an empty QDate and
      // not today's, unlike the dataServidor callbacks, so another day's opening isn't marked by
      // mistake.
      m_conexao.query(QStringLiteral("UPDATE AbreCupom SET dsStatus = 'G' WHERE cd_Caixa = :CAIXA AND dtCaixa = :DATA"))
          .bind(QStringLiteral("CAIXA"), e.numeroDoCaixaECF.toInt())
          .bind(QStringLiteral("DATA"), lerData(e.vDataBanco).value_or(QDate()))
          .exec();
      tx.commit();
      return true;
    } catch (const std::exception&) {
      return false;  // the day close goes on; the mark is the ERP's to mend
    }
  };
  EmitirReducaoZ(a, e.modeloImpressora);
  // The flag is just raised here, not lowered, so a block already in the state survives a close
  // that didn't set it. contexto() passes it on to the options window.
  if (a.ecfBloqueado) e.ecfBloqueado = true;
}

// Must be called once the main form exists: it sets m_estado, on which many entries depend. The
// form is captured by reference in the callbacks, so it has to outlive their use.
void OutrasOpcoesNoPrograma::definirPrincipal(TPrincipal& principal) {
  DependenciasOutrasOpcoes& d = m_opcoes.dependencias();
  m_estado = &principal.estado;
  d.estado = [&principal] { return &principal.estado; };
  d.dono = [&principal] { return &principal; };
  // The status bar's second panel may not exist; reading then gives an empty text and writing is
  // ignored.
  d.lerStatus = [&principal] { return principal.statStbPrincipal[1] ? principal.statStbPrincipal[1]->text() : QString(); };
  d.escreverStatus = [&principal](const QString& t) {
    if (principal.statStbPrincipal[1]) principal.statStbPrincipal[1]->setText(t);
  };
  m_entradas.restaurarNota = [this, &principal](QWidget* janela) { restaurarNota(principal, janela); };
  m_entradas.restaurarLote = [this, &principal](QWidget* janela) { restaurarLote(principal, janela); };
  m_entradas.fechamentoParcial = [this, &principal] { fecharCaixaParcial(principal); };
  // Tells whether this shop launches card payments by POS: it answers with a context just when the
  // company equals the installation's "cartaoPOS" key, both trimmed and in upper case, and with
  // nullopt otherwise.
  m_entradas.ambiente().pos = [&principal]() -> std::optional<ContextoLancamentoCartao> {
    const TChavesInstalacao& k = TChavesInstalacao::instancia();
    const QString chave = k.chaveCliente(QStringLiteral("cartaoPOS")).trimmed().toUpper();
    const EstadoPrincipal& e = principal.estado;
    // A blank key is refused before the comparison, or it would match a company whose own key is
    // blank.
    if (chave.isEmpty() || e.vEmpresa.trimmed().toUpper() != chave) return std::nullopt;
    return ContextoLancamentoCartao{k.chaveCliente(QStringLiteral("pessoaCartaoPOS")).toInt(), e.vCodigoOperador, e.vDataBanco,
                                    e.vEstado};
  };
  // Built anew at each request, so a recharge gets the shift, date and operator in force at that
  // time. Non-numeric text for the shift or the cash number becomes 0.
  m_entradas.ambiente().recarga = [&principal] {
    const EstadoPrincipal& e = principal.estado;
    return ContextoRecarga{e.vCodigoOperador, e.vDataBanco, e.vTurno.toInt(), e.numeroDoCaixaECF.toInt()};
  };
}

void OutrasOpcoesNoPrograma::fecharCaixaParcial(TPrincipal& principal) {
  const EstadoPrincipal& e = principal.estado;
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  // Lives on this method's stack and is lent to the environment by pointer, so the environment
  // must not be kept after this method ends. Whether the printer is an ECF is asked through the
  // lambda.
  ImpressoraEstacao impressora(estacaoImpressao(), [&e] { return e.isECF; });
  AmbienteFechamento a;
  a.conexao = &m_conexao;
  a.impressora = &impressora;
  a.periodo = {e.vDataBanco, e.vTurno.toInt(), e.numeroDoCaixaECF.toInt(), e.vCodigoOperador};
  a.modelo = e.modeloImpressora;
  // The issuer's tax number is searched as it stands in the state, with no removal of punctuation,
  // so the list must hold it in the same form.
  a.listadoParaRecebimentos =
      TChavesInstalacao::instancia().cnpjs(QStringLiteral("fechamentoBaixaContas")).contains(e.cnpjEmitente);
  // The resend is offered just when the configuration has a CSC and the login has a component
  // accessor. The accessor may still return null, hence the second test inside the lambda.
  if (cfg && !cfg->vCSC.trimmed().isEmpty() && m_login.componente)
    a.reenviarNFCeOffLine = [this, cfg] {
      if (TFxNFe* nfe = m_login.componente()) ReenvioNoLogin(m_conexao, *cfg, *nfe, m_pasta).ReenviarNFCeOffLine(0);
    };
  a.nomeUsuario = [this](int usuario) { return NomeDaPessoa(m_conexao, QString::number(usuario)); };
  // The form's own callback ends the program; when it is unset, the request has no effect.
  a.encerrar = [&principal] {
    if (principal.encerrar) principal.encerrar(0);
  };
  fecharCaixaParcialmente(a);
}

// Builds the set of callbacks through which a restore reaches the main form, shared by the single
// and the batch restore. restaurarLote changes two of its fields before use.
TelaRestauracao OutrasOpcoesNoPrograma::telaRestauracao(TPrincipal& principal, QWidget* janela) {
  TelaRestauracao t;
  t.estado = &principal.estado;
  t.conexao = &m_conexao;
  t.itens = &principal.itens();
  t.janelas = principal.janelasImportacao();
  t.ativarAba = [&principal](int aba) { principal.ativarAbaPorCodigo(aba); };
  t.fecharOpcoes = [janela] {
    if (janela) janela->close();
  };
  // Both finance options are unmarked as well as disabled; disabling alone would leave an earlier
  // mark standing and still in force.
  t.bloquearFinanceiro = [&principal] {
    for (Opcao o : {Opcao::GerarFinanceiro, Opcao::Fatura}) {
      principal.marcar(o, false);
      principal.habilitar(o, false);
    }
  };
  return t;
}

// The two refusals come before the question, so the user isn't asked for a method when a recipient
// is already selected or the note is a service note.
void OutrasOpcoesNoPrograma::restaurarNota(TPrincipal& principal, QWidget* janela) {
  if (principal.estado.dest)
    return ui::warning(QStringLiteral("Não será possivel restaurar o XML pelo fato de um destinatário está selecionado. "
                                      "Clique no botão [F4] Cancelar da tela de emissão de nota."),
                       ui::captions::atencao());
  if (principal.aNotaIsServico())
    return ui::warning(QStringLiteral("Esse método não está disponível para NFS-e (nota de serviço)."), ui::captions::atencao());
  const ui::Button metodo = ui::MessageDlgDef2(QStringLiteral("Qual o método de recuperação deseja utilizar?"),
                                               QStringLiteral("Recuperação de Nota"), ui::Button::Yes,
                                               {ui::Button::Yes, ui::Button::No}, ui::Icon::Confirmation);
  // Yes takes the note saved on this computer, and the options window is closed through the
  // callback. An answer other than Yes goes on to the XML. When the imports or their windows are
  // absent, the chosen path ends without a message.
  if (metodo == ui::Button::Yes) {
    if (ImportacoesVenda* i = principal.importacoes())
      i->restaurarNotaSalva([janela] {
        if (janela) janela->close();
      });
    return;
  }
  if (principal.janelasImportacao()) restauracao::restaurarPeloXml(telaRestauracao(principal, janela), janela);
}

namespace {

// The batch restore saves through the emission and clears the main form between notes.
class SalvamentoNoPrograma : public SalvamentoLote {
 public:
  // Keeps the form by reference and the two save functions by copy. restaurarLote creates it on
  // its stack, so it lasts as long as the batch window.
  SalvamentoNoPrograma(TPrincipal& p, std::function<bool()> nota, std::function<void(bool, bool, bool)> partes)
      : m_p(p), m_nota(std::move(nota)), m_partes(std::move(partes)) {}
  bool salvarNotaInteira() override { return m_nota(); }
  void salvarPartes(bool itens, bool financeiro, bool xml) override { m_partes(itens, financeiro, xml); }
  // cancelarTela receives 2 for an NF-e and 3 for the other notes, with both flags false.
  void limparTela(bool nfe) override { m_p.cancelarTela(nfe ? 2 : 3, false, false); }

 private:
  TPrincipal& m_p;
  std::function<bool()> m_nota;
  std::function<void(bool, bool, bool)> m_partes;
};

}  // namespace

// Both functions are needed: restaurarLote refuses to start while either is empty. Calling this
// again replaces the pair.
void OutrasOpcoesNoPrograma::definirLote(std::function<bool()> salvarNota,
                                         std::function<void(bool, bool, bool)> salvarPartes) {
  m_salvarNotaRestaurada = std::move(salvarNota);
  m_salvarPartes = std::move(salvarPartes);
}

void OutrasOpcoesNoPrograma::restaurarLote(TPrincipal& principal, QWidget* janela) {
  // Checked before anything is built, because the save functions and the import windows would
  // otherwise be missed in the middle of a batch.
  if (!m_salvarNotaRestaurada || !m_salvarPartes || !principal.janelasImportacao())
    return ui::warning(QStringLiteral("A restauração de lote precisa do login concluído."), ui::captions::atencao());
  TelaRestauracao t = telaRestauracao(principal, janela);
  t.fecharOpcoes = {};  // the other options stay open under the batch window
  t.loteEmJanela = true;
  // Takes the screen callbacks by move, so the two changes above must come first. The objects that
  // follow are chained: the batch gets the restore and the saver, and the window gets the batch.
  // This order of declaration destroys the window first and what it depends on afterwards.
  RestauracaoXml restauracao(std::move(t));
  SalvamentoNoPrograma salvamento(principal, m_salvarNotaRestaurada, m_salvarPartes);
  XmlTemporarios lote(m_conexao, principal.estado, restauracao, salvamento);
  TFormXmlTemporarios FormXmlTemporarios(janela, lote, m_pasta);
  ui::runModal(FormXmlTemporarios);
}

// The printer's settings are copied into the three callbacks, so the caller's object needn't
// survive, and changed settings take effect just after another call.
void OutrasOpcoesNoPrograma::definirComprovantes(const OrigemComprovantesTEF& o) {
  // a charge outside a sale is linked to no coupon
  m_entradas.ambiente().imprimirComprovantes = [o] { imprimirComprovantesTEFDaVenda(o, false); };
  m_entradas.ambiente().imprimirComprovanteBanese = [o](const QString& arquivo) { imprimirComprovanteBanese(o, arquivo); };
  m_entradas.ambiente().imprimirComprovanteAdm = [o](const CartaoComprovante& c) { imprimirComprovanteAdm(o, c); };
}

// An entry goes to its callback if that is set. One that isn't listed here, or whose callback is
// still empty, falls through to the card entries of the base class, so a new callback needs its
// own line here.
void EntradasDoPrograma::abrir(EntradaOpcoes entrada, QWidget* janela) {
  if (entrada == EntradaOpcoes::ReimpressaoContinuo && reimpressaoContinuo) return reimpressaoContinuo(janela);
  if (entrada == EntradaOpcoes::ConsultaNFSe && consultaNFSe) return consultaNFSe(janela);
  if (entrada == EntradaOpcoes::RestaurarNota && restaurarNota) return restaurarNota(janela);
  if (entrada == EntradaOpcoes::FechamentoParcial && fechamentoParcial) return fechamentoParcial();
  if (entrada == EntradaOpcoes::RestaurarLote && restaurarLote) return restaurarLote(janela);
  if (entrada == EntradaOpcoes::ConsultaNFe && consultaNFe) return consultaNFe(janela);
  if (entrada == EntradaOpcoes::Manifesto && manifesto) return manifesto(janela);
  if (entrada == EntradaOpcoes::Cancelamento && cancelamento) return cancelamento(janela);
  if (entrada == EntradaOpcoes::Inutilizacao && inutilizacao) return inutilizacao(janela);
  if (entrada == EntradaOpcoes::CartaCorrecao && cartaCorrecao) return cartaCorrecao(janela);
  EntradasTEF::abrir(entrada, janela);
}

void OutrasOpcoesNoPrograma::definirReimpressao(AmbienteReimpressaoContinuo a, std::function<void()> abaNFe) {
  // The environment is moved into the callback and lives as long as it does. The lambda isn't
  // mutable, so each opening starts from the same stored values. The tab switch runs before the
  // window is built.
  m_entradas.reimpressaoContinuo = [a = std::move(a), abaNFe = std::move(abaNFe)](QWidget* dono) {
    if (abaNFe) abaNFe();
    TFormReimpNFContinuo janela(dono, a);
    ui::runModal(janela);
  };
}

// What the options window needs to know about the login: whether a CSC is filled in, the note type
// and whether the printer is blocked. The values are positional, so their order must follow the
// fields of ContextoOpcoes. Without a login a default context is returned; without a main form the
// printer counts as not blocked.
ContextoOpcoes OutrasOpcoesNoPrograma::contexto() const {
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  if (!cfg) return {};
  return {!cfg->vCSC.trimmed().isEmpty(), cfg->vTipoNF, m_estado && m_estado->ecfBloqueado};
}

void OutrasOpcoesNoPrograma::reenviarNFCeOffLine() {
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  TFxNFe* nfe = m_login.componente ? m_login.componente() : nullptr;
  // Configuration and component are both dereferenced below, so lacking either one ends in the
  // warning.
  if (!cfg || !nfe)
    return ui::warning(QStringLiteral("O envio das NFC-e off-line precisa do login concluído."), ui::captions::atencao());
  // Passes 1 where the partial cash close passes 0; the rest of the call is the same.
  ReenvioNoLogin(m_conexao, *cfg, *nfe, m_pasta).ReenviarNFCeOffLine(1);
}
