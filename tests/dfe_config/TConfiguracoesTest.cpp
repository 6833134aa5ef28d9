/*
 * Checks TConfiguracoes and its groups of settings in three ways: what they read back, what they
 * forward to the owner's TDFeSSL, and what survives a trip through an ini file. Setters normalise
 * a value and pass it on at once, so the tests compare the setting with the ssl member of
 * DonoTeste. For the ini file, SetChaveCryptINI has to come before GravarIni or LerIni, because
 * the key decides whether secrets can be written and read.
 */
#include "DonoTeste.h"

#include "dfe/util/FxErros.h"
#include "platform/core/ArquivoIni.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TConfiguracoes, OwnerMustBeAFiscalComponent)
{
    // A plain QObject does not implement IDFeDono, so the constructor refuses it by throwing.
    QObject outro;
    try {
        TConfiguracoes c(&outro);
        FAIL();
    } catch (const EFxDFeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Owner de TConfiguracoes deve ser do tipo TFxDFe"));
    }
    // Having no owner at all is allowed, unlike having one of the wrong type. The defaults are
    // then SP with code 35, environment code 2 and emission code 1.
    TConfiguracoes semDono;
    EXPECT_EQ(semDono.WebServices()->UF(), QStringLiteral("SP"));
    EXPECT_EQ(semDono.WebServices()->UFCodigo(), 35);
    EXPECT_EQ(semDono.WebServices()->AmbienteCodigo(), 2);
    EXPECT_EQ(semDono.Geral()->FormaEmissaoCodigo(), 1);
}

TEST(TGeralConf, PresetsAndTheirRecognition)
{
    DonoTeste dono;
    auto* c = new TConfiguracoes(&dono);
    TGeralConf* g = c->Geral();
    // SSLLib() reflects the three single choices: once all of them match the OpenSSL preset it
    // reports libOpenSSL, and changing one of them makes it libCustom.
    g->SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    g->SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    g->SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    EXPECT_EQ(g->SSLLib(), TSSLLib::libOpenSSL);
    g->SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
    EXPECT_EQ(g->SSLLib(), TSSLLib::libCustom);
    // Choosing libCustom must leave the single choices alone, so the WinHttp selection made just
    // before is still there.
    g->SetSSLLib(TSSLLib::libCustom);
    EXPECT_EQ(g->SSLHttpLib(), TSSLHttpLib::httpWinHttp);
    // A real preset overwrites all three choices, and the owner's facade receives them as well.
    g->SetSSLLib(TSSLLib::libWinCrypt);
    EXPECT_EQ(g->SSLCryptLib(), TSSLCryptLib::cryWinCrypt);
    EXPECT_EQ(dono.ssl.SSLCryptLib(), TSSLCryptLib::cryWinCrypt);
    EXPECT_EQ(dono.ssl.SSLHttpLib(), TSSLHttpLib::httpWinHttp);
    EXPECT_EQ(dono.ssl.SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
    // A format without any mark would lose the message, so the default comes back in its place.
    // "%MSG%!" shows that the message mark alone is enough.
    g->SetFormatoAlerta(QStringLiteral("sem marcas"));
    EXPECT_EQ(g->FormatoAlerta(), TGeralConf::FormatoAlertaPadrao());
    g->SetFormatoAlerta(QStringLiteral("%MSG%!"));
    EXPECT_EQ(g->FormatoAlerta(), QStringLiteral("%MSG%!"));
}

TEST(TConfiguracoes, SettingsAreForwardedAndNormalised)
{
    DonoTeste dono;
    auto* c = new TConfiguracoes(&dono);
    // Blanks are removed inside as well as around the number and letters become upper case: "  0a
    // 1b " ends as 0A1B, both here and in the facade.
    c->Certificados()->SetNumeroSerie(QStringLiteral("  0a 1b "));
    EXPECT_EQ(c->Certificados()->NumeroSerie(), QStringLiteral("0A1B"));
    EXPECT_EQ(dono.ssl.NumeroSerie(), QStringLiteral("0A1B"));
    c->Certificados()->SetSenha("segredo");
    EXPECT_EQ(c->Certificados()->Senha(), QByteArray("segredo"));
    EXPECT_EQ(dono.ssl.Senha(), QByteArray("segredo"));
    c->WebServices()->SetProxyHost(QStringLiteral("proxy.local"));
    c->WebServices()->SetTimeOut(15000);
    c->WebServices()->SetSSLType(TSSLType::LT_TLSv1_2);
    EXPECT_EQ(dono.ssl.ProxyHost, QStringLiteral("proxy.local"));
    EXPECT_EQ(dono.ssl.TimeOut, 15000);
    EXPECT_EQ(dono.ssl.SSLType, TSSLType::LT_TLSv1_2);
    c->WebServices()->SetUF(QStringLiteral("RS"));
    EXPECT_EQ(c->WebServices()->UFCodigo(), 43);
    // An unknown state code must not raise an exception or block the next assignment, which is
    // accepted in lower case and stored as RS.
    c->WebServices()->SetUF(QStringLiteral("XX"));
    c->WebServices()->SetUF(QStringLiteral("rs"));
    EXPECT_EQ(c->WebServices()->UF(), QStringLiteral("RS"));
    // Values that are too small are replaced: 0 attempts reads back as 5, and an interval of 10 as
    // 1000.
    c->WebServices()->SetTentativas(0);
    c->WebServices()->SetIntervaloTentativas(10);
    EXPECT_EQ(c->WebServices()->Tentativas(), 5);
    EXPECT_EQ(c->WebServices()->IntervaloTentativas(), 1000u);
}

TEST(TConfiguracoes, IniKeepsSecretsEncryptedAndReadsThemBack)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("conf.ini"));
    DonoTeste dono;
    auto* c = new TConfiguracoes(&dono);
    // The key must be set before saving, since without it the secrets are left out of the file.
    c->SetChaveCryptINI("chave-da-instalacao");
    c->Certificados()->SetDadosPFX("PFX-BYTES");
    c->Certificados()->SetSenha("senha-cert");
    c->WebServices()->SetProxyHost(QStringLiteral("proxy"));
    c->WebServices()->SetProxyPass(QStringLiteral("senha-proxy"));
    c->RespTec()->CSRT = QStringLiteral("CSRT-SECRETO");
    c->Geral()->SetSSLLib(TSSLLib::libWinCrypt);
    {
        // The inner block ends the life of the ini object before the file is opened again for
        // reading.
        ArquivoIni ini(caminho, ArquivoIni::Acesso::SomenteDono);
        c->GravarIni(ini);
    }
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray texto = f.readAll();
    for (const char* segredo : {"PFX-BYTES", "senha-cert", "senha-proxy", "CSRT-SECRETO", "UEZYLUJZVEVT"})
        EXPECT_FALSE(texto.contains(segredo)) << segredo;
    // These checks show that the file was really filled; an empty file would also pass the search
    // for secrets above.
    EXPECT_TRUE(texto.contains("[DFe]"));
    EXPECT_TRUE(texto.contains("[Proxy]"));
    // The library is stored as the number of its enumerator, so renumbering TSSLCryptLib would
    // change the meaning of files already saved.
    EXPECT_TRUE(texto.contains("SSLCryptLib=3"));

    DonoTeste outroDono;
    auto* lida = new TConfiguracoes(&outroDono);
    // Reading needs the same key that was used for writing.
    lida->SetChaveCryptINI("chave-da-instalacao");
    lida->LerIni(ArquivoIni(caminho));
    EXPECT_EQ(lida->Certificados()->DadosPFX(), QByteArray("PFX-BYTES"));
    EXPECT_EQ(lida->Certificados()->Senha(), QByteArray("senha-cert"));
    EXPECT_EQ(lida->WebServices()->ProxyPass(), QStringLiteral("senha-proxy"));
    // Loading goes on to the facade too, so the restored proxy password is ready for use without
    // another call.
    EXPECT_EQ(outroDono.ssl.ProxyPass, QStringLiteral("senha-proxy"));
    // The CSRT is not restored from the file; after loading it has to be supplied again.
    EXPECT_TRUE(lida->RespTec()->CSRT.isEmpty());

    // Encrypted values and no key give an exception, so the caller cannot go on with unreadable
    // secrets.
    auto* semChave = new TConfiguracoes(&outroDono);
    EXPECT_THROW(semChave->LerIni(ArquivoIni(caminho)), EFxDFeException);
}

TEST(TConfiguracoes, WithoutInstallationKeyNoSecretIsWrittenAndOldValuesStillRead)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("conf.ini"));
    DonoTeste dono;
    auto* c = new TConfiguracoes(&dono);
    // No key is set here, so both secrets must be written as empty values, never in plain form.
    c->Certificados()->SetDadosPFX("PFX");
    c->Certificados()->SetSenha("s");
    {
        ArquivoIni ini(caminho);
        c->GravarIni(ini);
        EXPECT_TRUE(ini.lerTexto(QStringLiteral("DFe"), QStringLiteral("DadosPFX")).isEmpty());
        EXPECT_TRUE(ini.lerTexto(QStringLiteral("DFe"), QStringLiteral("Senha")).isEmpty());
        // A file of an older version: the password in plain Base64.
        ini.gravarTexto(QStringLiteral("DFe"), QStringLiteral("Senha"), QStringLiteral("MTIzNA=="));
        EXPECT_EQ(ini.secoes(), (QStringList{QStringLiteral("DFe"), QStringLiteral("Proxy")}));
    }
    auto* lida = new TConfiguracoes(&dono);
    // Loads without a key and without an exception, because the stored value is not encrypted:
    // MTIzNA== is plain Base64 and comes back as 1234.
    lida->LerIni(ArquivoIni(caminho));
    EXPECT_EQ(lida->Certificados()->Senha(), QByteArray("1234"));
}
