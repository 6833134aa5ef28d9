// The Infisc note in its two versions: the version choice, the parties' and items' edge cases, totals,
// payment and free text.

#include "tests/nfse_writer/EscritaTeste.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;
using V = TVersaoNFSe;

namespace {

// Issuer and single item shared by the Infisc tests. The item is consistent in itself, 5 percent
// of 100 being 5, and a case changes just what it is about. Amounts that a case expects, such as
// 100.10 or 5.01, start from these figures, so changing one here moves the expected fragments
// below.
void notaInfisc(TNFSe &n)
{
    // Expected back as the id of the written note, instead of the RPS number or the access key.
    n.Numero = QStringLiteral("321");
    n.ChaveNFSe = QStringLiteral("430860711222333000181001000000321123456789");
    n.SeriePrestacao = QStringLiteral("1");
    n.Prestador.Cnpj = QStringLiteral("11222333000181");
    n.PrestadorServico.RazaoSocial = QStringLiteral("Prestadora");
    // Any code other than 4308607 makes version 1.1 close its Id with ambienteEmi, formaEmi and
    // empreitadaGlobal, so the base note covers that branch and one case switches to 4308607.
    n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("4314407");
    // This is the item that the cases reach as Items(0). A case that calls New() again adds a
    // second one, and the expected totals then cover both.
    auto *i = n.Servico.ItemServico.New();
    i->CodServ = QStringLiteral("0107");
    // Version 1.00 is expected to write this as "Suporte (Class.: 01.01)", where 01.01 is the
    // ItemListaServico set by PreencherModelo and not a value given here.
    i->Descricao = QStringLiteral("Suporte");
    i->Quantidade = Currency::fromInt(1);
    i->ValorUnitario = Currency::fromInt(100);
    i->ValorServicos = Currency::fromInt(100);
    i->BaseCalculo = Currency::fromInt(100);
    i->Aliquota = 5;
    i->ValorIss = Currency::fromInt(5);
}

// Writes one note in the given version. The provider follows from the version: ve100 takes
// proInfisc and every other value takes proInfiscv11, while cfg still carries the exact version
// asked for.
RpsEscrito infisc(V versao, const AjusteModelo &ajuste = {})
{
    Configuracao cfg;
    cfg.versaoNFSe = versao;
    return EscreverRps(TLayOutXML::loInfisc, versao == V::ve100 ? P::proInfisc : P::proInfiscv11,
                       [&ajuste](TNFSe &n) {
                           // The base comes first so that the case's adjustment can override it or
                           // reach its item. An empty adjustment tests false and is skipped, which
                           // is how a case with {} gets the plain base note.
                           notaInfisc(n);
                           if (ajuste)
                               ajuste(n);
                       },
                       cfg);
}

// Plain substring search on the raw XML, so a fragment that spans several elements also proves
// that they are adjacent and in that order.
bool tem(const RpsEscrito &r, const QString &trecho) { return r.xml.contains(trecho); }

// One row of the table: every text in presentes must occur and no text in ausentes may. An empty
// list checks nothing. A name without angle brackets is the wider check, since "infAdic" also
// matches infAdicLT, while "<ISS>" does not match "<ISSST>".
struct Caso {
    const char *nome;
    V versao;
    AjusteModelo ajuste;
    QStringList presentes, ausentes;
};

} // namespace

// There are two written forms for three settings: ve200 is expected to give the same versao="1.1"
// as ve110.
TEST(NFSeWInfisc, VersionFollowsTheWriterSetting)
{
    EXPECT_TRUE(infisc(V::ve100).xml.startsWith(QStringLiteral("<NFS-e><infNFSe versao=\"1.00\"><Id>")));
    EXPECT_TRUE(infisc(V::ve110).xml.startsWith(QStringLiteral("<NFS-e><infNFSe versao=\"1.1\"><Id>")));
    EXPECT_TRUE(infisc(V::ve200).xml.startsWith(QStringLiteral("<NFS-e><infNFSe versao=\"1.1\"><Id>")));
    const RpsEscrito r = infisc(V::ve100);
    EXPECT_EQ(r.id, QStringLiteral("321"));
    // The retention texts fit the provider's bounds: a correct note has no alert.
    const RpsEscrito retido = infisc(V::ve100, [](TNFSe &n) {
        // The tax is set on the item and in the note's totals alike, so the two levels agree on
        // 2.00.
        n.Servico.ItemServico.Items(0)->ValorIr = Currency::fromInt(2);
        n.Servico.Valores.ValorIr = Currency::fromInt(2);
    });
    EXPECT_TRUE(tem(retido, QStringLiteral("<xRetIRF>Retencao IRRF</xRetIRF><vRetIRF>2.00</vRetIRF>"))) << retido.xml.toStdString();
    // The filter keeps just the alerts that mention xRetIRF, so an alert about another field does
    // not fail this check.
    EXPECT_TRUE(retido.alertas.filter(QStringLiteral("xRetIRF")).isEmpty()) << retido.alertas.join('\n').toStdString();
}

TEST(NFSeWInfisc, EdgeCasesOfBothVersions)
{
    // Three different letters make a wrong cut visible. Version 1.1 is expected to split the 600
    // characters into infAdic blocks of 250, 250 and 100. The first 500 must give exactly two
    // blocks, with no empty third before the closing infNFSe. Version 1.00 keeps the first 100
    // characters in a single xinf.
    const QString texto600 = QString(250, QLatin1Char('a')) + QString(250, QLatin1Char('b')) + QString(100, QLatin1Char('c'));
    // The taker's document is sorted by length alone: eleven characters give CPF, while "123" and
    // an empty text both give CNPJ. Praca depends on MunicipioIncidencia and is left out when that
    // is not set; 4303905 is written with a hyphen, 4314407 with a slash. In Ret, version 1.1
    // writes amounts without their texts, and a CSLL of 1 brings a vRetINSS of 0.00 along with it.
    const Caso casos[] = {
        {"CPF of eleven characters", V::ve110, [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11144477735"); },
         {"<TomS><CPF>11144477735</CPF>"}, {"<TomS><CNPJ>"}},
        {"any other length is a CNPJ", V::ve100, [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("123"); },
         {"<TomS><CNPJ>123</CNPJ>"}, {}},
        {"empty document is a CNPJ", V::ve100, [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj.clear(); },
         {"<TomS><CNPJ/>"}, {}},
        {"4308607 ends Id with canhoto", V::ve110,
         [](TNFSe &n) { n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("4308607"); },
         {"<canhoto>0</canhoto></Id>"}, {"ambienteEmi", "formaEmi", "empreitadaGlobal"}},
        {"other issuers write the three", V::ve110, {},
         {"<canhoto>0</canhoto><ambienteEmi>1</ambienteEmi><formaEmi>2</formaEmi><empreitadaGlobal>2</empreitadaGlobal></Id>"}, {}},
        {"Campo Bom", V::ve100, [](TNFSe &n) { n.Servico.MunicipioIncidencia = 4303905; }, {"<Praca>Campo Bom-RS</Praca>"}, {}},
        {"other incidence", V::ve100, [](TNFSe &n) { n.Servico.MunicipioIncidencia = 4314407; }, {"<Praca>Pelotas/RS</Praca>"}, {}},
        {"no incidence, no Praca", V::ve100, {}, {}, {"Praca"}},
        {"regime 3", V::ve110, [](TNFSe &n) { n.RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retLucroPresumido; },
         {"<regimeTrib>3</regimeTrib>"}, {}},
        {"regime 2", V::ve110,
         [](TNFSe &n) { n.RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retMicroempresarioEmpresaPP; },
         {"<regimeTrib>2</regimeTrib>"}, {}},
        {"regime 1", V::ve110, {}, {"<regimeTrib>1</regimeTrib>"}, {}},
        {"no regime in 1.00", V::ve100, {}, {}, {"regimeTrib"}},
        {"substitution in 1.1: no ISS at all", V::ve110,
         [](TNFSe &n) { n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stSubstituicao; }, {},
         {"<vBCISS>", "<pISS>", "<ISSST>", "<ISS>"}},
        {"withheld in 1.1", V::ve110,
         [](TNFSe &n) {
             // With the tax withheld, base and tax move to ISSST and to the vBCSTISS and vSTISS
             // pair inside ISS, and the rate element pISS disappears. Under stSubstituicao none of
             // these groups may appear.
             n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
             n.Servico.Valores.ValorServicos = Currency::fromInt(100);
             n.Servico.Valores.ValorIssRetido = Currency::fromInt(5);
         },
         {"<ISSST><vBCST>100.00</vBCST>", "<ISS><vBCSTISS>100.00</vBCSTISS><vSTISS>5.00</vSTISS></ISS>"}, {"<pISS>"}},
        {"normal in 1.1: items summed", V::ve110,
         [](TNFSe &n) {
             auto *i = n.Servico.ItemServico.New();
             // The bases add up to 100 + 0.1 = 100.10 and the taxes to 5 + 0.005 = 5.005, expected
             // as 5.01. Cutting off the third decimal would give 5.00 and fail. The new item sets
             // no rate, and pISS still has to read 5.00.
             i->BaseCalculo = Currency::fromDouble(0.1);
             i->ValorIss = Currency::fromDouble(0.005);
         },
         {"<ISS><vBCISS>100.10</vBCISS><vISS>5.01</vISS></ISS>", "<pISS>5.00</pISS>"}, {"<ISSST>"}},
        {"1.00 outside the Simples with zero ISS", V::ve100,
         [](TNFSe &n) {
             auto *i = n.Servico.ItemServico.Items(0);
             // With base, rate and tax all at zero, the item must close right after vServ. The
             // expected text also fixes the decimals: three for vUnit, two for vServ.
             i->BaseCalculo = Currency();
             i->Aliquota = 0;
             i->ValorIss = Currency();
         },
         {"<vUnit>100.000</vUnit><vServ>100.00</vServ></serv>"}, {"<vBCISS>0", "<pISS>", "<vISS>0"}},
        {"1.00 Simples writes zero ISS", V::ve100,
         [](TNFSe &n) {
             // Counterpart of the case above: for an issuer in the Simples a zero tax is still
             // written, as 0.00, instead of being left out.
             n.OptanteSimplesNacional = TnfseSimNao::snSim;
             n.Servico.ItemServico.Items(0)->ValorIss = Currency();
         },
         {"<vISS>0.00</vISS>"}, {}},
        {"600 characters", V::ve110, [&texto600](TNFSe &n) { n.OutrasInformacoes = texto600; },
         {"<infAdic>" + QString(250, QLatin1Char('a')) + "</infAdic><infAdic>" + QString(250, QLatin1Char('b')) +
          "</infAdic><infAdic>" + QString(100, QLatin1Char('c')) + "</infAdic></infNFSe>"},
         {}},
        {"500 characters", V::ve110, [&texto600](TNFSe &n) { n.OutrasInformacoes = texto600.left(500); },
         {"</infAdic><infAdic>" + QString(250, QLatin1Char('b')) + "</infAdic></infNFSe>"}, {"ccc"}},
        {"1.00 free text", V::ve100, [&texto600](TNFSe &n) { n.OutrasInformacoes = texto600; },
         {"<Observacoes><xinf>" + QString(100, QLatin1Char('a')) + "</xinf></Observacoes>"}, {"infAdic"}},
        {"no parcels", V::ve110, {}, {"<infAdicLT>0</infAdicLT>"}, {"faturas", "vtLiqFaturas", "cobr"}},
        {"parcels in 1.1", V::ve110,
         [](TNFSe &n) {
             auto *p = n.CondicaoPagamento.Parcelas.New();
             // Seven, though it is the first parcel, so that the running nItem (1) and the
             // parcel's own number in nFat (7) cannot be mistaken for each other.
             p->Parcela = 7;
             p->DataVencimento = QDateTime(QDate(2026, 4, 4), QTime(0, 0));
             p->Valor = Currency::fromInt(100);
         },
         {"<vtLiqFaturas>", "<faturas><fat><nItem>1</nItem><nFat>7</nFat><dVenc>2026-04-04</dVenc><vFat>100.00</vFat></fat></faturas>"},
         {}},
        {"parcels in 1.00", V::ve100,
         [](TNFSe &n) {
             // The same parcel as in 1.1, but this version puts it under cobr/dup and has no
             // vtLiqFaturas total.
             auto *p = n.CondicaoPagamento.Parcelas.New();
             p->Parcela = 7;
             p->DataVencimento = QDateTime(QDate(2026, 4, 4), QTime(0, 0));
             p->Valor = Currency::fromInt(100);
         },
         {"<cobr><dup><nDup>7</nDup><dVenc>2026-04-04</dVenc><vDup>100.00</vDup><bBol>2</bBol></dup></cobr>"}, {"vtLiqFaturas"}},
        {"no retentions, no Ret", V::ve100, {}, {}, {"<Ret>"}},
        {"1.1 Ret values only", V::ve110, [](TNFSe &n) { n.Servico.Valores.ValorCsll = Currency::fromInt(1); },
         {"<Ret><vRetCSLL>1.00</vRetCSLL><vRetINSS>0.00</vRetINSS></Ret>"}, {}},
        {"expenses in 1.1", V::ve110,
         [](TNFSe &n) {
             // The expected fragment ends in <total>, which fixes the place of the expenses
             // directly before the totals. The time part of dDesp must not show up in the XML.
             auto *d = n.Despesa().New();
             d->nItemDesp = QStringLiteral("1");
             d->xDesp = QStringLiteral("Frete");
             d->dDesp = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
             d->vDesp = Currency::fromInt(10);
         },
         {"<despesas><despesa><nItemDesp>1</nItemDesp><xDesp>Frete</xDesp><dDesp>2026-03-01</dDesp><vDesp>10.00</vDesp>"
          "</despesa></despesas><total>"},
         {}},
        {"1.00 item text with its class", V::ve100, {}, {"<xServ>Suporte (Class.: 01.01)</xServ>"}, {"cLCServ"}},
    };
    // Each row writes a fresh note, so no change leaks into the next one. The trace puts the row's
    // name in a failure message, and EXPECT instead of ASSERT lets the remaining rows run.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const RpsEscrito r = infisc(c.versao, c.ajuste);
        for (const QString &p : c.presentes)
            EXPECT_TRUE(tem(r, p)) << p.toStdString() << "\n" << r.xml.toStdString();
        for (const QString &a : c.ausentes)
            EXPECT_FALSE(tem(r, a)) << a.toStdString() << "\n" << r.xml.toStdString();
    }
}
