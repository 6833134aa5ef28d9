/*
 * Opens the manifest window over an owner, fed with what the login and the sale state hold. It
 * copies the emission settings into a ConfiguracaoManifesto, picks the service by dllEnvio, and
 * fills an AmbienteManifesto with callbacks for the date, the services, the component's set-up and
 * the DANFE printing. The callbacks keep plain pointers to the state, the components and the
 * connection, so these must outlive the window.
 */
#include "app/program/ManifestoNoPrograma.h"

#include <QRegularExpression>

#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/principal/ComponenteFechadoLogin.h"
#include "app/login/principal/ComponentesFiscaisLogin.h"
#include "app/login/principal/EmissaoDoLogin.h"
#include "app/program/ContinuacaoNoPrograma.h"
#include "documents/manifest/TFormManifesto.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "platform/core/ArquivoIni.h"
#include "platform/core/DataBr.h"
#include "platform/db/Query.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/ui/MessageService.h"
#include "sale/state/ConfiguracaoInstalacao.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// The authority's pacing, each pause a setting of the installation ([Manifesto]) with the usual default.
PausasManifesto pausas(const QString& pasta) {
  const ArquivoIni ini(ConfiguracaoInstalacao(pasta).arquivo());
  const auto ler = [&ini](const char* chave, int padrao) {
    bool ok = false;
    const int v = ini.lerTexto(QStringLiteral("Manifesto"), QString::fromLatin1(chave), QString::number(padrao)).toInt(&ok);
    // Text that is no number and negative values fall back to the default: "abc" or "-5" gives
    // padrao, while "0" is accepted.
    return ok && v >= 0 ? v : padrao;
  };
  PausasManifesto p;
  p.documento = ler("PausaDocumento", p.documento);
  p.ciencia = ler("PausaCiencia", p.ciencia);
  p.erro = ler("PausaErro", p.erro);
  p.automatica = ler("PausaAutomatica", p.automatica);
  p.arquivo = ler("PausaArquivo", p.arquivo);
  // Zero passes the reader above, so it is raised here to keep at least one attempt.
  p.tentativasArquivo = std::max(1, ler("TentativasArquivo", p.tentativasArquivo));
  return p;
}

// The serial of the certificate the login chose, as the configuration row keeps it now.
QString numeroSerieCertificado(db::Connection& c) {
  // A failed query gives the same empty text as a missing row, and the certificate step then asks
  // for a choice instead of stopping.
  try {
    db::Query q(c, QStringLiteral("SELECT nrSerieCertificado FROM configuracao") + c.dialect().noLock());
    q.exec();
    return q.next() ? q.text(QStringLiteral("nrSerieCertificado")) : QString();
  } catch (const std::exception&) {
    return {};
  }
}

// The NF-e component's set-up the login skips on the closed component's back-end, step by step.
std::vector<PassoComponente> preparacao(ComponentesFiscaisLogin* c, db::Connection* conexao, const TConfiguracaoPrincipal& cfg,
                                        const ConfiguracaoEmissao& e) {
  // Without the components the list still holds one step, which fails with its message, so the
  // set-up cannot pass as done.
  if (!c) return {{QStringLiteral("Erro ao configurar o componente FxNFe Arquivos."), [] { return false; }}};
  constexpr auto f = ComponenteFiscal::FxNFe;
  // Each step pairs the message for its failure with the action. The lambdas may run after this
  // function returns, so the settings are captured by value, and uf and cuf are copied out of cfg
  // instead of keeping a reference to it.
  return {
      {QStringLiteral("Erro ao configurar o componente FxNFe Arquivos."), [c] { return c->configurarArquivos(f); }},
      {QStringLiteral("Erro ao configurar o componente FxNFe Certificado Digital."),
       [c, conexao] {
         // The login chooses no certificate for the NF-e component on this back-end: chosen here as it would.
         QString serie = numeroSerieCertificado(*conexao);
         // The serial is read when the step runs, not when the list is built. A blank one leads to
         // the selection, and if that is blank too the step fails without configuring a
         // certificate.
         if (serie.trimmed().isEmpty()) serie = c->SelecionarCertificado();
         return !serie.trimmed().isEmpty() && c->configurarCertificado(f, serie);
       }},
      {QStringLiteral("Erro ao configurar o componente FxNFe Geral."),
       [c, e] { return c->configurarGeral(f, e.idTokenCSC, e.tokenCSC); }},
      {QStringLiteral("Erro ao configurar o componente FxNFe WebService."), [c, e, uf = cfg.vEstado, cuf = cfg.cUF] {
         return c->configurarWebService(f, QString::number(e.modoEmissao), {}, {}, e.proxyUsuario, e.proxySenha, uf, cuf);
       }},
  };
}

}  // namespace

void abrirManifesto(QWidget* dono, const OrigemManifesto& o) {
  const TConfiguracaoPrincipal* cfg = o.login.configuracao ? o.login.configuracao() : nullptr;
  TFxNFe* nfe = o.login.componente ? o.login.componente() : nullptr;
  // Configuration, sale state and NF-e component are all dereferenced below, so the window is
  // refused when one is missing. The set of fiscal components may be null, as preparacao handles
  // that.
  if (!cfg || !o.estado || !nfe)
    return ui::warning(QStringLiteral("O manifesto do destinatário precisa do login concluído."), ui::captions::atencao());
  const ConfiguracaoEmissao emissao = configuracaoEmissao(*cfg);
  ConfiguracaoManifesto m;
  // Only 2 stays 2; another mode, such as 0 or 3, becomes 1.
  m.tpAmb = emissao.modoEmissao == 2 ? 2 : 1;
  m.cUF = cfg->cUF.trimmed().toInt();
  m.vEstado = cfg->vEstado;
  // Keeps the digits alone: "00.000.000/0001-00" becomes "00000000000100".
  m.cnpj = QString(cfg->CNPJ_Emitente).remove(QRegularExpression(QStringLiteral("\\D")));
  m.certificado = emissao.certificadoDigital;
  m.proxyHost = emissao.proxyHost;
  m.proxyUsuario = emissao.proxyUsuario;
  m.proxySenha = emissao.proxySenha;
  // Declared before the window so that it is destroyed after it, since the window gets only a raw
  // pointer. It stays null when dllEnvio is neither 1 nor 2.
  std::unique_ptr<ServicosManifesto> servicos;
  if (emissao.dllEnvio == 1) {
    // The settings instance is shared by the program: it is configured only while its schema
    // folder is empty, but tpAmb is set at each opening to match this manifest.
    if (ConfiguracaoNFeUtil::instancia().pastaSchemas.isEmpty()) configurarComponenteFechado();
    ConfiguracaoNFeUtil::instancia().tpAmb = m.tpAmb;
    servicos = manifestoPeloComponenteFechado(*nfe, m);
  } else if (emissao.dllEnvio == 2) {
    servicos = manifestoPeloComponenteNFe(*nfe, m);
  }
  ComponentesFiscaisLogin* componentes = o.login.componentes ? o.login.componentes() : nullptr;
  AmbienteManifesto a;
  a.conexao = o.conexao;
  a.pastaPrograma = o.pasta;
  EstadoPrincipal* estado = o.estado;
  // Read from the state at each call, so a later vDataBanco is seen; text that gives no date falls
  // back to this machine's date.
  a.dataServidor = [estado] { return lerData(estado->vDataBanco).value_or(QDate::currentDate()); };
  a.servicos = [s = servicos.get()] { return s; };
  a.prepararComponente = preparacao(componentes, o.conexao, *cfg, emissao);
  // The folder is copied and the print station is looked up at each printing, so a change of
  // station takes effect with the window open.
  a.imprimirDanfe = [componentes, estado, pasta = o.pasta](const QString& xml) {
    imprimirPeloComponente(componentes, estacaoImpressao(), *estado, pasta, xml, true, false);
  };
  a.pausas = pausas(o.pasta);
  TFormManifesto janela(dono, std::move(a));
  ui::runModal(janela);
}
