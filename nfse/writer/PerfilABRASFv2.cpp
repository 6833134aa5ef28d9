/*
 * Collects the per-provider rules for writing an RPS in the second ABRASF layout, in two kinds of
 * table. One is a list of adjustments that montar() builds and PerfilABRASFv2() hands out; its
 * entries name a row by key and the providers, sometimes also the municipalities, they concern.
 * The other kind maps a provider to a form of identifier or attributes, through procurar() and a
 * default. Keys are plain strings, so one that is misspelt here, or renamed where the row is
 * defined, is not caught by the compiler.
 */
#include "nfse/writer/PerfilABRASFv2.h"

#include "nfse/writer/NFSeW_ABRASFv2Partes.h"
#include "nfse/writer/PartesABRASF.h"
#include "nfse/writer/TomadorABRASF.h"

#include "dfe/util/FxTexto.h"

#include <utility>

namespace quelvar::nfse {

using P = TnfseProvedor;
using A = AjusteCampo::Acao;

// Constants at namespace scope have internal linkage by default; the extern declarations in the
// included header are what make these sets visible to other units.
const Provedores kTomadorServicoV2 = {P::proNotaInteligente, P::proSmarAPDABRASF, P::proActconv204, P::proISSJoinville,
                                      P::proELv2, P::proGiss, P::proTcheInfov2, P::proiiBrasilv2, P::proSiapSistemas,
                                      P::proAdm, P::proAbacov2};
const Provedores kTiposDoEnvioV2 = {P::proDigifred, P::proSaatri, P::proGoiania, P::proISSDigital, P::pro4R,
                                    P::proGovDigital, P::proFiorilli, P::proCoplan, P::proProdata, P::proVirtual,
                                    P::proPVH, P::proLink3, P::proVitoria, P::ProTecnos, P::proSisPMJP,
                                    P::proSystemPro, P::proNEAInformatica, P::proNotaInteligente, P::proABase,
                                    P::proSH3, P::proSIAPNet, P::proAdm};
const Provedores kRaizSemAtributoV2 = {P::proNotaInteligente, P::proPronimv2, P::proTiplanv2, P::proElotech,
                                       P::proiiBrasilv2};

namespace {

// Rows are tried in order and the first one containing the provider wins, so a provider listed in
// two rows would silently get the earlier form. A provider in no row gets padrao.
template <class F>
F procurar(const std::vector<std::pair<Provedores, F>> &tabela, P p, F padrao)
{
    for (const auto &[provedores, forma] : tabela)
        if (provedores.contains(p))
            return forma;
    return padrao;
}

// proABRASFv2 and proDSFv2 send the national schema itself, whose DataEmissao is a date.
const Provedores kDataSimples = {
    P::proABRASFv2, P::proDSFv2,
    P::proWebISSv2, P::proSaatri, P::proISSDigital, P::proISSe, P::proGovDigital, P::proFiorilli, P::proCoplan,
    P::proProdata, P::proVirtual, P::proPVH, P::proVitoria, P::proMitra, P::proSisPMJP, P::proSystemPro,
    P::proEReceita, P::proNEAInformatica, P::proNotaInteligente, P::proPronimv2, P::proABase, P::proVersaTecnologia,
    P::proSiam, P::proBethav2, P::proActconv2, P::proFriburgo, P::proSmarAPDABRASF, P::proActconv201,
    P::proActconv204, P::proSH3, P::proSIAPNet, P::proBelford, P::proISSJoinville, P::proAsten, P::proELv2,
    P::proTiplanv2, P::proGiss, P::proDeISS, P::proTcheInfov2, P::proDataSmart, P::proDesenvolve, P::proRLZ,
    P::proSigCorp, P::proElotech, P::proiiBrasilv2, P::proSimplISSv2, P::proModernizacaoPublica, P::proFuturize,
    P::proAEG, P::proSiapSistemas, P::proAdm, P::proSmarAPDv23, P::proAbacov2};

// Shorthand for entries that need no more than an action, a key and a filter. Entries that carry a
// value or sizes are filled in by the caller before being pushed.
AjusteCampo ajuste(A acao, QString chave, Provedores provedores = {}, QStringList municipios = {})
{
    return Ajuste(acao, std::move(chave), std::move(provedores), std::move(municipios));
}

// Sets type, sizes and occurrence in one go. A change of occurrence alone belongs in occ(), which
// leaves the type and sizes out of the entry.
void tipo(PerfilProvedor &p, const QString &chave, const Provedores &provedores, TpcnTipoCampo t, qint16 min,
          qint16 max, qint16 occ, const QStringList &municipios = {})
{
    AjustarTipo(p, chave, provedores, t, min, max, occ, municipios);
}

void occ(PerfilProvedor &p, const QString &chave, const Provedores &provedores, qint16 n)
{
    p.push_back(AjusteOcorrencia(chave, provedores, n));
}

// Builds the list roughly in the order of the elements in the document. When moving a provider,
// look for the key everywhere below: an element may have one entry that omits it, another that
// makes it mandatory and a third that replaces its value.
PerfilProvedor montar()
{
    PerfilProvedor p;
    // Identification and status.
    p.push_back(ajuste(A::Omitir, "IdentificacaoRps.Serie", {P::proSigep, P::proMegaSoft}));
    p.push_back(ajuste(A::Omitir, "IdentificacaoRps.Tipo", {P::proMegaSoft}));
    AjusteCampo r1 = ajuste(A::Valor, "IdentificacaoRps.Tipo", {P::proSigep});
    // The constant ignores the note's own type: proSigep gets R1 whatever IdentificacaoRps.Tipo
    // holds.
    r1.valor = [](const ContextoEscrita &) { return QStringLiteral("R1"); };
    p.push_back(r1);
    // The common row allows a single character, from 1 to 1, and R1 has two, so the maximum has to
    // grow along with the replaced value.
    AjusteCampo t2 = ajuste(A::Tamanho, "IdentificacaoRps.Tipo", {P::proSigep});
    t2.min = 1;
    t2.max = 2;
    p.push_back(t2);
    p.push_back(ajuste(A::Omitir, "Status", {P::proMegaSoft}));
    AjusteCampo co = ajuste(A::Valor, "Status", {P::proSigep});
    co.valor = [](const ContextoEscrita &) { return QStringLiteral("CO"); };
    p.push_back(co);
    // push_back stored a copy of t2, so changing the key here does not touch the entry already
    // made for IdentificacaoRps.Tipo. CO needs the same limit of two characters.
    t2.chave = QStringLiteral("Status");
    p.push_back(t2);

    // The emission date.
    tipo(p, "DataEmissao", kDataSimples, tcDat, 10, 10, 1);
    // proActconv202 and profintelISS are absent from kDataSimples and have a general entry plus
    // one narrowed to a municipality. They mirror each other: the first sends a date except in
    // 3101508, the second a date and time except in 3136702.
    tipo(p, "DataEmissao", {P::proActconv202}, tcDat, 10, 10, 0);
    tipo(p, "DataEmissao", {P::proActconv202}, tcDatHor, 19, 19, 0, {"3101508"});
    tipo(p, "DataEmissao", {P::profintelISS}, tcDatHor, 19, 19, 0);
    tipo(p, "DataEmissao", {P::profintelISS}, tcDat, 10, 10, 0, {"3136702"});

    // The values. Tecnos wraps the service in its own group and opens the values with two zeros.
    p.push_back(AjusteInserir(A::InserirApos, "Servico", {P::ProTecnos}, {Grupo("tcDadosServico")}));
    // This closes the group opened by the entry just above. The two anchors, after Servico and
    // before /Servico, keep the wrapper around the whole content, so neither entry can be removed
    // or given other providers on its own.
    p.push_back(AjusteInserir(A::InserirAntes, "/Servico", {P::ProTecnos}, {FimGrupo("tcDadosServico")}));
    const auto zero = [](const ContextoEscrita &) { return QVariant(0.0); };
    // The rows are inserted in the order listed, giving BaseCalculoCRS, IrrfIndenizacao and then
    // ValorServicos. Their value is always zero, so they carry occurrence 1; money rows with
    // occurrence 0 are left out when zero.
    p.push_back(AjusteInserir(A::InserirAntes, "ValorServicos", {P::ProTecnos},
                              {Campo("BaseCalculoCRS", "#13", "BaseCalculoCRS", tcDe2, 1, 15, 1, zero),
                               Campo("IrrfIndenizacao", "#13", "IrrfIndenizacao", tcDe2, 1, 15, 1, zero)}));
    p.push_back(AjusteInserir(A::InserirApos, "OutrasRetencoes", {P::proSimplISSv2, P::proDeISS},
                              {CampoValor("ValTotTributos", "#22", 1, &TValores::ValorTotalTributos)}));
    // For these providers the amounts must appear even when zero, so the loop below adds one entry
    // per key that raises the occurrence to 1.
    const Provedores obrigatorios7 = {P::proCoplan, P::proVirtual, P::proPronimv2, P::proABase,
                                      P::proVersaTecnologia, P::proDeISS, P::proSigCorp, P::proAdm, P::ProTecnos};
    for (const char *chave : {"ValorDeducoes", "ValorPis", "ValorCofins", "ValorInss", "ValorIr", "ValorCsll",
                              "OutrasRetencoes"})
        occ(p, chave, obrigatorios7, 1);
    // proSimplISSv2 ends up with the same seven mandatory amounts as the set above, but through
    // separate entries: this one, the loop that follows and the one for OutrasRetencoes.
    occ(p, "ValorDeducoes", {P::proSimplISSv2}, 1);
    for (const char *chave : {"ValorPis", "ValorCofins", "ValorInss", "ValorIr", "ValorCsll"})
        occ(p, chave, {P::proISSe, P::proProdata, P::proVitoria, P::proNEAInformatica, P::proSimplISSv2,
                       P::proMegaSoft},
            1);
    // proMegaSoft has the five federal amounts made mandatory by the loop above, yet leaves this
    // element out altogether.
    p.push_back(ajuste(A::Omitir, "OutrasRetencoes", {P::proMegaSoft}));
    occ(p, "OutrasRetencoes", {P::proSimplISSv2}, 1);
    // This set and the mandatory one below have no provider in common. proSigCorp is here although
    // it must send the other amounts, so being in obrigatorios7 says nothing about ValorIss.
    p.push_back(ajuste(A::Omitir, "ValorIss", {P::proGoiania, P::proProdata, P::proSigep, P::proCenti,
                                              P::proiiBrasilv2, P::proMegaSoft, P::proSigCorp}));
    occ(p, "ValorIss", {P::proSaatri, P::proISSDigital, P::proISSe, P::pro4R, P::proFiorilli, P::proLink3,
                        P::proNEAInformatica, P::proSH3, P::proVirtual, P::proPronimv2, P::proABase,
                        P::proVersaTecnologia, P::proSimplISSv2, P::proAdm, P::ProTecnos},
        1);
    // The type entries for Aliquota, including the one for proModernizacaoPublica further down,
    // name separate sets of providers. Keep each provider in a single set, so that its rate has
    // one number type and one occurrence.
    tipo(p, "Aliquota", {P::proDigifred, P::proCoplan, P::proVitoria, P::ProTecnos, P::proSisPMJP,
                         P::proNEAInformatica, P::proNotaInteligente, P::proFriburgo, P::proSmarAPDABRASF,
                         P::proISSJoinville, P::proELv2, P::proGiss, P::proDeISS, P::proTcheInfov2, P::proCenti,
                         P::proRLZ, P::proSigCorp, P::proiiBrasilv2, P::proSiapSistemas, P::proSmarAPDv23,
                         P::proAbacov2},
         tcDe2, 1, 5, 0);
    tipo(p, "Aliquota", {P::proProdata, P::proEReceita, P::proABase, P::proSafeWeb, P::proDesenvolve,
                         P::proSimplISSv2},
         tcDe2, 1, 5, 1);
    tipo(p, "Aliquota", {P::proSaatri, P::proISSDigital, P::proISSe, P::pro4R, P::proVirtual, P::proLink3,
                         P::proVersaTecnologia, P::proSH3, P::proAdm},
         tcDe4, 1, 5, 1);
    AjusteCampo simples = ajuste(A::Valor, "Aliquota", {P::proGoiania, P::proModernizacaoPublica});
    // The rate is sent only for a provider opting for Simples Nacional: a rate of 3 goes out as 3
    // with snSim and as 0 otherwise. Both branches are wrapped in QVariant so that the lambda has
    // a single return type.
    simples.valor = [](const ContextoEscrita &c) {
        return c.nfse.OptanteSimplesNacional == TnfseSimNao::snSim ? QVariant(c.nfse.Servico.Valores.Aliquota)
                                                                   : QVariant(0.0);
    };
    p.push_back(simples);
    tipo(p, "Aliquota", {P::proModernizacaoPublica}, tcDe2, 1, 5, 0);
    // Discounts: the common order is conditional first; these providers write the unconditional one first.
    const Provedores incondicionalPrimeiro = {
        P::proSaatri, P::proGoiania, P::proISSDigital, P::proISSe, P::pro4R, P::proFiorilli, P::proPVH,
        P::proLink3, P::proVitoria, P::proNEAInformatica, P::proNotaInteligente, P::proSH3, P::proSIAPNet,
        P::proCenti, P::proCoplan, P::proVirtual, P::ProTecnos, P::proPronimv2, P::proABase, P::proVersaTecnologia,
        P::proDeISS, P::proSigCorp, P::proSimplISSv2, P::proAdm, P::proProdata, P::proMegaSoft};
    // The layout has two rows for the conditional discount, and the key ending in .Apos is the
    // later one. For these providers the first is dropped and the second enabled; both entries
    // must use the same set, or a provider would write the discount twice or not at all.
    p.push_back(ajuste(A::Omitir, "DescontoCondicionado", incondicionalPrimeiro));
    p.push_back(ajuste(A::Somente, "DescontoCondicionado.Apos", incondicionalPrimeiro));
    // These three belong to the set above, so their first row is already gone; dropping the second
    // as well leaves them with only the unconditional discount.
    p.push_back(ajuste(A::Omitir, "DescontoCondicionado.Apos", {P::proCenti, P::proProdata, P::proMegaSoft}));
    // Each of these providers is also in incondicionalPrimeiro, which is why the conditional
    // discount is made mandatory below under its .Apos key: the plain key names a row they omit.
    const Provedores descontosObrigatorios = {P::proCoplan, P::proVirtual, P::ProTecnos, P::proPronimv2,
                                              P::proABase, P::proVersaTecnologia, P::proDeISS, P::proSigCorp,
                                              P::proSimplISSv2, P::proAdm};
    occ(p, "DescontoIncondicionado", descontosObrigatorios, 1);
    occ(p, "DescontoIncondicionado", {P::proProdata, P::proMegaSoft}, 1);
    occ(p, "DescontoCondicionado.Apos", descontosObrigatorios, 1);

    // The service after the values.
    p.push_back(ajuste(A::Omitir, "IssRetido", {P::proGoiania, P::proSigep}));
    p.push_back(ajuste(A::Omitir, "ItemListaServico", {P::proGoiania, P::proElotech, P::proMegaSoft}));
    p.push_back(ajuste(A::Omitir, "CodigoCnae", {P::proGoiania, P::proElotech, P::proMegaSoft}));
    // Sends the service code without punctuation, so 14.01 becomes 1401.
    AjusteCampo digitos = ajuste(A::Valor, "ItemListaServico", {P::proVirtual, P::proSisPMJP, P::proBethav2});
    digitos.valor = [](const ContextoEscrita &c) { return ExtrairDigitos(c.nfse.Servico.ItemListaServico); };
    p.push_back(digitos);
    AjusteCampo semZero = ajuste(A::Valor, "ItemListaServico", {P::proVitoria, P::proISSJoinville});
    semZero.valor = [](const ContextoEscrita &c) {
        const QString &s = c.nfse.Servico.ItemListaServico;
        // Drops one leading zero and keeps the next four characters: 01.07 becomes 1.07, while
        // 14.01 stays as it is. An empty code does not start with a zero and passes through
        // unchanged.
        return s.startsWith(QLatin1Char('0')) ? s.mid(1, 4) : s;
    };
    p.push_back(semZero);
    occ(p, "ItemListaServico", {P::proNotaInteligente}, 1);
    occ(p, "CodigoCnae", {P::proVersaTecnologia, P::proDesenvolve, P::proAdm}, 1);
    occ(p, "CodigoTributacaoMunicipio", {P::proGoiania, P::proVirtual, P::proVersaTecnologia, P::proAdm}, 1);
    AjusteCampo comoEsta = ajuste(A::Valor, "CodigoTributacaoMunicipio", {P::proSIAPNet, P::proSimplISSv2});
    // Returns the municipal code as the note holds it, with no extraction of digits, so letters
    // and punctuation reach the element.
    comoEsta.valor = [](const ContextoEscrita &c) { return c.nfse.Servico.CodigoTributacaoMunicipio; };
    p.push_back(comoEsta);
    p.push_back(ajuste(A::Omitir, "CodigoPais", {P::proDigifred, P::proSigep, P::proMegaSoft, P::proSiapSistemas}));
    occ(p, "CodigoPais", {P::proVirtual, P::proVersaTecnologia, P::proSimplISSv2, P::proAdm}, 1);
    AjusteCampo exportacao = ajuste(A::Valor, "CodigoPais", {P::proAbacov2});
    // The country code counts only for exported services; with any other exigibility the value is
    // 0.
    exportacao.valor = [](const ContextoEscrita &c) {
        return c.nfse.Servico.ExigibilidadeISS == TnfseExigibilidadeISS::exiExportacao ? c.nfse.Servico.CodigoPais : 0;
    };
    p.push_back(exportacao);
    p.push_back(ajuste(A::Omitir, "ExigibilidadeISS", {P::proGoiania, P::proMegaSoft, P::proiiBrasilv2}));
    AjusteCampo exig = ajuste(A::Valor, "ExigibilidadeISS", {P::proSigep});
    exig.valor = [](const ContextoEscrita &c) {
        // Puts a zero before the usual code, so a code of 1 is sent as 01.
        return QStringLiteral("0") + NfseExigibilidadeISSParaTexto(c.nfse.Servico.ExigibilidadeISS);
    };
    p.push_back(exig);
    // The prefixed code has two characters, so the size limit is widened together with the value;
    // the two entries for proSigep belong together.
    AjusteCampo exigT = ajuste(A::Tamanho, "ExigibilidadeISS", {P::proSigep});
    exigT.min = 1;
    exigT.max = 2;
    p.push_back(exigT);
    p.push_back(ajuste(A::Omitir, "MunicipioIncidencia", {P::proGoiania, P::proMegaSoft, P::proSigep,
                                                         P::proiiBrasilv2}));
    occ(p, "MunicipioIncidencia", {P::proProdata, P::proVirtual}, 1);
    occ(p, "NumeroProcesso", {P::ProTecnos}, 1);
    // Elotech writes the municipal code after the description; MegaSoft both after the municipality.
    const auto codigoComoEsta = [](const ContextoEscrita &c) { return QVariant(c.nfse.Servico.CodigoTributacaoMunicipio); };
    // The key differs from the tag on purpose. The element keeps its name in the XML, while the
    // omission of CodigoTributacaoMunicipio just below removes the row at the usual place and does
    // not name this moved one.
    const LinhaCampo codigoTributacao =
        Campo("CodigoTributacaoMunicipio.Depois", "#31", "CodigoTributacaoMunicipio", tcStr, 1, 20, 0, codigoComoEsta);
    p.push_back(ajuste(A::Omitir, "CodigoTributacaoMunicipio", {P::proElotech, P::proMegaSoft}));
    p.push_back(ajuste(A::Omitir, "Discriminacao", {P::proMegaSoft}));
    p.push_back(AjusteInserir(A::InserirApos, "Discriminacao", {P::proElotech}, {codigoTributacao}));
    // The list order gives the code first and the description second. The block calls the same
    // EscreverDiscriminacao as the shared part, so moving the description does not change how its
    // line breaks and escaping are handled, and its own key keeps it apart from the omitted
    // Discriminacao.
    p.push_back(AjusteInserir(A::InserirApos, "CodigoMunicipio", {P::proMegaSoft},
                              {codigoTributacao, Bloco("Discriminacao.Depois", EscreverDiscriminacao)}));
    // A Somente entry reserves a row of the layout for the providers named. Giving such an element
    // to one more provider means extending the set here, not adding an insertion, which would
    // produce a second row.
    p.push_back(ajuste(A::Somente, "ListaItensServico", {P::proElotech}));

    p.push_back(ajuste(A::Somente, "Prestador.RazaoSocial", {P::ProTecnos}));
    p.push_back(ajuste(A::Somente, "Prestador.Token", {P::proAsten}));
    for (const char *chave : {"Prestador.Senha", "Prestador.FraseSecreta"})
        p.push_back(ajuste(A::Somente, chave, {P::proISSDigital}));
    for (const char *chave : {"Prestador.Key", "Prestador.Auth", "Prestador.RequestId"})
        p.push_back(ajuste(A::Somente, chave, {P::proAdm}));
    AjustesTomadorV2(p);
    AjustesIntermediarioV2(p);

    // Tecnos writes the works group even without a works code.
    p.push_back(ajuste(A::Sempre, "ConstrucaoCivil", {P::ProTecnos}));

    // The closing elements.
    p.push_back(ajuste(A::Omitir, "RegimeEspecialTributacao", {P::proSigep, P::proiiBrasilv2, P::proMegaSoft,
                                                              P::proSiapSistemas}));
    p.push_back(ajuste(A::Omitir, "OptanteSimplesNacional", {P::proGoiania, P::ProTecnos, P::proSigep,
                                                            P::proiiBrasilv2, P::proMegaSoft, P::proElotech}));
    p.push_back(ajuste(A::Somente, "NaturezaOperacao", {P::proAdm}));
    p.push_back(ajuste(A::Somente, "CargaTributaria", {P::ProTecnos}));
    // For proAdm this row stands in for the ordinary OptanteSimplesNacional, which a later entry
    // omits. The two have to change together, or the element would be duplicated or lost.
    p.push_back(ajuste(A::Somente, "OptanteSimplesNacional.Invertido", {P::proAdm}));
    p.push_back(ajuste(A::Somente, "IncentivadorCultural", {P::proAdm}));
    p.push_back(ajuste(A::Somente, "OutrasInformacoes", {P::ProTecnos}));
    p.push_back(ajuste(A::Somente, "InformacoesComplementares", {P::proSmarAPDABRASF, P::proActconv204,
                                                                 P::proISSJoinville, P::proELv2, P::proSmarAPDv23}));
    p.push_back(ajuste(A::Somente, "ValoresServico", {P::profintelISS}));
    p.push_back(ajuste(A::Somente, "Producao", {P::proISSDigital}));
    p.push_back(ajuste(A::Somente, "FixosTecnos", {P::ProTecnos}));
    p.push_back(ajuste(A::Somente, "Quartos", {P::proiiBrasilv2}));
    p.push_back(ajuste(A::Omitir, "OptanteSimplesNacional", {P::proAdm}));
    // proAdm is given IncentivadorCultural above and loses IncentivoFiscal here; the next entry
    // drops the same element for providers that get no replacement in this list.
    p.push_back(ajuste(A::Omitir, "IncentivoFiscal", {P::proAdm}));
    p.push_back(ajuste(A::Omitir, "IncentivoFiscal", {P::proGoiania, P::ProTecnos, P::proSigep, P::proiiBrasilv2,
                                                     P::proMegaSoft}));
    return p;
}

} // namespace

// Chooses how InfID.ID is formed. Vazio is a listed form of its own and not the fallback: a
// provider missing from the table gets Padrao, so a new one that needs an empty identifier has to
// be added.
FormaId FormaIdV2(P p)
{
    // A local static is built on the first call and reused, so later calls only search it.
    static const std::vector<std::pair<Provedores, FormaId>> tabela = {
        {{P::proDigifred, P::proISSe, P::proFiorilli, P::proPVH, P::proMitra, P::proSisPMJP, P::proNEAInformatica},
         FormaId::RpsSerie},
        {{P::proSaatri}, FormaId::SaatriRps},
        {{P::proISSDigital}, FormaId::ISSDigital},
        {{P::proGovDigital, P::proABase, P::proSiam}, FormaId::RpsMaiusculo},
        {{P::ProTecnos}, FormaId::Tecnos},
        {{P::proBethav2, P::proSIAPNet, P::proMegaSoft}, FormaId::RpsDigitos},
        {{P::proNotaInteligente}, FormaId::Digitos},
        {{P::proVirtual, P::proPronimv2, P::proSigep}, FormaId::Vazio},
    };
    return procurar(tabela, p, FormaId::Padrao);
}

// The fallback here is Nenhum, unlike in the two sibling functions, so an unlisted provider has no
// attributes on its declaration. proAdm, for instance, appears in none of the three tables and
// gets Padrao, Nenhum and Padrao.
FormaDeclaracao FormaDeclaracaoV2(P p)
{
    static const std::vector<std::pair<Provedores, FormaDeclaracao>> tabela = {
        {{P::proWebISSv2, P::proDigifred, P::proISSe, P::proGovDigital, P::proFiorilli, P::proCoplan, P::proPVH,
          P::proVitoria, P::proMitra, P::proSisPMJP, P::proSystemPro, P::proEReceita, P::proNEAInformatica,
          P::proNotaInteligente, P::proABase, P::proBethav2, P::proActconv204, P::proSIAPNet, P::proBelford,
          P::proISSJoinville, P::proDesenvolve, P::proMegaSoft, P::proModernizacaoPublica, P::proSiapSistemas,
          P::proAbacov2},
         FormaDeclaracao::Id},
        {{P::proiiBrasilv2}, FormaDeclaracao::IdDigitosMunicipio},
        {{P::proDeISS, P::proRLZ, P::proSigCorp, P::proSimplISSv2}, FormaDeclaracao::Dec},
        {{P::proISSDigital, P::ProTecnos}, FormaDeclaracao::IdENamespace},
        {{P::proSaatri, P::proSiam}, FormaDeclaracao::Declaracao},
        {{P::proVirtual}, FormaDeclaracao::IdVazio},
        {{P::proSmarAPDABRASF, P::proSmarAPDv23}, FormaDeclaracao::DeclaracaoMinusculo},
        {{P::proTiplanv2}, FormaDeclaracao::NamespaceEId},
    };
    return procurar(tabela, p, FormaDeclaracao::Nenhum);
}

// Here the absence of attributes must be stated: an unlisted provider falls back to Padrao. The
// three choices are independent, as proPronimv2 shows with Vazio for the identifier and Nenhum for
// both the declaration and the inner Rps.
FormaRps FormaRpsV2(P p)
{
    static const std::vector<std::pair<Provedores, FormaRps>> tabela = {
        {{P::proDigifred, P::proISSe, P::proGovDigital, P::proFiorilli, P::proCoplan, P::proPVH, P::proVitoria,
          P::proMitra, P::ProTecnos, P::proSisPMJP, P::proSystemPro, P::proEReceita, P::proNEAInformatica,
          P::proNotaInteligente, P::proPronimv2, P::proABase, P::proBethav2, P::proSigep, P::proSIAPNet,
          P::proTiplanv2, P::proDesenvolve, P::proCenti, P::proElotech, P::proMegaSoft, P::proSiapSistemas,
          P::proAbacov2},
         FormaRps::Nenhum},
        {{P::proISSDigital}, FormaRps::ISSDigital},
        {{P::proSaatri, P::proSiam}, FormaRps::Id},
        {{P::proVirtual}, FormaRps::IdVazio},
    };
    return procurar(tabela, p, FormaRps::Padrao);
}

const PerfilProvedor &PerfilABRASFv2()
{
    // Built on first use, with initialisation that the language makes thread-safe, and shared by
    // reference for the rest of the run. montar() reads kDataSimples, a namespace-scope set, so do
    // not call this from the initialiser of a global in another unit, where that set may not be
    // constructed yet.
    static const PerfilProvedor perfil = montar();
    return perfil;
}

} // namespace quelvar::nfse
