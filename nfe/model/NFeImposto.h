/*
 * Holds the taxes of a note as plain values, one class for each tax, gathered by TImposto. Rates,
 * bases and amounts are stored side by side as given, and no method derives one from another. No
 * class here holds a list, so a whole TImposto can be copied.
 */
#pragma once

#include "dfe/enums/ConversaoImpostos.h"
#include "platform/core/Currency.h"

#include <QString>

class TICMS {
public:
    TpcnOrigemMercadoria orig = TpcnOrigemMercadoria::oeNacional;
    /* CST and CSOSN are both present at all times. CSOSN starts at its empty member while CST
       starts at cst00, so CSOSN is the one that can show it was not filled. */
    TpcnCSTIcms CST = TpcnCSTIcms::cst00;
    TpcnCSOSNIcms CSOSN = TpcnCSOSNIcms::csosnVazio;
    TpcnDeterminacaoBaseIcms modBC = TpcnDeterminacaoBaseIcms::dbiMargemValorAgregado;
    Currency pRedBC, vBC, pICMS, vICMS;
    TpcnDeterminacaoBaseIcmsST modBCST = TpcnDeterminacaoBaseIcmsST::dbisPrecoTabelado;
    Currency pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
    QString UFST;
    Currency pBCOp, vBCSTRet, vICMSSTRet;
    /* Starts at a real reason, not an empty one; judge by vICMSDeson whether there is a relief to
       explain. */
    TpcnMotivoDesoneracaoICMS motDesICMS = TpcnMotivoDesoneracaoICMS::mdiTaxi;
    Currency pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSDeson, vICMSOp, pDif, vICMSDif, vBCFCP, pFCP, vFCP,
        vBCFCPST, pFCPST, vFCPST, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pST, pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet,
        vICMSSubstituto, vICMSSTDeson;
    TpcnMotivoDesoneracaoICMS motDesICMSST = TpcnMotivoDesoneracaoICMS::mdiTaxi;
    Currency pFCPDif, vFCPDif, vFCPEfet;
};

class TIPI {
public:
    QString clEnq;
    QString CNPJProd;
    QString cSelo;
    int qSelo = 0;
    QString cEnq;
    TpcnCstIpi CST = TpcnCstIpi::ipi00;
    Currency vBC, qUnid, vUnid, pIPI, vIPI;
};

class TII {
public:
    Currency vBc, vDespAdu, vII, vIOF;
};

class TPIS {
public:
    TpcnCstPis CST = TpcnCstPis::pis01;
    /* Room for both ways of charging: a base with a percentage, and a quantity with an amount per
       unit. Nothing here stops both from being filled. */
    Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

class TPISST {
public:
    Currency vBc, pPis, qBCProd, vAliqProd, vPIS;
    TIndSomaPISST indSomaPISST = TIndSomaPISST::ispNenhum;
};

class TCOFINS {
public:
    TpcnCstCofins CST = TpcnCstCofins::cof01;
    Currency vBC, pCOFINS, vCOFINS, vBCProd, vAliqProd, qBCProd;
};

class TCOFINSST {
public:
    Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST = TIndSomaCOFINSST::iscNenhum;
};

class TISSQN {
public:
    Currency vBC, vAliq, vISSQN;
    int cMunFG = 0;
    QString cListServ;
    TpcnISSQNcSitTrib cSitTrib = TpcnISSQNcSitTrib::ISSQNcSitTribVazio;
    Currency vDeducao, vOutro, vDescIncond, vDescCond;
    /* This flag and indIncentivo start at yes, so a service without them needs both set
       explicitly. */
    TpcnindISSRet indISSRet = TpcnindISSRet::iirSim;
    Currency vISSRet;
    TpcnindISS indISS = TpcnindISS::iiExigivel;
    QString cServico;
    int cMun = 0;
    int cPais = 0;
    QString nProcesso;
    TpcnindIncentivo indIncentivo = TpcnindIncentivo::iiSim;
};

class TICMSUFDest {
public:
    Currency vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart, vFCPUFDest, vICMSUFDest,
        vICMSUFRemet;
};

/* Each tax is a member, not a pointer, so it exists even when the item does not bear it. Whether a
   group applies has to be read from its fields. */
class TImposto {
public:
    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
};
