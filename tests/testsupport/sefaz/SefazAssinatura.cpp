/*
 * Chooses the signed parts of a request by its root element, checks that signatures and parts
 * match in number, then verifies the parts one by one outside their message. The first failure
 * ends the check and its text is returned.
 */
#include "sefaz/SefazAssinatura.h"

#include "https/XmlSecCli.h"
#include "sefaz/SefazXml.h"

#include <QRegularExpression>
#include <QStringList>

namespace quelvar::testsupport {

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// A signed part taken out of its message keeps the default namespace it had in there.
QString isolado(const QString &parte)
{
    const qsizetype fimAbertura = parte.indexOf(QLatin1Char('>'));
    if (fimAbertura < 0 || parte.left(fimAbertura).contains(QLatin1String("xmlns=")))
        return parte;
    QString r = parte;
    // The search starts at 1 to skip the opening bracket and stops where the tag name ends: in
    // <NFe> it finds index 4, giving <NFe xmlns="...">.
    const qsizetype nome = r.indexOf(QRegularExpression(QStringLiteral("[ >/]")), 1);
    r.insert(nome, QStringLiteral(" xmlns=\"") + kNs + QLatin1Char('"'));
    return r;
}

}  // namespace

QString erroDeAssinatura(const QString &raiz, const QString &msg, const QByteArray &caPem)
{
    QStringList partes;
    QString inf;
    if (raiz == QLatin1String("enviNFe")) {
        partes = elementos(msg, QStringLiteral("NFe"));
        inf = QStringLiteral("infNFe");
    } else if (raiz == QLatin1String("envEvento")) {
        partes = elementos(msg, QStringLiteral("evento"));
        inf = QStringLiteral("infEvento");
    } else if (raiz == QLatin1String("inutNFe")) {
        partes = {msg};
        inf = QStringLiteral("infInut");
    }
    // Counting over the whole message also catches a signature placed outside the parts: two notes
    // with three signatures are refused.
    const qsizetype assinaturas = elementos(msg, QStringLiteral("Signature")).size();
    // Roots other than the three above have no signed part, so they pass when they carry no
    // signature.
    if (partes.isEmpty())
        return assinaturas == 0 ? QString() : QStringLiteral("assinatura onde não se espera");
    if (assinaturas != partes.size())
        return QStringLiteral("assinatura: cada parte assinada deve ter uma assinatura");
    for (const QString &parte : std::as_const(partes)) {
        const QString id = atributo(parte.mid(parte.indexOf(QLatin1Char('<') + inf)), QStringLiteral("Id"));
        const QString uri = atributo(parte.mid(parte.indexOf(QLatin1String("<Reference"))), QStringLiteral("URI"));
        // The totals may agree while one part has two signatures and another none, so the count is
        // repeated per part. The test for an empty Id keeps a missing Id from matching a URI of
        // just "#".
        if (elementos(parte, QStringLiteral("Signature")).size() != 1 || id.isEmpty() || uri != QLatin1Char('#') + id)
            return QStringLiteral("assinatura: a referência não aponta para ") + inf;
        const CliResult r = xmlsecVerify(isolado(parte).toUtf8(), caPem, kNs + QLatin1Char(':') + inf);
        if (!r.ok)
            return QStringLiteral("assinatura: ") + r.output.trimmed();
    }
    return QString();
}

}  // namespace quelvar::testsupport
