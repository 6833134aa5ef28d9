// The Infisc note after its parties: items, expenses, totals, payment and free text. Where the Part's
// fixed widths refuse the layout's own content (retention texts, service code, taxation place, pieces of
// free text), the provider's schema gives the bounds.

#include "nfse/writer/NFSeW_Infisc.h"

namespace quelvar::nfse {

namespace {

using P = TnfseProvedor;
using C = const ContextoEscrita &;
using ST = TnfseSituacaoTributaria;
using I = TItemServicoCollectionItem;

// Valid only while c.item counts the note's items, that is, in the rows under det. The despesa,
// dup and fat rows use the same index for their own lists.
const I &item(C c) { return *c.nfse.Servico.ItemServico.Items(c.item); }
const TValores &val(C c) { return c.nfse.Servico.Valores; }
// Looks at the special regime alone. The 1.00 ISS block also accepts OptanteSimplesNacional; the
// 1.1 block does not.
bool simples(C c) { return c.nfse.RegimeEspecialTributacao == TnfseRegimeEspecialTributacao::retSimplesNacional; }

// The key is given apart from the tag because tags repeat: vServ is written both in det and in
// total, under the keys det.vServ and total.vServ. An occ of 1 makes the row required, 0 optional.
LinhaCampo d2(QString chave, const char *tag, qint16 occ, ValorCampo v, CondicaoCampo cond = {})
{
    return Campo(std::move(chave), QString(), QString::fromLatin1(tag), tcDe2, 1, 15, occ, std::move(v), std::move(cond));
}
LinhaCampo s(QString chave, const char *tag, qint16 min, qint16 max, qint16 occ, ValorCampo v, CondicaoCampo cond = {})
{
    return Campo(std::move(chave), QString(), QString::fromLatin1(tag), tcStr, min, max, occ, std::move(v), std::move(cond));
}
// Captures which member to read, never a value: the item layout is built once and kept, so each
// amount has to be fetched from the context while a note is being written.
ValorCampo doItem(Currency I::*f) { return [f](C c) { return Moeda(item(c).*f); }; }
ValorCampo daNota(Currency TValores::*f) { return [f](C c) { return Moeda(val(c).*f); }; }
// Keeps only the pointer, so the text must outlive the layout, as a string literal does. It is
// read as UTF-8 because the retention names carry accents.
ValorCampo fixo(const char *t) { return [t](C) { return QVariant(QString::fromUtf8(t)); }; }
// Zero and negative amounts both drop the row.
CondicaoCampo positivo(Currency I::*f) { return [f](C c) { return (item(c).*f) > Currency(); }; }

// The ISS base and value of every item, summed in money.
std::pair<Currency, Currency> totaisIss(C c)
{
    std::pair<Currency, Currency> t;
    const auto &itens = c.nfse.Servico.ItemServico;
    for (int i = 0; i < itens.Count(); ++i) {
        t.first += itens.Items(i)->BaseCalculo;
        t.second += itens.Items(i)->ValorIss;
    }
    return t;
}

// The item's ISS: 1.00 always, required for the Simples; 1.1 for a normal ISS, required outside the Simples.
void issDoItem(TGerador &g, C c, qint16 occ)
{
    // The caller decides whether the block is written at all; occ only says whether its three
    // fields are required.
    const I &i = item(c);
    g.wCampo(tcDe2, QString(), QStringLiteral("vBCISS"), 1, 15, occ, Moeda(i.BaseCalculo));
    g.wCampo(tcDe2, QString(), QStringLiteral("pISS"), 1, 15, occ, i.Aliquota);
    g.wCampo(tcDe2, QString(), QStringLiteral("vISS"), 1, 15, occ, Moeda(i.ValorIss));
}

// 1.00 names a retention and gives its value; the order is the schema's.
void retencoes10(LayoutVersionado &l)
{
    // The table itself dies with this function, but the rows keep only its literals and member
    // pointers, which stay valid.
    const struct {
        const char *texto, *xTag, *vTag;
        Currency I::*campo;
    } linhas[] = {
        {"Retenção IRRF", "xRetIRF", "vRetIRF", &I::ValorIr},
        {"Retenção COFINS", "xRetLei10833-COFINS", "vRetLei10833-COFINS", &I::ValorCofins},
        {"Retenção CSLL", "xRetLei10833-CSLL", "vRetLei10833-CSLL", &I::ValorCsll},
        {"Retenção PIS", "xRetLei10833-PIS-PASEP", "vRetLei10833-PIS-PASEP", &I::ValorPis},
    };
    // INSS stands outside the table because 1.00 gives it no text here. Its key ends in @1.00
    // since retencoes11 writes the same vRetINSS tag for 1.1.
    l.primeira(d2("det.vRetINSS@1.00", "vRetINSS", 1, doItem(&I::ValorInss), positivo(&I::ValorInss)));
    for (const auto &r : linhas) {
        // Text and value share one condition, so a retention is never named without its amount.
        l.primeira(s(QStringLiteral("det.") + QString::fromLatin1(r.xTag), r.xTag, 1, 60, 1, fixo(r.texto), positivo(r.campo)));
        l.primeira(d2(QStringLiteral("det.") + QString::fromLatin1(r.vTag), r.vTag, 1, doItem(r.campo), positivo(r.campo)));
    }
}

// 1.1 gives base, rate and value of each retention.
void retencoes11(LayoutVersionado &l)
{
    const struct {
        const char *base, *taxa, *valor;
        Currency I::*campoBase, I::*campoTaxa, I::*campoValor;
    } linhas[] = {
        {"vBCINSS", "pRetINSS", "vRetINSS", &I::vBCINSS, &I::pRetINSS, &I::ValorInss},
        {"vBCRetIR", "pRetIR", "vRetIR", &I::vBCRetIR, &I::pRetIR, &I::ValorIr},
        {"vBCCOFINS", "pRetCOFINS", "vRetCOFINS", &I::vBCCOFINS, &I::pRetCOFINS, &I::ValorCofins},
        {"vBCCSLL", "pRetCSLL", "vRetCSLL", &I::vBCCSLL, &I::pRetCSLL, &I::ValorCsll},
        {"vBCPISPASEP", "pRetPISPASEP", "vRetPISPASEP", &I::vBCPISPASEP, &I::pRetPISPASEP, &I::ValorPis},
    };
    // Puts the single vRed row straight after the INSS trio and before the IR one. Reordering the
    // table would move vRed behind another retention.
    bool primeira = true;
    for (const auto &r : linhas) {
        // The retained value alone decides for all three rows: with ValorIr at zero, a filled
        // vBCRetIR or pRetIR is not written either.
        const CondicaoCampo cond = positivo(r.campoValor);
        const QString k = QStringLiteral("det.") + QString::fromLatin1(r.valor) + QStringLiteral("@1.1");
        l.segunda(d2(k + QStringLiteral(".base"), r.base, 1, doItem(r.campoBase), cond));
        l.segunda(d2(k + QStringLiteral(".taxa"), r.taxa, 1, doItem(r.campoTaxa), cond));
        l.segunda(d2(k, r.valor, 1, doItem(r.campoValor), cond));
        if (primeira)
            l.segunda(d2("det.vRed", "vRed", 0, doItem(&I::vRed)));
        primeira = false;
    }
}

// The versions open ISSST on different grounds: 1.00 when this item has an ISSST value, 1.1 when
// the whole note has its ISS retained. Both openers carry the same tag, so each is given a chave
// of its own.
void issst(LayoutVersionado &l)
{
    LinhaCampo g10 = Grupo("ISSST", positivo(&I::ValorISSST));
    g10.chave = QStringLiteral("ISSST@1.00");
    l.primeira(g10);
    l.ambas(d2("ISSST.vISSST@1.00", "vISSST", 0, doItem(&I::ValorISSST)));
    l.ambas(FimGrupo("ISSST"));
    LinhaCampo g11 = Grupo("ISSST", [](C c) { return val(c).IssRetido == ST::stRetencao; });
    g11.chave = QStringLiteral("ISSST@1.1");
    l.segunda(g11);
    l.ambas(d2("ISSST.vBCST", "vBCST", 1, doItem(&I::ValorServicos)));
    l.ambas(d2("ISSST.pISSST", "pISSST", 1, doItem(&I::AlicotaISSST)));
    l.ambas(d2("ISSST.vISSST@1.1", "vISSST", 1, doItem(&I::ValorISSST)));
    l.ambas(FimGrupo("ISSST"));
}

// The order of the calls is the order of the elements in det. Rows of both versions go into one
// list, and the profile that travels with it tells which of them a version keeps.
LayoutVersionado montarDet()
{
    LayoutVersionado l = NovoLayoutInfisc();
    l.ambas(Grupo("det"));
    // c.item starts at zero and the note counts from one, so the first item is written as 1. Two
    // characters hold numbers up to 99.
    l.ambas(s("nItem", "nItem", 1, 2, 1, [](C c) { return QVariant(QString::number(c.item + 1)); }));
    l.ambas(Grupo("serv"));
    l.ambas(s("cServ", "cServ", 1, 60, 1, [](C c) { return QVariant(item(c).CodServ); }));
    l.segunda(s("cLCServ", "cLCServ", 1, 4, 1, [](C c) { return QVariant(item(c).CodLCServ); }));
    // 1.00 appends the note's service class: Consultoria with class 1.05 becomes "Consultoria
    // (Class.: 1.05)", and the suffix counts towards the 120 characters. 1.1 writes the
    // description alone.
    l.ambas(s("xServ", "xServ", 1, 120, 1, [](C c) {
        const QString &classe = c.nfse.Servico.ItemListaServico;
        return QVariant(item(c).Descricao + (classe.isEmpty() ? QString() : QStringLiteral(" (Class.: ") + classe + QLatin1Char(')')));
    }), s("xServ", "xServ", 1, 120, 1, [](C c) { return QVariant(item(c).Descricao); }));
    l.segunda(s("localTributacao", "localTributacao", 1, 7, 1,
            [](C c) { return QVariant(QString::number(c.nfse.Servico.MunicipioIncidencia)); }));
    l.segunda(s("localVerifResServ", "localVerifResServ", 1, 4, 1, fixo("1")));
    l.ambas(s("uTrib", "uTrib", 1, 6, 1, fixo("UN")), s("uTrib", "uTrib", 1, 6, 1, [](C c) { return QVariant(item(c).Unidade); }));
    l.ambas(Campo("qTrib", "", "qTrib", tcDe2, 1, 15, 1, doItem(&I::Quantidade)));
    // 1.00 takes three decimals and 1.1 two, so a unit price of 0.125 keeps its last digit only in
    // 1.00.
    l.ambas(Campo("vUnit", "", "vUnit", tcDe3, 1, 15, 1, doItem(&I::ValorUnitario)), d2("vUnit", "vUnit", 1, doItem(&I::ValorUnitario)));
    l.ambas(d2("det.vServ", "vServ", 0, doItem(&I::ValorServicos)));
    l.ambas(d2("det.vDesc", "vDesc", 0, doItem(&I::DescontoIncondicionado)));
    l.segunda(d2("vDed", "vDed", 0, doItem(&I::vDed)));
    // A block and not plain rows, because whether the fields are required depends on the note and
    // a row's occ is fixed when the layout is built. The conditional operator binds last, so
    // either sign of the Simples gives 1.
    l.ambas(Bloco("det.ISS", [](TGerador &g, C c) {
        issDoItem(g, c, simples(c) || c.nfse.OptanteSimplesNacional == TnfseSimNao::snSim ? 1 : 0);
    }), Bloco("det.ISS", [](TGerador &g, C c) {
        // With the ISS retained or substituted, 1.1 writes none of the three fields in the item.
        if (val(c).IssRetido == ST::stNormal)
            issDoItem(g, c, simples(c) ? 0 : 1);
    }));
    retencoes10(l);
    retencoes11(l);
    l.ambas(FimGrupo("serv"));
    issst(l);
    l.ambas(FimGrupo("det"));
    return l;
}

LayoutCampos linhasDespesa()
{
    // The explicit return type keeps this a reference; plain deduction would return the expense by
    // value on every field.
    const auto d = [](C c) -> const TDespesaCollectionItem & { return *c.nfse.Despesa().Items(c.item); };
    return {
        Grupo("despesa"),
        s("nItemDesp", "nItemDesp", 1, 100, 1, [d](C c) { return QVariant(d(c).nItemDesp); }),
        s("xDesp", "xDesp", 1, 100, 1, [d](C c) { return QVariant(d(c).xDesp); }),
        Campo("dDesp", "", "dDesp", tcDat, 1, 15, 1, [d](C c) { return QVariant(d(c).dDesp); }),
        d2("vDesp", "vDesp", 1, [d](C c) { return Moeda(d(c).vDesp); }),
        FimGrupo("despesa"),
    };
}

// Here c.item counts instalments, so this may be called only from the rows of the cobr and faturas
// lists.
const TParcelasCollectionItem &parcela(C c) { return *c.nfse.CondicaoPagamento.Parcelas.Items(c.item); }

LayoutCampos linhasDup()
{
    return {
        Grupo("dup"),
        s("nDup", "nDup", 1, 9, 1, [](C c) { return QVariant(QString::number(parcela(c).Parcela)); }),
        Campo("dVenc", "", "dVenc", tcDat, 1, 15, 1, [](C c) { return QVariant(parcela(c).DataVencimento); }),
        d2("vDup", "vDup", 1, [](C c) { return Moeda(parcela(c).Valor); }),
        s("bBol", "bBol", 1, 1, 1, fixo("2")),
        FimGrupo("dup"),
    };
}

// nItem is the position in the list and nFat the instalment's own number: instalments 3 and 4 are
// written with nItem 1 and 2 and nFat 3 and 4.
LayoutCampos linhasFat()
{
    return {
        Grupo("fat"),
        s("nItem", "nItem", 1, 15, 1, [](C c) { return QVariant(QString::number(c.item + 1)); }),
        s("nFat", "nFat", 1, 15, 1, [](C c) { return QVariant(QString::number(parcela(c).Parcela)); }),
        Campo("dVenc", "", "dVenc", tcDat, 1, 15, 1, [](C c) { return QVariant(parcela(c).DataVencimento); }),
        d2("vFat", "vFat", 1, [](C c) { return Moeda(parcela(c).Valor); }),
        FimGrupo("fat"),
    };
}

// Used both to cut the free text and to count its pieces, so the two always agree. It must not
// exceed the 256 characters that an infAdic row accepts.
constexpr int kPedaco = 250;

LayoutCampos linhasInfAdic()
{
    // Piece 0 starts at character 0, piece 1 at 250, piece 2 at 500. The last one is simply
    // shorter, as mid stops at the end of the text.
    return {s("infAdic", "infAdic", 1, 256, 1, [](C c) { return QVariant(c.nfse.OutrasInformacoes.mid(c.item * kPedaco, kPedaco)); })};
}

// For lists whose rows all belong to the one version that uses them, so there is nothing to select
// by profile.
const PerfilProvedor kSemAjustes;

int parcelas(C c) { return c.nfse.CondicaoPagamento.Parcelas.Count(); }

void retencoesTotal(LayoutVersionado &l)
{
    // One comparison on the sum of the five retentions opens the group, after which the rows
    // follow their own rules. With only ValorIr filled, 1.00 writes the IRRF text and value, while
    // 1.1 writes vRetIR and still requires vRetINSS.
    const auto soma = [](C c) {
        const TValores &v = val(c);
        return v.ValorIr + v.ValorPis + v.ValorCofins + v.ValorCsll + v.ValorInss > Currency();
    };
    l.ambas(Grupo("Ret", soma));
    const struct {
        const char *texto, *xTag, *vTag, *tag11;
        Currency TValores::*campo;
        qint16 occ11;
    } linhas[] = {
        {"Retenção IRRF", "xRetIRF", "vRetIRF", "vRetIR", &TValores::ValorIr, 0},
        {"Retenção PIS", "xRetLei10833-PIS-PASEP", "vRetLei10833-PIS-PASEP", "vRetPISPASEP", &TValores::ValorPis, 0},
        {"Retenção COFINS", "xRetLei10833-COFINS", "vRetLei10833-COFINS", "vRetCOFINS", &TValores::ValorCofins, 0},
        {"Retenção CSLL", "xRetLei10833-CSLL", "vRetLei10833-CSLL", "vRetCSLL", &TValores::ValorCsll, 0},
        {"Retenção INSS", "xRetINSS", "vRetINSS", "vRetINSS", &TValores::ValorInss, 1},
    };
    for (const auto &r : linhas) {
        // The member pointer is copied because the condition outlives both r and the table. The
        // local positivo hides the file's function of that name, which reads an item and not the
        // note's values.
        const Currency TValores::*f = r.campo;
        const CondicaoCampo positivo = [f](C c) { return (val(c).*f) > Currency(); };
        const QString k = QStringLiteral("Ret.") + QString::fromLatin1(r.vTag);
        l.primeira(s(k + QStringLiteral(".texto"), r.xTag, 1, 60, 1, fixo(r.texto), positivo));
        l.primeira(d2(k, r.vTag, 1, daNota(r.campo), positivo));
        // The suffix is needed for INSS, whose tag is vRetINSS in both versions.
        l.segunda(d2(k + QStringLiteral("@1.1"), r.tag11, r.occ11, daNota(r.campo)));
    }
    l.ambas(FimGrupo("Ret"));
}

void total(LayoutVersionado &l)
{
    l.ambas(Grupo("total"));
    l.ambas(d2("total.vServ", "vServ", 0, daNota(&TValores::ValorServicos)));
    l.ambas(d2("total.vDesc", "vDesc", 0, daNota(&TValores::DescontoIncondicionado)));
    // vtNF is the net value in 1.00 and the service value in 1.1. For a service of 1000.00 with a
    // net of 950.00 they write 950.00 and 1000.00, and vtLiq is 950.00 in both.
    l.ambas(d2("vtNF", "vtNF", 1, daNota(&TValores::ValorLiquidoNfse)), d2("vtNF", "vtNF", 1, daNota(&TValores::ValorServicos)));
    l.ambas(d2("vtLiq", "vtLiq", 1, daNota(&TValores::ValorLiquidoNfse)));
    retencoesTotal(l);
    // Takes the note's net value, not a sum of the instalments; these only decide whether the row
    // exists.
    l.segunda(d2("vtLiqFaturas", "vtLiqFaturas", 1, daNota(&TValores::ValorLiquidoNfse), [](C c) { return parcelas(c) > 0; }));
    l.segunda(d2("vtDespesas", "vtDespesas", 1, daNota(&TValores::ValorDespesasNaoTributaveis),
             [](C c) { return val(c).ValorDespesasNaoTributaveis > Currency(); }));
    const auto retido = [](C c) { return val(c).IssRetido == ST::stRetencao; };
    const auto normal = [](C c) { return val(c).IssRetido == ST::stNormal; };
    // One condition serves both versions, so it has to ask for the provider: 1.00 always opens the
    // group, 1.1 leaves it out under substitution.
    LinhaCampo iss = Grupo("ISS", [](C c) { return c.provedor == P::proInfisc || val(c).IssRetido != ST::stSubstituicao; });
    l.ambas(iss);
    // In 1.1 this row and vISS belong to a normal ISS, and vBCSTISS and vSTISS to a retained one,
    // so the two pairs never appear together.
    l.ambas(d2("ISS.vBCISS", "vBCISS", 0, [](C c) { return Moeda(totaisIss(c).first); },
               [normal](C c) { return c.provedor == P::proInfisc || normal(c); }));
    l.ambas(d2("ISS.vISS", "vISS", 0, [](C c) { return Moeda(totaisIss(c).second); },
               [normal](C c) { return c.provedor == P::proInfisc || normal(c); }));
    l.segunda(d2("ISS.vBCSTISS", "vBCSTISS", 1, daNota(&TValores::ValorServicos), retido));
    l.ambas(d2("ISS.vSTISS", "vSTISS", 0, daNota(&TValores::ValorIssRetido)),
            d2("ISS.vSTISS", "vSTISS", 1, daNota(&TValores::ValorIssRetido), retido));
    l.ambas(FimGrupo("ISS"));
    l.ambas(FimGrupo("total"));
}

} // namespace

const LayoutVersionado &LayoutInfiscDet()
{
    // Built on the first call and then shared by all notes, so nothing taken from a particular
    // note may be stored in it.
    static const LayoutVersionado layout = montarDet();
    return layout;
}

void LinhasInfiscItensETotais(LayoutVersionado &l)
{
    // The items bring their own profile because det mixes rows of both versions. The count sets
    // how far c.item runs.
    l.ambas(Repeticao("det*", QString(), [] { return LayoutInfiscDet().linhas; }, LayoutInfiscDet().perfil,
                      [](C c) { return c.nfse.Servico.ItemServico.Count(); }));
    l.segunda(Repeticao("despesas", QStringLiteral("despesas"), linhasDespesa, kSemAjustes,
                    [](C c) { return c.nfse.Despesa().Count(); }));
    total(l);
    // The same instalments feed both lists: 1.00 writes them as dup under cobr, 1.1 as fat under
    // faturas.
    l.primeira(Repeticao("cobr", QStringLiteral("cobr"), linhasDup, kSemAjustes, parcelas));
    l.segunda(Repeticao("faturas", QStringLiteral("faturas"), linhasFat, kSemAjustes, parcelas));
    // Text made only of blanks opens no group.
    l.primeira(Grupo("Observacoes", [](C c) { return !c.nfse.OutrasInformacoes.trimmed().isEmpty(); }));
    // Cuts the text to the row's limit, so a long one cannot exceed it; shorter text passes whole.
    l.ambas(s("xinf", "xinf", 1, 100, 1, [](C c) { return QVariant(c.nfse.OutrasInformacoes.left(100)); }));
    l.ambas(FimGrupo("Observacoes"));
    l.segunda(s("infAdicLT", "infAdicLT", 1, 100, 1, [](C c) { return QVariant(QString::number(c.nfse.Servico.MunicipioIncidencia)); }));
    // Rounds the division up: 600 characters give (600 + 249) / 250 = 3 pieces, exactly 250 give
    // 1, and an empty text gives none.
    l.segunda(Repeticao("infAdic*", QString(), linhasInfAdic, kSemAjustes,
                    [](C c) { return int((c.nfse.OutrasInformacoes.size() + kPedaco - 1) / kPedaco); }));
}

} // namespace quelvar::nfse
