/*
 * Writes the ICMS tax block of one NF-e item as nested XML groups. GerarGrupoICMS opens the outer
 * group and hands the item's tax record to one of two writers, chosen by the issuer's tax regime:
 * one works from the CST code, the other from the CSOSN code. Both derive a group suffix from the
 * code, open that group, write origin and code, then let a switch pick the remaining fields. The
 * layout version and the option for forcing certain tags decide which fields appear. Calls emit
 * straight into the shared FGerador, so their order is the element order, and each opened group
 * has to be closed with the same suffix.
 */
#include "nfe/writer/NFeW.h"

#include "dfe/enums/ConversaoImpostos.h"

namespace {
using C = TpcnCSTIcms;
using N = TpcnCSOSNIcms;

// The comparison is strict, so an amount equal to a default-constructed Currency counts as not
// filled in. Many optional blocks below hang on this test.
bool pos(Currency c) { return c > Currency(); }
// True as soon as one value in the list is positive; an empty list gives false. Rates and amounts
// can share a list because both are held as Currency.
bool algum(std::initializer_list<Currency> l)
{
    for (Currency c : l)
        if (pos(c))
            return true;
    return false;
}
} // namespace

// Maps a CST to the tail of its group name, which the caller puts after "ICMS" in both the opening
// and the closing tag. Several codes can share one group, so the suffix alone does not identify
// the CST; the CST field inside the group does that.
QString SufixoGrupoICMS(TpcnCSTIcms cst, double versao)
{
    switch (cst) {
    case C::cst00: return QStringLiteral("00");
    case C::cst10: return QStringLiteral("10");
    case C::cst20: return QStringLiteral("20");
    case C::cst30: return QStringLiteral("30");
    // Codes 40, 41 and 50 share the group ICMS40. An item with CST 41 is therefore written as
    // ICMS40 with 41 in its CST field.
    case C::cst40:
    case C::cst41:
    case C::cst50: return QStringLiteral("40");
    case C::cst51: return QStringLiteral("51");
    case C::cst60: return QStringLiteral("60");
    case C::cst70: return QStringLiteral("70");
    case C::cst80: return QStringLiteral("80");
    case C::cst81: return QStringLiteral("81");
    case C::cst90: return QStringLiteral("90");
    case C::cstPart10:
    case C::cstPart90: return QStringLiteral("Part");
    case C::cstRep41: return QStringLiteral("ST");
    // The group depends on the layout: version 3.10 gives ICMS60, version 4.00 gives ICMSST. Only
    // the name changes here; GerarICMSCST fills both through listaST.
    case C::cstRep60: return versao >= 4.0 ? QStringLiteral("ST") : QStringLiteral("60");
    // An empty suffix means the code has no group. GerarICMSCST tests for it before opening
    // anything, so a new enumerator needs a case here as well as in the switch that writes the
    // fields.
    default: return QString();
    }
}

// Combines the configured option with the environment of the current document, so the same setting
// can give different results for production and homologation. The callers turn the result into an
// occurrence argument of 1 or 0.
bool TNFeW::TagRejeicao938Forcada() const
{
    switch (Opcoes.ForcarGerarTagRejeicao938) {
    case TForcarGeracaoTag::fgtNunca: return false;
    case TForcarGeracaoTag::fgtSomenteProducao: return FNFe.Ide.tpAmb == TpcnTipoAmbiente::taProducao;
    case TForcarGeracaoTag::fgtSomenteHomologacao: return FNFe.Ide.tpAmb == TpcnTipoAmbiente::taHomologacao;
    case TForcarGeracaoTag::fgtSempre: return true;
    }
    // Reached when the option holds a value outside the four handled above; the tags are then not
    // forced.
    return false;
}

// The index is used unchecked, so i must be a valid position in FNFe.Det. Every CRT other than
// crtSimplesNacional takes the CST route, and the outer group is closed here after the inner
// writer has closed its own.
void TNFeW::GerarGrupoICMS(int i)
{
    const TICMS &icms = FNFe.Det[i]->Imposto.ICMS;
    FGerador.wGrupo(QStringLiteral("ICMS"), QStringLiteral("N01"));
    if (FNFe.Emit.CRT == TpcnCRT::crtSimplesNacional)
        GerarICMSSN(icms);
    else
        GerarICMSCST(icms);
    FGerador.wGrupo(QStringLiteral("/ICMS"));
}

// Works in two stages: lambdas first define reusable field blocks bound to this item, then the
// switch calls the ones its CST needs. The lambdas capture by reference and write nothing until
// called, so adding one has no effect on the XML until a case uses it.
void TNFeW::GerarICMSCST(const TICMS &x)
{
    const double v = versao();
    const C cst = x.CST;
    const QString sufixo = SufixoGrupoICMS(cst, v);
    // Checked before the opening tag because the suffix is part of the group name; an empty one
    // would give a bare ICMS group nested in the outer ICMS.
    if (sufixo.isEmpty())
        rejeitar(QStringLiteral("N12"), QStringLiteral("CST"), QStringLiteral("Código da situação tributária"),
                 QStringLiteral("situação tributária do ICMS sem grupo no leiaute"));
    FGerador.wGrupo(QStringLiteral("ICMS") + sufixo, QStringLiteral("N") + CSTIcmsParaIdLayout(cst));
    campo(tcStr, QStringLiteral("N11"), QStringLiteral("orig"), 1, 1, 1, OrigemMercadoriaParaTexto(x.orig),
          QStringLiteral("Origem da mercadoria"));
    campo(tcStr, QStringLiteral("N12"), QStringLiteral("CST"), 2, 2, 1, CSTIcmsParaTexto(cst),
          QStringLiteral("Código da situação tributária"));

    // The occurrence argument is left to the caller here and in several blocks below, since the
    // same field can be mandatory in one group and optional in another.
    const auto modBC = [&](int occ) {
        campo(tcStr, QStringLiteral("N13"), QStringLiteral("modBC"), 1, 1, occ, DeterminacaoBaseIcmsParaTexto(x.modBC),
              QStringLiteral("Modalidade de determinação da BC do ICMS"));
    };
    const auto vBC = [&] { valor(QStringLiteral("N15"), QStringLiteral("vBC"), x.vBC, 1, QStringLiteral("Valor da BC do ICMS")); };
    // The flag dois selects taxa2 instead of taxa for the same tag and value, so the number
    // formatting follows the group. Among the cases below, the CST 10 and cstPart10 branch passes
    // true.
    const auto pRedBC = [&](int occ, bool dois) {
        if (dois)
            taxa2(QStringLiteral("N14"), QStringLiteral("pRedBC"), x.pRedBC, occ, QStringLiteral("Percentual da Redução de BC"));
        else
            taxa(QStringLiteral("N14"), QStringLiteral("pRedBC"), x.pRedBC, occ, QStringLiteral("Percentual da Redução de BC"));
    };
    const auto pICMS = [&] { taxa(QStringLiteral("N16"), QStringLiteral("pICMS"), x.pICMS, 1, QStringLiteral("Alíquota do imposto")); };
    const auto vICMS = [&] { valor(QStringLiteral("N17"), QStringLiteral("vICMS"), x.vICMS, 1, QStringLiteral("Valor do ICMS")); };
    // The three fields go out together or not at all. With vFCP at 2.00 and both vBCFCP and pFCP
    // at zero, all three calls are still made, so a partly filled record stays visible in the XML.
    const auto fcp = [&](int occ) {
        if (!algum({x.vBCFCP, x.pFCP, x.vFCP}))
            return;
        valor(QStringLiteral("N17a"), QStringLiteral("vBCFCP"), x.vBCFCP, occ, QStringLiteral("Valor da Base de Cálculo do FCP"));
        taxa(QStringLiteral("N17b"), QStringLiteral("pFCP"), x.pFCP, occ,
             QStringLiteral("Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"));
        valor(QStringLiteral("N17c"), QStringLiteral("vFCP"), x.vFCP, occ,
              QStringLiteral("Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"));
    };
    const auto fcpST = [&](int occ) {
        if (!algum({x.vBCFCPST, x.pFCPST, x.vFCPST}))
            return;
        valor(QStringLiteral("N23a"), QStringLiteral("vBCFCPST"), x.vBCFCPST, occ,
              QStringLiteral("Valor da Base de Cálculo do FCP por Substituição Tributária"));
        taxa(QStringLiteral("N23b"), QStringLiteral("pFCPST"), x.pFCPST, occ,
             QStringLiteral("Percentual do FCP retido por Substituição Tributária"));
        valor(QStringLiteral("N23d"), QStringLiteral("vFCPST"), x.vFCPST, occ,
              QStringLiteral("Valor do FCP retido por Substituição Tributária"));
    };
    // mva2 changes how the margin pMVAST is written, taxa2 for the CST 90 family and taxa
    // elsewhere. The margin and the base reduction are passed with occurrence 0, the other ST
    // fields with 1.
    const auto st = [&](bool mva2) {
        campo(tcStr, QStringLiteral("N18"), QStringLiteral("modBCST"), 1, 1, 1, DeterminacaoBaseIcmsSTParaTexto(x.modBCST),
              QStringLiteral("Modalidade de determinação da BC do ICMS ST"));
        if (mva2)
            taxa2(QStringLiteral("N19"), QStringLiteral("pMVAST"), x.pMVAST, 0,
                  QStringLiteral("Percentual da margem de valor Adicionado do ICMS ST"));
        else
            taxa(QStringLiteral("N19"), QStringLiteral("pMVAST"), x.pMVAST, 0,
                 QStringLiteral("Percentual da margem de valor Adicionado do ICMS ST"));
        taxa(QStringLiteral("N20"), QStringLiteral("pRedBCST"), x.pRedBCST, 0, QStringLiteral("Percentual da Redução de BC do ICMS ST"));
        valor(QStringLiteral("N21"), QStringLiteral("vBCST"), x.vBCST, 1, QStringLiteral("Valor da BC do ICMS ST"));
        taxa(QStringLiteral("N22"), QStringLiteral("pICMSST"), x.pICMSST, 1, QStringLiteral("Alíquota do imposto do ICMS ST"));
        valor(QStringLiteral("N23"), QStringLiteral("vICMSST"), x.vICMSST, 1, QStringLiteral("Valor do ICMS Substituição Tributaria"));
    };
    // The amount decides: a reason code in motDesICMS without a positive vICMSDeson is left out,
    // so a reason never appears without its value.
    const auto deson = [&] {
        if (!pos(x.vICMSDeson))
            return;
        valor(QStringLiteral("N27a"), QStringLiteral("vICMSDeson"), x.vICMSDeson, 1, QStringLiteral("Valor do ICMS Desoneração"));
        campo(tcStr, QStringLiteral("N28"), QStringLiteral("motDesICMS"), 1, 2, 1,
              MotivoDesoneracaoICMSParaTexto(x.motDesICMS), QStringLiteral("Motivo da desoneração do ICMS"));
    };
    // Carries its own version test, so cases can call it without checking for layout 4.00 first.
    // The fcp and fcpST blocks leave that test to the caller.
    const auto desonST = [&] {
        if (v < 4.0 || !pos(x.vICMSSTDeson))
            return;
        valor(QStringLiteral("N33a"), QStringLiteral("vICMSSTDeson"), x.vICMSSTDeson, 1, QStringLiteral("Valor do ICMS- ST desonerado"));
        campo(tcStr, QStringLiteral("N33b"), QStringLiteral("motDesICMSST"), 1, 2, 1,
              MotivoDesoneracaoICMSParaTexto(x.motDesICMSST), QStringLiteral("Motivo da desoneração do ICMS- ST"));
    };
    // For the two partition codes the pair is written unconditionally; for the plain codes it
    // needs a UFST or a non-zero pBCOp. The test uses isZero rather than pos, so a negative
    // percentage counts as present too.
    const auto partilha = [&] {
        if (x.UFST.isEmpty() && x.pBCOp.isZero() && cst != C::cstPart10 && cst != C::cstPart90)
            return;
        taxa(QStringLiteral("N25"), QStringLiteral("pBCOp"), x.pBCOp, 1, QStringLiteral("Percentual da BC operação própria"));
        campo(tcStr, QStringLiteral("N24"), QStringLiteral("UFST"), 2, 2, 1, x.UFST, QStringLiteral("UF para qual é devido o ICMS ST"));
    };
    // One block serves two groups. The flag switches the descriptions and also the layout id of
    // the amount, N27c against N27d, while the XML tag names stay the same.
    const auto retidoFCPST = [&](int occ, bool descricoesFCP) {
        if (!algum({x.vBCFCPSTRet, x.pFCPSTRet, x.vFCPSTRet}))
            return;
        valor(QStringLiteral("N27a"), QStringLiteral("vBCFCPSTRet"), x.vBCFCPSTRet, occ,
              descricoesFCP ? QStringLiteral("Valor da Base de Cálculo do FCP")
                            : QStringLiteral("Valor da Base de Cálculo do FCP por Substituição Tributária"));
        taxa(QStringLiteral("N27b"), QStringLiteral("pFCPSTRet"), x.pFCPSTRet, occ,
             descricoesFCP ? QStringLiteral("Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)")
                           : QStringLiteral("Percentual do FCP retido anteriormente por Substituição Tributária"));
        valor(descricoesFCP ? QStringLiteral("N27c") : QStringLiteral("N27d"), QStringLiteral("vFCPSTRet"), x.vFCPSTRet, occ,
              descricoesFCP ? QStringLiteral("Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)")
                            : QStringLiteral("Valor do FCP retido por Substituição Tributária"));
    };
    const auto efetivo = [&] {
        if (!algum({x.pRedBCEfet, x.vBCEfet, x.pICMSEfet, x.vICMSEfet}))
            return;
        taxa(QStringLiteral("N34"), QStringLiteral("pRedBCEfet"), x.pRedBCEfet, 1,
             QStringLiteral("Percentual de redução da base de cálculo efetiva"));
        valor(QStringLiteral("N35"), QStringLiteral("vBCEfet"), x.vBCEfet, 1, QStringLiteral("Valor da base de cálculo efetiva"));
        taxa(QStringLiteral("N36"), QStringLiteral("pICMSEfet"), x.pICMSEfet, 1, QStringLiteral("Alíquota do ICMS efetiva"));
        valor(QStringLiteral("N37"), QStringLiteral("vICMSEfet"), x.vICMSEfet, 1, QStringLiteral("Valor do ICMS efetivo"));
    };
    // Held as an int because it has two uses: as the occurrence argument of pST and
    // vICMSSubstituto, and as a condition that keeps the retained ST block in CST 60 even when its
    // amounts are zero.
    const int forcado = TagRejeicao938Forcada() ? 1 : 0;
    const auto stRetido = [&](const QString &idPST, int occPST) {
        valor(QStringLiteral("N26"), QStringLiteral("vBCSTRet"), x.vBCSTRet, 1, QStringLiteral("Valor da BC do ICMS ST Retido"));
        // pST and vICMSSubstituto belong between the base and the retained amount, which is why
        // the version test sits in the middle of the block instead of around it.
        if (v >= 4.0) {
            taxa(idPST, QStringLiteral("pST"), x.pST, occPST, QStringLiteral("Alíquota suportada pelo Consumidor Final"));
            valor(QStringLiteral("N26b"), QStringLiteral("vICMSSubstituto"), x.vICMSSubstituto, forcado,
                  QStringLiteral("Valor do ICMS Substituto"));
        }
        valor(QStringLiteral("N27"), QStringLiteral("vICMSSTRet"), x.vICMSSTRet, 1,
              QStringLiteral("Valor do ICMS Substituição Tributaria Retido"));
    };
    // Shared body of cstRep41 and cstRep60. It resembles stRetido, but pST follows the forcing
    // option here instead of a fixed occurrence, and the destination state's values follow the
    // retained ones.
    const auto listaST = [&] {
        valor(QStringLiteral("N26"), QStringLiteral("vBCSTRet"), x.vBCSTRet, 1, QStringLiteral("BC do ICMS ST retido"));
        if (v >= 4.0) {
            taxa(QStringLiteral("N26a"), QStringLiteral("pST"), x.pST, forcado, QStringLiteral("Alíquota suportada pelo Consumidor Final"));
            valor(QStringLiteral("N26b"), QStringLiteral("vICMSSubstituto"), x.vICMSSubstituto, forcado,
                  QStringLiteral("Valor do ICMS Substituto"));
        }
        valor(QStringLiteral("N27"), QStringLiteral("vICMSSTRet"), x.vICMSSTRet, 1,
              QStringLiteral("Valor do ICMS Substituição Tributaria Retido"));
        retidoFCPST(0, true);
        valor(QStringLiteral("N31"), QStringLiteral("vBCSTDest"), x.vBCSTDest, 1, QStringLiteral("BC do ICMS ST da UF de destino"));
        valor(QStringLiteral("N32"), QStringLiteral("vICMSSTDest"), x.vICMSSTDest, 1, QStringLiteral("BC do ICMS ST da UF de destino"));
        efetivo();
    };

    // Call order within a case is element order in the XML, and the NF-e schemas fix that order.
    // It differs between groups: CST 20 writes pRedBC before vBC, CST 90 after it. Reordering
    // calls for tidiness would make the document fail schema validation.
    switch (cst) {
    case C::cst00:
        modBC(1);
        vBC();
        pICMS();
        vICMS();
        // The block asks for the rate or the amount and writes just those two. A value in vBCFCP
        // alone triggers nothing, and that base is not written for CST 00, unlike in fcp.
        if (v >= 4.0 && algum({x.pFCP, x.vFCP})) {
            taxa(QStringLiteral("N17b"), QStringLiteral("pFCP"), x.pFCP, 1,
                 QStringLiteral("Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"));
            valor(QStringLiteral("N17c"), QStringLiteral("vFCP"), x.vFCP, 1,
                  QStringLiteral("Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"));
        }
        break;
    case C::cst10:
    case C::cstPart10: {
        const bool cst10 = cst == C::cst10;
        // Partition data under plain CST 10 is refused instead of being moved silently to another
        // group; the item has to arrive as cstPart10. For example, CST 10 with UFST set to SP is
        // rejected.
        if (cst10 && (!x.UFST.isEmpty() || !x.pBCOp.isZero()))
            rejeitar(QStringLiteral("N03"), QStringLiteral("ICMS10"), QStringLiteral("Grupo ICMS 10"),
                     QStringLiteral("partilha (UFST, pBCOp) só cabe no grupo ICMSPart"));
        modBC(1);
        vBC();
        if (!x.UFST.isEmpty() || !x.pBCOp.isZero() || cst == C::cstPart10)
            pRedBC(0, true);
        pICMS();
        vICMS();
        // FCP of the own operation goes before the ST fields and FCP of the ST after them, so the
        // two version tests cannot be merged into one. The partition variant has neither.
        if (cst10 && v >= 4.0)
            fcp(1);
        st(false);
        if (cst10 && v >= 4.0)
            fcpST(1);
        partilha();
        if (cst10)
            desonST();
        break;
    }
    case C::cst20:
        modBC(1);
        pRedBC(1, false);
        vBC();
        pICMS();
        vICMS();
        if (v >= 4.0)
            fcp(1);
        if (v >= 3.10)
            deson();
        break;
    case C::cst30:
        st(false);
        if (v >= 4.0)
            fcpST(1);
        if (v >= 3.10)
            deson();
        break;
    case C::cst40:
    case C::cst41:
    case C::cst50:
        // Before layout 3.10 the relieved amount travels in vICMS itself, and the reason is
        // written when that amount is positive. From 3.10 on it comes from vICMSDeson, under ids
        // of this group, N13a and N13b, which is why deson is not reused.
        if (v < 3.10) {
            valor(QStringLiteral("N17"), QStringLiteral("vICMS"), x.vICMS, 0, QStringLiteral("Valor do ICMS"));
            if (pos(x.vICMS))
                campo(tcStr, QStringLiteral("N28"), QStringLiteral("motDesICMS"), 1, 1, 0,
                      MotivoDesoneracaoICMSParaTexto(x.motDesICMS), QStringLiteral("Motivo da desoneração do ICMS"));
        } else if (pos(x.vICMSDeson)) {
            valor(QStringLiteral("N13a"), QStringLiteral("vICMSDeson"), x.vICMSDeson, 1, QStringLiteral("Valor do ICMS Desoneração"));
            campo(tcStr, QStringLiteral("N13b"), QStringLiteral("motDesICMS"), 1, 2, 1,
                  MotivoDesoneracaoICMSParaTexto(x.motDesICMS), QStringLiteral("Motivo da desoneração do ICMS"));
        }
        break;
    case C::cst51:
        // Under CST 51 the base method may be absent, so dbiNenhum skips the tag instead of
        // converting a value that stands for none.
        if (x.modBC != TpcnDeterminacaoBaseIcms::dbiNenhum)
            modBC(1);
        pRedBC(1, false);
        vBC();
        pICMS();
        // The deferral is shown step by step: tax on the operation, deferred percentage, deferred
        // amount, then vICMS as the tax due. All four are taken from the record as they stand;
        // nothing is calculated or reconciled here, so the caller must supply consistent values.
        valor(QStringLiteral("N16a"), QStringLiteral("vICMSOp"), x.vICMSOp, 1, QStringLiteral("Valor do ICMS"));
        taxa(QStringLiteral("N16b"), QStringLiteral("pDif"), x.pDif, 1, QStringLiteral("Alíquota do imposto"));
        valor(QStringLiteral("N16c"), QStringLiteral("vICMSDif"), x.vICMSDif, 1, QStringLiteral("Valor do ICMS"));
        vICMS();
        if (v >= 4.0) {
            fcp(1);
            // The deferred FCP has its own trigger, separate from fcp, so either block can appear
            // without the other. vFCPEfet counts towards the trigger but is passed with occurrence
            // 0.
            if (algum({x.pFCPDif, x.vFCPDif, x.vFCPEfet})) {
                taxa(QStringLiteral("N17d"), QStringLiteral("pFCPDif"), x.pFCPDif, 1,
                     QStringLiteral("Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"));
                valor(QStringLiteral("N17e"), QStringLiteral("vFCPDif"), x.vFCPDif, 1,
                      QStringLiteral("Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"));
                valor(QStringLiteral("N17f"), QStringLiteral("vFCPEfet"), x.vFCPEfet, 0,
                      QStringLiteral("Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"));
            }
        }
        break;
    case C::cst60:
        // Layouts before 2.00 take the amounts from vBCST and vICMSST, not from the retained
        // fields. The break leaves the case early, so the forcing option has no effect on them.
        if (v < 2.0) {
            valor(QStringLiteral("N21"), QStringLiteral("vBCST"), x.vBCST, 1, QStringLiteral("Valor da BC do ICMS ST"));
            valor(QStringLiteral("N23"), QStringLiteral("vICMSST"), x.vICMSST, 1, QStringLiteral("Valor do ICMS Substituição Tributaria"));
            break;
        }
        // With all four amounts at zero the block is skipped, unless forcado is 1. Then the whole
        // block is written, zeros included.
        if (algum({x.vBCSTRet, x.pST, x.vICMSSubstituto, x.vICMSSTRet}) || forcado)
            stRetido(QStringLiteral("N26a"), 1);
        if (v >= 4.0) {
            retidoFCPST(1, false);
            efetivo();
        }
        break;
    case C::cst70:
        modBC(1);
        pRedBC(1, false);
        vBC();
        pICMS();
        vICMS();
        if (v >= 4.0)
            fcp(1);
        st(false);
        if (v >= 4.0)
            fcpST(1);
        if (v >= 3.0)
            deson();
        desonST();
        break;
    case C::cst90:
    case C::cstPart90: {
        const bool cst90 = cst == C::cst90;
        // The partition group always carries its own and its ST fields.
        if (!cst90 || algum({x.vBC, x.vICMS})) {
            // For plain CST 90 these five fields depend on a positive vBC or vICMS. A rate alone,
            // such as pICMS at 18 with both amounts at zero, does not bring them in.
            modBC(1);
            vBC();
            pRedBC(0, false);
            pICMS();
            vICMS();
        }
        if (cst90 && v >= 4.0)
            fcp(0);
        // The ST half is judged separately from the own-operation half, so a CST 90 item can carry
        // either, both or neither.
        if (!cst90 || algum({x.vBCST, x.vICMSST}))
            st(true);
        if (cst90 && v >= 4.0)
            fcpST(0);
        if (cst90 && v >= 3.10)
            deson();
        partilha();
        if (cst90)
            desonST();
        break;
    }
    case C::cstRep41:
    case C::cstRep60:
        listaST();
        break;
    default:
        break;
    }
    // Reuses the suffix computed at the top, so the closing tag matches the opening one even for
    // codes that share a group.
    FGerador.wGrupo(QStringLiteral("/ICMS") + sufixo);
}

// Counterpart of GerarICMSCST for issuers under Simples Nacional, with the same shape: suffix,
// header fields, local blocks, switch. Its blocks are separate lambdas, so a change to ST or FCP
// fields in one method does not reach the other.
void TNFeW::GerarICMSSN(const TICMS &x)
{
    const double v = versao();
    const QString sufixo = CSOSNIcmsParaGrupoICMSSN(x.CSOSN);
    // The test is on the code, not on the suffix, and runs before the group is opened. It stops an
    // item whose CSOSN was left unset from being written as if it had one.
    if (x.CSOSN == N::csosnVazio)
        rejeitar(QStringLiteral("N12a"), QStringLiteral("CSOSN"),
                 QStringLiteral("Código de Situação da Operação – Simples Nacional"),
                 QStringLiteral("item do Simples Nacional sem CSOSN"));
    FGerador.wGrupo(QStringLiteral("ICMSSN") + sufixo, QStringLiteral("N") + CSOSNIcmsParaIdLayout(x.CSOSN));
    campo(tcStr, QStringLiteral("N11"), QStringLiteral("orig"), 1, 1, 1, OrigemMercadoriaParaTexto(x.orig),
          QStringLiteral("Origem da mercadoria"));
    campo(tcStr, QStringLiteral("N12a"), QStringLiteral("CSOSN"), 3, 3, 1, CSOSNIcmsParaTexto(x.CSOSN),
          QStringLiteral("Código de Situação da Operação – Simples Nacional"));
    const int forcado = TagRejeicao938Forcada() ? 1 : 0;
    const auto st = [&] {
        campo(tcStr, QStringLiteral("N18"), QStringLiteral("modBCST"), 1, 1, 1, DeterminacaoBaseIcmsSTParaTexto(x.modBCST),
              QStringLiteral("Modalidade de determinação da BC do ICMS ST"));
        taxa(QStringLiteral("N19"), QStringLiteral("pMVAST"), x.pMVAST, 0,
             QStringLiteral("Percentual da margem de valor Adicionado do ICMS ST"));
        taxa(QStringLiteral("N20"), QStringLiteral("pRedBCST"), x.pRedBCST, 0, QStringLiteral("Percentual da Redução de BC do ICMS ST"));
        valor(QStringLiteral("N21"), QStringLiteral("vBCST"), x.vBCST, 1, QStringLiteral("Valor da BC do ICMS ST"));
        taxa(QStringLiteral("N22"), QStringLiteral("pICMSST"), x.pICMSST, 1, QStringLiteral("Alíquota do imposto do ICMS ST"));
        valor(QStringLiteral("N23"), QStringLiteral("vICMSST"), x.vICMSST, 1, QStringLiteral("Valor do ICMS Substituição Tributaria"));
    };
    // Unlike its namesake in GerarICMSCST, this one tests the version itself, so the cases below
    // call it without a guard.
    const auto fcpST = [&](int occ) {
        if (v < 4.0 || !algum({x.vBCFCPST, x.pFCPST, x.vFCPST}))
            return;
        valor(QStringLiteral("N23a"), QStringLiteral("vBCFCPST"), x.vBCFCPST, occ,
              QStringLiteral("Valor da Base de Cálculo do FCP por Substituição Tributária"));
        taxa(QStringLiteral("N23b"), QStringLiteral("pFCPST"), x.pFCPST, occ,
             QStringLiteral("Percentual do FCP retido por Substituição Tributária"));
        valor(QStringLiteral("N23d"), QStringLiteral("vFCPST"), x.vFCPST, occ,
              QStringLiteral("Valor do FCP retido por Substituição Tributária"));
    };
    const auto credito = [&] {
        taxa(QStringLiteral("N29"), QStringLiteral("pCredSN"), x.pCredSN, 1,
             QStringLiteral("Alíquota aplicável de cálculo do crédito (Simples Nacional)."));
        valor(QStringLiteral("N30"), QStringLiteral("vCredICMSSN"), x.vCredICMSSN, 1,
              QStringLiteral("Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)"));
    };
    switch (x.CSOSN) {
    case N::csosn101: credito(); break;
    // The variant with credit: ST fields, FCP with occurrence 0, then the credit pair. Codes 202
    // and 203 pass 1 for FCP and have no credit.
    case N::csosn201:
        st();
        fcpST(0);
        credito();
        break;
    case N::csosn202:
    case N::csosn203:
        st();
        fcpST(1);
        break;
    case N::csosn500:
        // Below layout 2.00 nothing is written here, even with the forcing option on. From 2.00
        // on, one positive amount or the option brings in the block.
        if (v >= 2.0 && (algum({x.vBCSTRet, x.pST, x.vICMSSubstituto, x.vICMSSTRet}) || forcado)) {
            valor(QStringLiteral("N26"), QStringLiteral("vBCSTRet"), x.vBCSTRet, 1, QStringLiteral("Valor da BC do ICMS ST Retido"));
            if (v >= 4.0) {
                taxa(QStringLiteral("N26.1"), QStringLiteral("pST"), x.pST, 1, QStringLiteral("Alíquota suportada pelo Consumidor Final"));
                valor(QStringLiteral("N26b"), QStringLiteral("vICMSSubstituto"), x.vICMSSubstituto, forcado,
                      QStringLiteral("Valor do ICMS Substituto"));
            }
            valor(QStringLiteral("N27"), QStringLiteral("vICMSSTRet"), x.vICMSSTRet, 1,
                  QStringLiteral("Valor do ICMS Substituição Tributaria Retido"));
        }
        if (v >= 4.0) {
            if (algum({x.vBCFCPSTRet, x.pFCPSTRet, x.vFCPSTRet})) {
                valor(QStringLiteral("N27a"), QStringLiteral("vBCFCPSTRet"), x.vBCFCPSTRet, 1,
                      QStringLiteral("Valor da Base de Cálculo do FCP por Substituição Tributária"));
                taxa(QStringLiteral("N27b"), QStringLiteral("pFCPSTRet"), x.pFCPSTRet, 1,
                     QStringLiteral("Percentual do FCP retido anteriormente por Substituição Tributária"));
                valor(QStringLiteral("N27d"), QStringLiteral("vFCPSTRet"), x.vFCPSTRet, 1,
                      QStringLiteral("Valor do FCP retido por Substituição Tributária"));
            }
            // Retained FCP and effective values are tested apart, so zero FCP amounts do not
            // suppress the effective base and tax.
            if (algum({x.pRedBCEfet, x.vBCEfet, x.pICMSEfet, x.vICMSEfet})) {
                taxa(QStringLiteral("N34"), QStringLiteral("pRedBCEfet"), x.pRedBCEfet, 1,
                     QStringLiteral("Percentual de redução da base de cálculo efetiva"));
                valor(QStringLiteral("N35"), QStringLiteral("vBCEfet"), x.vBCEfet, 1, QStringLiteral("Valor da base de cálculo efetiva"));
                taxa(QStringLiteral("N36"), QStringLiteral("pICMSEfet"), x.pICMSEfet, 1, QStringLiteral("Alíquota do ICMS efetiva"));
                valor(QStringLiteral("N37"), QStringLiteral("vICMSEfet"), x.vICMSEfet, 1, QStringLiteral("Valor do ICMS efetivo"));
            }
        }
        break;
    case N::csosn900:
        // Own tax, ST, FCP of the ST and credit are four independent parts of CSOSN 900. With all
        // amounts at zero the group holds just the origin and the code.
        if (algum({x.vBC, x.vICMS})) {
            campo(tcStr, QStringLiteral("N13"), QStringLiteral("modBC"), 1, 1, 1, DeterminacaoBaseIcmsParaTexto(x.modBC),
                  QStringLiteral("Modalidade de determinação da BC do ICMS"));
            valor(QStringLiteral("N15"), QStringLiteral("vBC"), x.vBC, 1, QStringLiteral("Valor da BC do ICMS"));
            taxa(QStringLiteral("N14"), QStringLiteral("pRedBC"), x.pRedBC, 0, QStringLiteral("Percentual da Redução de BC"));
            taxa(QStringLiteral("N16"), QStringLiteral("pICMS"), x.pICMS, 1, QStringLiteral("Alíquota do imposto"));
            valor(QStringLiteral("N17"), QStringLiteral("vICMS"), x.vICMS, 1, QStringLiteral("Valor do ICMS"));
        }
        if (algum({x.vBCST, x.vICMSST}))
            st();
        fcpST(1);
        // The rate decides: vCredICMSSN without a positive pCredSN is not written.
        if (pos(x.pCredSN))
            credito();
        break;
    // A CSOSN without a case of its own adds no fields; its group is still complete with origin
    // and code, and is closed below.
    default: break;
    }
    FGerador.wGrupo(QStringLiteral("/ICMSSN") + sufixo);
}
