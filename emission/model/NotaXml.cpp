// Each group's XML through the closed component, a fresh instance per group. A refused group raises
// out of getXML and the whole note fails: no note goes out without a group it should carry.
#include "emission/model/Nota.h"

#include <stdexcept>

#include "platform/nfeutil/NFeUtil.h"

namespace nota {

namespace {

// Called as util()->GeraX(...), the instance is destroyed when that statement ends. Keep it in a
// local, as TtotalICMS400::getXML does, when two calls should share one.
std::unique_ptr<NFe_Util_2G_Interface> util() { return CoUtil::Create(); }

// Turns a null group into an empty text, which is how an optional group is left out of its
// parent's XML.
template <class T>
QString xmlDe(const Ref<T>& grupo) {
  return grupo ? grupo->getXML() : QString();
}

// Joins the fragments in list order with nothing between them. A null list gives an empty text,
// and null entries are skipped.
template <class T>
QString juntar(const Ref<QList<Ref<T>>>& lista) {
  QString xml;
  if (!lista) return xml;
  for (const auto& g : *lista)
    if (g) xml += g->getXML();
  return xml;
}

}  // namespace

QString TNFreferenciada::getXML() const {
  // The kind of reference decides which fields are read: an NFe uses just its key, while the paper
  // and ECF kinds use their own number fields. Another kind adds no text to the identification.
  switch (_tipo) {
    case NFe: return util()->GeraRefNFe(_refNFe);
    case NotaPapel: return util()->GeraRefNF(_cUF, _AAMM, _CNPJ, _mode, _serie, _nNF);
    case CupomECF: return util()->GeraRefECF(_Cmod, _nECF, _nCOO);
    default: return QString();
  }
}

QString Tidentificador202006::getXML() const {
  const QString refs = juntar(_NFRef);
  // The value -1 means that no intermediary indicator was given, and the builder without that
  // argument is used. Zero is a real value and goes through GeraIdeIntermed.
  if (_indIntermed == -1)
    return util()->GeraIde(_cUF, _cNF, _natOpe, _mode, _serie, _nNF, _dEmi, _dSaiEnt, _tpNF, _idDest, _cMunFG, refs,
                           _tpImp, _tpEmis, _cDV, _tpAmb, _finNFe, _indFinal, _indPres, _procEmi, _verProc, _dhCont,
                           _xJust);
  return util()->GeraIdeIntermed(_cUF, _cNF, _natOpe, _mode, _serie, _nNF, _dEmi, _dSaiEnt, _tpNF, _idDest, _cMunFG,
                                 refs, _tpImp, _tpEmis, _cDV, _tpAmb, _finNFe, _indFinal, _indPres, _procEmi,
                                 _verProc, _dhCont, _xJust, _indIntermed);
}

QString TEmitente2G::getXML() const {
  // An issuer without CNPJ goes with a single blank in its place and no fantasy name.
  const bool semCNPJ = _CNPJ.isEmpty();
  return util()->GeraEmit(semCNPJ ? QStringLiteral(" ") : _CNPJ, _CPF, _xNome, semCNPJ ? QString() : _xFant, _xLgr,
                          _nro, _xCpl, _xBairro, _cMun, _xMun, _UF, _CEP, _cPais, _xPais, _fone, _IE, _IEST, _IM,
                          _CNAE, _CRT);
}

// TNota::getXML calls this with the nota:: qualifier, because inside that member the bare name
// would find the member itself.
QString getXML(const TDestinatario2G& d) {
  return util()->GeraDest(d._CNPJ, d._CPF, d._idEstrangeiro, d._xNome, d._xLgr, d._nro, d._xCpl, d._xBairro, d._cMun,
                          d._xMun, d._UF, d._CEP, d._cPais, d._xPais, d._fone, d._indIEDest, d._IE, d._ISUF, d._IM,
                          d._email);
}

QString TEnderecoEntregaFD::getXML() const {
  // The street alone decides whether there is a delivery group: without it the other address
  // fields are ignored.
  if (_logradouro.isEmpty()) return QString();
  return util()->GeraEntrega(_cnpj, _cpf, _nome, _logradouro, _numero, _cpl, _bairro, _cMunicipio, _cidade, _uf, _CEP,
                             _cPais, _Pais, _fone, _email, _ie);
}

QString TExporta::getXML() const {
  // The exit state is the switch here; the two place names are not written without it.
  return _UFSaidaPais.isEmpty() ? QString() : util()->GeraExporta(_UFSaidaPais, _xLocEmbarq, _xLocDspacho);
}

QString TautXML::getXML() const { return util()->GeraAutXML(_CNPJ, _CPF); }

QString TinfRespTec::getXML() const {
  return util()->GeraInfRespTec(_CNPJ, _xContato, _email, _fone, _idCSRT, _CSRT_Opc, _chaveNFe_Opc);
}

// _DI, _detExport_Opc, _DetEspecifico and _rastro_Opc go in as the text stored in the product, so
// changing a TDI or TRastro after it was rendered has no effect here.
QString TProduto400::getXML() const {
  return util()->GeraProd(_cProd, _cEAN, _xProd, _NCM, _NVE_Opc, _CEST_opc, _indEscala_Opc, _CNPJFab_Opc, _cBenef_Opc,
                          _EXTIPI, _CFOP, _uCOM, _qCOM, _vUnCOM, _vProd, _cEANTrib, _uTrib, _qTrib, _vUnTrib, _vFrete,
                          _vSeg, _vDesc, _vOutro, _indTot, _DI, _detExport_Opc, _DetEspecifico, _xPed, _nItemPed,
                          _nFCI_Opc, _rastro_Opc);
}

QString TVeicProd2G::getXML() const {
  return util()->GeraVeicProd(_tpOp, _chassi, _cCor, _xCor, _pot, _cilin, _pesoL, _pesoB, _nSerie, _tpComb, _nMotor,
                              _CMT, _dist, _anoMod, _anoFab, _tpPint, _tpVeic, _espVeic, _VIN, _condVeic, _Cmod,
                              _cCorDENATRAN, _lota, _tpRest);
}

QString TComb::getXML() const {
  return util()->GeraComb(_cProdANP, _descANP, _pGLP_Opc, _pGNn_Opc, _pGNi_Opc, _vPart_Opc, _CODIF, _qTemp, _UFCons,
                          _qBCprod, _vAliqProd, _vCIDE, _encerrante_Opc);
}

QString TmedNT201805::getXML() const { return util()->GeraMed(_cProdANVISA, _xMotivoIsencao_Opc, _vPMC); }

QString TRastro::getXML() const { return util()->GeraRastro(_nLote, _qLote, _dFab, _dVal, _cAgreg_Opc); }

QString Tadi::getXML() const { return util()->GeraAdi(_nAdicao, _nSeqAdic, _cFabricante, _vDescDI); }

QString TDI::getXML() const {
  // The addition is rendered first because GeraDI takes it as finished text.
  const QString adi = xmlDe(_adi);
  return util()->GeraDI(_nDI, _dDI, _xLocDesemb, _UFDesmb, _dDesemb, _tpViaTransp, _vAFRMM_Opc, _tpIntermedio,
                        _CNPJ_Opc, _UFTerceiro_Opc, _cExportador, adi);
}

QString TInfAdProd::getXML() const { return util()->GeraInfAdProd(_infAdProd); }

QString Ticms400::getXML() const {
  return util()->GeraICMS(_orig, _CST, _modBC, _pRedBC, _vBC, _pICMS, _vICMS, _modBCST, _pMVAST, _pRedBCST, _vBCST,
                          _pICMSST, _vICMSST, _vBCSTRet, _vICMSSTRet, _vBCSTDest, _vICMSSTDest, _motDesICMS, _pBCOp,
                          _UFST, _pCredSN, _vCredICMSSN, _vICMSDeson, _vICMSOp, _pDif, _vICMSDif, _vBCFCP, _pFCP,
                          _vFCP, _vBCFCPST, _pFCPST, _vFCPST, _vBCFCPSTRet, _pFCPSTRet, _vFCPSTRet, _pST);
}

QString TIPI::getXML() const {
  // The group is written for a positive rate or for an import. With a rate of 0 a domestic item
  // gets no IPI group, but an imported one does. The negated comparison also leaves out a rate
  // that is not a number.
  if (!(_pIPI > 0) && !_importacao) return QString();
  return util()->GeraIPI(_CNPJProd, _cSelo, _qSelo, _cEnq, _CST, _vBC, _pIPI, _vIPI, _qUnid, _vUnid);
}

QString TII::getXML() const {
  // A negative base means no group, while zero still writes one: in an NF-e a base of 0 gives the
  // II group with its values and -1 gives nothing.
  if (!_isNFe || _vBC < 0) return QString();
  return util()->GeraII(_vBC, _vDespAdu, _vII, _vIOF);
}

// A product registered without the contribution's CST leaves its group out of an NFC-e; an NF-e's item
// must carry it (the authority refuses one without, 745): CST 01 at zero, as the NF-e component writes it.
QString TPIS::getXML() const {
  // The CST decides, not the amounts: with an empty CST, figures already filled in are dropped and
  // zeros are sent instead.
  if (_CST.isEmpty()) return _isNFe ? util()->GeraPIS(QStringLiteral("01"), 0, 0, 0, 0, 0) : QString();
  return util()->GeraPIS(_CST, _vBC, _pPIS, _vPIS, _qBCprod, _vAliqProd);
}

QString TCOFINS::getXML() const {
  // Follows the same rule as TPIS::getXML; the two are changed together, or an item could carry
  // one contribution without the other.
  if (_CST.isEmpty()) return _isNFe ? util()->GeraCOFINS(QStringLiteral("01"), 0, 0, 0, 0, 0) : QString();
  return util()->GeraCOFINS(_CST, _vBC, _pCOFINS, _vCOFINS, _qBCprod, _vAliqProd);
}

QString TFundoCombPobreza::getXML() const {
  // The destination state's base decides. At zero, the rates and values of this group are not
  // written, even if filled.
  if (!(_vBCUFDest > 0)) return QString();
  return util()->GeraICMSUFDest(_vBCUFDest, _vBCFCPUFDest, _pFCPUFDest, _pICMSUFDest, _pICMSInter, _pICMSInterPart,
                                _vFCPUFDest, _vICMSUFDest, _vICMSUFRemet);
}

QString TimpostoNT2015003::getXML() const {
  const QString fcp = xmlDe(_FCP);
  const QString cofins = xmlDe(_COFINS);
  const QString pis = xmlDe(_PIS);
  const QString ii = xmlDe(_II);
  const QString ipi = xmlDe(_IPI);
  const QString icms = xmlDe(_ICMS);
  // GeraImposto takes its groups by position, in another order than they are rendered above. The
  // empty texts keep the places of arguments this model does not fill; since all are QString, a
  // shifted argument would compile and land in another group.
  return util()->GeraImposto(_vTotTrib, icms, ipi, ii, pis, QString(), cofins, QString(), QString(), fcp);
}

QString TtotalICMS400::getXML() const {
  const auto u = util();
  // Two steps on one instance: the sums become the ICMSTot fragment, and GeraTotal then wraps it,
  // with its two other arguments left empty.
  const QString tot = u->GeraICMSTot(_vBC, _vICMS, _vBCST, _vST, _vProd, _vFrete, _vSeg, _vDesc, _vII, _vIPI, _vPIS,
                                     _vCOFINS, _vOutro, _vNF, _vTotTrib, _vICMSDeson, _vICMSUFDest_Opc,
                                     _vICMSUFRemet_Opc, _vFCPUFDest_Opc, _vFCP, _vFCPST, _vFCPSTRet, _vIPIDevol);
  return u->GeraTotal(tot, QString(), QString());
}

QString TTransporta::getXML() const { return util()->GeraTransporta(_CNPJ, _CPF, _xNome, _IE, _xEnder, _xMun, _UF); }

QString TVeicTransp::getXML() const {
  // The builder runs before the plate is looked at, so a refusal raises even when the text would
  // have been dropped for lack of a plate.
  const QString xml = util()->GeraVeicTransp(_placa, _UF, _RNTC);
  return _placa.isEmpty() ? QString() : xml;
}

QString TVol::getXML() const {
  const QString xml = util()->GeraVol(_qVol, _esp, _marca, _nVol, _pesoL, _pesoB, _lacres);
  // The condition reads as (quantity above zero or a volume number present), then the text. A
  // quantity of 0 with _nVol \"12\" is kept; a quantity of 0 without a number is dropped. As with
  // the vehicle, the builder has already run by then.
  return _qVol > 0 || !_nVol.isEmpty() ? xml : QString();
}

QString TTransportador2G::getXML() const {
  const QString vol = xmlDe(_vol);
  const QString veiculo = xmlDe(_veicTransp);
  const QString transportadora = xmlDe(_transporta);
  // Carrier, vehicle and volumes are rendered from their groups; _retTransp, _reboque, _vagao and
  // _balsa go in as stored.
  return util()->GeraTransp(_modFrete, transportadora, _retTransp, veiculo, _reboque, _vagao, _balsa, vol);
}

QString TDup::getXML() const { return util()->GeraDup(_nDup, _dVenc, _vDup); }

// The instalments go inside the bill in list order; without a list the bill is written with an
// empty text there.
QString TCobr::getXML() const { return util()->GeraCobr(_nFat, _vOrig, _vDesc, _vLiq, juntar(_dup)); }

QString TdetPag::getXML() const {
  return util()->GeraDetPag(_indPag_Opc, _tPag, _xPag_Opc, _vPag.toDouble(), _tpIntegra_Opc, _CNPJ_Opc, _tBand_Opc,
                            _cAut_Opc);
}

// _detPag must already hold the rendered payment details. An empty change text is read as 0.
QString Tpagamento400::getXML() const { return util()->GeraPag(_detPag, _vTroco_Opc.toDouble()); }

QString TInfAdic2G::getXML() const { return util()->GeraInfAdic(_infAdFisco, _infCpl, _obsCont, _obsFisco, _procRef); }

// Renders the groups first and then puts them together in one call. The order of rendering decides
// which refusal is raised first when several groups are bad; the order in the XML comes from the
// arguments of the final call.
QString TNota::getXML() const {
  // The technical contact counts as present when it has a CNPJ, and this flag also selects the
  // final builder below.
  const bool comResponsavel = _infRespTec && !_infRespTec->_CNPJ.isEmpty();
  const QString respTec = comResponsavel ? _infRespTec->getXML() : QString();
  const QString autXML = xmlDe(_autXML);
  const QString exporta = xmlDe(_exporta);
  const QString infAdic = xmlDe(_infAdic);
  const QString cobr = xmlDe(_cobr);
  const QString transp = xmlDe(_transporte);
  const QString total = xmlDe(_totalICMS);
  QString itens;
  if (_produto) {
    for (qsizetype i = 0; i < _produto->size(); ++i) {
      const Ref<TProduto>& p = _produto->at(i);
      // The number follows the position in the list, starting at 1: three entries with the second
      // null give items 1 and 3.
      if (!p) continue;  // its number is not reused
      const QString prod = xmlDe(p->_detalhe);
      const QString imposto = xmlDe(p->_imposto);
      const QString infAdProd = xmlDe(p->_infAdProd);
      itens += util()->GeraDet(int(i + 1), prod, imposto, infAdProd, p->_pDevol_Opc, p->_vIPIDevol_Opc);
    }
  }
  const QString entrega = xmlDe(_entrega);
  // An NFC-e names its consumer only by a document, as the component's own writer does.
  const bool consumidorSemDocumento =
      _identificador && _identificador->_mode == 65 && _destinatario && _destinatario->_CNPJ.trimmed().isEmpty() &&
      _destinatario->_CPF.trimmed().isEmpty() && _destinatario->_idEstrangeiro.trimmed().isEmpty() &&
      _destinatario->_UF != QLatin1String("EX");
  // The group builder writes the address whole or not at all; an NF-e is not sent without it.
  if (_identificador && _identificador->_mode == 55 && _destinatario) {
    // Names one missing field per attempt, the street before the state, so a client lacking both
    // is told about the street first. The check covers mode 55 with a recipient set; a null
    // recipient does not raise here.
    const QString falta = _destinatario->_xLgr.trimmed().isEmpty() ? QStringLiteral("o logradouro")
                          : _destinatario->_UF.trimmed().isEmpty()  ? QStringLiteral("a UF")
                                                                    : QString();
    if (!falta.isEmpty())
      throw std::runtime_error(
          (QStringLiteral("A NF-e exige o endereço do destinatário; falta ") + falta + QStringLiteral(" no cadastro do cliente."))
              .toStdString());
  }
  // In mode 65 a recipient with blank CNPJ, CPF and foreign id is left out altogether, name and
  // address included, unless its UF is EX.
  const QString dest = _destinatario && !consumidorSemDocumento ? nota::getXML(*_destinatario) : QString();
  const QString emitente = xmlDe(_emitente);
  const QString ide = xmlDe(_identificador);
  // One empty text stands in for the arguments this note does not fill. They are matched by
  // position, so none can be dropped from the calls below.
  const QString n;
  const auto u = util();
  // Both builders take the same arguments in the same order; the first has the technical contact
  // added at the end. An argument changed in one call has to be changed in the other.
  if (comResponsavel)
    return u->MontaNFeRespTec(_versao, _id, ide, emitente, n, dest, n, entrega, itens, total, transp, cobr, _pag, infAdic,
                              exporta, n, n, autXML, respTec);
  return u->MontaNFe(_versao, _id, ide, emitente, n, dest, n, entrega, itens, total, transp, cobr, _pag, infAdic, exporta,
                     n, n, autXML);
}

}  // namespace nota
