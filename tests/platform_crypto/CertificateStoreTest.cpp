#include "platform/crypto/CertificateStore.h"
#include "platform/crypto/CryptoError.h"

#include "TestCertificates.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace quelvar::crypto;
using quelvar::testsupport::TestPki;

static TestPki::Issued otherShop()
{
    TestPki::ClientRequest other;
    other.cnpj = QStringLiteral("99888777000162");
    return sharedPki().issueClient(other);
}

TEST(CertificateStore, FindsPfxBySerialIgnoringCaseBlanksAndLeadingZeros)
{
    QTemporaryDir dir;
    const TestPki::Issued second = otherShop();
    TestPki::write(dir.filePath(QStringLiteral("a.pfx")), sharedA1().pfx);
    TestPki::write(dir.filePath(QStringLiteral("b.p12")), second.pfx);
    TestPki::write(dir.filePath(QStringLiteral("lixo.pfx")), "not a certificate");
    TestPki::ClientRequest locked;
    locked.password = "outra";
    TestPki::write(dir.filePath(QStringLiteral("c.pfx")), sharedPki().issueClient(locked).pfx);

    const CertificateStore store({dir.path(), "1234", {}, {}, {}});
    EXPECT_EQ(store.list().size(), 2);
    QString spaced;
    for (QChar c : QStringLiteral("00") + second.serial.toLower())
        spaced += QStringLiteral(" ") + c;
    const Certificate found = store.findBySerial(spaced + QStringLiteral("  "));
    EXPECT_EQ(found.serialNumber(), second.serial);
    EXPECT_TRUE(found.hasPrivateKey());
    EXPECT_TRUE(found.subjectName().contains(QStringLiteral(":99888777000162")));
}

TEST(CertificateStore, UnknownSerialAndEmptySerialFail)
{
    QTemporaryDir dir;
    const CertificateStore store({dir.path(), "1234", {}, {}, {}});
    try {
        store.findBySerial(QStringLiteral("abc"));
        FAIL();
    } catch (const CryptoError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Certificado com número de série ABC não encontrado"));
    }
    EXPECT_THROW(store.findBySerial(QStringLiteral("  ")), CryptoError);
}

// Searched again and again, the store always answers for the folder as it is now: a file rewritten in
// place under the same name, a password that now opens a file it did not, a file removed.
TEST(CertificateStore, SearchedAgainAnswersForTheFolderAsItIsNow)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("loja.pfx"));
    const TestPki::Issued second = otherShop();
    TestPki::ClientRequest locked;
    locked.password = "outra";
    const TestPki::Issued third = sharedPki().issueClient(locked);

    TestPki::write(file, sharedA1().pfx);
    const CertificateStore store({dir.path(), "1234", {}, {}, {}});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(store.findBySerial(sharedA1().serial).serialNumber(), sharedA1().serial);
    TestPki::write(file, second.pfx);
    EXPECT_EQ(store.findBySerial(second.serial).subjectName(), Certificate::fromDer(second.certDer).subjectName());
    EXPECT_THROW(store.findBySerial(sharedA1().serial), CryptoError);

    TestPki::write(file, third.pfx);
    EXPECT_TRUE(store.list().isEmpty());
    const CertificateStore withItsPassword({dir.path(), "outra", {}, {}, {}});
    EXPECT_TRUE(withItsPassword.findBySerial(third.serial).hasPrivateKey());
    EXPECT_TRUE(store.list().isEmpty());
    QFile::remove(file);
    EXPECT_THROW(withItsPassword.findBySerial(third.serial), CryptoError);
}

// A file left alone long enough is answered from what was read of it, until anything about it moves: here it is
// rewritten in place, in the same inode, as long as it was and with its modification time put back.
TEST(CertificateStore, SettledFileRewrittenInPlaceIsReadAgain)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("loja.pfx"));
    const TestPki::Issued second = otherShop();
    TestPki::write(file, sharedA1().pfx);
    struct stat written{};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &written), 0);
    const auto rewrite = [&](const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(0));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        const timespec times[2] = {written.st_atim, written.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    };
    QThread::msleep(2100);  // the file's change time is past the file system's clock tick

    const CertificateStore store({dir.path(), "1234", {}, {}, {}});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(store.findBySerial(sharedA1().serial).serialNumber(), sharedA1().serial);
    QByteArray damaged = sharedA1().pfx;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5a);
    rewrite(damaged);
    EXPECT_THROW(store.findBySerial(sharedA1().serial), CryptoError);
    EXPECT_TRUE(store.list().isEmpty());
    rewrite(second.pfx);
    EXPECT_EQ(store.findBySerial(second.serial).serialNumber(), second.serial);
    EXPECT_EQ(store.list().size(), 1);
}
