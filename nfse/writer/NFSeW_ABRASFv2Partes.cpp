/*
 * Writes the parts of the second national RPS layout that only certain providers need: service and
 * item lists, the intermediary, Tecnos' closing fields, Fintel's totals and guest rooms. The
 * Escrever functions write at once from the context, opening a group by its name and closing it
 * with the same name after a slash, so the order of calls is the order of the elements. The
 * intermediary works differently: one function returns layout lines whose lambdas read the context
 * later, and another adds the provider adjustments those lines depend on.
 */
#include "nfse/writer/NFSeW_ABRASFv2Partes.h"

#include "nfse/writer/PartesABRASF.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

// Held as text because ListaDeServicosV2 compares it directly with CodigoMunicipio, with no
// conversion on either side.
const QString kJuizDeFora = QStringLiteral("3136702");

// Converts the amount with Moeda and writes a tcDe2 field of 1 to 15 characters. occ is 1 for a
// required element and 0 for an optional one.
void moeda(TGerador &g, const char *id, const char *tag, qint16 occ, const Currency &v)
{
    g.wCampo(tcDe2, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 15, occ, Moeda(v));
}

// For constants only: the field is bounded to exactly one character and is always required, so
// longer texts do not belong here.
void fixo(TGerador &g, const char *tag, const char *texto)
{
    g.wCampo(tcStr, QStringLiteral("#"), QString::fromLatin1(tag), 1, 1, 1, QString::fromLatin1(texto));
}

} // namespace

bool ListaDeServicosV2(const ContextoEscrita &c)
{
    // SystemPro is accepted before the municipality is looked at. For fintelISS, 3136702 gives
    // false and any other code gives true.
    return c.provedor == P::proSystemPro ||
           (c.provedor == P::profintelISS && c.nfse.Servico.CodigoMunicipio != kJuizDeFora);
}

// Each element mixes two sources: amounts, rate and description come from the item, while the
// codes, retention, country and process number come from the shared Servico and are repeated. With
// two items, both Servico groups carry the same CodigoCnae but their own ValorServicos.
void EscreverListaServicosV2(TGerador &g, const ContextoEscrita &c)
{
    const TDadosServico &s = c.nfse.Servico;
    const bool systemPro = c.provedor == P::proSystemPro;
    // SystemPro takes the Servico groups without a wrapper. This test must match the one after the
    // loop, or the groups are left unbalanced. For fintelISS an empty collection still opens and
    // closes ListaServicos.
    if (!systemPro)
        g.wGrupo(QStringLiteral("ListaServicos"));
    for (int i = 0; i < s.ItemServico.Count(); ++i) {
        const auto *item = s.ItemServico.Items(i);
        g.wGrupo(QStringLiteral("Servico"));
        g.wGrupo(QStringLiteral("Valores"));
        moeda(g, "#13", "ValorServicos", 1, item->ValorServicos);
        moeda(g, "#14", "ValorDeducoes", 1, item->ValorDeducoes);
        moeda(g, "#21", "ValorIss", 1, item->ValorIss);
        // Written here because SystemPro's extra elements stand between ValorIss and Aliquota.
        // QuantDiarias is a quantity, yet it takes the same path as the amounts.
        if (systemPro) {
            moeda(g, "", "ValorTTS", 0, item->ValorTaxaTurismo);
            moeda(g, "", "QuantDiarias", 0, item->QuantidadeDiaria);
        }
        g.wCampo(tcDe2, QStringLiteral("#25"), QStringLiteral("Aliquota"), 1, 5, 1, item->Aliquota);
        moeda(g, "#24", "BaseCalculo", 1, item->BaseCalculo);
        if (systemPro) {
            moeda(g, "#27", "DescontoIncondicionado", 0, item->DescontoIncondicionado);
            moeda(g, "#28", "DescontoCondicionado", 0, item->DescontoCondicionado);
            moeda(g, "#15", "ValorPis", 1, item->ValorPis);
            moeda(g, "#16", "ValorCofins", 1, item->ValorCofins);
            moeda(g, "#17", "ValorInss", 1, item->ValorInss);
            moeda(g, "#18", "ValorIr", 1, item->ValorIr);
            moeda(g, "#19", "ValorCsll", 1, item->ValorCsll);
        }
        g.wGrupo(QStringLiteral("/Valores"));
        // Passing proNenhum instead of c.provedor keeps the retention code the same for both
        // providers that use this list.
        g.wCampo(tcStr, QStringLiteral("#20"), QStringLiteral("IssRetido"), 1, 1, 1,
                 NfseSituacaoTributariaParaTexto(s.Valores.IssRetido, P::proNenhum));
        g.wCampo(tcStr, QStringLiteral("#29"), QStringLiteral("ItemListaServico"), 1, 5, 1, s.ItemListaServico);
        g.wCampo(tcStr, QStringLiteral("#30"), QStringLiteral("CodigoCnae"), 1, 7, 0, ExtrairDigitos(s.CodigoCnae));
        g.wCampo(tcStr, QStringLiteral("#31"), QStringLiteral("CodigoTributacaoMunicipio"), 1, 20, 0,
                 ExtrairDigitos(s.CodigoTributacaoMunicipio));
        g.wCampo(tcStr, QStringLiteral("#32"), QStringLiteral("Discriminacao"), 1, 2000, 1,
                 TrocarPontoEVirgula(item->Discriminacao, c.quebraLinha));
        g.wCampo(tcStr, QStringLiteral("#33"), QStringLiteral("CodigoMunicipio"), 1, 7, 1,
                 ExtrairDigitos(s.CodigoMunicipio));
        g.wCampo(tcInt, QStringLiteral("#34"), QStringLiteral("CodigoPais"), 4, 4, 0, s.CodigoPais);
        g.wCampo(tcStr, QStringLiteral("#35"), QStringLiteral("ExigibilidadeISS"), 1, 1, 1,
                 NfseExigibilidadeISSParaTexto(s.ExigibilidadeISS));
        g.wCampo(tcInt, QStringLiteral("#36"), QStringLiteral("MunicipioIncidencia"), 7, 7, 0, s.MunicipioIncidencia);
        g.wCampo(tcStr, QStringLiteral("#37"), QStringLiteral("NumeroProcesso"), 1, 30, 0, s.NumeroProcesso);
        // For stNormal nothing is withheld, so SystemPro gets no ResponsavelRetencao element at
        // all.
        if (systemPro && s.Valores.IssRetido != TnfseSituacaoTributaria::stNormal)
            g.wCampo(tcStr, QStringLiteral("#21"), QStringLiteral("ResponsavelRetencao"), 1, 1, 1,
                     NfseResponsavelRetencaoParaTexto(s.ResponsavelRetencao));
        g.wGrupo(QStringLiteral("/Servico"));
    }
    if (!systemPro)
        g.wGrupo(QStringLiteral("/ListaServicos"));
}

// Here each entry has its own ItemListaServico; only CodigoCnae comes from the shared service, and
// it is passed on without being reduced to digits. ValorDesconto is filled from
// DescontoCondicionado and ValorLiquido from ValorTotal. An empty collection leaves just the outer
// group.
void EscreverListaItensServicoV2(TGerador &g, const ContextoEscrita &c)
{
    const TDadosServico &s = c.nfse.Servico;
    g.wGrupo(QStringLiteral("ListaItensServico"));
    for (int i = 0; i < s.ItemServico.Count(); ++i) {
        const auto *item = s.ItemServico.Items(i);
        g.wGrupo(QStringLiteral("ItemServico"));
        g.wCampo(tcStr, QString(), QStringLiteral("ItemListaServico"), 1, 6, 1, item->ItemListaServico);
        g.wCampo(tcStr, QString(), QStringLiteral("CodigoCnae"), 1, 7, 0, s.CodigoCnae);
        g.wCampo(tcStr, QString(), QStringLiteral("Descricao"), 1, 20, 0, item->Descricao);
        g.wCampo(tcStr, QString(), QStringLiteral("Tributavel"), 1, 1, 0, NfseSimNaoParaTexto(item->Tributavel));
        g.wCampo(tcDe2, QString(), QStringLiteral("Quantidade"), 0, 17, 0, Moeda(item->Quantidade));
        g.wCampo(tcDe2, QString(), QStringLiteral("ValorUnitario"), 0, 17, 0, Moeda(item->ValorUnitario));
        g.wCampo(tcDe2, QString(), QStringLiteral("ValorDesconto"), 0, 17, 1, Moeda(item->DescontoCondicionado));
        g.wCampo(tcDe2, QString(), QStringLiteral("ValorLiquido"), 0, 17, 1, Moeda(item->ValorTotal));
        g.wGrupo(QStringLiteral("/ItemServico"));
    }
    g.wGrupo(QStringLiteral("/ListaItensServico"));
}

namespace {

// The 2.03 and 2.04 schemas close the intermediary with its municipality.
bool IntermediarioComMunicipio(const ContextoEscrita &c) { return EsquemaABRASF203(c) || EsquemaABRASF204(c); }

} // namespace

// Nothing is written here: the lambdas run when the layout is applied to a context. The lines hold
// both forms of the document group, so they must be used together with AjustesIntermediarioV2,
// which leaves one form per provider.
LayoutCampos LinhasIntermediarioV2()
{
    // The explicit reference return type avoids copying the structure at each read. The lambda
    // captures nothing, so the lines can keep their own copy of it after this function returns.
    const auto inter = [](const ContextoEscrita &c) -> const TIdentificacaoIntermediarioServico & {
        return c.nfse.IntermediarioServico;
    };
    LayoutCampos l;
    // A name or a document is enough to open the group; a municipal registration or a municipality
    // code alone is not.
    l.push_back(Grupo("Intermediario", [inter](const ContextoEscrita &c) {
        return !inter(c).RazaoSocial.isEmpty() || !inter(c).CpfCnpj.isEmpty();
    }));
    l.push_back(Grupo("IdentificacaoIntermediario"));
    l.push_back(Bloco("Intermediario.CpfCnpj", [inter](TGerador &g, const ContextoEscrita &c) {
        EscreverCpfCnpj(g, QStringLiteral("#49"), inter(c).CpfCnpj);
    }));
    // Virtual wants both document elements, the one not given empty.
    l.push_back(Bloco("Intermediario.CpfECnpj", [inter](TGerador &g, const ContextoEscrita &c) {
        const QString digitos = ExtrairDigitos(inter(c).CpfCnpj);
        // Up to 11 digits count as Cpf, more as Cnpj: an 11-digit document fills Cpf and leaves
        // Cnpj empty, a 14-digit one does the reverse. With no digits both go out empty.
        const bool cnpj = digitos.size() > 11;
        g.wGrupo(QStringLiteral("CpfCnpj"));
        g.wCampo(tcStr, QStringLiteral("#49"), QStringLiteral("Cpf"), 11, 11, 1, cnpj ? QString() : digitos);
        g.wCampo(tcStr, QStringLiteral("#49"), QStringLiteral("Cnpj"), 14, 14, 1, cnpj ? digitos : QString());
        g.wGrupo(QStringLiteral("/CpfCnpj"));
    }));
    l.push_back(Campo("Intermediario.InscricaoMunicipal", "#50", "InscricaoMunicipal", tcStr, 1, 15, 0,
                      [inter](const ContextoEscrita &c) { return QVariant(inter(c).InscricaoMunicipal); }));
    l.push_back(FimGrupo("IdentificacaoIntermediario"));
    l.push_back(Campo("Intermediario.RazaoSocial", "#48", "RazaoSocial", tcStr, 1, 115, 0,
                      [inter](const ContextoEscrita &c) { return QVariant(inter(c).RazaoSocial); }));
    l.push_back(Campo("Intermediario.CodigoMunicipio", "#51", "CodigoMunicipio", tcStr, 7, 7, 1,
                      [inter](const ContextoEscrita &c) { return QVariant(inter(c).CodigoMunicipio); },
                      IntermediarioComMunicipio));
    l.push_back(FimGrupo("Intermediario"));
    return l;
}

void AjustesIntermediarioV2(PerfilProvedor &p)
{
    // The Sigep declaration has no intermediary and no construction.
    p.push_back(Ajuste(AjusteCampo::Acao::Omitir, "Intermediario", {P::proSigep}));
    p.push_back(Ajuste(AjusteCampo::Acao::Omitir, "ConstrucaoCivil", {P::proSigep}));
    // This line and the next work as a pair: the first removes the single-element form for
    // Virtual, the second keeps the two-element form away from the other providers. Change both
    // provider lists together.
    p.push_back(Ajuste(AjusteCampo::Acao::Omitir, "Intermediario.CpfCnpj", {P::proVirtual}));
    p.push_back(Ajuste(AjusteCampo::Acao::Somente, "Intermediario.CpfECnpj", {P::proVirtual}));
    // The layout lines give these fields occurrence 0; the adjustments raise it to 1 for the
    // providers listed.
    p.push_back(AjusteOcorrencia("Intermediario.InscricaoMunicipal", {P::proVirtual}, 1));
    p.push_back(AjusteOcorrencia("Intermediario.RazaoSocial", {P::proVirtual, P::proVersaTecnologia, P::proAdm}, 1));
}

void EscreverCargaTributariaTecnos(TGerador &g, const ContextoEscrita &c)
{
    const TNFSe &n = c.nfse;
    g.wCampo(tcStr, QStringLiteral("#7"), QStringLiteral("NaturezaOperacao"), 1, 1, 1,
             NfseNaturezaOperacaoParaTexto(n.NaturezaOperacao));
    g.wCampo(tcStr, QStringLiteral("#8"), QStringLiteral("OptanteSimplesNacional"), 1, 1, 1,
             NfseSimNaoParaTexto(n.OptanteSimplesNacional));
    g.wCampo(tcStr, QStringLiteral("#9"), QStringLiteral("IncentivoFiscal"), 1, 1, 1,
             NfseSimNaoParaTexto(n.IncentivadorCultural));
    // The order of the rows is the order of the elements, a percentage followed by its amount.
    const std::pair<const char *, double> carga[] = {
        {"PercentualCargaTributaria", n.PercentualCargaTributaria},
        {"ValorCargaTributaria", n.ValorCargaTributaria},
        {"PercentualCargaTributariaMunicipal", n.PercentualCargaTributariaMunicipal},
        {"ValorCargaTributariaMunicipal", n.ValorCargaTributariaMunicipal},
        {"PercentualCargaTributariaEstadual", n.PercentualCargaTributariaEstadual},
        {"ValorCargaTributariaEstadual", n.ValorCargaTributariaEstadual},
    };
    for (const auto &[tag, valor] : carga) {
        // The width follows the tag's prefix: PercentualCargaTributaria is limited to 5
        // characters, ValorCargaTributaria to 15. A new row with another prefix would get 15.
        const bool percentual = QByteArray(tag).startsWith("Percentual");
        g.wCampo(tcDe2, QStringLiteral("#"), QString::fromLatin1(tag), 1, percentual ? 5 : 15, 1, valor);
    }
}

// Only SiglaUF and IdCidade depend on the data, both read from the address of PrestadorServico;
// the other five elements are constant.
void EscreverFixosTecnos(TGerador &g, const ContextoEscrita &c)
{
    const TEndereco &e = c.nfse.PrestadorServico.Endereco;
    fixo(g, "TipoNota", "1");
    g.wCampo(tcStr, QStringLiteral("#44"), QStringLiteral("SiglaUF"), 2, 2, 0, e.UF);
    g.wCampo(tcStr, QStringLiteral("#4"), QStringLiteral("IdCidade"), 7, 7, 1, e.CodigoMunicipio);
    fixo(g, "EspecieDocumento", "0");
    fixo(g, "SerieTalonario", "0");
    fixo(g, "FormaPagamento", "0");
    fixo(g, "NumeroParcelas", "0");
}

// The totals are read as they stand in Servico.Valores and nothing is summed from the items, so
// they must be filled beforehand.
void EscreverValoresServicoFintel(TGerador &g, const ContextoEscrita &c)
{
    const TValores &v = c.nfse.Servico.Valores;
    g.wGrupo(QStringLiteral("ValoresServico"));
    moeda(g, "#15", "ValorPis", 1, v.ValorPis);
    moeda(g, "#16", "ValorCofins", 1, v.ValorCofins);
    moeda(g, "#17", "ValorInss", 1, v.ValorInss);
    moeda(g, "#18", "ValorIr", 1, v.ValorIr);
    moeda(g, "#19", "ValorCsll", 1, v.ValorCsll);
    moeda(g, "#21", "ValorIss", 1, v.ValorIss);
    moeda(g, "#13", "ValorLiquidoNfse", 1, v.ValorLiquidoNfse);
    moeda(g, "#13", "ValorServicos", 1, v.ValorServicos);
    g.wGrupo(QStringLiteral("/ValoresServico"));
}

// The outer group is written even when there are no rooms, so a caller that wants it absent must
// check the count first.
void EscreverQuartosV2(TGerador &g, const ContextoEscrita &c)
{
    const auto &quartos = c.nfse.Quartos;
    g.wGrupo(QStringLiteral("Quartos"));
    for (int i = 0; i < quartos.Count(); ++i) {
        const auto *q = quartos[i];
        g.wGrupo(QStringLiteral("Quarto"));
        g.wCampo(tcInt, QString(), QStringLiteral("CodigoInternoQuarto"), 1, 9, 1, q->CodigoInternoQuarto);
        g.wCampo(tcInt, QString(), QStringLiteral("QtdHospedes"), 1, 9, 1, q->QtdHospedes);
        // Only the date is passed, because the field is exactly ten characters wide; the time of
        // CheckIn is dropped.
        g.wCampo(tcDat, QString(), QStringLiteral("CheckIn"), 10, 10, 1, q->CheckIn.date());
        g.wCampo(tcInt, QString(), QStringLiteral("QtdDiaria"), 1, 9, 1, q->QtdDiarias);
        g.wCampo(tcDe2, QString(), QStringLiteral("ValorDiaria"), 1, 15, 1, Moeda(q->ValorDiaria));
        g.wGrupo(QStringLiteral("/Quarto"));
    }
    g.wGrupo(QStringLiteral("/Quartos"));
}

} // namespace quelvar::nfse
