// Reading issued Infisc notes of both versions: the fields of each, the edge cases, and what a second
// read or a malformed value does.

#include "tests/nfse_reader/LeitoresTeste.h"

#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

// Reads the version 1.00 sample through LerTexto and checks header, parties, items and totals,
// then reads an altered copy into a second note to show what the withheld ISS amount decides.
TEST(NFSeRInfisc, Version100)
{
    TNFSe n;
    ASSERT_TRUE(LerTexto(n, Resposta("Infisc_v10.xml"), P::proInfisc));
    // The code keeps its leading zeros, so it must stay text, and the same value is expected as
    // the note's id.
    EXPECT_EQ(n.CodigoVerificacao, QStringLiteral("000321123"));
    EXPECT_EQ(n.InfID.ID, QStringLiteral("000321123"));
    EXPECT_EQ(n.Numero, QStringLiteral("321"));
    EXPECT_EQ(n.Competencia, QStringLiteral("2026-03-05"));
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 5), QTime(9, 15)));
    EXPECT_EQ(n.Status, TnfseStatusRPS::srNormal);
    EXPECT_EQ(n.Prestador.Cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(n.PrestadorServico.Endereco.xMunicipio, QStringLiteral("Campo Bom/RS"));
    EXPECT_EQ(n.PrestadorServico.Contato.Email, QStringLiteral("prestadora@example.com"));
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, QStringLiteral("11144477735"));
    EXPECT_EQ(n.Tomador.Contato.Telefone, QStringLiteral("5332221234"));
    ASSERT_EQ(n.Servico.ItemServico.Count(), 2);
    const auto *i = n.Servico.ItemServico.Items(0);
    EXPECT_EQ(i->Codigo, QStringLiteral("0107"));
    EXPECT_EQ(i->Discriminacao, QStringLiteral("0107 - Suporte (Class.: 01.07)"));
    EXPECT_EQ(i->ValorUnitario, Currency::fromInt(50));
    EXPECT_EQ(i->ValorInss, Currency::fromDouble(1.1));
    EXPECT_EQ(i->ValorIr, Currency::fromDouble(1.5));
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(v.ValorServicos, Currency::fromInt(300));
    // The net value is 15 below the services, more than the 12.50 of withheld ISS, so it must not
    // be checked as the difference of those two alone.
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromInt(285));
    EXPECT_EQ(v.ValorIssRetido, Currency::fromDouble(12.5));
    // A withheld ISS moves the incidence to the taker's municipality.
    EXPECT_EQ(v.IssRetido, TnfseSituacaoTributaria::stRetencao);
    EXPECT_EQ(n.Servico.MunicipioIncidencia, 4314407);
    EXPECT_EQ(n.OutrasInformacoes, QStringLiteral("Contrato 12"));

    // Only the withheld amount changes in this copy: with 12.50 turned into 0 the situation
    // becomes normal and the incidence goes from 4314407 to 4303905. The search text has to match
    // the sample exactly, since a replacement that finds nothing would leave the ISS withheld and
    // fail both checks below.
    QString semRetencao = Resposta("Infisc_v10.xml");
    semRetencao.replace(QStringLiteral("<vSTISS>12.50</vSTISS>"), QStringLiteral("<vSTISS>0</vSTISS>"));
    TNFSe s;
    ASSERT_TRUE(LerTexto(s, semRetencao, P::proInfisc));
    EXPECT_EQ(s.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal);
    EXPECT_EQ(s.Servico.MunicipioIncidencia, 4303905);
}

TEST(NFSeRInfisc, Version11)
{
    TNFSe n;
    // Set to a value the sample does not lead to, so that finding retLucroReal after the read
    // proves the field was overwritten and not merely left alone.
    n.RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retEstimativa;
    ASSERT_TRUE(LerTexto(n, Resposta("Infisc_v11.xml"), P::proInfiscv11));
    EXPECT_EQ(n.Numero, QStringLiteral("654"));
    EXPECT_EQ(n.Cancelada, TnfseSimNao::snSim);
    EXPECT_EQ(n.MotivoCancelamento, QStringLiteral("Erro de valor"));
    EXPECT_EQ(n.Producao, TnfseSimNao::snNao);
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 6), QTime(14, 5)));
    EXPECT_EQ(n.RegimeEspecialTributacao, TnfseRegimeEspecialTributacao::retLucroReal);
    EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.InscricaoEstadual, QStringLiteral("1234567"));
    EXPECT_EQ(n.PrestadorServico.Endereco.CodigoPais, 1058);
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, QStringLiteral("98765432000198"));
    EXPECT_EQ(n.Tomador.Endereco.Complemento, QStringLiteral("Casa"));
    EXPECT_EQ(n.Tomador.Contato.Telefone, QStringLiteral("5135551234"));
    EXPECT_EQ(n.Servico.CodigoMunicipio, QStringLiteral("4314407"));
    EXPECT_EQ(n.Servico.MunicipioIncidencia, 4314407);
    ASSERT_EQ(n.Servico.ItemServico.Count(), 1);
    const auto *i = n.Servico.ItemServico.Items(0);
    EXPECT_EQ(i->Discriminacao, QStringLiteral("0107 - Suporte"));
    // The list code drops the leading zero that the item's text keeps: 107 here, 0107 in the line
    // above.
    EXPECT_EQ(i->CodLCServ, QStringLiteral("107"));
    EXPECT_EQ(i->ValorTotal, Currency::fromInt(100));
    EXPECT_EQ(i->ValorISSST, Currency::fromInt(5));
    // Two despesa in one despesas are two entries.
    ASSERT_EQ(n.Despesa().Count(), 2);
    EXPECT_EQ(n.Despesa().Items(1)->xDesp, QStringLiteral("Pedagio"));
    EXPECT_EQ(n.Despesa().Items(1)->vDesp, Currency::fromDouble(4.5));
    EXPECT_EQ(n.Servico.Valores.ValorDespesasNaoTributaveis, Currency::fromDouble(14.5));
    EXPECT_EQ(n.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stRetencao);
    EXPECT_EQ(n.Servico.Valores.ValorIr, Currency::fromDouble(1.5));
    EXPECT_EQ(n.Transportadora.vTipoFreteTrans, TnfseFrete::tfTomador);
    EXPECT_EQ(n.Transportadora.xUFTrans, QStringLiteral("RS"));
    EXPECT_EQ(n.Transportadora.cMunTrans, 4314407);
    ASSERT_EQ(n.CondicaoPagamento.Parcelas.Count(), 2);
    // The parcel number comes from the note and not from the position in the list: the entry at
    // index 1 is number 8, after the 7 that EdgeCases removes from the first one.
    EXPECT_EQ(n.CondicaoPagamento.Parcelas.Items(1)->Parcela, 8);
    EXPECT_EQ(n.OutrasInformacoes, QStringLiteral("abcdef"));

    // A second read carries the note's lists and text once.
    ASSERT_TRUE(LerTexto(n, Resposta("Infisc_v11.xml"), P::proInfiscv11));
    // The same model is read into twice on purpose. A reader that appended without clearing would
    // give the text twice over, four despesas, two items and four parcels.
    EXPECT_EQ(n.OutrasInformacoes, QStringLiteral("abcdef"));
    EXPECT_EQ(n.Despesa().Count(), 2);
    EXPECT_EQ(n.Servico.ItemServico.Count(), 1);
    EXPECT_EQ(n.CondicaoPagamento.Parcelas.Count(), 2);
}

// Alters one detail of a sample at a time and checks what the reader falls back to: a default for
// an absent element, the previous value for an unknown code, false for a foreign root and an
// exception for a malformed value.
TEST(NFSeRInfisc, EdgeCases)
{
    // Reads a sample with one text replaced into a new note whose special regime is preset. The
    // note is returned by pointer, so a call can be dereferenced within a single expression.
    // EXPECT_TRUE is used because the ASSERT macros return without a value and would not compile
    // in a lambda that returns one.
    const auto ler = [](const char *arquivo, P provedor, const QString &de, const QString &para) {
        QString xml = Resposta(arquivo);
        xml.replace(de, para);
        auto n = std::make_unique<TNFSe>();
        n->RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retEstimativa;
        EXPECT_TRUE(LerTexto(*n, xml, provedor));
        return n;
    };
    EXPECT_EQ(ler("Infisc_v11.xml", P::proInfiscv11, "<cancelada>S</cancelada>", "")->Cancelada, TnfseSimNao::snNao);
    // An absent environment counts as production, while the sample's 2 reads as snNao in
    // Version11.
    EXPECT_EQ(ler("Infisc_v11.xml", P::proInfiscv11, "<ambienteEmi>2</ambienteEmi>", "")->Producao, TnfseSimNao::snSim);
    // Code 9 has no regime, so the value preset in the lambda survives; the sample's own 3 would
    // have replaced it with retLucroReal.
    EXPECT_EQ(ler("Infisc_v11.xml", P::proInfiscv11, "<regimeTrib>3</regimeTrib>", "<regimeTrib>9</regimeTrib>")
                  ->RegimeEspecialTributacao,
              TnfseRegimeEspecialTributacao::retEstimativa);
    // Absent whole numbers read 0.
    const auto semLocal = ler("Infisc_v11.xml", P::proInfiscv11, "<localTributacao>4314407</localTributacao>", "");
    EXPECT_EQ(semLocal->Servico.MunicipioIncidencia, 0);
    EXPECT_EQ(ler("Infisc_v11.xml", P::proInfiscv11, "<nFat>7</nFat>", "")->CondicaoPagamento.Parcelas.Items(0)->Parcela, 0);
    // The provider decides the version, not the text.
    const auto comoV10 = ler("Infisc_v11.xml", P::proInfisc, "", "");
    // The same text gives a cancelled note with two despesas when read as proInfiscv11, so these
    // two fields show which version was applied.
    EXPECT_EQ(comoV10->Cancelada, TnfseSimNao::snNao);
    EXPECT_EQ(comoV10->Despesa().Count(), 0);

    // The root markers are found by their local names, whatever prefix they carry.
    TNFSe n;
    QString prefixado = Resposta("Infisc_v11.xml");
    // Only the opening tags receive the prefix. The space at the end of the second pattern ties it
    // to a tag that carries attributes.
    prefixado.replace(QStringLiteral("<NFS-e>"), QStringLiteral("<p:NFS-e>")).replace(QStringLiteral("<infNFSe "), QStringLiteral("<p:infNFSe "));
    EXPECT_TRUE(LerTexto(n, prefixado, P::proInfiscv11));
    EXPECT_EQ(n.Numero, QStringLiteral("654"));
    TNFSe nada;
    // Having a number inside is not enough: without a known root marker the read returns false,
    // and it does so without throwing.
    EXPECT_FALSE(LerTexto(nada, QStringLiteral("<p:Outro><nNF>1</nNF></p:Outro>"), P::proInfiscv11));

    // Malformed values raise a conversion error.
    const struct {
        // The sample's text and the damaged text put in its place: a time without its colon, a
        // date in day/month order, and letters where two whole numbers belong.
        const char *de, *para;
    } ruins[] = {{"<hEmi>14:05</hEmi>", "<hEmi>14h05</hEmi>"}, {"<dEmi>2026-03-06</dEmi>", "<dEmi>06/03/2026</dEmi>"},
                 {"<nFat>7</nFat>", "<nFat>sete</nFat>"}, {"<cMunTrans>4314407</cMunTrans>", "<cMunTrans>x</cMunTrans>"}};
    for (const auto &r : ruins) {
        SCOPED_TRACE(r.para);
        QString xml = Resposta("Infisc_v11.xml");
        xml.replace(QString::fromLatin1(r.de), QString::fromLatin1(r.para));
        TNFSe m;
        // Absent numbers read as 0 above, but present and unreadable ones must throw. A
        // replacement that missed its target would leave a readable note, throw nothing and fail
        // here, so a stale case cannot pass unnoticed.
        EXPECT_THROW(LerTexto(m, xml, P::proInfiscv11), EFxErroConversao);
    }
}
