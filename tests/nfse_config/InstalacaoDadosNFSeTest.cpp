// scripts/install-nfse-data, the NFS-e step scripts/run and the municipality double's set-up share: the
// provider files with their schemas and the municipalities' addresses of the closed component's own path;
// a folder's own address file is kept.

#include "nfse/config/TConfiguracoesNFSe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using namespace quelvar::nfse;

bool instalar(const QString &pasta)
{
    QProcess passo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUELVAR_SHARED_DIR"), QStringLiteral(QUELVAR_SHARED_DIR));
    passo.setProcessEnvironment(env);
    passo.start(QStringLiteral(QUELVAR_SOURCE_DIR "/scripts/install-nfse-data"), {pasta});
    return passo.waitForFinished(120000) && passo.exitStatus() == QProcess::NormalExit && passo.exitCode() == 0;
}

TEST(InstalacaoDadosNFSe, PastaNovaRecebeEnderecosProvedoresEEsquemas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(instalar(dir.path()));
    const QDir d(dir.path());
    QSettings enderecos(d.filePath(QStringLiteral("NFSeMunicipios.ini")), QSettings::IniFormat);
    EXPECT_EQ(enderecos.value(QStringLiteral("3518800/Homologacao")).toString(),
              "https://homologacao.ginfes.com.br/ServiceGinfesImpl");
    EXPECT_EQ(enderecos.value(QStringLiteral("3518800/Producao")).toString(), "https://producao.ginfes.com.br/ServiceGinfesImpl");
    EXPECT_EQ(enderecos.value(QStringLiteral("3304557/Producao")).toString(), "https://notacarioca.rio.gov.br/WSNacional/nfse.asmx");
    for (const char *f : {"FxDFe/Schemas/NFSe/ABRASF/1.00/nfse.xsd", "FxDFe/Schemas/NFSe/Ginfes/servico_enviar_lote_rps_envio_v03.xsd",
                          "FxDFe/Schemas/NFSe/Ginfes/tipos_v03.xsd", "FxDFe/Schemas/NFSe/Ginfes/cabecalho_v03.xsd"})
        EXPECT_TRUE(QFileInfo::exists(d.filePath(QString::fromLatin1(f)))) << f;
    // A GINFES municipality loads the installed provider file with its envelopes.
    TConfiguracoesNFSe conf;
    TGeralConfNFSe &g = *conf.Geral();
    g.PathIniCidades = d.filePath(QStringLiteral("FxDFe/Ini/NFSe/ArqINI"));
    g.PathIniProvedor = g.PathIniCidades;
    g.SetCodigoMunicipio(3518800);
    EXPECT_EQ(g.Provedor(), TnfseProvedor::proGINFES);
    EXPECT_FALSE(g.ConfigEnvelope().Recepcionar.Envelope.isEmpty());
    // A municipality only the family's address list names (Lajeado, on Thema) is in the table too.
    g.SetCodigoMunicipio(4311403);
    EXPECT_EQ(g.Provedor(), TnfseProvedor::proThema);
    EXPECT_EQ(g.ConfigURL().HomRecepcaoLoteRPS,
              "https://nfsehml.lajeado.rs.gov.br/thema-nfse/services/NFSEremessa.NFSEremessaHttpSoap11Endpoint/");
    // Its consultations have an address of their own.
    EXPECT_EQ(g.ConfigURL().HomConsultaLoteRPS,
              "https://nfsehml.lajeado.rs.gov.br/thema-nfse/services/NFSEconsulta.NFSEconsultaHttpSoap11Endpoint/");
    g.SetCodigoMunicipio(2927408);  // Salvador: one service per operation
    EXPECT_EQ(g.ConfigURL().ProConsultaSitLoteRPS,
              "https://nfse.salvador.ba.gov.br/rps/CONSULTASITUACAOLOTERPS/ConsultaSituacaoLoteRPS.svc");
    // Sorocaba left ISS Digital for DSF's ABRASF 2.03 service.
    g.SetCodigoMunicipio(3552205);
    EXPECT_EQ(g.Provedor(), TnfseProvedor::proDSFv2);
    EXPECT_EQ(g.ConfigURL().ProRecepcaoLoteRPS, "https://notafiscal.sorocaba.sp.gov.br/notafiscal-abrasfv203-ws/NotaFiscalSoap");
    EXPECT_EQ(enderecos.value(QStringLiteral("4311403/Producao")).toString(),
              "https://nfse.lajeado.rs.gov.br/thema-nfse/services/NFSEremessa.NFSEremessaHttpSoap11Endpoint/");
}

TEST(InstalacaoDadosNFSe, EnderecosDaPastaFicamComoEstao)
{
    QTemporaryDir dir;
    const QString arquivo = QDir(dir.path()).filePath(QStringLiteral("NFSeMunicipios.ini"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[3518800]\nHomologacao=https://127.0.0.1:4443/prefeitura\n");
    }
    ASSERT_TRUE(instalar(dir.path()));
    QSettings enderecos(arquivo, QSettings::IniFormat);
    EXPECT_EQ(enderecos.value(QStringLiteral("3518800/Homologacao")).toString(), "https://127.0.0.1:4443/prefeitura");
    EXPECT_FALSE(enderecos.contains(QStringLiteral("3304557/Producao")));
}

} // namespace
