/*
 * Checks that a signature object writes its fields as an XML block into its own generator, and
 * that copying one takes the fields but not the text already generated.
 */
#include "dfe/signature/TSignature.h"

#include <gtest/gtest.h>

TEST(TSignature, WritesTheBlockAndReportsTooLongValues)
{
    TSignature s;
    s.URI = QStringLiteral("#NFe1");
    s.DigestValue = QStringLiteral("abc=");
    s.SignatureValue = QStringLiteral("sig");
    EXPECT_TRUE(s.GerarXML());
    const QString xml = s.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<Reference URI=\"#NFe1\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<DigestValue>abc=</DigestValue>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<X509Certificate></X509Certificate>")));
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</Signature>")));

    TSignature longo;
    longo.X509Certificate = QString(1200, QLatin1Char('A'));
    // The 1200-character certificate makes the call return false, yet the value is still written
    // in full.
    EXPECT_FALSE(longo.GerarXML());
    EXPECT_TRUE(longo.Gerador.ArquivoFormatoXML.contains(longo.X509Certificate));

    TSignature copia;
    copia.Assign(s);
    EXPECT_EQ(copia.URI, s.URI);
    EXPECT_EQ(copia.SignatureValue, s.SignatureValue);
    // The source had generated its XML before the copy, so the empty text shows that the copy must
    // generate its own.
    EXPECT_TRUE(copia.Gerador.ArquivoFormatoXML.isEmpty());
}
