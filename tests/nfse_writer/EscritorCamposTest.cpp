// The field engine's profile rules on a small layout of its own.

#include "nfse/writer/EscritorCampos.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using P = TnfseProvedor;
using A = AjusteCampo::Acao;

namespace {

// A is required, C is optional with an empty value, H is nested in G, and D stands after both
// groups, so a rule that skips or drops too many rows shows in the text.
LayoutCampos layout()
{
    // Each row's value is a fixed text that ignores the note. The pointer may be captured because
    // it points to a string literal.
    const auto fixo = [](const char *t) { return [t](const ContextoEscrita &) { return QVariant(QString::fromLatin1(t)); }; };
    LinhaCampo grupo = Grupo("G", [](const ContextoEscrita &c) { return c.provedor != P::proBetha; });
    grupo.nome = [](const ContextoEscrita &c) { return c.versaoDados == QStringLiteral("2") ? QStringLiteral("G2") : QStringLiteral("G"); };
    LinhaCampo fim = FimGrupo("G");
    // The closing row needs the same name function: with version 2 the opening tag is G2, and a
    // fixed G here would not match it.
    fim.nome = grupo.nome;
    return {Campo("A", "#1", "A", tcStr, 1, 5, 1, fixo("a")),
            grupo,
            Grupo("H"),
            Campo("B", "#2", "B", tcStr, 1, 5, 0, fixo("b")),
            FimGrupo("H"),
            Campo("C", "#3", "C", tcStr, 1, 5, 0, fixo("")),
            fim,
            Campo("D", "#4", "D", tcStr, 1, 5, 0, fixo("d"))};
}

QString escrever(const PerfilProvedor &perfil, P provedor, const QString &versao = {})
{
    TNFSe n;
    TGerador g;
    const ContextoEscrita c{n, provedor, QString(), QString(), versao, QString()};
    EscreverCampos(g, AplicarPerfil(layout(), perfil, provedor, QString()), c);
    return g.ArquivoFormatoXML;
}

} // namespace

TEST(NFSeWFrente, FieldEngineAppliesProfiles)
{
    struct Caso {
        const char *nome;
        PerfilProvedor perfil;
        P provedor;
        QString versao;
        QString esperado;
    };
    // An omitted group takes its inner rows with it, but G stays and is written with nothing
    // inside. An empty value is dropped with minimum 0 and written as an empty tag with minimum 1:
    // C shows both, and X, which has no value function, the second. Betha fails G's condition
    // until Sempre removes it.
    const std::vector<Caso> casos = {
        {"layout as it stands", {}, P::proABRASFv2, {}, "<A>a</A><G><H><B>b</B></H></G><D>d</D>"},
        {"group name from the note", {}, P::proABRASFv2, "2", "<A>a</A><G2><H><B>b</B></H></G2><D>d</D>"},
        {"false group condition skips its rows", {}, P::proBetha, {}, "<A>a</A><D>d</D>"},
        {"an omitted group takes its rows", {Ajuste(A::Omitir, "H")}, P::proABRASFv2, {}, "<A>a</A><G></G><D>d</D>"},
        {"only for the listed providers", {Ajuste(A::Somente, "D", {P::proGINFES})}, P::proABRASFv2, {},
         "<A>a</A><G><H><B>b</B></H></G>"},
        {"required row written empty", {AjusteOcorrencia("C", {}, 1)}, P::proABRASFv2, {},
         "<A>a</A><G><H><B>b</B></H><C/></G><D>d</D>"},
        {"rows inserted after", {AjusteInserir(A::InserirApos, "A", {}, {Campo("X", "#9", "X", tcStr, 1, 1, 1, {})})},
         P::proABRASFv2, {}, "<A>a</A><X/><G><H><B>b</B></H></G><D>d</D>"},
        {"condition dropped", {Ajuste(A::Sempre, "G")}, P::proBetha, {}, "<A>a</A><G><H><B>b</B></H></G><D>d</D>"},
        {"adjustment of another provider ignored", {Ajuste(A::Omitir, "A", {P::proGINFES})}, P::proABRASFv2, {},
         "<A>a</A><G><H><B>b</B></H></G><D>d</D>"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(escrever(c.perfil, c.provedor, c.versao), c.esperado);
    }
}
