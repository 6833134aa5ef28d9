#include "nfe/component/ConfiguracoesNFe.h"

#include "dfe/component/TFxDFe.h"
#include "dfe/util/FxErros.h"
#include "platform/core/ArquivoIni.h"
#include "platform/crypto/SecretCipher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DonoNFCe : public TFxDFe {
public:
    QString GetNomeModeloDFe() override { return QStringLiteral("NFCe"); }
};

}  // namespace

TEST(ConfiguracoesNFe, PadroesESetters)
{
    TConfiguracoesNFe c;
    TGeralConfNFe &g = *c.Geral();
    EXPECT_EQ(c.SessaoIni(), QStringLiteral("NFe"));
    EXPECT_EQ(c.WebServices()->ResourceName, QStringLiteral("FxNFeServicos"));
    EXPECT_EQ(g.ModeloDF(), TpcnModeloDF::moNFe);
    EXPECT_EQ(g.ModeloDFCodigo(), 55);
    EXPECT_EQ(g.VersaoDF, TpcnVersaoDF::ve400);
    EXPECT_EQ(g.VersaoQRCode, TpcnVersaoQrCode::veqr200);
    EXPECT_TRUE(g.CamposFatObrigatorios);
    EXPECT_FALSE(g.AtualizarXMLCancelado);
    EXPECT_EQ(g.CSC(), QString());
    EXPECT_FALSE(c.Arquivos()->SalvarEvento);
    g.SetModeloDF(TpcnModeloDF::moNFCe);
    EXPECT_EQ(g.ModeloDFCodigo(), 65);
    const std::pair<QString, QString> ids[] = {{QStringLiteral("1"), QStringLiteral("000001")},
                                               {QStringLiteral("abc"), QStringLiteral("000000")},
                                               {QStringLiteral("1234567"), QStringLiteral("123456")}};
    for (const auto &[entrada, esperado] : ids) {
        g.SetIdCSC(entrada);
        EXPECT_EQ(g.IdCSC(), esperado);
    }
    g.SetCSC(QStringLiteral("  ABC123  "));
    EXPECT_EQ(g.CSC(), QStringLiteral("ABC123"));
    EXPECT_EQ(g.ParametrosRegras().ConstanteCSCSubstituto, QStringLiteral("QV"));
}

TEST(ConfiguracoesNFe, IniComCSCCifrado)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("nfe.ini"));
    const QByteArray chave = quelvar::crypto::SecretCipher::generateKey();
    {
        TConfiguracoesNFe c;
        c.SetChaveCryptINI(chave);
        c.Geral()->SetModeloDF(TpcnModeloDF::moNFCe);
        c.Geral()->SetIdCSC(QStringLiteral("2"));
        c.Geral()->SetCSC(QStringLiteral("SEGREDO0123456789"));
        c.Geral()->ConstanteCSCSubstituto = QStringLiteral("ZZ");
        c.Geral()->ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
        c.Arquivos()->PathNFe = QStringLiteral("/dados/nfe");
        c.Arquivos()->SalvarEvento = true;
        ArquivoIni ini(arquivo, ArquivoIni::Acesso::SomenteDono);
        c.Geral()->GravarIni(ini);
        c.Arquivos()->GravarIni(ini);
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("SEGREDO0123456789"));

    TConfiguracoesNFe lida;
    lida.SetChaveCryptINI(chave);
    const ArquivoIni ini(arquivo);
    lida.Geral()->LerIni(ini);
    lida.Arquivos()->LerIni(ini);
    EXPECT_EQ(lida.Geral()->CSC(), QStringLiteral("SEGREDO0123456789"));
    EXPECT_EQ(lida.Geral()->IdCSC(), QStringLiteral("000002"));
    EXPECT_EQ(lida.Geral()->ModeloDFCodigo(), 65);
    EXPECT_EQ(lida.Geral()->ConstanteCSCSubstituto, QStringLiteral("ZZ"));
    EXPECT_EQ(lida.Geral()->ForcarGerarTagRejeicao938, TForcarGeracaoTag::fgtSempre);
    EXPECT_EQ(lida.Arquivos()->PathNFe, QStringLiteral("/dados/nfe"));
    EXPECT_TRUE(lida.Arquivos()->SalvarEvento);

    TConfiguracoesNFe outraChave;
    outraChave.SetChaveCryptINI(quelvar::crypto::SecretCipher::generateKey());
    EXPECT_THROW(outraChave.Geral()->LerIni(ini), EFxDFeException);
}

TEST(ConfiguracoesNFe, CSCAntigoEmClaroESemChave)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("antigo.ini"));
    {
        ArquivoIni ini(arquivo);
        ini.gravarTexto(QStringLiteral("NFe"), QStringLiteral("CSC"), QStringLiteral("CSCANTIGO"));
    }
    TConfiguracoesNFe c;
    c.Geral()->LerIni(ArquivoIni(arquivo));
    EXPECT_EQ(c.Geral()->CSC(), QStringLiteral("CSCANTIGO"));
    EXPECT_EQ(c.Geral()->ConstanteCSCSubstituto, QStringLiteral("QV"));

    ArquivoIni ini(arquivo);
    EXPECT_THROW(c.Geral()->GravarIni(ini), EFxDFeException);  // would lose or expose the CSC
}

TEST(ConfiguracoesNFe, PastasDeNotasEEventos)
{
    QTemporaryDir dir;
    DonoNFCe dono;
    TConfiguracoesNFe c(&dono);
    TArquivosConfNFe &a = *c.Arquivos();
    a.PathNFe = dir.path();
    a.PathEvento = dir.path();
    a.AdicionarLiteral = true;
    EXPECT_EQ(a.GetPathNFe(QDateTime(), QString(), QString(), 65), QDir(dir.path()).filePath(QStringLiteral("NFCe")));
    EXPECT_EQ(a.GetPathNFe(QDateTime(), QString(), QString(), 59), dir.path());
    EXPECT_EQ(a.GetPathEvento(TpcnTpEvento::teCCe), QDir(dir.path()).filePath(QStringLiteral("Evento/CCe")));

    TConfiguracoesNFe m(&dono);
    m.Arquivos()->PathNFe = dir.path();
    m.Arquivos()->SepararPorModelo = true;
    m.Arquivos()->SepararPorCNPJ = true;
    EXPECT_EQ(m.Arquivos()->GetPathNFe(QDateTime(), QStringLiteral("../11.222.333/0001-81"), QString(), 0),
              QDir(dir.path()).filePath(QStringLiteral("11222333000181/NFCe")));
}
