// The RPS of every provider of both national layouts, written from one full note and compared byte for
// byte with the file kept in golden/ (QUELVAR_ATUALIZAR_GOLDEN rewrites them; review the difference).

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
    TresItens(n);
    n.NumeroLote = QStringLiteral("7");
    n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
    n.Servico.Valores.ValorPis = Currency::fromInt(1);
    n.Servico.Valores.DescontoIncondicionado = Currency::fromInt(2);
    n.Servico.Valores.ValorTotalTributos = Currency::fromInt(12);
    n.Servico.CodigoCnae = QStringLiteral("6201-5/01");
    n.Servico.MunicipioIncidencia = 3550308;
    n.Servico.CodigoPais = 1058;
    n.Tomador.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("998877");
    n.Tomador.Contato.Telefone = QStringLiteral("(11) 5555-1234");
    n.IntermediarioServico.CpfCnpj = QStringLiteral("98.765.432/0001-98");
    n.IntermediarioServico.RazaoSocial = QStringLiteral("Agente & Cia");
    n.ConstrucaoCivil.CodigoObra = QStringLiteral("OB-1");
    n.ConstrucaoCivil.Art = QStringLiteral("ART-2");
    n.RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retEstimativa;
    n.OptanteSimplesNacional = TnfseSimNao::snSim;
    n.OutrasInformacoes = QStringLiteral("Contrato 12");
    n.PrestadorServico.RazaoSocial = QStringLiteral("Prestadora");
    n.PrestadorServico.Endereco.UF = QStringLiteral("SP");
    n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("3550308");
}

} // namespace

TEST(NFSeWGolden, EveryNationalLayoutProviderMatchesItsFile)
{
    const QDir pasta(QStringLiteral(QUELVAR_SOURCE_DIR "/tests/nfse_writer/golden"));
    const bool atualizar = qEnvironmentVariableIsSet("QUELVAR_ATUALIZAR_GOLDEN");
    int conferidos = 0;
    for (int i = 1; i < kQuantidadeProvedores; ++i) {
        const auto provedor = static_cast<P>(i);
        const TLayOutXML layout = NfseProvedorParaLayOutXML(provedor);
        if (layout != TLayOutXML::loABRASFv1 && layout != TLayOutXML::loABRASFv2)
            continue;
        const QString nome = NfseProvedorParaTexto(provedor);
        SCOPED_TRACE(nome.toStdString());
        Configuracao cfg;
        cfg.url = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
        const RpsEscrito r = EscreverRps(layout, provedor, notaCompleta, cfg);
        QFile f(pasta.filePath(nome + QStringLiteral(".xml")));
        ++conferidos;
        if (atualizar) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(r.xml.toUtf8() + '\n');
            continue;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        EXPECT_EQ(r.xml.toUtf8() + '\n', f.readAll());
    }
    EXPECT_EQ(conferidos, 34 + 64);
}
