/*
 * Copies the closing groups of a note, from totals to the technical contact, out of infNFe, and
 * the signature, QR code data and protocol from outside it. Both methods write into the TNFe they
 * are given, not into FNFe, so an exception over a bad number leaves only that working model half
 * filled. A group guarded by Existe is skipped when absent and its part of the model keeps the
 * values it had. The version v decides which service totals are read and where payments are looked
 * for.
 */
#include "nfe/reader/NFeR.h"

#include "dfe/util/FxErros.h"

namespace {
// Converts a number that has to be there. Outer blanks are dropped first, so " 7 " gives 7, while
// empty text, "12a" or a value too big for int raises EFxErroConversao.
int inteiroObrigatorio(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    // toInt answers 0 on failure, which would pass for a real zero, so the flag decides and not
    // the number.
    if (!ok)
        throw EFxErroConversao(QStringLiteral("'%1' não é um número inteiro válido").arg(texto));
    return n;
}
} // namespace

void TNFeR::lerFechamento(TNFe &n, const TCamposXml &inf, double v)
{
    const TCamposXml total = inf.Grupo("total");
    if (total.Existe()) {
        const TCamposXml t = total.Grupo("ICMSTot");
        if (t.Existe()) {
            TICMSTot &x = n.Total.ICMSTot;
            x.vBC = t.Valor("vBC");
            x.vICMS = t.Valor("vICMS");
            x.vICMSDeson = t.Valor("vICMSDeson");
            x.vFCPUFDest = t.Valor("vFCPUFDest");
            x.vICMSUFDest = t.Valor("vICMSUFDest");
            x.vICMSUFRemet = t.Valor("vICMSUFRemet");
            x.vFCP = t.Valor("vFCP");
            x.vBCST = t.Valor("vBCST");
            x.vST = t.Valor("vST");
            x.vFCPST = t.Valor("vFCPST");
            x.vFCPSTRet = t.Valor("vFCPSTRet");
            x.vProd = t.Valor("vProd");
            x.vFrete = t.Valor("vFrete");
            x.vSeg = t.Valor("vSeg");
            x.vDesc = t.Valor("vDesc");
            x.vII = t.Valor("vII");
            x.vIPI = t.Valor("vIPI");
            x.vIPIDevol = t.Valor("vIPIDevol");
            x.vPIS = t.Valor("vPIS");
            x.vCOFINS = t.Valor("vCOFINS");
            x.vOutro = t.Valor("vOutro");
            x.vNF = t.Valor("vNF");
            x.vTotTrib = t.Valor("vTotTrib");
        }
        // vBC, vPIS, vCOFINS and vOutro exist in both ICMSTot and ISSQNtot. Reading them from the
        // subgroup instead of from total keeps goods and service figures apart.
        const TCamposXml s = total.Grupo("ISSQNtot");
        if (s.Existe()) {
            TISSQNtot &x = n.Total.ISSQNtot;
            x.vServ = s.Valor("vServ");
            x.vBC = s.Valor("vBC");
            x.vISS = s.Valor("vISS");
            x.vPIS = s.Valor("vPIS");
            x.vCOFINS = s.Valor("vCOFINS");
            // ISSQNtot has none of these fields in layout 2.00, so such a note keeps the model's
            // initial values here; 3.10 and 4.00 go in.
            if (v >= 3) {
                x.dCompet = s.Data("dCompet");
                x.vDeducao = s.Valor("vDeducao");
                x.vOutro = s.Valor("vOutro");
                x.vDescIncond = s.Valor("vDescIncond");
                x.vDescCond = s.Valor("vDescCond");
                x.vISSRet = s.Valor("vISSRet");
                // An absent regime stays "none", so the note writes back as it was read.
                x.cRegTrib = s.CodigoOu("cRegTrib", TextoParaRegTribISSQN, TpcnRegTribISSQN::RTISSNenhum);
            }
        }
        const TCamposXml r = total.Grupo("retTrib");
        if (r.Existe()) {
            TretTrib &x = n.Total.retTrib;
            x.vRetPIS = r.Valor("vRetPIS");
            x.vRetCOFINS = r.Valor("vRetCOFINS");
            x.vRetCSLL = r.Valor("vRetCSLL");
            x.vBCIRRF = r.Valor("vBCIRRF");
            x.vIRRF = r.Valor("vIRRF");
            x.vBCRetPrev = r.Valor("vBCRetPrev");
            x.vRetPrev = r.Valor("vRetPrev");
        }
    }

    const TCamposXml transp = inf.Grupo("transp");
    if (transp.Existe()) {
        TTransp &t = n.Transp;
        t.modFrete = transp.Codigo("modFrete", TextoParaModalidadeFrete);
        t.vagao = transp.Texto("vagao");
        t.balsa = transp.Texto("balsa");
        const TCamposXml c = transp.Grupo("transporta");
        if (c.Existe()) {
            t.Transporta.CNPJCPF = c.Documento();
            t.Transporta.xNome = c.Texto("xNome");
            t.Transporta.IE = c.Texto("IE");
            t.Transporta.xEnder = c.Texto("xEnder");
            t.Transporta.xMun = c.Texto("xMun");
            t.Transporta.UF = c.Texto("UF");
        }
        const TCamposXml r = transp.Grupo("retTransp");
        if (r.Existe()) {
            t.retTransp.vServ = r.Valor("vServ");
            t.retTransp.vBCRet = r.Valor("vBCRet");
            t.retTransp.pICMSRet = r.Valor("pICMSRet");
            t.retTransp.vICMSRet = r.Valor("vICMSRet");
            t.retTransp.CFOP = r.Texto("CFOP");
            t.retTransp.cMunFG = inteiroObrigatorio(r.Texto("cMunFG"));
        }
        const TCamposXml vt = transp.Grupo("veicTransp");
        if (vt.Existe()) {
            t.veicTransp.placa = vt.Texto("placa");
            t.veicTransp.UF = vt.Texto("UF");
            t.veicTransp.RNTC = vt.Texto("RNTC");
        }
        // New returns an item that already belongs to the collection, so the loop fills it in
        // place and needs no separate add.
        for (const TNoXml &no : transp.No().Filhos(QStringLiteral("reboque"))) {
            const TCamposXml x(no);
            TreboqueCollectionItem *rb = t.Reboque.New();
            rb->placa = x.Texto("placa");
            rb->UF = x.Texto("UF");
            rb->RNTC = x.Texto("RNTC");
        }
        for (const TNoXml &no : transp.No().Filhos(QStringLiteral("vol"))) {
            const TCamposXml x(no);
            TVolCollectionItem *vol = t.Vol.New();
            vol->qVol = x.Inteiro("qVol");
            vol->esp = x.Texto("esp");
            vol->marca = x.Texto("marca");
            vol->nVol = x.Texto("nVol");
            vol->pesoL = x.Valor("pesoL");
            vol->pesoB = x.Valor("pesoB");
            // Each lacres element adds one seal, so two of them give two items. Searching from
            // this vol node keeps the seals of one volume out of another.
            for (const TNoXml &l : no.Filhos(QStringLiteral("lacres")))
                vol->Lacres.New()->nLacre = TCamposXml(l).Texto("nLacre");
        }
    }

    const TCamposXml cobr = inf.Grupo("cobr");
    if (cobr.Existe()) {
        const TCamposXml fat = cobr.Grupo("fat");
        if (fat.Existe()) {
            n.Cobr.Fat.nFat = fat.Texto("nFat");
            n.Cobr.Fat.vOrig = fat.Valor("vOrig");
            n.Cobr.Fat.vDesc = fat.Valor("vDesc");
            n.Cobr.Fat.vLiq = fat.Valor("vLiq");
        }
        // Instalments are siblings of fat, not its children, so a cobr without fat still yields
        // its dup entries.
        for (const TNoXml &no : cobr.No().Filhos(QStringLiteral("dup"))) {
            const TCamposXml x(no);
            TDupCollectionItem *d = n.Cobr.Dup.New();
            d->nDup = x.Texto("nDup");
            d->dVenc = x.Data("dVenc");
            d->vDup = x.Valor("vDup");
        }
    }

    // Payments moved between layouts. In 4.00 a single pag holds the change and one detPag per
    // payment; in 3.10 pag itself repeats directly under infNFe. A 3.10 note with two pag elements
    // and a 4.00 note with one pag holding two detPag both end as two items in n.pag. Below 3
    // nothing is added.
    if (v >= 3) {
        QList<TNoXml> pagamentos;
        if (v >= 4) {
            const TCamposXml pag = inf.Grupo("pag");
            n.pag.vTroco = pag.Valor("vTroco");
            pagamentos = pag.No().Filhos(QStringLiteral("detPag"));
        } else {
            pagamentos = inf.No().Filhos(QStringLiteral("pag"));
        }
        for (const TNoXml &no : pagamentos) {
            const TCamposXml x(no);
            TpagCollectionItem *p = n.pag.New();
            // In 3.10 the payment indicator belongs to ide, so pag elements of that layout lack
            // indPag and get ipNenhum rather than a made-up payment term.
            p->indPag = x.CodigoOu("indPag", TextoParaIndicadorPagamento, TpcnIndicadorPagamento::ipNenhum);
            p->tPag = x.Codigo("tPag", TextoParaFormaPagamento);
            p->xPag = x.Texto("xPag");
            p->vPag = x.Valor("vPag");
            const TCamposXml card = x.Grupo("card");
            if (card.Existe()) {
                p->tpIntegra = card.Codigo("tpIntegra", TextoParaTpIntegra);
                p->CNPJ = card.Texto("CNPJ");
                p->tBand = card.CodigoOu("tBand", TextoParaBandeiraCartao, p->tBand);
                p->cAut = card.Texto("cAut");
            }
        }
    }

    const TCamposXml intermed = inf.Grupo("infIntermed");
    if (intermed.Existe()) {
        n.infIntermed.CNPJ = intermed.Texto("CNPJ");
        n.infIntermed.idCadIntTran = intermed.Texto("idCadIntTran");
    }

    const TCamposXml adic = inf.Grupo("infAdic");
    if (adic.Existe()) {
        TInfAdic &a = n.InfAdic;
        a.infAdFisco = adic.Texto("infAdFisco");
        a.infCpl = adic.Texto("infCpl");
        for (const TNoXml &no : adic.No().Filhos(QStringLiteral("obsCont"))) {
            TobsContCollectionItem *o = a.obsCont.New();
            // xCampo is an attribute and xTexto a child element, hence the raw node for one and
            // the TCamposXml wrapper for the other. obsFisco has the same shape.
            o->xCampo = no.Atributo(QStringLiteral("xCampo"));
            o->xTexto = TCamposXml(no).Texto("xTexto");
        }
        for (const TNoXml &no : adic.No().Filhos(QStringLiteral("obsFisco"))) {
            TobsFiscoCollectionItem *o = a.obsFisco.New();
            o->xCampo = no.Atributo(QStringLiteral("xCampo"));
            o->xTexto = TCamposXml(no).Texto("xTexto");
        }
        for (const TNoXml &no : adic.No().Filhos(QStringLiteral("procRef"))) {
            const TCamposXml x(no);
            TprocRefCollectionItem *p = a.procRef.New();
            p->nProc = x.Texto("nProc");
            p->indProc = x.Codigo("indProc", TextoParaIndicadorProcesso);
        }
    }

    const TCamposXml exporta = inf.Grupo("exporta");
    if (exporta.Existe()) {
        // UFEmbarq and xLocEmbarq come from layout 2.00, the three fields after them from 3.10 on.
        // No version test is needed, because the tags differ and fill different members.
        n.exporta.UFembarq = exporta.Texto("UFEmbarq");
        n.exporta.xLocEmbarq = exporta.Texto("xLocEmbarq");
        n.exporta.UFSaidaPais = exporta.Texto("UFSaidaPais");
        n.exporta.xLocExporta = exporta.Texto("xLocExporta");
        n.exporta.xLocDespacho = exporta.Texto("xLocDespacho");
    }
    const TCamposXml compra = inf.Grupo("compra");
    if (compra.Existe()) {
        n.compra.xNEmp = compra.Texto("xNEmp");
        n.compra.xPed = compra.Texto("xPed");
        n.compra.xCont = compra.Texto("xCont");
    }
    const TCamposXml cana = inf.Grupo("cana");
    if (cana.Existe()) {
        TCana &c = n.cana;
        c.safra = cana.Texto("safra");
        c.ref = cana.Texto("ref");
        c.qTotMes = cana.Real("qTotMes");
        c.qTotAnt = cana.Real("qTotAnt");
        c.qTotGer = cana.Real("qTotGer");
        c.vFor = cana.Valor("vFor");
        c.vTotDed = cana.Valor("vTotDed");
        c.vLiqFor = cana.Valor("vLiqFor");
        for (const TNoXml &no : cana.No().Filhos(QStringLiteral("forDia"))) {
            TForDiaCollectionItem *f = c.fordia.New();
            // The day is an attribute of forDia and must be a number: a delivery without one stops
            // the reading instead of being stored under day 0.
            f->dia = inteiroObrigatorio(no.Atributo(QStringLiteral("dia")));
            f->qtde = TCamposXml(no).Valor("qtde");
        }
        for (const TNoXml &no : cana.No().Filhos(QStringLiteral("deduc"))) {
            const TCamposXml x(no);
            TDeducCollectionItem *d = c.deduc.New();
            d->xDed = x.Texto("xDed");
            d->vDed = x.Valor("vDed");
        }
    }
    const TCamposXml resp = inf.Grupo("infRespTec");
    if (resp.Existe()) {
        n.infRespTec.CNPJ = resp.Texto("CNPJ");
        n.infRespTec.xContato = resp.Texto("xContato");
        n.infRespTec.email = resp.Texto("email");
        n.infRespTec.fone = resp.Texto("fone");
        n.infRespTec.idCSRT = resp.Inteiro("idCSRT");
        n.infRespTec.hashCSRT = resp.Texto("hashCSRT");
    }
}

// Takes the parts that lie beside infNFe or beside the NFe element, so raiz has to be a node above
// them. A lone NFe has no protNFe, and n.procNFe then stays as it was created.
void TNFeR::lerAssinaturaEProtocolo(TNFe &n, const TCamposXml &raiz)
{
    const TCamposXml sig = raiz.Grupo("Signature");
    if (sig.Existe()) {
        // In an XML signature Reference sits inside SignedInfo and X509Certificate inside KeyInfo,
        // so these lookups by bare name count on Grupo and Texto reaching below the direct
        // children.
        n.signature.URI = sig.Grupo("Reference").No().Atributo(QStringLiteral("URI"));
        // TNFeConsulta can compare this value with digVal from the protocol, to tell whether the
        // loaded note is the one the protocol refers to.
        n.signature.DigestValue = sig.Texto("DigestValue");
        n.signature.SignatureValue = sig.Texto("SignatureValue");
        n.signature.X509Certificate = sig.Texto("X509Certificate");
    }
    const TCamposXml supl = raiz.Grupo("infNFeSupl");
    if (supl.Existe()) {
        n.infNFeSupl.qrCode = supl.Texto("qrCode");
        n.infNFeSupl.urlChave = supl.Texto("urlChave");
    }
    const TCamposXml prot = raiz.Grupo("protNFe");
    if (prot.Existe()) {
        TProcNFe &p = n.procNFe;
        // The protocol values sit in infProt inside protNFe and are found through it by name. The
        // versao attribute, read last, is on protNFe itself and is taken straight from the node.
        p.tpAmb = prot.Codigo("tpAmb", TextoParaTipoAmbiente);
        p.verAplic = prot.Texto("verAplic");
        p.chNFe = prot.Texto("chNFe");
        p.dhRecbto = prot.DataHora("dhRecbto");
        p.nProt = prot.Texto("nProt");
        p.digVal = prot.Texto("digVal");
        p.cStat = prot.Inteiro("cStat");
        p.xMotivo = prot.Texto("xMotivo");
        p.cMsg = prot.Inteiro("cMsg");
        p.xMsg = prot.Texto("xMsg");
        p.Versao = prot.No().Atributo(QStringLiteral("versao"));
    }
}
