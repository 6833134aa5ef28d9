#pragma once
// Our stand-in for the closed NF-e component: the operations the emission calls, with the result
// codes it relies on (5601 key created, 5300 signed, 5506 valid, 8400 QR-code address built ...).
// A fresh instance serves each use (CoUtil::Create). An operation that cannot run throws
// std::runtime_error with its own words; a refusal is a result code with its message.
// The security text, the CSC and passwords pass through and are never logged or kept.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

// Where the component finds what the installation gives it: its certificates.
struct ConfiguracaoNFeUtil {
  QString pastaCertificados;   // *.pfx / *.p12 files
  QByteArray senhaCertificados;
  QString pastaSchemas;        // the official NF-e 4.00 layout (PL_009)
  QString arquivoServicos;     // addresses over the built-in service table (empty: the table's own)
  QString arquivoCAs;          // authorities trusted for the servers (empty: the system's)
  int tempoLimiteMs = 30000;   // each exchange with the authority
  int tpAmb = 2;               // the installation's environment, for consultations by key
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
  // The file of that certificate in the certificates folder; empty when none is found.
  static QString arquivoDoCertificado(const QString& nomeCertificado);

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

  // Item groups. Quantities and prices come as the sale formats them ("1,5" or "1.5"); DI, detExport,
  // DetEspecifico (veicProd, med or comb) and rastro are fragments built before, placed where the layout
  // wants them. GeraDet numbers the item and joins prod, imposto and infAdProd (impostoDevol when pDevol > 0).
  QString GeraProd(const QString& cProd, const QString& cEAN, const QString& xProd, const QString& NCM,
                   const QString& NVE, const QString& CEST, const QString& indEscala, const QString& CNPJFab,
                   const QString& cBenef, const QString& EXTIPI, int CFOP, const QString& uCom, const QString& qCom,
                   const QString& vUnCom, double vProd, const QString& cEANTrib, const QString& uTrib,
                   const QString& qTrib, const QString& vUnTrib, double vFrete, double vSeg, double vDesc,
                   double vOutro, int indTot, const QString& DI, const QString& detExport,
                   const QString& DetEspecifico, const QString& xPed, const QString& nItemPed, const QString& nFCI,
                   const QString& rastro) const;
  QString GeraDet(int nItem, const QString& prod, const QString& imposto, const QString& infAdProd, double pDevol,
                  double vIPIDevol) const;
  // ISSQN stands for ICMS, IPI and II of a service item; the layout takes one or the other.
  QString GeraImposto(double vTotTrib, const QString& ICMS, const QString& IPI, const QString& II,
                      const QString& PIS, const QString& PISST, const QString& COFINS, const QString& COFINSST,
                      const QString& ISSQN, const QString& ICMSUFDest) const;
  // A CST of three digits is a Simples Nacional CSOSN.
  QString GeraICMS(const QString& orig, const QString& CST, int modBC, double pRedBC, double vBC, double pICMS,
                   double vICMS, int modBCST, double pMVAST, double pRedBCST, double vBCST, double pICMSST,
                   double vICMSST, double vBCSTRet, double vICMSSTRet, double vBCSTDest, double vICMSSTDest,
                   int motDesICMS, double pBCOp, const QString& UFST, double pCredSN, double vCredICMSSN,
                   double vICMSDeson, double vICMSOp, double pDif, double vICMSDif, double vBCFCP, double pFCP,
                   double vFCP, double vBCFCPST, double pFCPST, double vFCPST, double vBCFCPSTRet, double pFCPSTRet,
                   double vFCPSTRet, double pST) const;
  QString GeraIPI(const QString& CNPJProd, const QString& cSelo, double qSelo, const QString& cEnq,
                  const QString& CST, double vBC, double pIPI, double vIPI, double qUnid, double vUnid) const;
  // Empty when every value is 0: outside an import the layout wants no II group then.
  QString GeraII(double vBC, double vDespAdu, double vII, double vIOF) const;
  QString GeraPIS(const QString& CST, double vBC, double pPIS, double vPIS, double qBCProd, double vAliqProd) const;
  QString GeraCOFINS(const QString& CST, double vBC, double pCOFINS, double vCOFINS, double qBCProd,
                     double vAliqProd) const;
  QString GeraICMSUFDest(double vBCUFDest, double vBCFCPUFDest, double pFCPUFDest, double pICMSUFDest,
                         double pICMSInter, double pICMSInterPart, double vFCPUFDest, double vICMSUFDest,
                         double vICMSUFRemet) const;
  QString GeraVeicProd(int tpOp, const QString& chassi, const QString& cCor, const QString& xCor, const QString& pot,
                       const QString& cilin, const QString& pesoL, const QString& pesoB, const QString& nSerie,
                       const QString& tpComb, const QString& nMotor, const QString& CMT, const QString& dist,
                       const QString& anoMod, const QString& anoFab, const QString& tpPint, const QString& tpVeic,
                       const QString& espVeic, const QString& VIN, const QString& condVeic, const QString& cMod,
                       const QString& cCorDENATRAN, const QString& lota, const QString& tpRest) const;
  // encerrante is a fragment built before.
  QString GeraComb(const QString& cProdANP, const QString& descANP, double pGLP, double pGNn, double pGNi,
                   double vPart, const QString& CODIF, double qTemp, const QString& UFCons, double qBCProd,
                   double vAliqProd, double vCIDE, const QString& encerrante) const;
  QString GeraMed(const QString& cProdANVISA, const QString& xMotivoIsencao, double vPMC) const;
  QString GeraRastro(const QString& nLote, double qLote, const QDateTime& dFab, const QDateTime& dVal,
                     const QString& cAgreg) const;
  // Dates "yyyy-mm-dd"; adi is the joined XML of the additions.
  QString GeraDI(const QString& nDI, const QString& dDI, const QString& xLocDesemb, const QString& UFDesemb,
                 const QString& dDesemb, int tpViaTransp, double vAFRMM, int tpIntermedio, const QString& CNPJ,
                 const QString& UFTerceiro, const QString& cExportador, const QString& adi) const;
  QString GeraAdi(int nAdicao, int nSeqAdic, const QString& cFabricante, double vDescDI) const;
  QString GeraInfAdProd(const QString& infAdProd) const;

  // Totals: ICMSTot from its values; GeraTotal joins ICMSTot, ISSQNtot and retTrib built before.
  QString GeraICMSTot(double vBC, double vICMS, double vBCST, double vST, double vProd, double vFrete, double vSeg,
                      double vDesc, double vII, double vIPI, double vPIS, double vCOFINS, double vOutro, double vNF,
                      double vTotTrib, double vICMSDeson, double vICMSUFDest, double vICMSUFRemet,
                      double vFCPUFDest, double vFCP, double vFCPST, double vFCPSTRet, double vIPIDevol) const;
  QString GeraTotal(const QString& ICMSTot, const QString& ISSQNtot, const QString& retTrib) const;

  // Transport: GeraTransp places the fragments built before where the layout wants them.
  QString GeraTransporta(const QString& CNPJ, const QString& CPF, const QString& xNome, const QString& IE,
                         const QString& xEnder, const QString& xMun, const QString& UF) const;
  QString GeraVeicTransp(const QString& placa, const QString& UF, const QString& RNTC) const;
  QString GeraVol(double qVol, const QString& esp, const QString& marca, const QString& nVol, double pesoL,
                  double pesoB, const QString& nLacre) const;
  QString GeraTransp(const QString& modFrete, const QString& transporta, const QString& retTransp,
                     const QString& veicTransp, const QString& reboque, const QString& vagao, const QString& balsa,
                     const QString& vol) const;

  // Closing groups. Cobr, Pag and InfAdic take their inner fragments already built (duplicates, detPag,
  // obsCont/obsFisco/procRef); the CSRT passes through into its hash only.
  QString GeraDup(const QString& nDup, const QDateTime& dVenc, double vDup) const;
  QString GeraCobr(const QString& nFat, double vOrig, double vDesc, double vLiq, const QString& dup) const;
  QString GeraDetPag(const QString& indPag, const QString& tPag, const QString& xPag, double vPag,
                     const QString& tpIntegra, const QString& CNPJ, const QString& tBand, const QString& cAut) const;
  QString GeraPag(const QString& detPag, double vTroco) const;
  QString GeraInfAdic(const QString& infAdFisco, const QString& infCpl, const QString& obsCont,
                      const QString& obsFisco, const QString& procRef) const;
  QString GeraExporta(const QString& UFSaidaPais, const QString& xLocEmbarq, const QString& xLocDespacho) const;
  QString GeraInfRespTec(const QString& CNPJ, const QString& xContato, const QString& email, const QString& fone,
                         const QString& idCSRT, const QString& CSRT, const QString& chaveNFe) const;

  // The unsigned note: version "4.00", the access key as Id and the groups built before, each in the
  // layout's place (autXML after the delivery place). The key must be valid and state the
  // identification's and the issuer's fields; a missing or misplaced group is refused. Throws.
  QString MontaNFe(const QString& versao, const QString& id, const QString& ide, const QString& emitente,
                   const QString& avulsa, const QString& dest, const QString& retirada, const QString& entrega,
                   const QString& det, const QString& total, const QString& transp, const QString& cobr,
                   const QString& pag, const QString& infAdic, const QString& exporta, const QString& compra,
                   const QString& cana, const QString& autXML) const;
  QString MontaNFeRespTec(const QString& versao, const QString& id, const QString& ide, const QString& emitente,
                          const QString& avulsa, const QString& dest, const QString& retirada, const QString& entrega,
                          const QString& det, const QString& total, const QString& transp, const QString& cobr,
                          const QString& pag, const QString& infAdic, const QString& exporta, const QString& compra,
                          const QString& cana, const QString& autXML, const QString& infRespTec) const;

  // The access key: 5601 when created; cNF is drawn from a cryptographic generator.
  int CriaChaveNFe2G(const QString& cUF, const QString& ano, const QString& mes, const QString& cnpj,
                     const QString& modelo, const QString& serie, const QString& numero, const QString& tpEmis,
                     const QString& codigoSeguranca, QString& msgResultado, QString& cNF, QString& cDV,
                     QString& chave) const;

  // The note against the layout (schema kind 68): 5506 only when valid; otherwise the count and
  // the lines of the errors, each naming its element as 'nfe:element'.
  int ValidaXML(const QString& xml, int tipoSchema, QString& msgResultado, int& qtdErros,
                QString& listaErros) const;

  // Signs the note with the installation's certificate of that name (5300). With nfce "1" the QR-code
  // supplement (version "2") follows the signature, with the state's addresses given (the service
  // table's when empty). 5301 certificate not found, 5302 signing refused (issuer's CNPJ not the
  // certificate's ...), 5303 an NFC-e without CSC.
  int AssinarNFCE(const QString& xml, const QString& certificado, const QString& idCSC, const QString& CSC,
                  const QString& versaoQRCode, const QString& urlQRCode, const QString& urlChave, const QString& nfce,
                  QString& msgResultado, QString& xmlAssinado) const;
  // The text of a note file: 0 when read, 7331 missing, 7332 unreadable or too large, 7333 not XML.
  int LeArquivoXML(const QString& caminho, QString& msgResultado, QString& xml) const;

  // Sending and consulting over the NF-e component's services; the web-service identifier picks the
  // service table's section (the state's acronym, "svrs", "SVC-AN" or "SVC-RS"). The result is the
  // authority's cStat, or a transmission code of the table in TransmissaoNFe.cpp: 5006 the request
  // certainly never left, 5013 time-out while sending, 5014 no answer in time, 5015 HTTP error, empty,
  // cut or unreadable answer. The proxy is "host:port".
  // Synchronous: 100 authorised, 204 duplicate, 301-303 denied ...; a note the authority protocolled
  // (authorised or denied) comes back as its nfeProc in xmlAutorizado.
  int EnviaNFeSinc2G(const QString& siglaWS, const QString& xml, const QString& certificado, const QString& versao,
                     const QString& proxy, const QString& usuario, const QString& senha, QString& msgResultado,
                     QString& motivo, QString& protocolo, QString& dhRecbto, QString& xmlEnviado,
                     QString& xmlAutorizado) const;
  // Batch: below 104 received (103), with the receipt number.
  int EnviaLoteNFe2G(const QString& siglaWS, const QString& xml, const QString& certificado, const QString& versao,
                     const QString& proxy, const QString& usuario, const QString& senha, QString& msgResultado,
                     QString& recibo, QString& xmlEnviado) const;
  // One receipt query: 105 still processing; the note's own cStat once processed (100 with its nfeProc).
  int BuscaReciboNFe2G(const QString& siglaWS, int tpEmis, const QString& xml, const QString& recibo,
                       const QString& certificado, const QString& versao, const QString& proxy,
                       QString& msgResultado, QString& motivo, QString& protocolo, QString& xmlAutorizado) const;
  // The note's situation by its key (100, 101, 110 ...), with the authority's answer.
  int ConsultaNFe2G(const QString& siglaWS, int tpEmis, const QString& certificado, const QString& versao,
                    const QString& chave, const QString& proxy, QString& msgResultado, QString& motivo,
                    QString& xmlResposta) const;

  // Events and voiding, through the same services and codes. The authority code picks the section
  // ("SVRS", "svrs", "SVC-AN", "SVC-RS", "AN", a state); tpAmb 1 is production. The result is the
  // event's (or the voiding's) cStat, the batch's when no event answer came, or a transmission code.
  // xmlEnviado is the signed request, retornoWS the whole answer, xmlResposta the registered event
  // (procEventoNFe) or, for a refusal, the answer; the date-time is "YYYY-MM-DDTHH:MM:SS-hh:mm".
  int EnviarEventoCancelamento(const QString& siglaWS, int tpAmb, const QString& certificado, const QString& versao,
                               const QString& chave, const QString& protocoloAutorizacao, const QString& justificativa,
                               const QString& dhEvento, const QString& proxy, const QString& usuario,
                               const QString& senha, QString& xmlEnviado, QString& retornoWS, QString& msgResultado,
                               QString& protocolo, QString& xmlResposta) const;
  // After 573 or 420: the registered cancellation of the key in xmlEnviado, by consulting the note;
  // 135 with its protocol and procEventoNFe, else the consultation's code.
  int ConsultarCancelamento(const QString& siglaWS, const QString& xmlEnviado, const QString& certificado,
                            const QString& proxy, const QString& usuario, const QString& senha, QString& msgResultado,
                            QString& protocolo, QString& xmlResposta) const;
  // 102 voided, 256/563 already voided; the answer in xmlResposta.
  int InutilizarNumeracao(const QString& siglaWS, int tpAmb, const QString& certificado, const QString& versao,
                          int cUF, const QString& ano, const QString& cnpj, const QString& modelo, const QString& serie,
                          const QString& numeroInicial, const QString& numeroFinal, const QString& justificativa,
                          const QString& proxy, const QString& usuario, const QString& senha, QString& msgResultado,
                          QString& xmlResposta) const;
  // 135 registered, with the protocol and the registration date-time.
  int EnviarEventoCCe(const QString& siglaWS, int tpAmb, const QString& certificado, const QString& versao,
                      const QString& chave, const QString& correcao, int indicadorAcentos, int sequencia,
                      const QString& dhEvento, const QString& proxy, const QString& usuario, const QString& senha,
                      QString& msgResultado, QString& protocolo, QString& dhRegistro, QString& xmlResposta) const;

  // The recipient's manifest of a note addressed to the company (authority code "AN"): event index 0
  // confirmation, 1 awareness (ciência), 2 not recognised, 3 not performed (with its justification).
  // 135 registered, 573 duplicate.
  int ManifestarDestinatario(const QString& siglaWS, int tpAmb, const QString& certificado, const QString& versao,
                             const QString& chave, const QString& cnpj, const QString& dhEvento, int indiceEvento,
                             const QString& justificativa, const QString& proxy, const QString& usuario,
                             const QString& senha, QString& msgResultado, QString& xmlResposta) const;
  // The authorised note of that key from the national distribution (authority code "AN"): 138 with the
  // nfeProc in xmlNota, else the distribution's code.
  int BaixarNFePorChave(const QString& siglaWS, int tpAmb, const QString& certificado, const QString& versao,
                        const QString& cnpj, const QString& chave, const QString& proxy, const QString& usuario,
                        const QString& senha, QString& msgResultado, QString& xmlNota) const;

  // The NFC-e's QR-code address (8400): the note's own infNFeSupl address when it has one, else the
  // state's address of the service table with the note's fields and the CSC.
  int GeraURLQRCode(const QString& idCSC, const QString& CSC, const QString& versao, const QString& xml,
                    QString& url, QString& msgResultado) const;

 private:
  int enviar(bool sincrono, const QString& siglaWS, const QString& xml, const QString& certificado,
             const QString& versao, const QString& proxy, const QString& usuario, const QString& senha,
             QString& msgResultado, QString& motivo, QString& protocolo, QString& dhRecbto, QString& xmlEnviado,
             QString& xmlAutorizado) const;
};

namespace CoUtil {
std::unique_ptr<NFe_Util_2G_Interface> Create();
}
