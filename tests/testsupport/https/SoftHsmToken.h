#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace quelvar::testsupport {

// A SoftHSM2 token in a temporary folder, for the A3 (PKCS#11) path. The constructor points
// SOFTHSM2_CONF at its own configuration, so create it before the module is first loaded.
class SoftHsmToken {
public:
    SoftHsmToken(const QString& label = QStringLiteral("QUELVAR"), const QString& pin = QStringLiteral("123456"));

    static QString modulePath();  // the SoftHSM2 PKCS#11 module
    static bool available();

    const QString& label() const { return label_; }
    const QString& pin() const { return pin_; }

    // Stores a private key (PKCS#8 PEM) and its certificate (DER) under the same object id.
    void import(const QByteArray& keyPem, const QByteArray& certDer, const QByteArray& idHex);

private:
    void run(const QString& program, const QStringList& arguments) const;
    QTemporaryDir dir_;
    QString label_;
    QString pin_;
};

}  // namespace quelvar::testsupport
