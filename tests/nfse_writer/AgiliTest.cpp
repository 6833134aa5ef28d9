// The Agili RPS in its two versions: code tables, CNAE and service-item formatting, the municipality
// table, the taker's forms, the version differences and the values.

#include "tests/nfse_writer/EscritaTeste.h"

#include "nfse/writer/NFSeW_Agili.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;
using V = TVersaoNFSe;
using ST = TnfseSituacaoTributaria;

namespace {

// Sets the shared model to the values the Agili tests expect in the XML. Several are deliberately
// untidy so that cleaning shows: number A-12 must be written as 12, and with series B it forms the
// identifier 12B. A change here moves the expected text of nearly every test below.
void notaAgili(TNFSe &n)
{
    n.IdentificacaoRps.Numero = QStringLiteral("A-12");
    n.IdentificacaoRps.Serie = QStringLiteral("B");
    n.Prestador.ChaveAcesso = QStringLiteral("0123456789abcdef0123456789abcdef");
    // This municipality's row writes the activity as CodigoAtividadeEconomica and includes the
    // item's CNAE and ItemLei116 in both 1.00 and 2.00.
    n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("5108402");
    n.PrestadorServico.Endereco.UF = QStringLiteral("MT");
    // Written in three ways: 62.0.1-5.01 in 1.00, as given in the activity element of 2.00, and as
    // the digits 6201501 in the item's CodigoCnae of 2.00.
    n.Servico.CodigoCnae = QStringLiteral("6201-5/01");
    // With no municipal code, the activity element falls back to the CNAE, which most expectations
    // below rely on.
    n.Servico.CodigoTributacaoMunicipio.clear();
    n.OptanteSimplesNacional = TnfseSimNao::snNao;
    n.Servico.MunicipioIncidencia = 5108402;
    n.Tomador.Endereco.TipoLogradouro = QStringLiteral("Rua");
    n.Tomador.Endereco.CodigoPais = 1058;
    auto *i = n.Servico.ItemServico.New();
    i->CodLCServ = QStringLiteral("0107");
    // The semicolon marks a line break: it stays as it is by default and is replaced when the
    // configuration sets quebra.
    i->Discriminacao = QStringLiteral("Suporte;Mensal");
    i->Quantidade = Currency::fromInt(2);
    i->ValorUnitario = Currency::fromInt(50);
}

// Writes the model in one version. The version also picks the provider: 1.00 goes to proAgili,
// while 1.10 and 2.00 both go to proAgiliv2. The configuration is taken by value and its
// versaoNFSe is overwritten, so a version set by the caller has no effect.
RpsEscrito agili(V versao, const AjusteModelo &ajuste = {}, Configuracao cfg = {})
{
    cfg.versaoNFSe = versao;
    return EscreverRps(TLayOutXML::loAgili, versao == V::ve100 ? P::proAgili : P::proAgiliv2,
                       [&ajuste](TNFSe &n) {
                           // The common values go in first, so that a test's own adjustment can
                           // override them.
                           notaAgili(n);
                           // Tests without an adjustment pass an empty one, which must not be
                           // called.
                           if (ajuste)
                               ajuste(n);
                       },
                       cfg);
}

// Looks for an exact piece of XML. A long fragment therefore checks order and adjacency as well as
// values: an extra element in the middle makes it fail.
bool tem(const RpsEscrito &r, const char *trecho) { return r.xml.contains(QString::fromUtf8(trecho)); }

} // namespace

TEST(NFSeWAgili, CodeTables)
{
    using T = TnfseTipoRPS;
    // The 1.00 codes are negative and are kept apart from the shared ones: a plain RPS is -2 here,
    // while 2.00 writes it as 1.
    EXPECT_EQ(AgiliTipoRPSParaTexto(T::trRPS), QStringLiteral("-2"));
    EXPECT_EQ(AgiliTipoRPSParaTexto(T::trNFConjugada), QStringLiteral("-4"));
    EXPECT_EQ(AgiliTipoRPSParaTexto(T::trCupom), QStringLiteral("-5"));
    EXPECT_EQ(AgiliTipoRPSParaTexto(T::trNone), QString());
    EXPECT_EQ(AgiliSimNaoParaTexto(TnfseSimNao::snSim), QStringLiteral("1"));
    EXPECT_EQ(AgiliSimNaoParaTexto(TnfseSimNao::snNao), QStringLiteral("0"));
    using R = TnfseRegimeEspecialTributacao;
    // The codes -1 and -3 are absent: the municipal micro-company and the professional partnership
    // have no text in this table, nor do the last two regimes. An empty text makes the 1.00 writer
    // leave the element out.
    const std::pair<R, const char *> regimes[] = {{R::retNenhum, ""},
                                                  {R::retMicroempresaMunicipal, ""},
                                                  {R::retEstimativa, "-2"},
                                                  {R::retSociedadeProfissionais, ""},
                                                  {R::retCooperativa, "-4"},
                                                  {R::retMicroempresarioIndividual, "-5"},
                                                  {R::retMicroempresarioEmpresaPP, "-6"},
                                                  {R::retLucroReal, ""},
                                                  {R::retOutros, ""}};
    for (const auto &[valor, texto] : regimes)
        EXPECT_EQ(AgiliRegimeEspecialParaTexto(valor), QString::fromLatin1(texto)) << texto;
    using X = TnfseExigibilidadeISS;
    // All eight cases have a code, -1 to -8 in the order listed; 2.00 writes positive numbers
    // instead, 1 for the first.
    const std::pair<X, const char *> exigibilidades[] = {
        {X::exiExigivel, "-1"}, {X::exiNaoIncidencia, "-2"}, {X::exiIsencao, "-3"}, {X::exiExportacao, "-4"},
        {X::exiImunidade, "-5"}, {X::exiSuspensaDecisaoJudicial, "-6"}, {X::exiSuspensaProcessoAdministrativo, "-7"},
        {X::exiISSFixo, "-8"}};
    for (const auto &[valor, texto] : exigibilidades)
        EXPECT_EQ(AgiliExigibilidadeParaTexto(valor), QString::fromLatin1(texto));
    using RR = TnfseResponsavelRetencao;
    EXPECT_EQ(AgiliResponsavelRetencaoParaTexto(RR::ptTomador), QStringLiteral("-1"));
    // The intermediary has a code in this table, unlike in the shared one that 2.00 uses.
    EXPECT_EQ(AgiliResponsavelRetencaoParaTexto(RR::rtIntermediario), QStringLiteral("-2"));
    EXPECT_EQ(AgiliResponsavelRetencaoParaTexto(RR::rtPrestador), QStringLiteral("-3"));
}

TEST(NFSeWAgili, CnaeAndServiceItemFormatting)
{
    // Punctuation is dropped first, then only a code of exactly seven digits gets the mask:
    // 6201501 becomes 62.0.1-5.01. Six or nine digits come back unmasked, and text without digits
    // gives an empty string.
    const std::pair<const char *, const char *> cnaes[] = {
        {"6201501", "62.0.1-5.01"}, {"6201-5/01", "62.0.1-5.01"}, {"620150", "620150"}, {"620150100", "620150100"},
        {"", ""}, {"abc", ""}};
    for (const auto &[de, para] : cnaes)
        EXPECT_EQ(AgiliFormatarCnae(QString::fromLatin1(de)), QString::fromLatin1(para)) << de;
    // The results are those of taking the digits as one number and putting a point before the last
    // two: 0107 is 107 and gives 1.07, 701 gives 7.01. One or two digits stay whole, and an empty
    // text gives 0. The input's own points don't count, so 14.01.02 is read as 140102 and gives
    // 1401.02.
    const std::pair<const char *, const char *> itens[] = {{"1.07", "1.07"}, {"0107", "1.07"}, {"14", "14"},
                                                           {"1401", "14.01"}, {"701", "7.01"}, {"7", "7"},
                                                           {"", "0"}, {"14.01.02", "1401.02"}};
    for (const auto &[de, para] : itens)
        EXPECT_EQ(AgiliItemLei116(QString::fromLatin1(de)), QString::fromLatin1(para)) << de;
}

TEST(NFSeWAgili, MunicipalityTable)
{
    // One row per municipality with a rule of its own: the name of the activity element, then
    // whether the service item carries CodigoCnae in 1.00, ItemLei116 in 1.00, ItemLei116 in 2.00
    // and CodigoCnae in 2.00. The flags are independent: 1505031 has no ItemLei116 in 1.00 but has
    // it in 2.00, and 5105150 has none of the four.
    const struct {
        const char *codigo, *tag;
        bool cnaeItem1, item1, item2, cnae200;
    } casos[] = {{"1505031", "CodigoCnaeAtividadeEconomica", false, false, true, true},
                 {"5104526", "CodigoCnaeAtividadeEconomica", false, true, true, true},
                 {"5105150", "ItemLei116AtividadeEconomica", false, false, false, false},
                 {"5107305", "ItemLei116AtividadeEconomica", true, true, true, true},
                 {"5108402", "CodigoAtividadeEconomica", true, true, true, true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        const auto ajuste = [&c](TNFSe &n) { n.PrestadorServico.Endereco.CodigoMunicipio = QString::fromLatin1(c.codigo); };
        // A single arg call fills both places marked %1, the opening and the closing tag.
        const QString atividade = QStringLiteral("<%1>62.0.1-5.01</%1>").arg(QString::fromLatin1(c.tag));
        const RpsEscrito v1 = agili(V::ve100, ajuste);
        EXPECT_TRUE(v1.xml.contains(atividade)) << v1.xml.toStdString();
        // The flag is compared with the result of contains, so a false column proves that the
        // element is absent.
        EXPECT_EQ(v1.xml.contains(QStringLiteral("<CodigoCnae>62.0.1-5.01</CodigoCnae>")), c.cnaeItem1);
        EXPECT_EQ(v1.xml.contains(QStringLiteral("<ItemLei116>1.07</ItemLei116>")), c.item1);
        // Quantities have four decimals in 1.00 and two in 2.00.
        EXPECT_TRUE(tem(v1, "<Quantidade>2.0000</Quantidade>"));
        const RpsEscrito v2 = agili(V::ve200, ajuste);
        // In 2.00 the activity element keeps the CNAE's punctuation, while the item's CodigoCnae
        // two lines below has digits only.
        EXPECT_TRUE(v2.xml.contains(QStringLiteral("<%1>6201-5/01</%1>").arg(QString::fromLatin1(c.tag))));
        EXPECT_EQ(v2.xml.contains(QStringLiteral("<ItemLei116>1.07</ItemLei116>")), c.item2);
        EXPECT_EQ(v2.xml.contains(QStringLiteral("<CodigoCnae>6201501</CodigoCnae>")), c.cnae200);
        EXPECT_TRUE(tem(v2, "<Quantidade>2.00</Quantidade>"));
    }
    // A code that is not a number takes the row of every other municipality, with an alert.
    for (const char *ruim : {"", "MT-01"}) {
        SCOPED_TRACE(ruim);
        // Starts as true so that the check below proves RegraAgili really cleared it.
        bool valido = true;
        EXPECT_EQ(RegraAgili(QString::fromLatin1(ruim), &valido).codigo, 0);
        EXPECT_FALSE(valido);
        for (V versao : {V::ve100, V::ve200}) {
            const RpsEscrito r = agili(versao, [ruim](TNFSe &n) { n.PrestadorServico.Endereco.CodigoMunicipio = QString::fromLatin1(ruim); });
            // The alert makes the result false, yet the XML is still written to its closing tag
            // with the default activity element, as the checks below confirm.
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.alertas.join(QLatin1Char('\n')).contains(QStringLiteral("Código IBGE inválido")));
            EXPECT_TRUE(tem(r, "<CodigoAtividadeEconomica>"));
            EXPECT_TRUE(r.xml.endsWith(QStringLiteral("</Rps>")));
        }
    }
    // The activity code is the municipal code when there is one.
    EXPECT_TRUE(tem(agili(V::ve100, [](TNFSe &n) { n.Servico.CodigoTributacaoMunicipio = QStringLiteral("0107-A"); }),
                    "<CodigoAtividadeEconomica>0107-A</CodigoAtividadeEconomica>"));
    // Six digits can't take the mask, so the code goes out unchanged.
    EXPECT_TRUE(tem(agili(V::ve100, [](TNFSe &n) { n.Servico.CodigoCnae = QStringLiteral("620150"); }),
                    "<CodigoAtividadeEconomica>620150</CodigoAtividadeEconomica>"));
}

TEST(NFSeWAgili, VersionsDifferInOrderAndCodes)
{
    // In 1.00 the provider comes before the inner Rps and carries the digital key; in 2.00 the
    // inner Rps comes first.
    const RpsEscrito v1 = agili(V::ve100);
    EXPECT_TRUE(v1.ok) << v1.alertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(tem(v1, "<Rps xmlns=\"\"><InfDeclaracaoPrestacaoServico><IdentificacaoPrestador><ChaveDigital>"
                        "0123456789abcdef0123456789abcdef</ChaveDigital><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
                        "<InscricaoMunicipal>12345</InscricaoMunicipal></IdentificacaoPrestador><Rps Id=\"rps12B\">"
                        "<IdentificacaoRps><Numero>12</Numero><Serie>B</Serie><Tipo>-2</Tipo></IdentificacaoRps>"
                        "<DataEmissao>2026-03-04</DataEmissao></Rps><DadosTomador>"))
        << v1.xml.toStdString();
    // The responsible party is written in 1.00 even when nothing is withheld, as here, where
    // ISSQNRetido is 0.
    EXPECT_TRUE(tem(v1, "<OptanteSimplesNacional>0</OptanteSimplesNacional><OptanteMEISimei>0</OptanteMEISimei>"
                        "<ISSQNRetido>0</ISSQNRetido><ResponsavelISSQN><Codigo>-1</Codigo></ResponsavelISSQN>"))
        << v1.xml.toStdString();
    EXPECT_TRUE(tem(v1, "<ExigibilidadeISSQN><Codigo>-1</Codigo></ExigibilidadeISSQN><MunicipioIncidencia>"
                        "<CodigoMunicipioIBGE>5108402</CodigoMunicipioIBGE></MunicipioIncidencia>"));
    // 1.00 closes with its version number; 2.00 has no such element.
    EXPECT_TRUE(v1.xml.endsWith(QStringLiteral("</ListaServico><Versao>1.00</Versao></InfDeclaracaoPrestacaoServico></Rps>")));
    // Without a special regime, 1.00 leaves the element out, whereas 2.00 writes it as 0.
    EXPECT_FALSE(tem(v1, "RegimeEspecialTributacao"));

    const RpsEscrito v2 = agili(V::ve200);
    EXPECT_TRUE(tem(v2, "<InfDeclaracaoPrestacaoServico><Rps Id=\"rps12B\"><IdentificacaoRps><Numero>12</Numero>"
                        "<Serie>B</Serie><Tipo>1</Tipo></IdentificacaoRps><DataEmissao>2026-03-04</DataEmissao></Rps>"
                        "<IdentificacaoPrestador>"))
        << v2.xml.toStdString();
    EXPECT_TRUE(tem(v2, "<RegimeEspecialTributacao>0</RegimeEspecialTributacao><OptanteSimplesNacional>0"
                        "</OptanteSimplesNacional><IssRetido>0</IssRetido><CodigoAtividadeEconomica>"));
    // Values that 1.00 nests in a child element, such as Codigo or CodigoMunicipioIBGE, stand
    // directly in their element in 2.00.
    EXPECT_TRUE(tem(v2, "<ExigibilidadeIss>1</ExigibilidadeIss><MunicipioIncidencia>5108402</MunicipioIncidencia>"));
    // With nothing withheld, 2.00 names no responsible party.
    EXPECT_FALSE(tem(v2, "ResponsavelRetencao"));
    EXPECT_FALSE(tem(v2, "<Versao>"));
    EXPECT_FALSE(tem(v2, "<Observacao>"));
    EXPECT_TRUE(v2.xml.endsWith(QStringLiteral("</ListaServico></InfDeclaracaoPrestacaoServico></Rps>")));
}

TEST(NFSeWAgili, Ve110AndVe200DifferOnlyInCodigoCnae)
{
    // Not const, because the missing element is inserted into it below.
    QString v110 = agili(V::ve110).xml;
    const QString v200 = agili(V::ve200).xml;
    EXPECT_NE(v110, v200);
    const QString cnae = QStringLiteral("<CodigoCnae>6201501</CodigoCnae>");
    EXPECT_FALSE(v110.contains(cnae));
    const qsizetype onde = v200.indexOf(cnae);
    // indexOf gives -1 when nothing is found, and that must not be used as an insert position.
    ASSERT_GE(onde, 0);
    // Putting the one element into the 1.10 text at the place it has in 2.00 must make both texts
    // equal, which proves that nothing else differs, order included.
    EXPECT_EQ(v110.insert(onde, cnae), v200);
}

TEST(NFSeWAgili, TakerForms)
{
    // No identification, name, street, telephone or e-mail: the single empty element.
    const auto semTomador = [](TNFSe &n) {
        // Only these four are emptied. Number, district, municipality and postal code stay in the
        // model, so the test also shows that they alone don't bring the taker's data back.
        n.Tomador.IdentificacaoTomador.CpfCnpj.clear();
        n.Tomador.RazaoSocial.clear();
        n.Tomador.Endereco.Endereco.clear();
        n.Tomador.Contato.Email.clear();
    };
    for (V versao : {V::ve100, V::ve200}) {
        const RpsEscrito r = agili(versao, semTomador);
        EXPECT_TRUE(tem(r, "<Tomador/>"));
        EXPECT_FALSE(tem(r, "DadosTomador"));
    }
    const auto exterior = [](TNFSe &n) {
        // A taker abroad: LocalEndereco changes from 1 to 2, the street becomes the Descricao of
        // EnderecoExterior, and the identification and the postal code are left out, although the
        // model still has both.
        n.Tomador.Endereco.UF = QStringLiteral("EX");
        n.Tomador.Endereco.CodigoPais = 1600;
        n.Tomador.Endereco.xPais = QStringLiteral("China");
    };
    for (V versao : {V::ve100, V::ve200}) {
        const RpsEscrito r = agili(versao, exterior);
        EXPECT_FALSE(tem(r, "IdentificacaoTomador"));
        EXPECT_FALSE(tem(r, "<Cep>"));
        EXPECT_TRUE(tem(r, "<DadosTomador><RazaoSocial>Cliente Exemplo</RazaoSocial><LocalEndereco>2</LocalEndereco>"
                           "<EnderecoExterior><Descricao>Rua A</Descricao><Pais><CodigoPaisBacen>1600</CodigoPaisBacen>"
                           "<Descricao>China</Descricao></Pais></EnderecoExterior><Contato>"))
            << r.xml.toStdString();
    }
    // Without telephone and e-mail: no Contato and no state registration.
    const RpsEscrito semContato = agili(V::ve200, [](TNFSe &n) {
        n.Tomador.Contato.Email.clear();
        // Filled in on purpose: the registration must vanish because there is no contact, not
        // because it is empty.
        n.Tomador.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("7654321");
    });
    EXPECT_FALSE(tem(semContato, "<Contato>"));
    EXPECT_FALSE(tem(semContato, "InscricaoEstadual"));
    const RpsEscrito comContato = agili(V::ve200, [](TNFSe &n) {
        // The telephone is written as digits only, 6533221100; with a contact present, the state
        // registration follows it.
        n.Tomador.Contato.Telefone = QStringLiteral("(65) 3322-1100");
        n.Tomador.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("7654321");
    });
    EXPECT_TRUE(tem(comContato, "<Contato><Telefone>6533221100</Telefone><Email>cliente@example.com</Email></Contato>"
                                "<InscricaoEstadual>7654321</InscricaoEstadual></DadosTomador>"));
    // Domestic address of each version.
    EXPECT_TRUE(tem(agili(V::ve200), "<IdentificacaoTomador><CpfCnpj><Cpf>12345678901</Cpf></CpfCnpj></IdentificacaoTomador>"
                                     "<RazaoSocial>Cliente Exemplo</RazaoSocial><LocalEndereco>1</LocalEndereco><Endereco>"
                                     "<TipoLogradouro>Rua</TipoLogradouro><Logradouro>Rua A</Logradouro><Numero>10</Numero><Bairro>Centro</Bairro>"
                                     "<CodigoMunicipio>3550308</CodigoMunicipio><Uf>SP</Uf><CodigoPais>1058</CodigoPais>"
                                     "<Cep>01001000</Cep></Endereco>"));
    // 1.00 groups municipality and state under Municipio and the country under Pais, while 2.00
    // has them flat and in the same order.
    EXPECT_TRUE(tem(agili(V::ve100), "<Endereco><TipoLogradouro>Rua</TipoLogradouro><Logradouro>Rua A</Logradouro><Numero>10</Numero>"
                                     "<Bairro>Centro</Bairro><Municipio><CodigoMunicipioIBGE>3550308</CodigoMunicipioIBGE>"
                                     "<Uf>SP</Uf></Municipio><Pais><CodigoPaisBacen>1058</CodigoPaisBacen></Pais>"
                                     "<Cep>01001000</Cep></Endereco>"));
}

TEST(NFSeWAgili, CodedFieldsAndValues)
{
    using R = TnfseRegimeEspecialTributacao;
    // These two regimes have no text in the 1.00 table. The 2.00 writer uses another table, in
    // which the second one is 1.
    for (R regime : {R::retNenhum, R::retMicroempresaMunicipal}) {
        EXPECT_FALSE(tem(agili(V::ve100, [regime](TNFSe &n) { n.RegimeEspecialTributacao = regime; }), "RegimeEspecialTributacao"));
    }
    EXPECT_TRUE(tem(agili(V::ve200, [](TNFSe &n) { n.RegimeEspecialTributacao = R::retMicroempresaMunicipal; }),
                    "<RegimeEspecialTributacao>1</RegimeEspecialTributacao>"));
    EXPECT_TRUE(tem(agili(V::ve100, [](TNFSe &n) { n.RegimeEspecialTributacao = R::retCooperativa; }),
                    "<RegimeEspecialTributacao><Codigo>-4</Codigo></RegimeEspecialTributacao><OptanteSimplesNacional>"));
    // Only stRetencao counts as withheld; substitution is written as 0, just like the normal case.
    for (ST st : {ST::stNormal, ST::stSubstituicao}) {
        EXPECT_TRUE(tem(agili(V::ve200, [st](TNFSe &n) { n.Servico.Valores.IssRetido = st; }), "<IssRetido>0</IssRetido>"));
        EXPECT_TRUE(tem(agili(V::ve100, [st](TNFSe &n) { n.Servico.Valores.IssRetido = st; }), "<ISSQNRetido>0</ISSQNRetido>"));
    }
    // Shared by both versions: tax withheld by the intermediary, with a fixed ISS.
    const auto retido = [](TNFSe &n) {
        n.Servico.Valores.IssRetido = ST::stRetencao;
        n.Servico.ResponsavelRetencao = TnfseResponsavelRetencao::rtIntermediario;
        n.Servico.ExigibilidadeISS = TnfseExigibilidadeISS::exiISSFixo;
    };
    // The shared table has no text for the intermediary: the optional element is left out.
    EXPECT_TRUE(tem(agili(V::ve200, retido), "<IssRetido>1</IssRetido><CodigoAtividadeEconomica>"));
    EXPECT_TRUE(tem(agili(V::ve200,
                          [&retido](TNFSe &n) {
                              // Applies the shared changes first and then replaces the responsible
                              // party, for which the shared table does have a text, 2.
                              retido(n);
                              n.Servico.ResponsavelRetencao = TnfseResponsavelRetencao::rtPrestador;
                          }),
                    "<IssRetido>1</IssRetido><ResponsavelRetencao>2</ResponsavelRetencao>"));
    // 1.00 uses its own table, where the intermediary is -2, so the element is present here.
    EXPECT_TRUE(tem(agili(V::ve100, retido), "<ISSQNRetido>1</ISSQNRetido><ResponsavelISSQN><Codigo>-2</Codigo>"));
    EXPECT_TRUE(tem(agili(V::ve100, retido), "<ExigibilidadeISSQN><Codigo>-8</Codigo></ExigibilidadeISSQN>"));
    // Substitution writes IssRetido as 0 but still names the responsible party, unlike the normal
    // case.
    EXPECT_TRUE(tem(agili(V::ve200, [](TNFSe &n) { n.Servico.Valores.IssRetido = ST::stSubstituicao; }),
                    "<ResponsavelRetencao>1</ResponsavelRetencao>"));

    // OutrasInformacoes comes out as Observacao, after the values and before the item list. The
    // amounts agree with each other: a base of 100.00 at a rate of 5.00 per cent gives the tax of
    // 5.00.
    const RpsEscrito v1 = agili(V::ve100, [](TNFSe &n) { n.OutrasInformacoes = QStringLiteral("Contrato 12"); });
    EXPECT_TRUE(tem(v1, "<ValorServicos>100.00</ValorServicos><ValorDescontos>0.00</ValorDescontos><ValorPis>0.00</ValorPis>"
                        "<ValorCofins>0.00</ValorCofins><ValorInss>0.00</ValorInss><ValorIrrf>0.00</ValorIrrf><ValorCsll>0.00"
                        "</ValorCsll><ValorOutrasRetencoes>0.00</ValorOutrasRetencoes><ValorBaseCalculoISSQN>100.00"
                        "</ValorBaseCalculoISSQN><AliquotaISSQN>5.00</AliquotaISSQN><ValorISSQNCalculado>5.00"
                        "</ValorISSQNCalculado><ValorISSQNRecolher>5.00</ValorISSQNRecolher><ValorDeducaoConstCivil>0.00"
                        "</ValorDeducaoConstCivil><ValorLiquido>100.00</ValorLiquido><Observacao>Contrato 12</Observacao>"
                        "<ListaServico><DadosServico><Discriminacao>Suporte;Mensal</Discriminacao>"))
        << v1.xml.toStdString();
    // ValorISSQNRecolher needs both conditions: version 1.00 and a provider outside the Simples
    // Nacional.
    EXPECT_FALSE(tem(agili(V::ve100, [](TNFSe &n) { n.OptanteSimplesNacional = TnfseSimNao::snSim; }), "ValorISSQNRecolher"));
    EXPECT_FALSE(tem(agili(V::ve200), "ValorISSQNRecolher"));
    // In 2.00 a zero base, rate and tax are left out, while zero withholdings and deductions are
    // still written as 0.00. The fragment proves it by having the deduction directly after the
    // other withholdings.
    const RpsEscrito zeros = agili(V::ve200, [](TNFSe &n) {
        n.Servico.Valores.BaseCalculo = Currency();
        n.Servico.Valores.Aliquota = 0;
        n.Servico.Valores.ValorIss = Currency();
    });
    EXPECT_TRUE(tem(zeros, "<ValorOutrasRetencoes>0.00</ValorOutrasRetencoes><ValorDeducaoConstCivil>0.00"
                           "</ValorDeducaoConstCivil><ValorLiquido>100.00</ValorLiquido><ListaServico>"));
    // Items: the line break setting replaces ";"; an empty list gives an empty ListaServico.
    Configuracao quebra;
    quebra.quebra = QStringLiteral("|");
    // ValorServico is the unit price, 50.00, and is not multiplied by the quantity of 2.
    EXPECT_TRUE(tem(agili(V::ve200, {}, quebra), "<Discriminacao>Suporte|Mensal</Discriminacao><ItemLei116>1.07</ItemLei116>"
                                                 "<Quantidade>2.00</Quantidade><ValorServico>50.00</ValorServico>"
                                                 "<ValorDesconto>0.00</ValorDesconto></DadosServico>"));
    EXPECT_TRUE(tem(agili(V::ve200, [](TNFSe &n) { n.Servico.ItemServico.Delete(0); }), "<ListaServico></ListaServico>"));
    // Substituted note and building work, 1.00.
    const RpsEscrito sub = agili(V::ve100, [](TNFSe &n) {
        // Only the digits are written, so NF-77 becomes 77.
        n.NfseSubstituida = QStringLiteral("NF-77");
        n.ConstrucaoCivil.CodigoObra = QStringLiteral("OB1");
        n.ConstrucaoCivil.Art = QStringLiteral("ART9");
        n.IntermediarioServico.RazaoSocial = QStringLiteral("Agencia");
        // The punctuation goes, and the 14 digits left are written under Cnpj.
        n.IntermediarioServico.CpfCnpj = QStringLiteral("98.765.432/0001-98");
    });
    // In 1.00 the substituted note stands between the provider and the inner Rps; 2.00 leaves it
    // out even when it is set, as the last check shows.
    EXPECT_TRUE(tem(sub, "</IdentificacaoPrestador><NfseSubstituida>77</NfseSubstituida><Rps"));
    EXPECT_TRUE(tem(sub, "</DadosTomador><Intermediario><IdentificacaoIntermediario><CpfCnpj><Cnpj>98765432000198</Cnpj>"
                         "</CpfCnpj></IdentificacaoIntermediario><RazaoSocial>Agencia</RazaoSocial></Intermediario>"
                         "<ConstrucaoCivil><CodigoObra>OB1</CodigoObra><Art>ART9</Art></ConstrucaoCivil>"));
    EXPECT_FALSE(tem(agili(V::ve200, [](TNFSe &n) { n.NfseSubstituida = QStringLiteral("77"); }), "NfseSubstituida"));
}

TEST(NFSeWAgili, IdNamespaceAndPrefix)
{
    // The writer is driven directly here, because the test sets the prefix, the address and the
    // identifier itself and looks at the note and the writer afterwards.
    TNFSe n;
    PreencherModelo(n);
    notaAgili(n);
    // The writer works on this note through the pointer and fills InfID.ID in it, so n must
    // outlive w.
    TNFSeW w(&n);
    w.SetLayOutXML(TLayOutXML::loAgili);
    auto &c = w.NFSeWClass();
    c.Provedor = P::proAgiliv2;
    c.VersaoNFSe = V::ve200;
    c.Identificador = QStringLiteral("Id");
    c.URL = QStringLiteral("http://www.agili.com.br");
    c.ServicoEnviar = QStringLiteral("nfse_v2.xsd");
    c.Prefixo4 = QStringLiteral("nfse:");
    ASSERT_TRUE(w.GerarXml()) << c.Gerador.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    // The stored identifier has no rps in front; that is added only in the attribute, as rps12B.
    // The file name uses the number alone.
    EXPECT_EQ(n.InfID.ID, QStringLiteral("12B"));
    EXPECT_EQ(c.ObterNomeArquivo(), QStringLiteral("12.xml"));
    // The schema name gets a leading slash and is then joined to the URL to form the namespace, so
    // the URL is given without a final slash.
    EXPECT_EQ(c.DefTipos, QStringLiteral("/nfse_v2.xsd"));
    EXPECT_EQ(c.Atributo, QStringLiteral(" xmlns:nfse=\"http://www.agili.com.br/nfse_v2.xsd\""));
    const QString xml = c.Gerador.ArquivoFormatoXML;
    // Prefixo4 goes before every element name shown and also names the namespace declaration.
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<nfse:Rps xmlns:nfse=\"http://www.agili.com.br/nfse_v2.xsd\">"
                                              "<nfse:InfDeclaracaoPrestacaoServico><nfse:Rps Id=\"rps12B\">")))
        << xml.toStdString();
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</nfse:InfDeclaracaoPrestacaoServico></nfse:Rps>")));

    // Second run on the same writer. Without an identifier the inner Rps has no Id attribute, and
    // without a prefix the namespace becomes the default one. The text must begin anew, not follow
    // on from the first result.
    c.Identificador.clear();
    c.Prefixo4.clear();
    w.GerarXml();
    EXPECT_TRUE(c.Gerador.ArquivoFormatoXML.startsWith(
        QStringLiteral("<Rps xmlns=\"http://www.agili.com.br/nfse_v2.xsd\"><InfDeclaracaoPrestacaoServico><Rps>")));

    // The digital key is reported for masking.
    EXPECT_EQ(CredenciaisNoRps(P::proAgili, n), QStringList{n.Prestador.ChaveAcesso});
    EXPECT_EQ(CredenciaisNoRps(P::proAgiliv2, n), QStringList{n.Prestador.ChaveAcesso});
}
