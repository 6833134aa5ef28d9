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
    if (xml.trimmed().startsWith(QStringLiteral("<?xml")) && !XmlDeclaraUTF8(xml))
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

QString TDFeXmlSecSign::Assinar(const QString& conteudoXML, const QString& docElement, const QString&,
                                const QString&, const QString&, const QString& idSignature, const QString& idAttr)
{
    FpDFeSSL->CarregarCertificadoSeNecessario();
    const QString uri = ExtrairURI(conteudoXML, docElement, idAttr);
    quelvar::crypto::SignRequest request;
    request.xml = XmlParaBytesUTF8(conteudoXML);
    request.signatureTemplate = MontarModeloAssinatura(uri, true, idSignature, FpDFeSSL->SSLDgst).toUtf8();
    request.docElement = docElement.toUtf8();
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
    msgErro = resultado.errors;
    return resultado.valid;
}

bool TDFeXmlSecSign::VerificarAssinatura(const QString& conteudoXML, QString& msgErro, const QString&, const QString&,
                                         const QString&, const QString&, const QString& idAttr)
{
    const quelvar::crypto::VerifyResult resultado = quelvar::crypto::verifyEnveloped(
        XmlParaBytesUTF8(conteudoXML), idAttr.isEmpty() ? QByteArray("Id") : idAttr.toUtf8());
    msgErro = resultado.message;
    return resultado.valid;
}
