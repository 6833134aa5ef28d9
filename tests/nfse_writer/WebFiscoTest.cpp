// The WebFisco RPS: the 129 typed elements of EnvNfe, the credentials by environment and Simples option,
// placeholders written open and closed without alert, and a note without items.

#include "tests/nfse_writer/CasosTrechos.h"
#include "tests/nfse_writer/NotasOutrosLayouts.h"

#include "nfse/writer/NFSeW_WebFisco.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Six values that differ from one another, so an expectation shows which one the writer picked. In
// the homologation tests below, 111111 and the 55 document come out with the Simples option,
// 222222 and the 66 one without it, and 333333 is the password in both.
CredenciaisTesteWebFisco credenciais()
{
    return {QStringLiteral("111111"), QStringLiteral("222222"), QStringLiteral("333333"), QStringLiteral("44.444.444/0001-44"),
            QStringLiteral("55.555.555/0001-55"), QStringLiteral("66.666.666/0001-66")};
}

// Builds a new note on each call and applies the adjustment last, so a test's change wins over the
// values the two fill functions set. The result carries the text, the success flag, the alerts and
// the note's ID.
RpsEscrito webfisco(const AjusteModelo &ajuste, TpcnTipoAmbiente ambiente = TpcnTipoAmbiente::taProducao)
{
    TNFSe n;
    PreencherModelo(n);
    notaWebFisco(n);
    if (ajuste)
        ajuste(n);
    TNFSeW w(&n);
    w.SetLayOutXML(TLayOutXML::loWebFisco);
    // The cast is unchecked, so it depends on the layout having been set to loWebFisco just
    // before.
    auto &c = static_cast<TNFSeW_WebFisco &>(w.NFSeWClass());
    c.Provedor = P::proWebFisco;
    c.Ambiente = ambiente;
    // Set in production too. The first test then expects user 123456 instead of 111111 or 222222,
    // which shows that production does not take these.
    c.CredenciaisHomologacao = credenciais();
    const bool ok = w.GerarXml();
    return {c.Gerador.ArquivoFormatoXML, ok, c.Gerador.ListaDeAlertas, n.InfID.ID};
}

const char *kTipo = " xsi:type=\"xsd:string\"";

// Builds the full text of one element. An empty value still gives an opening and a closing tag,
// the form the placeholders must have. The three arguments are replaced in one pass, so a percent
// sign in a value is not expanded again.
QString el(const char *tag, const char *valor)
{
    return QStringLiteral("<%1%2>%3</%1>").arg(QString::fromLatin1(tag), QString::fromLatin1(kTipo), QString::fromUtf8(valor));
}

} // namespace

TEST(NFSeWWebFisco, EveryElementTypedAndPlaceholdersWithoutAlert)
{
    const RpsEscrito r = webfisco({});
    EXPECT_TRUE(r.ok) << r.alertas.join('\n').toStdString();
    EXPECT_TRUE(r.xml.startsWith(QStringLiteral("<EnvNfe>") + el("usuario", "123456") + el("pass", "654321") +
                                 el("prf", "18.299.446/0001-24") + el("usr", "11.222.333/0001-81") + el("ctr", "15")))
        << r.xml.toStdString();
    EXPECT_TRUE(r.xml.endsWith(el("itemsav5", "") + QStringLiteral("</EnvNfe>")));
    // Counting the type attribute counts the typed elements, because the enclosing EnvNfe carries
    // none.
    EXPECT_EQ(r.xml.count(QString::fromLatin1(kTipo)), 129);
    EXPECT_FALSE(r.xml.contains(QStringLiteral("/>"))) << r.xml.toStdString();
    // Neighbouring elements are joined into one search text, so these checks cover order and
    // adjacency as well as values.
    for (const QString &t : {el("dat", "04/03/2026") + el("f1n", "") + el("f1d", "") + el("f1v", "0.00"),
                             el("item1", "01.07") + el("item2", ""), el("aliq1", "5.00") + el("aliq2", "0.00"),
                             el("val1", "100.00"), el("loc", "3106") + el("ret", "NAO") + el("txt", "Suporte"),
                             el("valser1", "100.00") + el("valser2", "0.00"),
                             el("sssrecbr", "0.00") + el("ssanexo", "") + el("ssdtini", "")})
        EXPECT_TRUE(r.xml.contains(t)) << t.toStdString() << "\n" << r.xml.toStdString();
    // The same writer twice gives the same text.
    EXPECT_EQ(webfisco({}).xml, r.xml);
}

TEST(NFSeWWebFisco, CredentialsByEnvironmentAndSimples)
{
    // Day 1 and month 2 differ, so a swapped date would not match 01/02/2020. The amount 120000.5
    // must come out with two decimals, 120000.50.
    const auto simples = [](TNFSe &n) {
        n.OptanteSimplesNacional = TnfseSimNao::snSim;
        n.Prestador.ValorReceitaBruta = Currency::fromDouble(120000.5);
        n.Prestador.DataInicioAtividade = QDateTime(QDate(2020, 2, 1), QTime(0, 0));
    };
    const RpsEscrito h = webfisco(simples, TpcnTipoAmbiente::taHomologacao);
    EXPECT_TRUE(h.xml.startsWith(QStringLiteral("<EnvNfe>") + el("usuario", "111111") + el("pass", "333333") +
                                 el("prf", "44.444.444/0001-44") + el("usr", "55.555.555/0001-55")))
        << h.xml.toStdString();
    EXPECT_TRUE(h.xml.contains(el("sssrecbr", "120000.50") + el("ssanexo", "") + el("ssdtini", "01/02/2020")));
    // Same environment without the Simples option: the user and usr change, the password stays.
    const RpsEscrito d = webfisco({}, TpcnTipoAmbiente::taHomologacao);
    EXPECT_TRUE(d.xml.contains(el("usuario", "222222") + el("pass", "333333")));
    EXPECT_TRUE(d.xml.contains(el("usr", "66.666.666/0001-66")));
}

TEST(NFSeWWebFisco, EdgeCases)
{
    // The unadjusted note gives 3106 in the first test; with this municipality of incidence loc
    // becomes 0000.
    const RpsEscrito local = webfisco([](TNFSe &n) { n.Servico.MunicipioIncidencia = 3106200; });
    EXPECT_TRUE(local.xml.contains(el("loc", "0000")));
    const RpsEscrito retido = webfisco([](TNFSe &n) {
        n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
        n.Servico.Valores.ValorIssRetido = Currency::fromInt(5);
    });
    EXPECT_TRUE(retido.xml.contains(el("ret", "SIM")));
    EXPECT_TRUE(retido.xml.contains(el("issret", "5.00")));
    // A password that is not a number is 0.
    EXPECT_TRUE(webfisco([](TNFSe &n) { n.Prestador.Senha = QStringLiteral("abc"); }).xml.contains(el("pass", "0")));

    // No service item: the two elements read from it are empty with their alerts; the rest is written.
    const RpsEscrito semItens = webfisco([](TNFSe &n) { n.Servico.ItemServico.Clear(); });
    // Alerts make the result false, yet the text is still produced down to its closing tag.
    EXPECT_FALSE(semItens.ok);
    EXPECT_TRUE(semItens.xml.contains(el("val1", "")) && semItens.xml.contains(el("txt", ""))) << semItens.xml.toStdString();
    EXPECT_EQ(semItens.alertas.size(), 2) << semItens.alertas.join('\n').toStdString();
    EXPECT_TRUE(semItens.xml.endsWith(QStringLiteral("</EnvNfe>")));

    // A Simples issuer without its start date: the note's own value is missing.
    const RpsEscrito semData = webfisco([](TNFSe &n) { n.OptanteSimplesNacional = TnfseSimNao::snSim; });
    // An assertion that stops the test, because at(0) on an empty list would be out of range.
    ASSERT_EQ(semData.alertas.size(), 1);
    EXPECT_TRUE(semData.alertas.at(0).contains(QStringLiteral("ssdtini")));
}
