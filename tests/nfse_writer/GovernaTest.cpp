// The RPS batch of the Governa layout: the two prefixes, the versions of municipality 3104007, the
// collection regime's rows or the fixed taxation, the competence, decimal commas and one item a row.

#include "tests/nfse_writer/EscritaTeste.h"

#include "nfse/writer/NFSeW_Governa.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// The base note already has one item and a deduction, so an ajuste that calls New() adds a second
// item. The ajuste runs last and can override any field set here; by default it is empty, hence
// the check before the call.
RpsEscrito governa(const AjusteModelo &ajuste = {})
{
    return EscreverRps(TLayOutXML::loGoverna, P::proGoverna, [&ajuste](TNFSe &n) {
        n.IdentificacaoRps.Numero = QStringLiteral("15");
        n.Prestador.InscricaoMunicipal = QStringLiteral("12345");
        n.Prestador.ChaveAcesso = QString(30, QLatin1Char('K'));
        n.Servico.Valores.ValorDeducoes = Currency::fromDouble(1234.5);
        auto *i = n.Servico.ItemServico.New();
        i->Quantidade = Currency::fromInt(2);
        i->ValorUnitario = Currency::fromDouble(7.5);
        i->Descricao = QStringLiteral("HORA TECNICA");
        if (ajuste)
            ajuste(n);
    });
}

// The Governa writer takes its field prefix from Prefixo3; the helper sets Prefixo4 only.
RpsEscrito comPrefixos(const AjusteModelo &ajuste = {})
{
    // This base note has neither the deduction nor the item that governa() adds, so a test that
    // wants them sets them in its ajuste.
    TNFSe n;
    PreencherModelo(n);
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.Prestador.InscricaoMunicipal = QStringLiteral("12345");
    n.Prestador.ChaveAcesso = QString(30, QLatin1Char('K'));
    if (ajuste)
        ajuste(n);
    TNFSeW w(&n);
    w.SetLayOutXML(TLayOutXML::loGoverna);
    // The layout is chosen before the settings are reached through NFSeWClass(), and c stays a
    // reference so that the prefixes arrive at the writer w runs.
    auto &c = w.NFSeWClass();
    c.Provedor = P::proGoverna;
    c.Prefixo4 = QStringLiteral("tc:");
    c.Prefixo3 = QStringLiteral("ts:");
    // The result is kept in a variable first. The values in the braces below are evaluated from
    // left to right, so a call placed there as the second one would come after the XML had been
    // read, still without its content.
    const bool ok = w.GerarXml();
    return {c.Gerador.ArquivoFormatoXML, ok, c.Gerador.ListaDeAlertas, n.InfID.ID};
}

} // namespace

TEST(NFSeWGoverna, BatchWithPrefixesFixedTaxationAndItems)
{
    const RpsEscrito r = comPrefixos([](TNFSe &n) {
        n.Servico.Valores.ValorDeducoes = Currency::fromDouble(1234.5);
        // With TipoRecolhimento filled and no collection regime set, the note takes the path of
        // the fixed taxation.
        n.TipoRecolhimento = QStringLiteral("A");
        auto *i = n.Servico.ItemServico.New();
        i->Quantidade = Currency::fromInt(2);
        i->ValorUnitario = Currency::fromDouble(7.5);
        i->Descricao = QStringLiteral("HORA TECNICA");
    });
    const QString x = r.xml;
    // Prefixo4 goes on the groups and on the batch header, such as LoteRps, CodCadBic and InfRps,
    // while Prefixo3 goes on the fields inside InfRps and ItemRps.
    EXPECT_TRUE(x.startsWith(QStringLiteral("<tc:LoteRps><tc:CodCadBic>12345</tc:CodCadBic><tc:VrsArq>1</tc:VrsArq><tc:ChvAcs>") +
                             QString(30, QLatin1Char('K')) + QStringLiteral("</tc:ChvAcs><tc:Rps><tc:InfRps><ts:NumRps>15</ts:NumRps>")))
        << x.toStdString();
    // The versions are 1 for the file and 3 for the print here; municipality 3104007 gets 4 and 5
    // in the next test.
    EXPECT_TRUE(x.contains(QStringLiteral("<ts:VrsImp>3</ts:VrsImp>")));
    // The date is written as year, month and day without separators: 4 March 2026 becomes
    // 20260304.
    EXPECT_TRUE(x.contains(QStringLiteral("<ts:FrmTrb>11</ts:FrmTrb><ts:TipRec>A</ts:TipRec><ts:DatEmsRps>20260304</ts:DatEmsRps>")))
        << x.toStdString();
    // The two paths exclude each other: where FrmTrb is written, the regime, the competence and
    // the state of the service are absent. The next test holds the reverse.
    EXPECT_FALSE(x.contains(QStringLiteral("RegRec")) || x.contains(QStringLiteral("AnoCpt")) || x.contains(QStringLiteral("EstServ")));
    EXPECT_TRUE(x.contains(QStringLiteral("<ts:VlrDed>1234,50</ts:VlrDed>"))) << x.toStdString();
    // Quantity 2 and price 7.5 come out with two decimals and a comma, and the sequence of the
    // items starts at 1. The fragment runs down to the closing LoteRps, so nothing may follow the
    // items.
    EXPECT_TRUE(x.contains(QStringLiteral("<tc:ItensRps><tc:ItemRps><ts:SeqItem>1</ts:SeqItem><ts:QdeSvc>2,00</ts:QdeSvc>"
                                          "<ts:VlrUnt>7,50</ts:VlrUnt><ts:DesSvc>HORA TECNICA</ts:DesSvc></tc:ItemRps></tc:ItensRps>"
                                          "</tc:InfRps></tc:Rps></tc:LoteRps>")))
        << x.toStdString();
    // The NFS-e date is never known to the RPS: always an empty element, and no alert for it.
    EXPECT_TRUE(x.contains(QStringLiteral("<ts:DatEmsNFSe/>")) || x.contains(QStringLiteral("<ts:DatEmsNFSe></ts:DatEmsNFSe>")));
    EXPECT_FALSE(r.alertas.join(u'\n').contains(QStringLiteral("DatEmsNFSe"))) << r.alertas.join(u'\n').toStdString();
    EXPECT_FALSE(r.alertas.join(u'\n').contains(QStringLiteral("VlrDsc"))) << r.alertas.join(u'\n').toStdString();
    // The note as comPrefixos fills it, without an ajuste, still opens exactly one batch.
    EXPECT_EQ(comPrefixos().xml.count(QStringLiteral("<tc:LoteRps>")), 1);
}

TEST(NFSeWGoverna, CollectionRegimeMunicipality3104007AndCompetence)
{
    // Takes the competence as text and leaves the rest fixed, so the two calls below differ in
    // that value alone.
    const auto regime = [](const QString &competencia) {
        return governa([competencia](TNFSe &n) {
            n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("3104007");
            n.RegRec = TnfseRegRec::regMovimento;
            n.Competencia = competencia;
            // With the state of the service cleared, EstServ is still expected as MG, the state
            // the taker is given in the next line.
            n.Servico.UFPrestacao.clear();
            n.Tomador.Endereco.UF = QStringLiteral("MG");
        });
    };
    // The regime must have a text of its own; if it had none, the checks below would be run on a
    // note without a usable regime, so the test stops here.
    ASSERT_FALSE(NfseRegRecParaTexto(TnfseRegRec::regMovimento).isEmpty());
    const RpsEscrito r = regime(QStringLiteral("2025-11-01T00:00:00"));
    const QString x = r.xml;
    EXPECT_TRUE(x.contains(QStringLiteral("<VrsArq>4</VrsArq>")) && x.contains(QStringLiteral("<VrsImp>5</VrsImp>"))) << x.toStdString();
    // The competence is split into its year and month: 2025-11-01T00:00:00 gives 2025 and 11,
    // although the note was issued in March 2026.
    EXPECT_TRUE(x.contains(QStringLiteral("<AnoCpt>2025</AnoCpt><MesCpt>11</MesCpt>"))) << x.toStdString();
    EXPECT_FALSE(x.contains(QStringLiteral("FrmTrb")));
    EXPECT_TRUE(x.contains(QStringLiteral("<EstServ>MG</EstServ>"))) << x.toStdString();
    // An amount of zero is written as 0,00 and not left out.
    EXPECT_TRUE(x.contains(QStringLiteral("<VlrRep>0,00</VlrRep>"))) << x.toStdString();
    // The year, month, state and municipality are as wide as their values.
    for (const char *tag : {"AnoCpt", "MesCpt", "EstServ", "MunSvc", "VlrDsc"})
        EXPECT_FALSE(r.alertas.join(u'\n').contains(QLatin1String(tag))) << tag << r.alertas.join(u'\n').toStdString();
    // A competence that cannot be read as a date falls back to the month of issue: the note of 4
    // March 2026 gives 2026 and 03, the month with its leading zero.
    EXPECT_TRUE(regime(QStringLiteral("não é data")).xml.contains(QStringLiteral("<AnoCpt>2026</AnoCpt><MesCpt>03</MesCpt>")));
}
