/*
 * Checks the object that turns a service note into RPS text, from choosing a writer by layout to
 * the text each provider gets in the two ABRASF layouts. The tables of provider cases fill the
 * example note, apply a change, generate, and look for fragments that must or must not appear. The
 * schema tests instead wrap the text in a batch message and validate the whole. The layout has to
 * be set before the provider settings, because changing it replaces the writer object and its
 * settings with it.
 */
#include "nfse/writer/NFSeW_ABRASFv1.h"
#include "nfse/writer/NFSeW_ABRASFv2.h"
#include "nfse/writer/TNFSeW.h"
#include "tests/nfse_writer/EscritaTeste.h"

#include "dfe/util/FxErros.h"
#include "platform/crypto/SchemaValidator.h"

#include <gtest/gtest.h>

#include <QtGlobal>

using namespace quelvar::nfse;
using P = TnfseProvedor;

namespace {

// The shared folder sits beside the checkout; QUELVAR_SHARED points elsewhere when it does not.
const QString kSchemas = quelvar::nfse::teste::PastaEsquemasNFSe();

void preencher(TNFSe &n) { teste::PreencherModelo(n); }

using Escrita = teste::RpsEscrito;

Escrita escrever(TNFSe &n, TLayOutXML layout, P provedor, QString prefixo = {}, QString url = {},
                 QString defTipos = {}, QString quebra = QStringLiteral(";"))
{
    // Identifier and data version go in empty, unlike the default Configuracao, so InfRps carries
    // no id attribute in these cases. The empty optional makes the helper use the provider's own
    // NFS-e version.
    return teste::EscreverModelo(n, layout, provedor, {QString(), QString(), url, prefixo, defTipos, quebra, {}, {}});
}

// The RPS inside the schema's batch message; the second layout puts the issuer's document in CpfCnpj.
QString lote(const QString &rps, bool segunda)
{
    // A URL given to the writer has to match this namespace; otherwise the RPS elements would
    // belong to another one and the schema would refuse them.
    const QString ns = segunda ? QStringLiteral("http://www.abrasf.org.br/nfse.xsd")
                               : QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
    const QString cnpj = segunda ? QStringLiteral("<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>")
                                 : QStringLiteral("<Cnpj>11222333000181</Cnpj>");
    // The message announces one RPS with fixed counts, so only a single RPS may be passed in. The
    // versao attribute goes only into the second layout's batch.
    return QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"") + ns + QStringLiteral("\"><LoteRps") +
           (segunda ? QStringLiteral(" versao=\"2.02\"") : QString()) + QStringLiteral("><NumeroLote>1</NumeroLote>") +
           cnpj + QStringLiteral("<InscricaoMunicipal>12345</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps><ListaRps>") +
           rps + QStringLiteral("</ListaRps></LoteRps></EnviarLoteRpsEnvio>");
}

} // namespace

TEST(NFSeWFrente, LayoutSetterKeepsOrExchangesTheWriter)
{
    TNFSe n;
    TNFSeW w(&n);
    EXPECT_EQ(w.LayOutXML(), TLayOutXML::loNone);
    TNFSeWClass *base = &w.NFSeWClass();
    w.SetLayOutXML(TLayOutXML::loNone);
    EXPECT_EQ(&w.NFSeWClass(), base);

    struct Caso {
        TLayOutXML layout;
        QString classe;
    };
    // loElotech gets the base class, as no writer of its own is registered for it. The note
    // pointer has to be carried over to each new object.
    for (const Caso &c : {Caso{TLayOutXML::loABRASFv1, "TNFSeW_ABRASFv1"}, Caso{TLayOutXML::loABRASFv2, "TNFSeW_ABRASFv2"},
                          Caso{TLayOutXML::loElotech, "TNFSeWClass"}}) {
        w.SetLayOutXML(c.layout);
        EXPECT_EQ(w.NFSeWClass().NomeClasse(), c.classe);
        EXPECT_EQ(w.NFSeWClass().NFSe, &n);
    }
    // Setting the same layout twice must keep the object and its settings, here the prefix tc:.
    // Going to another layout gives a fresh writer with default values, so settings have to be
    // copied in again and a reference from NFSeWClass has to be fetched again.
    w.SetLayOutXML(TLayOutXML::loABRASFv1);
    w.NFSeWClass().Prefixo4 = QStringLiteral("tc:");
    TNFSeWClass *v1 = &w.NFSeWClass();
    w.SetLayOutXML(TLayOutXML::loABRASFv1);
    EXPECT_EQ(&w.NFSeWClass(), v1);
    EXPECT_EQ(w.NFSeWClass().Prefixo4, QStringLiteral("tc:"));
    w.SetLayOutXML(TLayOutXML::loABRASFv2);
    EXPECT_TRUE(w.NFSeWClass().Prefixo4.isEmpty());
    EXPECT_EQ(w.NFSeWClass().QuebradeLinha, QStringLiteral(";"));
    EXPECT_EQ(w.NFSeWClass().VersaoDados, QStringLiteral("1.0"));

    // Both layouts end at the base class, whose GerarXml throws, so a layout without a writer
    // fails with an error instead of giving an empty RPS.
    for (TLayOutXML semEscritor : {TLayOutXML::loNone, TLayOutXML::loElotech}) {
        w.SetLayOutXML(semEscritor);
        try {
            w.GerarXml();
            ADD_FAILURE() << "no error";
        } catch (const EFxDFeException &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("TNFSeWClass.GerarXml, não implementado"));
        }
    }
}

TEST(NFSeWFrente, CredentialsTheRpsCarriesAreReported)
{
    // All three credentials are filled, so what comes back depends on the provider alone: password
    // then phrase for ISSDigital, the token for Asten, nothing for GINFES. The comparison also
    // fixes the order.
    TNFSe n;
    n.Prestador.Senha = QStringLiteral("s3");
    n.Prestador.FraseSecreta = QStringLiteral("frase");
    n.Prestador.Token = QStringLiteral("tok");
    EXPECT_EQ(CredenciaisNoRps(P::proISSDigital, n), (QStringList{"s3", "frase"}));
    EXPECT_EQ(CredenciaisNoRps(P::proAsten, n), QStringList{"tok"});
    EXPECT_TRUE(CredenciaisNoRps(P::proGINFES, n).isEmpty());
}

TEST(NFSeWABRASFv1, FullModelIsSchemaValidAgainstTheNationalSchema)
{
    TNFSe n;
    preencher(n);
    const Escrita e = escrever(n, TLayOutXML::loABRASFv1, P::proABRASFv1, {},
                               QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"));
    EXPECT_TRUE(e.ok) << e.alertas.join('\n').toStdString();
    // The helper works on the caller's note, so the id made during generation, number 0015 plus
    // series A, can be read back here.
    EXPECT_EQ(n.InfID.ID, QStringLiteral("0015A"));
    const auto v = quelvar::crypto::validateAgainstSchema(lote(e.xml, false).toUtf8(), kSchemas + "ABRASF/1.00/nfse.xsd");
    EXPECT_TRUE(v.valid) << v.errors.toStdString() << "\n" << e.xml.toStdString();
}

TEST(NFSeWABRASFv1, ProviderEdgeCases)
{
    // The ok field tells whether generation must finish without alerts. The fragments are checked
    // either way, since the text is produced even with alerts, as for NFSeBrasil.
    struct Caso {
        const char *nome;
        P provedor;
        std::function<void(TNFSe &)> ajuste;
        QString prefixo, url, defTipos, quebra;
        QStringList contem, naoContem;
        bool ok;
    };
    const QString url = QStringLiteral("http://www.ginfes.com.br");
    // The same 5 percent rate is written as 0.0500 for GINFES, 5.0000 for Recife and 5.00 for
    // NFSeBrasil, so a change to a shared rate format would show here. A taker in state EX loses
    // its identification group, except for ISSNet, and a taker with nothing filled becomes one
    // empty tag. The URL has no slash at its end: the writer adds one before tipos_v03.xsd.
    const std::vector<Caso> casos = {
        {"tc prefix and namespace", P::proGINFES, [](TNFSe &n) { n.OptanteSimplesNacional = TnfseSimNao::snSim; }, "tc:", url, "tipos_v03.xsd", ";",
         {"<Rps xmlns:tc=\"http://www.ginfes.com.br/tipos_v03.xsd\">", "<tc:InfRps>", "<tc:Aliquota>0.0500</tc:Aliquota>"},
         {"<InfRps>"}, true},
        // Betha's schema wants instalments in a payment condition: a cash note carries none.
        {"Betha root and cash", P::proBetha, {}, "", url, "", ";", {"<Rps><InfRps>"}, {"xmlns", "<CondicaoPagamento>"}, true},
        {"empty taker", P::proABRASFv1, [](TNFSe &n) { n.Tomador = TDadosTomador(); }, "", url, "", ";",
         {"<Tomador/>"}, {"<RazaoSocial>"}, true},
        {"foreign taker", P::proABRASFv1, [](TNFSe &n) { n.Tomador.Endereco.UF = "EX"; }, "", url, "", ";", {},
         {"<IdentificacaoTomador>"}, true},
        {"foreign taker, ISSNet", P::proISSNet, [](TNFSe &n) { n.Tomador.Endereco.UF = "EX"; }, "", url, "", ";",
         {"<IdentificacaoTomador>", "<MunicipioPrestacaoServico>3550308", "<Cidade>3550308</Cidade>",
          "<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"},
         {"<CodigoMunicipio>"}, true},
        {"semicolon to the line break", P::proABRASFv1, {}, "", url, "", "|",
         {"<Discriminacao>Desenvolvimento|Suporte</Discriminacao>"}, {}, true},
        {"Rio escapes", P::proABRASFv1,
         [](TNFSe &n) {
             // With this municipality code for the issuer the description comes out with angle
             // brackets as entities, while the double space and the accents stay as they are.
             n.PrestadorServico.Endereco.CodigoMunicipio = "3304557";
             n.Servico.Discriminacao = "a<b>  Ação";
         },
         "", url, "", ";", {"<Discriminacao>a&lt;b&gt;  Ação</Discriminacao>"}, {"a<b"}, true},
        {"Recife id and received total", P::proRecife, {}, "", url, "", ";",
         {"<ValorDeducoes>0.00</ValorDeducoes><ValorTotalRecebido>0.00</ValorTotalRecebido>", "<Aliquota>5.0000<"},
         {}, true},
        {"Recife Simples leaves a zero aliquot out", P::proRecife,
         [](TNFSe &n) {
             // Recife and GINFES treat a zero rate in opposite ways: in Simples, Recife leaves the
             // tag out and GINFES writes 0.0000. Outside Simples, GINFES leaves it out.
             n.OptanteSimplesNacional = TnfseSimNao::snSim;
             n.Servico.Valores.Aliquota = 0;
         },
         "", url, "", ";", {}, {"<Aliquota>"}, true},
        {"GINFES outside Simples leaves a zero aliquot out", P::proGINFES,
         [](TNFSe &n) { n.Servico.Valores.Aliquota = 0; }, "", url, "", ";", {}, {"<Aliquota>"}, true},
        {"GINFES in Simples writes a zero aliquot", P::proGINFES,
         [](TNFSe &n) {
             n.OptanteSimplesNacional = TnfseSimNao::snSim;
             n.Servico.Valores.Aliquota = 0;
         },
         "", url, "", ";", {"<Aliquota>0.0000</Aliquota>"}, {}, true},
        {"NFSeBrasil leaves out", P::proNFSeBrasil, {}, "", url, "", ";",
         {"<Rps><InfRps>", "<OutrasRetencoes>0.00</OutrasRetencoes>", "<Aliquota>5.00</Aliquota>"},
         {"<OptanteSimplesNacional>", "<ItemListaServico>", "<BaseCalculo>", "<ValorLiquidoNfse>"}, false},
        {"Betha withheld ISS after the net value", P::proBetha,
         [](TNFSe &n) { n.Servico.Valores.ValorIssRetido = Currency::fromInt(5); }, "", url, "", ";",
         {"<ValorLiquidoNfse>100.00</ValorLiquidoNfse><ValorIssRetido>5.00</ValorIssRetido>", "<ItemListaServico>0101<"},
         {}, true},
        {"SimplISS item code", P::proSimplISS, {}, "", url, "", ";", {"<ItemListaServico>1.01<"}, {}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TNFSe n;
        preencher(n);
        if (c.ajuste)
            c.ajuste(n);
        const Escrita e = escrever(n, TLayOutXML::loABRASFv1, c.provedor, c.prefixo, c.url, c.defTipos, c.quebra);
        for (const QString &s : c.contem)
            EXPECT_TRUE(e.xml.contains(s)) << s.toStdString() << "\n" << e.xml.toStdString();
        for (const QString &s : c.naoContem)
            EXPECT_FALSE(e.xml.contains(s)) << s.toStdString() << "\n" << e.xml.toStdString();
        EXPECT_EQ(e.ok, c.ok) << e.alertas.join('\n').toStdString();
    }
}

TEST(NFSeWABRASFv1, ElevenSimplIssItemsAreAllWrittenWithAnAlert)
{
    TNFSe n;
    preencher(n);
    // The limit is ten items. The eleventh is one too many, but nothing is cut off: all eleven
    // groups are written and a single alert reports the limit.
    for (int i = 0; i < 11; ++i) {
        auto *item = n.Servico.ItemServico.New();
        item->Descricao = QStringLiteral("Item %1").arg(i);
        item->Quantidade = Currency::fromInt(1);
        item->ValorUnitario = Currency::fromInt(10);
    }
    const Escrita e = escrever(n, TLayOutXML::loABRASFv1, P::proSimplISS);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.xml.count(QStringLiteral("<ItensServico>")), 11);
    // ASSERT stops the test when the count differs, because the next line reads element 0 and
    // would be out of range on an empty list.
    ASSERT_EQ(e.alertas.size(), 1);
    EXPECT_TRUE(e.alertas[0].contains(QStringLiteral("Máximo 10")));
}

TEST(NFSeWABRASFv2, NationalLayoutProvidersAreSchemaValid)
{
    struct Caso {
        P provedor;
        QString identificador;
    };
    for (const Caso &c : {Caso{P::proABRASFv2, ""}, Caso{P::proBethav2, "Id"}, Caso{P::proFiorilli, "Id"}}) {
        SCOPED_TRACE(static_cast<int>(c.provedor));
        TNFSe n;
        preencher(n);
        // Withholding makes the writer add ResponsavelRetencao, as the common path cases show, so
        // the schema also gets to check that field.
        n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
        TNFSeW w(&n);
        // Without the helper, VersaoDados keeps the writer's default of 1.0; EscreverModelo would
        // overwrite it with the empty text of its default settings.
        w.SetLayOutXML(TLayOutXML::loABRASFv2);
        auto &cl = w.NFSeWClass();
        cl.Provedor = c.provedor;
        cl.Identificador = c.identificador;
        cl.URL = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
        EXPECT_TRUE(w.GerarXml()) << cl.Gerador.ListaDeAlertas.join('\n').toStdString();
        const QString xml = cl.Gerador.ArquivoFormatoXML;
        const auto v = quelvar::crypto::validateAgainstSchema(lote(xml, true).toUtf8(), kSchemas + "ABRASF/2.02/nfse_v2-02.xsd");
        EXPECT_TRUE(v.valid) << v.errors.toStdString() << "\n" << xml.toStdString();
    }
}

TEST(NFSeWABRASFv2, ProviderVariants)
{
    struct Caso {
        const char *nome;
        P provedor;
        std::function<void(TNFSe &)> ajuste;
        QString versao;
        QStringList contem, naoContem;
        QString id;
    };
    // The Tecnos id is a 1, the issuer's CNPJ and the number padded with zeros on the left, so
    // number 15 ends in 0015; with the model's own number the id ends in 1. Virtual writes its id
    // attributes with nothing in them, and Sigep writes codes of its own such as R1 and CO.
    const std::vector<Caso> casos = {
        {"Virtual empty ids", P::proVirtual, {}, "",
         {"<InfDeclaracaoPrestacaoServico Id=\"\">", "<Rps Id=\"\">"}, {}, ""},
        {"Tecnos id", P::ProTecnos, [](TNFSe &n) { n.IdentificacaoRps.Numero = "15"; }, "",
         {"<tcDeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico Id=\"1112223330001810000000000000015\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"},
         {}, "1112223330001810000000000000015"},
        {"Tecnos id of a non-number", P::ProTecnos, {}, "", {}, {}, "1112223330001810000000000000001"},
        {"Actcon 2.01 taker service", P::proActconv2, {}, "2.01", {"<TomadorServico>", "</TomadorServico>"}, {}, "0015A"},
        {"Actcon 2.00 taker", P::proActconv2, {}, "2.00", {"<Tomador>"}, {"<TomadorServico>"}, "0015A"},
        {"VersaTecnologia in 3115300", P::proVersaTecnologia,
         [](TNFSe &n) { n.Servico.CodigoMunicipio = "3115300"; }, "", {"<Tomador>"}, {"<TomadorServico>"}, "0015A"},
        {"VersaTecnologia elsewhere", P::proVersaTecnologia, {}, "", {"<TomadorServico>"}, {}, "0015A"},
        {"Sigep", P::proSigep, {}, "",
         {"<Tipo>R1</Tipo>", "<Status>CO</Status>", "<ExigibilidadeISS>01</ExigibilidadeISS>"},
         {"<Serie>", "<IssRetido>", "<MunicipioIncidencia>", "<Competencia>"}, ""},
        {"Goiania outside Simples", P::proGoiania, {}, "", {}, {"<Aliquota>", "<ItemListaServico>"}, "0015A"},
        {"Goiania in Simples", P::proGoiania, [](TNFSe &n) { n.OptanteSimplesNacional = TnfseSimNao::snSim; }, "",
         {"<Aliquota>5.0000</Aliquota>"}, {}, "0015A"},
        {"Abaco v2 country only on export", P::proAbacov2, [](TNFSe &n) { n.Servico.CodigoPais = 1058; }, "", {},
         {"<CodigoPais>"}, "0015A"},
        {"Abaco v2 export", P::proAbacov2,
         [](TNFSe &n) {
             n.Servico.CodigoPais = 1058;
             // The country code is written only when the service is an export: the case before
             // sets the same 1058 without this line and expects no CodigoPais.
             n.Servico.ExigibilidadeISS = TnfseExigibilidadeISS::exiExportacao;
         },
         "", {"<CodigoPais>1058</CodigoPais>"}, {}, "0015A"},
        {"iiBrasil plain root", P::proiiBrasilv2, {}, "", {"<Rps><InfDeclaracaoPrestacaoServico Id=\"0015A\">"}, {}, "0015A"},
        {"Adm credentials", P::proAdm, [](TNFSe &n) {
             // For Adm the three credentials go into the RPS itself, and IncentivadorCultural
             // takes the place of IncentivoFiscal.
             n.Prestador.Key = "k";
             n.Prestador.Auth = "a";
             n.Prestador.RequestId = "r";
         }, "", {"<Key>k</Key><Auth>a</Auth><RequestId>r</RequestId>", "<TomadorServico>",
                 "<NaturezaOperacao>1</NaturezaOperacao><OptanteSimplesNacional>1</OptanteSimplesNacional>"
                 "<IncentivadorCultural>1</IncentivadorCultural>"},
         {"<IncentivoFiscal>"}, "0015A"},
        {"iiBrasil rooms", P::proiiBrasilv2, [](TNFSe &n) {
             for (int i = 1; i <= 2; ++i)
                 n.Quartos.New()->CodigoInternoQuarto = i;
         }, "", {"<AtualizaTomador>1</AtualizaTomador>", "<Quarto><CodigoInternoQuarto>1<", "<Quarto><CodigoInternoQuarto>2<"},
         {"<OptanteSimplesNacional>"}, "0015A"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TNFSe n;
        preencher(n);
        if (c.ajuste)
            c.ajuste(n);
        TNFSeW w(&n);
        w.SetLayOutXML(TLayOutXML::loABRASFv2);
        auto &cl = w.NFSeWClass();
        cl.Provedor = c.provedor;
        cl.Identificador = QStringLiteral("Id");
        // The version has to be in place before GerarXml, as it can decide tag names: Actcon
        // writes TomadorServico in 2.01 and Tomador in 2.00.
        cl.VersaoDados = c.versao;
        // The result is ignored because the table has no column for alerts; only the fragments and
        // the id decide.
        w.GerarXml();
        const QString xml = cl.Gerador.ArquivoFormatoXML;
        for (const QString &s : c.contem)
            EXPECT_TRUE(xml.contains(s)) << s.toStdString() << "\n" << xml.toStdString();
        for (const QString &s : c.naoContem)
            EXPECT_FALSE(xml.contains(s)) << s.toStdString() << "\n" << xml.toStdString();
        EXPECT_EQ(n.InfID.ID, c.id);
    }
}

TEST(NFSeWABRASFv2, CommonPathEdgeCases)
{
    struct Caso {
        const char *nome;
        std::function<void(TNFSe &)> ajuste;
        QStringList contem, naoContem;
        bool ok;
    };
    // Without a receipt type the identification group and Status both disappear. A taker without a
    // state keeps its name but loses its identification. Twelve digits already count as a CNPJ and
    // are written whole, with an alert. ResponsavelRetencao appears with withheld ISS and is left
    // out with normal ISS.
    const std::vector<Caso> casos = {
        {"no receipt type", [](TNFSe &n) { n.IdentificacaoRps.Tipo = TnfseTipoRPS::trNone; },
         {"<InfDeclaracaoPrestacaoServico><Competencia>2026-03-04</Competencia>"}, {"<IdentificacaoRps>", "<Status>"}, true},
        {"digits of the number", {}, {"<Numero>0015</Numero>", "<Cpf>12345678901</Cpf>"}, {}, true},
        {"twelve digits are a CNPJ with an alert", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = "123456789012"; },
         {"<Cnpj>123456789012</Cnpj>"}, {}, false},
        {"taker without state", [](TNFSe &n) { n.Tomador.Endereco.UF.clear(); }, {"<RazaoSocial>Cliente Exemplo"},
         {"<IdentificacaoTomador>"}, true},
        {"normal ISS without responsible", {}, {"<IssRetido>2</IssRetido>"}, {"<ResponsavelRetencao>"}, true},
        {"withheld ISS with responsible",
         [](TNFSe &n) { n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao; },
         {"<IssRetido>1</IssRetido><ResponsavelRetencao>1</ResponsavelRetencao>"}, {}, true},
        {"special regime written",
         [](TNFSe &n) { n.RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retEstimativa; },
         {"<RegimeEspecialTributacao>2</RegimeEspecialTributacao>"}, {}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TNFSe n;
        preencher(n);
        if (c.ajuste)
            c.ajuste(n);
        const Escrita e = escrever(n, TLayOutXML::loABRASFv2, P::proABRASFv2);
        for (const QString &s : c.contem)
            EXPECT_TRUE(e.xml.contains(s)) << s.toStdString() << "\n" << e.xml.toStdString();
        for (const QString &s : c.naoContem)
            EXPECT_FALSE(e.xml.contains(s)) << s.toStdString();
        EXPECT_EQ(e.ok, c.ok) << e.alertas.join('\n').toStdString();
    }
    TNFSe n;
    preencher(n);
    // This URL already ends in a slash, so it is joined to the schema name as it stands. Here the
    // namespace does go on the Rps tag, unlike the EL layout, which hands it out in Atributo.
    const Escrita e = escrever(n, TLayOutXML::loABRASFv2, P::proABRASFv2, {}, "http://x.br/", "tipos.xsd");
    EXPECT_TRUE(e.xml.startsWith(QStringLiteral("<Rps xmlns=\"http://x.br/tipos.xsd\">")));
}

TEST(NFSeWFrente, OtherFamiliesProvidersGetTheirWriter)
{
    // The class names are compared exactly, so each string must follow the spelling that
    // NomeClasse returns. Some providers share one writer, such as proIssDSF with proCTA and proSP
    // with proNotaBlu.
    const struct {
        P provedor;
        TLayOutXML layout;
        const char *classe;
    } casos[] = {{P::proIssDSF, TLayOutXML::loISSDSF, "TNFSeW_ISSDSF"}, {P::proCTA, TLayOutXML::loISSDSF, "TNFSeW_ISSDSF"},
                 {P::proSiat, TLayOutXML::loSiat, "TNFSeW_Siat"},       {P::proSP, TLayOutXML::loSP, "TNFSeW_SP"},
                 {P::proNotaBlu, TLayOutXML::loSP, "TNFSeW_SP"},        {P::proInfisc, TLayOutXML::loInfisc, "TNFSeW_Infisc"},
                 {P::proInfiscv11, TLayOutXML::loInfisc, "TNFSeW_Infisc"}, {P::proEL, TLayOutXML::loEL, "TNFSeW_EL"},
                 {P::proAgili, TLayOutXML::loAgili, "TNFSeW_Agili"},    {P::proAgiliv2, TLayOutXML::loAgili, "TNFSeW_Agili"},
                 {P::proGeisWeb, TLayOutXML::loGeisWeb, "TNFSeW_GeisWeb"},
                 {P::proLencois, TLayOutXML::loLencois, "TNFSeW_Lencois"},
                 {P::proEgoverneISS, TLayOutXML::loEGoverneISS, "TNFSeW_EGoverneISS"},
                 {P::proWebFisco, TLayOutXML::loWebFisco, "TNFSeW_WebFisco"},
                 {P::proSigIss, TLayOutXML::loSigIss, "TNFSeW_SigISS"},
                 {P::proAssessorPublico, TLayOutXML::loAssessorPublico, "TNFSeW_AssesorPublico"},
                 {P::proGiap, TLayOutXML::loGiap, "TNFSeW_Giap"},
                 {P::proCONAM, TLayOutXML::loCONAM, "TNFSeW_CONAM"},
                 {P::proEquiplano, TLayOutXML::loEquiplano, "TNFSeW_Equiplano"},
                 {P::proSMARAPD, TLayOutXML::loSMARAPD, "TNFSeW_SMARAPD"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(NfseProvedorParaTexto(c.provedor).toStdString());
        EXPECT_EQ(NfseProvedorParaLayOutXML(c.provedor), c.layout);
        TNFSe n;
        TNFSeW w(&n);
        // The layout is looked up again from the provider instead of being taken from the table,
        // so the test covers the path from provider to layout to writer. No RPS is generated here.
        w.SetLayOutXML(NfseProvedorParaLayOutXML(c.provedor));
        EXPECT_EQ(w.NFSeWClass().NomeClasse(), QString::fromLatin1(c.classe));
    }
}
