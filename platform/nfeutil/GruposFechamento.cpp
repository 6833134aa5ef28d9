// The closing groups (billing, payment, additional data, export, technical contact), written by the
// NF-e writer's own group routines; the inner fragments built before go inside as they are.
#include "dfe/enums/ConversaoPagamento.h"
#include "platform/nfeutil/GruposNFe.h"
#include "platform/nfeutil/NFeUtil.h"

using namespace grupos_nfe;

// Builds the closing fragments of a note: billing, payment, transport, totals, additional data,
// export and technical contact. They are made from the inside out: GeraDup feeds GeraCobr,
// GeraDetPag feeds GeraPag, the carrier, vehicle and volume fragments feed GeraTransp, and
// GeraICMSTot feeds GeraTotal. All but GeraTotal fill a new local TNFe and let gerar write the
// whole group. Inner methods then cut their own element out with recorte, while outer ones add the
// given XML as text. Amounts go from double to Currency on entering the model.
QString NFe_Util_2G_Interface::GeraDup(const QString& nDup, const QDateTime& dVenc, double vDup) const {
  TNFe nfe;
  TDupCollectionItem* d = nfe.Cobr.Dup.New();
  d->nDup = nDup;
  d->dVenc = dVenc;
  d->vDup = Currency::fromDouble(vDup);
  // Dup has no TGrupoNFe of its own in use here, so the whole billing group is written and only
  // the instalment is kept.
  return recorte(gerar(nfe, TGrupoNFe::Cobr), QStringLiteral("dup"));
}

QString NFe_Util_2G_Interface::GeraCobr(const QString& nFat, double vOrig, double vDesc, double vLiq,
                                        const QString& dup) const {
  TNFe nfe;
  // Filled by position: number, original, discount, net. The net value is taken as given, not
  // worked out from the other two.
  nfe.Cobr.Fat = {nFat, Currency::fromDouble(vOrig), Currency::fromDouble(vDesc), Currency::fromDouble(vLiq)};
  return comFilhos(gerar(nfe, TGrupoNFe::Cobr), QStringLiteral("cobr"), dup);
}

QString NFe_Util_2G_Interface::GeraDetPag(const QString& indPag, const QString& tPag, const QString& xPag, double vPag,
                                          const QString& tpIntegra, const QString& CNPJ, const QString& tBand,
                                          const QString& cAut) const {
  TNFe nfe;
  TpagCollectionItem* p = nfe.pag.New();
  // Blank optional codes skip the conversion and keep the model's default, as with tpIntegra and
  // tBand below. tPag has no such test, so it is converted even when blank.
  if (!indPag.trimmed().isEmpty()) p->indPag = codigo(TextoParaIndicadorPagamento, indPag, "indPag");
  p->tPag = codigo(TextoParaFormaPagamento, tPag, "tPag");
  p->xPag = xPag;
  p->vPag = Currency::fromDouble(vPag);
  if (!tpIntegra.trimmed().isEmpty()) p->tpIntegra = codigo(TextoParaTpIntegra, tpIntegra, "tpIntegra");
  p->CNPJ = CNPJ.trimmed();
  if (!tBand.trimmed().isEmpty()) p->tBand = codigo(TextoParaBandeiraCartao, tBand, "tBand");
  p->cAut = cAut;
  return recorte(gerar(nfe, TGrupoNFe::Pag), QStringLiteral("detPag"));
}

// Several payments can be given at once as joined detPag texts, since they go in as text in place
// of a single one.
QString NFe_Util_2G_Interface::GeraPag(const QString& detPag, double vTroco) const {
  if (detPag.trimmed().isEmpty()) recusar(QStringLiteral("detPag"), detPag);
  TNFe nfe;
  nfe.pag.New();  // stands in for the detPag groups given
  nfe.pag.vTroco = Currency::fromDouble(vTroco);
  QString pag = gerar(nfe, TGrupoNFe::Pag);
  // The placeholder's exact text is cut out and then located, so the replacement covers just that
  // element. What the writer put around it, such as the change, keeps its place.
  const QString lugar = recorte(pag, QStringLiteral("detPag"));
  return pag.replace(pag.indexOf(lugar), lugar.size(), detPag);
}

QString NFe_Util_2G_Interface::GeraInfAdic(const QString& infAdFisco, const QString& infCpl, const QString& obsCont,
                                           const QString& obsFisco, const QString& procRef) const {
  TNFe nfe;
  nfe.InfAdic.infAdFisco = infAdFisco;
  nfe.InfAdic.infCpl = infCpl;
  // The three texts are joined in the order the NF-e layout sets for them; a blank one simply adds
  // nothing.
  return comFilhos(gerar(nfe, TGrupoNFe::InfAdic), QStringLiteral("infAdic"), obsCont + obsFisco + procRef);
}

QString NFe_Util_2G_Interface::GeraExporta(const QString& UFSaidaPais, const QString& xLocEmbarq,
                                           const QString& xLocDespacho) const {
  TNFe nfe;
  nfe.exporta.UFSaidaPais = UFSaidaPais;
  // The parameter's name differs from the field's: the place of shipment goes into xLocExporta.
  nfe.exporta.xLocExporta = xLocEmbarq;
  nfe.exporta.xLocDespacho = xLocDespacho;
  return gerar(nfe, TGrupoNFe::Exporta);
}

QString NFe_Util_2G_Interface::GeraInfRespTec(const QString& CNPJ, const QString& xContato, const QString& email,
                                              const QString& fone, const QString& idCSRT, const QString& CSRT,
                                              const QString& chaveNFe) const {
  TNFe nfe;
  nfe.infRespTec.CNPJ = CNPJ.trimmed();
  nfe.infRespTec.xContato = xContato;
  nfe.infRespTec.email = email;
  nfe.infRespTec.fone = fone;
  const QString chave = chaveNFe.trimmed();
  // The key reaches the writer through the note's ID, in its usual form of "NFe" followed by the
  // 44 digits, so this must be set before gerar runs.
  if (!chave.isEmpty()) nfe.infNFe.ID = QStringLiteral("NFe") + chave;
  // The hash needs the note's key: without it the CSRT stays out.
  return gerar(nfe, TGrupoNFe::InfRespTec, chave.isEmpty() ? 0 : numero(idCSRT), CSRT);
}

QString NFe_Util_2G_Interface::GeraTransporta(const QString& CNPJ, const QString& CPF, const QString& xNome,
                                              const QString& IE, const QString& xEnder, const QString& xMun,
                                              const QString& UF) const {
  TNFe nfe;
  // Filled by position; the document is the CNPJ, or the CPF when that is blank.
  nfe.Transp.Transporta = {CNPJ.trimmed().isEmpty() ? CPF.trimmed() : CNPJ.trimmed(), xNome, IE, xEnder, xMun, UF};
  const QString transp = gerar(nfe, TGrupoNFe::Transp);
  // The written transport group may lack the carrier, so its presence is checked before cutting.
  // An empty result adds nothing when GeraTransp joins the pieces.
  return transp.contains(QLatin1String("<transporta>")) ? recorte(transp, QStringLiteral("transporta")) : QString();
}

QString NFe_Util_2G_Interface::GeraVeicTransp(const QString& placa, const QString& UF, const QString& RNTC) const {
  TNFe nfe;
  nfe.Transp.veicTransp = {placa, UF, RNTC};
  const QString transp = gerar(nfe, TGrupoNFe::Transp);
  // Same check as for the carrier: no vehicle element in the group gives an empty text.
  return transp.contains(QLatin1String("<veicTransp>")) ? recorte(transp, QStringLiteral("veicTransp")) : QString();
}

QString NFe_Util_2G_Interface::GeraVol(double qVol, const QString& esp, const QString& marca, const QString& nVol,
                                       double pesoL, double pesoB, const QString& nLacre) const {
  TNFe nfe;
  TVolCollectionItem* v = nfe.Transp.Vol.New();
  // The quantity arrives as a double but is kept whole, rounded to the nearest: 2.4 gives 2 and
  // 2.5 gives 3.
  v->qVol = qRound(qVol);
  v->esp = esp;
  v->marca = marca;
  v->nVol = nVol;
  v->pesoL = Currency::fromDouble(pesoL);
  v->pesoB = Currency::fromDouble(pesoB);
  // At most one seal per volume; a blank number creates no seal entry at all.
  if (!nLacre.trimmed().isEmpty()) v->Lacres.New()->nLacre = nLacre.trimmed();
  return recorte(gerar(nfe, TGrupoNFe::Transp), QStringLiteral("vol"));
}

// Wagon and ferry are plain values that the writer places itself; the other parts arrive as
// finished XML and are inserted into its text afterwards.
QString NFe_Util_2G_Interface::GeraTransp(const QString& modFrete, const QString& transporta, const QString& retTransp,
                                          const QString& veicTransp, const QString& reboque, const QString& vagao,
                                          const QString& balsa, const QString& vol) const {
  TNFe nfe;
  nfe.Transp.modFrete = codigo(TextoParaModalidadeFrete, modFrete, "modFrete");
  nfe.Transp.vagao = vagao;
  nfe.Transp.balsa = balsa;
  QString transp = gerar(nfe, TGrupoNFe::Transp);
  // Carrier, retention and vehicles follow modFrete; the volumes close the group.
  const QString depois = QStringLiteral("</modFrete>");
  const qsizetype lugar = transp.indexOf(depois);
  // The insertion below needs a real position, so it relies on recusar not returning. With -1 the
  // pieces would land inside the text at a meaningless place.
  if (lugar < 0) recusar(QStringLiteral("modFrete"), modFrete);
  // Inserting right behind modFrete keeps whatever the writer placed after it, such as wagon or
  // ferry, behind the vehicles. The order of the four pieces is the layout's.
  transp.insert(lugar + depois.size(), transporta + retTransp + veicTransp + reboque);
  return comFilhos(transp, QStringLiteral("transp"), vol);
}

QString NFe_Util_2G_Interface::GeraICMSTot(double vBC, double vICMS, double vBCST, double vST, double vProd,
                                           double vFrete, double vSeg, double vDesc, double vII, double vIPI,
                                           double vPIS, double vCOFINS, double vOutro, double vNF, double vTotTrib,
                                           double vICMSDeson, double vICMSUFDest, double vICMSUFRemet,
                                           double vFCPUFDest, double vFCP, double vFCPST, double vFCPSTRet,
                                           double vIPIDevol) const {
  TNFe nfe;
  TICMSTot& t = nfe.Total.ICMSTot;
  // Pairs each total in the model with its parameter. A mismatched pair would still compile, so a
  // new total needs its field and its value side by side here. Nothing is added up or compared:
  // vNF goes out as given.
  const std::pair<Currency*, double> valores[] = {
      {&t.vBC, vBC},         {&t.vICMS, vICMS},           {&t.vBCST, vBCST},           {&t.vST, vST},
      {&t.vProd, vProd},     {&t.vFrete, vFrete},         {&t.vSeg, vSeg},             {&t.vDesc, vDesc},
      {&t.vII, vII},         {&t.vIPI, vIPI},             {&t.vPIS, vPIS},             {&t.vCOFINS, vCOFINS},
      {&t.vOutro, vOutro},   {&t.vNF, vNF},               {&t.vTotTrib, vTotTrib},     {&t.vICMSDeson, vICMSDeson},
      {&t.vICMSUFDest, vICMSUFDest}, {&t.vICMSUFRemet, vICMSUFRemet}, {&t.vFCPUFDest, vFCPUFDest},
      {&t.vFCP, vFCP},       {&t.vFCPST, vFCPST},         {&t.vFCPSTRet, vFCPSTRet},   {&t.vIPIDevol, vIPIDevol}};
  // The pointers lead into nfe, so this loop fills the note itself and must run before gerar.
  for (const auto& [campo, valor] : valores) *campo = Currency::fromDouble(valor);
  return recorte(gerar(nfe, TGrupoNFe::Total), QStringLiteral("ICMSTot"));
}

QString NFe_Util_2G_Interface::GeraTotal(const QString& ICMSTot, const QString& ISSQNtot,
                                         const QString& retTrib) const {
  // The ICMS totals are the one compulsory part; the service and withholding totals may be blank.
  if (ICMSTot.trimmed().isEmpty()) recusar(QStringLiteral("ICMSTot"), ICMSTot);
  // No model is used here: the group starts from an empty text and consists only of the fragments
  // given, in layout order.
  return comFilhos(QString(), QStringLiteral("total"), ICMSTot + ISSQNtot + retTrib);
}
