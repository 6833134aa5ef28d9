// The item's product groups (prod with its DI, traceability and specific groups) and the item itself,
// written by the NF-e writer's own group routines from a model holding only that item.
#include "dfe/enums/ConversaoPagamento.h"
#include "nfe/model/ConversaoNFe.h"
#include "platform/nfeutil/GruposNFe.h"
#include "platform/nfeutil/NFeUtil.h"

using namespace grupos_nfe;

namespace {

// Appends a new item and returns its product, so it is called once per fragment. It leaves the
// model number alone: GeraProd sets 55 itself, while the other product groups run with the default
// that modeloDoItem restored.
TProd& produto(TNFe& nfe) { return nfe.Det.New()->Prod; }

}  // namespace

// Works in two stages: the product's own fields go through the model and the writer, then the
// fragments built earlier are spliced into the text that comes back. DI, detExport, rastro and
// DetEspecifico never enter the model, so the writer does not see them.
QString NFe_Util_2G_Interface::GeraProd(const QString& cProd, const QString& cEAN, const QString& xProd,
                                        const QString& NCM, const QString& NVE, const QString& CEST,
                                        const QString& indEscala, const QString& CNPJFab, const QString& cBenef,
                                        const QString& EXTIPI, int CFOP, const QString& uCom, const QString& qCom,
                                        const QString& vUnCom, double vProd, const QString& cEANTrib,
                                        const QString& uTrib, const QString& qTrib, const QString& vUnTrib,
                                        double vFrete, double vSeg, double vDesc, double vOutro, int indTot,
                                        const QString& DI, const QString& detExport, const QString& DetEspecifico,
                                        const QString& xPed, const QString& nItemPed, const QString& nFCI,
                                        const QString& rastro) const {
  TNFe& nfe = modeloDoItem();
  nfe.Ide.modelo = 55;
  TProd& p = produto(nfe);
  p.cProd = cProd;
  p.cEAN = cEAN.trimmed();
  p.xProd = xProd;
  p.NCM = NCM.trimmed();
  // The model keeps a list here. A text that is not blank becomes one entry holding all of it, and
  // a blank one leaves the list empty.
  if (!NVE.trimmed().isEmpty()) p.NVE.New()->NVE = NVE.trimmed();
  p.CEST = CEST;
  // Optional, so a blank text is left out before codigo, which would otherwise put it to the table
  // as a code.
  if (!indEscala.trimmed().isEmpty()) p.indEscala = codigo(TextoParaIndEscala, indEscala, "indEscala");
  p.CNPJFab = CNPJFab.trimmed();
  p.cBenef = cBenef.trimmed();
  p.EXTIPI = EXTIPI.trimmed();
  // Accepts only four digits starting with 1 to 7: 5102 passes, while 510 and 8000 are refused.
  if (CFOP < 1000 || CFOP > 7999) recusar(QStringLiteral("CFOP"), QString::number(CFOP));
  p.CFOP = QString::number(CFOP);
  p.uCom = uCom;
  // Quantities and unit prices arrive as text and go through decimal: "1,5" and "1.5" both give
  // 1.5, an empty text gives 0, and a text that is no number throws with the field's name.
  p.qCom = Currency::fromDouble(decimal(qCom, "qCom"));
  p.vUnCom = decimal(vUnCom, "vUnCom");
  p.vProd = Currency::fromDouble(vProd);
  p.cEANTrib = cEANTrib.trimmed();
  p.uTrib = uTrib;
  p.qTrib = Currency::fromDouble(decimal(qTrib, "qTrib"));
  p.vUnTrib = decimal(vUnTrib, "vUnTrib");
  p.vFrete = Currency::fromDouble(vFrete);
  p.vSeg = Currency::fromDouble(vSeg);
  p.vDesc = Currency::fromDouble(vDesc);
  p.vOutro = Currency::fromDouble(vOutro);
  p.IndTot = codigo(TextoParaIndicadorTotal, indTot, "indTot");
  p.xPed = xPed;
  p.nItemPed = nItemPed;
  p.nFCI = nFCI.trimmed();
  // The first two fragments belong in the middle of the product, right after </indTot> and before
  // whatever the writer puts next, such as the order data. depoisDe throws if the writer produced
  // no indTot.
  QString xml = depoisDe(gerar(nfe, TGrupoNFe::Prod), QStringLiteral("indTot"), DI + detExport);
  // Traceability and the specific group close the product.
  return comFilhos(xml, QStringLiteral("prod"), rastro + DetEspecifico);
}

// Wraps the finished fragments of one item. The exact opening tags of prod and imposto are
// required, which catches swapped arguments and empty fragments; a refusal quotes only the first
// 40 characters.
QString NFe_Util_2G_Interface::GeraDet(int nItem, const QString& prod, const QString& imposto,
                                       const QString& infAdProd, double pDevol, double vIPIDevol) const {
  // The upper limit is the same 990 that montar applies to the number of items in a note.
  if (nItem < 1 || nItem > 990) recusar(QStringLiteral("nItem"), QString::number(nItem));
  if (!prod.startsWith(QLatin1String("<prod>"))) recusar(QStringLiteral("prod"), prod.left(40));
  if (!imposto.startsWith(QLatin1String("<imposto>"))) recusar(QStringLiteral("imposto"), imposto.left(40));
  QString devolucao;
  // The percentage alone decides whether the returned-goods group exists: at 0 or less nothing is
  // written, whatever vIPIDevol holds.
  if (pDevol > 0) {
    TNFe& nfe = modeloDoItem();
    TDetCollectionItem* d = nfe.Det.New();
    d->pDevol = Currency::fromDouble(pDevol);
    d->vIPIDevol = Currency::fromDouble(vIPIDevol);
    devolucao = gerar(nfe, TGrupoNFe::ImpostoDevol);
  }
  QString det;
  // The fixed text takes 12 + 2 + 6 = 20 characters and the item number at most 3, so 24 is enough
  // to avoid a second allocation.
  det.reserve(prod.size() + imposto.size() + devolucao.size() + infAdProd.size() + 24);
  det.append(QLatin1String("<det nItem=\"")).append(QString::number(nItem)).append(QLatin1String("\">"));
  // infAdProd is appended as a fragment with its own tags, the form GeraInfAdProd returns, and not
  // as plain text.
  det.append(prod).append(imposto).append(devolucao).append(infAdProd).append(QLatin1String("</det>"));
  return det;
}

QString NFe_Util_2G_Interface::GeraInfAdProd(const QString& infAdProd) const {
  if (infAdProd.isEmpty()) return QString();  // the group is optional: nothing to write
  TNFe& nfe = modeloDoItem();
  nfe.Det.New()->infAdProd = infAdProd;
  return gerar(nfe, TGrupoNFe::InfAdProd);
}

QString NFe_Util_2G_Interface::GeraVeicProd(int tpOp, const QString& chassi, const QString& cCor,
                                            const QString& xCor, const QString& pot, const QString& cilin,
                                            const QString& pesoL, const QString& pesoB, const QString& nSerie,
                                            const QString& tpComb, const QString& nMotor, const QString& CMT,
                                            const QString& dist, const QString& anoMod, const QString& anoFab,
                                            const QString& tpPint, const QString& tpVeic, const QString& espVeic,
                                            const QString& VIN, const QString& condVeic, const QString& cMod,
                                            const QString& cCorDENATRAN, const QString& lota,
                                            const QString& tpRest) const {
  // The chassis number is the one text tested for presence here; the descriptive texts below go
  // into the model just as given.
  if (chassi.trimmed().isEmpty()) recusar(QStringLiteral("chassi"), chassi);
  TNFe& nfe = modeloDoItem();
  TveicProd& v = produto(nfe).veicProd;
  v.tpOP = codigo(TextoParaTipoOperacao, tpOp, "tpOp");
  v.chassi = chassi.trimmed();
  v.cCor = cCor;
  v.xCor = xCor;
  v.pot = pot;
  v.Cilin = cilin;
  v.pesoL = pesoL;
  v.pesoB = pesoB;
  v.nSerie = nSerie;
  v.tpComb = tpComb;
  v.nMotor = nMotor;
  v.CMT = CMT;
  v.dist = dist;
  // numero turns a text that is no whole number into 0 without an exception: "2024" gives 2024,
  // while "" and "abc" give 0. The coded fields tpOp and condVeic go through codigo instead, which
  // throws on an unknown code.
  v.anoMod = numero(anoMod);
  v.anoFab = numero(anoFab);
  v.tpPint = tpPint;
  v.tpVeic = numero(tpVeic);
  v.espVeic = numero(espVeic);
  v.VIN = VIN;
  v.condVeic = codigo(TextoParaCondicaoVeiculo, condVeic, "condVeic");
  v.cMod = cMod;
  v.cCorDENATRAN = cCorDENATRAN;
  v.lota = numero(lota);
  v.tpRest = numero(tpRest);
  return gerar(nfe, TGrupoNFe::VeicProd);
}

QString NFe_Util_2G_Interface::GeraComb(const QString& cProdANP, const QString& descANP, double pGLP, double pGNn,
                                        double pGNi, double vPart, const QString& CODIF, double qTemp,
                                        const QString& UFCons, double qBCProd, double vAliqProd, double vCIDE,
                                        const QString& encerrante) const {
  TNFe& nfe = modeloDoItem();
  TComb& c = produto(nfe).comb;
  c.cProdANP = numero(cProdANP);
  // One test covers several cases, as numero gives 0 for an empty or unreadable text: "abc", "0"
  // and "-1" are all refused. The message quotes the text as received, not the converted number.
  if (c.cProdANP <= 0) recusar(QStringLiteral("cProdANP"), cProdANP);
  c.descANP = descANP;
  c.pGLP = Currency::fromDouble(pGLP);
  c.pGNn = Currency::fromDouble(pGNn);
  c.pGNi = Currency::fromDouble(pGNi);
  c.vPart = Currency::fromDouble(vPart);
  c.CODIF = CODIF.trimmed();
  c.qTemp = Currency::fromDouble(qTemp);
  c.UFcons = UFCons.trimmed();
  // Positional: quantity, rate per unit, value.
  c.CIDE = {Currency::fromDouble(qBCProd), Currency::fromDouble(vAliqProd), Currency::fromDouble(vCIDE)};
  // The pump reading comes as a finished fragment and goes in just before </comb>. If the writer
  // returned nothing, comFilhos builds the element around it.
  return comFilhos(gerar(nfe, TGrupoNFe::Comb), QStringLiteral("comb"), encerrante);
}

QString NFe_Util_2G_Interface::GeraMed(const QString& cProdANVISA, const QString& xMotivoIsencao, double vPMC) const {
  TNFe& nfe = modeloDoItem();
  // The product holds medicines as a list, so an entry has to be created before its fields can be
  // set.
  TmedCollectionItem* m = produto(nfe).med.New();
  m->cProdANVISA = cProdANVISA.trimmed();
  m->xMotivoIsencao = xMotivoIsencao;
  m->vPMC = Currency::fromDouble(vPMC);
  return gerar(nfe, TGrupoNFe::Med);
}

QString NFe_Util_2G_Interface::GeraRastro(const QString& nLote, double qLote, const QDateTime& dFab,
                                          const QDateTime& dVal, const QString& cAgreg) const {
  // All three are required, and a default-constructed QDateTime counts as invalid, so a date left
  // unset is refused too. The message quotes the lot number whichever of the three failed.
  if (nLote.trimmed().isEmpty() || !dFab.isValid() || !dVal.isValid())
    recusar(QStringLiteral("rastro"), nLote);
  TNFe& nfe = modeloDoItem();
  TRastroCollectionItem* r = produto(nfe).rastro.New();
  r->nLote = nLote.trimmed();
  r->qLote = Currency::fromDouble(qLote);
  r->dFab = dFab;
  r->dVal = dVal;
  r->cAgreg = cAgreg.trimmed();
  return gerar(nfe, TGrupoNFe::Rastro);
}

QString NFe_Util_2G_Interface::GeraDI(const QString& nDI, const QString& dDI, const QString& xLocDesemb,
                                      const QString& UFDesemb, const QString& dDesemb, int tpViaTransp,
                                      double vAFRMM, int tpIntermedio, const QString& CNPJ,
                                      const QString& UFTerceiro, const QString& cExportador,
                                      const QString& adi) const {
  // Tested first because the additions take the place of a temporary one below; with none given,
  // the declaration would end up without additions.
  if (adi.trimmed().isEmpty()) recusar(QStringLiteral("adi"), adi);
  TNFe& nfe = modeloDoItem();
  TDICollectionItem* di = produto(nfe).DI.New();
  di->nDi = nDI.trimmed();
  // Takes "yyyy-mm-dd". A blank text gives a null date-time without an exception, while a
  // malformed one throws.
  di->dDi = data(dDI, "dDI");
  di->xLocDesemb = xLocDesemb;
  di->UFDesemb = UFDesemb.trimmed();
  di->dDesemb = data(dDesemb, "dDesemb");
  di->tpViaTransp = codigo(TextoParaTipoViaTransp, tpViaTransp, "tpViaTransp");
  di->vAFRMM = Currency::fromDouble(vAFRMM);
  di->tpIntermedio = codigo(TextoParaTipoIntermedio, tpIntermedio, "tpIntermedio");
  di->CNPJ = CNPJ.trimmed();
  di->UFTerceiro = UFTerceiro.trimmed();
  di->cExportador = cExportador;
  di->adi.New();  // stands in for the additions given
  QString xml = gerar(nfe, TGrupoNFe::DI);
  // Cuts out the temporary addition exactly as the writer wrote it, so the search on the next line
  // is sure to find it. The given text then replaces it: with "<adi>A</adi><adi>B</adi>", both
  // stand where the single one was. The length must come from the cut text, not from adi.
  const QString lugar = recorte(xml, QStringLiteral("adi"));
  return xml.replace(xml.indexOf(lugar), lugar.size(), adi);
}

// Does the reverse of GeraDI: an addition is written only as part of a declaration, so this fills
// an otherwise default declaration, has it written and keeps just the <adi> element. Several
// results joined together form the adi argument of GeraDI.
QString NFe_Util_2G_Interface::GeraAdi(int nAdicao, int nSeqAdic, const QString& cFabricante, double vDescDI) const {
  TNFe& nfe = modeloDoItem();
  TDICollectionItem* di = produto(nfe).DI.New();
  TAdiCollectionItem* a = di->adi.New();
  a->nAdicao = nAdicao;
  a->nSeqAdi = nSeqAdic;
  a->cFabricante = cFabricante;
  a->vDescDI = Currency::fromDouble(vDescDI);
  return recorte(gerar(nfe, TGrupoNFe::DI), QStringLiteral("adi"));
}
