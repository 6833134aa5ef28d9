// Sending and consulting through the NF-e component's services. What went wrong on the way becomes
// one of four codes, so the emission knows whether the authority may have the note:
//
//   code  when                                                         the authority may have it
//   5006  the request certainly never left: no address, client         no
//         certificate unusable, name not resolved, connection refused,
//         TLS handshake or the server's certificate refused
//   5013  the time ran out or the link broke while the request was       maybe
//         still going out
//   5014  the request went out and no answer came in time                maybe
//   5015  an HTTP error, or an empty, cut or unreadable answer           maybe
//
// Anything else is the authority's own cStat.
#include <stdexcept>

#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/UFs.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/component/WebServicesNFe.h"
#include "nfe/model/ProcNFe.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

// libcurl's codes of a request that never reached the server.
bool nuncaSaiu(int curl) {
  switch (curl) {
    case 1:   // unsupported protocol
    case 3:   // malformed address
    case 5:   // proxy name not resolved
    case 6:   // host name not resolved
    case 7:   // connection refused
    case 35:  // TLS handshake
    case 53:  // TLS engine
    case 58:  // client certificate
    case 59:  // cipher
    case 60:  // server certificate not trusted
    case 77:  // CA file
    case 83:  // issuer
    case 90:  // pinned key
    case 91:  // certificate status
      return true;
    default:
      return false;
  }
}

struct Transmissao {
  bool tentou = false;  // the transport was asked to send
  int http = 0, curl = 0;
};

int codigoDaFalha(const Transmissao& t, bool enviado) {
  if (!t.tentou) return t.http == 0 ? 5006 : 5015;
  if (t.curl == 28) return enviado ? 5014 : 5013;  // time-out
  if (nuncaSaiu(t.curl)) return 5006;
  if (t.curl == 55 && !enviado) return 5013;  // the link broke while sending
  return 5015;
}

const char* textoDoCodigo(int codigo) {
  switch (codigo) {
    case 5006: return "5006 - Falha na transmissão: o pedido não chegou à SEFAZ";
    case 5013: return "5013 - Falha na transmissão: tempo esgotado ao enviar o pedido";
    case 5014: return "5014 - Falha na transmissão: a SEFAZ não respondeu a tempo";
    default: return "5015 - Falha na transmissão: resposta da SEFAZ com erro ou ilegível";
  }
}

// One component set up for one call, as the installation says.
class Conexao {
 public:
  Conexao(const QString& siglaWS, const QString& uf, int tpAmb, TpcnModeloDF modelo, const QString& certificado,
          const QString& proxy, const QString& usuario, const QString& senha) {
    const auto& cfg = ConfiguracaoNFeUtil::instancia();
    auto* c = m_nfe.Configuracoes();
    c->Geral()->SetSSLLib(TSSLLib::libWinCrypt);
    c->Geral()->SetModeloDF(modelo);
    c->Geral()->Salvar = false;
    c->Arquivos()->Salvar = false;
    const QString arquivo = NFe_Util_2G_Interface::arquivoDoCertificado(certificado);
    if (arquivo.isEmpty()) throw std::runtime_error("certificado digital não encontrado: " + certificado.toStdString());
    c->Certificados()->SetArquivoPFX(arquivo);
    c->Certificados()->SetSenha(cfg.senhaCertificados);
    const QString sigla = siglaWS.trimmed();
    if (sigla.compare(QLatin1String("SVC-AN"), Qt::CaseInsensitive) == 0)
      c->Geral()->FormaEmissao = TpcnTipoEmissao::teSVCAN;
    else if (sigla.compare(QLatin1String("SVC-RS"), Qt::CaseInsensitive) == 0)
      c->Geral()->FormaEmissao = TpcnTipoEmissao::teSVCRS;
    // "svrs" and the state's own acronym: the table's section of the note's state.
    c->WebServices()->SetUF(SiglaUFValida(sigla.toUpper()) ? sigla.toUpper() : uf);
    c->WebServices()->Ambiente = tpAmb == 1 ? TpcnTipoAmbiente::taProducao : TpcnTipoAmbiente::taHomologacao;
    c->WebServices()->SetTimeOut(cfg.tempoLimiteMs);
    const qsizetype doisPontos = proxy.lastIndexOf(QLatin1Char(':'));
    if (!proxy.trimmed().isEmpty()) {
      c->WebServices()->SetProxyHost(doisPontos > 0 ? proxy.left(doisPontos).trimmed() : proxy.trimmed());
      c->WebServices()->SetProxyPort(doisPontos > 0 ? proxy.mid(doisPontos + 1).trimmed() : QString());
      c->WebServices()->SetProxyUser(usuario);
      c->WebServices()->SetProxyPass(senha);
    }
    if (!cfg.arquivoServicos.isEmpty()) c->Arquivos()->SetIniServicos(cfg.arquivoServicos);
    c->Arquivos()->SetPathSchemas(cfg.pastaSchemas);
    m_nfe.SSL()->ArquivoCAs = cfg.arquivoCAs;
    m_nfe.WebServices()->Retorno.Aguardar = [](int) {};
    m_nfe.OnTransmitError = [this](int http, int curl, const QString&, const QString&, const QString&, bool&, bool&) {
      m_t.tentou = true;
      m_t.http = http;
      m_t.curl = curl;
    };
  }

  TFxNFe& nfe() { return m_nfe; }

  // The code of a failed call, with its text.
  int falha(const std::exception& e, QString& msg) {
    if (!m_t.tentou) m_t.http = m_nfe.SSL()->HTTPResultCode();
    const int codigo = codigoDaFalha(m_t, m_nfe.SSL()->PedidoEnviado());
    msg = QString::fromUtf8(textoDoCodigo(codigo)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    return codigo;
  }

 private:
  TFxNFe m_nfe;
  Transmissao m_t;
};

struct Nota {
  QString uf;
  int tpAmb = 2;
  TpcnModeloDF modelo = TpcnModeloDF::moNFe;
};

Nota lerNota(const QString& xml) {
  auto valor = [&](const char* tag) {
    const QString t = QString::fromLatin1(tag);
    const qsizetype a = xml.indexOf(QLatin1Char('<') + t + QLatin1Char('>'));
    return a < 0 ? QString() : xml.mid(a + t.size() + 2, xml.indexOf(QLatin1Char('<'), a + 1) - a - t.size() - 2);
  };
  Nota n;
  n.uf = CodigoUFParaSigla(valor("cUF").toInt());
  n.tpAmb = valor("tpAmb").toInt();
  n.modelo = valor("mod") == QLatin1String("65") ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
  return n;
}

QString dataHora(const QDateTime& dh) { return dh.isValid() ? dh.toString(Qt::ISODate) : QString(); }

// The signed note followed by its protocol.
QString nfeProc(const QString& assinado, const QString& protocolo) {
  TProcNFe proc;
  proc.XML_NFe = assinado;
  proc.XML_prot = protocolo;
  proc.Versao = QStringLiteral("4.00");
  return proc.GerarXML() ? proc.Gerador().ArquivoFormatoXML : QString();
}

}  // namespace

int NFe_Util_2G_Interface::EnviaNFeSinc2G(const QString& siglaWS, const QString& xml, const QString& certificado,
                                          const QString& versao, const QString& proxy, const QString& usuario,
                                          const QString& senha, QString& msgResultado, QString& motivo,
                                          QString& protocolo, QString& dhRecbto, QString& xmlEnviado,
                                          QString& xmlAutorizado) const {
  return enviar(true, siglaWS, xml, certificado, versao, proxy, usuario, senha, msgResultado, motivo, protocolo,
                dhRecbto, xmlEnviado, xmlAutorizado);
}

int NFe_Util_2G_Interface::EnviaLoteNFe2G(const QString& siglaWS, const QString& xml, const QString& certificado,
                                          const QString& versao, const QString& proxy, const QString& usuario,
                                          const QString& senha, QString& msgResultado, QString& recibo,
                                          QString& xmlEnviado) const {
  QString motivo, protocolo, dh, autorizado;
  const int cStat = enviar(false, siglaWS, xml, certificado, versao, proxy, usuario, senha, msgResultado, motivo,
                           protocolo, dh, xmlEnviado, autorizado);
  recibo = protocolo;
  return cStat;
}

int NFe_Util_2G_Interface::enviar(bool sincrono, const QString& siglaWS, const QString& xml,
                                  const QString& certificado, const QString& versao, const QString& proxy,
                                  const QString& usuario, const QString& senha, QString& msgResultado,
                                  QString& motivo, QString& protocolo, QString& dhRecbto, QString& xmlEnviado,
                                  QString& xmlAutorizado) const {
  motivo.clear();
  protocolo.clear();
  dhRecbto.clear();
  xmlAutorizado.clear();
  xmlEnviado = xml;
  if (versao.trimmed() != QLatin1String("4.00")) {
    msgResultado = QStringLiteral("5006 - Versão do leiaute não atendida: ") + versao;
    return 5006;
  }
  const Nota n = lerNota(xml);
  std::unique_ptr<Conexao> c;
  try {
    c = std::make_unique<Conexao>(siglaWS, n.uf, n.tpAmb, n.modelo, certificado, proxy, usuario, senha);
  } catch (const std::exception& e) {
    msgResultado = QString::fromUtf8(textoDoCodigo(5006)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    return 5006;
  }
  TNotasFiscais& notas = *c->nfe().NotasFiscais();
  TWebServices& ws = *c->nfe().WebServices();
  try {
    if (!notas.LoadFromString(xml)) throw std::runtime_error("nota ilegível");
    ws.Enviar.Clear();
    ws.Enviar.Lote = QStringLiteral("1");
    ws.Enviar.Sincrono = sincrono;
    ws.Enviar.Executar();
  } catch (const std::exception& e) {
    return c->falha(e, msgResultado);
  }
  const int cStat = ws.Enviar.cStat;
  motivo = ws.Enviar.xMotivo;
  msgResultado = QString::number(cStat) + QStringLiteral(" - ") + motivo;
  if (!sincrono) {
    protocolo = ws.Enviar.Recibo;
    return cStat;
  }
  protocolo = ws.Enviar.Protocolo;
  const TRetConsSitNFe& r = ws.Enviar.NFeRetornoSincrono();
  dhRecbto = dataHora(r.protNFe.dhRecbto);
  if (notas.Count() > 0 && notas.Items(0)->Confirmada()) xmlAutorizado = notas.Items(0)->XMLOriginal();
  return cStat;
}

int NFe_Util_2G_Interface::BuscaReciboNFe2G(const QString& siglaWS, int tpEmis, const QString& xml,
                                            const QString& recibo, const QString& certificado, const QString& versao,
                                            const QString& proxy, QString& msgResultado, QString& motivo,
                                            QString& protocolo, QString& xmlAutorizado) const {
  Q_UNUSED(tpEmis);
  motivo.clear();
  protocolo.clear();
  xmlAutorizado.clear();
  if (versao.trimmed() != QLatin1String("4.00") || recibo.trimmed().isEmpty()) {
    msgResultado = QStringLiteral("5006 - Recibo ou versão do leiaute não atendidos");
    return 5006;
  }
  const Nota n = lerNota(xml);
  std::unique_ptr<Conexao> c;
  try {
    c = std::make_unique<Conexao>(siglaWS, n.uf, n.tpAmb, n.modelo, certificado, proxy, QString(), QString());
  } catch (const std::exception& e) {
    msgResultado = QString::fromUtf8(textoDoCodigo(5006)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    return 5006;
  }
  // One query per call: the caller decides when to ask again.
  TNFeRecibo consulta(&c->nfe(), c->nfe().NotasFiscais());
  try {
    consulta.Recibo = recibo.trimmed();
    consulta.Executar();
  } catch (const std::exception& e) {
    return c->falha(e, msgResultado);
  }
  int cStat = consulta.cStat;
  motivo = consulta.xMotivo;
  const auto& prots = consulta.NFeRetorno().ProtDFe;
  if (cStat == 104 && prots.Count() > 0) {
    cStat = prots[0]->cStat;
    motivo = prots[0]->xMotivo;
    protocolo = prots[0]->nProt;
    if (cStat == 100 || cStat == 150) xmlAutorizado = nfeProc(xml, prots[0]->XMLprotDFe);
  }
  msgResultado = QString::number(cStat) + QStringLiteral(" - ") + motivo;
  return cStat;
}

int NFe_Util_2G_Interface::ConsultaNFe2G(const QString& siglaWS, int tpEmis, const QString& certificado,
                                         const QString& versao, const QString& chave, const QString& proxy,
                                         QString& msgResultado, QString& motivo, QString& xmlResposta) const {
  Q_UNUSED(tpEmis);
  motivo.clear();
  xmlResposta.clear();
  const QString k = chave.trimmed();
  if (versao.trimmed() != QLatin1String("4.00") || !ChaveAcessoValida(k)) {
    msgResultado = QStringLiteral("5006 - Chave de acesso ou versão do leiaute inválidas: ") + k;
    return 5006;
  }
  std::unique_ptr<Conexao> c;
  try {
    c = std::make_unique<Conexao>(siglaWS, CodigoUFParaSigla(CodigoUFDaChave(k)), ConfiguracaoNFeUtil::instancia().tpAmb,
                                  ModeloDaChave(k) == QLatin1String("65") ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe,
                                  certificado, proxy, QString(), QString());
  } catch (const std::exception& e) {
    msgResultado = QString::fromUtf8(textoDoCodigo(5006)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    return 5006;
  }
  TNFeConsulta consulta(&c->nfe(), c->nfe().NotasFiscais());
  try {
    consulta.SetNFeChave(k);
    consulta.Executar();
  } catch (const std::exception& e) {
    return c->falha(e, msgResultado);
  }
  motivo = consulta.XMotivo;
  xmlResposta = consulta.RetWS;
  msgResultado = QString::number(consulta.cStat) + QStringLiteral(" - ") + motivo;
  return consulta.cStat;
}
