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

  // Header groups, from the values in the layout's order (texts as the note model keeps them; date-times
  // "YYYY-MM-DDTHH:MM:SS-hh:mm"). Each returns the group's XML; a refused value throws.
  // GeraIde's nfRef is the joined XML of the referenced documents, placed where the layout wants it.
  QString GeraIde(int cUF, int cNF, const QString& natOp, int mod, int serie, int nNF, const QString& dhEmi,
                  const QString& dhSaiEnt, int tpNF, int idDest, const QString& cMunFG, const QString& nfRef,
                  int tpImp, int tpEmis, int cDV, int tpAmb, int finNFe, int indFinal, int indPres, int procEmi,
                  const QString& verProc, const QString& dhCont, const QString& xJust) const;
  QString GeraIdeIntermed(int cUF, int cNF, const QString& natOp, int mod, int serie, int nNF,
                          const QString& dhEmi, const QString& dhSaiEnt, int tpNF, int idDest,
                          const QString& cMunFG, const QString& nfRef, int tpImp, int tpEmis, int cDV, int tpAmb,
                          int finNFe, int indFinal, int indPres, int procEmi, const QString& verProc,
                          const QString& dhCont, const QString& xJust, int indIntermed) const;
  QString GeraRefNFe(const QString& refNFe) const;
  QString GeraRefNF(int cUF, const QString& AAMM, const QString& CNPJ, int mod, int serie, int nNF) const;
  QString GeraRefECF(const QString& mod, int nECF, int nCOO) const;
  // A blank CNPJ takes the CPF.
  QString GeraEmit(const QString& CNPJ, const QString& CPF, const QString& xNome, const QString& xFant,
                   const QString& xLgr, const QString& nro, const QString& xCpl, const QString& xBairro,
                   const QString& cMun, const QString& xMun, const QString& UF, const QString& CEP,
                   const QString& cPais, const QString& xPais, const QString& fone, const QString& IE,
                   const QString& IEST, const QString& IM, const QString& CNAE, const QString& CRT) const;
  // Empty for a recipient without any document (the counter consumer); without street, no address.
  QString GeraDest(const QString& CNPJ, const QString& CPF, const QString& idEstrangeiro, const QString& xNome,
                   const QString& xLgr, const QString& nro, const QString& xCpl, const QString& xBairro,
                   const QString& cMun, const QString& xMun, const QString& UF, const QString& CEP,
                   const QString& cPais, const QString& xPais, const QString& fone, const QString& indIEDest,
                   const QString& IE, const QString& ISUF, const QString& IM, const QString& email) const;
  QString GeraEntrega(const QString& CNPJ, const QString& CPF, const QString& xNome, const QString& xLgr,
                      const QString& nro, const QString& xCpl, const QString& xBairro, const QString& cMun,
                      const QString& xMun, const QString& UF, const QString& CEP, const QString& cPais,
                      const QString& xPais, const QString& fone, const QString& email, const QString& IE) const;
  QString GeraAutXML(const QString& CNPJ, const QString& CPF) const;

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
