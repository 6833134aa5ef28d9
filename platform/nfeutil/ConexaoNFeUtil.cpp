// One NF-e component set up per call of the stand-in, and what went wrong on the way as one of four
// codes, so the caller knows whether the authority may have the request:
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
#include "platform/nfeutil/ConexaoNFeUtil.h"

#include <stdexcept>

#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/UFs.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/component/WebServicesNFe.h"
#include "platform/nfeutil/NFeUtil.h"

namespace nfeutil {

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

int codigoDaFalha(const Conexao::Transmissao& t, bool enviado) {
  if (!t.tentou) return t.http == 0 ? 5006 : 5015;
  if (t.curl == 28) return enviado ? 5014 : 5013;  // time-out
  if (nuncaSaiu(t.curl)) return 5006;
  if (t.curl == 55 && !enviado) return 5013;  // the link broke while sending
  return 5015;
}

}  // namespace

const char* textoDoCodigo(int codigo) {
  switch (codigo) {
    case 5006: return "5006 - Falha na transmissão: o pedido não chegou à SEFAZ";
    case 5013: return "5013 - Falha na transmissão: tempo esgotado ao enviar o pedido";
    case 5014: return "5014 - Falha na transmissão: a SEFAZ não respondeu a tempo";
    default: return "5015 - Falha na transmissão: resposta da SEFAZ com erro ou ilegível";
  }
}

Conexao::Conexao(const QString& siglaWS, const QString& uf, int tpAmb, TpcnModeloDF modelo, const QString& certificado,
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

int Conexao::falha(const std::exception& e, QString& msg) {
  if (!m_t.tentou) m_t.http = m_nfe.SSL()->HTTPResultCode();
  const int codigo = codigoDaFalha(m_t, m_nfe.SSL()->PedidoEnviado());
  msg = QString::fromUtf8(textoDoCodigo(codigo)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
  return codigo;
}

TInfEvento& prepararEvento(TFxNFe& nfe, const DadosEvento& d) {
  nfe.NotasFiscais()->Clear();
  TEventoNFe& lote = *nfe.EventoNFe();
  lote.Evento.Clear();
  lote.idLote = 1;
  TInfEvento& inf = lote.Evento.New()->InfEvento;
  inf.chNFe = d.chave;
  inf.CNPJ = d.chave.mid(6, 14);
  inf.dhEvento = d.dhEvento;
  inf.tpEvento = d.tipo;
  inf.nSeqEvento = d.sequencia;
  inf.detEvento.nProt = d.protocolo.trimmed();
  inf.detEvento.xJust = d.justificativa;
  inf.detEvento.xCorrecao = d.correcao;
  return inf;
}

bool chaveEVersaoValidas(const QString& versao, const QString& chave, QString& msgResultado) {
  if (versao.trimmed() == QLatin1String("4.00") && ChaveAcessoValida(chave)) return true;
  msgResultado = QStringLiteral("5006 - Chave de acesso ou versão do leiaute inválidas: ") + chave;
  return false;
}

QString Conexao::naoConectou(const std::exception& e) {
  return QString::fromUtf8(textoDoCodigo(5006)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
}

}  // namespace nfeutil
