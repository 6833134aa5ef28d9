/*
 * Builds the XML pieces that do not differ between the ABRASF layouts. Most functions return rows
 * that pair a key, an id, a tag, a type, size limits and an occurrence with a lambda, so the note
 * is read from ContextoEscrita when a row is evaluated and not when the layout is built. The
 * description and the payment condition skip the rows and write straight to TGerador, because
 * their shape depends on the provider, the municipality or a list. The remaining functions are
 * tests and text helpers over the same data, and nothing here keeps changing state between calls.
 */
#include "nfse/writer/PartesABRASF.h"

#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

// The flag selects the group name, the ids and the source record together. The group name also
// prefixes each key, giving IdentificacaoRps.Tipo or RpsSubstituido.Tipo, so a provider adjustment
// can hit one of the two groups and leave the other alone.
LayoutCampos LinhasIdentificacaoRps(bool substituido)
{
    const QString grupo = substituido ? QStringLiteral("RpsSubstituido") : QStringLiteral("IdentificacaoRps");
    // The explicit reference return type matters: without it the lambda would copy the whole
    // identification on each call. The flag is captured by value because the rows outlive this
    // function.
    const auto ident = [substituido](const ContextoEscrita &c) -> const TIdentificacaoRps & {
        return substituido ? c.nfse.RpsSubstituido : c.nfse.IdentificacaoRps;
    };
    LayoutCampos l;
    // With substituido false the condition holds even for an empty number, so the note's own
    // identification is not dropped by it.
    l.push_back(Grupo(grupo, [substituido](const ContextoEscrita &c) {
        return !substituido || !c.nfse.RpsSubstituido.Numero.isEmpty();
    }));
    l.push_back(Campo(grupo + QStringLiteral(".Numero"), substituido ? "#10" : "#1", "Numero", tcStr, 1, 15, 1,
                      [ident](const ContextoEscrita &c) { return ExtrairDigitos(ident(c).Numero); }));
    l.push_back(Campo(grupo + QStringLiteral(".Serie"), substituido ? "#11" : "#2", "Serie", tcStr, 1, 5, 1,
                      [ident](const ContextoEscrita &c) { return ident(c).Serie; }));
    l.push_back(Campo(grupo + QStringLiteral(".Tipo"), substituido ? "#12" : "#3", "Tipo", tcStr, 1, 1, 1,
                      [ident](const ContextoEscrita &c) { return NfseTipoRPSParaTexto(ident(c).Tipo); }));
    l.push_back(FimGrupo(grupo));
    return l;
}

LayoutCampos LinhasConstrucaoCivil()
{
    LayoutCampos l;
    // The works code alone decides the whole group: an Art without a CodigoObra does not open it.
    l.push_back(Grupo("ConstrucaoCivil",
                      [](const ContextoEscrita &c) { return !c.nfse.ConstrucaoCivil.CodigoObra.isEmpty(); }));
    l.push_back(Campo("CodigoObra", "#51", "CodigoObra", tcStr, 1, 15, 1,
                      [](const ContextoEscrita &c) { return c.nfse.ConstrucaoCivil.CodigoObra; }));
    l.push_back(Campo("Art", "#52", "Art", tcStr, 1, 15, 1,
                      [](const ContextoEscrita &c) { return c.nfse.ConstrucaoCivil.Art; }));
    l.push_back(FimGrupo("ConstrucaoCivil"));
    return l;
}

// The tag doubles as the row's key, which is how adjustments find it. The member pointer is
// independent of the tag, so a provider's element name can read a field called something else, as
// ValTotTributos does with ValorTotalTributos.
LinhaCampo CampoValor(const char *tag, const char *id, qint16 ocorrencia, Currency TValores::*campo)
{
    return Campo(tag, id, tag, tcDe2, 1, 15, ocorrencia,
                 [campo](const ContextoEscrita &c) { return Moeda(c.nfse.Servico.Valores.*campo); });
}

LayoutCampos LinhasRetencoesFederais()
{
    // Occurrence 0 is the common case; provider profiles raise it to 1, by key, where a schema
    // demands the element.
    return {CampoValor("ValorPis", "#15", 0, &TValores::ValorPis), CampoValor("ValorCofins", "#16", 0, &TValores::ValorCofins),
            CampoValor("ValorInss", "#17", 0, &TValores::ValorInss), CampoValor("ValorIr", "#18", 0, &TValores::ValorIr),
            CampoValor("ValorCsll", "#19", 0, &TValores::ValorCsll)};
}

LinhaCampo CampoCodigoCnae()
{
    return Campo("CodigoCnae", "#30", "CodigoCnae", tcStr, 1, 7, 0,
                 [](const ContextoEscrita &c) { return ExtrairDigitos(c.nfse.Servico.CodigoCnae); });
}

LinhaCampo CampoMunicipioServico()
{
    return Campo("CodigoMunicipio", "#33", "CodigoMunicipio", tcStr, 1, 7, 1,
                 [](const ContextoEscrita &c) { return ExtrairDigitos(c.nfse.Servico.CodigoMunicipio); });
}

LinhaCampo CampoRegimeEspecial()
{
    return Campo(
        "RegimeEspecialTributacao", "#6", "RegimeEspecialTributacao", tcStr, 1, 1, 0,
        [](const ContextoEscrita &c) { return NfseRegimeEspecialTributacaoParaTexto(c.nfse.RegimeEspecialTributacao); },
        [](const ContextoEscrita &c) {
            return c.nfse.RegimeEspecialTributacao != TnfseRegimeEspecialTributacao::retNenhum;
        });
}

LinhaCampo CampoOptanteSimples()
{
    return Campo("OptanteSimplesNacional", "#7", "OptanteSimplesNacional", tcStr, 1, 1, 1,
                 [](const ContextoEscrita &c) { return NfseSimNaoParaTexto(c.nfse.OptanteSimplesNacional); });
}

QString TrocarPontoEVirgula(const QString &texto, const QString &quebra)
{
    // QString::replace changes the string in place, hence the copy. With "|" as the break, "a;b"
    // becomes "a|b"; an empty break simply removes the semicolon.
    QString s = texto;
    return s.replace(QLatin1Char(';'), quebra);
}

void EscreverDiscriminacao(TGerador &g, const ContextoEscrita &c)
{
    const QString texto = TrocarPontoEVirgula(c.nfse.Servico.Discriminacao, c.quebraLinha);
    // The municipality tested is that of the provider's own address, not the one where the service
    // was rendered.
    if (ExtrairDigitos(c.nfse.PrestadorServico.Endereco.CodigoMunicipio) == QStringLiteral("3304557")) {
        // The text is prepared here rather than left to the general call below, and the return
        // keeps Discriminacao from being written twice.
        g.wCampo(tcStr, QStringLiteral("#32"), QStringLiteral("Discriminacao"), 1, 2000, 1,
                 PrepararTextoXml(false, texto, false, true, g.Opcoes.QuebraLinha), QString(), false);
        return;
    }
    g.wCampo(tcStr, QStringLiteral("#32"), QStringLiteral("Discriminacao"), 1, 2000, 1, texto);
}

namespace {

// These providers have no fixed schema, so versaoDados decides. For proDSFv2, "2.03" satisfies
// EsquemaABRASF203 only, and "2.02" satisfies neither test.
const Provedores kVersaoDoEsquemaDada = {P::proABRASFv2, P::proSmarAPDABRASF, P::proSmarAPDv23, P::proDSFv2};

// A provider in fixos matches whatever its versaoDados says. For the others the comparison is on
// exact text, so "2.3" is not taken for "2.03".
bool esquemaDaVersao(const ContextoEscrita &c, const Provedores &fixos, const char *versao)
{
    return fixos.contains(c.provedor) ||
           (kVersaoDoEsquemaDada.contains(c.provedor) && c.versaoDados == QLatin1String(versao));
}

} // namespace

bool EsquemaABRASF203(const ContextoEscrita &c) { return esquemaDaVersao(c, {P::proTiplanv2, P::proSigCorp}, "2.03"); }

bool EsquemaABRASF204(const ContextoEscrita &c) { return esquemaDaVersao(c, {P::proELv2, P::proActconv204}, "2.04"); }

// One filled field is enough to make the taker count as present, and a lone blank counts as filled
// because isEmpty does not trim.
bool TomadorVazio(const TDadosTomador &t)
{
    return t.IdentificacaoTomador.CpfCnpj.isEmpty() && t.RazaoSocial.isEmpty() && t.Endereco.Endereco.isEmpty() &&
           t.Contato.Telefone.isEmpty() && t.Contato.Email.isEmpty();
}

// Only the two providers tested here get a payment condition; for others the function writes
// nothing. QtdParcela opens the group while the list's Count drives the loop, so callers must keep
// them in step: a QtdParcela of 3 with two items gives two Parcelas groups.
void EscreverCondicaoPagamentoABRASFv1(TGerador &g, const ContextoEscrita &c)
{
    const TCondicaoPagamento &cp = c.nfse.CondicaoPagamento;
    // Betha's schema wants the instalments in every payment condition (optional as a whole): a note
    // without instalments carries none.
    if (c.provedor == P::proBetha && cp.QtdParcela > 0) {
        g.wGrupo(QStringLiteral("CondicaoPagamento"));
        g.wCampo(tcStr, QStringLiteral("#53"), QStringLiteral("Condicao"), 1, 15, 1, NfseCondicaoPagamentoParaTexto(cp.Condicao));
        g.wCampo(tcInt, QStringLiteral("#54"), QStringLiteral("QtdParcela"), 1, 3, 1, cp.QtdParcela);
        for (int i = 0; i < cp.Parcelas.Count(); ++i) {
            const auto *parcela = cp.Parcelas.Items(i);
            // A name starting with a slash closes the group, so each opening call needs its
            // counterpart on the same path, inside the loop for Parcelas and after it for
            // CondicaoPagamento.
            g.wGrupo(QStringLiteral("Parcelas"));
            g.wCampo(tcInt, QStringLiteral("#55"), QStringLiteral("Parcela"), 1, 3, 1, parcela->Parcela);
            // The provider's schema types the due date as a date (yyyy-mm-dd).
            g.wCampo(tcDat, QStringLiteral("#55"), QStringLiteral("DataVencimento"), 10, 10, 1, parcela->DataVencimento.date());
            g.wCampo(tcDe2, QStringLiteral("#55"), QStringLiteral("Valor"), 1, 18, 1, Moeda(parcela->Valor));
            g.wGrupo(QStringLiteral("/Parcelas"));
        }
        g.wGrupo(QStringLiteral("/CondicaoPagamento"));
    } else if (c.provedor == P::proPublica && cp.QtdParcela > 0) {
        g.wGrupo(QStringLiteral("CondicaoPagamento"));
        for (int i = 0; i < cp.Parcelas.Count(); ++i) {
            const auto *parcela = cp.Parcelas.Items(i);
            g.wGrupo(QStringLiteral("Parcelas"));
            // In this form the condition belongs to each instalment, is read from the instalment
            // itself and goes out as a numeric code; there is no common Condicao or QtdParcela
            // ahead of the list.
            g.wCampo(tcInt, QStringLiteral("#53"), QStringLiteral("Condicao"), 1, 15, 1,
                     NfseCondicaoPagamentoParaCodigo(parcela->Condicao));
            g.wCampo(tcInt, QStringLiteral("#55"), QStringLiteral("Parcela"), 1, 3, 1, parcela->Parcela);
            g.wCampo(tcDe2, QStringLiteral("#55"), QStringLiteral("Valor"), 1, 18, 1, Moeda(parcela->Valor));
            // The date is sent as ready text of exactly 10 characters, such as 2024-03-05.
            // QDate::toString gives an empty string for an invalid date.
            g.wCampo(tcStr, QStringLiteral("#55"), QStringLiteral("DataVencimento"), 10, 10, 1,
                     parcela->DataVencimento.date().toString(QStringLiteral("yyyy-MM-dd")));
            g.wGrupo(QStringLiteral("/Parcelas"));
        }
        g.wGrupo(QStringLiteral("/CondicaoPagamento"));
    }
}

} // namespace quelvar::nfse
