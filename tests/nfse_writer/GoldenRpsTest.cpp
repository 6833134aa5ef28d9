// The RPS of every provider of both national layouts, written from one full note and compared byte for
// byte with the file kept in golden/ (QUELVAR_ATUALIZAR_GOLDEN rewrites them; review the difference); the
// other layout families from a note of their own fields.

#include "tests/nfse_writer/EscritaTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Every optional group filled, so each provider's departures show.
void notaCompleta(TNFSe &n)
{
    // This runs first, so the values assigned below are the ones that stand if both touch a field.
    TresItens(n);
    n.NumeroLote = QStringLiteral("7");
    n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
    n.Servico.Valores.ValorPis = Currency::fromInt(1);
    // The amounts 1, 2 and 12 differ from one another, so two of these fields swapped in a writer
    // would show in the files.
    n.Servico.Valores.DescontoIncondicionado = Currency::fromInt(2);
    n.Servico.Valores.ValorTotalTributos = Currency::fromInt(12);
    // The code keeps its punctuation on the note; whatever a provider's writer makes of it is what
    // its file records.
    n.Servico.CodigoCnae = QStringLiteral("6201-5/01");
    n.Servico.MunicipioIncidencia = 3550308;
    n.Servico.CodigoPais = 1058;
    n.Tomador.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("998877");
    n.Tomador.Contato.Telefone = QStringLiteral("(11) 5555-1234");
    n.IntermediarioServico.CpfCnpj = QStringLiteral("98.765.432/0001-98");
    // The ampersand has to be escaped in XML, so the files also hold the escaping of text.
    n.IntermediarioServico.RazaoSocial = QStringLiteral("Agente & Cia");
    n.IntermediarioServico.CodigoMunicipio = QStringLiteral("3304557");
    n.ConstrucaoCivil.CodigoObra = QStringLiteral("OB-1");
    n.ConstrucaoCivil.Art = QStringLiteral("ART-2");
    n.RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retEstimativa;
    n.OptanteSimplesNacional = TnfseSimNao::snSim;
    n.OutrasInformacoes = QStringLiteral("Contrato 12");
    n.PrestadorServico.RazaoSocial = QStringLiteral("Prestadora");
    n.PrestadorServico.Endereco.UF = QStringLiteral("SP");
    n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("3550308");
}


// The note for the families outside the two national layouts. Beyond the fields it shares with
// notaCompleta it carries a signature, an operation and a taxation, a foreign document for the
// taker and one deduction.
void notaCompletaOutros(TNFSe &n)
{
    TresItens(n);
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    // Copied from the date the note already has, so a later change to DataEmissao would not reach
    // it.
    n.DataEmissaoRps = n.DataEmissao;
    n.Assinatura = QStringLiteral("QUJDRA==");
    n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
    n.Servico.Valores.ValorIssRetido = Currency::fromInt(5);
    n.Servico.Valores.ValorPis = Currency::fromInt(1);
    n.Servico.Valores.AliquotaPis = Currency::fromDouble(0.65);
    n.Servico.CodigoCnae = QStringLiteral("620150100");
    n.Servico.Operacao = TOperacao::toSemDeducao;
    n.Servico.Tributacao = TTributacao::ttTributavel;
    n.Servico.MunicipioIncidencia = 3550308;
    n.Prestador.RazaoSocial = QStringLiteral("Prestadora Cadastro");
    n.PrestadorServico.RazaoSocial = QStringLiteral("Prestadora");
    n.PrestadorServico.Contato.Telefone = QStringLiteral("(11) 3222-1234");
    n.Tomador.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("998877");
    n.Tomador.IdentificacaoTomador.DocTomadorEstrangeiro = QStringLiteral("X-9");
    n.Tomador.Endereco.Complemento = QStringLiteral("Sala 2");
    n.Tomador.Contato.Telefone = QStringLiteral("(11) 95555-1234");
    n.IntermediarioServico.CpfCnpj = QStringLiteral("98.765.432/0001-98");
    n.OutrasInformacoes = QStringLiteral("Contrato 12 & aditivo");
    // New() gives back a pointer to the new entry, which is then filled in place. The deduction
    // takes 10 out of a referenced total of 40, two values that cannot be mistaken for each other
    // in a file.
    auto *d = n.Servico.Deducao().New();
    d->DeducaoPor = TnfseDeducaoPor::dpValor;
    d->TipoDeducao = TnfseTipoDeducao::tdSubEmpreitada;
    d->CpfCnpjReferencia = QStringLiteral("11.222.333/0001-81");
    d->NumeroNFReferencia = QStringLiteral("321");
    d->ValorTotalReferencia = Currency::fromInt(40);
    d->ValorDeduzir = Currency::fromInt(10);
}

// The two lists decide what is compared: a provider whose layout stands in neither of them, such
// as loIPM or loGoverna, has no file checked by these tests.
const QList<TLayOutXML> kNacionais = {TLayOutXML::loABRASFv1, TLayOutXML::loABRASFv2};
const QList<TLayOutXML> kOutros = {TLayOutXML::loISSDSF, TLayOutXML::loSiat, TLayOutXML::loSP, TLayOutXML::loInfisc,
                                   TLayOutXML::loAgili, TLayOutXML::loLencois, TLayOutXML::loEGoverneISS,
                                   TLayOutXML::loWebFisco, TLayOutXML::loSigIss, TLayOutXML::loAssessorPublico,
                                   TLayOutXML::loGiap, TLayOutXML::loCONAM, TLayOutXML::loEquiplano,
                                   TLayOutXML::loSMARAPD};

// Each provider of the layouts, its RPS against its file; the number of providers compared.
int conferir(const QList<TLayOutXML> &layouts, const AjusteModelo &nota, const Configuracao &cfg)
{
    // QUELVAR_SOURCE_DIR has to be a string literal set by the build, since the compiler joins it
    // to the rest of the path.
    const QDir pasta(QStringLiteral(QUELVAR_SOURCE_DIR "/tests/nfse_writer/golden"));
    // The presence of the variable is what counts: set to 0 or to nothing, it still rewrites the
    // files.
    const bool atualizar = qEnvironmentVariableIsSet("QUELVAR_ATUALIZAR_GOLDEN");
    int conferidos = 0;
    // The loop starts at 1 and so leaves out the enumerator with value 0. The cast relies on the
    // providers being numbered without gaps up to kQuantidadeProvedores - 1.
    for (int i = 1; i < kQuantidadeProvedores; ++i) {
        const auto provedor = static_cast<P>(i);
        const TLayOutXML layout = NfseProvedorParaLayOutXML(provedor);
        if (!layouts.contains(layout))
            continue;
        const QString nome = NfseProvedorParaTexto(provedor);
        // Names the provider in a failure message; the trace ends with this turn of the loop.
        SCOPED_TRACE(nome.toStdString());
        const RpsEscrito r = EscreverRps(layout, provedor, nota, cfg);
        // The file is found by the provider's text, so changing that text means renaming the file
        // too.
        QFile f(pasta.filePath(nome + QStringLiteral(".xml")));
        // Counted before the file is opened and in both modes, so the totals expected by the tests
        // hold while rewriting and do not drop when a file cannot be opened.
        ++conferidos;
        if (atualizar) {
            // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot
            // be used in a function that returns int.
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            // The closing line feed is added here and again in the comparison below; both have to
            // change together.
            f.write(r.xml.toUtf8() + '\n');
            continue;
        }
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        // The file is read without the Text flag, so its line ends are compared as they are and a
        // CRLF copy would fail.
        EXPECT_EQ(r.xml.toUtf8() + '\n', f.readAll());
    }
    return conferidos;
}

} // namespace

TEST(NFSeWGolden, EveryNationalLayoutProviderMatchesItsFile)
{
    Configuracao cfg;
    cfg.url = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
    // The sum is 98 files. A provider added to either layout, or moved out of them, changes it and
    // needs its file as well.
    EXPECT_EQ(conferir(kNacionais, notaCompleta, cfg), 34 + 64);
}

// Families without a stored schema are held by these files alone.
TEST(NFSeWGolden, EveryOtherLayoutProviderMatchesItsFile)
{
    // These run with default settings. Fourteen layouts give 18 files, since some layouts serve
    // more than one provider.
    EXPECT_EQ(conferir(kOutros, notaCompletaOutros, {}), 18);
}
