// Reading the Agili layout: issued notes of both versions, the reverse code tables, the item code forms,
// the municipality normalisation, the item values of a note, and RPS written by the layout read back.

#include "tests/nfse_reader/LeitoresTeste.h"
#include "tests/nfse_writer/ModeloExemplo.h"

#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

#include <memory>

namespace quelvar::nfse {
// Declared here so that one test can call the layout's reader directly with a version it sets
// itself, instead of going through LerTexto and the provider.
bool LerNFSe_Agili(TNFSeR &r);
}

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// The check is non-fatal: if the read fails, the XML is printed and the partly filled note is
// still returned, so the caller's own checks run as well. The pointer is never null.
std::unique_ptr<TNFSe> ler(const QString &xml, P provedor)
{
    auto n = std::make_unique<TNFSe>();
    EXPECT_TRUE(LerTexto(*n, xml, provedor)) << xml.toStdString();
    return n;
}

// QString::replace changes every occurrence and does nothing when the text is absent, so the
// searched text has to be unique in the file and must match it exactly, or the test reads an
// unchanged note.
QString trocado(const char *arquivo, const QString &de, const QString &para) { return Resposta(arquivo).replace(de, para); }

// A version 1.00 RPS with the given declaration body and items.
QString rpsV1(const QString &corpo, const QString &itens = QString())
{
    // Both texts go into one arg() call, which fills the markers in a single pass; a percent
    // marker inside the body would therefore not be mistaken for the place of the items.
    return QStringLiteral("<Rps><InfDeclaracaoPrestacaoServico>%1<ListaServico>%2</ListaServico>"
                          "</InfDeclaracaoPrestacaoServico></Rps>")
        .arg(corpo, itens);
}

} // namespace

TEST(NFSeRAgili, IssuedNoteVersion2)
{
    // The values expected below belong to this response file; changing the file means changing
    // them too. The other tests that edit Agili_v2.xml also rely on its number, its ISS of 5 and
    // its situation code.
    const auto n = ler(Resposta("Agili_v2.xml"), P::proAgiliv2);
    EXPECT_EQ(n->Numero, QStringLiteral("2026000321"));
    EXPECT_EQ(n->CodigoVerificacao, QStringLiteral("ABCD1234EFGH"));
    EXPECT_EQ(n->DataEmissao, QDateTime(QDate(2026, 3, 5), QTime(9, 15)));
    EXPECT_EQ(n->Competencia, QStringLiteral("03/2026"));
    EXPECT_EQ(n->NfseSubstituida, QStringLiteral("2026000300"));
    EXPECT_EQ(n->OutrasInformacoes, QStringLiteral("Contrato 12"));
    // The situation code is kept as text next to the flag derived from it: -2 sets Cancelada and
    // lets the cancellation reason through. Codes -8 and 5 are tried further down and do neither.
    EXPECT_EQ(n->Situacao, QStringLiteral("-2"));
    EXPECT_EQ(n->Cancelada, TnfseSimNao::snSim);
    EXPECT_EQ(n->MotivoCancelamento, QStringLiteral("Erro de valor"));
    EXPECT_EQ(n->OrgaoGerador.CodigoMunicipio, QStringLiteral("5108402"));
    EXPECT_EQ(n->OrgaoGerador.Uf, QStringLiteral("MT"));
    const TDadosPrestador &ps = n->PrestadorServico;
    EXPECT_EQ(ps.RazaoSocial, QStringLiteral("Prestadora Ltda"));
    EXPECT_EQ(ps.NomeFantasia, QStringLiteral("Prestadora"));
    EXPECT_EQ(ps.Endereco.TipoLogradouro, QStringLiteral("Rua"));
    EXPECT_EQ(ps.Endereco.Endereco, QStringLiteral("das Flores"));
    EXPECT_EQ(ps.Endereco.CodigoMunicipio, QStringLiteral("5108402"));
    EXPECT_EQ(ps.Endereco.CodigoPais, 1058);
    EXPECT_EQ(ps.Contato.Email, QStringLiteral("prestadora@example.com"));
    // The digital key never comes back from a note.
    EXPECT_EQ(ps.IdentificacaoPrestador.ChaveAcesso, QString(32, QLatin1Char('*')));
    // The mask of 32 asterisks is expected in both places that hold the provider's identification,
    // so neither copy can be used to sign or send again.
    EXPECT_EQ(n->Prestador.ChaveAcesso, QString(32, QLatin1Char('*')));
    EXPECT_EQ(n->Prestador.Cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(n->Prestador.InscricaoMunicipal, QStringLiteral("12345"));

    EXPECT_EQ(n->RegimeEspecialTributacao, TnfseRegimeEspecialTributacao::retMicroempresarioEmpresaPP);
    EXPECT_EQ(n->Servico.ResponsavelRetencao, TnfseResponsavelRetencao::rtPrestador);
    EXPECT_EQ(n->Servico.ExigibilidadeISS, TnfseExigibilidadeISS::exiISSFixo);
    EXPECT_EQ(n->Servico.MunicipioIncidencia, 5108402);
    EXPECT_EQ(n->Servico.CodigoMunicipio, QStringLiteral("5108402"));
    EXPECT_EQ(n->Servico.CodigoTributacaoMunicipio, QStringLiteral("6201501"));
    EXPECT_EQ(n->Servico.NumeroProcesso, QStringLiteral("PR-7"));
    // The note's own service code is 1.08 while its first item, checked below, carries 1.07. Code
    // that uses one must not assume it equals the other.
    EXPECT_EQ(n->Servico.ItemListaServico, QStringLiteral("1.08"));
    // Version 2 leaves the CNAE empty, whereas the version 1.00 note below yields a formatted one.
    EXPECT_TRUE(n->Servico.CodigoCnae.isEmpty());
    EXPECT_EQ(n->OptanteSimplesNacional, TnfseSimNao::snNao);

    const TValores &v = n->Servico.Valores;
    EXPECT_EQ(v.ValorServicos, Currency::fromInt(100));
    EXPECT_EQ(v.DescontoIncondicionado, Currency::fromInt(2));
    EXPECT_EQ(v.ValorIr, Currency::fromDouble(1.5));
    EXPECT_EQ(v.OutrasRetencoes, Currency::fromDouble(0.5));
    EXPECT_EQ(v.ValorIss, Currency::fromInt(5));
    EXPECT_EQ(v.ValorIssRetido, Currency::fromInt(5));
    EXPECT_DOUBLE_EQ(v.Aliquota, 5);
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromDouble(85.35));  // zero in the note: computed
    // 98 is the service value of 100 less the unconditional discount of 2.
    EXPECT_EQ(v.BaseCalculo, Currency::fromInt(98));
    // Rate and ISS are expected twice, in the service values and in ValoresNfse, so a reader
    // change has to keep both groups filled.
    EXPECT_DOUBLE_EQ(n->ValoresNfse.Aliquota, 5);
    EXPECT_EQ(n->ValoresNfse.ValorIss, Currency::fromInt(5));

    // Fatal on purpose: Items() throws for an index outside the list, so a wrong count has to stop
    // the test before the loop.
    ASSERT_EQ(n->Servico.ItemServico.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto *item = n->Servico.ItemServico.Items(i);
        EXPECT_EQ(item->ValorTotal, Currency::fromInt(50));  // the note's total is the items' sum
        // The two items of 50 add up to the note's 100, so 50 is taken as the item total and the
        // unit price follows from it: 50 over a quantity of 2 gives 25. The version 1.00 test
        // shows the opposite reading.
        EXPECT_EQ(item->ValorUnitario, Currency::fromInt(25));
        EXPECT_DOUBLE_EQ(item->Aliquota, 5);
        EXPECT_EQ(item->DescontoIncondicionado, Currency::fromInt(1));
    }
    EXPECT_EQ(n->Servico.ItemServico.Items(0)->CodLCServ, QStringLiteral("1.07"));

    // The RPS has its own date, a day before the note's. Only the day is compared, so this check
    // says nothing about the time.
    EXPECT_EQ(n->DataEmissaoRps.date(), QDate(2026, 3, 4));
    EXPECT_EQ(n->IdentificacaoRps.Numero, QStringLiteral("12"));
    EXPECT_EQ(n->IdentificacaoRps.Serie, QStringLiteral("B"));
    EXPECT_EQ(n->IdentificacaoRps.Tipo, TnfseTipoRPS::trNFConjugada);
    // The identifier is the RPS number followed by its series: 12 and B give 12B.
    EXPECT_EQ(n->InfID.ID, QStringLiteral("12B"));
    const TDadosTomador &t = n->Tomador;
    EXPECT_EQ(t.RazaoSocial, QStringLiteral("Cliente Exemplo"));
    EXPECT_EQ(t.IdentificacaoTomador.CpfCnpj, QStringLiteral("11144477735"));
    EXPECT_EQ(t.IdentificacaoTomador.InscricaoMunicipal, QStringLiteral("998877"));
    EXPECT_EQ(t.Endereco.TipoLogradouro, QStringLiteral("Av"));
    EXPECT_EQ(t.Endereco.Endereco, QStringLiteral("Brasil"));
    EXPECT_EQ(t.Endereco.CodigoMunicipio, QStringLiteral("5100084"));  // five characters completed
    EXPECT_EQ(t.Endereco.UF, QStringLiteral("MT"));                     // the provider's
    EXPECT_EQ(t.Contato.Telefone, QStringLiteral("6599887766"));
}

TEST(NFSeRAgili, IssuedNoteVersion100)
{
    const auto n = ler(Resposta("Agili_v10.xml"), P::proAgili);
    EXPECT_EQ(n->Numero, QStringLiteral("2026000654"));
    EXPECT_EQ(n->Cancelada, TnfseSimNao::snNao);
    EXPECT_EQ(n->OrgaoGerador.CodigoMunicipio, QStringLiteral("5107305"));
    EXPECT_EQ(n->PrestadorServico.Endereco.CodigoMunicipio, QStringLiteral("5107305"));
    EXPECT_EQ(n->PrestadorServico.Endereco.CodigoPais, 1058);
    // Only the presence of a municipality name is checked, not its text, so the test does not
    // depend on how the name is spelt.
    EXPECT_FALSE(n->PrestadorServico.Endereco.xMunicipio.isEmpty());
    // A provider identified by CPF.
    EXPECT_EQ(n->Prestador.Cnpj, QStringLiteral("11144477735"));
    EXPECT_EQ(n->NfseSubstituida, QStringLiteral("2026000600"));
    EXPECT_EQ(n->RegimeEspecialTributacao, TnfseRegimeEspecialTributacao::retCooperativa);
    EXPECT_EQ(n->Servico.ResponsavelRetencao, TnfseResponsavelRetencao::rtIntermediario);
    EXPECT_EQ(n->Servico.ExigibilidadeISS, TnfseExigibilidadeISS::exiISSFixo);
    EXPECT_EQ(n->Servico.MunicipioIncidencia, 5107305);
    EXPECT_EQ(n->Servico.NumeroProcesso, QStringLiteral("BP-3"));
    // The CNAE comes back with punctuation, in the pattern 99.9.9-9.99. The round trip at the end
    // shows the same step from plain digits: 6201501 becomes 62.0.1-5.01.
    EXPECT_EQ(n->Servico.CodigoCnae, QStringLiteral("71.1.2-0.01"));
    EXPECT_EQ(n->Servico.ItemListaServico, QStringLiteral("7.02"));
    EXPECT_EQ(n->OptanteSimplesNacional, TnfseSimNao::snSim);
    EXPECT_EQ(n->OutrasInformacoes, QStringLiteral("Obra 4"));
    const TValores &v = n->Servico.Valores;
    EXPECT_EQ(v.ValorIr, Currency::fromDouble(1.8));
    EXPECT_EQ(v.BaseCalculo, Currency::fromInt(120));
    EXPECT_DOUBLE_EQ(v.Aliquota, 2.5);
    // The ISS matches the rate applied to the base: 2.5% of 120 is 3.
    EXPECT_EQ(v.ValorIss, Currency::fromInt(3));
    // 120 less the income tax of 1.8 gives 118.2. The ISS of 3 is not taken off, in line with the
    // note not being withheld.
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromDouble(118.2));
    // No retention flag: not withheld.
    EXPECT_EQ(v.ValorIssRetido, Currency());
    ASSERT_EQ(n->Servico.ItemServico.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto *item = n->Servico.ItemServico.Items(i);
        EXPECT_EQ(item->ValorUnitario, Currency::fromInt(50));  // 120 is not the items' sum: unit prices
        // Each item comes out at 50 a unit and 100 in total, a quantity of 2. Two values of 50
        // would add up to 100, which differs from the note's 120, so the value is not read as a
        // total here.
        EXPECT_EQ(item->ValorTotal, Currency::fromInt(100));
    }
    EXPECT_EQ(n->IdentificacaoRps.Tipo, TnfseTipoRPS::trCupom);
    EXPECT_EQ(n->InfID.ID, QStringLiteral("15A"));
    EXPECT_EQ(n->Tomador.IdentificacaoTomador.CpfCnpj, QStringLiteral("98765432000198"));
    EXPECT_EQ(n->Tomador.Endereco.CodigoMunicipio, QStringLiteral("5107305"));

    // Each case puts a retention element into the note. Absent, empty and 0 mean not withheld; any
    // other text tried, even x, counts as withheld.
    const struct {
        const char *flag;
        bool retido;
    } flags[] = {{"<ISSQNRetido>1</ISSQNRetido>", true}, {"<ISSQNRetido>0</ISSQNRetido>", false},
                 {"<ISSQNRetido></ISSQNRetido>", false}, {"<ISSQNRetido>x</ISSQNRetido>", true}};
    for (const auto &f : flags) {
        // The replacement ends with the tag it searched for, so the flag is inserted in front of
        // BeneficioProcesso and nothing is removed. When withheld, the amount expected is the
        // note's whole ISS, 3.
        const auto m = ler(trocado("Agili_v10.xml", QStringLiteral("<BeneficioProcesso>"),
                                   QString::fromLatin1(f.flag) + QStringLiteral("<BeneficioProcesso>")),
                           P::proAgili);
        EXPECT_EQ(m->Servico.Valores.ValorIssRetido, f.retido ? Currency::fromInt(3) : Currency()) << f.flag;
    }
}

TEST(NFSeRAgili, NoteSituationsAndVersionOfTheRetentionFlag)
{
    // The group tag is part of the searched text because other groups also have a Codigo element;
    // searching for the code alone could change one of those.
    const QString codigo = QStringLiteral("<SituacaoNfse><Codigo>-2</Codigo>");
    EXPECT_EQ(ler(trocado("Agili_v2.xml", codigo, QStringLiteral("<SituacaoNfse><Codigo>-8</Codigo>")), P::proAgiliv2)->Cancelada,
              TnfseSimNao::snNao);
    const auto outro = ler(trocado("Agili_v2.xml", codigo, QStringLiteral("<SituacaoNfse><Codigo>5</Codigo>")), P::proAgiliv2);
    EXPECT_EQ(outro->Cancelada, TnfseSimNao::snNao);
    // The same file yields a reason when the code is -2, so the reason is filled in together with
    // the cancellation and is not copied on its own.
    EXPECT_TRUE(outro->MotivoCancelamento.isEmpty());
    // A situation code that is no number is said for its field; the rest of the note is still read.
    TNFSe ruim;
    // Exactly one error is expected: the bad code must neither stop the read nor cause follow-on
    // errors. The note is passed in by reference so that what was read can still be checked.
    EXPECT_EQ(ErrosDaLeitura(ruim, trocado("Agili_v2.xml", codigo, QStringLiteral("<SituacaoNfse><Codigo>A</Codigo>")),
                             P::proAgiliv2).size(), 1);
    EXPECT_EQ(ruim.Numero, QStringLiteral("2026000321"));

    // ve110 reads no retention element.
    TNFSe n;
    // The reader works on a note owned by the test, so n has to outlive r. Version and group are
    // set by hand here, which LerTexto would otherwise take care of.
    TNFSeR r(&n);
    r.Leitor.Arquivo = Resposta("Agili_v2.xml");
    r.VersaoNFSe = TVersaoNFSe::ve110;
    // The whole document is given as the current group, because the reader starts its search from
    // Grupo. It has to be set after Arquivo, from which it is copied.
    r.Leitor.Grupo = r.Leitor.Arquivo;
    EXPECT_TRUE(LerNFSe_Agili(r));
    // Read through LerTexto, this same file gives 5 withheld; with ve110 the withheld amount stays
    // at zero while the ISS itself is still 5. Only the retention depends on the version.
    EXPECT_EQ(n.Servico.Valores.ValorIssRetido, Currency());
    EXPECT_EQ(n.Servico.Valores.ValorIss, Currency::fromInt(5));
    EXPECT_EQ(n.Numero, QStringLiteral("2026000321"));
}

TEST(NFSeRAgili, ReverseTablesOfTheRps)
{
    // Each case is read into a fresh note, so no value can be left over from the case before.
    const auto lerV1 = [](const QString &corpo) { return ler(rpsV1(corpo), P::proAgili); };
    const auto grupo = [](const char *g, const char *c) {
        // The first marker appears twice and both are filled with the group name, giving for
        // example a ResponsavelISSQN element with the code nested inside.
        return QStringLiteral("<%1><Codigo>%2</Codigo></%1>").arg(QString::fromLatin1(g), QString::fromLatin1(c));
    };
    using RR = TnfseResponsavelRetencao;
    // The codes are negative numbers held as text. An unknown code such as 9 and an empty one both
    // fall back to ptTomador without failing the read, since ler also expects success.
    const std::pair<const char *, RR> responsaveis[] = {
        {"-1", RR::ptTomador}, {"-2", RR::rtIntermediario}, {"-3", RR::rtPrestador}, {"9", RR::ptTomador}, {"", RR::ptTomador}};
    for (const auto &[texto, valor] : responsaveis)
        EXPECT_EQ(lerV1(grupo("ResponsavelISSQN", texto))->Servico.ResponsavelRetencao, valor) << texto;
    using X = TnfseExigibilidadeISS;
    // The unlisted code -9 falls back to exiExigivel, the same value that -1 gives, so the model
    // alone cannot tell the two apart.
    const std::pair<const char *, X> exigibilidades[] = {{"-1", X::exiExigivel}, {"-3", X::exiIsencao}, {"-7", X::exiSuspensaProcessoAdministrativo},
                                                         {"-8", X::exiISSFixo}, {"-9", X::exiExigivel}};
    for (const auto &[texto, valor] : exigibilidades)
        EXPECT_EQ(lerV1(grupo("ExigibilidadeISSQN", texto))->Servico.ExigibilidadeISS, valor) << texto;
    using R = TnfseRegimeEspecialTributacao;
    // -3 has no entry of its own and ends up as retNenhum, like -1. The sequence has a gap there,
    // so the enum cannot be computed from the number.
    const std::pair<const char *, R> regimes[] = {{"-1", R::retNenhum}, {"-2", R::retEstimativa}, {"-4", R::retCooperativa},
                                                  {"-5", R::retMicroempresarioIndividual}, {"-6", R::retMicroempresarioEmpresaPP},
                                                  {"-3", R::retNenhum}};
    for (const auto &[texto, valor] : regimes)
        EXPECT_EQ(lerV1(grupo("RegimeEspecialTributacao", texto))->RegimeEspecialTributacao, valor) << texto;
    using T = TnfseTipoRPS;
    // Everything outside the table reads as trRPS, including the empty text and a positive 1: the
    // sign is part of the code.
    const std::pair<const char *, T> tipos[] = {{"-2", T::trRPS}, {"-4", T::trNFConjugada}, {"-5", T::trCupom}, {"", T::trRPS}, {"1", T::trRPS}};
    for (const auto &[texto, valor] : tipos)
        EXPECT_EQ(lerV1(QStringLiteral("<Rps><IdentificacaoRps><Numero>1</Numero><Tipo>%1</Tipo></IdentificacaoRps></Rps>")
                            .arg(QString::fromLatin1(texto)))
                      ->IdentificacaoRps.Tipo,
                  valor)
            << texto;
    // The text S also counts as yes, so the reader does not accept 1 alone as true.
    const std::pair<const char *, bool> simNao[] = {{"1", true}, {"0", false}, {"S", true}};
    for (const auto &[texto, sim] : simNao)
        EXPECT_EQ(lerV1(QStringLiteral("<OptanteSimplesNacional>%1</OptanteSimplesNacional>").arg(QString::fromLatin1(texto)))
                      ->OptanteSimplesNacional,
                  sim ? TnfseSimNao::snSim : TnfseSimNao::snNao);
    // The retention flag: an absent or empty one is not withheld.
    const QString iss = QStringLiteral("<ValorISSQNCalculado>4.00</ValorISSQNCalculado>");
    const std::pair<const char *, bool> retencoes[] = {{"<ISSQNRetido>1</ISSQNRetido>", true}, {"<ISSQNRetido>0</ISSQNRetido>", false},
                                                       {"<ISSQNRetido/>", false}, {"", false}};
    for (const auto &[flag, retido] : retencoes)
        EXPECT_EQ(lerV1(iss + QString::fromLatin1(flag))->Servico.Valores.ValorIssRetido, retido ? Currency::fromInt(4) : Currency())
            << flag;
    // A provider identified by CPF.
    EXPECT_EQ(lerV1(QStringLiteral("<IdentificacaoPrestador><CpfCnpj><Cpf>11144477735</Cpf></CpfCnpj></IdentificacaoPrestador>"))
                  ->Prestador.Cnpj,
              QStringLiteral("11144477735"));
}

TEST(NFSeRAgili, ItemCodesAndMunicipalities)
{
    // Up to two digits are a group and receive subitem 01, so 7 becomes 07.01 and the empty text
    // 00.01. Longer codes lose their dot, are padded on the left to four digits and split in the
    // middle: 107 and 1.07 both become 0107 and then 01.07.
    const std::pair<const char *, const char *> codigos[] = {{"14", "14.01"}, {"7", "07.01"}, {"1401", "14.01"}, {"107", "01.07"},
                                                             {"", "00.01"}, {"1.07", "01.07"}};
    for (const auto &[lido, forma] : codigos) {
        const auto n = ler(rpsV1(QString(), QStringLiteral("<DadosServico><ItemLei116>%1</ItemLei116></DadosServico>")
                                                .arg(QString::fromLatin1(lido))),
                           P::proAgili);
        ASSERT_EQ(n->Servico.ItemServico.Count(), 1);
        EXPECT_EQ(n->Servico.ItemServico.Items(0)->CodLCServ, QString::fromLatin1(forma)) << lido;
        // The note keeps the code exactly as it was read; only the item's CodLCServ is normalised.
        // Comparing the two fields as text can therefore fail for the same service.
        EXPECT_EQ(n->Servico.ItemListaServico, QString::fromLatin1(lido));
    }
    // The results agree with keeping the first two characters and writing the rest as a five-digit
    // number, with zero for what is no number: 51084 is 51 and 084, giving 5100084, and 51x gives
    // 5100000. The empty code has no prefix, so only the five zeros remain, and a full code passes
    // unchanged.
    const std::pair<const char *, const char *> municipios[] = {{"51084", "5100084"}, {"", "00000"}, {"5108402", "5108402"}, {"51x", "5100000"}};
    for (const auto &[lido, completo] : municipios) {
        const auto n = ler(rpsV1(QStringLiteral("<DadosTomador><RazaoSocial>X</RazaoSocial><CodigoMunicipioIBGE>%1</CodigoMunicipioIBGE>"
                                                "</DadosTomador>")
                                     .arg(QString::fromLatin1(lido))),
                           P::proAgili);
        EXPECT_EQ(n->Tomador.Endereco.CodigoMunicipio, QString::fromLatin1(completo)) << lido;
        // The zeros produced from an empty code name no municipality, so the name has to stay
        // empty too.
        if (QByteArray(lido).isEmpty())
            EXPECT_TRUE(n->Tomador.Endereco.xMunicipio.isEmpty());
    }
    // Without the declaration: only the items and the 1.00 groups.
    const auto so = ler(QStringLiteral("<Rps><ListaServico><DadosServico><Discriminacao>A</Discriminacao></DadosServico>"
                                       "<DadosServico><Discriminacao>B</Discriminacao></DadosServico></ListaServico>"
                                       "<MunicipioIncidencia><CodigoMunicipioIBGE>5108402</CodigoMunicipioIBGE></MunicipioIncidencia>"
                                       "<OptanteSimplesNacional>0</OptanteSimplesNacional></Rps>"),
                        P::proAgili);
    EXPECT_EQ(so->Servico.ItemServico.Count(), 2);
    EXPECT_EQ(so->Servico.MunicipioIncidencia, 5108402);
    // The country code is filled in along with the municipality, although this XML has no country
    // element.
    EXPECT_EQ(so->Servico.CodigoPais, 1058);
    EXPECT_EQ(so->OptanteSimplesNacional, TNFSe().OptanteSimplesNacional);
    // With no RPS number or series in the text there is nothing to build the identifier from, so
    // it stays empty.
    EXPECT_TRUE(so->InfID.ID.isEmpty());
}

// Writes a filled model with EscreverTexto and reads the text back for both versions. It guards
// the writer's and the reader's code tables against drifting apart; a table changed on one side
// alone makes a comparison below fail.
TEST(NFSeIdaEVoltaOutros, AgiliRpsReadBack)
{
    for (P provedor : {P::proAgili, P::proAgiliv2}) {
        // Names the provider in each failure message; without it a failure would not show which
        // pass of the loop it came from.
        SCOPED_TRACE(NfseProvedorParaTexto(provedor).toStdString());
        const bool v1 = provedor == P::proAgili;
        TNFSe n;
        // Fills the base values first. The assignments after it override or add to them, so this
        // call has to stay ahead of them.
        PreencherModelo(n);
        n.IdentificacaoRps.Numero = QStringLiteral("15");
        n.IdentificacaoRps.Tipo = TnfseTipoRPS::trCupom;
        // Midnight keeps the full date-time comparisons below valid even where a layout carries
        // only the day.
        n.DataEmissao = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
        n.Prestador.ChaveAcesso = QStringLiteral("0123456789abcdef0123456789abcdef");
        n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("5108402");
        n.OptanteSimplesNacional = TnfseSimNao::snSim;
        n.RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retCooperativa;
        n.NfseSubstituida = QStringLiteral("77");
        n.OutrasInformacoes = QStringLiteral("Contrato 12");
        n.Servico.CodigoTributacaoMunicipio = QStringLiteral("0107");
        n.Servico.CodigoCnae = QStringLiteral("6201501");
        n.Servico.ExigibilidadeISS = TnfseExigibilidadeISS::exiImunidade;
        n.Servico.ResponsavelRetencao = TnfseResponsavelRetencao::rtPrestador;
        n.Servico.NumeroProcesso = QStringLiteral("PR-1");
        n.Servico.MunicipioIncidencia = 5108402;
        // Marks the note as withheld so that the retention has to survive the trip; the reader
        // then reports the whole ISS as the withheld amount, which is checked further down.
        n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
        n.Servico.Valores.DescontoIncondicionado = Currency::fromInt(2);
        n.Servico.Valores.ValorIr = Currency::fromDouble(1.5);
        n.Servico.Valores.OutrasRetencoes = Currency::fromDouble(0.5);
        n.Tomador.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("998877");
        n.Tomador.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("7654321");
        n.Tomador.Endereco.TipoLogradouro = QStringLiteral("Rua");
        n.Tomador.Endereco.Complemento = QStringLiteral("Sala 2");
        n.Tomador.Contato.Telefone = QStringLiteral("1132221234");
        // The list owns the item. The pointer is used again at the end of the loop body and
        // remains valid there because n is still alive and its list is not replaced.
        auto *item = n.Servico.ItemServico.New();
        item->CodLCServ = QStringLiteral("1.07");
        item->Discriminacao = QStringLiteral("Suporte");
        item->Quantidade = Currency::fromInt(2);
        item->ValorUnitario = Currency::fromInt(50);
        item->DescontoIncondicionado = Currency::fromInt(1);
        const QString xml = EscreverTexto(n, provedor);

        TNFSe lido;
        ASSERT_TRUE(LerTexto(lido, xml, provedor)) << xml.toStdString();
        EXPECT_EQ(lido.InfID.ID, QStringLiteral("15A"));
        EXPECT_EQ(lido.IdentificacaoRps.Numero, n.IdentificacaoRps.Numero);
        EXPECT_EQ(lido.IdentificacaoRps.Serie, n.IdentificacaoRps.Serie);
        EXPECT_EQ(lido.IdentificacaoRps.Tipo, n.IdentificacaoRps.Tipo);
        EXPECT_EQ(lido.DataEmissao, n.DataEmissao);
        // One date in the RPS fills both fields, whereas an issued note has separate dates for
        // itself and its RPS.
        EXPECT_EQ(lido.DataEmissaoRps, n.DataEmissao);
        // The key comes back in full here because this is the RPS we wrote; in an issued note only
        // asterisks are read.
        EXPECT_EQ(lido.Prestador.ChaveAcesso, n.Prestador.ChaveAcesso);
        EXPECT_EQ(lido.Prestador.Cnpj, QStringLiteral("11222333000181"));
        EXPECT_EQ(lido.Prestador.InscricaoMunicipal, n.Prestador.InscricaoMunicipal);
        EXPECT_EQ(lido.OptanteSimplesNacional, n.OptanteSimplesNacional);
        EXPECT_EQ(lido.RegimeEspecialTributacao, n.RegimeEspecialTributacao);
        EXPECT_EQ(lido.Servico.ExigibilidadeISS, n.Servico.ExigibilidadeISS);
        EXPECT_EQ(lido.Servico.ResponsavelRetencao, n.Servico.ResponsavelRetencao);
        EXPECT_EQ(lido.Servico.MunicipioIncidencia, n.Servico.MunicipioIncidencia);
        EXPECT_EQ(lido.Servico.NumeroProcesso, n.Servico.NumeroProcesso);
        EXPECT_EQ(lido.Servico.CodigoTributacaoMunicipio, n.Servico.CodigoTributacaoMunicipio);
        // Only version 1.00 returns the CNAE, and it does so in punctuated form, so it is compared
        // with a literal and not with the plain digits put into the model.
        EXPECT_EQ(lido.Servico.CodigoCnae, v1 ? QStringLiteral("62.0.1-5.01") : QString());
        EXPECT_EQ(lido.Servico.ItemListaServico, QStringLiteral("1.07"));
        // These two fields are compared for version 1.00 alone; the version 2 round trip makes no
        // promise about them.
        if (v1) {
            EXPECT_EQ(lido.NfseSubstituida, n.NfseSubstituida);
            EXPECT_EQ(lido.OutrasInformacoes, n.OutrasInformacoes);
        }
        const TValores &v = lido.Servico.Valores;
        const TValores &o = n.Servico.Valores;
        EXPECT_EQ(v.ValorServicos, o.ValorServicos);
        EXPECT_EQ(v.DescontoIncondicionado, o.DescontoIncondicionado);
        EXPECT_EQ(v.ValorIr, o.ValorIr);
        EXPECT_EQ(v.OutrasRetencoes, o.OutrasRetencoes);
        EXPECT_EQ(v.BaseCalculo, o.BaseCalculo);
        EXPECT_DOUBLE_EQ(v.Aliquota, o.Aliquota);
        EXPECT_EQ(v.ValorIss, o.ValorIss);
        // Compared with the model's ISS, not with its ValorIssRetido, because the reader derives
        // the withheld amount from the ISS and the flag.
        EXPECT_EQ(v.ValorIssRetido, o.ValorIss);
        EXPECT_EQ(v.ValorLiquidoNfse, o.ValorLiquidoNfse);
        const TDadosTomador &t = lido.Tomador;
        EXPECT_EQ(t.RazaoSocial, n.Tomador.RazaoSocial);
        EXPECT_EQ(t.IdentificacaoTomador.CpfCnpj, QStringLiteral("12345678901"));
        EXPECT_EQ(t.IdentificacaoTomador.InscricaoMunicipal, QStringLiteral("998877"));
        EXPECT_EQ(t.IdentificacaoTomador.InscricaoEstadual, QStringLiteral("7654321"));
        EXPECT_EQ(t.Endereco.TipoLogradouro, n.Tomador.Endereco.TipoLogradouro);
        EXPECT_EQ(t.Endereco.Endereco, n.Tomador.Endereco.Endereco);
        EXPECT_EQ(t.Endereco.Numero, n.Tomador.Endereco.Numero);
        EXPECT_EQ(t.Endereco.Complemento, n.Tomador.Endereco.Complemento);
        EXPECT_EQ(t.Endereco.Bairro, n.Tomador.Endereco.Bairro);
        EXPECT_EQ(t.Endereco.CodigoMunicipio, n.Tomador.Endereco.CodigoMunicipio);
        EXPECT_EQ(t.Endereco.UF, n.Tomador.Endereco.UF);
        EXPECT_EQ(t.Endereco.CEP, QStringLiteral("01001000"));
        EXPECT_EQ(t.Contato.Telefone, n.Tomador.Contato.Telefone);
        EXPECT_EQ(t.Contato.Email, n.Tomador.Contato.Email);
        ASSERT_EQ(lido.Servico.ItemServico.Count(), 1);
        const auto *b = lido.Servico.ItemServico.Items(0);
        EXPECT_EQ(b->Discriminacao, item->Discriminacao);
        // The item went out as 1.07 and returns padded as 01.07, while the note-level code above
        // keeps the form 1.07.
        EXPECT_EQ(b->CodLCServ, QStringLiteral("01.07"));
        EXPECT_EQ(b->Quantidade, item->Quantidade);
        // The unit price written, 50, is looked for in the item's ValorServicos after reading, so
        // the two fields are deliberately crossed here.
        EXPECT_EQ(b->ValorServicos, item->ValorUnitario);
        EXPECT_EQ(b->DescontoIncondicionado, item->DescontoIncondicionado);
    }
}
