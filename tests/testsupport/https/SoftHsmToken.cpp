/*
 * Sets up a SoftHSM2 token by running command-line tools and throws when one of them fails. The
 * constructor writes a configuration, publishes it through the environment and initializes the
 * token; import then adds a key and its certificate under one id. The environment variable belongs
 * to the whole process, so creating a second object redirects later loads and tools to the second
 * token. The token files live in dir_ and disappear with the object.
 */
#include "SoftHsmToken.h"

#include "TestPki.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace quelvar::testsupport {

QString SoftHsmToken::modulePath() { return QStringLiteral("/usr/lib/softhsm/libsofthsm2.so"); }

// Only looks for the three files at fixed paths; it runs nothing and creates no token.
bool SoftHsmToken::available()
{
    return QFile::exists(modulePath()) && QFile::exists(QStringLiteral("/usr/bin/softhsm2-util"))
           && QFile::exists(QStringLiteral("/usr/bin/pkcs11-tool"));
}

SoftHsmToken::SoftHsmToken(const QString& label, const QString& pin) : label_(label), pin_(pin)
{
    const QString tokens = dir_.filePath(QStringLiteral("tokens"));
    // The token directory has to exist before softhsm2-util is asked to create a token in it.
    QDir().mkpath(tokens);
    const QString conf = TestPki::write(dir_.filePath(QStringLiteral("softhsm2.conf")),
                                        ("directories.tokendir = " + tokens + "\nobjectstore.backend = file\nlog.level = ERROR\n")
                                            .toUtf8());
    // Must come before the first run(), because the child process inherits the variable and finds
    // the token directory through it.
    qputenv("SOFTHSM2_CONF", QFile::encodeName(conf));
    // With --free the tool picks an uninitialized slot itself, so later calls address the token by
    // label and not by slot number.
    run(QStringLiteral("softhsm2-util"), {QStringLiteral("--init-token"), QStringLiteral("--free"), QStringLiteral("--label"),
                                          label_, QStringLiteral("--pin"), pin_, QStringLiteral("--so-pin"),
                                          QStringLiteral("87654321")});
}

void SoftHsmToken::import(const QByteArray& keyPem, const QByteArray& certDer, const QByteArray& idHex)
{
    // The id is part of both file names, so imports with different ids do not overwrite each
    // other's files.
    const QString key = TestPki::write(dir_.filePath(QStringLiteral("key-%1.pem").arg(QString::fromLatin1(idHex))), keyPem);
    const QString cert = TestPki::write(dir_.filePath(QStringLiteral("cert-%1.der").arg(QString::fromLatin1(idHex))), certDer);
    run(QStringLiteral("softhsm2-util"), {QStringLiteral("--import"), key, QStringLiteral("--token"), label_,
                                          QStringLiteral("--label"), QStringLiteral("chave"), QStringLiteral("--id"),
                                          QString::fromLatin1(idHex), QStringLiteral("--pin"), pin_});
    // The certificate goes in through a second tool and the PKCS#11 module. The shared --id is
    // what lets a PKCS#11 client pair it with the private key, as their labels differ.
    run(QStringLiteral("pkcs11-tool"), {QStringLiteral("--module"), modulePath(), QStringLiteral("--token-label"), label_,
                                        QStringLiteral("--login"), QStringLiteral("--pin"), pin_,
                                        QStringLiteral("--write-object"), cert, QStringLiteral("--type"),
                                        QStringLiteral("cert"), QStringLiteral("--id"), QString::fromLatin1(idHex),
                                        QStringLiteral("--label"), QStringLiteral("certificado")});
    // The unencrypted key file is no longer needed once the token holds the key; the certificate
    // file stays until dir_ is removed.
    QFile::remove(key);
}

void SoftHsmToken::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started, so a missing tool
    // ends here as well as a timeout of 60 seconds.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError())
                                  + QString::fromLocal8Bit(process.readAllStandardOutput()))
                                     .toStdString());
}

}  // namespace quelvar::testsupport
