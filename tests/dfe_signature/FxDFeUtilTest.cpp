/*
 * Checks the text helpers behind document signing: the 44-digit access key, the signature
 * template, the reference URI, the signed-document test, the element extractor, the export
 * registry numbers and the city table. Each test passes plain strings to free functions and
 * compares the result, so nothing is shared between tests. Most expected values are literals, but
 * the registry tests build theirs from the current year and work out the check digits themselves.
 */
#include "dfe/signature/FxDFeUtil.h"

#include "dfe/validators/UFs.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(ChaveAcesso, FieldsAreZeroFilledAndCheckDigitIsAppended)
{
    // The CNPJ goes in with its punctuation and comes out as bare digits. The key reads 35, 2401
    // for the year and month, 11222333000181, 55, 001 for the series, 000000123 for the number, 1,
    // 00000001 for the code and the check digit. With weights 2 to 9 repeating from the right the
    // sum is 308, a multiple of 11, so the digit is 0.
    const QString chave = MontarChaveAcesso(35, QDateTime(QDate(2024, 1, 15), QTime(10, 0)), QStringLiteral("11.222.333/0001-81"),
                                            1, 123, 1, 1, 55);
    EXPECT_EQ(chave, QStringLiteral("35240111222333000181550010000001231000000010"));
    // -2 forces the code 00000000.
    const QString zero = MontarChaveAcesso(35, QDateTime(QDate(2024, 1, 15), QTime()), QStringLiteral("11222333000181"), 1, 123,
                                           1, -2, 55);
    // The code sits at offset 35, after 2+4+14+2+3+9+1 digits, and is followed by the single check
    // digit.
    EXPECT_EQ(zero.mid(35, 8), QStringLiteral("00000000"));
    EXPECT_EQ(zero.size(), 44);
}

TEST(ChaveAcesso, ZeroAndMinusOneDrawAnAllowedRandomCode)
{
    // Unlike -2, these two values ask for a random code, so the test can only check that the drawn
    // one is allowed for note 123, not what it is.
    for (int codigo : {0, -1}) {
        const QString chave = MontarChaveAcesso(35, QDateTime(QDate(2024, 1, 15), QTime()), QStringLiteral("11222333000181"), 1,
                                                123, 1, codigo, 55);
        EXPECT_TRUE(CodigoNumericoPermitido(chave.mid(35, 8).toLongLong(), 123)) << chave.toStdString();
    }
}

TEST(ChaveAcesso, RandomCodeNeverForbiddenNorTheNumberAndNotPredictable)
{
    QSet<int> vistos;
    for (int i = 0; i < 2000; ++i) {
        const int codigo = GerarCodigoAleatorio(12345678);
        EXPECT_GE(codigo, 0);
        // The upper bound is exclusive, so 99999999 itself must not be drawn.
        EXPECT_LT(codigo, 99999999);
        EXPECT_TRUE(CodigoNumericoPermitido(codigo, 12345678));
        vistos.insert(codigo);
    }
    // Among some 100 million possible codes, 2000 draws should hardly ever repeat; the limit
    // tolerates up to nine repeats, while a generator with a short cycle fails.
    EXPECT_GT(vistos.size(), 1990);
}

TEST(ChaveAcesso, Blocks)
{
    // 44 digits make 11 blocks of four with 10 spaces between them, hence 54.
    EXPECT_EQ(FormatarChaveEmBlocos(QStringLiteral("35240111222333000181550010000001231000000010")).size(), 54);
    const QString blocos = FormatarChaveEmBlocos(QString(45, QLatin1Char('1')));
    EXPECT_TRUE(blocos.endsWith(QStringLiteral(" 1")));
    // The hyphen and the space are removed before grouping, so the blocks depend on the digits
    // alone.
    EXPECT_EQ(FormatarChaveEmBlocos(QStringLiteral("1234-5678 9")), QStringLiteral("1234 5678 9"));
}

TEST(ModeloAssinatura, AlgorithmsAndCertificateElement)
{
    const QString sha1 = MontarModeloAssinatura(QStringLiteral("NFe1"), true, QString(), TSSLDgst::dgstSHA1);
    EXPECT_TRUE(sha1.startsWith(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>")));
    EXPECT_TRUE(sha1.contains(QStringLiteral("<Reference URI=\"#NFe1\">")));
    EXPECT_TRUE(sha1.contains(QStringLiteral("xmldsig#rsa-sha1\" />")));
    EXPECT_TRUE(sha1.contains(QStringLiteral("<X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>")));
    // An empty identifier gives an empty URI, which in XML signatures means the whole document,
    // and the extra attribute text is pasted as it stands, with its own leading space.
    const QString sha256 = MontarModeloAssinatura(QString(), false, QStringLiteral(" Id=\"S1\""), TSSLDgst::dgstSHA256);
    EXPECT_TRUE(sha256.startsWith(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"S1\">")));
    EXPECT_TRUE(sha256.contains(QStringLiteral("<Reference URI=\"\">")));
    EXPECT_TRUE(sha256.contains(QStringLiteral("xmldsig-more#rsa-sha256")));
    EXPECT_TRUE(sha256.contains(QStringLiteral("xmlenc#sha256")));
    EXPECT_TRUE(sha256.contains(QStringLiteral("<KeyInfo></KeyInfo>")));
    EXPECT_TRUE(MontarModeloAssinatura(QString(), false, QString(), TSSLDgst::dgstSHA512).contains(QStringLiteral("xmlenc#sha512")));
}

TEST(ExtrairURI, DefaultAttributeDocElementAndMissingQuotes)
{
    EXPECT_EQ(ExtrairURI(QStringLiteral("<a><infNFe Id=\"NFe1\" versao=\"4.00\">"), QString(), QString()), QStringLiteral("NFe1"));
    // The search starts at the named element, so the earlier Id of x is passed over.
    EXPECT_EQ(ExtrairURI(QStringLiteral("<x Id=\"A\"/><evento><infEvento Id=\"ID1\">"), QStringLiteral("evento"), QString()),
              QStringLiteral("ID1"));
    // When the named element is missing the result is empty, with no fallback to an Id elsewhere
    // in the text.
    EXPECT_EQ(ExtrairURI(QStringLiteral("<x Id=\"A\"/>"), QStringLiteral("evento"), QString()), QString());
    EXPECT_EQ(ExtrairURI(QStringLiteral("<x/>"), QString(), QString()), QString());
    // A missing attribute is a normal empty result, but one that is present without its quotes
    // throws.
    EXPECT_THROW(ExtrairURI(QStringLiteral("<x Id=A>"), QString(), QString()), EFxDFeException);
    try {
        ExtrairURI(QStringLiteral("<x Id=\"A>"), QString(), QString());
        FAIL();
    } catch (const EFxDFeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Não encontrei inicio do URI: aspas final"));
    }
}

TEST(DocumentoUtil, SignedTestElementWithNamespaceAndCsrt)
{
    // The test is a search of the text for the tag's opening, ignoring case, so a match inside an
    // XML comment counts as well.
    EXPECT_TRUE(XmlAssinado(QStringLiteral("<!-- <SIGNATURE --><a/>")));
    EXPECT_FALSE(XmlAssinado(QStringLiteral("<a/>")));
    EXPECT_TRUE(XmlAssinado(QStringLiteral("<NFe><Signature xmlns=\"x\"/></NFe>")));
    EXPECT_TRUE(XmlAssinado(QStringLiteral("<NFe><sIgNaTuRe/></NFe>")));
    EXPECT_FALSE(XmlAssinado(QStringLiteral("<NFe><signatur/><xSignature/></NFe>")));
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    // The XML declaration is kept, the outer element is dropped and an xmlns already present stays
    // untouched; the next case shows the namespace being added only where there is none.
    EXPECT_EQ(ExtrairElementoComNamespace(QStringLiteral("<?xml version=\"1.0\"?><r><NFe xmlns=\"x\"><a/></NFe></r>"),
                                          QStringLiteral("NFe"), ns),
              QStringLiteral("<?xml version=\"1.0\"?><NFe xmlns=\"x\"><a/></NFe>"));
    EXPECT_EQ(ExtrairElementoComNamespace(QStringLiteral("<r><NFe><a/></NFe></r>"), QStringLiteral("NFe"), ns),
              QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><a/></NFe>"));
    EXPECT_EQ(ExtrairElementoComNamespace(QStringLiteral("<r/>"), QStringLiteral("NFe"), ns), QString());
    // The technical note's own example: its CSRT and access key, and the hash it publishes.
    EXPECT_EQ(ResumoCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"),
                         QStringLiteral("41180678393592000146558900000006041028190697")),
              QStringLiteral("aWv6LeEM4X6u4+qBI2OYZ8grigw="));
}

TEST(DocumentoUtil, ExportDrawbackRecopiAndNve)
{
    // The samples start with the two digits of the current year, so their values change with the
    // clock.
    const QString ano = QString::number(QDate::currentDate().year() % 100).rightJustified(2, QLatin1Char('0'));
    EXPECT_TRUE(NumeroRegistroExportacaoValido(QString()));
    EXPECT_TRUE(NumeroRegistroExportacaoValido(QStringLiteral("000000000000")));
    EXPECT_TRUE(NumeroRegistroExportacaoValido(ano + QStringLiteral("1234567891")));
    // This differs from the accepted number only in its last three digits, 000 instead of 891.
    EXPECT_FALSE(NumeroRegistroExportacaoValido(ano + QStringLiteral("1234567000")));
    EXPECT_FALSE(NumeroRegistroExportacaoValido(ano + QStringLiteral("123456789")));
    EXPECT_FALSE(NumeroRegistroExportacaoValido(ano + QStringLiteral("12345678A1")));

    // Drawback: 8 digits and their modulo-11 digit (weights 2..9 from the right).
    const QString corpo = ano + QStringLiteral("123456");
    int soma = 0;
    // Index 0 pairs the last digit with weight 2 and index 7 the first with weight 9. For year 24
    // the body 24123456 sums to 127, the remainder is 6 and the check digit is 5.
    for (int i = 0; i < 8; ++i)
        soma += corpo.at(7 - i).digitValue() * (2 + i % 8);
    const int resto = soma % 11;
    const QString ato = corpo + QString::number(resto <= 1 ? 0 : 11 - resto);
    EXPECT_TRUE(AtoDrawbackValido(ato));
    // The same act is also accepted with a four-digit year in front.
    EXPECT_TRUE(AtoDrawbackValido(QStringLiteral("20") + ato));
    // Adding one modulo 10 is sure to give a different digit, whatever the year made the right
    // one.
    EXPECT_FALSE(AtoDrawbackValido(corpo + QString::number((ato.right(1).toInt() + 1) % 10)));
    EXPECT_FALSE(AtoDrawbackValido(QStringLiteral("12345")));

    // RECOPI: weights 1, 2, 3, ... from the right.
    auto digito = [](const QString& d) {
        // The weights keep growing with the position instead of restarting after 9.
        int s = 0;
        for (int i = 0; i < d.size(); ++i)
            s += d.at(d.size() - 1 - i).digitValue() * (i + 1);
        const int r = s % 11;
        return QString::number(r <= 1 ? 0 : 11 - r);
    };
    QString recopi = QStringLiteral("201801010000000123");
    // The order matters, as the second digit also covers the first. The 18 digits sum to 206,
    // remainder 8, digit 3; the 19 then sum to 228, again remainder 8 and digit 3.
    recopi += digito(recopi);
    recopi += digito(recopi);
    EXPECT_TRUE(NumeroRECOPIValido(recopi));
    EXPECT_FALSE(NumeroRECOPIValido(recopi.left(19) + QString::number((recopi.right(1).toInt() + 1) % 10)));

    EXPECT_TRUE(CodigoNVEValido(QStringLiteral("AB1234")));
    EXPECT_FALSE(CodigoNVEValido(QStringLiteral("A12345")));
    EXPECT_FALSE(CodigoNVEValido(QStringLiteral("AB12345")));
}

TEST(Municipios, NomeEPeloNomeOCodigo)
{
    EXPECT_EQ(NomeDoMunicipio(3550308), QStringLiteral("Sao Paulo"));
    // Names come back without accents, and the extra path argument does not change the answer for
    // this city.
    EXPECT_EQ(NomeDoMunicipio(5208707, QStringLiteral("/tmp")), QStringLiteral("Goiania"));
    EXPECT_EQ(NomeDoMunicipio(1234567), QString());
    // Lookup by name ignores case and accents, but the state must match: Goiânia under SP gives 0.
    EXPECT_EQ(CodigoDoMunicipio(QStringLiteral("são paulo"), QStringLiteral("SP")), 3550308);
    EXPECT_EQ(CodigoDoMunicipio(QStringLiteral("Goiânia"), QStringLiteral("GO"), QStringLiteral("/tmp")), 5208707);
    EXPECT_EQ(CodigoDoMunicipio(QStringLiteral("Goiânia"), QStringLiteral("SP")), 0);
}
