/*
 * Writes the det part of an NF-e, one block per invoice item, by sending tags and fields in
 * sequence to the shared FGerador. GerarDet walks FNFe.Det and for each item runs the product
 * block, the tax groups and the closing notes; GerarDetProd in turn calls the import, export,
 * batch, vehicle, medicine, weapon and fuel writers at their place in the layout. GerarGrupoItem
 * is a second entry that writes a single group for the first item. The layout version from
 * versao() decides which tags, lengths and groups appear. Order matters throughout, because the
 * calls themselves set the order of the XML elements.
 */
#include "nfe/writer/NFeW.h"

#include "dfe/util/FxTexto.h"
#include "dfe/signature/FxDFeUtil.h"
#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/FxValidador.h"
#include "dfe/validators/UFs.h"

namespace {
// Shared message passed to alerta wherever a value fails a content check, as opposed to the length
// range that goes into campo.
const QString kInvalido = QStringLiteral("Conteúdo inválido");
// Literal the 4.0 layout takes in place of a barcode. It is both filled in for blank codes and
// compared against to skip the GTIN check, so the two uses must keep the same spelling.
const QString kSemGtin = QStringLiteral("SEM GTIN");

// Strictly above a default-constructed Currency, so zero and negative amounts both count as not
// filled in.
bool positivo(Currency c) { return c > Currency(); }

// Rejects just one case: a six-character code other than ISENTO. So "ISENTO" passes, "123456"
// fails, and a 13-character registration passes. Other lengths are not judged here; the 6 to 13
// range goes to campo in GerarDetProdMed.
bool codigoProdutoANVISAValido(const QString &codigo)
{
    return !(codigo.size() == 6 && codigo != QLatin1String("ISENTO"));
}
} // namespace

// Each pass opens det with the nItem attribute inside the tag text and closes it with the bare
// name, so the number comes from the item's own Prod.nItem and not from the loop index. The
// helpers take the index because they look the item up again in FNFe.
void TNFeW::GerarDet()
{
    for (int i = 0; i < FNFe.Det.Count(); ++i) {
        // A reference, not a copy: GerarDetProd may change this same item's barcodes, and d sees
        // the change.
        const TDetCollectionItem &d = *FNFe.Det[i];
        FGerador.wGrupo(QStringLiteral("det nItem=\"%1\"").arg(d.Prod.nItem), QStringLiteral("H01"));
        GerarDetProd(i);
        GerarGrupoImposto(i);
        // The returned-tax group is left out unless a positive pDevol percentage is set.
        // GerarGrupoItem calls the same writer without this condition.
        if (positivo(d.pDevol))
            GerarGrupoImpostoDevol(i);
        // infAdProd is a direct child of det, so the level id is put back to det's own H01 after
        // the product and tax groups have been written.
        FGerador.IDNivel = QStringLiteral("H01");
        GerarInfAdProd(i);
        FGerador.wGrupo(QStringLiteral("/det"));
    }
    // Checked once after the loop, which does not stop at the ceiling: with 991 items all 991
    // blocks are written and then 991 is compared with 990.
    limite(FNFe.Det.Count(), 990, QStringLiteral("H02"), QStringLiteral("nItem"), QStringLiteral("Numero do item"));
}

// Kept apart from GerarDet so that GerarGrupoItem can write the notes alone. The text is optional
// and may hold up to 500 characters.
void TNFeW::GerarInfAdProd(int i)
{
    campo(tcStr, QStringLiteral("V01"), QStringLiteral("infAdProd"), 1, 500, 0, FNFe.Det[i]->infAdProd,
          QStringLiteral("Informações adicionais do Produto"));
}

// Writes one chosen group for item 0 without the surrounding det tag. The conditions that GerarDet
// and GerarDetProd place around their calls do not apply here, such as the 4.0 test before rastro;
// only the checks inside each writer still do.
void TNFeW::GerarGrupoItem(TGrupoNFe grupo)
{
    // Item 0 must exist before the reference below is taken. The item added here stays in FNFe
    // afterwards, even when the group falls through to default and nothing is written.
    if (FNFe.Det.Count() == 0)
        FNFe.Det.New();
    const TProd &p = FNFe.Det[0]->Prod;
    switch (grupo) {
    case TGrupoNFe::Prod: GerarDetProd(0); break;
    case TGrupoNFe::DI: GerarDetProdDI(p); break;
    case TGrupoNFe::Rastro: GerarDetProdRastro(p); break;
    case TGrupoNFe::VeicProd: GerarDetProdVeicProd(p); break;
    case TGrupoNFe::Med: GerarDetProdMed(p); break;
    case TGrupoNFe::Comb: GerarDetProdComb(p); break;
    case TGrupoNFe::TotTrib: GerarTotTrib(0); break;
    case TGrupoNFe::ICMS: GerarGrupoICMS(0); break;
    case TGrupoNFe::IPI: GerarGrupoIPI(0); break;
    case TGrupoNFe::II: GerarGrupoII(0); break;
    case TGrupoNFe::PIS: GerarGrupoPIS(0); break;
    case TGrupoNFe::COFINS: GerarGrupoCOFINS(0); break;
    case TGrupoNFe::ICMSUFDest: GerarGrupoICMSUFDest(0); break;
    case TGrupoNFe::ImpostoDevol: GerarGrupoImpostoDevol(0); break;
    case TGrupoNFe::InfAdProd: GerarInfAdProd(0); break;
    default: break;
    }
}

// Writes the prod block in layout order, mixing plain fields with calls to the nested group
// writers. Moving a call moves its element in the XML, and the NF-e schema fixes that order.
// Length limits travel with campo, while content rules are tested separately and reported through
// alerta under the same id and tag.
void TNFeW::GerarDetProd(int i)
{
    // Non-const on purpose: the barcode defaults below are stored in the document itself, so
    // whatever reads the item later finds them too.
    TProd &p = FNFe.Det[i]->Prod;
    const double v = versao();
    // From 4.0 a blank barcode becomes the "SEM GTIN" literal, while earlier layouts keep the
    // empty text. Trimming makes a code of only spaces count as blank. Running the method twice
    // gives the same result, since the filled literal is no longer blank.
    if (v >= 4.0) {
        if (p.cEAN.trimmed().isEmpty())
            p.cEAN = kSemGtin;
        if (p.cEANTrib.trimmed().isEmpty())
            p.cEANTrib = kSemGtin;
    }
    // Writes a barcode field and then checks it. ValidarCodigoGTIN answers with an error text,
    // where empty means valid. An empty code and the "SEM GTIN" literal skip the check because
    // neither is a number to verify.
    auto gtin = [&](const QString &id, const QString &tag, const QString &codigo, const QString &desc) {
        campo(tcStr, id, tag, 0, 14, 1, codigo, desc);
        if (!codigo.isEmpty() && codigo != kSemGtin) {
            const QString msg = ValidarCodigoGTIN(codigo);
            if (!msg.isEmpty())
                alerta(id, tag, desc, msg);
        }
    };
    FGerador.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
    campo(tcStr, QStringLiteral("I02"), QStringLiteral("cProd"), 1, 60, 1, p.cProd,
          QStringLiteral("Código do produto ou serviço"));
    gtin(QStringLiteral("I03"), QStringLiteral("cEAN"), p.cEAN, QStringLiteral("Código de Barra do Item"));
    campo(tcStr, QStringLiteral("I03a"), QStringLiteral("cBarra"), 3, 30, 0, p.cBarra,
          QStringLiteral("Código de Barras próprio ou de terceiros"));
    // In the test environment a model 65 document must carry a fixed warning as the description of
    // its first item. The test looks at the stored nItem, not at the index i, and p.xProd itself
    // is left unchanged, so item 2 keeps its real description.
    const bool homologacao65 = FNFe.Ide.modelo == 65 && FNFe.Ide.tpAmb == TpcnTipoAmbiente::taHomologacao && p.nItem == 1;
    campo(tcStr, QStringLiteral("I04"), QStringLiteral("xProd"), 1, 120, 1,
          homologacao65 ? QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL") : p.xProd,
          QStringLiteral("Descrição do Produto ou Serviço"));
    campo(tcStr, QStringLiteral("I05"), QStringLiteral("NCM"), 2, 8, 1, p.NCM, QStringLiteral("Código NCM"));
    const int digitosNCM = int(ExtrairDigitos(p.NCM).size());
    // The 2 to 8 range given to campo would also let through lengths in between, so the digit
    // count is tested on its own: 2 and 8 pass, while 4 or 0 raise an alert. Punctuation is not
    // counted.
    if (digitosNCM != 2 && digitosNCM != 8)
        alerta(QStringLiteral("I05"), QStringLiteral("NCM"), QStringLiteral("Código NCM"), kInvalido);
    for (const TNVECollectionItem *n : p.NVE) {
        campo(tcStr, QStringLiteral("I05a"), QStringLiteral("NVE"), 6, 6, 0, n->NVE,
              QStringLiteral("Nomenclatura de Valor Aduaneiro e Estatística"));
        if (!CodigoNVEValido(n->NVE))
            alerta(QStringLiteral("I05a"), QStringLiteral("NVE"),
                   QStringLiteral("Nomenclatura de Valor Aduaneiro e Estatística"), kInvalido);
    }
    // Counted after all NVE codes are written, so a ninth code is still output before the limit of
    // 8 is compared.
    limite(p.NVE.Count(), 8, QStringLiteral("I05a"), QStringLiteral("NVE"), QStringLiteral("Numero do item"));
    // Reduced to digits once, so that a CEST typed with dots fits the seven-character field and
    // one without any digit counts as absent below.
    const QString cest = ExtrairDigitos(p.CEST);
    if (v < 4.0) {
        campo(tcStr, QStringLiteral("I05w"), QStringLiteral("CEST"), 7, 7, 0, cest,
              QStringLiteral("Código Identificador da Substitução Tributária"));
    } else {
        // In 4.0 the scale indicator and the manufacturer's CNPJ depend on the CEST, so they are
        // skipped along with it. Once the CEST is known to be present it is sent as required, with
        // 1 in place of the 0 used for older layouts.
        if (!cest.isEmpty()) {
            campo(tcStr, QStringLiteral("I05c"), QStringLiteral("CEST"), 7, 7, 1, cest,
                  QStringLiteral("Código Identificador da Substitução Tributária"));
            campo(tcStr, QStringLiteral("I05d"), QStringLiteral("indEscala"), 1, 1, 0, IndEscalaParaTexto(p.indEscala),
                  QStringLiteral("Indicador de Escala de Produção"));
            campo(tcStr, QStringLiteral("I05e"), QStringLiteral("CNPJFab"), 14, 14, 0, p.CNPJFab,
                  QStringLiteral("CNPJ do Fabricante da Mercadoria"));
        }
        // Outside the CEST condition: a tax benefit code can stand on an item that has no CEST.
        campo(tcStr, QStringLiteral("I05f"), QStringLiteral("cBenef"), 8, 10, 0, p.cBenef,
              QStringLiteral("Código de Benefício Fiscal na UF aplicado ao item"));
    }
    campo(tcStr, QStringLiteral("I06"), QStringLiteral("EXTIPI"), 2, 3, 0, p.EXTIPI, QStringLiteral("EX_TIPI"));
    campo(tcEsp, QStringLiteral("I08"), QStringLiteral("CFOP"), 4, 4, 1, ExtrairDigitos(p.CFOP));
    campo(tcStr, QStringLiteral("I09"), QStringLiteral("uCom"), 1, 6, 1, p.uCom, QStringLiteral("Unidade Comercial"));
    campo(tcDe4, QStringLiteral("I10"), QStringLiteral("qCom"), 0, 15, 1, QVariant::fromValue(p.qCom),
          QStringLiteral("Quantidade Comercial"));
    campo(tcDe10, QStringLiteral("I10a"), QStringLiteral("vUnCom"), 0, 21, 1, p.vUnCom,
          QStringLiteral("Valor Unitário de Comercialização"));
    valor(QStringLiteral("I11"), QStringLiteral("vProd"), p.vProd, 1, QStringLiteral("Valor Total Bruto dos Produtos ou Serviços"));
    gtin(QStringLiteral("I12"), QStringLiteral("cEANTrib"), p.cEANTrib, QStringLiteral("Código de Barra do Item Tributação"));
    campo(tcStr, QStringLiteral("I12a"), QStringLiteral("cBarraTrib"), 3, 30, 0, p.cBarraTrib,
          QStringLiteral("Código de Barras próprio ou de terceiros (Tributação)"));
    campo(tcStr, QStringLiteral("I13"), QStringLiteral("uTrib"), 1, 6, 1, p.uTrib, QStringLiteral("Unidade Tributável"));
    campo(tcDe4, QStringLiteral("I14"), QStringLiteral("qTrib"), 0, 15, 1, QVariant::fromValue(p.qTrib),
          QStringLiteral("Quantidade Tributável"));
    campo(tcDe10, QStringLiteral("I14a"), QStringLiteral("vUnTrib"), 0, 21, 1, p.vUnTrib,
          QStringLiteral("Valor unitário de Tributação"));
    valor(QStringLiteral("I15"), QStringLiteral("vFrete"), p.vFrete, 0, QStringLiteral("Valor Total do Frete"));
    valor(QStringLiteral("I16"), QStringLiteral("vSeg"), p.vSeg, 0, QStringLiteral("Valor Total do Seguro"));
    valor(QStringLiteral("I17"), QStringLiteral("vDesc"), p.vDesc, 0, QStringLiteral("Valor do desconto"));
    valor(QStringLiteral("I17a"), QStringLiteral("vOutro"), p.vOutro, 0, QStringLiteral("Outras Despesas Acessórias"));
    campo(tcStr, QStringLiteral("I17b"), QStringLiteral("indTot"), 1, 1, 1, IndicadorTotalParaTexto(p.IndTot),
          QStringLiteral("Indicador de soma no total da NFe"));
    GerarDetProdDI(p);
    GerarDetProdDetExport(p);
    campo(tcStr, QStringLiteral("I30"), QStringLiteral("xPed"), 1, 15, 0, p.xPed, QStringLiteral("Pedido"));
    campo(tcStr, QStringLiteral("I31"), QStringLiteral("nItemPed"), 1, 6, 0, ExtrairDigitos(p.nItemPed),
          QStringLiteral("Item do Pedido de Compra da DI – adição"));
    campo(tcStr, QStringLiteral("I70"), QStringLiteral("nFCI"), 36, 36, 0, p.nFCI, QStringLiteral("Número de Controle da FCI"));
    // Batch tracking is a group of its own from 4.0. In older layouts the batch data goes inside
    // med instead, see GerarDetProdMed.
    if (v >= 4.0)
        GerarDetProdRastro(p);
    // The layout holds at most one kind of specific product group per item.
    const int especificos = int(!p.veicProd.chassi.trimmed().isEmpty()) + int(p.med.Count() > 0) +
                            int(p.arma.Count() > 0) + int(p.comb.cProdANP > 0) + int(!p.nRECOPI.trimmed().isEmpty());
    // Each test adds 1, so an item with a chassis and a medicine gives 2 and is rejected, while
    // one with none gives 0 and is fine. Several entries in med or arma still count as one kind.
    // The chassis and cProdANP tests match the conditions that open veicProd and comb; keep them
    // in step.
    if (especificos > 1)
        rejeitar(QStringLiteral("I01"), QStringLiteral("prod"), QStringLiteral("Detalhamento Específico"),
                 QStringLiteral("um item leva só um dos grupos veicProd, med, arma, comb ou nRECOPI"));
    GerarDetProdVeicProd(p);
    GerarDetProdMed(p);
    GerarDetProdArma(p);
    GerarDetProdComb(p);
    campo(tcStr, QStringLiteral("L109"), QStringLiteral("nRECOPI"), 20, 20, 0, p.nRECOPI, QStringLiteral("Número do RECOPI"));
    // The check is skipped for a blank number, since the field is optional and a missing RECOPI is
    // not an error.
    if (!p.nRECOPI.trimmed().isEmpty() && !NumeroRECOPIValido(p.nRECOPI))
        alerta(QStringLiteral("L109"), QStringLiteral("nRECOPI"), QStringLiteral("Número do RECOPI"), kInvalido);
    FGerador.wGrupo(QStringLiteral("/prod"));
}

// Writes each import declaration with its additions nested inside, closing every adi before the
// next opens and DI last. The limits are compared at two levels: additions within each
// declaration, then declarations within the item.
void TNFeW::GerarDetProdDI(const TProd &p)
{
    const double v = versao();
    for (const TDICollectionItem *di : p.DI) {
        FGerador.wGrupo(QStringLiteral("DI"), QStringLiteral("I18"));
        campo(tcStr, QStringLiteral("I19"), QStringLiteral("nDI"), 1, 15, 1, di->nDi,
              QStringLiteral("Numero do Documento de Importação DI/DSI/DA"));
        campo(tcDat, QStringLiteral("I20"), QStringLiteral("dDI"), 10, 10, 1, di->dDi,
              QStringLiteral("Data de registro da DI/DSI/DA"));
        campo(tcStr, QStringLiteral("I21"), QStringLiteral("xLocDesemb"), 1, 60, 1, di->xLocDesemb,
              QStringLiteral("Local de Desembaraço"));
        campo(tcStr, QStringLiteral("I22"), QStringLiteral("UFDesemb"), 2, 2, 1, di->UFDesemb);
        if (!SiglaUFValida(di->UFDesemb))
            alerta(QStringLiteral("I22"), QStringLiteral("UFDesemb"), QString(), kInvalido);
        campo(tcDat, QStringLiteral("I23"), QStringLiteral("dDesemb"), 10, 10, 1, di->dDesemb,
              QStringLiteral("Data do Desembaraço Aduaneiro"));
        // Transport, AFRMM and intermediary fields belong to layouts from 3.0 on. They sit between
        // the clearance date and the exporter code, so the block cannot be moved to the end.
        if (v >= 3.0) {
            campo(tcStr, QStringLiteral("I23a"), QStringLiteral("tpViaTransp"), 1, 2, 1,
                  TipoViaTranspParaTexto(di->tpViaTransp), QStringLiteral("Via de Transporte Internacional"));
            // The AFRMM charge applies to sea freight, so the value is required (1) for tvMaritima
            // and optional (0) for other routes.
            valor(QStringLiteral("I23b"), QStringLiteral("vAFRMM"), di->vAFRMM,
                  di->tpViaTransp == TpcnTipoViaTransp::tvMaritima ? 1 : 0, QStringLiteral("Valor da AFRMM"));
            campo(tcStr, QStringLiteral("I23c"), QStringLiteral("tpIntermedio"), 1, 1, 1,
                  TipoIntermedioParaTexto(di->tpIntermedio), QStringLiteral("Forma de Importação"));
            campo(tcStr, QStringLiteral("I23d"), QStringLiteral("CNPJ"), 14, 14, 0, di->CNPJ, QStringLiteral("CNPJ(MF)"));
            campo(tcStr, QStringLiteral("I23e"), QStringLiteral("UFTerceiro"), 2, 2, 0, di->UFTerceiro);
            // Unlike UFDesemb, which is always checked, the third party's state is optional and is
            // tested only when something was entered.
            if (!di->UFTerceiro.isEmpty() && !SiglaUFValida(di->UFTerceiro))
                alerta(QStringLiteral("I23e"), QStringLiteral("UFTerceiro"), QString(), kInvalido);
        }
        campo(tcStr, QStringLiteral("I24"), QStringLiteral("cExportador"), 1, 60, 1, di->cExportador,
              QStringLiteral("Código do exportador"));
        for (const TAdiCollectionItem *a : di->adi) {
            FGerador.wGrupo(QStringLiteral("adi"), QStringLiteral("I25"));
            campo(tcInt, QStringLiteral("I26"), QStringLiteral("nAdicao"), 1, 3, 0, a->nAdicao,
                  QStringLiteral("Numero da Adição"));
            campo(tcInt, QStringLiteral("I27"), QStringLiteral("nSeqAdic"), 1, 5, 1, a->nSeqAdi,
                  QStringLiteral("Numero seqüencial do item dentro da adição"));
            campo(tcStr, QStringLiteral("I28"), QStringLiteral("cFabricante"), 1, 60, 1, a->cFabricante,
                  QStringLiteral("Fabricante"));
            valor(QStringLiteral("I29"), QStringLiteral("vDescDI"), a->vDescDI, 0,
                  QStringLiteral("Valor do desconto do item da DI – adição"));
            campo(tcStr, QStringLiteral("I29a"), QStringLiteral("nDraw"), 1, 20, 0, a->nDraw, QStringLiteral("Número do Drawback"));
            // The drawback number is optional, so only a non-blank one is validated.
            // GerarDetProdDetExport follows the same rule.
            if (!a->nDraw.trimmed().isEmpty() && !AtoDrawbackValido(a->nDraw))
                alerta(QStringLiteral("I29a"), QStringLiteral("nDraw"), QStringLiteral("Número do Drawback"), kInvalido);
            FGerador.wGrupo(QStringLiteral("/adi"));
        }
        // An empty list writes no adi at all, so it needs its own rejection; the upper limit below
        // cannot notice a count of zero.
        if (di->adi.Count() == 0)
            rejeitar(QStringLiteral("I25"), QStringLiteral("adi"), QStringLiteral("Adições"),
                     QStringLiteral("uma declaração de importação precisa de ao menos uma adição"));
        limite(di->adi.Count(), 999, QStringLiteral("I25"), QStringLiteral("adi"), QStringLiteral("Numero do item"));
        FGerador.wGrupo(QStringLiteral("/DI"));
    }
    limite(p.DI.Count(), 100, QStringLiteral("I18"), QStringLiteral("DI"), QStringLiteral("Numero do item"));
}

// Writes one detExport per entry, with an optional exportInd inside it for indirect exports. The
// drawback number stands outside that inner group and can appear without it.
void TNFeW::GerarDetProdDetExport(const TProd &p)
{
    for (const TdetExportCollectionItem *e : p.detExport) {
        FGerador.wGrupo(QStringLiteral("detExport"), QStringLiteral("I50"));
        campo(tcStr, QStringLiteral("I51"), QStringLiteral("nDraw"), 1, 20, 0, e->nDraw, QStringLiteral("Número do Drawback"));
        if (!e->nDraw.trimmed().isEmpty() && !AtoDrawbackValido(e->nDraw))
            alerta(QStringLiteral("I51"), QStringLiteral("nDraw"), QStringLiteral("Número do Drawback"), kInvalido);
        // Either the export registration or the access key is enough to open exportInd. Once open,
        // both are written as required together with the quantity, and both are validated, even if
        // only one was filled in.
        if (!e->nRE.isEmpty() || !e->chNFe.isEmpty()) {
            FGerador.wGrupo(QStringLiteral("exportInd"), QStringLiteral("I52"));
            campo(tcStr, QStringLiteral("I53"), QStringLiteral("nRE"), 0, 12, 1, e->nRE,
                  QStringLiteral("Número do Registro de Exportação"));
            if (!NumeroRegistroExportacaoValido(e->nRE))
                alerta(QStringLiteral("I53"), QStringLiteral("nRE"), QStringLiteral("Número do Registro de Exportação"),
                       kInvalido);
            campo(tcEsp, QStringLiteral("I54"), QStringLiteral("chNFe"), 44, 44, 1, ExtrairDigitos(e->chNFe),
                  QStringLiteral("Chave de acesso das NF-e referenciadas"));
            if (!ChaveAcessoValida(e->chNFe))
                alerta(QStringLiteral("I54"), QStringLiteral("chNFe"),
                       QStringLiteral("Chave de acesso das NF-e referenciadas"), kInvalido);
            campo(tcDe4, QStringLiteral("I55"), QStringLiteral("qExport"), 0, 15, 1, QVariant::fromValue(e->qExport),
                  QStringLiteral("Qtde Exportada"));
            FGerador.wGrupo(QStringLiteral("/exportInd"));
        }
        FGerador.wGrupo(QStringLiteral("/detExport"));
    }
    limite(p.detExport.Count(), 500, QStringLiteral("I50"), QStringLiteral("detExport"), QStringLiteral("Numero do item"));
}

// Writes one batch per entry with its quantity and dates; the aggregation code is the one optional
// field. An empty list writes nothing. There is no version test here, as GerarDetProd makes it
// before calling.
void TNFeW::GerarDetProdRastro(const TProd &p)
{
    for (const TRastroCollectionItem *r : p.rastro) {
        FGerador.wGrupo(QStringLiteral("rastro"), QStringLiteral("I80"));
        campo(tcStr, QStringLiteral("I81"), QStringLiteral("nLote"), 1, 20, 1, r->nLote,
              QStringLiteral("Número do Lote do medicamento"));
        campo(tcDe3, QStringLiteral("I82"), QStringLiteral("qLote"), 0, 11, 1, QVariant::fromValue(r->qLote),
              QStringLiteral("Quantidade de produto no Lote do medicamento"));
        campo(tcDat, QStringLiteral("I83"), QStringLiteral("dFab"), 10, 10, 1, r->dFab, QStringLiteral("Data de fabricação"));
        campo(tcDat, QStringLiteral("I84"), QStringLiteral("dVal"), 10, 10, 1, r->dVal, QStringLiteral("Data de validade"));
        campo(tcStr, QStringLiteral("I85"), QStringLiteral("cAgreg"), 1, 20, 0, r->cAgreg, QStringLiteral("Código de Agregação"));
        FGerador.wGrupo(QStringLiteral("/rastro"));
    }
    limite(p.rastro.Count(), 500, QStringLiteral("I80"), QStringLiteral("rastro"), QStringLiteral("Numero do item"));
}

// The chassis decides whether the item is a vehicle: when it is blank nothing is written, whatever
// the other fields hold. Here v is the vehicle data, not the layout version as in the neighbouring
// methods.
void TNFeW::GerarDetProdVeicProd(const TProd &p)
{
    const TveicProd &v = p.veicProd;
    if (v.chassi.trimmed().isEmpty())
        return;
    const bool v2 = versao() >= 2.0;
    // Shortens the long run of vehicle fields: each goes out as required, without a description,
    // and as text unless a type is given as the last argument.
    auto t = [&](const char *id, const char *tag, int min, int max, const QVariant &x, TpcnTipoCampo tipo = tcStr) {
        campo(tipo, QLatin1String(id), QLatin1String(tag), min, max, 1, x);
    };
    FGerador.wGrupo(QStringLiteral("veicProd"), QStringLiteral("J01"));
    t("J02", "tpOp", 1, 1, TipoOperacaoParaTexto(v.tpOP));
    t("J03", "chassi", 17, 17, v.chassi);
    t("J04", "cCor", 1, 4, v.cCor);
    t("J05", "xCor", 1, 40, v.xCor);
    t("J06", "pot", 1, 4, v.pot);
    // The same Cilin value is written under J07 in both cases, but layouts before 2.0 name the tag
    // CM3 and want exactly 4 characters, where cilin takes 1 to 4.
    if (v2)
        t("J07", "cilin", 1, 4, v.Cilin);
    else
        t("J07", "CM3", 4, 4, v.Cilin);
    t("J08", "pesoL", 0, 9, v.pesoL);
    t("J09", "pesoB", 0, 9, v.pesoB);
    t("J10", "nSerie", 0, 9, v.nSerie);
    t("J11", "tpComb", 2, 2, v.tpComb);
    t("J12", "nMotor", 0, 21, v.nMotor);
    // Same pattern as J07: one stored CMT value, sent as CMT with 1 to 9 characters from 2.0 on
    // and as CMKG with exactly 9 before that.
    if (v2)
        t("J13", "CMT", 1, 9, v.CMT);
    else
        t("J13", "CMKG", 9, 9, v.CMT);
    t("J14", "dist", 0, 4, v.dist);
    t("J16", "anoMod", 0, 4, v.anoMod, tcInt);
    t("J17", "anoFab", 0, 4, v.anoFab, tcInt);
    t("J18", "tpPint", 0, 1, v.tpPint);
    t("J19", "tpVeic", 0, 2, v.tpVeic, tcInt);
    t("J20", "espVeic", 0, 1, v.espVeic, tcInt);
    t("J21", "VIN", 0, 1, v.VIN);
    t("J22", "condVeic", 0, 1, CondicaoVeiculoParaTexto(v.condVeic));
    t("J23", "cMod", 0, 6, v.cMod);
    // These three fields are written only from 2.0 on and come last in the group, so older layouts
    // simply end at cMod.
    if (v2) {
        t("J24", "cCorDENATRAN", 0, 2, v.cCorDENATRAN);
        t("J25", "lota", 1, 3, v.lota, tcInt);
        t("J26", "tpRest", 1, 1, v.tpRest, tcInt);
    }
    FGerador.wGrupo(QStringLiteral("/veicProd"));
}

// The med group changes meaning with the version. From 4.0 it carries the ANVISA code and the
// exemption reason, and batches go to rastro; before that each med entry is itself a batch with
// quantity and dates. The maximum consumer price closes the group in both forms.
void TNFeW::GerarDetProdMed(const TProd &p)
{
    const bool v4 = versao() >= 4.0;
    for (const TmedCollectionItem *m : p.med) {
        FGerador.wGrupo(QStringLiteral("med"), QStringLiteral("K01"));
        if (v4) {
            campo(tcStr, QStringLiteral("K01a"), QStringLiteral("cProdANVISA"), 6, 13, 1, m->cProdANVISA,
                  QStringLiteral("Código de Produto da ANVISA"));
            if (!codigoProdutoANVISAValido(m->cProdANVISA))
                alerta(QStringLiteral("K01a"), QStringLiteral("cProdANVISA"), QStringLiteral("Código de Produto da ANVISA"),
                       QStringLiteral("Valor inválido."));
            campo(tcStr, QStringLiteral("K01b"), QStringLiteral("xMotivoIsencao"), 1, 255, 0, m->xMotivoIsencao);
        } else {
            campo(tcStr, QStringLiteral("K02"), QStringLiteral("nLote"), 1, 20, 1, m->nLote);
            campo(tcDe3, QStringLiteral("K03"), QStringLiteral("qLote"), 0, 11, 1, QVariant::fromValue(m->qLote));
            campo(tcDat, QStringLiteral("K04"), QStringLiteral("dFab"), 10, 10, 1, m->dFab);
            campo(tcDat, QStringLiteral("K05"), QStringLiteral("dVal"), 10, 10, 1, m->dVal);
        }
        valor(QStringLiteral("K06"), QStringLiteral("vPMC"), m->vPMC, 1, QStringLiteral("Preço Máximo ao Consumidor"));
        FGerador.wGrupo(QStringLiteral("/med"));
    }
    // With batches moved out, 4.0 allows one med per item, while older layouts allow up to 500
    // because each batch is an entry. Two entries under 4.0 are both written before the count is
    // compared with 1.
    limite(p.med.Count(), v4 ? 1 : 500, QStringLiteral("K01"), QStringLiteral("med"), QStringLiteral("Numero do item"));
}

// Writes one arma group per weapon, every field required, so an item covering three weapons needs
// three entries with their own serial and barrel numbers.
void TNFeW::GerarDetProdArma(const TProd &p)
{
    for (const TarmaCollectionItem *a : p.arma) {
        FGerador.wGrupo(QStringLiteral("arma"), QStringLiteral("L01"));
        campo(tcStr, QStringLiteral("L02"), QStringLiteral("tpArma"), 1, 1, 1, TipoArmaParaTexto(a->tpArma),
              QStringLiteral("Indicador do tipo de arma de fogo"));
        campo(tcStr, QStringLiteral("L03"), QStringLiteral("nSerie"), 1, 15, 1, a->nSerie, QStringLiteral("Número de série"));
        campo(tcStr, QStringLiteral("L04"), QStringLiteral("nCano"), 1, 15, 1, a->nCano,
              QStringLiteral("Numero de série do cano"));
        campo(tcStr, QStringLiteral("L05"), QStringLiteral("descr"), 1, 256, 1, a->descr, QStringLiteral("Descrição completa"));
        FGerador.wGrupo(QStringLiteral("/arma"));
    }
    limite(p.arma.Count(), 500, QStringLiteral("L01"), QStringLiteral("arma"), QStringLiteral("Numero do item"));
}

// Writes the fuel group when a positive ANP product code is set, and nothing otherwise. It takes
// one of two shapes after the common fields: the old one with ICMS totals inside comb, used below
// 2.0 when such totals exist, or the newer one with the consuming state and the pump meter
// readings.
void TNFeW::GerarDetProdComb(const TProd &p)
{
    const TComb &c = p.comb;
    if (c.cProdANP <= 0)
        return;
    const double v = versao();
    FGerador.wGrupo(QStringLiteral("comb"), QStringLiteral("L01"));
    campo(tcInt, QStringLiteral("L102"), QStringLiteral("cProdANP"), 9, 9, 1, c.cProdANP,
          QStringLiteral("Código do produto ANP"));
    if (v < 4.0) {
        campo(tcDe4, QStringLiteral("L102a"), QStringLiteral("pMixGN"), 0, 6, 0, QVariant::fromValue(c.pMixGN),
              QStringLiteral("Percentual de Gás Natural"));
    } else {
        campo(tcStr, QStringLiteral("LA03"), QStringLiteral("descANP"), 2, 95, 1, c.descANP,
              QStringLiteral("Descrição do produto conforme ANP"));
        // The three gas percentages and the starting value are written for this one product code
        // alone; other codes skip them entirely.
        if (c.cProdANP == 210203001) {
            // The field holds at most 7 characters. With four decimals 99.9999 just fits, but
            // 100.0000 would take 8, so exactly 100 is sent with two decimals as 100.00.
            auto perc = [&](const char *id, const char *tag, Currency x) {
                if (x == Currency::fromInt(100))
                    campo(tcDe2, QLatin1String(id), QLatin1String(tag), 1, 7, 0, QVariant::fromValue(x));
                else
                    campo(tcDe4, QLatin1String(id), QLatin1String(tag), 1, 7, 1, QVariant::fromValue(x));
            };
            perc("LA03a", "pGLP", c.pGLP);
            perc("LA03b", "pGNn", c.pGNn);
            perc("LA03c", "pGNi", c.pGNi);
            valor(QStringLiteral("LA03d"), QStringLiteral("vPart"), c.vPart, 1, QStringLiteral("Valor de partida"));
        }
    }
    // The field is sent as required once it is reached, so the blank case has to be filtered out
    // here.
    if (!c.CODIF.trimmed().isEmpty())
        campo(tcEsp, QStringLiteral("L103"), QStringLiteral("CODIF"), 0, 21, 1, c.CODIF,
              QStringLiteral("Código de autorização / registro do CODIF"));
    if (!c.qTemp.isZero())
        campo(tcDe4, QStringLiteral("L104"), QStringLiteral("qTemp"), 1, 16, 1, QVariant::fromValue(c.qTemp),
              QStringLiteral("Quantidade de combustível faturada à temperatura ambiente."));
    // A lambda because both shapes below contain CIDE at different positions: before ICMSComb in
    // the old one, after UFCons in the newer one. Any single positive amount opens the group, and
    // then all three fields are written, zeros included.
    auto cide = [&] {
        if (!positivo(c.CIDE.qBCProd) && !positivo(c.CIDE.vAliqProd) && !positivo(c.CIDE.vCIDE))
            return;
        FGerador.wGrupo(QStringLiteral("CIDE"), QStringLiteral("L105"));
        campo(tcDe4, QStringLiteral("L106"), QStringLiteral("qBCProd"), 1, 16, 1, QVariant::fromValue(c.CIDE.qBCProd));
        campo(tcDe4, QStringLiteral("L107"), QStringLiteral("vAliqProd"), 1, 15, 1, QVariant::fromValue(c.CIDE.vAliqProd));
        valor(QStringLiteral("L108"), QStringLiteral("vCIDE"), c.CIDE.vCIDE, 1, QString());
        FGerador.wGrupo(QStringLiteral("/CIDE"));
    };
    // True when any of the eight old ICMS amounts is positive. The consuming state alone does not
    // count, so a document below 2.0 with only that filled in takes the newer shape.
    const bool antigos = positivo(c.ICMS.vBCICMS) || positivo(c.ICMS.vICMS) || positivo(c.ICMS.vBCICMSST) ||
                         positivo(c.ICMS.vICMSST) || positivo(c.ICMSInter.vBCICMSSTDest) ||
                         positivo(c.ICMSInter.vICMSSTDest) || positivo(c.ICMSCons.vBCICMSSTCons) ||
                         positivo(c.ICMSCons.vICMSSTCons);
    if (v < 2.0 && antigos) {
        cide();
        // Written whenever the old shape is chosen, even if only the interstate or consumer
        // amounts are positive; its four values then go out as zero.
        FGerador.wGrupo(QStringLiteral("ICMSComb"), QStringLiteral("L109"));
        valor(QStringLiteral("L110"), QStringLiteral("vBCICMS"), c.ICMS.vBCICMS, 1, QString());
        valor(QStringLiteral("L111"), QStringLiteral("vICMS"), c.ICMS.vICMS, 1, QString());
        valor(QStringLiteral("L112"), QStringLiteral("vBCICMSST"), c.ICMS.vBCICMSST, 1, QString());
        valor(QStringLiteral("L113"), QStringLiteral("vICMSST"), c.ICMS.vICMSST, 1, QString());
        FGerador.wGrupo(QStringLiteral("/ICMSComb"));
        if (positivo(c.ICMSInter.vBCICMSSTDest) || positivo(c.ICMSInter.vICMSSTDest)) {
            FGerador.wGrupo(QStringLiteral("ICMSInter"), QStringLiteral("L114"));
            valor(QStringLiteral("L115"), QStringLiteral("vBCICMSSTDest"), c.ICMSInter.vBCICMSSTDest, 1, QString());
            valor(QStringLiteral("L116"), QStringLiteral("vICMSSTDest"), c.ICMSInter.vICMSSTDest, 1, QString());
            FGerador.wGrupo(QStringLiteral("/ICMSInter"));
        }
        // A filled state is enough to open this group without any amount, unlike ICMSInter, which
        // needs a positive value.
        if (positivo(c.ICMSCons.vBCICMSSTCons) || positivo(c.ICMSCons.vICMSSTCons) ||
            !c.ICMSCons.UFcons.trimmed().isEmpty()) {
            FGerador.wGrupo(QStringLiteral("ICMSCons"), QStringLiteral("L117"));
            valor(QStringLiteral("L118"), QStringLiteral("vBCICMSSTCons"), c.ICMSCons.vBCICMSSTCons, 1, QString());
            valor(QStringLiteral("L119"), QStringLiteral("vICMSSTCons"), c.ICMSCons.vICMSSTCons, 1, QString());
            campo(tcStr, QStringLiteral("L120"), QStringLiteral("UFCons"), 2, 2, 1, c.ICMSCons.UFcons);
            if (!SiglaUFValida(c.ICMSCons.UFcons))
                alerta(QStringLiteral("L120"), QStringLiteral("UFcons"), QString(), kInvalido);
            FGerador.wGrupo(QStringLiteral("/ICMSCons"));
        }
    } else {
        // This state comes from comb itself, not from ICMSCons as in the old shape, so the two
        // fields must be filled separately.
        campo(tcStr, QStringLiteral("L120"), QStringLiteral("UFCons"), 2, 2, 1, c.UFcons,
              QStringLiteral("Sigla da UF de consumo"));
        if (!SiglaUFValida(c.UFcons))
            alerta(QStringLiteral("L120"), QStringLiteral("UFcons"), QStringLiteral("Sigla da UF de consumo"), kInvalido);
        cide();
        // A nozzle number above zero marks the meter readings as present. The pump number is
        // optional, while nozzle, tank and both readings are required.
        if (c.encerrante.nBico > 0) {
            const Tencerrante &e = c.encerrante;
            FGerador.wGrupo(QStringLiteral("encerrante"), QStringLiteral("LA11"));
            campo(tcInt, QStringLiteral("LA12"), QStringLiteral("nBico"), 1, 3, 1, e.nBico);
            campo(tcInt, QStringLiteral("LA13"), QStringLiteral("nBomba"), 1, 3, 0, e.nBomba);
            campo(tcInt, QStringLiteral("LA14"), QStringLiteral("nTanque"), 1, 3, 1, e.nTanque);
            campo(tcDe3, QStringLiteral("LA15"), QStringLiteral("vEncIni"), 1, 15, 1, QVariant::fromValue(e.vEncIni));
            campo(tcDe3, QStringLiteral("LA16"), QStringLiteral("vEncFin"), 1, 15, 1, QVariant::fromValue(e.vEncFin));
            FGerador.wGrupo(QStringLiteral("/encerrante"));
        }
    }
    FGerador.wGrupo(QStringLiteral("/comb"));
}
