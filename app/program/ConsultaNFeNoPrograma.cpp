/*
 * Gathers what the issued-note window needs into one environment of values and callbacks, then
 * runs that window modally. Settings such as the mail relay and the FTP account are read once at
 * opening, while the NF-e component is looked up again on each call that uses it. The login's
 * configuration and the sale state are held by pointer, so both must stay alive until the window
 * closes. Nothing opens unless the login has supplied a configuration and the sale state is set.
 */
#include "app/program/ConsultaNFeNoPrograma.h"

#include <QRegularExpression>

#include "platform/helpers/RotinasTexto.h"
#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/principal/EmissaoDoLogin.h"
#include "app/program/ContinuacaoNoPrograma.h"
#include "app/program/DanfeNoPrograma.h"
#include "app/program/EmailNoPrograma.h"
#include "documents/issued/TFrmConsultaNFe.h"
#include "domain/neg/NEGQuelvar.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/reports/ImprimirDanfeDoXML.h"
#include "payment/windows/ContextoPagamento.h"
#include "platform/core/ArquivoIni.h"
#include "platform/core/DataBr.h"
#include "platform/ui/MessageService.h"
#include "sale/state/ConfiguracaoInstalacao.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// The sender and copy domain come from the mail settings, the company's signature from the login's
// configuration, and the manufacturer's site and telephone from the installation's ini file, where
// a missing entry gives an empty text.
DadosEmailXML dadosEmail(const TConfiguracaoPrincipal& cfg, const ConfiguracaoEmail& email, const QString& pasta) {
  DadosEmailXML d;
  d.remetente = email.remetente;
  d.razaoSocial = cfg.razaoSocialEmitente;
  d.contaCopia = cfg.emailParaEnviarDanf;
  d.dominioCopia = email.dominioWebmail;
  const ArquivoIni ini(ConfiguracaoInstalacao(pasta).arquivo());
  d.siteFabricante = ini.lerTexto(QStringLiteral("Email"), QStringLiteral("SiteFabricante"), QString());
  d.telefoneFabricante = ini.lerTexto(QStringLiteral("Email"), QStringLiteral("TelefoneFabricante"), QString());
  d.logradouro = cfg.enderecoEmitente;
  d.numero = cfg.numeroLogradouroEmitente;
  d.bairro = cfg.bairroEmitente;
  d.cidade = cfg.cidadeEmitente;
  d.uf = cfg.vEstado;
  d.telefone = cfg.foneEmitente;
  d.email = cfg.emailEmitente;
  d.homePage = cfg.homePageEmitente;
  return d;
}

void imprimirDanfe(const OrigemConsultaNFe& o, const TConfiguracaoPrincipal& cfg, const QString& xml, int cdPessoa) {
  // The CNPJ is reduced to digits before the lookup, so a formatted and a plain one are treated
  // alike. The stores it selects print through the component; if the login has none, that call
  // throws instead of falling back to the program's own DANFE.
  if (TNEGQuelvar::imprimirDanfSemLinhas(ManterSomenteDigitos(cfg.CNPJ_Emitente))) {
    imprimirPeloComponente(o.login.componentes ? o.login.componentes() : nullptr, estacaoImpressao(), *o.estado, o.pasta, xml, true,
                           false);
    return;
  }
  ImpressaoDanfe danfe(configuracaoDanfe(*o.estado, cfg, o.pasta));
  PedidoDanfe p;
  p.codigoCliente = cdPessoa;
  p.textoXML = xml;
  danfe.imprimir(p);
}

}  // namespace

void abrirConsultaNFe(QWidget* dono, const OrigemConsultaNFe& o) {
  // An unset callback and a callback that returns null are treated alike: both end in the warning
  // below.
  const TConfiguracaoPrincipal* cfg = o.login.configuracao ? o.login.configuracao() : nullptr;
  if (!cfg || !o.estado)
    return ui::warning(QStringLiteral("A consulta de NF-e e NFC-e precisa do login concluído."), ui::captions::atencao());
  const ConfiguracaoEmail email = lerConfiguracaoEmail(o.pasta);
  AmbienteConsultaNFe a;
  a.conexao = o.conexao;
  a.pastaPrograma = o.pasta;
  EstadoPrincipal* estado = o.estado;
  // The date is worked out at each call from the text in the sale state, and this computer's date
  // is used only when that text does not parse.
  a.hoje = [estado] { return lerData(estado->vDataBanco).value_or(QDate::currentDate()); };
  DireitosDoPagamento* direitos = o.direitos;
  a.liberar = [direitos](const QString& codigo, const QString& titulo) {
    int supervisor = 0;
    // The order matters: the supervisor's release is asked for only when the user lacks the right.
    // The supervisor's number it may fill in is not kept.
    return direitos->usuarioTemPermissao(codigo) || direitos->verificarPermissao(codigo, titulo, supervisor);
  };
  a.imprimirDanfe = [o, cfg](const QString& xml, int cdPessoa) { imprimirDanfe(o, *cfg, xml, cdPessoa); };
  a.imprimirDanfce = o.reimprimirNFCe;
  a.imprimirCartaCorrecao = o.imprimirCartaCorrecao;
  QString portal = email.portalNFe;
  a.hostPortalNFe = portal.remove(QRegularExpression(QStringLiteral("^https?://"))).section(QLatin1Char('/'), 0, 0);
  a.conta = email.relay;
  a.email = dadosEmail(*cfg, email, o.pasta);
  a.carregarNFCeOffLine = [o, cfg](const QString& xml, const QString& chave, int cdPessoa) {
    TFxNFe* nfe = o.login.componente ? o.login.componente() : nullptr;
    // With no component the note is reported as not loaded, and the back-end is not touched.
    if (!nfe) return false;
    return ReenvioNoLogin(*o.conexao, *cfg, *nfe, o.pasta).carregarNFCeOffLine(xml, chave, cdPessoa);
  };
  a.balcao = o.balcao;
  a.consultarChave = [o, cfg](const QString& chave) {
    SituacaoChave s;
    TFxNFe* nfe = o.login.componente ? o.login.componente() : nullptr;
    // With no component the caller gets a default SituacaoChave, the same type as a real reply, so
    // it has to look at respondeu before relying on the status code.
    if (!nfe) return s;
    const RespostaConsulta r = ReenvioNoLogin(*o.conexao, *cfg, *nfe, o.pasta).consultarChave(chave);
    s.respondeu = r.respondeu;
    s.cStat = r.cStat;
    s.motivo = r.motivo;
    return s;
  };
  // Number, key and protocol are cleared together so that the sale on screen does not keep part of
  // a note's identity.
  a.limparNotaAtual = [estado] {
    estado->numeroDaNota.clear();
    estado->emissao.chaveAcessoNF.clear();
    estado->emissao.protocoloNF.clear();
  };
  // The period's export: the company's FTP account from the configuration row (port 21, passive), the
  // download server and the prompt's example from the installation.
  a.ftp.servidor = cfg->vIpFTP;
  a.ftp.usuario = cfg->vUsuarioFTP;
  a.ftp.senha = cfg->vSenhaFTP;
  a.ftp.porta = 21;
  a.ftp.permitirSemTls = ConfiguracaoInstalacao(o.pasta).ftpSemTlsPermitido();
  a.cnpjEmitente = cfg->CNPJ_Emitente;
  const ArquivoIni ini(ConfiguracaoInstalacao(o.pasta).arquivo());
  a.enderecoDownload = email.enderecoDownloadXml;
  a.emailExemplo = ini.lerTexto(QStringLiteral("Email"), QStringLiteral("ExemploEmail"), QStringLiteral("contabilidade@exemplo.com.br"));
  // The environment is moved into the window, so a must not be used from here on.
  TFrmConsultaNFe janela(dono, std::move(a));
  ui::runModal(janela);
}
