/*
 * Checks the NF-e settings through their defaults, their setters, a round trip through an ini file
 * and the folders computed from them. The general group keeps the model, the versions and the CSC,
 * which is written encrypted with a key set on the configuration beforehand. The files group turns
 * base folders and separation flags into paths. Some tests attach an owner component, because its
 * name decides the model folder when the model number does not. Each test uses its own temporary
 * folder, so no settings pass between them.
 */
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

// An owner that answers NFCe, so a folder named after the owner can be told from one named after
// model 55.
class DonoNFCe : public TFxDFe {
public:
    QString GetNomeModeloDFe() override { return QStringLiteral("NFCe"); }
};

}  // namespace

TEST(ConfiguracoesNFe, PadroesESetters)
{
    // Built without an owner, so what is read here comes from the configuration's own defaults.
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
    EXPECT_EQ(g.IdCSC(), QString());
    EXPECT_EQ(g.ForcarGerarTagRejeicao938, TForcarGeracaoTag::fgtNunca);
    const TArquivosConfNFe &a = *c.Arquivos();
    EXPECT_FALSE(a.SalvarEvento || a.EmissaoPathNFe || a.SalvarApenasNFeProcessadas || a.NormatizarMunicipios);
    EXPECT_TRUE(a.PathNFe.isEmpty() && a.PathInu.isEmpty() && a.PathEvento.isEmpty() && a.PathArquivoMunicipios.isEmpty());
    g.SetModeloDF(TpcnModeloDF::moNFCe);
    EXPECT_EQ(g.ModeloDFCodigo(), 65);
    // The identifier is kept as six digits. A short number is padded on the left, text that is not
    // a number becomes zeros, and a longer one keeps its first six digits: 1234567 gives 123456.
    const std::pair<QString, QString> ids[] = {{QStringLiteral("1"), QStringLiteral("000001")},
                                               {QStringLiteral("abc"), QStringLiteral("000000")},
                                               {QStringLiteral("1234567"), QStringLiteral("123456")}};
    for (const auto &[entrada, esperado] : ids) {
        g.SetIdCSC(entrada);
        EXPECT_EQ(g.IdCSC(), esperado);
    }
    g.SetCSC(QStringLiteral("  ABC123  "));
    EXPECT_EQ(g.CSC(), QStringLiteral("ABC123"));
    // The rule parameters carry the substitute constant too; with nothing configured it is the
    // default QV.
    EXPECT_EQ(g.ParametrosRegras().ConstanteCSCSubstituto, QStringLiteral("QV"));
}

TEST(ConfiguracoesNFe, IniComCSCCifrado)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("nfe.ini"));
    // The same key has to serve the writer and the reader; a different one is tried at the end of
    // the test.
    const QByteArray chave = quelvar::crypto::SecretCipher::generateKey();
    {
        // The inner scope ends both the configuration and the ini object before the file is read
        // back, so the later checks depend on the disk alone.
        TConfiguracoesNFe c;
        c.SetChaveCryptINI(chave);
        // These values differ from the defaults, so a setting that was not saved or not read back
        // would show up as its default. SalvarApenasNFeProcessadas is the one left at false, to
        // check that a false flag is written as well.
        c.Geral()->SetModeloDF(TpcnModeloDF::moNFCe);
        c.Geral()->SetIdCSC(QStringLiteral("2"));
        c.Geral()->SetCSC(QStringLiteral("SEGREDO0123456789"));
        c.Geral()->ConstanteCSCSubstituto = QStringLiteral("ZZ");
        c.Geral()->ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
        c.Geral()->VersaoDF = TpcnVersaoDF::ve310;
        c.Geral()->AtualizarXMLCancelado = true;
        c.Geral()->VersaoQRCode = TpcnVersaoQrCode::veqr100;
        c.Geral()->CamposFatObrigatorios = false;
        TArquivosConfNFe &a = *c.Arquivos();
        a.PathNFe = QStringLiteral("/dados/nfe");
        a.PathInu = QStringLiteral("/dados/inu");
        a.PathEvento = QStringLiteral("/dados/evento");
        a.PathArquivoMunicipios = QStringLiteral("/dados/municipios.json");
        a.SalvarEvento = a.EmissaoPathNFe = a.NormatizarMunicipios = true;
        ArquivoIni ini(arquivo, ArquivoIni::Acesso::SomenteDono);
        c.Geral()->GravarIni(ini);
        c.Arquivos()->GravarIni(ini);
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are searched, not the parsed value, to prove that the CSC does not stand in
    // the file as plain text.
    EXPECT_FALSE(f.readAll().contains("SEGREDO0123456789"));

    const ArquivoIni ini(arquivo);
    // Choices are stored as numbers and flags as 0 or 1, so renumbering would change the meaning
    // of ini files already saved. Note that ForcarGerarTagRejeicao938 is stored under the name
    // TagNT2018005, where fgtSempre is 3.
    const std::pair<const char *, const char *> escritos[] = {
        {"ModeloDF", "1"},      {"VersaoDF", "2"},    {"VersaoQRCode", "1"},       {"TagNT2018005", "3"},
        {"CamposFatObrigatorios", "0"}, {"EmissaoPathNFe", "1"}, {"SalvarApenasNFeProcessadas", "0"},
    };
    for (const auto &[nome, valor] : escritos)
        EXPECT_EQ(ini.lerTexto(QStringLiteral("NFe"), QString::fromLatin1(nome)), QString::fromLatin1(valor)) << nome;

    TConfiguracoesNFe lida;
    // The key goes in before LerIni, which needs it to decrypt the CSC.
    lida.SetChaveCryptINI(chave);
    lida.Geral()->LerIni(ini);
    lida.Arquivos()->LerIni(ini);
    EXPECT_EQ(lida.Geral()->CSC(), QStringLiteral("SEGREDO0123456789"));
    EXPECT_EQ(lida.Geral()->IdCSC(), QStringLiteral("000002"));
    EXPECT_EQ(lida.Geral()->ModeloDFCodigo(), 65);
    EXPECT_EQ(lida.Geral()->ConstanteCSCSubstituto, QStringLiteral("ZZ"));
    EXPECT_EQ(lida.Geral()->ForcarGerarTagRejeicao938, TForcarGeracaoTag::fgtSempre);
    EXPECT_EQ(lida.Geral()->VersaoDF, TpcnVersaoDF::ve310);
    EXPECT_TRUE(lida.Geral()->AtualizarXMLCancelado);
    EXPECT_EQ(lida.Geral()->VersaoQRCode, TpcnVersaoQrCode::veqr100);
    EXPECT_FALSE(lida.Geral()->CamposFatObrigatorios);
    const TArquivosConfNFe &a = *lida.Arquivos();
    EXPECT_EQ(a.PathNFe, QStringLiteral("/dados/nfe"));
    EXPECT_EQ(a.PathInu, QStringLiteral("/dados/inu"));
    EXPECT_EQ(a.PathEvento, QStringLiteral("/dados/evento"));
    EXPECT_EQ(a.PathArquivoMunicipios, QStringLiteral("/dados/municipios.json"));
    EXPECT_TRUE(a.SalvarEvento && a.EmissaoPathNFe && a.NormatizarMunicipios);
    EXPECT_FALSE(a.SalvarApenasNFeProcessadas);

    // With the wrong key the read fails with an exception instead of handing back a garbled CSC.
    TConfiguracoesNFe outraChave;
    outraChave.SetChaveCryptINI(quelvar::crypto::SecretCipher::generateKey());
    EXPECT_THROW(outraChave.Geral()->LerIni(ini), EFxDFeException);
}

// An ini that holds the CSC in plain text is still readable without a key, but saving that CSC
// again requires one.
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
    // The ini has no entry for the constant, so the default survives the read.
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
    // AdicionarLiteral appends a folder named after the document model. Model 65 gives NFCe, while
    // 59 has no such name and leaves the base folder unchanged, even though the owner is called
    // NFCe.
    EXPECT_EQ(a.GetPathNFe(QDateTime(), QString(), QString(), 65), QDir(dir.path()).filePath(QStringLiteral("NFCe")));
    EXPECT_EQ(a.GetPathNFe(QDateTime(), QString(), QString(), 59), dir.path());
    EXPECT_EQ(a.GetPathEvento(TpcnTpEvento::teCCe), QDir(dir.path()).filePath(QStringLiteral("Evento/CCe")));

    TConfiguracoesNFe m(&dono);
    m.Arquivos()->PathNFe = dir.path();
    m.Arquivos()->SepararPorModelo = true;
    m.Arquivos()->SepararPorCNPJ = true;
    // The CNPJ is reduced to its 14 digits before it becomes a folder, so its dots and slashes add
    // no path levels. The CNPJ folder comes before the model folder, and model 0 takes the owner's
    // name, NFCe.
    EXPECT_EQ(m.Arquivos()->GetPathNFe(QDateTime(), QStringLiteral("../11.222.333/0001-81"), QString(), 0),
              QDir(dir.path()).filePath(QStringLiteral("11222333000181/NFCe")));
}

// Separates an entry that is absent from one that is present but empty: the first keeps the CSC in
// memory, the second clears it.
TEST(ConfiguracoesNFe, CSCApagadoNoIniOuAusente)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("csc.ini"));
    TConfiguracoesNFe c;
    c.Geral()->SetCSC(QStringLiteral("CSCATUAL"));
    {
        ArquivoIni ini(arquivo);
        // Only IdCSC is written, so the read has one value to apply and none for the CSC.
        ini.gravarTexto(QStringLiteral("NFe"), QStringLiteral("IdCSC"), QStringLiteral("3"));
    }
    c.Geral()->LerIni(ArquivoIni(arquivo));
    EXPECT_EQ(c.Geral()->IdCSC(), QStringLiteral("000003"));
    EXPECT_EQ(c.Geral()->CSC(), QStringLiteral("CSCATUAL"));  // no key: the current value stays
    {
        ArquivoIni ini(arquivo);
        ini.gravarTexto(QStringLiteral("NFe"), QStringLiteral("CSC"), QString());
    }
    c.Geral()->LerIni(ArquivoIni(arquivo));
    EXPECT_EQ(c.Geral()->CSC(), QString());  // cleared and saved so: read back empty
}

TEST(ConfiguracoesNFe, PastasSemDonoDeInutilizacaoEDeEventoSemNome)
{
    QTemporaryDir dir;
    TConfiguracoesNFe c;
    TArquivosConfNFe &a = *c.Arquivos();
    a.PathNFe = a.PathInu = a.PathEvento = dir.path();
    a.SepararPorModelo = true;
    a.SetSepararPorMes(true);
    a.AdicionarLiteral = true;
    // A fixed past date shows whether a folder follows the date passed in or today's.
    const QDateTime data(QDate(2023, 11, 5), QTime(8, 0));
    const QString raiz = dir.path() + QLatin1Char('/');
    // The folders nest as model, month, literal. With no owner and no model given, both names are
    // NFe, hence NFe/202311/NFe.
    EXPECT_EQ(a.GetPathNFe(data), raiz + QStringLiteral("NFe/202311/NFe"));
    // The inutilização folders always go by today's date.
    EXPECT_EQ(a.GetPathInu(), raiz + QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QStringLiteral("/Inu"));
    // For this event type no folder name is added after Evento, so the path ends in a slash. The
    // month folder comes from the given date, and no model folder appears although
    // SepararPorModelo is on.
    const QString evento = a.GetPathEvento(TpcnTpEvento::teInclusaoDFe, QString(), QString(), data);
    EXPECT_EQ(evento, raiz + QStringLiteral("202311/Evento/"));
    // Asking for the path also creates the folder on disk.
    EXPECT_TRUE(QDir(evento).exists());

    DonoNFCe dono;
    TConfiguracoesNFe m(&dono);
    m.Arquivos()->PathNFe = dir.path();
    m.Arquivos()->SepararPorModelo = true;
    // Model 59 falls back to the owner's name, whereas 55 on the next line gives NFe whatever the
    // owner is called.
    EXPECT_EQ(m.Arquivos()->GetPathNFe(QDateTime(), QString(), QString(), 59), raiz + QStringLiteral("NFCe"));
    EXPECT_EQ(m.Arquivos()->GetPathNFe(QDateTime(), QString(), QString(), 55), raiz + QStringLiteral("NFe"));
}
