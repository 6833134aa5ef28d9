/*
 * Reads the XML of a note, as text or as UTF-8 bytes, into a TNFe. Both LerXml overloads parse
 * through documentoDaNota and hand the tree to lerDocumento, which checks the Id and the version
 * and then fills a local note in order: identification, parties, items, closing groups, signature
 * and protocol. The version travels along as v and decides which fields are read. The local note
 * replaces FNFe only at the end, so an exception on the way leaves the previous note as it was.
 */
#include "nfe/reader/NFeR.h"

#include "dfe/util/LimitesDocumento.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxNumeros.h"

namespace {
// Strict, unlike TCamposXml::Inteiro, which turns unreadable text into 0: " 12 " gives 12, while
// an empty text or "1a" raises.
int inteiroObrigatorio(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw EFxErroConversao(QStringLiteral("'%1' não é um número inteiro válido").arg(texto));
    return n;
}
} // namespace

namespace {
// The parsed document of a note's text or bytes; raises for an oversized or malformed one.
template <class Texto>
std::unique_ptr<TDocumentoXml> documentoDaNota(const Texto &xml)
{
    // Checked before parsing, so an oversized input costs no tree. The unit follows the argument:
    // bytes for a QByteArray, UTF-16 units for a QString.
    conferirTamanhoDocumento(xml.size(), kLimiteNota, QStringLiteral("XML da NF-e"));
    QString erro;
    auto doc = TDocumentoXml::Ler(xml, erro);
    if (!doc)
        throw EFxDFeException(erro);
    return doc;
}
} // namespace

// The temporary document lives until lerDocumento returns, which matters because the nodes used
// there point into it. Values must be copied into the note, never nodes.
bool TNFeR::LerXml() { return lerDocumento(*documentoDaNota(Arquivo)); }

// Reads the bytes given without going through Arquivo.
bool TNFeR::LerXml(const QByteArray &utf8) { return lerDocumento(*documentoDaNota(utf8)); }

// Returns true or raises; there is no false result to test for.
bool TNFeR::lerDocumento(const TDocumentoXml &doc)
{
    const TCamposXml raiz(doc.Raiz());
    // The root may be infNFe itself, or an element that holds it.
    const TNoXml infNFe = raiz.No().Nome() == QLatin1String("infNFe") ? raiz.No() : raiz.No().Grupo(QStringLiteral("infNFe"));
    const QString id = infNFe.Atributo(QStringLiteral("Id"));
    // One digit anywhere in the Id is enough to go on; "NFe" alone is refused. Length and check
    // digit are not examined here.
    bool temDigito = false;
    for (QChar ch : id)
        temDigito = temDigito || ch.isDigit();
    if (!temDigito)
        throw EFxException(QStringLiteral("Não encontrei o atributo: Id"));
    // The default of -1 marks a missing or unreadable version, so the one test below covers both
    // as well as a negative number. "4.00" gives 4.
    const double versao = TextoParaNumeroOuPadrao(infNFe.Atributo(QStringLiteral("versao")), -1);
    if (versao < 0)
        throw EFxException(QStringLiteral("Não encontrei o atributo: versao"));

    TNFe n;
    n.infNFe.ID = id;
    n.infNFe.Versao = versao;
    // The readers get the version as ObterVersao() answers it, not the raw attribute; Versao is
    // stored before the call.
    const double v = n.infNFe.ObterVersao();
    const TCamposXml inf(infNFe);

    const TCamposXml ide = inf.Grupo("ide");
    if (ide.Existe())
        lerIde(n, ide, v);
    lerPartes(n, inf, v);
    // Items keep the order of the document. A det whose nItem is missing or not a number stops the
    // whole reading; repeated or skipped numbers are accepted.
    for (const TNoXml &no : infNFe.Filhos(QStringLiteral("det"))) {
        TDetCollectionItem *d = n.Det.New();
        d->Prod.nItem = inteiroObrigatorio(no.Atributo(QStringLiteral("nItem")));
        lerItem(n, *d, TCamposXml(no), v);
    }
    lerFechamento(n, inf, v);
    // Takes the root instead of infNFe, because the signature and the protocol stand outside
    // infNFe.
    lerAssinaturaEProtocolo(n, raiz);
    FNFe = std::move(n);
    return true;
}

// Codes that a converter does not know raise nothing here, since Codigo drops the converter's ok
// flag. Malformed dates do raise.
void TNFeR::lerIde(TNFe &n, const TCamposXml &g, double v)
{
    TIde &ide = n.Ide;
    ide.cUF = g.Inteiro("cUF");
    ide.cNF = g.Inteiro("cNF");
    // An absent, unreadable or zero cNF reads as 0 and is stored as -2, so cNF never holds 0 after
    // this reading.
    if (ide.cNF == 0)
        ide.cNF = -2;
    ide.natOp = g.Texto("natOp");
    ide.indPag = g.Codigo("indPag", TextoParaIndicadorPagamento);
    ide.modelo = g.Inteiro("mod");
    ide.serie = g.Inteiro("serie");
    ide.nNF = g.Inteiro("nNF");
    // Before version 3 the dates have no time and the exit time is a field of its own. From 3 on,
    // one field carries date, time and offset: "2024-05-10T08:30:00-03:00" keeps its -03:00, and
    // hSaiEnt is left untouched.
    if (v < 3) {
        ide.dEmi = g.Data("dEmi");
        ide.dSaiEnt = g.Data("dSaiEnt");
        // The result has the day 1899-12-30, so only its time part means anything.
        ide.hSaiEnt = g.Hora("hSaiEnt");
    } else {
        ide.dEmi = g.DataHora("dhEmi");
        ide.dSaiEnt = g.DataHora("dhSaiEnt");
    }
    ide.tpNF = g.Codigo("tpNF", TextoParaTipoNFe);
    // In older versions idDest keeps its initial value, as do the other fields behind a version
    // test.
    if (v >= 3)
        ide.idDest = g.Codigo("idDest", TextoParaDestinoOperacao);
    ide.cMunFG = g.Inteiro("cMunFG");
    ide.tpImp = g.Codigo("tpImp", TextoParaTipoImpressao);
    ide.tpEmis = g.Codigo("tpEmis", TextoParaTipoEmissao);
    ide.cDV = g.Inteiro("cDV");
    ide.tpAmb = g.Codigo("tpAmb", TextoParaTipoAmbiente);
    ide.finNFe = g.Codigo("finNFe", TextoParaFinalidadeNFe);
    if (v >= 3) {
        ide.indFinal = g.Codigo("indFinal", TextoParaConsumidorFinal);
        ide.indPres = g.Codigo("indPres", TextoParaPresencaComprador);
    }
    if (v >= 4)
        ide.indIntermed = g.Codigo("indIntermed", TextoParaIndIntermed);
    ide.procEmi = g.Codigo("procEmi", TextoParaProcessoEmissao);
    ide.verProc = g.Texto("verProc");
    // Read in every version. An absent element gives a null date, but a date without its time
    // raises.
    ide.dhCont = g.DataHora("dhCont");
    ide.xJust = g.Texto("xJust");

    // Each NFref makes one item, whichever kind of reference it holds; the parts for the other
    // kinds stay empty.
    for (const TNoXml &no : g.No().Filhos(QStringLiteral("NFref"))) {
        const TCamposXml r(no);
        TNFrefCollectionItem *item = ide.NFref.New();
        item->refNFe = r.Texto("refNFe");
        // Fields are read from the narrowest group on purpose: a field search covers every depth,
        // so asking the NFref for cUF or CNPJ could not tell refNF from refNFP.
        const TCamposXml nf = r.Grupo("refNF");
        if (nf.Existe()) {
            item->RefNF.cUF = nf.Inteiro("cUF");
            item->RefNF.AAMM = nf.Texto("AAMM");
            item->RefNF.CNPJ = nf.Texto("CNPJ");
            item->RefNF.modelo = nf.Inteiro("mod");
            item->RefNF.serie = nf.Inteiro("serie");
            item->RefNF.nNF = nf.Inteiro("nNF");
        }
        const TCamposXml nfp = r.Grupo("refNFP");
        if (nfp.Existe()) {
            item->RefNFP.cUF = nfp.Inteiro("cUF");
            item->RefNFP.AAMM = nfp.Texto("AAMM");
            item->RefNFP.CNPJCPF = nfp.Documento();
            item->RefNFP.IE = nfp.Texto("IE");
            // The model is text in this structure but passes through a number, so "04" is stored
            // as "4" and a missing one as "0".
            item->RefNFP.modelo = QString::number(nfp.Inteiro("mod"));
            item->RefNFP.serie = nfp.Inteiro("serie");
            item->RefNFP.nNF = nfp.Inteiro("nNF");
        }
        item->refCTe = r.Texto("refCTe");
        const TCamposXml ecf = r.Grupo("refECF");
        // No test for the group here: without refECF the converter receives an empty text and its
        // answer is stored, while the two texts stay empty.
        item->RefECF.modelo = ecf.Codigo("mod", TextoParaECFModRef);
        item->RefECF.nECF = ecf.Texto("nECF");
        item->RefECF.nCOO = ecf.Texto("nCOO");
    }
}

namespace {
// Serves both the issuer and the recipient, and is called only when the address group exists, so
// the country defaults are not given to a party without address.
void lerEndereco(TenderEmit &a, const TCamposXml &g)
{
    a.xLgr = g.Texto("xLgr");
    a.nro = g.Texto("nro");
    a.xCpl = g.Texto("xCpl");
    a.xBairro = g.Texto("xBairro");
    a.cMun = g.Inteiro("cMun");
    a.xMun = g.Texto("xMun");
    a.UF = g.Texto("UF");
    // As a number the CEP loses its leading zeros: "01310100" becomes 1310100. Anything that shows
    // or writes it has to pad it to eight digits.
    a.CEP = g.Inteiro("CEP");
    a.cPais = g.Inteiro("cPais");
    // A missing or zero country code becomes 1058, and a missing name becomes BRASIL. The two are
    // tested separately.
    if (a.cPais == 0)
        a.cPais = 1058;
    a.xPais = g.Texto("xPais");
    if (a.xPais.isEmpty())
        a.xPais = QStringLiteral("BRASIL");
    a.fone = g.Texto("fone");
}

// Unlike lerEndereco, gives no country defaults: a missing cPais stays 0 and a missing xPais stays
// empty. The document and the name belong to the place itself.
void lerLocal(TLocal &l, const TCamposXml &g)
{
    l.CNPJCPF = g.Documento();
    l.xNome = g.Texto("xNome");
    l.xLgr = g.Texto("xLgr");
    l.nro = g.Texto("nro");
    l.xCpl = g.Texto("xCpl");
    l.xBairro = g.Texto("xBairro");
    l.cMun = g.Inteiro("cMun");
    l.xMun = g.Texto("xMun");
    l.UF = g.Texto("UF");
    l.CEP = g.Inteiro("CEP");
    l.cPais = g.Inteiro("cPais");
    l.xPais = g.Texto("xPais");
    l.fone = g.Texto("fone");
    l.Email = g.Texto("email");
    l.IE = g.Texto("IE");
}
} // namespace

void TNFeR::lerPartes(TNFe &n, const TCamposXml &inf, double v)
{
    const TCamposXml emitente = inf.Grupo("emit");
    if (emitente.Existe()) {
        TEmit &e = n.Emit;
        // Documento raises when the count of digits contradicts the element, such as a CNPJ
        // element holding 11 digits, and that ends the reading of the note.
        e.CNPJCPF = emitente.Documento();
        e.xNome = emitente.Texto("xNome");
        e.xFant = emitente.Texto("xFant");
        e.IE = emitente.Texto("IE");
        e.IEST = emitente.Texto("IEST");
        e.IM = emitente.Texto("IM");
        e.CNAE = emitente.Texto("CNAE");
        e.CRT = emitente.Codigo("CRT", TextoParaCRT);
        const TCamposXml ender = emitente.Grupo("enderEmit");
        if (ender.Existe())
            lerEndereco(e.EnderEmit, ender);
    }
    const TCamposXml avulsa = inf.Grupo("avulsa");
    if (avulsa.Existe()) {
        TAvulsa &a = n.Avulsa;
        a.CNPJ = avulsa.Texto("CNPJ");
        a.xOrgao = avulsa.Texto("xOrgao");
        a.matr = avulsa.Texto("matr");
        a.xAgente = avulsa.Texto("xAgente");
        a.fone = avulsa.Texto("fone");
        a.UF = avulsa.Texto("UF");
        a.nDAR = avulsa.Texto("nDAR");
        a.dEmi = avulsa.Data("dEmi");
        a.vDAR = avulsa.Valor("vDAR");
        a.repEmi = avulsa.Texto("repEmi");
        a.dPag = avulsa.Data("dPag");
    }
    const TCamposXml dest = inf.Grupo("dest");
    if (dest.Existe()) {
        TDest &d = n.Dest;
        d.CNPJCPF = dest.Documento();
        if (v >= 3)
            d.idEstrangeiro = dest.Texto("idEstrangeiro");
        d.xNome = dest.Texto("xNome");
        if (v >= 3)
            d.indIEDest = dest.Codigo("indIEDest", TextoParaIndIEDest);
        d.IE = dest.Texto("IE");
        d.ISUF = dest.Texto("ISUF");
        if (v >= 3)
            d.IM = dest.Texto("IM");
        d.Email = dest.Texto("email");
        const TCamposXml ender = dest.Grupo("enderDest");
        if (ender.Existe())
            lerEndereco(d.EnderDest, ender);
    } else {
        // A note without recipient gets this value whatever its version, whereas a dest older than
        // version 3 keeps the field's initial value.
        n.Dest.indIEDest = TpcnindIEDest::inNaoContribuinte;
    }
    const TCamposXml retirada = inf.Grupo("retirada");
    if (retirada.Existe())
        lerLocal(n.Retirada, retirada);
    const TCamposXml entrega = inf.Grupo("entrega");
    if (entrega.Existe())
        lerLocal(n.Entrega, entrega);
    // The element repeats, once for each document authorised to fetch the XML, and may hold a CNPJ
    // or a CPF.
    for (const TNoXml &no : inf.No().Filhos(QStringLiteral("autXML")))
        n.autXML.New()->CNPJCPF = TCamposXml(no).Documento();
}

void TNFeR::lerItem(TNFe &n, TDetCollectionItem &d, const TCamposXml &det, double v)
{
    // Looks only at the direct children of det and needs no index of the whole item for this one
    // field.
    d.infAdProd = det.TextoDoFilho("infAdProd");
    // A det without prod still passes through: the fields of an absent group read as empty values.
    lerProduto(d.Prod, det.Grupo("prod"), v);
    // Receives the whole det, since the taxes stand beside prod and not inside it.
    lerImpostos(n, d, det);
}

void TNFeR::lerProduto(TProd &p, const TCamposXml &g, double v)
{
    p.cProd = g.Texto("cProd");
    p.cEAN = g.Texto("cEAN");
    p.cBarra = g.Texto("cBarra");
    p.xProd = g.Texto("xProd");
    p.NCM = g.Texto("NCM");
    p.CEST = g.Texto("CEST");
    // Below version 4 these three keep their initial values even if the elements are present.
    if (v >= 4) {
        p.indEscala = g.Codigo("indEscala", TextoParaIndEscala);
        p.CNPJFab = g.Texto("CNPJFab");
        p.cBenef = g.Texto("cBenef");
    }
    p.EXTIPI = g.Texto("EXTIPI");
    p.AtribuirCFOP(g.Texto("CFOP"));
    p.uCom = g.Texto("uCom");
    // Quantities and totals fit the four decimals of Currency. Unit prices may carry more, as in
    // 1.2345678901, so they are read as double to avoid losing digits.
    p.qCom = g.Valor("qCom");
    p.vUnCom = g.Real("vUnCom");
    p.vProd = g.Valor("vProd");
    p.cEANTrib = g.Texto("cEANTrib");
    p.cBarraTrib = g.Texto("cBarraTrib");
    p.uTrib = g.Texto("uTrib");
    p.qTrib = g.Valor("qTrib");
    p.vUnTrib = g.Real("vUnTrib");
    p.vFrete = g.Valor("vFrete");
    p.vSeg = g.Valor("vSeg");
    p.vDesc = g.Valor("vDesc");
    p.vOutro = g.Valor("vOutro");
    p.IndTot = g.CodigoInteiro("indTot", TextoParaIndicadorTotal);
    // A missing indTot reaches the converter as "0". The value is set outright here, so the result
    // does not depend on what the converter makes of that.
    if (!g.Tem("indTot"))
        p.IndTot = TpcnIndicadorTotal::itNaoSomaTotalNFe;
    p.xPed = g.Texto("xPed");
    p.nItemPed = g.Texto("nItemPed");
    p.nRECOPI = g.Texto("nRECOPI");
    p.nFCI = g.Texto("nFCI");

    // The code is the text of the NVE element itself, not of a field within it.
    for (const TNoXml &no : g.No().Filhos(QStringLiteral("NVE")))
        p.NVE.New()->NVE = no.Conteudo();
    for (const TNoXml &no : g.No().Filhos(QStringLiteral("DI"))) {
        const TCamposXml x(no);
        TDICollectionItem *di = p.DI.New();
        di->nDi = x.Texto("nDI");
        di->dDi = x.Data("dDI");
        di->xLocDesemb = x.Texto("xLocDesemb");
        di->UFDesemb = x.Texto("UFDesemb");
        di->dDesemb = x.Data("dDesemb");
        // Going through a number makes "01" and "1" the same code before conversion.
        di->tpViaTransp = x.CodigoInteiro("tpViaTransp", TextoParaTipoViaTransp);
        di->vAFRMM = x.Valor("vAFRMM");
        di->tpIntermedio = x.CodigoInteiro("tpIntermedio", TextoParaTipoIntermedio);
        di->CNPJ = x.Documento();
        di->UFTerceiro = x.Texto("UFTerceiro");
        di->cExportador = x.Texto("cExportador");
        // Additions are taken from their own DI node, so each stays with its declaration.
        for (const TNoXml &na : no.Filhos(QStringLiteral("adi"))) {
            const TCamposXml a(na);
            TAdiCollectionItem *ad = di->adi.New();
            ad->nAdicao = a.Inteiro("nAdicao");
            ad->nSeqAdi = a.Inteiro("nSeqAdic");
            ad->cFabricante = a.Texto("cFabricante");
            ad->vDescDI = a.Valor("vDescDI");
            ad->nDraw = a.Texto("nDraw");
        }
    }
    for (const TNoXml &no : g.No().Filhos(QStringLiteral("detExport"))) {
        const TCamposXml x(no);
        TdetExportCollectionItem *e = p.detExport.New();
        e->nDraw = x.Texto("nDraw");
        // exportInd is optional. When absent, the three fields below read as empty or zero, so no
        // test is needed.
        const TCamposXml ind = x.Grupo("exportInd");
        e->nRE = ind.Texto("nRE");
        e->chNFe = ind.Texto("chNFe");
        e->qExport = ind.Valor("qExport");
    }
    // One product may be split over several lots. A malformed date in one of them raises for the
    // whole note.
    for (const TNoXml &no : g.No().Filhos(QStringLiteral("rastro"))) {
        const TCamposXml x(no);
        TRastroCollectionItem *r = p.rastro.New();
        r->nLote = x.Texto("nLote");
        r->qLote = x.Valor("qLote");
        r->dFab = x.Data("dFab");
        r->dVal = x.Data("dVal");
        r->cAgreg = x.Texto("cAgreg");
    }
    // A single group, so it fills the object already in the product. Measures such as pot and
    // pesoL stay text, exactly as written, and tpComb stays text for CombDescricao to translate.
    const TCamposXml vp = g.Grupo("veicProd");
    if (vp.Existe()) {
        TveicProd &x = p.veicProd;
        // The element and the member differ in case; the field search ignores case, while Grupo
        // does not.
        x.tpOP = vp.Codigo("tpOp", TextoParaTipoOperacao);
        x.chassi = vp.Texto("chassi");
        x.cCor = vp.Texto("cCor");
        x.xCor = vp.Texto("xCor");
        x.pot = vp.Texto("pot");
        x.Cilin = vp.Texto("cilin");
        x.pesoL = vp.Texto("pesoL");
        x.pesoB = vp.Texto("pesoB");
        x.nSerie = vp.Texto("nSerie");
        x.tpComb = vp.Texto("tpComb");
        x.nMotor = vp.Texto("nMotor");
        x.CMT = vp.Texto("CMT");
        x.dist = vp.Texto("dist");
        x.anoMod = vp.Inteiro("anoMod");
        x.anoFab = vp.Inteiro("anoFab");
        x.tpPint = vp.Texto("tpPint");
        x.tpVeic = vp.Inteiro("tpVeic");
        x.espVeic = vp.Inteiro("espVeic");
        x.VIN = vp.Texto("VIN");
        x.condVeic = vp.Codigo("condVeic", TextoParaCondicaoVeiculo);
        x.cMod = vp.Texto("cMod");
        x.cCorDENATRAN = vp.Texto("cCorDENATRAN");
        x.lota = vp.Inteiro("lota");
        x.tpRest = vp.Inteiro("tpRest");
    }
    for (const TNoXml &no : g.No().Filhos(QStringLiteral("med"))) {
        const TCamposXml x(no);
        TmedCollectionItem *m = p.med.New();
        m->cProdANVISA = x.Texto("cProdANVISA");
        m->xMotivoIsencao = x.Texto("xMotivoIsencao");
        m->nLote = x.Texto("nLote");
        m->qLote = x.Valor("qLote");
        m->dFab = x.Data("dFab");
        m->dVal = x.Data("dVal");
        m->vPMC = x.Valor("vPMC");
    }
    for (const TNoXml &no : g.No().Filhos(QStringLiteral("arma"))) {
        const TCamposXml x(no);
        TarmaCollectionItem *a = p.arma.New();
        a->tpArma = x.Codigo("tpArma", TextoParaTipoArma);
        a->nSerie = x.Texto("nSerie");
        a->nCano = x.Texto("nCano");
        a->descr = x.Texto("descr");
    }
    const TCamposXml comb = g.Grupo("comb");
    if (comb.Existe()) {
        TComb &c = p.comb;
        c.cProdANP = comb.Inteiro("cProdANP");
        c.pMixGN = comb.Valor("pMixGN");
        c.descANP = comb.Texto("descANP");
        c.pGLP = comb.Valor("pGLP");
        c.pGNn = comb.Valor("pGNn");
        c.pGNi = comb.Valor("pGNi");
        c.vPart = comb.Valor("vPart");
        c.CODIF = comb.Texto("CODIF");
        c.qTemp = comb.Valor("qTemp");
        c.UFcons = comb.Texto("UFCons");
        // The state given for the fuel is the starting value for ICMSCons. If that group exists,
        // its own UFCons replaces this one further down, even when empty.
        c.ICMSCons.UFcons = c.UFcons;
        const TCamposXml cide = comb.Grupo("CIDE");
        if (cide.Existe()) {
            c.CIDE.qBCProd = cide.Valor("qBCProd");
            c.CIDE.vAliqProd = cide.Valor("vAliqProd");
            c.CIDE.vCIDE = cide.Valor("vCIDE");
        }
        const TCamposXml enc = comb.Grupo("encerrante");
        if (enc.Existe()) {
            c.encerrante.nBico = enc.Inteiro("nBico");
            c.encerrante.nBomba = enc.Inteiro("nBomba");
            c.encerrante.nTanque = enc.Inteiro("nTanque");
            c.encerrante.vEncIni = enc.Valor("vEncIni");
            c.encerrante.vEncFin = enc.Valor("vEncFin");
        }
        // The three ICMS groups are independent of each other; an absent one leaves its values as
        // they were created.
        const TCamposXml icms = comb.Grupo("ICMSComb");
        if (icms.Existe()) {
            c.ICMS.vBCICMS = icms.Valor("vBCICMS");
            c.ICMS.vICMS = icms.Valor("vICMS");
            c.ICMS.vBCICMSST = icms.Valor("vBCICMSST");
            c.ICMS.vICMSST = icms.Valor("vICMSST");
        }
        const TCamposXml inter = comb.Grupo("ICMSInter");
        if (inter.Existe()) {
            c.ICMSInter.vBCICMSSTDest = inter.Valor("vBCICMSSTDest");
            c.ICMSInter.vICMSSTDest = inter.Valor("vICMSSTDest");
        }
        const TCamposXml cons = comb.Grupo("ICMSCons");
        if (cons.Existe()) {
            c.ICMSCons.vBCICMSSTCons = cons.Valor("vBCICMSSTCons");
            c.ICMSCons.vICMSSTCons = cons.Valor("vICMSSTCons");
            // Must come after the copy made from comb, or the group's own state would be
            // overwritten.
            c.ICMSCons.UFcons = cons.Texto("UFCons");
        }
    }
}
