#pragma once
// Our stand-in for the closed NFS-e component: it signs the RPS batch, checks it against the ABRASF
// 1.00 schema and talks ABRASF 1 SOAP to the municipality over mutual TLS. Result codes:
//   5300 signed, 5301 certificate not found, 5302 signing failed;
//   5501 valid, 5502 schema errors, 5503 schema not found;
//   5000 the municipality answered as asked (batch received, situation read, NFS-e listed),
//   5001 it answered with messages (refusal, batch not yet processed), kept in the error text;
//   5006 the request never left (no address, certificate, connection refused, TLS refused);
//   5014 it may have reached the municipality (time-out, broken link, unreadable answer).
// A fresh instance serves each use (CoUtil::Create). Passwords pass through and are never logged.
#include <QString>

#include <memory>

struct ConfiguracaoNFSeUtil {
  QString pastaCertificados;   // *.pfx / *.p12 files
  QByteArray senhaCertificados;
  QString pastaSchemas;        // the ABRASF 1.00 folder (nfse.xsd); catalog.xml beside it or above it
  QString arquivoEnderecos;    // ini file over the built-in table: [IBGE] Producao=, Homologacao=
  QString arquivoCAs;          // authorities trusted for the servers (empty: the system's)
  QString namespaceAbrasf = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
  int tempoLimiteMs = 30000;
  static ConfiguracaoNFSeUtil& instancia();
};

class NFSe_Util_Interface {
 public:
  virtual ~NFSe_Util_Interface() = default;

  // Enveloped signature of the element `elemento` by its attribute `atributo`, placed in the root.
  virtual int AssinaXmlNFSe(const QString& xml, const QString& elemento, const QString& atributo,
                            const QString& certificado, QString& msgResultado, QString& xmlAssinado) const;
  virtual int ValidaXmlNFSe(const QString& xml, const QString& codigoMunicipio, QString& msgResultado, int& qtdErros,
                            QString& listaErros) const;
  // `xml` is the signed batch (left as sent). Protocol filled on 5000.
  virtual int EnviaLoteRps(const QString& codigoMunicipio, const QString& certificado, int ambiente, int opcao,
                           QString& xml, const QString& cnpj, const QString& proxyHost, const QString& proxyUsuario,
                           const QString& proxySenha, QString& msgResultado, QString& protocolo, QString& erros,
                           QString& xmlEnviado, QString& xmlResposta, QString& dataRecebimento) const;
  virtual int ConsultaSituacaoLoteRps(const QString& codigoMunicipio, const QString& certificado, int ambiente,
                                      int opcao, const QString& xml, const QString& cnpj, const QString& im,
                                      const QString& protocolo, const QString& proxyHost, const QString& proxyUsuario,
                                      const QString& proxySenha, QString& situacao, QString& erros,
                                      QString& msgResultado, QString& xmlEnviado, QString& xmlResposta) const;
  // 5000 with the answer (ListaNfse) once the NFS-e exists.
  virtual int ConsultaLoteRps(const QString& codigoMunicipio, const QString& certificado, int ambiente, int opcao,
                              const QString& xml, const QString& cnpj, const QString& im, const QString& protocolo,
                              const QString& proxyHost, const QString& proxyUsuario, const QString& proxySenha,
                              QString& msgResultado, QString& erros, QString& xmlResposta) const;

  // The NFS-e of one RPS (number, series, type 1), for a batch whose protocol never came back: 5000
  // with the answer (CompNfse) once it exists, 5001 with the municipality's messages otherwise.
  virtual int ConsultaNfsePorRps(const QString& codigoMunicipio, const QString& certificado, int ambiente,
                                 const QString& numero, const QString& serie, const QString& cnpj, const QString& im,
                                 const QString& proxyHost, const QString& proxyUsuario, const QString& proxySenha,
                                 QString& msgResultado, QString& erros, QString& xmlResposta) const;

  // Cancels the NFS-e `numero` of the provider (code `codigoCancelamento`): 5000 with the answer once
  // the municipality confirmed it, 5001 with its messages otherwise; `alerta` keeps notices of a
  // confirmed answer.
  virtual int CancelaNfse(const QString& codigoMunicipio, const QString& certificado, int ambiente,
                          const QString& codigoCancelamento, const QString& cnpj, const QString& im, const QString& numero,
                          const QString& proxyHost, const QString& proxyUsuario, const QString& proxySenha,
                          QString& msgResultado, QString& alerta, QString& xmlResposta) const;

  // The certificate file for that name (serial number or part of the subject); empty when none.
  static QString arquivoDoCertificado(const QString& certificado);
  // The schema the batch is held to: the public ABRASF 1.00 file of the configured folder, as it is
  // published (its identifier attributes are named "id").
  static QString esquemaDoLote();
  // The municipality's address in that environment (1 production); empty when none is known.
  static QString enderecoDoMunicipio(const QString& codigoMunicipio, int ambiente);
};

// The NFS-e component's own type library, apart from the NF-e component's CoUtil.
namespace nfseutil::CoUtil {
std::unique_ptr<NFSe_Util_Interface> Create();
}  // namespace nfseutil::CoUtil
