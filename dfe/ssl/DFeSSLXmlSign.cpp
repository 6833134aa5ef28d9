/*
 * Signs XML documents, checks their signatures and validates them against a schema. The base class
 * throws for these three operations and offers text helpers for signers that edit the XML
 * themselves; TDFeXmlSecSign passes UTF-8 bytes from XmlParaBytesUTF8 to the crypto layer instead.
 * Signing takes the certificate and the digest from the facade, while the two checks work without
 * the loaded certificate. The helpers search for literal tags, so a prefixed tag such as
 * ds:SignatureValue is not found.
 */
#include "dfe/ssl/DFeSSLXmlSign.h"

#include "dfe/signature/FxDFeUtil.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/SchemaValidator.h"
#include "platform/crypto/XmlSigner.h"

QByteArray XmlParaBytesUTF8(const QString& xml)
{
    // A view: trimming a copy of a large note cost as much as converting it.
    if (QStringView(xml).trimmed().startsWith(u"<?xml") && !XmlDeclaraUTF8(xml))
        return ApagarDeclaracaoXml(xml).toUtf8();
    return xml.toUtf8();
}

QString TDFeSSLXmlSignClass::Assinar(const QString&, const QString&, const QString&, const QString&, const QString&,
                                     const QString&, const QString&)
{
    throw EFxDFeException(NomeClasse() + QStringLiteral(".Assinar, não implementado"));
}

bool TDFeSSLXmlSignClass::Validar(const QString&, const QString&, QString&)
{
    throw EFxDFeException(QStringLiteral("\"Validar\" não suportado em: ") + NomeClasse());
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const QString&, QString&, const QString&, const QString&, const QString&,
                                              const QString&, const QString&)
{
    throw EFxDFeException(QStringLiteral("\"ValidarAssinatura\" não suportado em: ") + NomeClasse());
}

QString TDFeSSLXmlSignClass::InserirModeloAssinatura(const QString& conteudoXML, bool comCertificado,
                                                     const QString& idAttr, const QString& idSignature,
                                                     const QString& docElement) const
{
    const QString uri = ExtrairURI(conteudoXML, docElement, idAttr);
    const QString fechamento = QStringLiteral("</") + docElement + QLatin1Char('>');
    // Searching from the end puts the signature last inside docElement, after its other children,
    // even if an inner element has the same name.
    const qsizetype posicao = conteudoXML.lastIndexOf(fechamento);
    if (posicao < 0)
        throw EFxDFeException(QStringLiteral("Não encontrei final do elemento: ") + fechamento);
    QString resultado = conteudoXML;
    resultado.insert(posicao, MontarModeloAssinatura(uri, comCertificado, idSignature, FpDFeSSL->SSLDgst));
    return resultado;
}

QString TDFeSSLXmlSignClass::AjustarXMLAssinado(const QString& conteudoXML, const QString& certificadoBase64)
{
    QString xml = conteudoXML;
    if (!XmlDeclaraUTF8(xml))
        xml = ApagarDeclaracaoXml(xml);
    // Line breaks go from the whole document, so the signed content must have been signed without
    // them, or its digest no longer matches.
    xml.remove(QLatin1Char('\n'));
    xml.remove(QLatin1Char('\r'));
    const qsizetype s = xml.lastIndexOf(QStringLiteral("<SignatureValue>"));
    if (s < 0)
        return xml;
    // Replaces all that lies between the first inicio after the signature value and the last fim,
    // so several certificates in X509Data give way to one. Returns false, with xml unchanged, when
    // either tag is missing or they are out of order.
    auto substituirConteudo = [&](const QString& inicio, const QString& fim, const QString& conteudo) {
        const qsizetype a = xml.indexOf(inicio, s);
        const qsizetype b = xml.lastIndexOf(fim);
        if (a < 0 || b < a)
            return false;
        xml.replace(a + inicio.size(), b - a - inicio.size(), conteudo);
        return true;
    };
    if (!certificadoBase64.isEmpty()) {
        const QString certificado = QStringLiteral("<X509Certificate>") + certificadoBase64 + QStringLiteral("</X509Certificate>");
        if (!substituirConteudo(QStringLiteral("<X509Data>"), QStringLiteral("</X509Data>"), certificado))
            substituirConteudo(QStringLiteral("<KeyInfo>"), QStringLiteral("</KeyInfo>"),
                               QStringLiteral("<X509Data>") + certificado + QStringLiteral("</X509Data>"));
    } else {
        // Keeps the last certificate of a chain: with A, B and C, the text from the opening tag of
        // A up to that of C is removed. With one certificate both positions are equal and nothing
        // changes.
        const qsizetype primeiro = xml.indexOf(QStringLiteral("<X509Certificate>"), s);
        const qsizetype ultimo = xml.lastIndexOf(QStringLiteral("<X509Certificate>"));
        if (primeiro >= 0 && ultimo > primeiro)
            xml.remove(primeiro, ultimo - primeiro);
    }
    const qsizetype inicio = xml.lastIndexOf(QStringLiteral("<SignatureValue>"));
    const qsizetype fim = xml.indexOf(QStringLiteral("</KeyInfo>"), inicio);
    if (inicio >= 0 && fim > inicio) {
        QString trecho = xml.mid(inicio, fim - inicio);
        // Spaces are not part of base64 data. The tags in this stretch must have no attributes,
        // since the space before an attribute would go too.
        trecho.remove(QLatin1Char(' '));
        xml.replace(inicio, fim - inicio, trecho);
    }
    return xml;
}

TSSLDgst TDFeSSLXmlSignClass::DigestDoXMLAssinado(const QString& conteudoXML)
{
    QString algoritmo;
    // The name comes from SignatureMethod, not DigestMethod, and is what follows the namespace up
    // to the closing quote, for example rsa-sha256. A text with no signature leaves algoritmo
    // empty and throws below.
    for (const char* ns : {"http://www.w3.org/2000/09/xmldsig#", "http://www.w3.org/2001/04/xmldsig-more#"}) {
        const QString marca = QStringLiteral("<SignatureMethod Algorithm=\"") + QLatin1String(ns);
        const qsizetype p = conteudoXML.indexOf(marca);
        if (p >= 0) {
            const qsizetype de = p + marca.size();
            algoritmo = conteudoXML.mid(de, conteudoXML.indexOf(QLatin1Char('"'), de) - de).toLower();
            break;
        }
    }
    if (algoritmo.isEmpty())
        throw EFxDFeException(QStringLiteral("Não foi possivel recuperar o \"Digest Algorithm\" do XML"));
    if (algoritmo == QStringLiteral("rsa-sha1"))
        return TSSLDgst::dgstSHA1;
    if (algoritmo == QStringLiteral("rsa-sha256"))
        return TSSLDgst::dgstSHA256;
    if (algoritmo == QStringLiteral("rsa-sha512"))
        return TSSLDgst::dgstSHA512;
    throw EFxDFeException(QStringLiteral("Digest Algorithm, \"") + algoritmo + QStringLiteral("\" não suportado"));
}

QString TDFeXmlSecSign::Assinar(const QString& conteudoXML, const QString& docElement, const QString&,
                                const QString&, const QString&, const QString& idSignature, const QString& idAttr)
{
    FpDFeSSL->CarregarCertificadoSeNecessario();
    const QString uri = ExtrairURI(conteudoXML, docElement, idAttr);
    quelvar::crypto::SignRequest request;
    request.xml = XmlParaBytesUTF8(conteudoXML);
    request.signatureTemplate = MontarModeloAssinatura(uri, true, idSignature, FpDFeSSL->SSLDgst).toUtf8();
    request.docElement = docElement.toUtf8();
    // An empty idAttr means the attribute Id here and in VerificarAssinatura, so both look for the
    // reference in the same place.
    request.idAttribute = idAttr.isEmpty() ? QByteArray("Id") : idAttr.toUtf8();
    try {
        return QString::fromUtf8(quelvar::crypto::signEnveloped(request, FpDFeSSL->SSLCryptClass()->Certificado()));
    } catch (const quelvar::crypto::CryptoError& e) {
        throw EFxDFeException(e.message());
    }
}

bool TDFeXmlSecSign::Validar(const QString& conteudoXML, const QString& arqSchema, QString& msgErro)
{
    const quelvar::crypto::SchemaResult resultado =
        quelvar::crypto::validateAgainstSchema(XmlParaBytesUTF8(conteudoXML), arqSchema);
    // Overwritten on success too, so a caller should go by the returned bool and not by the text.
    msgErro = resultado.errors;
    return resultado.valid;
}

bool TDFeXmlSecSign::VerificarAssinatura(const QString& conteudoXML, QString& msgErro, const QString&, const QString&,
                                         const QString&, const QString&, const QString& idAttr)
{
    // Takes just the document and the name of the Id attribute; the other parameters of the base
    // signature have no effect here.
    const quelvar::crypto::VerifyResult resultado = quelvar::crypto::verifyEnveloped(
        XmlParaBytesUTF8(conteudoXML), idAttr.isEmpty() ? QByteArray("Id") : idAttr.toUtf8());
    msgErro = resultado.message;
    return resultado.valid;
}
