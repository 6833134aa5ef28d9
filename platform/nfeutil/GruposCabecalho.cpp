// The header groups, written by the NF-e writer's own group routines from a model holding only that
// group: one field table for both back-ends.
#include "dfe/enums/ConversaoImpostos.h"
#include "dfe/validators/UFs.h"
#include "platform/nfeutil/GruposNFe.h"
#include "platform/nfeutil/NFeUtil.h"

using namespace grupos_nfe;

namespace {

// Builds the XML fragments of a note's header: identification, referenced documents, issuer,
// recipient, delivery place and those allowed to read the XML. Each public method fills its part
// of a new local TNFe and has gerar write just that group, so calls share no state. The only order
// is between fragments: the references come first, through referencia, and their text is then
// given to GeraIde or GeraIdeIntermed, which share preencherIde. Coded values pass through codigo,
// which gets the conversion function, the value and the field's name.
void preencherIde(TIde& ide, int cUF, int cNF, const QString& natOp, int mod, int serie, int nNF,
                  const QString& dhEmi, const QString& dhSaiEnt, int tpNF, int idDest, const QString& cMunFG,
                  int tpImp, int tpEmis, int cDV, int tpAmb, int finNFe, int indFinal, int indPres, int procEmi,
                  const QString& verProc, const QString& dhCont, const QString& xJust) {
  ide.cUF = cUF;
  ide.cNF = cNF;
  ide.natOp = natOp;
  ide.modelo = mod;
  ide.serie = serie;
  ide.nNF = nNF;
  // Dates arrive as text and go through dataHora along with the field's name, the same way for
  // issue, exit and contingency.
  ide.dEmi = dataHora(dhEmi, "dhEmi");
  ide.dSaiEnt = dataHora(dhSaiEnt, "dhSaiEnt");
  ide.tpNF = codigo(TextoParaTipoNFe, tpNF, "tpNF");
  ide.idDest = codigo(TextoParaDestinoOperacao, idDest, "idDest");
  ide.cMunFG = numero(cMunFG);
  ide.tpImp = codigo(TextoParaTipoImpressao, tpImp, "tpImp");
  ide.tpEmis = codigo(TextoParaTipoEmissao, tpEmis, "tpEmis");
  ide.cDV = cDV;
  ide.tpAmb = codigo(TextoParaTipoAmbiente, tpAmb, "tpAmb");
  ide.finNFe = codigo(TextoParaFinalidadeNFe, finNFe, "finNFe");
  ide.indFinal = codigo(TextoParaConsumidorFinal, indFinal, "indFinal");
  ide.indPres = codigo(TextoParaPresencaComprador, indPres, "indPres");
  ide.procEmi = codigo(TextoParaProcessoEmissao, procEmi, "procEmi");
  ide.verProc = verProc;
  ide.dhCont = dataHora(dhCont, "dhCont");
  ide.xJust = xJust;
}

// Puts the item as the only reference of an otherwise empty note, so the text returned is a single
// NFref group whichever kind of document was filled in.
QString referencia(const TNFrefCollectionItem& r) {
  TNFe nfe;
  *nfe.Ide.NFref.New() = r;
  return gerar(nfe, TGrupoNFe::NFref);
}

}  // namespace

QString NFe_Util_2G_Interface::GeraIde(int cUF, int cNF, const QString& natOp, int mod, int serie, int nNF,
                                       const QString& dhEmi, const QString& dhSaiEnt, int tpNF, int idDest,
                                       const QString& cMunFG, const QString& nfRef, int tpImp, int tpEmis, int cDV,
                                       int tpAmb, int finNFe, int indFinal, int indPres, int procEmi,
                                       const QString& verProc, const QString& dhCont, const QString& xJust) const {
  TNFe nfe;
  // Many neighbouring arguments are plain ints, such as mod, serie and nNF, so two swapped ones
  // still compile. Keep this list in step with preencherIde and with the same call in
  // GeraIdeIntermed.
  preencherIde(nfe.Ide, cUF, cNF, natOp, mod, serie, nNF, dhEmi, dhSaiEnt, tpNF, idDest, cMunFG, tpImp, tpEmis,
               cDV, tpAmb, finNFe, indFinal, indPres, procEmi, verProc, dhCont, xJust);
  // nfRef is finished XML from the GeraRef methods, not a key; it is added after the group is
  // written because the model's own reference list is left empty.
  return comFilhos(gerar(nfe, TGrupoNFe::Ide), QStringLiteral("ide"), nfRef);
}

// Differs from GeraIde only in indIntermed. GeraIde never sets that field, so there it keeps the
// model's default.
QString NFe_Util_2G_Interface::GeraIdeIntermed(int cUF, int cNF, const QString& natOp, int mod, int serie, int nNF,
                                               const QString& dhEmi, const QString& dhSaiEnt, int tpNF, int idDest,
                                               const QString& cMunFG, const QString& nfRef, int tpImp, int tpEmis,
                                               int cDV, int tpAmb, int finNFe, int indFinal, int indPres,
                                               int procEmi, const QString& verProc, const QString& dhCont,
                                               const QString& xJust, int indIntermed) const {
  TNFe nfe;
  preencherIde(nfe.Ide, cUF, cNF, natOp, mod, serie, nNF, dhEmi, dhSaiEnt, tpNF, idDest, cMunFG, tpImp, tpEmis,
               cDV, tpAmb, finNFe, indFinal, indPres, procEmi, verProc, dhCont, xJust);
  // Must be set before gerar, which writes the group from the model as it stands.
  nfe.Ide.indIntermed = codigo(TextoParaIndIntermed, indIntermed, "indIntermed");
  return comFilhos(gerar(nfe, TGrupoNFe::Ide), QStringLiteral("ide"), nfRef);
}

// Only refNFe is filled; the item's other kinds of reference keep their defaults.
QString NFe_Util_2G_Interface::GeraRefNFe(const QString& refNFe) const {
  TNFrefCollectionItem r;
  r.refNFe = refNFe.trimmed();
  return referencia(r);
}

QString NFe_Util_2G_Interface::GeraRefNF(int cUF, const QString& AAMM, const QString& CNPJ, int mod, int serie,
                                         int nNF) const {
  TNFrefCollectionItem r;
  // Filled by position, so the values must follow the member order of RefNF. AAMM is year then
  // month, 2405 for May 2024.
  r.RefNF = {cUF, AAMM, CNPJ, mod, serie, nNF};
  return referencia(r);
}

QString NFe_Util_2G_Interface::GeraRefECF(const QString& mod, int nECF, int nCOO) const {
  TNFrefCollectionItem r;
  r.RefECF.modelo = codigo(TextoParaECFModRef, mod, "mod");
  // The model holds these two as text. They are not padded here: 7 becomes "7".
  r.RefECF.nECF = QString::number(nECF);
  r.RefECF.nCOO = QString::number(nCOO);
  return referencia(r);
}

QString NFe_Util_2G_Interface::GeraEmit(const QString& CNPJ, const QString& CPF, const QString& xNome,
                                        const QString& xFant, const QString& xLgr, const QString& nro,
                                        const QString& xCpl, const QString& xBairro, const QString& cMun,
                                        const QString& xMun, const QString& UF, const QString& CEP,
                                        const QString& cPais, const QString& xPais, const QString& fone,
                                        const QString& IE, const QString& IEST, const QString& IM,
                                        const QString& CNAE, const QString& CRT) const {
  TNFe nfe;
  TEmit& e = nfe.Emit;
  // One field serves both documents. The CNPJ wins when both are given, and the CPF is used only
  // when the CNPJ is blank.
  e.CNPJCPF = CNPJ.trimmed().isEmpty() ? CPF.trimmed() : CNPJ.trimmed();
  e.xNome = xNome;
  e.xFant = xFant;
  // Filled by position, so the order must follow the address type. Municipality, postal code and
  // country are held as numbers: a CEP of 01310100 is kept as 1310100.
  e.EnderEmit = {xLgr, nro, xCpl, xBairro, numero(cMun), xMun, UF, numero(CEP), numero(cPais), xPais, fone};
  e.IE = IE;
  e.IEST = IEST;
  e.IM = IM;
  e.CNAE = CNAE;
  e.CRT = codigo(TextoParaCRT, CRT, "CRT");
  // Set outside Emit although only Emit is written. It has to come before gerar, which is handed
  // the whole note and not just the issuer.
  nfe.Ide.cUF = SiglaUFParaCodigo(UF);
  return gerar(nfe, TGrupoNFe::Emit);
}

// Builds the recipient, or an empty text when there is nobody to identify, which lets the caller
// leave the group out.
QString NFe_Util_2G_Interface::GeraDest(const QString& CNPJ, const QString& CPF, const QString& idEstrangeiro,
                                        const QString& xNome, const QString& xLgr, const QString& nro,
                                        const QString& xCpl, const QString& xBairro, const QString& cMun,
                                        const QString& xMun, const QString& UF, const QString& CEP,
                                        const QString& cPais, const QString& xPais, const QString& fone,
                                        const QString& indIEDest, const QString& IE, const QString& ISUF,
                                        const QString& IM, const QString& email) const {
  const QString doc = CNPJ.trimmed().isEmpty() ? CPF.trimmed() : CNPJ.trimmed();
  // A name alone does not count: with no document, foreign id or street, the result is empty even
  // if xNome or email is filled.
  if (doc.isEmpty() && idEstrangeiro.trimmed().isEmpty() && xLgr.trimmed().isEmpty()) return {};
  TNFe nfe;
  // Only an NFC-e's recipient goes without address (the counter consumer's has no state): the writer asks a
  // whole one of the NF-e alone, and the note checks that an NF-e's recipient has one.
  nfe.Ide.modelo = xLgr.trimmed().isEmpty() || UF.trimmed().isEmpty() ? 65 : 55;
  TDest& d = nfe.Dest;
  d.CNPJCPF = doc;
  d.idEstrangeiro = idEstrangeiro;
  d.xNome = xNome;
  // A blank country becomes 1058 here, whereas GeraEmit and GeraEntrega pass theirs to numero as
  // it is.
  const int pais = cPais.trimmed().isEmpty() ? 1058 : numero(cPais);
  d.EnderDest = {xLgr, nro, xCpl, xBairro, numero(cMun), xMun, UF, numero(CEP), pais, xPais, fone};
  // A blank indicator means a recipient who is not an ICMS taxpayer; the test keeps blank text
  // from reaching codigo.
  d.indIEDest = indIEDest.trimmed().isEmpty() ? TpcnindIEDest::inNaoContribuinte
                                              : codigo(TextoParaIndIEDest, indIEDest, "indIEDest");
  d.IE = IE;
  d.ISUF = ISUF;
  d.IM = IM;
  d.Email = email;
  return gerar(nfe, TGrupoNFe::Dest);
}

// Unlike GeraDest there is no way out for empty input: the group is written on every call, so call
// it only when there is a separate delivery place.
QString NFe_Util_2G_Interface::GeraEntrega(const QString& CNPJ, const QString& CPF, const QString& xNome,
                                           const QString& xLgr, const QString& nro, const QString& xCpl,
                                           const QString& xBairro, const QString& cMun, const QString& xMun,
                                           const QString& UF, const QString& CEP, const QString& cPais,
                                           const QString& xPais, const QString& fone, const QString& email,
                                           const QString& IE) const {
  TNFe nfe;
  TLocal& l = nfe.Entrega;
  l.CNPJCPF = CNPJ.trimmed().isEmpty() ? CPF.trimmed() : CNPJ.trimmed();
  l.xNome = xNome;
  l.xLgr = xLgr;
  l.nro = nro;
  l.xCpl = xCpl;
  l.xBairro = xBairro;
  l.cMun = numero(cMun);
  l.xMun = xMun;
  l.UF = UF;
  l.CEP = numero(CEP);
  l.cPais = numero(cPais);
  l.xPais = xPais;
  l.fone = fone;
  l.Email = email;
  l.IE = IE;
  return gerar(nfe, TGrupoNFe::Entrega);
}

QString NFe_Util_2G_Interface::GeraAutXML(const QString& CNPJ, const QString& CPF) const {
  // With neither document the result is empty, so the caller can join the results of several calls
  // without gaining an empty group.
  if (CNPJ.trimmed().isEmpty() && CPF.trimmed().isEmpty()) return QString();
  TNFe nfe;
  // One authorised reader per call; as in the other groups, the CNPJ takes precedence over the
  // CPF.
  nfe.autXML.New()->CNPJCPF = CNPJ.trimmed().isEmpty() ? CPF.trimmed() : CNPJ.trimmed();
  return gerar(nfe, TGrupoNFe::AutXML);
}
