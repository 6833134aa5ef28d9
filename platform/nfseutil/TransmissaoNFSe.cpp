// The ABRASF 1 calls to the municipality: one SOAP 1.1 request a call, the client certificate of the
// installation, the server checked against the trusted authorities. A failure on the way becomes
// 5006 (the request certainly never left) or 5014 (it may have reached the municipality).
#include <QSettings>

#include <memory>
#include <stdexcept>

#include "dfe/ssl/TDFeSSL.h"
#include "platform/nfseutil/NFSeUtil.h"
#include "platform/nfseutil/RespostaNFSe.h"

namespace {

// Serves as the namespace of the operation element and as the stem of the action string sent with
// each request: for CancelarNfse, this value followed by "/CancelarNfse".
const QString kSoapNs = QStringLiteral("http://www.abrasf.org.br/nfse");

// The ampersand must be replaced first. Done last, it would turn the "&lt;" made from "<" into
// "&amp;lt;", and the receiver would unescape it to the wrong text. The parameter is a copy, so
// the caller's string stays as it was.
QString escapar(QString t) {
  return t.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;")).replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

// The message travels as escaped text inside nfseDadosMsg, not as child elements. It may therefore
// begin with its own XML declaration, which would be illegal in the middle of the envelope. The
// operation name is inserted as given, so it has to be a valid element name.
QString envelope(const QString& operacao, const QString& mensagem) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
                        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><") +
         operacao + QStringLiteral(" xmlns=\"") + kSoapNs + QStringLiteral("\"><nfseDadosMsg>") + escapar(mensagem.trimmed()) +
         QStringLiteral("</nfseDadosMsg></") + operacao + QStringLiteral("></soap:Body></soap:Envelope>");
}

// Outcome of one call. The message is meaningful only while the code is 0; with another code, the
// failure text is the part to read.
struct Chamada {
  int codigo = 0;      // 0: answered
  QString falha;       // the transport's words
  QString mensagem;    // the ABRASF answer
};

// Every operation goes through here: find the address and the certificate, wrap the message, send
// it, and unwrap the answer. Failures of sending and of reading come back as a code in the result,
// so the callers test that code before they touch the message.
Chamada chamar(const QString& municipio, int ambiente, const QString& certificado, const QString& proxyHost,
               const QString& proxyUsuario, const QString& proxySenha, const QString& operacao, const QString& dados) {
  Chamada c;
  const auto& cfg = ConfiguracaoNFSeUtil::instancia();
  const QString url = NFSe_Util_Interface::enderecoDoMunicipio(municipio, ambiente);
  const QString arquivo = NFSe_Util_Interface::arquivoDoCertificado(certificado);
  // Nothing has been sent yet, hence 5006 for both cases. When address and certificate are both
  // missing, only the address is reported.
  if (url.isEmpty() || arquivo.isEmpty()) {
    c.codigo = 5006;
    c.falha = url.isEmpty() ? QStringLiteral("endereço do município ") + municipio + QStringLiteral(" não configurado")
                            : QStringLiteral("certificado digital não encontrado: ") + certificado.trimmed();
    return c;
  }
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  ssl.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
  ssl.SetArquivoPFX(arquivo);
  ssl.SetSenha(cfg.senhaCertificados);
  ssl.ArquivoCAs = cfg.arquivoCAs;
  ssl.TimeOut = cfg.tempoLimiteMs;
  // The last colon splits host from port: "proxy:8080" gives host "proxy" and port "8080", while
  // "proxy" alone leaves the port empty.
  const qsizetype p = proxyHost.lastIndexOf(QLatin1Char(':'));
  // With a blank host, the user and password are not passed on either.
  if (!proxyHost.trimmed().isEmpty()) {
    ssl.ProxyHost = p > 0 ? proxyHost.left(p).trimmed() : proxyHost.trimmed();
    ssl.ProxyPort = p > 0 ? proxyHost.mid(p + 1).trimmed() : QString();
    ssl.ProxyUser = proxyUsuario;
    ssl.ProxyPass = proxySenha;
  }
  QString resposta;
  try {
    resposta = ssl.Enviar(envelope(operacao, dados), url, kSoapNs + QLatin1Char('/') + operacao,
                          QStringLiteral("text/xml; charset=utf-8"));
  } catch (const std::exception& e) {
    // The same TDFeSSL object has to be asked after the exception, since only it knows how far the
    // request got. The difference matters to the caller: repeating a batch after 5014 could
    // deliver it twice, while after 5006 the municipality has not seen it.
    c.codigo = ssl.PedidoEnviado() ? 5014 : 5006;
    c.falha = QString::fromUtf8(e.what());
    return c;
  }
  try {
    c.mensagem = nfseutil::mensagemDoEnvelope(resposta);
  } catch (const std::exception& e) {
    // An answer came back, so the request did arrive: a SOAP fault or an unreadable envelope is
    // 5014 and never 5006.
    c.codigo = 5014;
    c.falha = QString::fromUtf8(e.what());
  }
  return c;
}

// Any code other than 5006 gets the 5014 wording, so this is meant for failed calls only, not for
// a code of 0.
QString textoDaFalha(const Chamada& c) {
  return (c.codigo == 5006 ? QStringLiteral("5006 - Falha na transmissão: o pedido não chegou ao município: ")
                           : QStringLiteral("5014 - Falha na transmissão: o município pode ter recebido o pedido: ")) +
         c.falha;
}

// A call that got no answer: its code, with the text as message and as error text.
int falhou(const Chamada& c, QString& msgResultado, QString& erros) {
  msgResultado = textoDaFalha(c);
  erros = msgResultado;
  return c.codigo;
}

// A blank municipal registration leaves its element out altogether instead of sending it empty;
// the Cnpj element is written in either case.
QString prestador(const QString& cnpj, const QString& im) {
  return QStringLiteral("<Prestador><Cnpj>") + escapar(cnpj.trimmed()) + QStringLiteral("</Cnpj>") +
         (im.trimmed().isEmpty() ? QString() : QStringLiteral("<InscricaoMunicipal>") + escapar(im.trimmed()) + QStringLiteral("</InscricaoMunicipal>")) +
         QStringLiteral("</Prestador>");
}

// Builds the query by protocol shared by the batch situation and the batch result, which differ
// only in the root element. The root name goes in unescaped, so callers pass fixed names; the
// values that come from outside are trimmed and escaped.
QString consulta(const QString& raiz, const QString& cnpj, const QString& im, const QString& protocolo) {
  const QString ns = ConfiguracaoNFSeUtil::instancia().namespaceAbrasf;
  return QLatin1Char('<') + raiz + QStringLiteral(" xmlns=\"") + ns + QStringLiteral("\">") + prestador(cnpj, im) +
         QStringLiteral("<Protocolo>") + escapar(protocolo.trimmed()) + QStringLiteral("</Protocolo></") + raiz + QLatin1Char('>');
}

// An answer that lists the NFS-e: 5000; otherwise its messages and 5001.
int nfseListada(const QString& mensagem, QString& msgResultado, QString& erros) {
  // The number has to come after an InfNfse has opened. An RPS carries a Numero of its own, and
  // without the container the number of an RPS that precedes it would pass for an issued NFS-e.
  if (!nfseutil::campo(mensagem, QStringLiteral("Numero"), QStringLiteral("InfNfse")).isEmpty()) {
    msgResultado = QStringLiteral("5000 - NFS-e disponível");
    return 5000;
  }
  // This can stay empty when the answer has neither an NFS-e nor a message, so 5001 does not
  // promise an error text.
  erros = nfseutil::mensagensDeRetorno(mensagem);
  msgResultado = QStringLiteral("5001 - NFS-e ainda não disponível");
  return 5001;
}

}  // namespace

QString NFSe_Util_Interface::enderecoDoMunicipio(const QString& codigoMunicipio, int ambiente) {
  const QString arquivo = ConfiguracaoNFSeUtil::instancia().arquivoEnderecos;
  // A blank code must not reach the ini file, where it would select no group and the lookup would
  // fall on keys outside any municipality.
  if (arquivo.isEmpty() || codigoMunicipio.trimmed().isEmpty()) return {};
  QSettings ini(arquivo, QSettings::IniFormat);
  ini.beginGroup(codigoMunicipio.trimmed());
  // Only 1 selects production; 2, 0 or any other value reads Homologacao. A missing group or key
  // gives an empty string, which the caller turns into 5006.
  return ini.value(ambiente == 1 ? QStringLiteral("Producao") : QStringLiteral("Homologacao")).toString().trimmed();
}

// Sends the batch exactly once and judges the answer by its protocol. The two unnamed parameters
// are accepted but have no effect on the request.
int NFSe_Util_Interface::EnviaLoteRps(const QString& codigoMunicipio, const QString& certificado, int ambiente, int,
                                      QString& xml, const QString&, const QString& proxyHost,
                                      const QString& proxyUsuario, const QString& proxySenha, QString& msgResultado,
                                      QString& protocolo, QString& erros, QString& xmlEnviado, QString& xmlResposta,
                                      QString& dataRecebimento) const {
  protocolo.clear();
  erros.clear();
  xmlResposta.clear();
  dataRecebimento.clear();
  // Filled before the call, so the caller has the text even when sending fails. It is the batch
  // alone, without the SOAP envelope.
  xmlEnviado = xml;
  const Chamada c = chamar(codigoMunicipio, ambiente, certificado, proxyHost, proxyUsuario, proxySenha,
                           QStringLiteral("RecepcionarLoteRps"), xml);
  if (c.codigo) return falhou(c, msgResultado, erros);
  xmlResposta = c.mensagem;
  protocolo = nfseutil::campo(c.mensagem, QStringLiteral("Protocolo"));
  dataRecebimento = nfseutil::campo(c.mensagem, QStringLiteral("DataRecebimento"));
  erros = nfseutil::mensagensDeRetorno(c.mensagem);
  // The protocol decides, not the messages: an answer with both returns 5000 and still fills the
  // error text, so callers must go by the code. A refusal without any message gets a fixed text,
  // so that 5001 never leaves the error empty here.
  if (protocolo.isEmpty()) {
    msgResultado = QStringLiteral("5001 - Lote recusado pelo município");
    if (erros.isEmpty()) erros = QStringLiteral("resposta sem protocolo");
    return 5001;
  }
  msgResultado = QStringLiteral("5000 - Lote recebido pelo município");
  return 5000;
}

int NFSe_Util_Interface::ConsultaSituacaoLoteRps(const QString& codigoMunicipio, const QString& certificado,
                                                 int ambiente, int, const QString&, const QString& cnpj,
                                                 const QString& im, const QString& protocolo, const QString& proxyHost,
                                                 const QString& proxyUsuario, const QString& proxySenha,
                                                 QString& situacao, QString& erros, QString& msgResultado,
                                                 QString& xmlEnviado, QString& xmlResposta) const {
  situacao.clear();
  erros.clear();
  xmlResposta.clear();
  // The query is generated here and handed back to the caller, who therefore sees what was asked
  // even if the call fails.
  xmlEnviado = consulta(QStringLiteral("ConsultarSituacaoLoteRpsEnvio"), cnpj, im, protocolo);
  const Chamada c = chamar(codigoMunicipio, ambiente, certificado, proxyHost, proxyUsuario, proxySenha,
                           QStringLiteral("ConsultarSituacaoLoteRps"), xmlEnviado);
  if (c.codigo) return falhou(c, msgResultado, erros);
  xmlResposta = c.mensagem;
  situacao = nfseutil::campo(c.mensagem, QStringLiteral("Situacao")).trimmed();
  erros = nfseutil::mensagensDeRetorno(c.mensagem);
  // 5000 says only that a situation was read, not that the batch was accepted; the value itself is
  // left for the caller to interpret.
  msgResultado = situacao.isEmpty() ? QStringLiteral("5001 - Situação do lote não informada")
                                    : QStringLiteral("5000 - Situação do lote: ") + situacao;
  return situacao.isEmpty() ? 5001 : 5000;
}

int NFSe_Util_Interface::ConsultaLoteRps(const QString& codigoMunicipio, const QString& certificado, int ambiente,
                                         int, const QString&, const QString& cnpj, const QString& im,
                                         const QString& protocolo, const QString& proxyHost,
                                         const QString& proxyUsuario, const QString& proxySenha,
                                         QString& msgResultado, QString& erros, QString& xmlResposta) const {
  erros.clear();
  xmlResposta.clear();
  // Two names are in play: the operation names the element in the SOAP body and the action, while
  // the one ending in Envio is the root of the message inside it.
  const Chamada c = chamar(codigoMunicipio, ambiente, certificado, proxyHost, proxyUsuario, proxySenha,
                           QStringLiteral("ConsultarLoteRps"),
                           consulta(QStringLiteral("ConsultarLoteRpsEnvio"), cnpj, im, protocolo));
  if (c.codigo) return falhou(c, msgResultado, erros);
  xmlResposta = c.mensagem;
  return nfseListada(c.mensagem, msgResultado, erros);
}

int NFSe_Util_Interface::ConsultaNfsePorRps(const QString& codigoMunicipio, const QString& certificado, int ambiente,
                                            const QString& numero, const QString& serie, const QString& cnpj,
                                            const QString& im, const QString& proxyHost, const QString& proxyUsuario,
                                            const QString& proxySenha, QString& msgResultado, QString& erros,
                                            QString& xmlResposta) const {
  erros.clear();
  xmlResposta.clear();
  // The root is ConsultarNfseRpsEnvio although the operation is ConsultarNfsePorRps, so one name
  // cannot be derived from the other by adding a suffix. The type is fixed at 1, so an RPS of
  // another type is not found through this call.
  const QString pedido = QStringLiteral("<ConsultarNfseRpsEnvio xmlns=\"") + ConfiguracaoNFSeUtil::instancia().namespaceAbrasf +
                         QStringLiteral("\"><IdentificacaoRps><Numero>") + escapar(numero.trimmed()) +
                         QStringLiteral("</Numero><Serie>") + escapar(serie.trimmed()) +
                         QStringLiteral("</Serie><Tipo>1</Tipo></IdentificacaoRps>") + prestador(cnpj, im) +
                         QStringLiteral("</ConsultarNfseRpsEnvio>");
  const Chamada c = chamar(codigoMunicipio, ambiente, certificado, proxyHost, proxyUsuario, proxySenha,
                           QStringLiteral("ConsultarNfsePorRps"), pedido);
  if (c.codigo) return falhou(c, msgResultado, erros);
  // Stored before the answer is judged, so the caller can also read it on 5001.
  xmlResposta = c.mensagem;
  return nfseListada(c.mensagem, msgResultado, erros);
}

int NFSe_Util_Interface::CancelaNfse(const QString& codigoMunicipio, const QString& certificado, int ambiente,
                                     const QString& codigoCancelamento, const QString& cnpj, const QString& im,
                                     const QString& numero, const QString& proxyHost, const QString& proxyUsuario,
                                     const QString& proxySenha, QString& msgResultado, QString& alerta,
                                     QString& xmlResposta) const {
  alerta.clear();
  xmlResposta.clear();
  // Trimmed once and used for both the identifier and the number, which keeps them in step: " 123
  // " gives the id "canc123" and the Numero "123".
  const QString digitos = numero.trimmed();
  const QString pedido =
      QStringLiteral("<CancelarNfseEnvio xmlns=\"") + ConfiguracaoNFSeUtil::instancia().namespaceAbrasf +
      QStringLiteral("\"><Pedido><InfPedidoCancelamento id=\"canc") + escapar(digitos) +
      QStringLiteral("\"><IdentificacaoNfse><Numero>") + escapar(digitos) + QStringLiteral("</Numero><Cnpj>") +
      escapar(cnpj.trimmed()) + QStringLiteral("</Cnpj>") +
      (im.trimmed().isEmpty() ? QString() : QStringLiteral("<InscricaoMunicipal>") + escapar(im.trimmed()) + QStringLiteral("</InscricaoMunicipal>")) +
      QStringLiteral("<CodigoMunicipio>") + escapar(codigoMunicipio.trimmed()) + QStringLiteral("</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>") +
      escapar(codigoCancelamento.trimmed()) + QStringLiteral("</CodigoCancelamento></InfPedidoCancelamento></Pedido></CancelarNfseEnvio>");
  const Chamada c = chamar(codigoMunicipio, ambiente, certificado, proxyHost, proxyUsuario, proxySenha,
                           QStringLiteral("CancelarNfse"), pedido);
  // This operation has no error output, so the second copy of the text that falhou writes lands
  // here and is dropped; the caller reads it in msgResultado.
  QString erros;
  if (c.codigo) return falhou(c, msgResultado, erros);
  xmlResposta = c.mensagem;
  const QString mensagens = nfseutil::mensagensDeRetorno(c.mensagem);
  // Only a cancellation date that follows an opened Confirmacao counts as confirmed. In any other
  // case the messages join the result text and alerta stays empty, so a notice in alerta always
  // belongs to a cancellation that went through.
  if (nfseutil::campo(c.mensagem, QStringLiteral("DataHoraCancelamento"), QStringLiteral("Confirmacao")).isEmpty()) {
    msgResultado = QStringLiteral("5001 - Cancelamento não homologado: ") + mensagens;
    return 5001;
  }
  alerta = mensagens;
  msgResultado = QStringLiteral("5000 - Cancelamento homologado");
  return 5000;
}
