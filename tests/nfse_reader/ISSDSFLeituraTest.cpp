// Reading the ISSDSF family and Siat: DSF note lists and consultation answers, the derived service
// fields, SIAFI codes, and RPS written by the layout read back.

#include "tests/nfse_reader/LeitoresTeste.h"
#include "tests/nfse_writer/ModeloExemplo.h"

#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

// Reads a stored list answer and checks copied fields, SIAFI cities turned into municipality
// codes, and amounts derived from the items. The same text is then read as Siat to show where the
// two providers part.
TEST(NFSeRISSDSF, NoteListOfTheDsfAnswer)
{
    TNFSe n;
    ASSERT_TRUE(LerTexto(n, Resposta("DSF_Notas.xml"), P::proIssDSF));
    EXPECT_EQ(n.Numero, QStringLiteral("4521"));
    EXPECT_EQ(n.NumeroLote, QStringLiteral("88"));
    EXPECT_EQ(n.CodigoVerificacao, QStringLiteral("AB12CD34"));
    // The note's date and the RPS date are a day apart in this text, so a reader that mixed them
    // up would fail one of the two checks.
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 5), QTime(9, 15)));
    EXPECT_EQ(n.DataEmissaoRps, QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
    EXPECT_EQ(n.Competencia, QStringLiteral("202603"));
    EXPECT_EQ(n.IdentificacaoRps.Numero, QStringLiteral("15"));
    // The identifier follows the RPS number 15, not the note number 4521.
    EXPECT_EQ(n.InfID.ID, QStringLiteral("15"));
    // The text holds the SIAFI code 6291 for the taker's city; the reader turns it into 3509502.
    EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, QStringLiteral("3509502"));
    EXPECT_EQ(n.Tomador.Endereco.xMunicipio, QStringLiteral("Campinas/SP"));
    // The state is also given apart from the name, which carries it as a suffix.
    EXPECT_EQ(n.Tomador.Endereco.UF, QStringLiteral("SP"));
    EXPECT_EQ(n.Tomador.Endereco.Complemento, QStringLiteral("Sala 2"));
    EXPECT_EQ(n.Tomador.Contato.Telefone, QStringLiteral("19955551234"));
    EXPECT_EQ(n.PrestadorServico.Contato.Telefone, QStringLiteral("1932221234"));
    EXPECT_EQ(n.Servico.CodigoMunicipio, QStringLiteral("3509502"));
    EXPECT_EQ(n.Servico.CodigoTributacaoMunicipio, QStringLiteral("620150100"));
    EXPECT_EQ(n.Servico.Discriminacao, QStringLiteral("Desenvolvimento de sistemas"));
    EXPECT_EQ(n.TipoRecolhimento, QStringLiteral("R"));
    EXPECT_EQ(n.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stRetencao);
    // Here the model has no municipality for the provider when the read starts, so it does not
    // match the service's 3509502 and the result is no2. DerivedServiceFieldsOfAnRps reads this
    // same text with a matching code and gets no1.
    EXPECT_EQ(n.NaturezaOperacao, TnfseNaturezaOperacao::no2);
    EXPECT_EQ(n.IntermediarioServico.CpfCnpj, QStringLiteral("98765432000198"));
    // Order matters in both lists, as the checks below go by position. The count is asserted first
    // because Items() is then dereferenced.
    ASSERT_EQ(n.Servico.Deducao().Count(), 2);
    EXPECT_EQ(n.Servico.Deducao().Items(0)->TipoDeducao, TnfseTipoDeducao::tdSubEmpreitada);
    EXPECT_EQ(n.Servico.Deducao().Items(0)->ValorDeduzir, Currency::fromInt(10));
    EXPECT_EQ(n.Servico.Deducao().Items(1)->DeducaoPor, TnfseDeducaoPor::dpPercentual);
    EXPECT_EQ(n.Servico.Deducao().Items(1)->TipoDeducao, TnfseTipoDeducao::tdValor);
    ASSERT_EQ(n.Servico.ItemServico.Count(), 2);
    EXPECT_EQ(n.Servico.ItemServico.Items(1)->Tributavel, TnfseSimNao::snNao);
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(v.ValorServicos, Currency::fromInt(300));
    EXPECT_EQ(v.ValorIss, Currency::fromInt(15));
    // The retained amount equals the whole ISS, in step with the stRetencao checked above.
    EXPECT_EQ(v.ValorIssRetido, Currency::fromInt(15));
    // Written out by its terms: 300 of services, less 1 of other withholding, less the 15 of
    // retained ISS, gives 284. The base then repeats the net value.
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromInt(300 - 1 - 15));
    EXPECT_EQ(v.BaseCalculo, v.ValorLiquidoNfse);

    // Siat leaves the ISS as read.
    TNFSe siat;
    ASSERT_TRUE(LerTexto(siat, Resposta("DSF_Notas.xml"), P::proSiat));
    EXPECT_TRUE(siat.Servico.Valores.ValorIss.isZero());
    EXPECT_TRUE(siat.Servico.Valores.ValorIssRetido.isZero());
    // The text is the same, so the 15 between this 299 and the 284 above comes from the provider
    // alone: with no ISS worked out, only the 1 is taken off.
    EXPECT_EQ(siat.Servico.Valores.ValorLiquidoNfse, Currency::fromInt(299));
}

// Covers the consultation's answer, repeated reads into one model, and a text that holds no note.
TEST(NFSeRISSDSF, ConsultationAnswerAndSecondRead)
{
    TNFSe n;
    ASSERT_TRUE(LerTexto(n, Resposta("DSF_ConsultaNFSe.xml"), P::proIssDSF));
    EXPECT_EQ(n.Numero, QStringLiteral("4522"));
    EXPECT_EQ(n.CodigoVerificacao, QStringLiteral("EF56GH78"));
    // This answer leaves both dates equal, unlike the note list, where they differ.
    EXPECT_EQ(n.DataEmissao, n.DataEmissaoRps);
    EXPECT_EQ(n.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal);

    // A second read of one model carries the text's lists and sums, not twice them.
    TNFSe duas;
    // Both reads use the same model with nothing cleared in between, so the reader itself has to
    // empty the lists and sums.
    ASSERT_TRUE(LerTexto(duas, Resposta("DSF_Notas.xml"), P::proIssDSF));
    ASSERT_TRUE(LerTexto(duas, Resposta("DSF_Notas.xml"), P::proIssDSF));
    EXPECT_EQ(duas.Servico.ItemServico.Count(), 2);
    EXPECT_EQ(duas.Servico.Deducao().Count(), 2);
    EXPECT_EQ(duas.Servico.Valores.ValorServicos, Currency::fromInt(300));

    // Without its markers the text is not an error and reads nothing.
    TNFSe vazia;
    // As with IPM, True does not mean that something was read; the empty number is what shows it.
    EXPECT_TRUE(LerTexto(vazia, QStringLiteral("<NFe><Outro>1</Outro></NFe>"), P::proIssDSF));
    EXPECT_TRUE(vazia.Numero.isEmpty());
}

// Checks how the operation and taxation letters together set the nature of the operation, the
// Simples option, the special regime and the materials deduction.
TEST(NFSeRISSDSF, DerivedServiceFieldsOfAnRps)
{
    // One row per pair of letters, with the results expected. Where the nature is no51, the pair
    // decides nothing and the preset value stays: B with N is such a pair, while A with N gives
    // no7. H and M leave the nature alone too, setting the Simples option and the regime instead.
    // The row "a", "g" shows that lower case is accepted.
    const struct {
        const char *op, *trib;
        TnfseNaturezaOperacao natureza;
        TnfseSimNao simples;
        TnfseRegimeEspecialTributacao regime;
    } casos[] = {
        {"A", "K", TnfseNaturezaOperacao::no5, TnfseSimNao::snNao, TnfseRegimeEspecialTributacao::retNenhum},
        {"C", "K", TnfseNaturezaOperacao::no5, TnfseSimNao::snNao, TnfseRegimeEspecialTributacao::retNenhum},
        {"A", "N", TnfseNaturezaOperacao::no7, TnfseSimNao::snNao, TnfseRegimeEspecialTributacao::retNenhum},
        {"B", "N", TnfseNaturezaOperacao::no51, TnfseSimNao::snNao, TnfseRegimeEspecialTributacao::retNenhum},
        {"a", "g", TnfseNaturezaOperacao::no2, TnfseSimNao::snNao, TnfseRegimeEspecialTributacao::retNenhum},
        {"B", "T", TnfseNaturezaOperacao::no1, TnfseSimNao::snNao, TnfseRegimeEspecialTributacao::retNenhum},
        {"C", "C", TnfseNaturezaOperacao::no3, TnfseSimNao::snNao, TnfseRegimeEspecialTributacao::retNenhum},
        {"C", "F", TnfseNaturezaOperacao::no4, TnfseSimNao::snNao, TnfseRegimeEspecialTributacao::retNenhum},
        {"A", "H", TnfseNaturezaOperacao::no51, TnfseSimNao::snSim, TnfseRegimeEspecialTributacao::retNenhum},
        {"A", "M", TnfseNaturezaOperacao::no51, TnfseSimNao::snNao,
         TnfseRegimeEspecialTributacao::retMicroempresarioIndividual},
    };
    for (const auto &c : casos) {
        // The first operand has to be a std::string, as two character pointers cannot be added.
        // The trace then reads like "AK".
        SCOPED_TRACE(std::string(c.op) + c.trib);
        TNFSe n;
        // A fresh model per row, so that no row inherits the Simples option or regime of the one
        // before.
        n.NaturezaOperacao = TnfseNaturezaOperacao::no51;  // what "unchanged" keeps
        const QString rps = QStringLiteral("<RPS><SituacaoRPS>N</SituacaoRPS><CidadeTomador>6291</CidadeTomador>"
                                           "<MunicipioPrestacao>6291</MunicipioPrestacao><Operacao>%1</Operacao>"
                                           "<Tributacao>%2</Tributacao></RPS>")
                                .arg(QString::fromLatin1(c.op), QString::fromLatin1(c.trib));
        ASSERT_TRUE(LerTexto(n, rps, P::proIssDSF));
        EXPECT_EQ(n.NaturezaOperacao, c.natureza);
        EXPECT_EQ(n.OptanteSimplesNacional, c.simples);
        EXPECT_EQ(n.RegimeEspecialTributacao, c.regime);
        // This field depends on the operation alone: B gives snSim whatever the taxation letter,
        // and the other operations give snNao.
        EXPECT_EQ(n.DeducaoMateriais, QString::fromLatin1(c.op).toUpper() == QStringLiteral("B") ? TnfseSimNao::snSim
                                                                                                : TnfseSimNao::snNao);
    }
    // On an NFS-e, A or B compare the service's municipality with the provider's.
    TNFSe n;
    // Has to be set before the read, because the comparison is made while reading. It equals the
    // service's municipality, 3509502, hence no1.
    n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("3509502");
    ASSERT_TRUE(LerTexto(n, Resposta("DSF_Notas.xml"), P::proIssDSF));
    EXPECT_EQ(n.NaturezaOperacao, TnfseNaturezaOperacao::no1);
}

// Follows a taker's city code that is unknown, empty or not a number, and checks that the fields
// around it are still read.
TEST(NFSeRISSDSF, SiafiCodes)
{
    // Only the taker's city varies. The service's city stays at the known 6291, so its 3509502
    // shows that a bad code in one field leaves the other alone.
    const auto rps = [](const char *cidade) {
        return QStringLiteral("<RPS><CidadeTomador>%1</CidadeTomador><MunicipioPrestacao>6291</MunicipioPrestacao>"
                              "<NumeroRPS>15</NumeroRPS></RPS>")
            .arg(QString::fromLatin1(cidade));
    };
    TNFSe n;
    ASSERT_TRUE(LerTexto(n, rps("99999"), P::proIssDSF));
    // An unknown number gives "-1", which is distinct from the empty string left by an empty or
    // unreadable code.
    EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, QStringLiteral("-1"));
    EXPECT_EQ(n.Servico.CodigoMunicipio, QStringLiteral("3509502"));
    TNFSe vazio;
    // The return value is dropped here; the two checks below tell how far the read went.
    EXPECT_NO_THROW(LerTexto(vazio, rps(""), P::proIssDSF));
    EXPECT_TRUE(vazio.Tomador.Endereco.CodigoMunicipio.isEmpty());
    EXPECT_EQ(vazio.IdentificacaoRps.Numero, QStringLiteral("15"));
    // A code that is no number is that field's fault; the rest of the RPS is read.
    TNFSe ruim;
    // Comparing the whole list proves that there is exactly one error. Its text starts with the
    // tag and quotes the value as it was found, so a change in the wording breaks this check.
    EXPECT_EQ(ErrosDaLeitura(ruim, rps("abc"), P::proIssDSF),
              QStringList{QStringLiteral("<CidadeTomador>: Código SIAFI de município inválido: \"abc\"")});
    EXPECT_TRUE(ruim.Tomador.Endereco.CodigoMunicipio.isEmpty());
    EXPECT_EQ(ruim.Servico.CodigoMunicipio, QStringLiteral("3509502"));
    EXPECT_EQ(ruim.IdentificacaoRps.Numero, QStringLiteral("15"));

    // An unknown code in a note gives no name and no state.
    QString nota = Resposta("DSF_Notas.xml");
    // The replacement works on the exact text. If the stored answer were laid out differently
    // nothing would be replaced, the known city would be read, and the "-1" check below would
    // fail.
    nota.replace(QStringLiteral("<CidadeTomador>6291</CidadeTomador>"), QStringLiteral("<CidadeTomador>99999</CidadeTomador>"));
    TNFSe desconhecido;
    ASSERT_TRUE(LerTexto(desconhecido, nota, P::proIssDSF));
    EXPECT_EQ(desconhecido.Tomador.Endereco.CodigoMunicipio, QStringLiteral("-1"));
    EXPECT_TRUE(desconhecido.Tomador.Endereco.xMunicipio.isEmpty());
    EXPECT_TRUE(desconhecido.Tomador.Endereco.UF.isEmpty());
}

// Writes and reads back one RPS under three providers, with the fields that the sample model
// leaves to each test set here.
TEST(NFSeIdaEVoltaOutros, IssdsfAndSiatRpsReadBack)
{
    for (P provedor : {P::proIssDSF, P::proCTA, P::proSiat}) {
        // The trace names the provider, since the same checks run for the three of them.
        SCOPED_TRACE(NfseProvedorParaTexto(provedor).toStdString());
        TNFSe n;
        PreencherModelo(n);
        n.IdentificacaoRps.Numero = QStringLiteral("15");
        n.DataEmissaoRps = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30));
        n.Status = TnfseStatusRPS::srCancelado;
        n.MotivoCancelamento = QStringLiteral("Erro");
        n.SeriePrestacao = QStringLiteral("7");
        n.Servico.CodigoCnae = QStringLiteral("620150100");
        n.Servico.Operacao = TOperacao::toComDeducaoMateriais;
        n.Servico.Tributacao = TTributacao::ttTributavel;
        // Set to retention so that the flag has to survive the trip through the text.
        n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
        n.Servico.Valores.ValorPis = Currency::fromInt(2);
        n.Servico.Valores.AliquotaPis = Currency::fromDouble(0.65);
        n.Prestador.InscricaoMunicipal = QStringLiteral("123456");
        n.PrestadorServico.Contato.Telefone = QStringLiteral("1932221234");
        n.Tomador.Contato.Telefone = QStringLiteral("1955551234");
        n.Tomador.Endereco.TipoLogradouro = QStringLiteral("Rua");
        n.Tomador.Endereco.Complemento = QStringLiteral("Sala 2");
        n.OutrasInformacoes = QStringLiteral("Contrato 12");
        // The pointer stays in use for the comparisons at the end, so `n` must keep this item
        // until then. Its figures agree: 3 at 33,50 is 100,50.
        auto *item = n.Servico.ItemServico.New();
        item->Descricao = QStringLiteral("Analise");
        item->Quantidade = Currency::fromInt(3);
        item->ValorUnitario = Currency::fromDouble(33.5);
        item->ValorTotal = Currency::fromDouble(100.5);
        item->Tributavel = TnfseSimNao::snNao;
        const QString xml = EscreverTexto(n, provedor);

        // Reading into a new model makes sure that the values compared come from the text and not
        // from `n`.
        TNFSe lido;
        ASSERT_TRUE(LerTexto(lido, xml, provedor)) << xml.toStdString();
        EXPECT_EQ(lido.IdentificacaoRps.Numero, n.IdentificacaoRps.Numero);
        EXPECT_EQ(lido.IdentificacaoRps.Serie, n.IdentificacaoRps.Serie);
        EXPECT_EQ(lido.DataEmissaoRps, n.DataEmissaoRps);
        EXPECT_EQ(lido.Status, TnfseStatusRPS::srCancelado);
        EXPECT_EQ(lido.MotivoCancelamento, n.MotivoCancelamento);
        EXPECT_EQ(lido.SeriePrestacao, n.SeriePrestacao);
        EXPECT_EQ(lido.Prestador.InscricaoMunicipal, n.Prestador.InscricaoMunicipal);
        EXPECT_EQ(lido.PrestadorServico.Contato.Telefone, n.PrestadorServico.Contato.Telefone);
        EXPECT_EQ(lido.Tomador.RazaoSocial, n.Tomador.RazaoSocial);
        EXPECT_EQ(lido.Tomador.IdentificacaoTomador.CpfCnpj, QStringLiteral("12345678901"));
        // The reader converts SIAFI codes, so getting the model's own code back requires the
        // writer to have converted it the other way. An unknown city would come back as "-1".
        EXPECT_EQ(lido.Tomador.Endereco.CodigoMunicipio, n.Tomador.Endereco.CodigoMunicipio);
        EXPECT_EQ(lido.Tomador.Endereco.xMunicipio, QStringLiteral("Sao Paulo/SP"));
        EXPECT_EQ(lido.Tomador.Endereco.Complemento, n.Tomador.Endereco.Complemento);
        EXPECT_EQ(lido.Tomador.Endereco.CEP, QStringLiteral("01001000"));
        EXPECT_EQ(lido.Tomador.Contato.Telefone, n.Tomador.Contato.Telefone);
        EXPECT_EQ(lido.Tomador.Contato.Email, n.Tomador.Contato.Email);
        EXPECT_EQ(lido.Servico.CodigoCnae, n.Servico.CodigoCnae);
        EXPECT_EQ(lido.Servico.CodigoMunicipio, n.Servico.CodigoMunicipio);
        EXPECT_EQ(lido.Servico.Operacao, n.Servico.Operacao);
        EXPECT_EQ(lido.Servico.Tributacao, n.Servico.Tributacao);
        EXPECT_EQ(lido.Servico.Valores.Aliquota, n.Servico.Valores.Aliquota);
        EXPECT_EQ(lido.Servico.Valores.IssRetido, n.Servico.Valores.IssRetido);
        EXPECT_EQ(lido.Servico.Valores.ValorPis, n.Servico.Valores.ValorPis);
        EXPECT_EQ(lido.Servico.Valores.AliquotaPis, n.Servico.Valores.AliquotaPis);
        EXPECT_EQ(lido.OutrasInformacoes, n.OutrasInformacoes);
        ASSERT_EQ(lido.Servico.ItemServico.Count(), 1);
        EXPECT_EQ(lido.Servico.ItemServico.Items(0)->Descricao, item->Descricao);
        EXPECT_EQ(lido.Servico.ItemServico.Items(0)->Quantidade, item->Quantidade);
        EXPECT_EQ(lido.Servico.ItemServico.Items(0)->ValorUnitario, item->ValorUnitario);
        EXPECT_EQ(lido.Servico.ItemServico.Items(0)->Tributavel, TnfseSimNao::snNao);
        // The service value read is the sum of the items, here the single item's 100,50, so it is
        // compared with that item and not with the ValorServicos set in `n`.
        EXPECT_EQ(lido.Servico.Valores.ValorServicos, item->ValorTotal);
    }
}
