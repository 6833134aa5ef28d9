/*
 * Turns the sale on screen into what the code that builds, sends and saves notes works on, under
 * the settings of the current login. Each operation on a sale asks the login callbacks again,
 * refreshes m_cfg and m_emissor, and only then makes a VendaNaTela, which points into this object
 * and into the sale. The confirmation reaches passos through the environment that the constructor
 * gives to m_envio. Without login settings passos returns empty steps, and the public operations
 * on a sale throw.
 */
#include "app/program/EmissaoNoPrograma.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QTimer>

#include <stdexcept>

#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/principal/ComponenteFechadoLogin.h"
#include "app/login/principal/ComponentesFiscaisLogin.h"
#include "app/login/principal/EmissaoDoLogin.h"
#include "emission/nfse/ComponenteNFSe.h"
#include "domain/model/ChavesInstalacao.h"
#include "emission/saving/FinanceiroVenda.h"
#include "emission/saving/ItensLancto.h"
#include "emission/saving/RegistrosNota.h"
#include "emission/saving/VendaGravada.h"
#include "emission/sending/TransmissorFlexDocs.h"
#include "emission/sending/TransmissorFxNFe.h"
#include "emission/venda/NotaPapelDaVenda.h"
#include "platform/db/Transaction.h"
#include "platform/report/Saida.h"
#include "sale/imports/EspelhoVenda.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/nfseutil/NFSeUtil.h"
#include "emission/state/EstadoEmissao.h"
#include "emission/state/IJanelaEmissao.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// Waits in a nested event loop, so windows go on painting and taking input. Other handlers can
// therefore run before this returns.
void esperarSemTravar(int ms) {
  QEventLoop espera;
  QTimer::singleShot(ms, &espera, &QEventLoop::quit);
  espera.exec();
}

// Copies the issuer and operator data by value for one operation. The series come from the
// installation's keys, not from the login. The company block is filled by position, so its order
// must follow the fields of that type.
EmissorDaVenda emissorDaVenda(const TConfiguracaoPrincipal& c) {
  EmissorDaVenda e;
  e.empresa = {c.razaoSocialEmitente, c.nomeFantasiaEmitente, c.enderecoEmitente, c.numeroLogradouroEmitente,
               c.complementoEndEmitente, c.bairroEmitente, c.cidadeEmitente, c.cepEmitente, c.foneEmitente,
               c.IE_Emitente};
  e.cUF = c.cUF;
  e.series = SeriesConfiguradas::de(TChavesInstalacao::instancia());
  e.emiteProdutorRural = c.emiteProdutorRural;
  e.codigoUsuarioLogado = c.vCodigoOperador;
  e.usuarioPainel = c.nomeUsuarioLogado;
  e.vTurno = c.vTurno;
  e.numeroDoCaixaECF = c.numeroDoCaixaECF;
  e.vBaixaAutomatica_Credito = c.vBaixaAutomatica_Credito;
  e.baixarSomenteNrQtdContab = c.baixarSomenteNrQtdContab;
  return e;
}

}  // namespace

// The environment holds the address of m_cfg and a callback on this object, so later refreshes of
// m_cfg are seen by the confirmation and the object must stay where it was built. The connection
// and the services are kept by reference and must outlive it.
EmissaoNoPrograma::EmissaoNoPrograma(db::Connection& conexao, ServicosEmissao& restante, const Servicos& servicos,
                                     QString pasta, IPagamentoEmissao* pagamento)
    : m_conexao(conexao), m_pasta(pasta), m_envio(restante, servicos), m_servicos(servicos), m_pagamento(pagamento) {
  AmbienteConfirmacao a;
  a.conexao = &conexao;
  a.cfg = &m_cfg;
  a.pastaDoPrograma = pasta;
  a.passos = [this](EstadoPrincipal& estado) { return passos(estado); };
  a.limparEspelho = [pasta] {
    QString erro;
    EspelhoVenda(pasta).excluirArquivosEspelho(&erro);
  };
  m_envio.definirAmbiente(std::move(a));
}

// Defined here because the header only forward-declares types held by unique_ptr, and destroying
// them needs the full definitions.
EmissaoNoPrograma::~EmissaoNoPrograma() = default;

void EmissaoNoPrograma::definirPrincipal(QWidget* principal, std::function<void(int)> cancelarTela,
                                        std::function<void()> recarregarGrade) {
  m_envio.definirPrincipal(principal, std::move(cancelarTela), std::move(recarregarGrade));
}

// Rebuilds the transmitter, the NFS-e wrapper and the sale for every call. They are held in
// members because the returned steps work through them, so steps from one call must not be used
// after the next call replaces those objects.
PassosDoEnvio EmissaoNoPrograma::passos(EstadoPrincipal& estado) {
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  if (!cfg) return {};
  m_cfg = configuracaoEmissao(*cfg);
  m_emissor = emissorDaVenda(*cfg);
  TFxNFe* nfe = m_login.componente ? m_login.componente() : nullptr;
  // Stays null for a dllEnvio other than 1 or 2, and for 2 when the login has no component; the
  // steps are then made without a transmitter.
  ITransmissorNota* transmissor = nullptr;
  if (m_cfg.dllEnvio == 2 && nfe) {
    m_transmissor = std::make_unique<TransmissorFxNFe>(*nfe, m_pasta);
    transmissor = m_transmissor.get();
  } else if (m_cfg.dllEnvio == 1) {
    // The stand-in consults by key in the installation's environment.
    ConfiguracaoNFeUtil::instancia().tpAmb = m_cfg.modoEmissao == 2 ? 2 : 1;
    m_fechado = std::make_unique<TransmissorFlexDocs>(m_cfg, m_pasta, estado.vEstado, estado.isNFC);
    const int polls = cfg->vnrSegundos.trimmed().toInt();
    // Settings of 5 or less fall to 40, as do blank or non-numeric texts, which toInt turns into
    // 0: "5" gives 40, "6" gives 6.
    m_fechado->consultasDoRecibo = polls > 5 ? polls : 40;
    // Pauses between receipt queries go through the event loop, so the window does not freeze.
    m_fechado->esperar = esperarSemTravar;
    transmissor = m_fechado.get();
  }
  VendaNaTela v = vendaNaTela(estado, nfe);
  if (ComponentesFiscaisLogin* c = m_login.componentes ? m_login.componentes() : nullptr) {
    m_nfse = std::make_unique<ComponenteNFSe>(c->NFSe.FxNFSe);
    // The sale only borrows this pointer; m_nfse owns the wrapper.
    v.componenteNFSe = m_nfse.get();
  }
  m_venda = std::make_unique<VendaNoEnvio>(std::move(v));
  return m_venda->passos(transmissor);
}

// Fills a bundle of borrowed pointers, valid while this object and the sale live. m_cfg and
// m_emissor must be refreshed first: their addresses are handed over, and dllEnvio is read here.
VendaNaTela EmissaoNoPrograma::vendaNaTela(EstadoPrincipal& estado, TFxNFe* nfe) {
  VendaNaTela v;
  v.conexao = &m_conexao;
  v.estado = &estado;
  v.cfg = &m_cfg;
  v.emissor = &m_emissor;
  v.dialogos = m_servicos.dialogos;
  v.pagamento = m_pagamento;
  // The component is offered only when it is the chosen back-end, even if the login set one up.
  v.componenteNFe = m_cfg.dllEnvio == 2 ? nfe : nullptr;
  // The closed NFS-e component's stand-in reads the installation's certificates and schemas.
  if (ConfiguracaoNFSeUtil::instancia().pastaSchemas.isEmpty()) configurarComponenteFechado();
  v.pastaPrograma = m_pasta;
  v.caixaMarcada = m_caixaMarcada;
  v.textoDoCampo = m_textoDoCampo;
  v.comandoHabilitado = m_comandoHabilitado;
  v.chassiVeiculo = m_chassiVeiculo;
  v.declaracao = m_declaracao;
  v.observacao = m_observacao;
  // Wrapped only when a footer source was given. A lambda around an empty function would look set
  // to the receiver and throw when called.
  if (m_rodape) v.rodapeNFCe = [this, &estado] { return m_rodape(estado); };
  v.finalizarComanda = m_finalizarComanda;
  v.larguraDoTexto = [](const QString& texto) { return QFontMetrics(QApplication::font()).horizontalAdvance(texto); };
  v.esperar = esperarSemTravar;
  return v;
}

// Goes straight to the assembly instead of through passos, so the transmitter and the sale kept
// for a sending are not replaced by a preview.
QString EmissaoNoPrograma::xmlDaPrevia(EstadoPrincipal& estado) {
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  if (!cfg) throw std::runtime_error("A configuração da empresa não foi carregada pelo login.");
  m_cfg = configuracaoEmissao(*cfg);
  m_emissor = emissorDaVenda(*cfg);
  NotaDaTela tela = notaDaVenda(vendaNaTela(estado, m_login.componente ? m_login.componente() : nullptr));
  // Built on a copy: the sale's key, code and last XML stay as they were, and no number is drawn.
  EstadoEmissao rascunho = estado.emissao;
  MontagemNota montagem(rascunho, tela);
  montagem.notaEletronicaFlexDocs();
  return rascunho.xmlNotaGerada;
}

namespace {

// The validation's lines, for the operator's message.
class ErrosDaValidacao : public IJanelaEmissao {
 public:
  // Only adicionarErro keeps anything; the other window calls are ignored because no emission
  // window takes part here.
  void informar(const QString&) override {}
  void marcarEtapa(EtapaEmissao) override {}
  void adicionarErro(const QString& linha) override { linhas << linha; }
  void mostrarRelatorio() override {}
  void habilitarContinuar(bool) override {}
  void definirUrlConsulta(const QString&) override {}
  QStringList linhas;
};

}  // namespace

// Runs build, validation and signing in that order, each only if the one before succeeded. A
// std::exception from any of them becomes the text in erro, while missing settings or a missing
// transmitter throw before the state is touched.
QString EmissaoNoPrograma::notaOffLineAssinada(EstadoPrincipal& estado, QString& erro) {
  erro.clear();
  const PassosDoEnvio p = passos(estado);
  if (!p.construcao || !p.transmissor) throw std::runtime_error("A configuração da empresa não foi carregada pelo login.");
  EstadoEmissao& e = estado.emissao;
  const bool offLine = e.nfceOffline;
  // Raised before the build so that all three steps work on an off-line note. The old value is put
  // back after the catch, so a std::exception does not leave the switch on.
  e.nfceOffline = true;
  // Filled only when missing, so a station already in contingency keeps its own start time.
  if (!e.dataEntradaContingencia.isValid()) e.dataEntradaContingencia = QDateTime::currentDateTime();
  QString xml;
  try {
    ErrosDaValidacao validacao;
    if (p.construcao->notaEletronicaFlexDocs()) {
      if (p.transmissor->ValidarXML(e, &validacao)) xml = p.transmissor->notaAssinada(e);
      else erro = validacao.linhas.isEmpty() ? QStringLiteral("a nota não passou na validação.") : validacao.linhas.join(QLatin1Char(' '));
    }
  } catch (const std::exception& ex) {
    xml.clear();
    erro = QString::fromUtf8(ex.what());
  }
  e.nfceOffline = offLine;
  return xml;
}

// Works from the settings and the sale alone, so no NF-e component is handed over.
TelaIdentificacao EmissaoNoPrograma::identificacao(EstadoPrincipal& estado) {
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  if (!cfg) throw std::runtime_error("A configuração da empresa não foi carregada pelo login.");
  m_cfg = configuracaoEmissao(*cfg);
  m_emissor = emissorDaVenda(*cfg);
  return identificacaoDaVenda(vendaNaTela(estado, nullptr));
}

void EmissaoNoPrograma::imprimirNotaPapel(EstadoPrincipal& estado, const QDate& emissao, const QDate& saida) {
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  if (!cfg) throw std::runtime_error("A configuração da empresa não foi carregada pelo login.");
  m_cfg = configuracaoEmissao(*cfg);
  m_emissor = emissorDaVenda(*cfg);
  EntradaNotaPapel n = notaPapelDaVenda(vendaNaTela(estado, m_login.componente ? m_login.componente() : nullptr));
  // The dates given by the caller replace those that came with the sale, so this has to follow
  // notaPapelDaVenda.
  n.emissao = emissao;
  n.saida = saida;
  ImprimeNotaVinteItens(n, [](const std::vector<relatorio::Pagina>& p, const QString& legenda) { relatorio::visualizar(p, {}, legenda); });
}

bool EmissaoNoPrograma::salvarNotaRestaurada(EstadoPrincipal& estado) {
  // passos returns empty steps without settings, so a null pointer here stands for a missing
  // login.
  IGravacaoImediata* g = passos(estado).gravacaoImediata;
  if (!g) throw std::runtime_error("A configuração da empresa não foi carregada pelo login.");
  return g->salvarNasDuasFases();
}

// The snapshot of the sale is taken before the write transaction opens, which keeps the lock to
// the saving itself. Each flag picks one part, and the chosen parts are stored together or not at
// all.
void EmissaoNoPrograma::salvarPartesFaltantes(EstadoPrincipal& estado, bool itens, bool financeiro, bool xml) {
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  if (!cfg) throw std::runtime_error("A configuração da empresa não foi carregada pelo login.");
  m_cfg = configuracaoEmissao(*cfg);
  m_emissor = emissorDaVenda(*cfg);
  const ContextoGravacao ctx = contextoDaVenda(vendaNaTela(estado, nullptr));
  const VendaGravada v(ctx);
  db::Transaction tx(m_conexao, db::Lock::Write);
  if (itens) {
    ItensLancto i(m_conexao, v);
    i.salvarTabItelcto(v.totais()._pDesconto, v.itens(), QStringLiteral("N"));
    // Stock is written in the same transaction as the items, so neither can be stored without the
    // other.
    for (const auto& item : v.itens()) i.salvarEstoqueProduto(item->_codigo.toInt(), item->_quantidade, 2, item->_CFOP);
  }
  if (financeiro) FinanceiroVenda(m_conexao, v).salvarFinanceiro();
  if (xml) RegistrosNota(m_conexao, v).salvarTabXML();
  // Nothing lasts until this line; an exception from any part leaves before it.
  tx.commit();
}
