/*
 * Writes the tax part of one item, given its index i in FNFe.Det. GerarGrupoImposto opens the
 * imposto group and calls the others in the order the schema wants, choosing between the goods
 * taxes and the service tax. PIS and COFINS share two routines driven by a table of names and ids,
 * one for the normal group and one for substitution. Several methods leave their group out when it
 * has no content, so their order of tests matters. Apart from a default that GerarGrupoIPI stores,
 * the note is only read.
 */
#include "nfe/writer/NFeW.h"

#include "dfe/validators/UFs.h"

namespace {
// Strictly above zero: zero and negative amounts both count as not filled in.
bool pos(Currency c) { return c > Currency(); }

// The shapes a PIS or COFINS group can take. The values serve as indexes into the suffix and id
// arrays of GerarContribuicao, so the order here must match the order there.
enum class FormaPis { Aliq, Qtde, NT, Outr };

FormaPis formaPis(int ordinal)
{
    // Ordinals follow the CST table: 01, 02 | 03 | 04..09 | 49 onwards.
    if (ordinal <= 1)
        return FormaPis::Aliq;
    // The argument is a position in the enum, not the code itself: position 2 is CST 03, position
    // 8 is CST 09 and still NT, position 9 is CST 49 and falls to Outr. A value inserted into the
    // CST enums would shift these limits.
    if (ordinal == 2)
        return FormaPis::Qtde;
    if (ordinal <= 8)
        return FormaPis::NT;
    return FormaPis::Outr;
}

// Tells for which CSTs the group is kept although its amounts are all zero. It compares the text
// of the code, not the enum position used by formaPis.
bool cstNaoZeravel(const QString &texto)
{
    static const QStringList lista = {QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                                      QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
                                      QStringLiteral("49"), QStringLiteral("99")};
    return lista.contains(texto);
}
} // namespace

// Writes the imposto group of one item. A service item carries ISSQN in place of ICMS and import
// tax, while PIS, COFINS and their substitution groups follow in both cases.
void TNFeW::GerarGrupoImposto(int i)
{
    const TImposto &imp = FNFe.Det[i]->Imposto;
    FGerador.wGrupo(QStringLiteral("imposto"), QStringLiteral("M01"));
    GerarTotTrib(i);
    // An item is a service if it has an ISSQN tax situation or, above 3.0, a service list code. At
    // exactly 3.0 and below the list code alone is not enough, and the item is treated as goods.
    const bool servico = imp.ISSQN.cSitTrib != TpcnISSQNcSitTrib::ISSQNcSitTribVazio ||
                         (versao() > 3.0 && !imp.ISSQN.cListServ.isEmpty());
    if (servico) {
        // IPI beside ISSQN is accepted from 3.0 on; in older layouts a service item goes straight
        // to ISSQN.
        if (versao() >= 3.0)
            GerarGrupoIPI(i);
        GerarGrupoISSQN(i);
    } else {
        GerarGrupoICMS(i);
        GerarGrupoIPI(i);
        GerarGrupoII(i);
    }
    GerarGrupoPIS(i);
    GerarGrupoPISST(i);
    GerarGrupoCOFINS(i);
    GerarGrupoCOFINSST(i);
    // The share percentage decides whether the group exists. The test has to stand here, since
    // GerarGrupoICMSUFDest has none of its own and would write a group of zeros.
    if (pos(imp.ICMSUFDest.pICMSInterPart))
        GerarGrupoICMSUFDest(i);
    FGerador.wGrupo(QStringLiteral("/imposto"));
}

// Passed as optional, and called first because vTotTrib opens the imposto group, ahead of the
// individual taxes.
void TNFeW::GerarTotTrib(int i)
{
    campo(tcDe2, QStringLiteral("M02"), QStringLiteral("vTotTrib"), 1, 15, 0,
          QVariant::fromValue(FNFe.Det[i]->Imposto.vTotTrib), QStringLiteral("Valor Aproximado Total de Tributos"));
}

// Writes IPI for model 55 in one of two forms: IPINT with the CST alone, or IPITrib with amounts.
// The reference is not const because a missing cEnq is filled in and stays in the note.
void TNFeW::GerarGrupoIPI(int i)
{
    TIPI &ipi = FNFe.Det[i]->Imposto.IPI;
    if (FNFe.Ide.modelo != 55)
        return;
    // These four CSTs lead to IPITrib and the others to IPINT. The latter are written just when
    // the option GerarTagIPIparaNaoTributado asks for it.
    const bool tributado = ipi.CST == TpcnCstIpi::ipi00 || ipi.CST == TpcnCstIpi::ipi49 ||
                           ipi.CST == TpcnCstIpi::ipi50 || ipi.CST == TpcnCstIpi::ipi99;
    if (!tributado && !Opcoes.GerarTagIPIparaNaoTributado)
        return;
    // ipi00 with no cEnq and no amounts is taken as an IPI nobody filled in. One filled value, or
    // another CST, is enough to keep the group.
    if (ipi.cEnq.isEmpty() && ipi.CST == TpcnCstIpi::ipi00 && ipi.vBC.isZero() && ipi.qUnid.isZero() &&
        ipi.vUnid.isZero() && ipi.pIPI.isZero() && ipi.vIPI.isZero())
        return;
    FGerador.wGrupo(QStringLiteral("IPI"), QStringLiteral("O01"));
    if (versao() < 4.0)
        campo(tcStr, QStringLiteral("O02"), QStringLiteral("clEnq"), 1, 5, 0, ipi.clEnq,
              QStringLiteral("Classe de enquadramento do IPI para Cigarros e Bebidas"));
    campo(tcStr, QStringLiteral("O03"), QStringLiteral("CNPJProd"), 14, 14, 0, ipi.CNPJProd,
          QStringLiteral("CNPJ do produtor da mercadoria, quando diferente do emitente"));
    campo(tcStr, QStringLiteral("O04"), QStringLiteral("cSelo"), 1, 60, 0, ipi.cSelo, QStringLiteral("Código do selo"));
    campo(tcInt, QStringLiteral("O05"), QStringLiteral("qSelo"), 1, 12, 0, ipi.qSelo,
          QStringLiteral("Quantidade de selo de controle"));
    // The default must come after the emptiness test above. Set earlier, it would make that test
    // fail and give an IPI group to items that have none.
    if (ipi.cEnq.isEmpty())
        ipi.cEnq = QStringLiteral("999");
    campo(tcStr, QStringLiteral("O06"), QStringLiteral("cEnq"), 3, 3, 1, ipi.cEnq,
          QStringLiteral("Código de Enquadramento Legal do IPI"));
    // The CST is the first tag inside either form, so both branches call this right after opening
    // their group.
    const auto cst = [&] {
        campo(tcStr, QStringLiteral("O09"), QStringLiteral("CST"), 2, 2, 1, CstIpiParaTexto(ipi.CST),
              QStringLiteral("Código da situação tributária"));
    };
    if (!tributado) {
        FGerador.wGrupo(QStringLiteral("IPINT"), QStringLiteral("O08"));
        cst();
        FGerador.wGrupo(QStringLiteral("/IPINT"));
    } else {
        // The sum tests whether at least one of the pair is filled: qUnid 10 with vUnid 0 already
        // selects the unit form. If percentage values are present as well, an alert is raised and
        // the unit values are the ones written. With neither pair filled, the percentage form is
        // used.
        const bool porUnidade = pos(ipi.vUnid + ipi.qUnid);
        if (pos(ipi.pIPI + ipi.vBC) && porUnidade)
            alerta(QStringLiteral("O07"), QStringLiteral("IPITrib"), QStringLiteral("IPI Tributável"),
                   QStringLiteral("As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>"));
        FGerador.wGrupo(QStringLiteral("IPITrib"), QStringLiteral("O07"));
        cst();
        if (!porUnidade) {
            valor(QStringLiteral("O10"), QStringLiteral("vBC"), ipi.vBC, 1, QStringLiteral("Valor da BC do ICMS"));
            taxa(QStringLiteral("O13"), QStringLiteral("pIPI"), ipi.pIPI, 1, QStringLiteral("Alíquota do IPI"));
        } else {
            campo(tcDe4, QStringLiteral("O11"), QStringLiteral("qUnid"), 1, 16, 1, QVariant::fromValue(ipi.qUnid),
                  QStringLiteral("Quantidade total na unidade padrão para tributação (somente para os produtos "
                                 "tributados por unidade)"));
            campo(tcDe4, QStringLiteral("O12"), QStringLiteral("vUnid"), 1, 15, 1, QVariant::fromValue(ipi.vUnid),
                  QStringLiteral("Valor por Unidade Tributável"));
        }
        valor(QStringLiteral("O14"), QStringLiteral("vIPI"), ipi.vIPI, 1,
              QStringLiteral("Valor do Imposto sobre Produtos Industrializados"));
        FGerador.wGrupo(QStringLiteral("/IPITrib"));
    }
    FGerador.wGrupo(QStringLiteral("/IPI"));
}

// Writes the import tax group when it has an amount or when the operation is an import.
void TNFeW::GerarGrupoII(int i)
{
    const TII &ii = FNFe.Det[i]->Imposto.II;
    // CFOPs beginning with 3 are entries from abroad. Such an item gets the group even with zero
    // amounts: 3102 writes it, while 5102 without amounts does not.
    const bool importacao = FNFe.Det[i]->Prod.CFOP.startsWith(QLatin1Char('3'));
    if (!pos(ii.vBc) && !pos(ii.vDespAdu) && !pos(ii.vII) && !pos(ii.vIOF) && !importacao)
        return;
    FGerador.wGrupo(QStringLiteral("II"), QStringLiteral("P01"));
    valor(QStringLiteral("P02"), QStringLiteral("vBC"), ii.vBc, 1, QStringLiteral("Valor da BC do ICMS"));
    valor(QStringLiteral("P03"), QStringLiteral("vDespAdu"), ii.vDespAdu, 1, QStringLiteral("Valor das despesas aduaneiras"));
    valor(QStringLiteral("P04"), QStringLiteral("vII"), ii.vII, 1, QStringLiteral("Valor do Imposto de Importação"));
    valor(QStringLiteral("P05"), QStringLiteral("vIOF"), ii.vIOF, 1, QStringLiteral("Valor do Imposto sobre operações Financeiras"));
    FGerador.wGrupo(QStringLiteral("/II"));
}

// PIS and COFINS (and their substitution groups) differ only by names, ids and texts.
struct TContribuicao {
    const char *grupo;     // "PIS"
    const char *letra;     // "Q"; the substitution group takes the next letter
    const char *letraST;   // "R"
    const char *tagAliq;   // "pPIS"
    const char *tagValor;  // "vPIS"
    // The desc texts are passed along as field descriptions and in alerts; they do not become tag
    // names.
    const char *descAliq;
    const char *descValor;
    const char *descOutr;
    const char *descST;
    // The ids are listed by meaning, not by number, because the two taxes number their fields
    // differently.
    const char *idAliq, *idValor, *idQBC, *idVAliq;        // ids of the item group
    const char *idSTAliq, *idSTValor, *idSTQBC, *idSTVAliq, *idSTInd; // ids of the substitution group
    const char *tagIndST;
    const char *descIndST;
};

namespace {
// Filled by position and made of plain strings throughout, so the compiler would not notice two
// swapped entries. Check any change against the field order of the struct.
const TContribuicao kPIS = {"PIS", "Q", "R", "pPIS", "vPIS", "Alíquota do PIS (em percentual)", "Valor do PIS",
                            "Grupo PIS outras operações", "Grupo PIS outras operações",
                            "Q08", "Q09", "Q10", "Q11", "R03", "R06", "R04", "R05", "R07", "indSomaPISST",
                            "Indica se o valor do PIS ST compõe o valor total da NF-e"};
// The id order differs from the row above: the tax amount is Q09 for PIS, between rate and
// quantity, but S11 for COFINS, after both quantity fields.
const TContribuicao kCOFINS = {"COFINS", "S", "T", "pCOFINS", "vCOFINS", "Alíquota da COFINS (em percentual)",
                               "Valor do COFINS", "Grupo PIS outras operações", "Grupo de COFINS Substituição Tributária",
                               "S08", "S11", "S09", "S10", "T03", "T06", "T04", "T05", "T07", "indSomaCOFINSST",
                               "Indica se o valor da COFINS ST compõe o valor total da NF-e"};
// The table texts contain accents, so they are decoded as UTF-8.
QString u(const char *t) { return QString::fromUtf8(t); }
// Message for an item with both percentage and quantity values. The rate tag is inserted from the
// table, giving pPIS or pCOFINS.
QString mensagemPares(const TContribuicao &c)
{
    return QStringLiteral("As TAG <vBC> e <%1> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>")
        .arg(u(c.tagAliq));
}
} // namespace

// Writes the PIS or COFINS group of an item. The outer group bears the name of the tax; the inner
// one adds a suffix that depends on the CST and holds the fields. The CST comes twice, as a
// position to choose the form and as text for the tag.
void TNFeW::GerarContribuicao(const TContribuicao &c, int ordinalCST, const QString &cst, Currency vBC, Currency aliq,
                              Currency valorImposto, Currency qBCProd, Currency vAliqProd)
{
    // Outside model 55 a group with zero amounts is dropped unless its CST is on the list: with
    // zeros, CST 01 writes nothing, while CST 07 still writes its NT group. Model 55 keeps the
    // group in each case.
    if (FNFe.Ide.modelo != 55 && vBC.isZero() && aliq.isZero() && valorImposto.isZero() && qBCProd.isZero() &&
        vAliqProd.isZero() && !cstNaoZeravel(cst))
        return;
    const QString L = u(c.letra);
    const QString grupo = u(c.grupo);
    const FormaPis forma = formaPis(ordinalCST);
    // Both arrays are indexed by FormaPis. CST 04 is position 3, which gives NT, index 2, and so
    // PISNT with id Q04, or COFINSNT with S04.
    static const char *const sufixos[] = {"Aliq", "Qtde", "NT", "Outr"};
    static const char *const ids[] = {"02", "03", "04", "05"};
    const int f = static_cast<int>(forma);
    const QString interno = grupo + QLatin1String(sufixos[f]);
    FGerador.wGrupo(grupo, L + QStringLiteral("01"));
    FGerador.wGrupo(interno, L + QLatin1String(ids[f]));
    campo(tcStr, L + QStringLiteral("06"), QStringLiteral("CST"), 2, 2, 1, cst, QStringLiteral("Código da situação tributária"));
    // The fields of the percentage form, shared by Aliq and by Outr without quantities. The
    // quantity form below is likewise shared by Qtde and Outr.
    const auto porAliquota = [&] {
        valor(L + QStringLiteral("07"), QStringLiteral("vBC"), vBC, 1, QStringLiteral("Valor da BC do ICMS"));
        taxa(u(c.idAliq), u(c.tagAliq), aliq, 1, u(c.descAliq));
        valor(u(c.idValor), u(c.tagValor), valorImposto, 1, u(c.descValor));
    };
    const auto porQuantidade = [&] {
        campo(tcDe4, u(c.idQBC), QStringLiteral("qBCProd"), 1, 16, 1, QVariant::fromValue(qBCProd), QStringLiteral("BC da CIDE"));
        campo(tcDe4, u(c.idVAliq), QStringLiteral("vAliqProd"), 1, 15, 1, QVariant::fromValue(vAliqProd),
              QStringLiteral("Valor da alíquota (em reais)"));
        valor(u(c.idValor), u(c.tagValor), valorImposto, 1, u(c.descValor));
    };
    switch (forma) {
    case FormaPis::Aliq: porAliquota(); break;
    case FormaPis::Qtde: porQuantidade(); break;
    case FormaPis::NT: break;
    case FormaPis::Outr:
        // Outr alone leaves the form open, so the amounts decide. If both pairs have values, the
        // alert is raised and the quantity form is written.
        if (pos(aliq + vBC) && pos(vAliqProd + qBCProd))
            alerta(L + QStringLiteral("05"), interno, u(c.descOutr), mensagemPares(c));
        if (!pos(vAliqProd + qBCProd))
            porAliquota();
        else
            porQuantidade();
        break;
    }
    FGerador.wGrupo(QLatin1Char('/') + interno);
    FGerador.wGrupo(QLatin1Char('/') + grupo);
}

// Writes the substitution group, which has no CST; the filled amounts alone choose the form. Take
// care with the arguments: the tax amount comes after the quantity values here, but before them in
// GerarContribuicao, and as they share one type a mix-up compiles.
void TNFeW::GerarContribuicaoST(const TContribuicao &c, Currency vBC, Currency aliq, Currency qBCProd,
                                Currency vAliqProd, Currency valorImposto, const QString &indicador)
{
    if (!pos(vBC) && !pos(aliq) && !pos(qBCProd) && !pos(vAliqProd) && !pos(valorImposto))
        return;
    const QString grupo = u(c.grupo) + QStringLiteral("ST");
    const QString id = u(c.letraST) + QStringLiteral("01");
    const bool porAliquota = pos(aliq + vBC);
    const bool porQuantidade = pos(vAliqProd + qBCProd);
    // An item may have one such group. The two blocks below are independent ifs, so with both
    // pairs filled they would open it twice; hence a rejection on top of the alert.
    if (porAliquota && porQuantidade) {
        alerta(id, grupo, u(c.descST), mensagemPares(c));
        rejeitar(id, grupo, u(c.descST), QStringLiteral("dois grupos %1 no mesmo item").arg(grupo));
    }
    // The indicator is the last tag of the group and exists from 4.0 on. An empty text means it
    // was not informed. Both forms call this just before closing.
    const auto indicadorSoma = [&] {
        if (versao() >= 4.0 && !indicador.isEmpty())
            campo(tcStr, u(c.idSTInd), u(c.tagIndST), 1, 1, 1, indicador, u(c.descIndST));
    };
    if (porAliquota) {
        FGerador.wGrupo(grupo, id);
        valor(u(c.letraST) + QStringLiteral("02"), QStringLiteral("vBC"), vBC, 1, QStringLiteral("Valor da BC do ICMS"));
        taxa(u(c.idSTAliq), u(c.tagAliq), aliq, 1, u(c.descAliq));
        valor(u(c.idSTValor), u(c.tagValor), valorImposto, 1, u(c.descValor));
        indicadorSoma();
        FGerador.wGrupo(QLatin1Char('/') + grupo);
    }
    if (porQuantidade) {
        FGerador.wGrupo(grupo, id);
        campo(tcDe4, u(c.idSTQBC), QStringLiteral("qBCProd"), 1, 16, 1, QVariant::fromValue(qBCProd), QStringLiteral("BC da CIDE"));
        campo(tcDe4, u(c.idSTVAliq), QStringLiteral("vAliqProd"), 1, 15, 1, QVariant::fromValue(vAliqProd),
              QStringLiteral("Valor da alíquota (em reais)"));
        valor(u(c.idSTValor), u(c.tagValor), valorImposto, 1, u(c.descValor));
        indicadorSoma();
        FGerador.wGrupo(QLatin1Char('/') + grupo);
    }
}

// The cast hands over the enum position that formaPis expects, so the order of the CST enum is
// part of the contract. GerarGrupoCOFINS relies on it in the same way.
void TNFeW::GerarGrupoPIS(int i)
{
    const TPIS &p = FNFe.Det[i]->Imposto.PIS;
    GerarContribuicao(kPIS, static_cast<int>(p.CST), CstPisParaTexto(p.CST), p.vBC, p.pPIS, p.vPIS, p.qBCProd, p.vAliqProd);
}

void TNFeW::GerarGrupoCOFINS(int i)
{
    const TCOFINS &p = FNFe.Det[i]->Imposto.COFINS;
    GerarContribuicao(kCOFINS, static_cast<int>(p.CST), CstCofinsParaTexto(p.CST), p.vBC, p.pCOFINS, p.vCOFINS,
                      p.qBCProd, p.vAliqProd);
}

// The state ispNenhum is turned into an empty text, which the shared routine reads as no
// indicator; the COFINS counterpart does this with iscNenhum.
void TNFeW::GerarGrupoPISST(int i)
{
    const TPISST &p = FNFe.Det[i]->Imposto.PISST;
    GerarContribuicaoST(kPIS, p.vBc, p.pPis, p.qBCProd, p.vAliqProd, p.vPIS,
                        p.indSomaPISST == TIndSomaPISST::ispNenhum ? QString() : IndSomaPISSTParaTexto(p.indSomaPISST));
}

void TNFeW::GerarGrupoCOFINSST(int i)
{
    const TCOFINSST &p = FNFe.Det[i]->Imposto.COFINSST;
    GerarContribuicaoST(kCOFINS, p.vBC, p.pCOFINS, p.qBCProd, p.vAliqProd, p.vCOFINS,
                        p.indSomaCOFINSST == TIndSomaCOFINSST::iscNenhum ? QString()
                                                                        : IndSomaCOFINSSTParaTexto(p.indSomaCOFINSST));
}

// Writes the service tax group. From 3.10 on it gains deductions, withholding and incentive
// fields, while the tax situation code belongs to the 2.x layouts.
void TNFeW::GerarGrupoISSQN(int i)
{
    const TISSQN &s = FNFe.Det[i]->Imposto.ISSQN;
    const double v = versao();
    // A service chosen by its tax situation alone, without amounts, municipality or list code,
    // gets no group.
    if (!pos(s.vBC) && !pos(s.vAliq) && !pos(s.vISSQN) && s.cMunFG <= 0 && s.cListServ.isEmpty())
        return;
    FGerador.wGrupo(QStringLiteral("ISSQN"), QStringLiteral("U01"));
    valor(QStringLiteral("U02"), QStringLiteral("vBC"), s.vBC, 1, QStringLiteral("Valor da Base de Cálculo do ISSQN"));
    taxa(QStringLiteral("U03"), QStringLiteral("vAliq"), s.vAliq, 1, QStringLiteral("Alíquota"));
    valor(QStringLiteral("U04"), QStringLiteral("vISSQN"), s.vISSQN, 1,
          QStringLiteral("Valor do Imposto sobre Serviço de Qualquer Natureza"));
    campo(tcInt, QStringLiteral("U05"), QStringLiteral("cMunFG"), 7, 7, 1, s.cMunFG, QStringLiteral("Código do Município FG"));
    if (!CodigoMunicipioValido(s.cMunFG))
        alerta(QStringLiteral("U05"), QStringLiteral("cMunFG"), QStringLiteral("Código do Município FG"),
               QStringLiteral("Conteúdo inválido"));
    // From 3.10 on the code has a separator, as in 14.01, and is exactly 5 characters long; before
    // that it has 3 or 4 without one.
    campo(tcStr, QStringLiteral("U06"), QStringLiteral("cListServ"), v >= 3.10 ? 5 : 3, v >= 3.10 ? 5 : 4, 1, s.cListServ,
          QStringLiteral("Lista Prestação de Serviços"));
    if (Opcoes.ValidarListaServicos && !s.cListServ.isEmpty()) {
        // The check works on a plain number, so the separator at index 2 is skipped: 14.01 becomes
        // 1401, and 01.05 becomes 0105, which is 105. The older form is converted as it stands.
        const QString item = v >= 3.10 ? s.cListServ.left(2) + s.cListServ.mid(3, 2) : s.cListServ;
        if (!ItemListaServicoValido(item.toInt()))
            alerta(QStringLiteral("U06"), QStringLiteral("cListServ"), QStringLiteral("Lista Prestação de Serviços"),
                   QStringLiteral("Conteúdo inválido"));
    }
    // The id U07 also belongs to vDeducao below, but the version ranges do not overlap. A layout
    // of 3.0 gets neither block.
    if (v >= 2.0 && v < 3.0)
        campo(tcStr, QStringLiteral("U07"), QStringLiteral("cSitTrib"), 1, 1, 1, ISSQNcSitTribParaTexto(s.cSitTrib),
              QStringLiteral("Código de Tributação do ISSQN"));
    if (v >= 3.10) {
        valor(QStringLiteral("U07"), QStringLiteral("vDeducao"), s.vDeducao, 0, QStringLiteral("Valor da Dedução"));
        valor(QStringLiteral("U08"), QStringLiteral("vOutro"), s.vOutro, 0, QStringLiteral("Valor Outras Deduções"));
        valor(QStringLiteral("U09"), QStringLiteral("vDescIncond"), s.vDescIncond, 0, QStringLiteral("Valor Desconto Incondicionado"));
        valor(QStringLiteral("U10"), QStringLiteral("vDescCond"), s.vDescCond, 0, QStringLiteral("Valor Desconto Condicionado"));
        valor(QStringLiteral("U12"), QStringLiteral("vISSRet"), s.vISSRet, 0, QStringLiteral("Valor Retenção ISS"));
        campo(tcStr, QStringLiteral("U13"), QStringLiteral("indISS"), 1, 1, 1, IndISSParaTexto(s.indISS),
              QStringLiteral("Indicador da Exigibilidade do ISS"));
        campo(tcStr, QStringLiteral("U14"), QStringLiteral("cServico"), 1, 20, 0, s.cServico, QStringLiteral("Código do Serviço"));
        campo(tcInt, QStringLiteral("U15"), QStringLiteral("cMun"), 1, 7, 0, s.cMun, QStringLiteral("Código do Município"));
        campo(tcInt, QStringLiteral("U16"), QStringLiteral("cPais"), 1, 4, 0, s.cPais, QStringLiteral("Código do País"));
        campo(tcStr, QStringLiteral("U17"), QStringLiteral("nProcesso"), 1, 30, 0, s.nProcesso, QStringLiteral("Número do Processo"));
        campo(tcStr, QStringLiteral("U18"), QStringLiteral("indIncentivo"), 1, 1, 1, IndIncentivoParaTexto(s.indIncentivo),
              QStringLiteral("Indicador de Incentivo Fiscal"));
    }
    FGerador.wGrupo(QStringLiteral("/ISSQN"));
}

// Writes the sharing of ICMS between the states of sender and recipient, with no emptiness test of
// its own. The local u hides the text helper u() inside this method.
void TNFeW::GerarGrupoICMSUFDest(int i)
{
    const TICMSUFDest &u = FNFe.Det[i]->Imposto.ICMSUFDest;
    FGerador.wGrupo(QStringLiteral("ICMSUFDest"), QStringLiteral("NA01"));
    valor(QStringLiteral("NA03"), QStringLiteral("vBCUFDest"), u.vBCUFDest, 1, QStringLiteral("Valor da BC do ICMS na UF do destinatário"));
    // The separate base for the poverty fund exists from 4.0 on; older layouts go straight from
    // the base to the rates.
    if (versao() >= 4.0)
        valor(QStringLiteral("NA04"), QStringLiteral("vBCFCPUFDest"), u.vBCFCPUFDest, 1,
              QStringLiteral("Valor da BC do ICMS na UF do destinatário"));
    taxa(QStringLiteral("NA05"), QStringLiteral("pFCPUFDest"), u.pFCPUFDest, 1,
         QStringLiteral("Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza"));
    taxa(QStringLiteral("NA07"), QStringLiteral("pICMSUFDest"), u.pICMSUFDest, 1, QStringLiteral("Alíquota interna da UF do destinatário"));
    taxa2(QStringLiteral("NA09"), QStringLiteral("pICMSInter"), u.pICMSInter, 1, QStringLiteral("Alíquota interestadual das UF envolvidas"));
    taxa(QStringLiteral("NA11"), QStringLiteral("pICMSInterPart"), u.pICMSInterPart, 1,
         QStringLiteral("Percentual provisório de partilha entre os Estados"));
    valor(QStringLiteral("NA13"), QStringLiteral("vFCPUFDest"), u.vFCPUFDest, 1,
          QStringLiteral("Valor do ICMS realtivo ao Fundo de Combate à Pobreza"));
    valor(QStringLiteral("NA15"), QStringLiteral("vICMSUFDest"), u.vICMSUFDest, 1,
          QStringLiteral("Valor do ICMS de partilha para a UF do destinatário"));
    valor(QStringLiteral("NA17"), QStringLiteral("vICMSUFRemet"), u.vICMSUFRemet, 1,
          QStringLiteral("Valor do ICMS de partilha para a UF do remetente"));
    FGerador.wGrupo(QStringLiteral("/ICMSUFDest"));
}

// Writes the returned percentage and the returned IPI, the latter in a nested IPI group that must
// be closed first. GerarGrupoImposto does not call it, as this group is not part of imposto. It
// has no test for empty values, so the caller decides whether the item needs it.
void TNFeW::GerarGrupoImpostoDevol(int i)
{
    const TDetCollectionItem &d = *FNFe.Det[i];
    FGerador.wGrupo(QStringLiteral("impostoDevol"), QStringLiteral("U50"));
    taxa2(QStringLiteral("U51"), QStringLiteral("pDevol"), d.pDevol, 1, QStringLiteral("Percentual da Mercadoria Devolvida"));
    FGerador.wGrupo(QStringLiteral("IPI"), QStringLiteral("U60"));
    valor(QStringLiteral("U61"), QStringLiteral("vIPIDevol"), d.vIPIDevol, 1, QStringLiteral("Valor do IPI Devolvido"));
    FGerador.wGrupo(QStringLiteral("/IPI"));
    FGerador.wGrupo(QStringLiteral("/impostoDevol"));
}
