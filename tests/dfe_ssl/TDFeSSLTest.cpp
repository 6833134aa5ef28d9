/*
 * Checks the facade's state outside signing and sending: which back-end each selector gives, how
 * the certificate sources replace one another, when the certificate is loaded, what is derived
 * from its names, and the hash and CNPJ checks. A certificate source is only stored when set;
 * loading happens on an explicit request or when a certificate property is first read. Several
 * tests are sequences on one facade in which each step relies on the state left by the one before.
 */
#include "SslFixtures.h"

#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

namespace {

// Returns the message of a thrown error, or an empty string when nothing is thrown, which the CNPJ
// test reads as acceptance.
QString mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFxException& e) {
        return e.Message();
    }
    return {};
}

}  // namespace

TEST(TDFeSSL, BaseBackEndsFailNamingTheOperationAndTheClass)
{
    // No selector is set, so the calls land in the base classes, which only report what they do
    // not support.
    TDFeSSL ssl;
    EXPECT_EQ(mensagem([&] { ssl.CalcHash("abc", TSSLDgst::dgstSHA1); }),
              QStringLiteral("\"CalcHash\" não suportado em: TDFeSSLCryptClass"));
    EXPECT_EQ(mensagem([&] { ssl.Assinar(QStringLiteral("<a/>"), QStringLiteral("a"), QString()); }),
              QStringLiteral("TDFeSSLXmlSignClass.Assinar, não implementado"));
    EXPECT_EQ(mensagem([&] { ssl.CarregarCertificado(); }),
              QStringLiteral("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    // With a source present the load gets past the check that failed above and reaches the
    // back-end, hence the different message.
    ssl.SetDadosPFX("x");
    EXPECT_EQ(mensagem([&] { ssl.CarregarCertificado(); }),
              QStringLiteral("\"CarregarCertificadoDeDadosPFX\" não implementado em: TDFeSSLCryptClass"));
    EXPECT_EQ(mensagem([&] { ssl.SelecionarCertificado(); }),
              QStringLiteral("\"SelecionarCertificado\" não suportado em: TDFeSSLCryptClass"));
}

TEST(TDFeSSL, EveryNonEmptySelectorValueGetsThePlatformBackEnd)
{
    for (TSSLCryptLib c : {TSSLCryptLib::cryOpenSSL, TSSLCryptLib::cryCapicom, TSSLCryptLib::cryWinCrypt}) {
        // A new facade for each value, so a selector that did nothing could not pass on the result
        // of the previous one.
        TDFeSSL ssl;
        ssl.SetSSLCryptLib(c);
        EXPECT_EQ(ssl.SSLCryptClass()->NomeClasse(), QStringLiteral("TDFeOpenSSLCrypt"));
    }
    for (TSSLHttpLib h : {TSSLHttpLib::httpWinINet, TSSLHttpLib::httpWinHttp, TSSLHttpLib::httpOpenSSL, TSSLHttpLib::httpIndy}) {
        TDFeSSL ssl;
        ssl.SetSSLHttpLib(h);
        EXPECT_EQ(ssl.SSLHttpClass()->NomeClasse(), QStringLiteral("TDFeHttpCurl"));
    }
    for (TSSLXmlSignLib x : {TSSLXmlSignLib::xsXmlSec, TSSLXmlSignLib::xsMsXml, TSSLXmlSignLib::xsMsXmlCapicom,
                             TSSLXmlSignLib::xsLibXml2}) {
        TDFeSSL ssl;
        ssl.SetSSLXmlSignLib(x);
        EXPECT_EQ(ssl.SSLXmlSignClass()->NomeClasse(), QStringLiteral("TDFeXmlSecSign"));
    }
    // The numbers themselves are fixed here; inserting or reordering enumerators would change them
    // and fail the test.
    EXPECT_EQ(static_cast<int>(TSSLLib::libWinCrypt), 4);
    EXPECT_EQ(static_cast<int>(TSSLHttpLib::httpOpenSSL), 3);
    EXPECT_EQ(static_cast<int>(TSSLXmlSignLib::xsLibXml2), 4);
    EXPECT_EQ(static_cast<int>(TSSLType::LT_TLSv1_2), 5);
}

TEST(TDFeSSL, CertificateSourcesClearEachOther)
{
    TDFeSSL ssl;
    ssl.SetArquivoPFX(QStringLiteral("/tmp/a.pfx"));
    ssl.SetURLPFX(QStringLiteral("https://x/a.pfx"));
    EXPECT_EQ(ssl.ArquivoPFX(), QStringLiteral("/tmp/a.pfx"));  // file and URL live together: a cache
    ssl.SetNumeroSerie(QStringLiteral("  0a 1b "));
    // Spaces are removed and letters raised to upper case, so serials copied in different styles
    // compare equal.
    EXPECT_EQ(ssl.NumeroSerie(), QStringLiteral("0A1B"));
    // A non-empty serial clears both the file and the URL, which had been allowed to coexist.
    EXPECT_TRUE(ssl.ArquivoPFX().isEmpty());
    EXPECT_TRUE(ssl.URLPFX().isEmpty());
    ssl.SetNumeroSerie(QString());
    EXPECT_TRUE(ssl.NumeroSerie().isEmpty());
    ssl.SetDadosPFX("dados");
    ssl.SetNumeroSerie(QString());
    EXPECT_EQ(ssl.DadosPFX(), QByteArray("dados"));  // an empty serial clears nothing
    ssl.SetNumeroSerie(QStringLiteral("01"));
    EXPECT_TRUE(ssl.DadosPFX().isEmpty());
}

TEST(TDFeSSL, LoadsA1AndDerivesHolderAndCnpj)
{
    TDFeSSL ssl;
    configurar(ssl);
    // Has to come before any certificate property is read, because the next line triggers the
    // load.
    EXPECT_FALSE(ssl.CertificadoLido());
    EXPECT_EQ(ssl.CertCNPJ(), QStringLiteral("11222333000181"));
    EXPECT_TRUE(ssl.CertificadoLido());
    EXPECT_EQ(ssl.CertRazaoSocial(), QStringLiteral("EMPRESA TESTE LTDA"));
    EXPECT_EQ(ssl.CertNumeroSerie(), sslPki().a1.serial);
    EXPECT_EQ(ssl.CertTipo(), TSSLTipoCertificado::tpcA1);
    EXPECT_EQ(ssl.CertCertificadora(), QStringLiteral("AC TESTE QUELVAR"));
    // Leaves a wide margin below the certificate's real term, so the check does not depend on the
    // exact day.
    EXPECT_GT(ssl.CertDataVenc(), QDateTime::currentDateTime().addDays(300));
    // The file was read into DadosPFX, which leaves only the data as source.
    EXPECT_TRUE(ssl.ArquivoPFX().isEmpty());
    EXPECT_FALSE(ssl.DadosPFX().isEmpty());

    ssl.SetSenha("1234");  // the same password keeps the certificate
    EXPECT_TRUE(ssl.CertificadoLido());
    EXPECT_EQ(ssl.Senha(), QByteArray("1234"));
    ssl.SetSenha("errada");
    // A different password discards the loaded certificate at once, and the failure appears only
    // at the next load, which opens the stored data again.
    EXPECT_FALSE(ssl.CertificadoLido());
    EXPECT_TRUE(mensagem([&] { ssl.CarregarCertificado(); }).contains(QStringLiteral("senha incorreta")));
}

TEST(TDFeSSL, MissingFileFailsWithItsName)
{
    TDFeSSL ssl;
    configurar(ssl);
    // A missing path is accepted here and reported only when the load tries to read it.
    ssl.SetArquivoPFX(QStringLiteral("/nao/existe.pfx"));
    EXPECT_EQ(mensagem([&] { ssl.CarregarCertificado(); }), QStringLiteral("Arquivo: /nao/existe.pfx não encontrado"));
}

TEST(TDadosCertificado, SubjectAndIssuerDerivations)
{
    TDadosCertificado d;
    d.SetSubjectName(QStringLiteral("CN=LOJA X LTDA:11222333000181, OU=AR, O=ICP-Brasil, C=BR"));
    // The common name is split at the colon: the holder before it, the CNPJ after it. Without a
    // colon the whole name is the holder and the CNPJ is empty.
    EXPECT_EQ(d.RazaoSocial(), QStringLiteral("LOJA X LTDA"));
    EXPECT_EQ(d.CNPJ(), QStringLiteral("11222333000181"));
    d.SetSubjectName(QStringLiteral("CN=FULANO DE TAL, O=ICP-Brasil"));
    EXPECT_EQ(d.RazaoSocial(), QStringLiteral("FULANO DE TAL"));
    EXPECT_TRUE(d.CNPJ().isEmpty());
    // The base 112223330001 calls for 81, as in the first case, so ending in 00 makes the number
    // invalid and it is not returned.
    d.SetSubjectName(QStringLiteral("CN=LOJA:11222333000100"));  // wrong check digits
    EXPECT_TRUE(d.CNPJ().isEmpty());
    d.SetIssuerName(QStringLiteral("CN=AC SERASA RFB v5, OU=Secretaria da Receita Federal do Brasil - RFB"));
    EXPECT_EQ(d.Certificadora(), QStringLiteral("AC SERASA"));
    d.SetIssuerName(QStringLiteral("CN=AC TESTE, O=X"));
    // Here the whole common name is kept, while the issuer above loses its ending.
    EXPECT_EQ(d.Certificadora(), QStringLiteral("AC TESTE"));
    d.Clear();
    EXPECT_TRUE(d.SubjectName().isEmpty());
    EXPECT_EQ(d.Tipo, TSSLTipoCertificado::tpcDesconhecido);
}

TEST(TDFeSSL, HashesAndSignaturesOfBytes)
{
    TDFeSSL ssl;
    configurar(ssl);
    // The default output is hexadecimal in upper case; the next line gives the same 20 bytes in
    // Base64.
    EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA1), QByteArray("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA1, TSSLHashOutput::outBase64), QByteArray("qZk+NkcGgWq6PiVxeFDCbJzQ2J0="));
    EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA256, TSSLHashOutput::outBinary).size(), 32);
    // Empty data is an error, although SHA-1 itself defines a digest for it.
    EXPECT_EQ(mensagem([&] { ssl.CalcHash({}, TSSLDgst::dgstSHA1); }), QStringLiteral("Stream vazio"));
    EXPECT_EQ(mensagem([&] { ssl.ValidarHash("abc", TSSLDgst::dgstSHA1, {}); }), QStringLiteral("Hash vazio"));
    // The last argument turns the hash into a signature made with the certificate's private key.
    // Checking it needs the same flag, otherwise the bytes are compared as a plain digest.
    const QByteArray assinatura = ssl.CalcHash("abc", TSSLDgst::dgstSHA256, TSSLHashOutput::outBinary, true);
    EXPECT_TRUE(ssl.ValidarHash("abc", TSSLDgst::dgstSHA256, assinatura, true));
    EXPECT_FALSE(ssl.ValidarHash("abd", TSSLDgst::dgstSHA256, assinatura, true));
    // Without the flag the comparison takes the digest in binary form, not the default
    // hexadecimal.
    EXPECT_TRUE(ssl.ValidarHash("abc", TSSLDgst::dgstSHA1, ssl.CalcHash("abc", TSSLDgst::dgstSHA1, TSSLHashOutput::outBinary)));
}

TEST(TDFeSSL, DocumentCnpjAgainstCertificate)
{
    TDFeSSL ssl;
    configurar(ssl);
    // An 11-digit number is a CPF, which has no counterpart in the company certificate and is let
    // through.
    EXPECT_TRUE(mensagem([&] { ssl.ValidarCNPJCertificado(QStringLiteral("123.456.789-09")); }).isEmpty());
    // Another branch of the same company: only the first eight digits, 11222333, have to match
    // those of the certificate.
    EXPECT_TRUE(mensagem([&] { ssl.ValidarCNPJCertificado(QStringLiteral("11.222.333/0002-62")); }).isEmpty());
    // The check digits are right but the first eight digits differ, so this reaches the comparison
    // and fails there.
    EXPECT_EQ(mensagem([&] { ssl.ValidarCNPJCertificado(QStringLiteral("99888777000100")); }),
              QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
    // The first eight digits match, yet the check digits should be 81, so the number is rejected
    // with its own message.
    EXPECT_TRUE(mensagem([&] { ssl.ValidarCNPJCertificado(QStringLiteral("11222333000100")); })
                    .startsWith(QStringLiteral("Erro CNPJ Documento: ")));
}
