// The stand-in's NFC-e QR-code address.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "platform/nfeutil/NFeUtil.h"
#include "testsupport/https/SampleNotes.h"

namespace {

// Takes the address apart instead of comparing it whole, so the check does not depend on the host
// that the service table supplies. The parameter holds five fields separated by "|": the note's
// key, "2", two more fields and the hash.
TEST(QRCode, DaTabelaDeServicosComOHashDoCsc) {
  const QString xml = QString::fromUtf8(quelvar::testsupport::sampleNFe(1));
  const QString chave = QString::fromLatin1(quelvar::testsupport::sampleNFeKey());
  QString url, msg;
  ASSERT_EQ(CoUtil::Create()->GeraURLQRCode(QStringLiteral("1"), QStringLiteral("CSCDOCONTRIBUINTE"),
                                            QStringLiteral("100"), xml, url, msg),
            8400)
      << msg.toStdString();
  // The 3 added skips the "?p=" itself, leaving only the fields.
  const QString p = url.mid(url.indexOf(QStringLiteral("?p=")) + 3);
  const QStringList partes = p.split(u'|');
  ASSERT_EQ(partes.size(), 5) << url.toStdString();
  EXPECT_EQ(partes[0], chave);
  EXPECT_EQ(partes[1], QStringLiteral("2"));
  // The hash covers the first four fields joined by "|", with the CSC appended directly and no
  // separator before it, then SHA-1 in upper-case hex.
  const QString base = partes.mid(0, 4).join(u'|');
  EXPECT_EQ(partes[4], QString::fromLatin1(QCryptographicHash::hash((base + QStringLiteral("CSCDOCONTRIBUINTE")).toUtf8(),
                                                                    QCryptographicHash::Sha1)
                                               .toHex()
                                               .toUpper()));
  EXPECT_FALSE(url.contains(QStringLiteral("CSCDOCONTRIBUINTE"))) << "the CSC itself never leaves";
}

// A note that already carries a qrCode gets that very address back, still with 8400, and nothing
// is computed from the CSC. Text that is not well-formed XML must give some other code.
TEST(QRCode, ONotaJaTrazOEndereco) {
  QString xml = QString::fromUtf8(quelvar::testsupport::sampleNFe(1));
  xml.replace(QStringLiteral("</infNFe>"),
              QStringLiteral("</infNFe><infNFeSupl><qrCode>https://qr.example/?p=X</qrCode>"
                             "<urlChave>example/consulta</urlChave></infNFeSupl>"));
  QString url, msg;
  EXPECT_EQ(CoUtil::Create()->GeraURLQRCode(QStringLiteral("1"), QStringLiteral("C"), QStringLiteral("100"), xml, url, msg),
            8400);
  EXPECT_EQ(url, QStringLiteral("https://qr.example/?p=X"));
  EXPECT_NE(CoUtil::Create()->GeraURLQRCode(QStringLiteral("1"), QStringLiteral("C"), QStringLiteral("100"),
                                            QStringLiteral("<nao"), url, msg),
            8400);
}

}  // namespace
