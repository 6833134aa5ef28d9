// The item's tax groups, written by the NF-e writer's own group routines from a model holding only
// that item; GeraImposto joins the fragments built before in the layout's order.
#include "dfe/enums/ConversaoImpostos.h"
#include "platform/nfeutil/GruposNFe.h"
#include "platform/nfeutil/NFeUtil.h"

using namespace grupos_nfe;

namespace {

// Appends a new item to the model and returns its tax block, so a builder calls it just once, on
// the model modeloDoItem has emptied. A second call would add a second item. The model number set
// here lasts until the next modeloDoItem call puts the default back.
TImposto& imposto(TNFe& nfe) {
  nfe.Ide.modelo = 55;  // the caller decided the group goes: the NF-e rules keep it
  return nfe.Det.New()->Imposto;
}

// Most of an item's tax values are zero: they need no rounding.
Currency c(double v) { return v == 0 ? Currency() : Currency::fromDouble(v); }

// GeraPIS and GeraCOFINS fill this by position from a brace list. All the fields are doubles, so
// reordering them here without changing both lists would still compile and put the rate where the
// base belongs.
struct ValoresContribuicao {
  double vBC, aliquota, valor, qBCProd, vAliqProd;
};

// PIS and COFINS take the same values under their own names.
template <class T>
void contribuicao(T& x, Currency T::*aliquota, Currency T::*valor, const ValoresContribuicao& v) {
  x.vBC = c(v.vBC);
  // The member pointers choose the field whose name differs between the two types: called from
  // GeraPIS, x.*aliquota is x.pPIS and x.*valor is x.vPIS. The other three fields have the same
  // name in both types and are reached directly.
  x.*aliquota = c(v.aliquota);
  x.*valor = c(v.valor);
  x.qBCProd = c(v.qBCProd);
  x.vAliqProd = c(v.vAliqProd);
}

}  // namespace

// Only the total-tax element is written here. The other fragments are copied as they come, so each
// must already hold its own tags, and an empty optional one adds nothing to the result.
QString NFe_Util_2G_Interface::GeraImposto(double vTotTrib, const QString& ICMS, const QString& IPI,
                                           const QString& II, const QString& PIS, const QString& PISST,
                                           const QString& COFINS, const QString& COFINSST, const QString& ISSQN,
                                           const QString& ICMSUFDest) const {
  // Goods carry ICMS, a service ISSQN: never both, never neither.
  if (ICMS.trimmed().isEmpty() == ISSQN.trimmed().isEmpty()) recusar(QStringLiteral("ICMS/ISSQN"), ICMS + ISSQN);
  TNFe& nfe = modeloDoItem();
  imposto(nfe).vTotTrib = c(vTotTrib);
  const QString totTrib = gerar(nfe, TGrupoNFe::TotTrib);
  // The order of this list is the order of the output, and it differs from the parameters: ISSQN
  // comes before PIS. The entries are pointers, so no fragment is copied before the final append,
  // and totTrib must stay alive until then.
  const QString* partes[] = {&totTrib, &ICMS, &IPI, &II, &ISSQN, &PIS, &PISST, &COFINS, &COFINSST, &ICMSUFDest};
  // The two wrapping tags take 9 + 10 = 19 characters, so 20 plus the fragments' sizes lets the
  // text grow without a second allocation.
  qsizetype tamanho = 20;
  for (const QString* p : partes) tamanho += p->size();
  QString xml;
  xml.reserve(tamanho);
  xml.append(QLatin1String("<imposto>"));
  for (const QString* p : partes) xml.append(*p);
  return xml.append(QLatin1String("</imposto>"));
}

// CST carries either of two code families, told apart by length once trimmed. "102" has three
// characters and is read as a CSOSN under crtSimplesNacional; "00" is read as a CST under
// crtRegimeNormal. Any other length, empty included, also goes to the CST table, and codigo throws
// if the table does not know it.
QString NFe_Util_2G_Interface::GeraICMS(const QString& orig, const QString& CST, int modBC, double pRedBC,
                                        double vBC, double pICMS, double vICMS, int modBCST, double pMVAST,
                                        double pRedBCST, double vBCST, double pICMSST, double vICMSST,
                                        double vBCSTRet, double vICMSSTRet, double vBCSTDest, double vICMSSTDest,
                                        int motDesICMS, double pBCOp, const QString& UFST, double pCredSN,
                                        double vCredICMSSN, double vICMSDeson, double vICMSOp, double pDif,
                                        double vICMSDif, double vBCFCP, double pFCP, double vFCP, double vBCFCPST,
                                        double pFCPST, double vFCPST, double vBCFCPSTRet, double pFCPSTRet,
                                        double vFCPSTRet, double pST) const {
  TNFe& nfe = modeloDoItem();
  TICMS& x = imposto(nfe).ICMS;
  x.orig = codigo(TextoParaOrigemMercadoria, orig, "orig");
  const QString cst = CST.trimmed();
  if (cst.size() == 3) {
    // The regime has to agree with the kind of code stored, as no real issuer is in this model. It
    // outlives the item in the thread's model, which is why modeloDoItem restores it for the next
    // group.
    nfe.Emit.CRT = TpcnCRT::crtSimplesNacional;
    x.CSOSN = codigo(TextoParaCSOSNIcms, cst, "CSOSN");
  } else {
    nfe.Emit.CRT = TpcnCRT::crtRegimeNormal;
    x.CST = codigo(TextoParaCSTIcms, cst, "CST");
  }
  // Both base modes are converted whatever the CST is, so a caller must pass numbers the two
  // tables accept even for a code that has no use for them. The integer becomes text first: 3 is
  // looked up as "3".
  x.modBC = codigo(TextoParaDeterminacaoBaseIcms, modBC, "modBC");
  x.modBCST = codigo(TextoParaDeterminacaoBaseIcmsST, modBCST, "modBCST");
  // With no reason and no relieved value the new item keeps its default, and the table is not
  // consulted. If vICMSDeson is 10 and motDesICMS is 0, the code "0" is looked up and the table
  // decides whether it stands.
  if (motDesICMS > 0 || vICMSDeson > 0)
    x.motDesICMS = codigo(TextoParaMotivoDesoneracaoICMS, motDesICMS, "motDesICMS");
  x.UFST = UFST.trimmed();
  // Each pair ties a field of the model to the parameter of the same name, and one loop converts
  // them all. A new value needs a new pair here, or it never reaches the model; a mismatched pair
  // still compiles, as every entry has the same types.
  const std::pair<Currency*, double> valores[] = {
      {&x.pRedBC, pRedBC},       {&x.vBC, vBC},           {&x.pICMS, pICMS},           {&x.vICMS, vICMS},
      {&x.pMVAST, pMVAST},       {&x.pRedBCST, pRedBCST}, {&x.vBCST, vBCST},           {&x.pICMSST, pICMSST},
      {&x.vICMSST, vICMSST},     {&x.vBCSTRet, vBCSTRet}, {&x.vICMSSTRet, vICMSSTRet}, {&x.vBCSTDest, vBCSTDest},
      {&x.vICMSSTDest, vICMSSTDest}, {&x.pBCOp, pBCOp},   {&x.pCredSN, pCredSN},       {&x.vCredICMSSN, vCredICMSSN},
      {&x.vICMSDeson, vICMSDeson}, {&x.vICMSOp, vICMSOp}, {&x.pDif, pDif},             {&x.vICMSDif, vICMSDif},
      {&x.vBCFCP, vBCFCP},       {&x.pFCP, pFCP},         {&x.vFCP, vFCP},             {&x.vBCFCPST, vBCFCPST},
      {&x.pFCPST, pFCPST},       {&x.vFCPST, vFCPST},     {&x.vBCFCPSTRet, vBCFCPSTRet}, {&x.pFCPSTRet, pFCPSTRet},
      {&x.vFCPSTRet, vFCPSTRet}, {&x.pST, pST}};
  for (const auto& [campo, valor] : valores) *campo = c(valor);
  return gerar(nfe, TGrupoNFe::ICMS);
}

QString NFe_Util_2G_Interface::GeraIPI(const QString& CNPJProd, const QString& cSelo, double qSelo,
                                       const QString& cEnq, const QString& CST, double vBC, double pIPI, double vIPI,
                                       double qUnid, double vUnid) const {
  TNFe& nfe = modeloDoItem();
  TIPI& x = imposto(nfe).IPI;
  x.CNPJProd = CNPJProd.trimmed();
  x.cSelo = cSelo.trimmed();
  // The seal count arrives as a double and is stored as the nearest whole number: 2.6 becomes 3.
  x.qSelo = qRound(qSelo);
  x.cEnq = cEnq.trimmed();
  x.CST = codigo(TextoParaCstIpi, CST, "CST do IPI");
  x.vBC = c(vBC);
  x.pIPI = c(pIPI);
  x.vIPI = c(vIPI);
  x.qUnid = c(qUnid);
  x.vUnid = c(vUnid);
  return gerar(nfe, TGrupoNFe::IPI);
}

QString NFe_Util_2G_Interface::GeraII(double vBC, double vDespAdu, double vII, double vIOF) const {
  TNFe& nfe = modeloDoItem();
  // Filled by position, so this list must follow the declaration order of the II fields.
  imposto(nfe).II = {c(vBC), c(vDespAdu), c(vII), c(vIOF)};
  return gerar(nfe, TGrupoNFe::II);
}

// The percentage values (vBC, pPIS) and the quantity values (qBCProd, vAliqProd) are both handed
// over; this method makes no choice between them.
QString NFe_Util_2G_Interface::GeraPIS(const QString& CST, double vBC, double pPIS, double vPIS, double qBCProd,
                                       double vAliqProd) const {
  TNFe& nfe = modeloDoItem();
  TPIS& x = imposto(nfe).PIS;
  x.CST = codigo(TextoParaCstPis, CST, "CST do PIS");
  contribuicao(x, &TPIS::pPIS, &TPIS::vPIS, {vBC, pPIS, vPIS, qBCProd, vAliqProd});
  return gerar(nfe, TGrupoNFe::PIS);
}

QString NFe_Util_2G_Interface::GeraCOFINS(const QString& CST, double vBC, double pCOFINS, double vCOFINS,
                                          double qBCProd, double vAliqProd) const {
  TNFe& nfe = modeloDoItem();
  TCOFINS& x = imposto(nfe).COFINS;
  // The label goes into the refusal message, where a plain "CST" could not be told from the code
  // of another tax.
  x.CST = codigo(TextoParaCstCofins, CST, "CST do COFINS");
  contribuicao(x, &TCOFINS::pCOFINS, &TCOFINS::vCOFINS, {vBC, pCOFINS, vCOFINS, qBCProd, vAliqProd});
  return gerar(nfe, TGrupoNFe::COFINS);
}

QString NFe_Util_2G_Interface::GeraICMSUFDest(double vBCUFDest, double vBCFCPUFDest, double pFCPUFDest,
                                              double pICMSUFDest, double pICMSInter, double pICMSInterPart,
                                              double vFCPUFDest, double vICMSUFDest, double vICMSUFRemet) const {
  TNFe& nfe = modeloDoItem();
  // Nine values by position, in the same order as the parameters. They all have one type, so the
  // compiler would not notice two of them swapped.
  imposto(nfe).ICMSUFDest = {c(vBCUFDest),      c(vBCFCPUFDest), c(pFCPUFDest),  c(pICMSUFDest), c(pICMSInter),
                             c(pICMSInterPart), c(vFCPUFDest),   c(vICMSUFDest), c(vICMSUFRemet)};
  return gerar(nfe, TGrupoNFe::ICMSUFDest);
}
