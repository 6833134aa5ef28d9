/*
 * Fills the tax data of one item from its det element, from ICMS to the IPI of returned goods.
 * Amounts are copied as written and nothing is recalculated. Besides d, the method needs
 * n.Ide.tpNF, so the identification must be in n before the items are read. Fields are looked up
 * by name below each tax group, mostly without branching on the inner element that names the tax
 * case.
 */
#include "nfe/reader/NFeR.h"

void TNFeR::lerImpostos(TNFe &n, TDetCollectionItem &d, const TCamposXml &det)
{
    TImposto &imp = d.Imposto;
    const TCamposXml imposto = det.Grupo("imposto");
    imp.vTotTrib = imposto.Valor("vTotTrib");

    const TCamposXml icms = imposto.Grupo("ICMS");
    // ICMS holds one child whose name tells the case, such as ICMS00 or ICMSSN102. One flat pass
    // asks for the union of their fields instead of branching per child.
    if (icms.Existe()) {
        TICMS &x = imp.ICMS;
        x.orig = icms.Codigo("orig", TextoParaOrigemMercadoria);
        // An item carries either CST or, under Simples Nacional, CSOSN. CST must be set before the
        // ICMSPart and ICMSST tests further down, which refine it.
        x.CST = icms.Codigo("CST", TextoParaCSTIcms);
        x.CSOSN = icms.CodigoInteiro("CSOSN", TextoParaCSOSNIcms);
        x.modBC = icms.Codigo("modBC", TextoParaDeterminacaoBaseIcms);
        x.pRedBC = icms.Valor("pRedBC");
        x.vBC = icms.Valor("vBC");
        x.pICMS = icms.Valor("pICMS");
        x.vICMSOp = icms.Valor("vICMSOp");
        x.pDif = icms.Valor("pDif");
        x.vICMSDif = icms.Valor("vICMSDif");
        x.vICMS = icms.Valor("vICMS");
        x.vBCFCP = icms.Valor("vBCFCP");
        x.pFCP = icms.Valor("pFCP");
        x.vFCP = icms.Valor("vFCP");
        x.modBCST = icms.Codigo("modBCST", TextoParaDeterminacaoBaseIcmsST);
        x.pMVAST = icms.Valor("pMVAST");
        x.pRedBCST = icms.Valor("pRedBCST");
        x.vBCST = icms.Valor("vBCST");
        x.pICMSST = icms.Valor("pICMSST");
        x.vICMSST = icms.Valor("vICMSST");
        x.vBCFCPST = icms.Valor("vBCFCPST");
        x.pFCPST = icms.Valor("pFCPST");
        x.vFCPST = icms.Valor("vFCPST");
        x.UFST = icms.Texto("UFST");
        x.pBCOp = icms.Valor("pBCOp");
        x.vBCSTRet = icms.Valor("vBCSTRet");
        x.vICMSSTRet = icms.Valor("vICMSSTRet");
        x.vICMSDeson = icms.Valor("vICMSDeson");
        x.vBCFCPSTRet = icms.Valor("vBCFCPSTRet");
        x.pFCPSTRet = icms.Valor("pFCPSTRet");
        x.vFCPSTRet = icms.Valor("vFCPSTRet");
        x.pST = icms.Valor("pST");
        x.motDesICMS = icms.Codigo("motDesICMS", TextoParaMotivoDesoneracaoICMS);
        x.pCredSN = icms.Valor("pCredSN");
        x.vCredICMSSN = icms.Valor("vCredICMSSN");
        x.vBCSTDest = icms.Valor("vBCSTDest");
        x.vICMSSTDest = icms.Valor("vICMSSTDest");
        x.pRedBCEfet = icms.Valor("pRedBCEfet");
        x.vBCEfet = icms.Valor("vBCEfet");
        x.pICMSEfet = icms.Valor("pICMSEfet");
        x.vICMSEfet = icms.Valor("vICMSEfet");
        x.vICMSSTDeson = icms.Valor("vICMSSTDeson");
        x.motDesICMSST = icms.Codigo("motDesICMSST", TextoParaMotivoDesoneracaoICMS);
        x.pFCPDif = icms.Valor("pFCPDif");
        x.vFCPDif = icms.Valor("vFCPDif");
        x.vFCPEfet = icms.Valor("vFCPEfet");
        x.vICMSSubstituto = icms.Valor("vICMSSubstituto");
        // Codes 10 and 90 are also used by ICMS10 and ICMS90, so the code alone cannot say that
        // the tax is shared between states. The wrapper decides: CST 90 inside ICMSPart becomes
        // cstPart90, inside ICMS90 it stays cst90. Another code found in ICMSPart is kept as read.
        if (icms.Grupo("ICMSPart").Existe()) {
            if (x.CST == TpcnCSTIcms::cst10)
                x.CST = TpcnCSTIcms::cstPart10;
            else if (x.CST == TpcnCSTIcms::cst90)
                x.CST = TpcnCSTIcms::cstPart90;
        } else if (icms.Grupo("ICMSST").Existe()) {
            // Codes 41 and 60 also occur outside ICMSST: 60 in ICMSST becomes cstRep60, 60 in
            // ICMS60 stays cst60. Without this step the model could not tell the two apart.
            if (x.CST == TpcnCSTIcms::cst41)
                x.CST = TpcnCSTIcms::cstRep41;
            else if (x.CST == TpcnCSTIcms::cst60)
                x.CST = TpcnCSTIcms::cstRep60;
        }
    }

    const TCamposXml ufDest = imposto.Grupo("ICMSUFDest");
    if (ufDest.Existe()) {
        TICMSUFDest &u = imp.ICMSUFDest;
        u.vBCUFDest = ufDest.Valor("vBCUFDest");
        u.vBCFCPUFDest = ufDest.Valor("vBCFCPUFDest");
        u.pFCPUFDest = ufDest.Valor("pFCPUFDest");
        u.pICMSUFDest = ufDest.Valor("pICMSUFDest");
        u.pICMSInter = ufDest.Valor("pICMSInter");
        u.pICMSInterPart = ufDest.Valor("pICMSInterPart");
        u.vFCPUFDest = ufDest.Valor("vFCPUFDest");
        u.vICMSUFDest = ufDest.Valor("vICMSUFDest");
        u.vICMSUFRemet = ufDest.Valor("vICMSUFRemet");
    }

    const TCamposXml ipi = imposto.Grupo("IPI");
    if (ipi.Existe()) {
        TIPI &x = imp.IPI;
        x.clEnq = ipi.Texto("clEnq");
        x.CNPJProd = ipi.Texto("CNPJProd");
        x.cSelo = ipi.Texto("cSelo");
        x.qSelo = ipi.Inteiro("qSelo");
        x.cEnq = ipi.Texto("cEnq");
        x.CST = n.Ide.tpNF == TpcnTipoNFe::tnEntrada ? TpcnCstIpi::ipi53 : TpcnCstIpi::ipi03;
        // IPITrib and IPINT are alternatives in the layout. Either one overwrites the CST assigned
        // just before, so that assignment has to come first and lasts only when neither group is
        // present.
        const TCamposXml trib = imposto.Grupo("IPITrib");
        if (trib.Existe()) {
            x.CST = trib.Codigo("CST", TextoParaCstIpi);
            x.vBC = trib.Valor("vBC");
            x.qUnid = trib.Valor("qUnid");
            x.vUnid = trib.Valor("vUnid");
            x.pIPI = trib.Valor("pIPI");
            x.vIPI = trib.Valor("vIPI");
        }
        const TCamposXml nt = imposto.Grupo("IPINT");
        if (nt.Existe())
            x.CST = nt.Codigo("CST", TextoParaCstIpi);
    }

    const TCamposXml ii = imposto.Grupo("II");
    if (ii.Existe()) {
        // Member and tag differ in case, vBc against vBC. The string has to keep the layout's
        // spelling, since XML names are case-sensitive; PISST has the same mix.
        imp.II.vBc = ii.Valor("vBC");
        imp.II.vDespAdu = ii.Valor("vDespAdu");
        imp.II.vII = ii.Valor("vII");
        imp.II.vIOF = ii.Valor("vIOF");
    }

    const TCamposXml pis = imposto.Grupo("PIS");
    if (pis.Existe()) {
        imp.PIS.CST = pis.Codigo("CST", TextoParaCstPis);
        // PIS is charged by percentage (vBC with pPIS) or by quantity (qBCProd with vAliqProd).
        // With vBC 1000.00 and pPIS 1.65, vPIS is the 16.50 found in the XML, not a product worked
        // out here. COFINS follows the same pattern.
        imp.PIS.vBC = pis.Valor("vBC");
        imp.PIS.pPIS = pis.Valor("pPIS");
        imp.PIS.vPIS = pis.Valor("vPIS");
        imp.PIS.qBCProd = pis.Valor("qBCProd");
        imp.PIS.vAliqProd = pis.Valor("vAliqProd");
    }
    const TCamposXml pisst = imposto.Grupo("PISST");
    if (pisst.Existe()) {
        imp.PISST.vBc = pisst.Valor("vBC");
        imp.PISST.pPis = pisst.Valor("pPIS");
        imp.PISST.qBCProd = pisst.Valor("qBCProd");
        imp.PISST.vAliqProd = pisst.Valor("vAliqProd");
        imp.PISST.vPIS = pisst.Valor("vPIS");
        imp.PISST.indSomaPISST = pisst.Codigo("indSomaPISST", TextoParaIndSomaPISST);
    }
    const TCamposXml cofins = imposto.Grupo("COFINS");
    if (cofins.Existe()) {
        imp.COFINS.CST = cofins.Codigo("CST", TextoParaCstCofins);
        imp.COFINS.vBC = cofins.Valor("vBC");
        imp.COFINS.pCOFINS = cofins.Valor("pCOFINS");
        imp.COFINS.qBCProd = cofins.Valor("qBCProd");
        imp.COFINS.vAliqProd = cofins.Valor("vAliqProd");
        imp.COFINS.vCOFINS = cofins.Valor("vCOFINS");
    }
    const TCamposXml cofinsst = imposto.Grupo("COFINSST");
    if (cofinsst.Existe()) {
        imp.COFINSST.vBC = cofinsst.Valor("vBC");
        imp.COFINSST.pCOFINS = cofinsst.Valor("pCOFINS");
        imp.COFINSST.qBCProd = cofinsst.Valor("qBCProd");
        imp.COFINSST.vAliqProd = cofinsst.Valor("vAliqProd");
        imp.COFINSST.vCOFINS = cofinsst.Valor("vCOFINS");
        imp.COFINSST.indSomaCOFINSST = cofinsst.Codigo("indSomaCOFINSST", TextoParaIndSomaCOFINSST);
    }
    const TCamposXml issqn = imposto.Grupo("ISSQN");
    if (issqn.Existe()) {
        TISSQN &s = imp.ISSQN;
        s.vBC = issqn.Valor("vBC");
        s.vAliq = issqn.Valor("vAliq");
        s.vISSQN = issqn.Valor("vISSQN");
        s.cMunFG = issqn.Inteiro("cMunFG");
        // Kept as text because service list codes contain a dot, as in 14.01, and may start with a
        // zero.
        s.cListServ = issqn.Texto("cListServ");
        // cSitTrib belongs to layout 2.00 and indISS to the later ones. The method receives no
        // version, so it asks for both.
        s.cSitTrib = issqn.Codigo("cSitTrib", TextoParaISSQNcSitTrib);
        s.vDeducao = issqn.Valor("vDeducao");
        s.vOutro = issqn.Valor("vOutro");
        s.vDescIncond = issqn.Valor("vDescIncond");
        s.vDescCond = issqn.Valor("vDescCond");
        s.vISSRet = issqn.Valor("vISSRet");
        s.indISS = issqn.Codigo("indISS", TextoParaIndISS);
        s.cServico = issqn.Texto("cServico");
        s.cMun = issqn.Inteiro("cMun");
        s.cPais = issqn.Inteiro("cPais");
        s.nProcesso = issqn.Texto("nProcesso");
        s.indIncentivo = issqn.Codigo("indIncentivo", TextoParaIndIncentivo);
    }
    // impostoDevol stands beside imposto under det, so it is searched from det. Its IPI child
    // shares the name of the tax group read earlier but holds the returned amount, which is why it
    // is looked up inside devol and stored on the item itself, not in d.Imposto.
    const TCamposXml devol = det.Grupo("impostoDevol");
    if (devol.Existe()) {
        d.pDevol = devol.Valor("pDevol");
        const TCamposXml ipiDevol = devol.Grupo("IPI");
        if (ipiDevol.Existe())
            d.vIPIDevol = ipiDevol.Valor("vIPIDevol");
    }
}
