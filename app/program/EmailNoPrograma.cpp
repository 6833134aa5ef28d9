/*
 * Sends the two mails that follow a note: the NF-e through the relay account, and the buyer's
 * NFC-e through the company's own mailbox. Both paths read the ini settings afresh on each call,
 * ask first whether the mail is due, and check the XML and the account before handing the message
 * to TFxMail. They end differently on failure: the NF-e path throws so its caller can react, while
 * the NFC-e path warns the operator and returns.
 */
#include "app/program/EmailNoPrograma.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

#include <stdexcept>

#include "app/data/ChaveInstalacao.h"
#include "app/login/ConfiguracaoPrincipal.h"
#include "domain/model/ChavesInstalacao.h"
#include "emission/sending/TFrmAguardaNFe.h"
#include "platform/core/ArquivoIni.h"
#include "platform/crypto/SecretCipher.h"
#include "platform/mail/TFxMail.h"
#include "sale/state/ConfiguracaoInstalacao.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// Gives an empty string in three cases: nothing stored, a value isEncrypted does not accept, and a
// decryption that throws. enviaEmailFx therefore needs a single isEmpty test to refuse the
// account.
QString senhaGuardada(const QString& pasta, const QString& guardada) {
  if (guardada.isEmpty() || !quelvar::crypto::SecretCipher::isEncrypted(guardada)) return {};
  try {
    return QString::fromUtf8(quelvar::crypto::SecretCipher(ChaveInstalacao::ler(pasta).toUtf8()).decrypt(guardada));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

ConfiguracaoEmail lerConfiguracaoEmail(const QString& pasta) {
  const ArquivoIni ini(ConfiguracaoInstalacao(pasta).arquivo());
  const QString s = QStringLiteral("Email");
  auto ler = [&](const char* chave, const QString& padrao = {}) { return ini.lerTexto(s, QString::fromLatin1(chave), padrao); };
  ConfiguracaoEmail c;
  c.relay.host = ler("Host");
  // toInt runs after the default was handed over, so a Porta that is not a number gives 0 and not
  // 587.
  c.relay.porta = ler("Porta", QStringLiteral("587")).toInt();
  c.remetente = ler("Remetente");
  // The user falls back to the sender address, so Remetente has to be read before this line.
  c.relay.usuario = ler("Usuario", c.remetente);
  c.relay.senha = senhaGuardada(pasta, ler("Senha"));
  const QString ca = ler("ArquivoCA");
  // A relative name is resolved against the program's folder and an absolute path passes
  // unchanged; with no entry the field stays empty.
  if (!ca.isEmpty()) c.relay.arquivoCA = QDir(pasta).absoluteFilePath(ca);
  c.dominioWebmail = ler("DominioWebmail");
  c.portalNFe = ler("PortalNFe", QStringLiteral("www.nfe.fazenda.gov.br/portal"));
  c.contatoSuporte = ler("ContatoSuporte");
  // A default-constructed DadosEmailNFe supplies the fallback text, so its wording is kept in one
  // place.
  c.textoFabricante = ler("TextoFabricante", DadosEmailNFe().textoFabricante);
  c.hostWebmail = ler("HostWebmail");
  c.fabricanteNFCe = ler("FabricanteNFCe", QStringLiteral("Vandrel Informatica"));
  const QString download = ler("HostDownload", QStringLiteral("www.vandrel.com.br")).trimmed();
  // The test looks for "://" and not for one scheme, so both http and https entries pass as
  // written.
  c.enderecoDownloadXml = (download.contains(QLatin1String("://")) ? download : QStringLiteral("https://") + download) +
                          QStringLiteral("/Arquivos/XML/");
  return c;
}

// Only gathers values. caminhoPDF is left for enviaEmailFx, which knows which PDF was printed, and
// without a recipient the four dest fields keep their initial values.
DadosEmailNFe dadosEmailDaNota(const EstadoPrincipal& e, const TConfiguracaoPrincipal& cfg, const ConfiguracaoEmail& email) {
  DadosEmailNFe d;
  d.numeroDaNota = e.numeroDaNota;
  d.chave = e.emissao.chaveAcessoNF;
  d.protocolo = e.emissao.protocoloNF;
  if (e.dest) {
    d.destNome = e.dest->_xNome;
    d.destEmail = e.dest->_email;
    d.destCNPJ = e.dest->_CNPJ;
    d.destCPF = e.dest->_CPF;
  }
  d.ambiente = cfg.vAmbienteEmissao;
  d.emitenteSempreEnvia = TChavesInstalacao::instancia().cnpjs(QStringLiteral("emailSempre")).contains(cfg.CNPJ_Emitente);
  d.remetente = email.remetente;
  d.razaoSocial = cfg.razaoSocialEmitente;
  d.endereco = cfg.enderecoEmitente;
  d.numero = cfg.numeroLogradouroEmitente;
  d.bairro = cfg.bairroEmitente;
  d.cidade = cfg.cidadeEmitente;
  d.uf = e.vEstado;
  d.fone = cfg.foneEmitente;
  d.emailEmitente = cfg.emailEmitente;
  d.homePage = cfg.homePageEmitente;
  d.contaCopia = cfg.emailParaEnviarDanf;
  d.dominioCopia = email.dominioWebmail;
  d.portalNacional = email.portalNFe;
  d.contatoSuporte = email.contatoSuporte;
  d.textoFabricante = email.textoFabricante;
  d.enviarDanfe = cfg.enviarDanfe;
  d.caminhoXml = e.emissao.caminhoXmlDistribuicao;
  return d;
}

// Returns quietly when there are no settings or the mail is not due. Everything that can be
// checked beforehand throws before the window shows the step as running; a failed send is shown in
// the window first and thrown afterwards. The window may be null.
void enviaEmailFx(const EstadoPrincipal& e, const TConfiguracaoPrincipal* cfg, const QString& pasta, TFrmAguardaNFe* janela,
                  const QString& caminhoPDFNota) {
  if (!cfg) return;
  const ConfiguracaoEmail email = lerConfiguracaoEmail(pasta);
  DadosEmailNFe d = dadosEmailDaNota(e, *cfg, email);
  // Asked before the account checks, so an installation without a mail account gets no error for a
  // note that needs no mail.
  if (!deveEnviarEmailNFe(d)) {
    if (janela) janela->lblEmail->setVisible(false);
    return;
  }
  // The program's own DANFE's set when it printed, else the NF-e component's file.
  const QString pdf = !caminhoPDFNota.isEmpty()
                          ? caminhoPDFNota
                          : QDir(pasta).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/pdf/") + d.chave + QStringLiteral("-nfe.pdf"));
  // The PDF is optional: a missing file only empties the path. The XML tested next is required and
  // its absence throws.
  d.caminhoPDF = QFileInfo::exists(pdf) ? pdf : QString();
  if (!QFileInfo::exists(d.caminhoXml)) throw std::runtime_error("O XML autorizado da nota não foi encontrado.");
  if (email.relay.host.isEmpty() || email.remetente.isEmpty())
    throw std::runtime_error("A conta de envio de e-mail não está configurada (Instalacao.ini, seção Email).");
  // The password is also empty when senhaGuardada refused or could not decrypt it, hence the
  // wording of the message.
  if (!email.relay.usuario.isEmpty() && email.relay.senha.isEmpty())
    throw std::runtime_error("A senha da conta de envio de e-mail não está configurada ou não pôde ser lida.");
  if (janela) {
    janela->lblEmail->setVisible(true);
    janela->informar(QStringLiteral("Processo em andamento:"));
  }
  // An empty answer means the mail was sent; otherwise it holds the reason.
  const QString motivo = TFxMail::enviarEsperando(email.relay, mensagemEmailNFe(d));
  if (janela) {
    janela->mostrarEnvioEmail(motivo.isEmpty());
    janela->informar(QStringLiteral("Processo finalizado."));
    if (!motivo.isEmpty()) {
      janela->adicionarErro(QStringLiteral("Falha no envio do email. Verifique se o email cadastrado existe"));
      janela->mostrarRelatorio();
    }
  }
  // Thrown last, so the window already carries the error line and the report when the caller takes
  // over.
  if (!motivo.isEmpty()) throw std::runtime_error(motivo.toStdString());
}

// Failures are collected in motivo instead of thrown, so the window is always brought back to a
// usable state before the warning appears.
void enviarXmlNFCeEmail(const EstadoPrincipal& e, const TConfiguracaoPrincipal* cfg, const QString& pasta, TFrmAguardaNFe* janela) {
  if (!cfg || !e.dest || !deveEnviarEmailNFCe(e.cabecalho.indPres, e.dest->_email)) return;
  const ConfiguracaoEmail email = lerConfiguracaoEmail(pasta);
  if (janela) {
    // The window keeps handling events during the send, so Continue is locked until the result is
    // known.
    janela->habilitarContinuar(false);
    // The step is marked as good in advance; the mark is only turned into an error below when
    // motivo has text.
    janela->mostrarEnvioEmail(true);
  }
  DadosEmailNFCe d;
  d.numeroDaNota = e.numeroDaNota;
  d.conta = cfg->emailParaEnviarDanf;
  d.dominio = email.dominioWebmail;
  d.razaoSocial = cfg->razaoSocialEmitente;
  d.destEmail = e.dest->_email;
  d.textoFabricante = email.fabricanteNFCe;
  d.caminhoXml = e.emissao.caminhoXmlDistribuicao;
  ContaEmail conta;
  conta.host = email.hostWebmail;
  // The login is the mailbox name joined to the webmail domain; blanks around the name are
  // dropped, so " loja " gives "loja@" plus the domain.
  conta.usuario = d.conta.trimmed() + QLatin1Char('@') + d.dominio;
  conta.senha = cfg->SenhaEmailParaEnviarDanf;
  conta.arquivoCA = email.relay.arquivoCA;
  QString motivo;
  if (!QFileInfo::exists(d.caminhoXml))
    motivo = QStringLiteral("O XML autorizado da NFC-e não foi encontrado.");
  else if (conta.host.isEmpty() || d.conta.trimmed().isEmpty())
    motivo = QStringLiteral("A caixa de e-mail da empresa não está configurada.");
  else
    motivo = TFxMail::enviarEsperando(conta, mensagemEmailNFCe(d));
  if (janela) {
    janela->habilitarContinuar(true);
    if (!motivo.isEmpty()) janela->mostrarEnvioEmail(false);
  }
  if (!motivo.isEmpty())
    ui::warning(QStringLiteral("Falha no envio do email para o cliente!\r\r") + motivo, ui::captions::atencao());
}
