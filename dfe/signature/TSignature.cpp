/*
 * Writes the XML-DSig Signature block through the object's own generator and copies signature
 * values between objects. The four value fields must be filled before GerarXML runs, since it
 * computes no digest or signature and only writes what they hold. The element order follows
 * XML-DSig: SignedInfo, then SignatureValue, then KeyInfo.
 */
#include "dfe/signature/TSignature.h"

namespace {

QString q(const QString& texto) { return QLatin1Char('"') + texto + QLatin1Char('"'); }

}  // namespace

void TSignature::Assign(const TSignature& origem)
{
    // Gerador is left alone, so the target's XML text does not reflect the copied values until
    // GerarXML runs again.
    URI = origem.URI;
    DigestValue = origem.DigestValue;
    SignatureValue = origem.SignatureValue;
    X509Certificate = origem.X509Certificate;
}

bool TSignature::GerarXML()
{
    const QString dsig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
    const QString c14n = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    // The generator lives as long as the object, so text from an earlier call has to be removed
    // before writing again.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false;
    Gerador.IgnorarTagIdentacao = QStringLiteral("|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/TR|/Transforms|/Reference|");

    // The slash in a group name decides its role: none opens a group, a leading one closes it, and
    // a trailing one makes an element without content. Each group opened here needs its closing
    // call further down, in reverse order.
    Gerador.wGrupo(QStringLiteral("Signature xmlns=") + q(dsig), QStringLiteral("XS01"));
    Gerador.wGrupo(QStringLiteral("SignedInfo"), QStringLiteral("XS02"));
    Gerador.wGrupo(QStringLiteral("CanonicalizationMethod Algorithm=") + q(c14n) + QStringLiteral("/"), QStringLiteral("XS03"));
    // The algorithm is fixed to RSA with SHA-1, matching the SHA-1 DigestMethod below. Values
    // produced with another hash would not agree with the methods named here;
    // MontarModeloAssinatura is the one that offers a choice.
    Gerador.wGrupo(QStringLiteral("SignatureMethod Algorithm=") + q(dsig + QStringLiteral("rsa-sha1")) + QStringLiteral("/"),
                   QStringLiteral("XS05"));
    Gerador.wGrupo(QStringLiteral("Reference URI=") + q(URI), QStringLiteral("XS07"));
    Gerador.wGrupo(QStringLiteral("Transforms"), QStringLiteral("XS10"));
    // The enveloped-signature transform comes before canonicalization: the Signature element is
    // taken out first, so the digest does not depend on the signature itself.
    Gerador.wGrupo(QStringLiteral("Transform Algorithm=") + q(dsig + QStringLiteral("enveloped-signature")) + QStringLiteral("/"),
                   QStringLiteral("SX12"));
    Gerador.wGrupo(QStringLiteral("Transform Algorithm=") + q(c14n) + QStringLiteral("/"), QStringLiteral("SX12"));
    Gerador.wGrupo(QStringLiteral("/Transforms"));
    Gerador.wGrupo(QStringLiteral("DigestMethod Algorithm=") + q(dsig + QStringLiteral("sha1")) + QStringLiteral("/"),
                   QStringLiteral("XS15"));
    Gerador.wCampo(tcStr, QStringLiteral("XS17"), QStringLiteral("DigestValue"), 0, 999, 1, DigestValue,
                   QStringLiteral("Digest Value"), false);
    Gerador.wGrupo(QStringLiteral("/Reference"));
    Gerador.wGrupo(QStringLiteral("/SignedInfo"));
    Gerador.wCampo(tcStr, QStringLiteral("XS18"), QStringLiteral("SignatureValue"), 0, 999, 1, SignatureValue,
                   QStringLiteral("Signature Value"), false);
    Gerador.wGrupo(QStringLiteral("KeyInfo"), QStringLiteral("XS19"));
    Gerador.wGrupo(QStringLiteral("X509Data"), QStringLiteral("XS20"));
    Gerador.wCampo(tcStr, QStringLiteral("XS21"), QStringLiteral("X509Certificate"), 0, 999, 1, X509Certificate,
                   QStringLiteral("X509 Certificate"), false);
    Gerador.wGrupo(QStringLiteral("/X509Data"));
    Gerador.wGrupo(QStringLiteral("/KeyInfo"));
    Gerador.wGrupo(QStringLiteral("/Signature"));
    return Gerador.ListaDeAlertas.isEmpty();
}
