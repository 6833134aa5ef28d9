/*
 * Stores the totals without deriving any: changing a part leaves _vTotalNF as it was until the
 * caller writes it.
 */
#pragma once
// The note's tax and value totals, filled by the totals run of the sale screen.
#include "platform/core/Currency.h"

struct TImpostosNF {
  static TImpostosNF novo() { return {}; }
  Currency _vBcIcmsProdutos;
  Currency _vIcmsProdutos;
  Currency _vBcIcmsFreteProdutos;
  Currency _vIcmsFreteProdutos;
  Currency _vBcIcmsSeg;
  Currency _vIcmsSeg;
  Currency _vBcIcmsOutrasDespAcessorias;
  Currency _vIcmsOutrasDespAcessorias;
  Currency _vBcIcmsSTProdutos;
  Currency _vIcmsSTProdutos;
  Currency _vIpiProdutos;
  Currency _vPisProdutos;
  Currency _vPisSTProdutos;
  Currency _vPisDescICMS;
  Currency _vCofinsProdutos;
  Currency _vCofinsDescICMS;
  Currency _vCofinsSTProdutos;
  Currency _vBcIssqnServicos;
  Currency _vIIProdutos;
  Currency _vIssqnServicos;
  Currency _vTotalProdutos;
  Currency _vTotalNF;
  double _pDesconto = 0;
  Currency _vDesconto;
  // A field of its own, which does not follow _vDesconto when that changes.
  Currency _vDesconto2Casas;
  Currency _vAcrescimo;
  Currency _vFrete;
  Currency _vSeg;
  Currency _vOutrasDespAcessoria;
  Currency _vIcmsDesonerado;
  Currency _vTotalTributos;
  Currency _vTotalIR;
  Currency _vTotalCSL;
  Currency _vTotalINSS;
  Currency _vPesoBruto;
  Currency _vPesoLiquido;
  Currency _vICMSUFDest_Opc;
  Currency _vICMSUFRemet_Opc;
  Currency _vFCPUFDest_Opc;
  // These four are double, unlike the tax amounts above, so sums can carry binary residue (0.1 +
  // 0.2 is not exactly 0.3); round before comparing them with Currency values.
  double _vFCP = 0;
  double _vFCPST = 0;
  double _vFCPSTRet = 0;
  double _vIPIDevol = 0;
};
