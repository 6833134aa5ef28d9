/*
 * Writes the RPS of the first national layout by passing one shared list of rows through a profile
 * of provider deviations. montarLayout lists the rows in element order, sometimes with two
 * candidate rows for one element, and montarPerfil holds the adjustments that omit, require,
 * rename or revalue them. GerarXml sets the generation up, opens the root and InfRps itself,
 * computes the note's id, then has AplicarPerfil produce the rows for the current provider and
 * EscreverCampos write them. Rows and profile meet through the row's chave, so renaming a key in
 * one function without the other disconnects them.
 */
#include "nfse/writer/NFSeW_ABRASFv1.h"

#include "nfse/writer/PartesABRASF.h"
#include "nfse/writer/TomadorABRASF.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorABRASFv1(TNFSeW *front)
{
    return std::make_unique<TNFSeW_ABRASFv1>(front);
}

namespace {

using P = TnfseProvedor;
using A = AjusteCampo::Acao;

bool em(P p, std::initializer_list<P> lista) { return std::find(lista.begin(), lista.end(), p) != lista.end(); }

// montarPerfil sets occurrence 1 on the deduction, retention and ISS amounts for these providers,
// which makes them required. The lists are globals filled at start-up, so PerfilABRASFv1 must not
// be called first from another file's static initialiser, when they may still be empty.
const Provedores kValoresObrigatorios = {P::proISSNet, P::proGINFES, P::proRecife, P::proThema, P::proPronim,
                                         P::proNFSeBrasil, P::proDSFSJC};
const Provedores kDigitosItem = {P::proISSNet, P::proWebISS, P::proAbaco, P::proBetha, P::proRecife,
                                 P::proIssCuritiba};
// For these providers the rate is divided by 100 before it is written: a stored 5 goes out as
// 0.05. GINFES gets its division inside the Aliquota.Simples block, because its plain Aliquota row
// is omitted.
const Provedores kAliquotaCentesimal = {P::proGINFES, P::proThema, P::proAbaco, P::proRJ, P::proPublica,
                                        P::proBHISS};
const Provedores kAliquotaObrigatoria = {P::proISSNet, P::proWebISS, P::proGovBR, P::proPronim,
                                         P::proMetropolisWeb, P::proDSFSJC, P::proThema, P::proNFSeBrasil};

// This wrapper and the two after it leave out the municipality argument, so the adjustments built
// through them hold for a provider wherever it operates.
AjusteCampo ajuste(A acao, QString chave, Provedores provedores = {})
{
    return Ajuste(acao, std::move(chave), std::move(provedores));
}
AjusteCampo ocorrencia(QString chave, Provedores provedores, qint16 n)
{
    return AjusteOcorrencia(std::move(chave), std::move(provedores), n);
}
AjusteCampo valor(QString chave, Provedores provedores, ValorCampo v)
{
    return AjusteValor(std::move(chave), std::move(provedores), std::move(v));
}

// Returns a reference into the note, valid as long as the note the context refers to.
const TValores &val(const ContextoEscrita &c) { return c.nfse.Servico.Valores; }

// The order of the calls is the order of the elements in the XML. Where providers want an element
// in different places, it gets one row per place, each with its own key, and the profile must
// leave at most one of them for a given provider.
LayoutCampos montarLayout()
{
    LayoutCampos l;
    const auto add = [&l](LinhaCampo linha) { l.push_back(std::move(linha)); };
    // The loop binds to the returned temporary, which lives until the loop ends, so its rows can
    // be moved out instead of copied.
    for (LinhaCampo &linha : LinhasIdentificacaoRps(false))
        add(std::move(linha));
    add(Campo("DataEmissao", "#4", "DataEmissao", tcDatHor, 19, 19, 1,
              [](const ContextoEscrita &c) { return QVariant(c.nfse.DataEmissao); }));
    add(Campo("NaturezaOperacao", "#5", "NaturezaOperacao", tcStr, 1, 1, 1,
              [](const ContextoEscrita &c) { return NfseNaturezaOperacaoParaTexto(c.nfse.NaturezaOperacao); }));
    add(CampoRegimeEspecial());
    add(CampoOptanteSimples());
    add(Campo("IncentivadorCultural", "#8", "IncentivadorCultural", tcStr, 1, 1, 1,
              [](const ContextoEscrita &c) { return NfseSimNaoParaTexto(c.nfse.IncentivadorCultural); }));
    add(Campo("Status", "#9", "Status", tcStr, 1, 1, 1,
              [](const ContextoEscrita &c) { return NfseStatusRPSParaTexto(c.nfse.Status); }));
    // Reads the same note field as the InformacoesComplementares row further down. The profile
    // gives this row to Betha, SimplISS and FISSLex and the other one to Publica, so the text
    // never appears twice.
    add(Campo("OutrasInformacoes", "#11", "OutrasInformacoes", tcStr, 1, 255, 0,
              [](const ContextoEscrita &c) { return c.nfse.OutrasInformacoes; }));
    for (LinhaCampo &linha : LinhasIdentificacaoRps(true))
        add(std::move(linha));

    add(Grupo("Servico"));
    add(Grupo("Valores"));
    // The profile addresses these rows by the tag passed here, for example "ValorIss". A second
    // row with the same tag therefore needs a key of its own and is built with Campo, as
    // ValorIssRetido.Apos is.
    const auto moeda = [&add](const char *tag, const char *id, qint16 occ, Currency TValores::*campo) {
        add(CampoValor(tag, id, occ, campo));
    };
    moeda("ValorServicos", "#13", 1, &TValores::ValorServicos);
    moeda("ValorDeducoes", "#14", 0, &TValores::ValorDeducoes);
    moeda("ValorTotalRecebido", "#14", 1, &TValores::ValorTotalRecebido);
    for (LinhaCampo &linha : LinhasRetencoesFederais())
        add(std::move(linha));
    // The conversion gets proNenhum instead of the context's provider, so the retention code does
    // not vary between providers in this layout.
    add(Campo("IssRetido", "#20", "IssRetido", tcStr, 1, 1, 1, [](const ContextoEscrita &c) {
        return NfseSituacaoTributariaParaTexto(val(c).IssRetido, TnfseProvedor::proNenhum);
    }));
    moeda("ValorIss", "#21", 0, &TValores::ValorIss);
    moeda("ValorIssRetido", "#22", 0, &TValores::ValorIssRetido);
    moeda("OutrasRetencoes", "#23", 0, &TValores::OutrasRetencoes);
    moeda("BaseCalculo", "#24", 0, &TValores::BaseCalculo);
    add(Campo("Aliquota", "#25", "Aliquota", tcDe4, 1, 5, 0,
              [](const ContextoEscrita &c) { return QVariant(val(c).Aliquota); }));
    // Stands in for the plain Aliquota row for GINFES and Recife, since the occurrence depends on
    // the note and a profile row can only give a fixed one. GINFES requires the rate when the
    // provider is under Simples Nacional, Recife when it is not; otherwise the occurrence is 0.
    // The block divides by 100 itself for GINFES, because the profile's value adjustment is tied
    // to the key "Aliquota": 2 becomes 0.02 there and stays 2 for Recife.
    add(Bloco("Aliquota.Simples", [](TGerador &g, const ContextoEscrita &c) {
        const bool sn = c.nfse.OptanteSimplesNacional == TnfseSimNao::snSim;
        const bool ginfes = c.provedor == P::proGINFES;
        g.wCampo(tcDe4, QStringLiteral("#25"), QStringLiteral("Aliquota"), 1, 5, (ginfes ? sn : !sn) ? 1 : 0,
                 val(c).Aliquota / (ginfes ? 100.0 : 1.0));
    }));
    moeda("ValorLiquidoNfse", "#26", 0, &TValores::ValorLiquidoNfse);
    // Same element as the ValorIssRetido row above, placed after ValorLiquidoNfse for Betha, GovBR
    // and Pronim. The profile omits the earlier row for those three, so the two lists have to be
    // changed together.
    add(Campo("ValorIssRetido.Apos", "#22", "ValorIssRetido", tcDe2, 1, 15, 0,
              [](const ContextoEscrita &c) { return Moeda(val(c).ValorIssRetido); }));
    moeda("DescontoIncondicionado", "#27", 0, &TValores::DescontoIncondicionado);
    moeda("DescontoCondicionado", "#28", 0, &TValores::DescontoCondicionado);
    add(FimGrupo("Valores"));

    add(Campo("ItemListaServico", "#29", "ItemListaServico", tcStr, 1, 5, 1,
              [](const ContextoEscrita &c) { return c.nfse.Servico.ItemListaServico; }));
    // NFSeBrasil takes this code before the CNAE, the others after it. The profile keeps this row
    // for NFSeBrasil alone and omits the later one there.
    add(Campo("CodigoTributacaoMunicipio.Antes", "#31", "CodigoTributacaoMunicipio", tcStr, 1, 20, 0,
              [](const ContextoEscrita &c) { return c.nfse.Servico.CodigoTributacaoMunicipio; }));
    add(CampoCodigoCnae());
    add(Campo("CodigoTributacaoMunicipio", "#31", "CodigoTributacaoMunicipio", tcStr, 1, 20, 0,
              [](const ContextoEscrita &c) { return c.nfse.Servico.CodigoTributacaoMunicipio; }));
    add(Bloco("Discriminacao", EscreverDiscriminacao));
    add(Campo("InformacoesComplementares", "", "InformacoesComplementares", tcStr, 1, 255, 0,
              [](const ContextoEscrita &c) { return c.nfse.OutrasInformacoes; }));
    add(CampoMunicipioServico());
    // Each item gets its own ItensServico group, and an empty list writes nothing. More than 10
    // items raise an alert but do not stop the loop, so with 12 items the XML holds 12 groups and
    // the alert tells the caller.
    add(Bloco("ItensServico", [](TGerador &g, const ContextoEscrita &c) {
        const auto &itens = c.nfse.Servico.ItemServico;
        if (itens.Count() > 10)
            g.wAlerta(QStringLiteral("#33a"), QStringLiteral("ItensServico"),
                      QStringLiteral("Quantidade de Itens na lista"),
                      QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 10"));
        for (int i = 0; i < itens.Count(); ++i) {
            const auto *item = itens.Items(i);
            g.wGrupo(QStringLiteral("ItensServico"));
            g.wCampo(tcStr, QStringLiteral("#33a"), QStringLiteral("Descricao"), 1, 100, 1, item->Descricao);
            g.wCampo(tcDe2, QStringLiteral("#33b"), QStringLiteral("Quantidade"), 1, 15, 1, Moeda(item->Quantidade));
            g.wCampo(tcDe4, QStringLiteral("#33c"), QStringLiteral("ValorUnitario"), 1, 15, 1,
                     Moeda(item->ValorUnitario));
            g.wGrupo(QStringLiteral("/ItensServico"));
        }
    }));
    add(FimGrupo("Servico"));

    add(Grupo("Prestador"));
    // ISSNet and Actcon take the CpfCnpj group that follows instead of this bare Cnpj element; the
    // profile splits the two rows by the same pair of providers.
    add(Campo("Prestador.Cnpj", "#34", "Cnpj", tcStr, 14, 14, 1,
              [](const ContextoEscrita &c) { return ExtrairDigitos(c.nfse.Prestador.Cnpj); }));
    add(Bloco("Prestador.CpfCnpj", [](TGerador &g, const ContextoEscrita &c) {
        EscreverCpfCnpj(g, QStringLiteral("#34"), c.nfse.Prestador.Cnpj);
    }));
    add(Campo("Prestador.InscricaoMunicipal", "#35", "InscricaoMunicipal", tcStr, 1, 15, 0,
              [](const ContextoEscrita &c) { return c.nfse.Prestador.InscricaoMunicipal; }));
    add(FimGrupo("Prestador"));

    for (LinhaCampo &linha : LinhasTomadorV1())
        add(std::move(linha));
    // Nothing is written when both name and document are empty, even if a municipal registration
    // is filled in. For BHISS the name moves behind the identification group and its occurrence
    // rises from 0 to 1.
    add(Bloco("IntermediarioServico", [](TGerador &g, const ContextoEscrita &c) {
        const auto &i = c.nfse.IntermediarioServico;
        if (i.RazaoSocial.isEmpty() && i.CpfCnpj.isEmpty())
            return;
        g.wGrupo(QStringLiteral("IntermediarioServico"));
        // BHISS's schema takes the identification in its own group, before the name.
        const bool bhiss = c.provedor == TnfseProvedor::proBHISS;
        if (!bhiss)
            g.wCampo(tcStr, QStringLiteral("#48"), QStringLiteral("RazaoSocial"), 1, 115, 0, i.RazaoSocial);
        else
            g.wGrupo(QStringLiteral("IdentificacaoIntermediario"));
        EscreverCpfCnpj(g, QStringLiteral("#49"), i.CpfCnpj);
        g.wCampo(tcStr, QStringLiteral("#50"), QStringLiteral("InscricaoMunicipal"), 1, 15, 0, i.InscricaoMunicipal);
        if (bhiss) {
            g.wGrupo(QStringLiteral("/IdentificacaoIntermediario"));
            g.wCampo(tcStr, QStringLiteral("#48"), QStringLiteral("RazaoSocial"), 1, 115, 1, i.RazaoSocial);
        }
        g.wGrupo(QStringLiteral("/IntermediarioServico"));
    }));
    for (LinhaCampo &linha : LinhasConstrucaoCivil())
        add(std::move(linha));
    add(Bloco("CondicaoPagamento", EscreverCondicaoPagamentoABRASFv1));
    return l;
}

// Several adjustments may meet on one row and add up. For Thema the Aliquota row gets both the
// value divided by 100 and occurrence 1, so a stored 5 is sent as a required 0.05.
PerfilProvedor montarPerfil()
{
    PerfilProvedor p;
    p.push_back(ajuste(A::Omitir, "RegimeEspecialTributacao", {P::proPublica, P::proDBSeller}));
    p.push_back(ajuste(A::Omitir, "OptanteSimplesNacional", {P::proNFSeBrasil}));
    p.push_back(ajuste(A::Omitir, "IncentivadorCultural", {P::proNFSeBrasil}));
    p.push_back(ajuste(A::Somente, "OutrasInformacoes", {P::proBetha, P::proSimplISS, P::proFISSLex}));
    p.push_back(ajuste(A::Somente, "ValorTotalRecebido", {P::proRecife}));
    for (const char *chave : {"ValorDeducoes", "ValorPis", "ValorCofins", "ValorInss", "ValorIr", "ValorCsll",
                              "ValorIss"})
        p.push_back(ocorrencia(chave, kValoresObrigatorios, 1));
    // The retained ISS has two possible places. Betha, GovBR and Pronim lose this one and get the
    // row after ValorLiquidoNfse, while NFSeBrasil is missing from the next list and so writes the
    // element in neither place.
    p.push_back(ajuste(A::Omitir, "ValorIssRetido", {P::proBetha, P::proGovBR, P::proPronim, P::proNFSeBrasil}));
    p.push_back(ajuste(A::Somente, "ValorIssRetido.Apos", {P::proBetha, P::proGovBR, P::proPronim}));
    p.push_back(ocorrencia("OutrasRetencoes", {P::proPronim, P::proNFSeBrasil}, 1));
    p.push_back(ajuste(A::Omitir, "BaseCalculo", {P::proNFSeBrasil}));
    p.push_back(ocorrencia("BaseCalculo", {P::proNatal, P::proPronim}, 1));
    p.push_back(ajuste(A::Omitir, "ValorLiquidoNfse", {P::proNFSeBrasil}));
    p.push_back(ocorrencia("DescontoIncondicionado", {P::proNFSeBrasil}, 1));
    p.push_back(ocorrencia("DescontoCondicionado", {P::proNFSeBrasil}, 1));

    p.push_back(valor("Aliquota", kAliquotaCentesimal,
                      [](const ContextoEscrita &c) { return QVariant(val(c).Aliquota / 100.0); }));
    p.push_back(ocorrencia("Aliquota", kAliquotaObrigatoria, 1));
    // Ajuste takes no field type, so it is set on the returned adjustment before it joins the
    // profile. NFSeBrasil thus gets the rate as tcDe2 instead of tcDe4, still with the occurrence
    // 1 set above.
    AjusteCampo de2 = ajuste(A::Tipo, "Aliquota", {P::proNFSeBrasil});
    de2.tipoCampo = tcDe2;
    p.push_back(de2);
    // GINFES and Recife require the aliquot under one Simples Nacional option only.
    p.push_back(ajuste(A::Omitir, "Aliquota", {P::proGINFES, P::proRecife}));
    p.push_back(ajuste(A::Somente, "Aliquota.Simples", {P::proGINFES, P::proRecife}));

    p.push_back(ajuste(A::Omitir, "ItemListaServico", {P::proNFSeBrasil}));
    p.push_back(valor("ItemListaServico", kDigitosItem,
                      [](const ContextoEscrita &c) { return ExtrairDigitos(c.nfse.Servico.ItemListaServico); }));
    // Drops a single leading zero and keeps the punctuation: "07.02" becomes "7.02", while "14.01"
    // stays as it is.
    p.push_back(valor("ItemListaServico", {P::proSimplISS}, [](const ContextoEscrita &c) {
        const QString &s = c.nfse.Servico.ItemListaServico;
        return s.startsWith(QLatin1Char('0')) ? s.mid(1) : s;
    }));
    p.push_back(ajuste(A::Somente, "CodigoTributacaoMunicipio.Antes", {P::proNFSeBrasil}));
    p.push_back(ocorrencia("CodigoCnae", {P::proNFSeBrasil}, 1));
    p.push_back(ajuste(A::Omitir, "CodigoCnae", {P::proPublica}));
    p.push_back(ajuste(A::Omitir, "CodigoTributacaoMunicipio", {P::proPublica, P::proNFSeBrasil}));
    p.push_back(ajuste(A::Somente, "InformacoesComplementares", {P::proPublica}));
    AjusteCampo municipio = ajuste(A::Tag, "CodigoMunicipio", {P::proISSNet});
    municipio.texto = QStringLiteral("MunicipioPrestacaoServico");
    p.push_back(municipio);
    p.push_back(ajuste(A::Somente, "ItensServico", {P::proSimplISS}));
    // The national 1.00 schema and the ones copied from it spell the construction group "ContrucaoCivil";
    // Publica's RPS has none.
    const Provedores contrucao = {P::proABRASFv1, P::proDSFSJC, P::proFISSLex, P::proIssCuritiba, P::proMetropolisWeb,
                                  P::proSalvador, P::proSimplISS, P::proTinus, P::proAbaco, P::proISSNet};
    // The opening and closing rows have separate keys, and both must be renamed or the group would
    // close under a different name than it opened.
    for (const char *chave : {"ConstrucaoCivil", "/ConstrucaoCivil"}) {
        AjusteCampo grafia = ajuste(A::Tag, QString::fromLatin1(chave), contrucao);
        grafia.texto = QStringLiteral("ContrucaoCivil");
        p.push_back(grafia);
    }
    // Omitting the opening row is enough, because an omitted group takes its rows with it.
    p.push_back(ajuste(A::Omitir, "ConstrucaoCivil", {P::proPublica}));

    AjustesTomadorV1(p);
    p.push_back(ajuste(A::Omitir, "Prestador.Cnpj", {P::proISSNet, P::proActcon}));
    p.push_back(ajuste(A::Somente, "Prestador.CpfCnpj", {P::proISSNet, P::proActcon}));
    return p;
}

} // namespace

const LayoutCampos &LayoutABRASFv1()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. AplicarPerfil returns a new layout and leaves this one untouched for the next
    // provider.
    static const LayoutCampos layout = montarLayout();
    return layout;
}

const PerfilProvedor &PerfilABRASFv1()
{
    static const PerfilProvedor perfil = montarPerfil();
    return perfil;
}

// Besides writing the XML, this stores the computed id in the note's InfID.ID, so the note is
// changed by the call.
bool TNFSeW_ABRASFv1::GerarXml()
{
    IniciarGeracao();
    if (em(Provedor, {P::proProdemge, P::proBHISS, P::proNatal, P::proPronim, P::proNFSeBrasil, P::proTinus}))
        DefTipos = ServicoEnviar;
    if (Provedor == P::proWebISS)
        DefTipos.clear();
    PrepararAtributo();

    // Betha and NFSeBrasil get a bare Rps element; for the others the text in Atributo follows the
    // tag name.
    const bool raizSimples = em(Provedor, {P::proBetha, P::proNFSeBrasil});
    Gerador.wGrupo(raizSimples ? QStringLiteral("Rps") : QStringLiteral("Rps") + Atributo);

    const QString numero = ExtrairDigitos(NFSe->IdentificacaoRps.Numero);
    // With number 123 and series A, the id is "rps123" for Recife, Salvador and SmarAPDv1 and
    // "123A" for the rest. It has to be set before InfRps is opened, because the opening tag
    // quotes it.
    NFSe->InfID.ID = em(Provedor, {P::proRecife, P::proSalvador, P::proSmarAPDv1})
                         ? QStringLiteral("rps") + numero
                         : numero + NFSe->IdentificacaoRps.Serie;

    // Set after the root is opened, so Prefixo4 takes effect from InfRps onwards and not on Rps.
    Gerador.Prefixo = Prefixo4;
    // Without a configured attribute name the tag carries no id at all. NFSeBrasil puts the note's
    // number as typed in the attribute, not the id composed above.
    if (Identificador.isEmpty())
        Gerador.wGrupo(QStringLiteral("InfRps"));
    else
        Gerador.wGrupo(QStringLiteral("InfRps ") + Identificador + QStringLiteral("=\"") +
                       (Provedor == P::proNFSeBrasil ? NFSe->IdentificacaoRps.Numero : NFSe->InfID.ID) +
                       QLatin1Char('"'));
    // The context keeps a reference to the note, not a copy. The last argument stays empty because
    // this layout computes no attribute for an inner group.
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados, {}};
    const QString municipio = ExtrairDigitos(NFSe->PrestadorServico.Endereco.CodigoMunicipio);
    EscreverCampos(Gerador, AplicarPerfil(LayoutABRASFv1(), PerfilABRASFv1(), Provedor, municipio), contexto);
    Gerador.wGrupo(QStringLiteral("/InfRps"));
    return FecharRaiz();
}

} // namespace quelvar::nfse
