/*
 * Turns the program's note model into the component's TNFe and has the component write the XML.
 * gerarNota is the entry: it empties the component's list, adds one note and passes it through the
 * mappers for identification, parties, items, totals, transport and payments, which all fill that
 * same object. A code that cannot be converted throws, which abandons the whole note; gerarNota
 * catches it, shows the reason and returns an empty text. The mappers rely on gerarNota having
 * checked the mandatory groups, since they dereference them directly.
 */
#include "emission/assembly/MapeamentoNFe.h"

#include <stdexcept>

#include "dfe/enums/ConversaoImpostos.h"
#include "dfe/enums/ConversaoPagamento.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/reader/NFeR.h"
#include "platform/core/Arredondamento.h"
#include "platform/ui/MessageService.h"

namespace {

// Runs one of the TextoPara... converters and turns its failure flag into an exception that names
// the field and quotes the text as received. An empty text is converted like any other, so callers
// must skip optional codes that are empty.
template <class E>
E codigo(E (*ler)(bool&, const QString&), const QString& texto, const char* campo) {
  bool ok = false;
  const E e = ler(ok, texto.trimmed());
  if (!ok)
    throw std::runtime_error(QStringLiteral("Valor inválido em %1: \"%2\"").arg(QLatin1String(campo), texto).toStdString());
  return e;
}

// For codes the model keeps as numbers: 1 is looked up as "1". A code whose leading zero matters,
// such as "01", has to stay text and use the other overload.
template <class E>
E codigo(E (*ler)(bool&, const QString&), int valor, const char* campo) {
  return codigo(ler, QString::number(valor), campo);
}

Currency c(double v) { return Currency::fromDouble(v); }
// An empty text, or one that is not wholly an integer, gives 0 without an error.
int inteiro(const QString& t) { return t.trimmed().toInt(); }
// Expects Brazilian notation, with the dot for thousands and the comma for decimals: "1.234,56"
// gives 1234.56. A text that already uses a decimal dot is misread, "12.50" becoming 1250, so the
// model's quantities and prices must keep the comma.
double numero(const QString& t) { return QString(t).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }
// The CNPJ wins when both are filled, and the result is empty when neither is.
QString documento(const QString& cnpj, const QString& cpf) { return cnpj.isEmpty() ? cpf : cnpj; }

void mapearIde(TNFe& n, const nota::Tidentificador202006& i, const QDateTime& horaContingencia) {
  TIde& ide = n.Ide;
  ide.cNF = i._cNF;
  ide.natOp = i._natOpe;
  ide.cUF = i._cUF;
  ide.modelo = i._mode;
  ide.serie = i._serie;
  ide.nNF = i._nNF;
  // The key already made follows the identification's date-time, with the state's offset.
  ide.dEmi = QDateTime::fromString(i._dEmi, Qt::ISODate);
  // An empty text becomes a null date-time, which marks the exit date as not given; the exit time
  // below takes the same value.
  ide.dSaiEnt = i._dSaiEnt.isEmpty() ? QDateTime() : QDateTime::fromString(i._dSaiEnt, Qt::ISODate);
  ide.hSaiEnt = ide.dSaiEnt;
  ide.tpNF = codigo(TextoParaTipoNFe, i._tpNF, "tpNF");
  ide.idDest = codigo(TextoParaDestinoOperacao, i._idDest, "idDest");
  ide.tpEmis = codigo(TextoParaTipoEmissao, i._tpEmis, "tpEmis");
  ide.procEmi = codigo(TextoParaProcessoEmissao, i._procEmi, "procEmi");
  // Value 5 is not passed on, so indPres keeps the default of the component's type.
  if (i._indPres != 5) ide.indPres = codigo(TextoParaPresencaComprador, i._indPres, "indPres");
  ide.tpAmb = codigo(TextoParaTipoAmbiente, i._tpAmb, "tpAmb");
  ide.verProc = i._verProc;
  ide.cMunFG = inteiro(i._cMunFG);
  ide.finNFe = codigo(TextoParaFinalidadeNFe, i._finNFe, "finNFe");
  ide.indFinal = codigo(TextoParaConsumidorFinal, i._indFinal, "indFinal");
  ide.tpImp = i._mode == 65 ? TpcnTipoImpressao::tiNFCe : TpcnTipoImpressao::tiRetrato;
  // Every emission form other than 1 gets a start and a reason. Only the day of the start is kept:
  // a contingency begun at 14:30 is recorded at 00:00 of that day, and an invalid start takes the
  // computer's current date.
  if (i._tpEmis != 1) {
    // A contingency the operator did not enter by hand (security form, SVC, the automatic off-line) began today.
    ide.dhCont = QDateTime(horaContingencia.isValid() ? horaContingencia.date() : QDate::currentDate(), QTime(0, 0));
    ide.xJust = QStringLiteral("Internet indisponivel no momento");
  }
  if (!i._NFRef) return;
  for (const auto& r : *i._NFRef) {
    if (!r) continue;
    TNFrefCollectionItem* ref = ide.NFref.New();
    if (r->_tipo == nota::TNFreferenciada::NFe) {
      ref->refNFe = r->_refNFe;
    } else if (r->_tipo == nota::TNFreferenciada::CupomECF) {
      ref->RefECF = {TpcnECFModRef::ECFModRef2D, QString::number(r->_nECF), QString::number(r->_nCOO)};
    } else {
      // Any reference that is neither an NF-e nor a fiscal coupon is taken as a paper note,
      // identified by state, year and month, issuer, model, series and number.
      ref->RefNF = {r->_cUF, r->_AAMM, r->_CNPJ, r->_mode, r->_serie, r->_nNF};
    }
  }
}

// The issuer is dereferenced unchecked because gerarNota has refused a note without one. The
// recipient is optional.
void mapearEmitDest(TNFe& n, const nota::TNota& nt) {
  const nota::TEmitente2G& e = *nt._emitente;
  n.Emit.CNPJCPF = documento(e._CNPJ, e._CPF);
  n.Emit.xNome = e._xNome;
  n.Emit.xFant = e._xFant;
  // The address is filled by position, so the values must follow the order in which the
  // component's address type declares its fields. The same holds for the other brace lists in this
  // file.
  n.Emit.EnderEmit = {e._xLgr, e._nro, e._xCpl, e._xBairro, inteiro(e._cMun), e._xMun, e._UF,
                      e._CEP.isEmpty() ? 0 : inteiro(e._CEP), inteiro(e._cPais), e._xPais, e._fone};
  n.Emit.IE = e._IE;
  n.Emit.IEST = e._IEST;
  n.Emit.IM = e._IM;
  n.Emit.CNAE = e._CNAE;
  n.Emit.CRT = codigo(TextoParaCRT, e._CRT, "CRT");
  // Leaving here also skips the delivery place and the autXML entry, so a note without a recipient
  // carries neither.
  if (!nt._destinatario) return;
  const TDestinatario2G& d = *nt._destinatario;
  n.Dest.CNPJCPF = documento(d._CNPJ, d._CPF);
  // A recipient in "EX" without a foreign document gets a single space, so the field is not empty
  // and still marks a foreigner; for other states it stays empty.
  n.Dest.idEstrangeiro = !d._idEstrangeiro.isEmpty() ? d._idEstrangeiro
                                                     : (d._UF == QLatin1String("EX") ? QStringLiteral(" ") : QString());
  if (!d._indIEDest.isEmpty()) n.Dest.indIEDest = codigo(TextoParaIndIEDest, d._indIEDest, "indIEDest");
  n.Dest.IE = d._IE;
  n.Dest.ISUF = d._ISUF;
  n.Dest.IM = d._IM;
  // Set on its own because the full address is filled only when there is a municipality code; a
  // recipient without one keeps just the state. When there is one, the assignment below replaces
  // the whole address, state included.
  n.Dest.EnderDest.UF = d._UF;
  n.Dest.xNome = d._xNome;
  if (!d._cMun.isEmpty()) {
    n.Dest.EnderDest = {d._xLgr, d._nro, d._xCpl, d._xBairro, inteiro(d._cMun), d._xMun, d._UF,
                        d._CEP.isEmpty() ? 0 : inteiro(d._CEP), inteiro(d._cPais), d._xPais, d._fone};
    n.Dest.Email = d._email;
  }
  // The registered delivery place, as the XML path writes it: an address without its street is none.
  if (nt._entrega && !nt._entrega->_logradouro.isEmpty()) {
    const nota::TEnderecoEntregaFD& l = *nt._entrega;
    // The cast assigns only the TLocal part of the delivery group, which is what the brace list
    // describes.
    static_cast<TLocal&>(n.Entrega) = {documento(l._cnpj.trimmed(), l._cpf.trimmed()), l._nome, l._logradouro, l._numero,
                                       l._cpl, l._bairro, inteiro(l._cMunicipio), l._cidade, l._uf, inteiro(l._CEP),
                                       inteiro(l._cPais), l._Pais, l._fone, l._email, l._ie};
  }
  if (nt._autXML) {
    const QString doc = documento(nt._autXML->_CNPJ, nt._autXML->_CPF);
    // The entry is created only once a document is known, so no empty autXML goes into the note.
    if (!doc.isEmpty()) n.autXML.New()->CNPJCPF = doc;
  }
}

void mapearIcms(TImposto& imp, const nota::Ticms400& i) {
  TICMS& x = imp.ICMS;
  x.orig = codigo(TextoParaOrigemMercadoria, i._orig, "orig");
  // The length of the code tells the tax regime's table: three characters, such as "102", are a
  // CSOSN, and a shorter one, such as "00", is a CST.
  if (i._CST.size() == 3)
    x.CSOSN = codigo(TextoParaCSOSNIcms, i._CST, "CSOSN");
  else
    x.CST = codigo(TextoParaCSTIcms, i._CST, "CST");
  x.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
  x.pRedBC = c(i._pRedBC);
  x.vBC = c(i._vBC);
  x.pICMS = c(i._pICMS);
  x.vICMS = c(i._vICMS);
  // Converted whether or not the item has ICMS-ST, so the model must always hold a valid code
  // here, or the note is refused.
  x.modBCST = codigo(TextoParaDeterminacaoBaseIcmsST, i._modBCST, "modBCST");
  x.pMVAST = c(i._pMVAST);
  x.pRedBCST = c(i._pRedBCST);
  x.vBCST = c(i._vBCST);
  x.pICMSST = c(i._pICMSST);
  x.vICMSST = c(i._vICMSST);
  x.vBCFCP = c(i._vBCFCP);
  x.pFCP = c(i._pFCP);
  x.vFCP = c(i._vFCP);
  x.vBCFCPST = c(i._vBCFCPST);
  x.pFCPST = c(i._pFCPST);
  x.vFCPST = c(i._vFCPST);
  x.vBCFCPSTRet = c(i._vBCFCPSTRet);
  x.pFCPSTRet = c(i._pFCPSTRet);
  x.vFCPSTRet = c(i._vFCPSTRet);
  x.pST = c(i._pST);
  // The Simples credit, the relief and the retained ST go as on the closed component.
  x.pCredSN = c(i._pCredSN);
  x.vCredICMSSN = c(i._vCredICMSSN);
  x.vICMSDeson = c(i._vICMSDeson);
  // The reason is converted only when there is a relief amount, because codigo would throw on an
  // item that has no reason to give.
  if (i._vICMSDeson > 0) x.motDesICMS = codigo(TextoParaMotivoDesoneracaoICMS, i._motDesICMS, "motDesICMS");
  x.vBCSTRet = c(i._vBCSTRet);
  x.vICMSSTRet = c(i._vICMSSTRet);
}

// The item's traceability and specific group (medicine, fuel or vehicle) the model keeps as
// fragments, read back into the component's product: a medicine never goes without its batches.
void mapearDetalhes(TProd& x, const nota::TProduto400& pr) {
  if (pr._rastro_Opc.isEmpty() && pr._DetEspecifico.isEmpty()) return;
  TNFe lida;
  TNFeR leitor(lida);
  // The fragments are wrapped in the smallest document with a single item, so that the component's
  // own reader finds them where it expects them, inside prod.
  leitor.Arquivo = QStringLiteral("<infNFe versao=\"4.00\" Id=\"NFe1\"><det nItem=\"1\"><prod>") + pr._rastro_Opc +
                   pr._DetEspecifico + QStringLiteral("</prod></det></infNFe>");
  // Failing here stops the whole note, so an item is not issued with its batches or specific group
  // silently lost.
  if (!leitor.LerXml() || lida.Det.Count() != 1) throw std::runtime_error("grupos do item ilegíveis");
  TProd& y = lida.Det[0]->Prod;
  // The temporary note is discarded at the end, so its groups are moved out and not copied.
  x.rastro = std::move(y.rastro);
  x.med = std::move(y.med);
  x.comb = std::move(y.comb);
  x.veicProd = std::move(y.veicProd);
}

// Fills one component item from one model item, whose _detalhe must not be null; gerarNota checks
// that. The import declaration belongs to the note and is repeated on each item.
void mapearItem(TDetCollectionItem& d, int nItem, const nota::TProduto& p, const nota::Ref<nota::TDI>& DI) {
  const nota::TProduto400& pr = *p._detalhe;
  TProd& x = d.Prod;
  x.nItem = nItem;
  x.cProd = pr._cProd;
  x.cEAN = pr._cEAN;
  x.xProd = pr._xProd;
  x.NCM = pr._NCM;
  x.EXTIPI = pr._EXTIPI;
  x.CFOP = QString::number(pr._CFOP);
  x.uCom = pr._uCOM;
  x.qCom = c(numero(pr._qCOM));
  x.vUnCom = numero(pr._vUnCOM);
  // The item total is not read from the model but calculated again from the converted quantity and
  // the unit price, then rounded to two places: 2,5 at 3,30 gives 8.25. The note's totals come
  // from the model, so both have to be calculated alike to agree.
  x.vProd = c(x.qCom.toDouble() * x.vUnCom).arredondado(2);
  x.cEANTrib = pr._cEANTrib;
  x.uTrib = pr._uTrib;
  x.qTrib = c(numero(pr._qTrib));
  x.vUnTrib = numero(pr._vUnTrib);
  x.vFrete = c(pr._vFrete);
  x.vSeg = c(pr._vSeg);
  x.vDesc = c(pr._vDesc);
  x.vOutro = c(pr._vOutro);
  x.CEST = pr._CEST_opc;
  x.xPed = pr._xPed;
  x.nItemPed = pr._nItemPed;
  mapearDetalhes(x, pr);
  if (p._infAdProd) d.infAdProd = p._infAdProd->_infAdProd;
  if (DI) {
    TDICollectionItem* di = x.DI.New();
    di->nDi = DI->_nDI;
    // The model gives the declaration's dates as ISO day texts; midnight fills the time part.
    di->dDi = QDateTime(QDate::fromString(DI->_dDI, Qt::ISODate), QTime(0, 0));
    di->xLocDesemb = DI->_xLocDesemb;
    di->UFDesemb = DI->_UFDesmb;
    di->dDesemb = QDateTime(QDate::fromString(DI->_dDesemb, Qt::ISODate), QTime(0, 0));
    di->cExportador = DI->_cExportador;
    TAdiCollectionItem* a = di->adi.New();
    if (DI->_adi) *a = {DI->_adi->_nAdicao, DI->_adi->_nSeqAdic, DI->_adi->_cFabricante, c(DI->_adi->_vDescDI), {}};
  }
  if (!p._imposto) return;
  const nota::TimpostoNT2015003& imp = *p._imposto;
  d.Imposto.vTotTrib = c(imp._vTotTrib);
  // A tax group without a code is left out here, and likewise for IPI, PIS and COFINS below,
  // because codigo throws on a code it does not know.
  if (imp._ICMS && !imp._ICMS->_CST.isEmpty()) mapearIcms(d.Imposto, *imp._ICMS);
  if (imp._FCP) {
    const nota::TFundoCombPobreza& f = *imp._FCP;
    d.Imposto.ICMSUFDest = {c(f._vBCUFDest),      c(f._vBCFCPUFDest), c(f._pFCPUFDest),  c(f._pICMSUFDest), c(f._pICMSInter),
                            c(f._pICMSInterPart), c(f._vFCPUFDest),   c(f._vICMSUFDest), c(f._vICMSUFRemet)};
  }
  if (imp._IPI && !imp._IPI->_CST.isEmpty()) {
    // On a return of goods the IPI goes into the item's returned percentage and amount, and the
    // normal IPI group is not filled. With a percentage of zero the opposite happens.
    if (p._pDevol_Opc > 0) {
      d.pDevol = c(p._pDevol_Opc);
      d.vIPIDevol = c(p._vIPIDevol_Opc);
    } else {
      const nota::TIPI& i = *imp._IPI;
      TIPI& x2 = d.Imposto.IPI;
      x2.CST = codigo(TextoParaCstIpi, i._CST, "CST do IPI");
      x2.clEnq = i._clEnq;
      x2.CNPJProd = i._CNPJProd;
      x2.cSelo = i._cSelo;
      // The component keeps the number of seals as an integer, so the model's value is rounded to
      // the nearest one.
      x2.qSelo = qRound(i._qSelo);
      x2.cEnq = i._cEnq;
      x2.vBC = c(i._vBC);
      x2.qUnid = c(i._qUnid);
      x2.vUnid = c(i._vUnid);
      x2.pIPI = c(i._pIPI);
      x2.vIPI = c(i._vIPI);
    }
  }
  if (imp._II) d.Imposto.II = {c(imp._II->_vBC), c(imp._II->_vDespAdu), c(imp._II->_vII), c(imp._II->_vIOF)};
  if (imp._PIS && !imp._PIS->_CST.isEmpty()) {
    const nota::TPIS& s = *imp._PIS;
    // Filled by position: base, rate and amount come first, then the quantity and the rate per
    // unit. COFINS below sets the same values by name.
    d.Imposto.PIS = {codigo(TextoParaCstPis, s._CST, "CST do PIS"), c(s._vBC), c(s._pPIS), c(s._vPIS), c(s._qBCprod),
                     c(s._vAliqProd)};
  }
  if (imp._COFINS && !imp._COFINS->_CST.isEmpty()) {
    const nota::TCOFINS& s = *imp._COFINS;
    TCOFINS& x3 = d.Imposto.COFINS;
    x3.CST = codigo(TextoParaCstCofins, s._CST, "CST do COFINS");
    x3.vBC = c(s._vBC);
    x3.pCOFINS = c(s._pCOFINS);
    x3.vCOFINS = c(s._vCOFINS);
    x3.qBCProd = c(s._qBCprod);
    x3.vAliqProd = c(s._vAliqProd);
  }
}

// Copies the totals as the model has them; nothing is added up from the items here.
void mapearTotais(TNFe& n, const nota::TtotalICMS400& t) {
  TICMSTot& x = n.Total.ICMSTot;
  // Each pair ties a field of the component to its value, and the loop converts them all the same
  // way. A new total needs one more pair.
  const std::pair<Currency*, double> valores[] = {
      {&x.vBC, t._vBC},       {&x.vICMS, t._vICMS},   {&x.vBCST, t._vBCST},         {&x.vST, t._vST},
      {&x.vProd, t._vProd},   {&x.vFrete, t._vFrete}, {&x.vSeg, t._vSeg},           {&x.vDesc, t._vDesc},
      {&x.vII, t._vII},       {&x.vIPI, t._vIPI},     {&x.vPIS, t._vPIS},           {&x.vCOFINS, t._vCOFINS},
      {&x.vOutro, t._vOutro}, {&x.vNF, t._vNF},       {&x.vFCP, t._vFCP},           {&x.vFCPST, t._vFCPST},
      {&x.vFCPSTRet, t._vFCPSTRet}, {&x.vIPIDevol, t._vIPIDevol}, {&x.vTotTrib, t._vTotTrib},
      {&x.vFCPUFDest, t._vFCPUFDest_Opc}, {&x.vICMSUFDest, t._vICMSUFDest_Opc},
      {&x.vICMSUFRemet, t._vICMSUFRemet_Opc}, {&x.vICMSDeson, t._vICMSDeson}};
  for (const auto& [campo, valor] : valores) *campo = c(valor);
}

void mapearTransporte(TNFe& n, const nota::TTransportador2G& t) {
  n.Transp.modFrete = codigo(TextoParaModalidadeFrete, t._modFrete, "modFrete");
  if (t._transporta) {
    const nota::TTransporta& r = *t._transporta;
    n.Transp.Transporta = {documento(r._CNPJ, r._CPF), r._xNome, r._IE, r._xEnder, r._xMun, r._UF};
  }
  if (t._veicTransp) n.Transp.veicTransp = {t._veicTransp->_placa, t._veicTransp->_UF, t._veicTransp->_RNTC};
  // The volume is written only when it has a quantity or a number; weights, kind or brand alone do
  // not create one.
  if (t._vol && (t._vol->_qVol > 0 || !t._vol->_nVol.isEmpty())) {
    TVolCollectionItem* v = n.Transp.Vol.New();
    // The quantity of volumes is rounded to a whole number, so 2.5 goes as 3.
    v->qVol = qRound(t._vol->_qVol);
    v->esp = t._vol->_esp;
    v->marca = t._vol->_marca;
    v->nVol = t._vol->_nVol;
    v->pesoL = c(t._vol->_pesoL);
    v->pesoB = c(t._vol->_pesoB);
  }
}

// The brand codes in the order of the component's brand list; others are "others".
TpcnBandeiraCartao bandeira(const QString& tBand, int limite) {
  static const TpcnBandeiraCartao ordem[] = {TpcnBandeiraCartao::bcVisa,       TpcnBandeiraCartao::bcMasterCard,
                                             TpcnBandeiraCartao::bcAmericanExpress, TpcnBandeiraCartao::bcSorocred,
                                             TpcnBandeiraCartao::bcDinersClub, TpcnBandeiraCartao::bcElo,
                                             TpcnBandeiraCartao::bcHipercard,  TpcnBandeiraCartao::bcAura,
                                             TpcnBandeiraCartao::bcCabal};
  // A text that is not a number gives 0, which falls outside the list and ends as "others".
  const int n = tBand.trimmed().toInt();
  // Codes count from 1 and the array from 0: "3" gives ordem[2], American Express. The limit
  // narrows the list per kind of payment: "6" is Elo with a limit of 9 but "others" with 4. It
  // must not exceed the nine entries of the array.
  return n >= 1 && n <= limite ? ordem[n - 1] : TpcnBandeiraCartao::bcOutros;
}

// Adds one payment entry per line of the list. The model's code picks the component's kind and
// also whether it counts as paid at once or on term.
void mapearPagamentos(TNFe& n, const nota::TNota& nt, const QList<nota::Ref<nota::TdetPag>>* lista, bool comCredito,
                      bool nfe) {
  // A note without payment lines still gets one entry, which states that there is no payment.
  if (!lista || lista->isEmpty()) {
    TpagCollectionItem* p = n.pag.New();
    p->tPag = TpcnFormaPagamento::fpSemPagamento;
    return;
  }
  for (const auto& d : *lista) {
    TpagCollectionItem* p = n.pag.New();
    p->vPag = d->_vPag;
    // Reading the code as a number makes "01" and "1" equal. A text that is not a number gives 0
    // and goes to the default branch.
    const int t = d->_tPag.toInt();
    // Shared by credit and debit cards. It fills the entry p of the current turn of the loop; only
    // "1" counts as an integrated terminal, and an empty value counts as not integrated.
    auto cartao = [&](TpcnFormaPagamento forma, TpcnIndicadorPagamento ind, int marcas) {
      p->tPag = forma;
      p->indPag = ind;
      p->tpIntegra = d->_tpIntegra_Opc == QLatin1String("1") ? TtpIntegra::tiPagIntegrado : TtpIntegra::tiPagNaoIntegrado;
      p->CNPJ = d->_CNPJ_Opc;
      p->cAut = d->_cAut_Opc;
      p->tBand = bandeira(d->_tBand_Opc, marcas);
    };
    switch (t) {
      case 1: case 16: p->tPag = TpcnFormaPagamento::fpDinheiro; p->indPag = TpcnIndicadorPagamento::ipVista; break;
      case 2: p->tPag = TpcnFormaPagamento::fpCheque; p->indPag = TpcnIndicadorPagamento::ipVista; break;
      // Credit accepts the nine listed brands and debit only the first four.
      case 3: cartao(TpcnFormaPagamento::fpCartaoCredito, TpcnIndicadorPagamento::ipPrazo, 9); break;
      case 4: cartao(TpcnFormaPagamento::fpCartaoDebito, TpcnIndicadorPagamento::ipVista, 4); break;
      case 5: p->tPag = TpcnFormaPagamento::fpCreditoLoja; p->indPag = TpcnIndicadorPagamento::ipVista; break;
      case 10: p->tPag = TpcnFormaPagamento::fpValeAlimentacao; p->indPag = TpcnIndicadorPagamento::ipVista; break;
      case 11: p->tPag = TpcnFormaPagamento::fpValeRefeicao; p->indPag = TpcnIndicadorPagamento::ipVista; break;
      case 12: p->tPag = TpcnFormaPagamento::fpValePresente; p->indPag = TpcnIndicadorPagamento::ipVista; break;
      case 13: p->tPag = TpcnFormaPagamento::fpValeCombustivel; p->indPag = TpcnIndicadorPagamento::ipVista; break;
      case 15: {
        // Code 15 is a trade bill only on an NF-e that has a billing group; on an NFC-e, or
        // without billing, it is a bank slip.
        const bool comCobranca = nfe && nt._cobr;
        p->tPag = comCobranca ? TpcnFormaPagamento::fpDuplicataMercantil : TpcnFormaPagamento::fpBoletoBancario;
        p->indPag = TpcnIndicadorPagamento::ipPrazo;
        // The instalments belong to the note and not to the payment line, so they are copied only
        // while the list is empty: two lines with code 15 and three instalments give three
        // entries, not six.
        if (comCobranca && nt._cobr->_dup && n.Cobr.Dup.Count() == 0)
          for (const auto& dup : *nt._cobr->_dup) {
            TDupCollectionItem* x = n.Cobr.Dup.New();
            x->nDup = dup->_nDup;
            x->dVenc = dup->_dVenc;
            x->vDup = c(dup->_vDup);
          }
        break;
      }
      case 99:
        p->tPag = TpcnFormaPagamento::fpOutro;
        // Layout 4.00 knows no indicator "2": a line other than store credit keeps its own.
        if (comCredito) p->indPag = TpcnIndicadorPagamento::ipVista;
        else {
          bool ok = false;
          p->indPag = d->_indPag_Opc.isEmpty() ? TpcnIndicadorPagamento::ipNenhum
                                               : TextoParaIndicadorPagamento(ok, d->_indPag_Opc);
        }
        p->xPag = d->_xPag_Opc;
        break;
      default: {
        // Codes outside the table keep their own kind when the layout has it (17 instant payment ...).
        bool ok = false;
        const TpcnFormaPagamento f = TextoParaFormaPagamento(ok, d->_tPag);
        // A code the converter does not know leaves tPag at its initial value; this branch does
        // not throw as codigo does.
        if (ok) p->tPag = f;
        if (!d->_indPag_Opc.isEmpty()) p->indPag = TextoParaIndicadorPagamento(ok, d->_indPag_Opc);
        if (!d->_tpIntegra_Opc.isEmpty()) p->tpIntegra = TextoParaTpIntegra(ok, d->_tpIntegra_Opc);
        break;
      }
    }
  }
}

}  // namespace

// Returns the XML, or an empty text once the operator has seen the reason; exceptions derived from
// std::exception do not leave it. The component keeps the generated note in its list after the
// call.
QString TZEZORAvNFe::gerarNota(TFxNFe& componente, QString numeroDaNota, const QString& modeloNF,
                               const nota::TNota& nt, const QList<nota::Ref<nota::TdetPag>>* lista,
                               const nota::Ref<nota::TDI>& DI, const QDateTime& horaContingencia,
                               bool pagamentoComCredito) {
  try {
    // This number is used only in the failure message; the one written in the note comes from the
    // identification group.
    if (numeroDaNota.isEmpty()) numeroDaNota = QStringLiteral("0000001");
    // These four groups are dereferenced below without another test, so a note lacking one stops
    // here. Items, recipient, billing and the others may be absent.
    if (!nt._identificador || !nt._emitente || !nt._totalICMS || !nt._transporte)
      throw std::runtime_error("nota incompleta");
    TNotasFiscais& notas = *componente.NotasFiscais();
    // Emptied so that the component holds just this note, which the Items(0) calls below depend
    // on.
    notas.Clear();
    // Any model other than "65" is treated as an NF-e. This text sets the component's model, while
    // the note's own field comes from the identification, so the two have to agree.
    const bool nfe = modeloNF != QLatin1String("65");
    componente.Configuracoes()->Geral()->SetModeloDF(nfe ? TpcnModeloDF::moNFe : TpcnModeloDF::moNFCe);
    TNFe& n = notas.Add()->NFe;
    n.infNFe.Versao = 4.0;
    mapearIde(n, *nt._identificador, horaContingencia);
    mapearEmitDest(n, nt);
    // The item number is the position in the model plus one. A position with no item or no detail
    // is skipped but keeps its number: with the second of three missing, the items are 1 and 3.
    if (nt._produto)
      for (qsizetype i = 0; i < nt._produto->size(); ++i)
        if (const auto& p = nt._produto->at(i); p && p->_detalhe) mapearItem(*n.Det.New(), int(i + 1), *p, DI);
    mapearTotais(n, *nt._totalICMS);
    mapearTransporte(n, *nt._transporte);
    // The invoice group needs an NF-e and an invoice number. The instalments are added separately,
    // by the payment line with code 15.
    if (nfe && nt._cobr && !nt._cobr->_nFat.isEmpty())
      n.Cobr.Fat = {nt._cobr->_nFat, c(nt._cobr->_vOrig), c(nt._cobr->_vDesc), c(nt._cobr->_vLiq)};
    mapearPagamentos(n, nt, lista, pagamentoComCredito, nfe);
    // The change the payment group carries.
    const qsizetype troco = nt._pag.indexOf(QLatin1String("<vTroco>"));
    // The tag has eight characters, so the amount starts at troco + 8 and runs to the next "<":
    // "<vTroco>5.00</vTroco>" gives "5.00". An amount that cannot be read counts as zero, and
    // without the tag the change is left untouched.
    if (troco >= 0)
      n.pag.vTroco = Currency::fromXml(nt._pag.mid(troco + 8, nt._pag.indexOf(QLatin1Char('<'), troco + 8) - troco - 8))
                         .value_or(Currency());
    if (nt._infAdic) {
      n.InfAdic.infCpl = nt._infAdic->_infCpl;
      n.InfAdic.infAdFisco = nt._infAdic->_infAdFisco;
    }
    // The group is written only with a CNPJ. The last two fields of the type are given as 0 and
    // empty.
    if (nt._infRespTec && !nt._infRespTec->_CNPJ.isEmpty())
      n.infRespTec = {nt._infRespTec->_CNPJ, nt._infRespTec->_xContato, nt._infRespTec->_email,
                      nt._infRespTec->_fone, 0, QString()};
    if (nt._exporta && !nt._exporta->_UFSaidaPais.isEmpty()) {
      n.exporta.UFSaidaPais = nt._exporta->_UFSaidaPais;
      n.exporta.xLocExporta = nt._exporta->_xLocEmbarq;
      n.exporta.xLocDespacho = nt._exporta->_xLocDspacho;
    }
    // Has to come after all the mapping, since the XML is made from what the note holds at this
    // point.
    notas.GerarNFe();
    // A group the writer refused leaves no XML: its reason goes to the operator.
    if (notas.Items(0)->XMLOriginal().isEmpty())
      throw std::runtime_error((QStringLiteral("Não foi possível gerar o XML da nota ") + numeroDaNota +
                                QStringLiteral(":\n") + notas.Items(0)->Alertas())
                                   .toStdString());
    return notas.Items(0)->XMLOriginal();
  } catch (const std::exception& e) {
    // The exception texts were stored with toStdString, which yields UTF-8, so they are read back
    // as UTF-8 to keep the accents.
    ui::messages().message({QString::fromUtf8(e.what()), QString(), ui::Icon::None, {ui::Button::Ok}, ui::Button::None, {}});
    return QString();
  }
}
