#pragma once
// The tax groups of one item: ICMS, IPI, II, PIS, COFINS and the interstate ICMS of the destination.
#include <QString>

#include "emission/model/NotaBase.h"

namespace nota {

struct Ticms400 {
  QString _orig, _CST;
  int _modBC = 0;
  double _pRedBC = 0, _vBC = 0, _pICMS = 0, _vICMS = 0;
  int _modBCST = 0;
  double _pMVAST = 0, _pRedBCST = 0, _vBCST = 0, _pICMSST = 0, _vICMSST = 0, _vBCSTRet = 0, _vICMSSTRet = 0,
         _vBCSTDest = 0, _vICMSSTDest = 0;
  int _motDesICMS = 0;
  double _pBCOp = 0;
  QString _UFST;
  double _pCredSN = 0, _vCredICMSSN = 0, _vICMSDeson = 0;
  double _vICMSOp = 0, _pDif = 0, _vICMSDif = 0;  // deferral: never filled, always sent as 0
  double _vBCFCP = 0, _pFCP = 0, _vFCP = 0, _vBCFCPST = 0, _pFCPST = 0, _vFCPST = 0, _vBCFCPSTRet = 0,
         _pFCPSTRet = 0, _vFCPSTRet = 0, _pST = 0;
  // A CST 51 without ICMS goes with base 0; the deferral values are cleared.
  static Ref<Ticms400> Novo(Ticms400 c);
  QString getXML() const;
};

struct TIPI {
  QString _clEnq, _CNPJProd, _cSelo;
  double _qSelo = 0;
  QString _cEnq, _CST;
  double _vBC = 0, _pIPI = 0, _vIPI = 0, _qUnid = 0, _vUnid = 0;
  bool _importacao = false;
  static Ref<TIPI> Novo(TIPI c) { return std::make_shared<TIPI>(std::move(c)); }
  QString getXML() const;
};

struct TII {
  double _vBC = 0, _vDespAdu = 0, _vII = 0, _vIOF = 0;
  bool _isNFe = false;
  static Ref<TII> Novo(TII c) { return std::make_shared<TII>(c); }
  QString getXML() const;
};

struct TPIS {
  QString _CST;
  double _vBC = 0, _pPIS = 0, _vPIS = 0, _qBCprod = 0, _vAliqProd = 0;
  bool _isNFe = false;  // an NF-e's item always carries the group
  static Ref<TPIS> Novo(TPIS c) { return std::make_shared<TPIS>(std::move(c)); }
  QString getXML() const;
};

struct TCOFINS {
  QString _CST;
  double _vBC = 0, _pCOFINS = 0, _vCOFINS = 0, _qBCprod = 0, _vAliqProd = 0;
  bool _isNFe = false;  // an NF-e's item always carries the group
  static Ref<TCOFINS> Novo(TCOFINS c) { return std::make_shared<TCOFINS>(std::move(c)); }
  QString getXML() const;
};

struct TFundoCombPobreza {
  double _vBCUFDest = 0, _vBCFCPUFDest = 0, _pFCPUFDest = 0, _pICMSUFDest = 0, _pICMSInter = 0,
         _pICMSInterPart = 0, _vFCPUFDest = 0, _vICMSUFDest = 0, _vICMSUFRemet = 0;
  static Ref<TFundoCombPobreza> Novo(TFundoCombPobreza c) { return std::make_shared<TFundoCombPobreza>(c); }
  QString getXML() const;
};

struct TimpostoNT2015003 {
  double _vTotTrib = 0;
  Ref<Ticms400> _ICMS;
  Ref<TIPI> _IPI;
  Ref<TPIS> _PIS;
  Ref<TCOFINS> _COFINS;
  Ref<TII> _II;
  Ref<TFundoCombPobreza> _FCP;
  static Ref<TimpostoNT2015003> Novo(TimpostoNT2015003 c) { return std::make_shared<TimpostoNT2015003>(std::move(c)); }
  QString getXML() const;
};

}  // namespace nota
