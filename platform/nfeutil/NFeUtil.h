#pragma once
// Our stand-in for the closed NF-e component: the operations the emission calls, with the result
// codes it relies on (5601 key created, 5300 signed, 5506 valid, 8400 QR-code address built ...).
// A fresh instance serves each use (CoUtil::Create). An operation that cannot run throws
// std::runtime_error with its own words; a refusal is a result code with its message.
// The security text, the CSC and passwords pass through and are never logged or kept.
#include <QString>
#include <QStringList>

#include <memory>

// Where the component finds what the installation gives it: its certificates.
struct ConfiguracaoNFeUtil {
  QString pastaCertificados;   // *.pfx / *.p12 files
  QByteArray senhaCertificados;
  QString pastaSchemas;        // the official NF-e 4.00 layout (PL_009)
  static ConfiguracaoNFeUtil& instancia();
};

class NFe_Util_2G_Interface {
 public:
  virtual ~NFe_Util_2G_Interface() = default;

  // The component's version ("v4.0.9 beta").
  static QString versao();

  // Texts about the component: [0] its name, [1] its version.
  QStringList informacoes() const;
  // The certificate with that name (serial number, or a part of its subject): [0] the result
  // ("6006" when none is found), [1] subject, [2] issuer, [3] serial, [4] valid from, [5] thumbprint,
  // [6] expiry date dd/mm/yyyy.
  QStringList certificado(const QString& nomeCertificado) const;

  // The access key: 5601 when created; cNF is drawn from a cryptographic generator.
  int CriaChaveNFe2G(const QString& cUF, const QString& ano, const QString& mes, const QString& cnpj,
                     const QString& modelo, const QString& serie, const QString& numero, const QString& tpEmis,
                     const QString& codigoSeguranca, QString& msgResultado, QString& cNF, QString& cDV,
                     QString& chave) const;

  // The note against the layout (schema kind 68): 5506 only when valid; otherwise the count and
  // the lines of the errors, each naming its element as 'nfe:element'.
  int ValidaXML(const QString& xml, int tipoSchema, QString& msgResultado, int& qtdErros,
                QString& listaErros) const;

  // The NFC-e's QR-code address (8400): the note's own infNFeSupl address when it has one, else the
  // state's address of the service table with the note's fields and the CSC.
  int GeraURLQRCode(const QString& idCSC, const QString& CSC, const QString& versao, const QString& xml,
                    QString& url, QString& msgResultado) const;
};

namespace CoUtil {
std::unique_ptr<NFe_Util_2G_Interface> Create();
}
