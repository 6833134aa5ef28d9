/*
 * Holds the table of named changes to the base note, each paired with a fragment its XML must
 * contain. A test takes a fresh NotaBase, runs montar on it, writes it and looks for esperado in
 * the result. The changes rely on what NotaBase provides, such as the first item and the first
 * payment, and they are independent: none expects another to have run. Fragments cover only part
 * of a group; the schema check in the test covers the rest.
 */
#include "CasosNFe.h"

namespace apoio {

namespace {
// The parsed value is used unchecked, so a literal that fromXml refuses must not be passed.
Currency c(const char *t) { return *Currency::fromXml(QString::fromLatin1(t)); }
// Needs a note that already has an item, which NotaBase guarantees.
TProd &prod(TNFe &n) { return n.Det[0]->Prod; }
} // namespace

// Tests address cases by position, so inserting one in the middle renumbers those after it. The
// reference stays valid until the program ends.
const std::vector<CasoNFe> &CasosDeGrupos()
{
    // Built on the first call rather than at program start, so a caller in another file does not
    // depend on initialisation order.
    static const std::vector<CasoNFe> casos = {
        {"veiculo",
         [](TNFe &n) {
             // Fills the whole vehicle group. The fragment pins the first two elements:
             // toVendaConcessionaria must come out as 1, directly followed by the chassis.
             TveicProd &v = prod(n).veicProd;
             v.tpOP = TpcnTipoOperacao::toVendaConcessionaria;
             v.chassi = QStringLiteral("9BWZZZ377VT004251");
             v.cCor = QStringLiteral("1");
             v.xCor = QStringLiteral("AMARELO");
             v.pot = QStringLiteral("100");
             v.Cilin = QStringLiteral("1600");
             v.pesoL = QStringLiteral("1000");
             v.pesoB = QStringLiteral("1100");
             v.nSerie = QStringLiteral("123");
             v.tpComb = QStringLiteral("16");
             v.nMotor = QStringLiteral("ABC123");
             v.CMT = QStringLiteral("1500");
             v.dist = QStringLiteral("2500");
             v.anoMod = 2023;
             v.anoFab = 2022;
             v.tpPint = QStringLiteral("S");
             v.tpVeic = 6;
             v.espVeic = 1;
             v.VIN = QStringLiteral("N");
             v.condVeic = TpcnCondicaoVeiculo::cvAcabado;
             v.cMod = QStringLiteral("123456");
             // Text, not a number, so the leading zero survives.
             v.cCorDENATRAN = QStringLiteral("01");
             v.lota = 5;
             v.tpRest = 0;
         },
         "<veicProd><tpOp>1</tpOp><chassi>9BWZZZ377VT004251</chassi>"},
        {"medicamento",
         [](TNFe &n) {
             // One medicine only, because the writer refuses a second one on the same item. The
             // price 25.5 must be padded to 25.50.
             TmedCollectionItem *m = prod(n).med.New();
             m->cProdANVISA = QStringLiteral("1234567890123");
             m->vPMC = c("25.5");
         },
         "<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>25.50</vPMC></med>"},
        {"arma",
         [](TNFe &n) {
             // The item carries two weapons, so the group is repeated. The fragment checks the
             // first, whose restricted use is written as 1.
             TarmaCollectionItem *a = prod(n).arma.New();
             a->tpArma = TpcnTipoArma::taUsoRestrito;
             a->nSerie = QStringLiteral("S1");
             a->nCano = QStringLiteral("C1");
             a->descr = QStringLiteral("PISTOLA");
             // tpArma is left at its default here, so both an assigned and an untouched type go
             // through the schema.
             TarmaCollectionItem *b = prod(n).arma.New();
             b->nSerie = QStringLiteral("S2");
             b->nCano = QStringLiteral("C2");
             b->descr = QStringLiteral("REVOLVER");
         },
         "<arma><tpArma>1</tpArma><nSerie>S1</nSerie>"},
        {"combustivel GLP",
         [](TNFe &n) {
             // The fragment pins two different widths: 100 in pGLP is written with two decimals,
             // while 45.5 in pGNn gets four.
             TComb &k = prod(n).comb;
             k.cProdANP = 210203001;
             k.descANP = QStringLiteral("GLP");
             k.pGLP = c("100");
             k.pGNn = c("45.5");
             k.pGNi = c("1");
             k.vPart = c("10");
             k.CODIF = QStringLiteral("123");
             k.qTemp = c("1.5");
             k.UFcons = QStringLiteral("SP");
             // 10 units at 0.1 each give the 1 in vCIDE.
             k.CIDE.qBCProd = c("10");
             k.CIDE.vAliqProd = c("0.1");
             k.CIDE.vCIDE = c("1");
             k.encerrante.nBico = 1;
             k.encerrante.nBomba = 2;
             k.encerrante.nTanque = 3;
             // The meter runs from 100 to 110, that is 10 units.
             k.encerrante.vEncIni = c("100");
             k.encerrante.vEncFin = c("110");
         },
         "<pGLP>100.00</pGLP><pGNn>45.5000</pGNn>"},
        {"importacao",
         [](TNFe &n) {
             // Replaces the domestic 5102 of the base item. CFOP codes starting with 3 are for
             // goods coming from abroad, so idDest moves to doExterior with it.
             prod(n).AtribuirCFOP(QStringLiteral("3102"));
             n.Ide.idDest = TpcnDestinoOperacao::doExterior;
             TDICollectionItem *di = prod(n).DI.New();
             di->nDi = QStringLiteral("2301234567");
             // With an empty QTime, Qt sets a valid date to midnight; only the day matters in
             // these date fields.
             di->dDi = QDateTime(QDate(2023, 5, 2), QTime());
             di->xLocDesemb = QStringLiteral("SANTOS");
             di->UFDesemb = QStringLiteral("SP");
             di->dDesemb = QDateTime(QDate(2023, 5, 3), QTime());
             di->tpViaTransp = TpcnTipoViaTransp::tvMaritima;
             di->vAFRMM = c("12");
             // An import on behalf of a third party, which is why that party's CNPJ and state
             // follow.
             di->tpIntermedio = TpcnTipoIntermedio::tiContaOrdem;
             di->CNPJ = QStringLiteral("12345678000195");
             di->UFTerceiro = QStringLiteral("RJ");
             di->cExportador = QStringLiteral("EXP1");
             // A declaration needs at least one addition: the writer refuses a DI whose adi list
             // is empty.
             TAdiCollectionItem *a = di->adi.New();
             a->nAdicao = 1;
             a->nSeqAdi = 1;
             a->cFabricante = QStringLiteral("FAB");
             a->vDescDI = c("1");
             a->nDraw = QStringLiteral("20230001234");
             // Only base and tax are given. The fragment shows that the untouched vDespAdu and
             // vIOF must still be written, as 0.00.
             TII &ii = n.Det[0]->Imposto.II;
             ii.vBc = c("100");
             ii.vII = c("10");
         },
         "<II><vBC>100.00</vBC><vDespAdu>0.00</vDespAdu><vII>10.00</vII><vIOF>0.00</vIOF></II>"},
        {"exportacao e rastro",
         [](TNFe &n) {
             // The first entry carries the indirect export data; the second, added below, has only
             // the drawback number, so both forms are validated.
             TdetExportCollectionItem *e = prod(n).detExport.New();
             e->nDraw = QStringLiteral("20230001234");
             e->nRE = QStringLiteral("123456789012");
             e->chNFe = QStringLiteral("35230612345678000195550010000001231000001236");
             e->qExport = c("2");
             prod(n).detExport.New()->nDraw = QStringLiteral("20230009999");
             // A lot quantity of 2 must come out with three decimals, as 2.000.
             TRastroCollectionItem *r = prod(n).rastro.New();
             r->nLote = QStringLiteral("L1");
             r->qLote = c("2");
             r->dFab = QDateTime(QDate(2023, 1, 1), QTime());
             r->dVal = QDateTime(QDate(2024, 1, 1), QTime());
             r->cAgreg = QStringLiteral("AG1");
             // These belong to the note as a whole, unlike the export and lot entries of the item.
             n.exporta.UFSaidaPais = QStringLiteral("SP");
             n.exporta.xLocExporta = QStringLiteral("PORTO DE SANTOS");
             n.exporta.xLocDespacho = QStringLiteral("SANTOS");
         },
         "<rastro><nLote>L1</nLote><qLote>2.000</qLote>"},
        {"ipi e devolucao",
         [](TNFe &n) {
             // First item: taxed IPI, 10% of 100.
             TIPI &ipi = n.Det[0]->Imposto.IPI;
             ipi.CST = TpcnCstIpi::ipi50;
             ipi.vBC = c("100");
             ipi.pIPI = c("10");
             ipi.vIPI = c("10");
             // Return data sits on the item itself, outside Imposto.
             n.Det[0]->pDevol = c("100");
             n.Det[0]->vIPIDevol = c("5");
             // A second item lets the note carry both IPI forms at once. The expected fragment
             // belongs to this one: CST 53 goes into IPINT with nothing but its code, and cEnq is
             // written as 999 although it is not set here.
             TDetCollectionItem *d = NovoItem(n);
             d->Imposto.IPI.CST = TpcnCstIpi::ipi53;
             // PISST is worked out by rate, 1% of 10, and COFINSST below by quantity, 10 units at
             // 0.5. Each must keep to one method, since the writer refuses a group that mixes
             // them.
             d->Imposto.PISST.vBc = c("10");
             d->Imposto.PISST.pPis = c("1");
             d->Imposto.PISST.vPIS = c("0.1");
             d->Imposto.PISST.indSomaPISST = TIndSomaPISST::ispPISSTCompoe;
             d->Imposto.COFINSST.qBCProd = c("10");
             d->Imposto.COFINSST.vAliqProd = c("0.5");
             d->Imposto.COFINSST.vCOFINS = c("5");
             d->Imposto.ICMSUFDest.pICMSInterPart = c("100");
             d->Imposto.ICMSUFDest.pICMSInter = c("12");
             // PIS by quantity, beside the taxed PIS of the first item.
             d->Imposto.PIS.CST = TpcnCstPis::pis99;
             d->Imposto.PIS.qBCProd = c("2");
             d->Imposto.PIS.vAliqProd = c("1");
             // An exempt COFINS code, while the first item keeps the taxed one.
             d->Imposto.COFINS.CST = TpcnCstCofins::cof07;
         },
         "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"},
        {"servico",
         [](TNFe &n) {
             // The base item keeps its ICMS values; the fragment shows that ISSQN is written all
             // the same. The tax is 5% of 100.
             TISSQN &s = n.Det[0]->Imposto.ISSQN;
             s.cListServ = QStringLiteral("14.01");
             s.vBC = c("100");
             s.vAliq = c("5");
             s.vISSQN = c("5");
             s.cMunFG = 3550308;
             s.indISS = TpcnindISS::iiExigivel;
             s.indIncentivo = TpcnindIncentivo::iiNao;
             // The note needs service totals of its own, which are typed in like the goods totals.
             n.Total.ISSQNtot.vServ = c("100");
             n.Total.ISSQNtot.dCompet = QDateTime(QDate(2023, 6, 7), QTime());
             n.Total.ISSQNtot.cRegTrib = TpcnRegTribISSQN::RTISSNenhum;
             n.Total.retTrib.vRetPIS = c("1");
         },
         "<ISSQN><vBC>100.00</vBC>"},
        {"transportadora e volumes",
         [](TNFe &n) {
             // Covers carrier, withheld ICMS, vehicle, trailer and volumes in one note. Wagon and
             // ferry have cases of their own below, because a note with both is refused.
             TTransp &t = n.Transp;
             t.modFrete = TpcnModalidadeFrete::mfContaTerceiros;
             // Fourteen digits make this a CNPJ, as the fragment expects; the field takes either
             // kind of document.
             t.Transporta.CNPJCPF = QStringLiteral("12345678000195");
             t.Transporta.xNome = QStringLiteral("TRANSPORTES");
             t.Transporta.IE = QStringLiteral("ISENTO");
             t.Transporta.xEnder = QStringLiteral("RUA A");
             t.Transporta.xMun = QStringLiteral("SAO PAULO");
             t.Transporta.UF = QStringLiteral("SP");
             // 12% of 50 gives the 6 in vICMSRet.
             t.retTransp.vServ = c("50");
             t.retTransp.vBCRet = c("50");
             t.retTransp.pICMSRet = c("12");
             t.retTransp.vICMSRet = c("6");
             t.retTransp.CFOP = QStringLiteral("5353");
             t.retTransp.cMunFG = 3550308;
             t.veicTransp.placa = QStringLiteral("ABC1234");
             t.veicTransp.UF = QStringLiteral("SP");
             t.veicTransp.RNTC = QStringLiteral("123");
             // One trailer is well inside the limit; six are refused.
             TreboqueCollectionItem *r = t.Reboque.New();
             r->placa = QStringLiteral("XYZ9876");
             r->UF = QStringLiteral("SP");
             TVolCollectionItem *v = t.Vol.New();
             v->qVol = 2;
             v->esp = QStringLiteral("CAIXA");
             v->marca = QStringLiteral("M");
             v->nVol = QStringLiteral("1-2");
             v->pesoL = c("10.5");
             v->pesoB = c("11.25");
             // Two seals on one volume, so the inner list is written repeatedly.
             v->Lacres.New()->nLacre = QStringLiteral("L1");
             v->Lacres.New()->nLacre = QStringLiteral("L2");
         },
         "<transporta><CNPJ>12345678000195</CNPJ><xNome>TRANSPORTES</xNome><IE>ISENTO</IE>"},
        {"vagao", [](TNFe &n) { n.Transp.vagao = QStringLiteral("VG1"); }, "<vagao>VG1</vagao>"},
        {"balsa", [](TNFe &n) { n.Transp.balsa = QStringLiteral("BL1"); }, "<balsa>BL1</balsa>"},
        {"frete por conta do destinatario",
         [](TNFe &n) { n.Transp.modFrete = TpcnModalidadeFrete::mfContaDestinatario; }, "<modFrete>1</modFrete>"},
        {"frete proprio",
         [](TNFe &n) { n.Transp.modFrete = TpcnModalidadeFrete::mfProprioRemetente; }, "<modFrete>3</modFrete>"},
        {"pagamentos com cartao e troco",
         [](TNFe &n) {
             // New adds to the cash payment already in the note, so this note ends with four
             // payments.
             TpagCollectionItem *p = n.pag.New();
             p->indPag = TpcnIndicadorPagamento::ipVista;
             p->tPag = TpcnFormaPagamento::fpCartaoCredito;
             p->vPag = c("20");
             // These card details must come out together in the card group, with bcVisa written as
             // 01.
             p->tpIntegra = TtpIntegra::tiPagIntegrado;
             p->CNPJ = QStringLiteral("12345678000195");
             p->tBand = TpcnBandeiraCartao::bcVisa;
             p->cAut = QStringLiteral("AUT1");
             TpagCollectionItem *q = n.pag.New();
             // A card payment with no card details at all.
             q->tPag = TpcnFormaPagamento::fpCartaoDebito;
             q->vPag = c("1");
             TpagCollectionItem *o = n.pag.New();
             o->tPag = TpcnFormaPagamento::fpOutro;
             // The free description goes with the "other" payment kind.
             o->xPag = QStringLiteral("PERMUTA");
             o->vPag = c("1");
             // Payments add up to 122 against a note of 100, with change of 5. The schema looks at
             // each field by itself and does not compare sums.
             n.pag.vTroco = c("5");
         },
         "<card><tpIntegra>1</tpIntegra><CNPJ>12345678000195</CNPJ><tBand>01</tBand><cAut>AUT1</cAut></card>"},
        {"sem pagamento", [](TNFe &n) { n.pag[0]->tPag = TpcnFormaPagamento::fpSemPagamento; }, "<tPag>90</tPag>"},
        {"cobranca",
         [](TNFe &n) {
             // The discount is left unset and must still appear in the fragment as 0.00 between
             // the two amounts.
             n.Cobr.Fat.nFat = QStringLiteral("F1");
             n.Cobr.Fat.vOrig = c("100");
             n.Cobr.Fat.vLiq = c("100");
             TDupCollectionItem *d = n.Cobr.Dup.New();
             d->nDup = QStringLiteral("001");
             d->dVenc = QDateTime(QDate(2023, 7, 7), QTime());
             d->vDup = c("100");
         },
         "<fat><nFat>F1</nFat><vOrig>100.00</vOrig><vDesc>0.00</vDesc><vLiq>100.00</vLiq></fat>"},
        {"referencias, partes e fechamento",
         [](TNFe &n) {
             // Three references, each of a different kind. Every entry must hold exactly one,
             // since the writer refuses an empty entry and one with two kinds.
             n.Ide.NFref.New()->refNFe = QStringLiteral("35230612345678000195550010000001231000001236");
             TNFrefCollectionItem *r = n.Ide.NFref.New();
             r->RefNF.cUF = 35;
             // Year and month, so 2305 is May 2023.
             r->RefNF.AAMM = QStringLiteral("2305");
             r->RefNF.CNPJ = QStringLiteral("12345678000195");
             r->RefNF.modelo = 1;
             r->RefNF.serie = 1;
             r->RefNF.nNF = 10;
             TNFrefCollectionItem *e = n.Ide.NFref.New();
             e->RefECF.modelo = TpcnECFModRef::ECFModRef2D;
             e->RefECF.nECF = QStringLiteral("1");
             e->RefECF.nCOO = QStringLiteral("123");
             n.Retirada.CNPJCPF = QStringLiteral("12345678000195");
             n.Retirada.xLgr = QStringLiteral("RUA B");
             n.Retirada.nro = QStringLiteral("1");
             n.Retirada.xBairro = QStringLiteral("BAIRRO");
             n.Retirada.cMun = 3550308;
             n.Retirada.xMun = QStringLiteral("SAO PAULO");
             n.Retirada.UF = QStringLiteral("SP");
             // Starts from a fresh object because the next line assigns only the TLocal part;
             // anything else in TEntrega keeps its default.
             n.Entrega = TEntrega();
             // Copies the address filled in above, so Retirada has to be complete by now.
             static_cast<TLocal &>(n.Entrega) = n.Retirada;
             // Eleven digits, a CPF. The list may grow, but eleven entries are refused.
             n.autXML.New()->CNPJCPF = QStringLiteral("11144477735");
             n.infIntermed.CNPJ = QStringLiteral("12345678000195");
             n.infIntermed.idCadIntTran = QStringLiteral("LOJA1");
             n.InfAdic.infCpl = QStringLiteral("OBRIGADO");
             n.InfAdic.infAdFisco = QStringLiteral("FISCO");
             TobsFiscoCollectionItem *f = n.InfAdic.obsFisco.New();
             f->xCampo = QStringLiteral("CAMPO");
             f->xTexto = QStringLiteral("TEXTO");
             TprocRefCollectionItem *p = n.InfAdic.procRef.New();
             p->nProc = QStringLiteral("123");
             p->indProc = TpcnIndicadorProcesso::ipJusticaFederal;
             n.compra.xPed = QStringLiteral("PED1");
             n.cana.safra = QStringLiteral("2023");
             n.cana.ref = QStringLiteral("06/2023");
             // The day becomes an attribute and the quantity takes ten decimals, as the fragment
             // shows.
             TForDiaCollectionItem *fd = n.cana.fordia.New();
             fd->dia = 1;
             fd->qtde = c("10");
             TDeducCollectionItem *dd = n.cana.deduc.New();
             dd->xDed = QStringLiteral("TAXA");
             dd->vDed = c("1");
             // Matches the single day of 10 above; the net value further down is 100 less the
             // deduction of 1.
             n.cana.qTotMes = 10;
             n.cana.vFor = c("100");
             n.cana.vLiqFor = c("99");
             // The only case that fills the technical contact, so it is where the CSRT set by the
             // test comes into play.
             n.infRespTec.CNPJ = QStringLiteral("12345678000195");
             n.infRespTec.xContato = QStringLiteral("SUPORTE");
             n.infRespTec.email = QStringLiteral("suporte@example.com");
             n.infRespTec.fone = QStringLiteral("1133334444");
         },
         "<forDia dia=\"1\"><qtde>10.0000000000</qtde></forDia>"},
    };
    return casos;
}


} // namespace apoio
